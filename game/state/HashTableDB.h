#pragma once
// Lookups in the documents' dictionaries, with the one not-found line every
// missing key produces.
#include <optional>
#include <string_view>

#include "state/Hashtable.h"

namespace game {

class HashTableDB {
 public:
  // The value under `key` (exact, letter-case-sensitive comparison), or
  // nothing after logging "Key : <key>not found when parsing some table".
  static std::optional<PlistValue> getValueForKey(const Hashtable& inputTable, std::string_view key);
  // Debugging aids: one line per entry ("key   value") or element.
  static void printHashTable(const Hashtable& inputTable);
  static void printArrayList(const ArrayList& inputTable);
};

}  // namespace game

#pragma once
// The dictionaries of the two property-list documents, as the state and the
// catalogue records share them, and the typed reads every record uses.
//
// Failures of the data (a missing required key, a value of the other type, a
// number text that is not a decimal integer, a key without an index) throw
// StateError; the loading passes catch it, log it and fail, and the menus can
// rely on the shipped catalogue holding every required key.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/plist/Plist.h"

namespace game {

// A dictionary of a document, shared by reference (document order kept).
using Hashtable = engine::plist::DictPtr;
using ArrayList = engine::plist::ArrayPtr;
using PlistValue = engine::plist::Value;

class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace state {

// A fresh empty dictionary.
Hashtable newTable();

// Strict decimal text to a 32-bit integer ("-300", "+5", "0012"); StateError otherwise.
int parseIntText(std::string_view text);
// The integer after the first underscore ("Car_3" -> 3, "2_10" -> 10), up to
// the next underscore if any.
int indexPart(std::string_view key);
// The integer before the first underscore ("2_10" -> 2).
int sectionPart(std::string_view key);
// The sign rule of upgrade stats: "+5" -> 5, "-2.5" -> -2.5, "x3" -> -3.
float signedNumberText(std::string_view text);

// Looks the key up through HashTableDB (which logs a miss) and reads it as...
// ...text; StateError when missing, or not <string>.
std::string text(const Hashtable& table, std::string_view key);
// ...an <integer> taken as 32 bits.
int integer(const Hashtable& table, std::string_view key);
// ...number text: a <string> holding a decimal integer.
int numberText(const Hashtable& table, std::string_view key);
// ...a dictionary.
Hashtable dict(const Hashtable& table, std::string_view key);
// Optional text: nothing when the key is absent (the miss is logged as for
// any lookup); StateError when present with another type.
std::optional<std::string> optionalText(const Hashtable& table, std::string_view key);

// Present, without the not-found line (for "if present" checks).
bool has(const Hashtable& table, std::string_view key);

}  // namespace state
}  // namespace game

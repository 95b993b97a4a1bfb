/*
 * Looks up single keys in a document's dictionary and logs tables or lists in short form for
 * debugging. Lookups report a miss by an empty result and a warning, leaving it to the caller
 * whether that is an error.
 */
#include "state/HashTableDB.h"

#include "engine/Log.h"

namespace game {

std::optional<PlistValue> HashTableDB::getValueForKey(const Hashtable& inputTable, std::string_view key) {
  // Keys are unique, so the indexed lookup finds the same entry as a walk.
  if (inputTable)
    if (const PlistValue* v = inputTable->find(key)) return *v;
  engine::Log::warning("State", "Key : ", key, "not found when parsing some table");
  return std::nullopt;
}

namespace {
// Containers are reduced to their size, so a nested dictionary of three entries prints as "{dict
// of 3}" and the output stays at one level.
std::string shortForm(const PlistValue& v) {
  using engine::plist::Type;
  switch (v.type()) {
    case Type::String: return v.asString();
    case Type::Integer: return std::to_string(v.asInteger().value);
    case Type::Real: return std::to_string(v.asReal());
    case Type::Boolean: return v.asBool() ? "True" : "False";
    case Type::Dict: return "{dict of " + std::to_string(v.asDict()->size()) + "}";
    case Type::Array: return "[array of " + std::to_string(v.asArray()->size()) + "]";
    case Type::Data: return "<data>";
    case Type::Date: return v.asDate().text;
  }
  return "";
}
}  // namespace

void HashTableDB::printHashTable(const Hashtable& inputTable) {
  if (!inputTable) return;
  for (const auto& entry : *inputTable) engine::Log::info("State", entry.key, "   ", shortForm(entry.value));
}

void HashTableDB::printArrayList(const ArrayList& inputTable) {
  if (!inputTable) return;
  for (const auto& v : *inputTable) engine::Log::info("State", shortForm(v));
}

}  // namespace game

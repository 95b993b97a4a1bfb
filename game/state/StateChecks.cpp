/*
 * Repairs a loaded player state in place, taking replacements from the shipped state, and returns
 * text lines saying what was wrong and what was used instead. correctStateTables settles the
 * structure: the dictionaries, their entries and the types inside them. correctStateValues then
 * judges single values, comparing equipped items and the selected level with the key sets that
 * catalogueKeys gathers from the catalogue. The table pass belongs first, because the value pass
 * skips its ownership check when "isBought" is not a dictionary.
 */
#include "state/StateChecks.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace game::state {

namespace {
using engine::plist::Value;

// A counter the game reads as a 32-bit integer that must not be negative.
bool usableCounter(const PlistValue* v) {
  // Counters are kept as text, so a real <integer> is refused as well. "12" passes, "-1" parses
  // but is negative, and "2147483648" does not fit 32 bits, so its StateError is turned into
  // false.
  if (!v || !v->isString()) return false;
  try {
    return parseIntText(v->asString()) >= 0;
  } catch (const StateError&) {
    return false;
  }
}

std::string shown(const PlistValue* v) {
  if (!v) return "missing";
  if (!v->isString()) return "not text";
  std::string s = v->asString();
  // Keeps a message line short when the stored text is junk: 60 characters become the first 40 and
  // "...".
  if (s.size() > 40) {
    s.resize(40);
    s += "...";
  }
  return "\"" + s + "\"";
}

// Gathers the text under `keyName` from each item of a table. A null `list` means the table itself
// holds the items. A missing or wrongly typed part adds nothing and raises no error, so an empty
// set means that no key could be read.
void collect(const Hashtable& catalogue, const char* table, const char* list, const char* keyName, std::set<std::string>& out) {
  const PlistValue* t = catalogue ? catalogue->find(table) : nullptr;
  if (!t || !t->isDict()) return;
  const PlistValue* items = list ? t->asDict()->find(list) : t;
  auto take = [&](const PlistValue& item) {
    if (!item.isDict()) return;
    if (const PlistValue* k = item.asDict()->find(keyName); k && k->isString()) out.insert(k->asString());
  };
  if (!items) return;
  if (items->isArray())
    for (const auto& item : *items->asArray()) take(item);
  else if (items->isDict())
    for (const auto& e : *items->asDict()) take(e.value);
}
}  // namespace

namespace {
const PlistValue* findIn(const Hashtable& t, const std::string& key) { return t ? t->find(key) : nullptr; }
// Null stands alike for a null table, a missing key and a value of another type, so callers need a
// single test before falling back.
Hashtable dictIn(const Hashtable& t, const std::string& key) {
  const PlistValue* v = findIn(t, key);
  return v && v->isDict() ? v->asDict() : nullptr;
}
std::string kind(const PlistValue& v) {
  if (v.isDict()) return "a dictionary";
  if (v.isArray()) return "a list";
  if (v.isString()) return shown(&v);
  if (v.isBoolean()) return "a boolean";
  return "a number";
}
// Text the level pass reads as a boolean (letter case and blanks aside).
bool boolText(const PlistValue& v) {
  if (!v.isString()) return false;
  std::string t;
  // The casts to unsigned char matter: the character functions are undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (char c : v.asString())
    if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "true" || t == "false";
}
}  // namespace

std::vector<std::string> correctStateTables(const Hashtable& live, const Hashtable& shipped) {
  std::vector<std::string> lines;
  if (!live) return lines;
  for (const char* key : {"isBought", "Available", "upgradedCars", "unlockedLevels"}) {
    const PlistValue* v = live->find(key);
    if (v && v->isDict()) continue;
    Hashtable replacement = dictIn(shipped, key);
    lines.push_back(std::string("\"") + key + "\" is " + (v ? kind(*v) : std::string("missing")) +
                    ", not a dictionary; using the shipped one" + (replacement ? "" : " (empty)") +
                    " and keeping the rest of the state");
    live->set(key, PlistValue(replacement ? replacement : newTable()));
  }

  // The loop above has put a dictionary under this key whatever the document held, so the lookup
  // is used without a null check; "unlockedLevels" below relies on the same.
  Hashtable upgraded = live->find("upgradedCars")->asDict();
  Hashtable shippedUpgraded = dictIn(shipped, "upgradedCars");
  // Entries to remove are only noted during the loop and erased after it, since erasing from the
  // dictionary being walked would upset the iteration.
  std::vector<std::string> dropped;
  for (auto& entry : *upgraded) {
    const std::string where = "\"upgradedCars\" / \"" + entry.key + "\"";
    Hashtable shippedItem = dictIn(shippedUpgraded, entry.key);
    if (!entry.value.isDict()) {
      lines.push_back(where + " is " + kind(entry.value) + ", not a dictionary; " +
                      (shippedItem ? "using the shipped one" : "dropped, so its defaults apply"));
      if (shippedItem)
        entry.value = PlistValue(shippedItem);
      else
        dropped.push_back(entry.key);
      continue;
    }
    Hashtable item = entry.value.asDict();
    // Mends one field of a vehicle's entry. An absent field is left alone because its default
    // applies; a wrongly typed one takes the shipped value if that has the right type, and is
    // otherwise erased so that the default applies again.
    auto fix = [&](const char* field, bool ok, const char* want) {
      const PlistValue* v = item->find(field);
      if (!v || ok) return;
      const PlistValue* s = findIn(shippedItem, field);
      const bool shippedOk = s && (std::string_view(field) == "BoughtSkins" ? s->isDict() : s->isString());
      lines.push_back(where + " / \"" + field + "\" is " + kind(*v) + ", not " + want + "; " +
                      (shippedOk ? "using the shipped one" : "dropped, so its default applies"));
      if (shippedOk)
        item->set(field, *s);
      else
        item->erase(field);
    };
    const PlistValue* bought = item->find("BoughtSkins");
    fix("BoughtSkins", bought && bought->isDict(), "a dictionary");
    const PlistValue* skin = item->find("equippedSkin");
    fix("equippedSkin", skin && skin->isString(), "text");
  }
  for (const auto& key : dropped) upgraded->erase(key);

  Hashtable levels = live->find("unlockedLevels")->asDict();
  Hashtable shippedLevels = dictIn(shipped, "unlockedLevels");
  for (auto& entry : *levels) {
    if (boolText(entry.value)) continue;
    const PlistValue* s = findIn(shippedLevels, entry.key);
    // The shipped text is taken as written, but only if it passes the same boolean test; a missing
    // or unusable one gives "false".
    const std::string value = s && boolText(*s) ? s->asString() : "false";
    lines.push_back("\"unlockedLevels\" / \"" + entry.key + "\" is " + kind(entry.value) +
                    ", not \"true\" or \"false\"; using \"" + value + "\" (the level stays open)");
    entry.value = PlistValue::string(value);
  }
  return lines;
}

// Level keys are joined from both nesting depths: level "10" in section "2" becomes "2_10", the
// form in which "selectedLevel" is compared.
CatalogueKeys catalogueKeys(const Hashtable& catalogue) {
  CatalogueKeys k;
  collect(catalogue, "Cars", "allCars", "carKey", k.cars);
  collect(catalogue, "Players", "allplayers", "playerKey", k.players);
  collect(catalogue, "Weapons", nullptr, "weaponKey", k.weapons);
  // Levels: section key to (level number key to level).
  if (const PlistValue* t = catalogue ? catalogue->find("Levels") : nullptr; t && t->isDict())
    for (const auto& section : *t->asDict())
      if (section.value.isDict())
        for (const auto& level : *section.value.asDict())
          if (level.value.isDict()) k.levels.insert(section.key + "_" + level.key);
  return k;
}

std::vector<std::string> correctStateValues(const Hashtable& live, const Hashtable& shipped, const CatalogueKeys& keys) {
  std::vector<std::string> lines;
  if (!live) return lines;
  // `last` is written when the fallback is null or not text. `why` arrives as finished text
  // because the set below overwrites the value it describes.
  auto replace = [&](const char* key, const std::string& why, const PlistValue* fallback, const char* last) {
    std::string value = fallback && fallback->isString() ? fallback->asString() : last;
    lines.push_back(std::string("\"") + key + "\" " + why + "; using \"" + value + "\"");
    live->set(key, Value::string(value));
  };
  const PlistValue* none = nullptr;
  for (const char* key : {"gold", "fuel", "lives", "xp", "XpLevel"}) {
    const PlistValue* v = live->find(key);
    bool required = std::string_view(key) == "gold" || std::string_view(key) == "fuel" || std::string_view(key) == "lives";
    if (!v && !required) continue;  // filled in by the game when first read
    if (usableCounter(v)) continue;
    const PlistValue* s = shipped ? shipped->find(key) : none;
    // The shipped counter has to pass the same test: "-5" with a shipped "100" becomes "100", but
    // with a shipped "abc" it becomes "0".
    replace(key, "is " + shown(v) + ", not a whole number from 0 to 2147483647", usableCounter(s) ? s : none, "0");
  }
  struct Equip {
    const char* key;
    const std::set<std::string>* known;
    const char* what;
  };
  for (const Equip& e : {Equip{"equippedCar", &keys.cars, "vehicle"}, Equip{"equippedPlayer", &keys.players, "rider"},
                         Equip{"equippedWeapon", &keys.weapons, "weapon"}}) {
    // With no known keys every equipped item would look foreign, so the check is skipped and the
    // player's choice kept.
    if (e.known->empty()) continue;
    const PlistValue* v = live->find(e.key);
    if (v && v->isString() && e.known->count(v->asString())) continue;
    const PlistValue* s = shipped ? shipped->find(e.key) : none;
    bool shippedKnown = s && s->isString() && e.known->count(s->asString());
    if (!shippedKnown && !v) continue;  // nothing better to offer
    if (!shippedKnown) {
      lines.push_back(std::string("\"") + e.key + "\" is " + shown(v) + ", a " + e.what +
                      " the catalogue does not have, and the shipped state has none better; left as it is");
      continue;
    }
    // The shipped value is known to be a catalogue key here, so the empty last resort is not
    // reached.
    replace(e.key, "is " + shown(v) + ", a " + e.what + " the catalogue does not have", s, "");
  }

  // A bike that is not bought is never ridden: the bought one with the
  // lowest index takes its place.
  if (const PlistValue* bought = live->find("isBought"); bought && bought->isDict() && !keys.cars.empty()) {
    // Read afresh, since the loop above may just have replaced the equipped vehicle.
    const PlistValue* car = live->find("equippedCar");
    if (car && car->isString() && !bought->asDict()->contains(car->asString())) {
      std::string best;
      int bestIndex = 0;
      // The set is in text order, where "Car_10" comes before "Car_2", so the indexes are compared
      // as numbers: 10 is taken first, then 2 replaces it. A key without a usable index throws and
      // is passed over.
      for (const auto& key : keys.cars) {
        if (!bought->asDict()->contains(key)) continue;
        try {
          int index = indexPart(key);
          if (best.empty() || index < bestIndex) {
            best = key;
            bestIndex = index;
          }
        } catch (const StateError&) {
        }
      }
      // If no catalogue vehicle with an index is bought, the equipped one stays as it is.
      if (!best.empty())
        replace("equippedCar", "is " + shown(car) + ", a vehicle that is not bought", nullptr, best.c_str());
    }
  }

  // The selected level must be a level of the catalogue (an arena id or junk
  // would start no match at all).
  if (!keys.levels.empty()) {
    // Unlike an equipped item, a missing selection is always filled in, because the catalogue
    // itself supplies the replacement.
    const PlistValue* v = live->find("selectedLevel");
    if (!(v && v->isString() && keys.levels.count(v->asString()))) {
      std::string first = firstLevelKey([&](auto&& visit) {
        for (const auto& k : keys.levels) visit(k);
      });
      replace("selectedLevel", "is " + shown(v) + ", not a level of the catalogue; selecting its first level", nullptr,
              first.c_str());
    }
  }
  return lines;
}

}  // namespace game::state

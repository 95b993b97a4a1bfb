/*
 * Fills the factories with one controller per catalogue entry, combining the fixed data with what
 * the player's state says about it. Each pass checks the table, reads the state dictionaries it
 * needs, then builds, marks and registers the records in document order. Bad data throws
 * StateError and ends the pass at that entry, with the records before it already registered. The
 * experience table is the exception, as it goes whole to the player state.
 */
#include "state/LoadingPasses.h"

#include <algorithm>
#include <cctype>

#include "state/HashTableDB.h"

namespace game::loading {

namespace {
// The returned reference points into the array held by the table, so the table must stay alive and
// unchanged while the caller walks it.
const engine::plist::Array& arrayOf(const Hashtable& table, const char* key) {
  auto v = HashTableDB::getValueForKey(table, key);
  if (!v) throw StateError(std::string("the catalogue has no \"") + key + "\"");
  if (!v->isArray()) throw StateError(std::string("\"") + key + "\" is not an array");
  return *v->asArray();
}
Hashtable dictElement(const PlistValue& v, const std::string& where) {
  if (!v.isDict()) throw StateError(where + " is not a dictionary");
  return v.asDict();
}
}  // namespace

bool parseBoolText(const std::string& text) {
  std::string t;
  // Whitespace is dropped everywhere, not just at the ends, and case is ignored, so " True " reads
  // as true. The casts to unsigned char are needed because the character functions are undefined
  // for negative values.
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "true") return true;
  if (t == "false") return false;
  throw StateError("\"" + text + "\" is neither true nor false");
}

void buildCarModels(const Hashtable& table, const Hashtable& stateTable, CarFactory& factory,
                    GameStateController* gs) {
  const auto& cars = arrayOf(table, "allCars");
  // Both dictionaries act as sets here: a car counts as available or bought when its key is
  // present, whatever the value.
  Hashtable available = state::dict(stateTable, "Available");
  Hashtable bought = state::dict(stateTable, "isBought");
  size_t i = 0;
  for (const auto& element : cars) {
    auto controller = std::make_unique<CarModelController>();
    // The running number exists for the error text and starts at 0, so a bad third car is reported
    // as element 2.
    controller->carModel.initWithDic(dictElement(element, "\"allCars\" element " + std::to_string(i++)));
    const std::string& key = controller->carModel.carKey;
    controller->carModel.isCarAvailable = available->contains(key);
    controller->carModel.isCarBought = bought->contains(key);
    // The result is discarded on purpose: the call is a check that throws if a bought car exists
    // while "upgradedCars" is missing or is not a dictionary.
    if (controller->carModel.isCarBought) state::dict(stateTable, "upgradedCars");
    controller->gameState = gs;
    factory.addCarModelController(key, std::move(controller));
  }
}

void buildPlayerModels(const Hashtable& table, const Hashtable& stateTable, PlayerFactory& factory,
                       GameStateController* gs) {
  const auto& players = arrayOf(table, "allplayers");
  Hashtable bought = state::dict(stateTable, "isBought");
  size_t i = 0;
  for (const auto& element : players) {
    auto controller = std::make_unique<PlayerModelController>();
    controller->playerModel.initWithDic(dictElement(element, "\"allplayers\" element " + std::to_string(i++)));
    controller->playerModel.isPlayerBought = bought->contains(controller->playerModel.playerKey);
    controller->gameState = gs;
    // The key is copied out because its original belongs to the controller being handed over.
    std::string key = controller->playerModel.playerKey;
    factory.addPlayerModelController(key, std::move(controller));
  }
}

void buildLevelModels(const Hashtable& table, const Hashtable& stateTable, LevelFactory& factory,
                      GameStateController* gs) {
  if (!table) throw StateError("no level table");
  Hashtable unlocked = state::dict(stateTable, "unlockedLevels");
  // The table has two levels, sections holding levels, and both keys go into initWithDic. One
  // LevelFactory receives the levels of all sections.
  for (const auto& section : *table) {
    Hashtable levels = dictElement(section.value, "level section \"" + section.key + "\"");
    for (const auto& level : *levels) {
      auto controller = std::make_unique<LevelModelController>();
      controller->model.initWithDic(section.key, level.key,
                                    dictElement(level.value, "level \"" + section.key + "_" + level.key + "\""));
      // Presence and value mean different things here. No entry leaves the model's flags as
      // initWithDic set them, "False" means unlocked but not yet won, and "True" means unlocked
      // and won.
      if (const PlistValue* flag = unlocked->find(controller->model.levelKey)) {
        if (!flag->isString())
          throw StateError("\"unlockedLevels\" / \"" + controller->model.levelKey + "\" is not text");
        controller->model.isUnlocked = true;
        controller->model.isWon = parseBoolText(flag->asString());
      }
      controller->gameState = gs;
      std::string key = controller->model.levelKey;
      factory.addLevelModelController(key, std::move(controller));
    }
  }
}

void buildSectionModels(const Hashtable& table, SectionFactory& factory, const LevelFactory* levels) {
  if (!table) throw StateError("no section table");
  for (const auto& entry : *table) {
    auto controller = std::make_unique<SectionModelController>();
    controller->model.initWithDic(dictElement(entry.value, "section \"" + entry.key + "\""), entry.key);
    // The section keeps this pointer to the level factory without owning it, so the factory has to
    // outlive the section records.
    controller->levelFactory = levels;
    factory.addLevelModelController(entry.key, std::move(controller));
  }
}

void buildWeaponModels(const Hashtable& table, const Hashtable& stateTable, WeaponFactory& factory,
                       GameStateController* gs) {
  if (!table) throw StateError("no weapon table");
  Hashtable available = state::dict(stateTable, "Available");
  Hashtable bought = state::dict(stateTable, "isBought");
  for (const auto& entry : *table) {
    auto controller = std::make_unique<WeaponModelController>();
    // The record's WeaponKey, taken from the model after initWithDic, is used for the state
    // lookups and for registration. The entry's own key serves only the error text.
    controller->weaponModel.initWithDic(dictElement(entry.value, "weapon \"" + entry.key + "\""));
    const std::string& key = controller->weaponModel.WeaponKey;
    controller->weaponModel.isWeaponAvailable = available->contains(key);
    controller->weaponModel.isWeaponBought = bought->contains(key);
    controller->gameState = gs;
    std::string k = key;
    factory.addweaponModelController(k, std::move(controller));
  }
}

void buildXpModels(const Hashtable& table, GameStateController& gs) {
  if (!table) throw StateError("no experience table");
  // No records are built here; only a missing table is caught before the hand-over.
  gs.AssignXpModel(table);
}

}  // namespace game::loading

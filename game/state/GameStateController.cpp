/*
 * Keeps the player's progress by reading and editing the loaded state dictionary directly, with
 * counters and selections held as text. The loading sequence hands that dictionary to
 * assignStateModel before other calls, because most methods reach it through table(), which throws
 * until then. Setters write the entry first and then call changed(), which marks a save as pending
 * and has the world run flushSave when the frame ends. Getters may fill in a missing default
 * without asking for a save. Experience levels are computed on demand from the thresholds given to
 * AssignXpModel.
 */
#include "state/GameStateController.h"

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "engine/World.h"
#include "state/GlobalDataHandler.h"
#include "state/HashTableDB.h"

namespace game {

using engine::plist::Value;

// Forgets the tables and thresholds only: a pending save, the saver and the HUD connections stay.
// Until assignStateModel runs again, table() throws.
void GameStateController::Init() {
  stateModel = GameStateModel{};
  xpModel = XpModel{};
}

// Both handles refer to dictionaries inside the document, so an item added to "isBought" later is
// seen by isCarBought at once. If that entry is absent or not a dictionary, the handle stays null
// and nothing counts as bought.
void GameStateController::assignStateModel(const Hashtable& inputHash) {
  stateModel.gameStateTable = inputHash;
  auto bought = HashTableDB::getValueForKey(inputHash, "isBought");
  stateModel.boughtItemKeys = bought && bought->isDict() ? bought->asDict() : nullptr;
}

// Thresholds are appended to those already held, so Init has to come before a second load. They
// keep table order, which getCurrentXPLevel relies on to be ascending.
void GameStateController::AssignXpModel(const Hashtable& inputHash) {
  xpModel.myHash = inputHash;
  if (!inputHash) return;
  for (const auto& entry : *inputHash) {
    try {
      xpModel.xpLevel.push_back(state::parseIntText(entry.value.asString()));
    } catch (const std::exception& e) {
      // The entry's key is added so that the failure tells which threshold could not be read.
      throw StateError("experience threshold \"" + entry.key + "\": " + e.what());
    }
  }
}

const Hashtable& GameStateController::table() const {
  if (!stateModel.gameStateTable) throw StateError("the player state is not loaded yet");
  return stateModel.gameStateTable;
}

// Changes memory only. Callers that want the value on disk follow it with changed(); those filling
// in a default leave that out.
void GameStateController::setText(const std::string& key, const std::string& value) {
  table()->set(key, Value::string(value));
}

// Without a current world only the flag is set, and the change waits for a later flushSave or
// saveGameState.
void GameStateController::changed() {
  savePending_ = true;
  if (engine::World* w = engine::World::currentOrNull()) w->saveAtEndOfFrame(saveToken_, [this] { flushSave(); });
}

// True also when nothing was pending. On the background path true means that the snapshot was
// handed over, not that it has reached the disk.
bool GameStateController::flushSave() {
  if (!savePending_) return true;
  // A failed write is not retried every frame; the next change tries again,
  // and the table in memory stays whole meanwhile.
  savePending_ = false;
  // Off the frame: the store hands a snapshot to the background writer.
  if (!saver)
    if (GlobalDataHandler* store = GlobalDataHandler::Instance()) return store->saveGameStateInBackground(table());
  // Reached when a saver is set, or when there is no store, in which case saveGameState logs the
  // error.
  return saveGameState();
}

// Clearing the flag first keeps the flush at the end of the frame from writing the same state
// again.
bool GameStateController::saveGameState() {
  savePending_ = false;
  if (saver) return saver(table());
  if (GlobalDataHandler* store = GlobalDataHandler::Instance()) return store->saveGameState(table());
  engine::Log::error("State", "no GlobalDataHandler: the player state was not saved");
  return false;
}

// ---- counters ----

void GameStateController::addCounter(const char* key, int delta, bool floorAtZero) {
  // The sum is made in 64 bits so that it cannot wrap before the clamp: 2147483647 plus 1 becomes
  // 2147483648 and is stored as 2147483647. With the floor, 3 plus -5 gives -2 and is stored as 0.
  int64_t value = int64_t(state::numberText(table(), key)) + delta;
  if (floorAtZero) value = std::max<int64_t>(0, value);
  // Saturate instead of wrapping around on absurd rewards.
  value = std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  setText(key, std::to_string(value));
  changed();
  // Raised after the new text is in the table, so a listener that reads the counter gets the new
  // value.
  refreshHud.emit();
}

int GameStateController::getCurrentCoins() { return state::numberText(table(), "gold"); }
// Gold has no floor at zero, unlike fuel, lives and experience: 3 plus -5 is stored as -2.
void GameStateController::addToCoins(int addition) { addCounter("gold", addition, false); }
int GameStateController::getCurrentNitro() { return state::numberText(table(), "fuel"); }
void GameStateController::addToNitro(int nitroToAdd) { addCounter("fuel", nitroToAdd, true); }
int GameStateController::getCurrentLives() { return state::numberText(table(), "lives"); }
void GameStateController::addToCurrentLives(int livesToAdd) { addCounter("lives", livesToAdd, true); }

int GameStateController::getCurrentXP() {
  if (!table()->contains("xp")) setText("xp", "2");  // a fresh state starts at 2 points (not saved)
  return state::numberText(table(), "xp");
}
void GameStateController::addToCurrentXP(int XpToAdd) {
  // Called for its side effect: it puts the starting 2 points in place, so adding 10 to a fresh
  // state gives 12.
  getCurrentXP();
  addCounter("xp", XpToAdd, true);
}

// ---- experience levels ----

int GameStateController::getCurrentXPLevel() {
  int xp = getCurrentXP();
  int level = 0;
  // The level is the number of thresholds strictly below the experience. With 0, 100, 300, exactly
  // 100 points is level 1 and 101 points is level 2.
  for (int threshold : xpModel.xpLevel) {
    if (threshold >= xp) break;
    ++level;
  }
  return level;
}

int GameStateController::currentXplevelProgress() {
  int level = getCurrentXPLevel();
  int64_t progress = getCurrentXP();
  for (int i = 0; i < level - 1; ++i) progress -= xpModel.xpLevel[static_cast<size_t>(i)];
  return static_cast<int>(progress);
}

int GameStateController::getXPLevelMax() {
  int level = getCurrentXPLevel();
  const auto& t = xpModel.xpLevel;
  // The count of passed thresholds is also the index of the next one: with 0, 100, 300 and 101
  // points, level 2 picks 300.
  if (static_cast<size_t>(level) < t.size()) return t[static_cast<size_t>(level)];
  return t.empty() ? 0 : t.back();
}

// Asking uses up the answer: the first call after the level differs from the recorded one returns
// true, and the next returns false. A missing record counts as level 1, so a player at level 1
// gets no report.
bool GameStateController::isXpLevelUpgraded() {
  if (!table()->contains("XpLevel")) setText("XpLevel", "1");
  int reported = state::numberText(table(), "XpLevel");
  int level = getCurrentXPLevel();
  if (reported == level) return false;
  setText("XpLevel", std::to_string(level));  // recorded, not saved
  return true;
}

// ---- selection and equipment ----

std::string GameStateController::getCurrentlySelectedLevel() { return state::text(table(), "selectedLevel"); }
void GameStateController::setSelectedLevel(const std::string& levelKey) {
  setText("selectedLevel", levelKey);
  changed();
}
int GameStateController::getCurrentlySelectedLevelSection() { return state::sectionPart(getCurrentlySelectedLevel()); }
int GameStateController::getCurrentlySelectedLevelIndex() { return state::indexPart(getCurrentlySelectedLevel()); }

std::string GameStateController::getEquippedCarKey() { return state::text(table(), "equippedCar"); }
void GameStateController::setEquippedCar(const std::string& carKey) {
  setText("equippedCar", carKey);
  changed();
}
int GameStateController::getEquippedCarIndex() { return state::indexPart(getEquippedCarKey()); }

std::string GameStateController::getEquippedPlayerKey() { return state::text(table(), "equippedPlayer"); }
void GameStateController::setEquippedPlayer(const std::string& playerKey) {
  setText("equippedPlayer", playerKey);
  changed();
}
int GameStateController::getEquippedPlayerIndex() { return state::indexPart(getEquippedPlayerKey()); }

std::string GameStateController::getEquippedWeaponKey() { return state::text(table(), "equippedWeapon"); }
void GameStateController::setEquippedWeapon(const std::string& WeaponKey) {
  setText("equippedWeapon", WeaponKey);
  changed();
}
int GameStateController::getEquippedWeaponIndex() { return state::indexPart(getEquippedWeaponKey()); }

// ---- bought and available ----

bool GameStateController::isCarBought(const std::string& carKey) {
  // Only the key's presence counts, not its value. Before a state is assigned this answers false
  // instead of throwing.
  return stateModel.boughtItemKeys && stateModel.boughtItemKeys->contains(carKey);
}
// Cars, riders and weapons share the one "isBought" dictionary, so a key must be unique across all
// three kinds.
bool GameStateController::isPlayerBought(const std::string& playerKey) { return isCarBought(playerKey); }
bool GameStateController::isWeaponBought(const std::string& WeaponKey) { return isCarBought(WeaponKey); }

// Takes no payment; a caller that also changes gold in the same frame gets both into one write. A
// refused duplicate asks for no save.
void GameStateController::addMarked(const char* tableKey, const std::string& itemKey) {
  Hashtable marks = state::dict(table(), tableKey);
  // A second add would be a caller's mistake; the record's flag guards it, so
  // refuse it loudly rather than rewrite the entry.
  if (!marks->insert(itemKey, Value::string("true"))) {
    engine::Log::error("State", "\"", itemKey, "\" is already in \"", tableKey, "\"");
    return;
  }
  changed();
}

void GameStateController::buyThisCar(const std::string& carKey) { addMarked("isBought", carKey); }
void GameStateController::buyThisPlayer(const std::string& playerKey) { addMarked("isBought", playerKey); }
void GameStateController::buyThisWeapon(const std::string& WeaponKey) { addMarked("isBought", WeaponKey); }
void GameStateController::AvailableThisCar(const std::string& carKey) { addMarked("Available", carKey); }
void GameStateController::AvailableThisWeapon(const std::string& WeaponKey) { addMarked("Available", WeaponKey); }

// ---- skins ----

Hashtable GameStateController::itemEntry(const std::string& itemKey, bool create) {
  // Callers edit the returned dictionary in place, so it must be the one held in the document.
  // Riders' entries live under "upgradedCars" too.
  Hashtable upgraded = state::dict(table(), "upgradedCars");
  if (PlistValue* entry = upgraded->find(itemKey)) {
    if (!entry->isDict()) throw StateError("\"upgradedCars\" / \"" + itemKey + "\" is not a dictionary");
    return entry->asDict();
  }
  // Lets a plain query leave the document untouched; the caller must then handle null.
  if (!create) return nullptr;
  Hashtable fresh = state::newTable();
  upgraded->insert(itemKey, PlistValue(fresh));
  return fresh;
}

std::string GameStateController::getEquippedSkinsKey(const std::string& PlayerKey) {
  Hashtable entry = itemEntry(PlayerKey, true);  // an added entry is not saved
  // The default joins the item's index with "_0", so index 3 gives "3_0".
  if (!entry->contains("equippedSkin"))
    entry->insert("equippedSkin", Value::string(std::to_string(state::indexPart(PlayerKey)) + "_0"));
  return state::text(entry, "equippedSkin");
}

int GameStateController::getEquippedSkinIndex(const std::string& PlayerKey) {
  return state::indexPart(getEquippedSkinsKey(PlayerKey));
}

void GameStateController::setEquippedSkin(const std::string& Key, const std::string& SkinKey) {
  itemEntry(Key, true)->set("equippedSkin", Value::string(SkinKey));
  changed();
}

bool GameStateController::isSkinBought(const std::string& PlayerKey, const std::string& SkinKey) {
  Hashtable entry = itemEntry(PlayerKey, false);
  if (!entry) return false;
  if (PlistValue* bought = entry->find("BoughtSkins")) {
    if (!bought->isDict()) throw StateError("\"BoughtSkins\" of \"" + PlayerKey + "\" is not a dictionary");
    return bought->asDict()->contains(SkinKey);
  }
  // With an entry but no "BoughtSkins" yet, only "Skin_0" counts as owned.
  if (SkinKey != "Skin_0") return false;
  // The first skin comes with the item (recorded, not saved).
  Hashtable bought = state::newTable();
  bought->insert("Skin_0", Value::boolean(true));
  entry->insert("BoughtSkins", PlistValue(bought));
  return true;
}

void GameStateController::buyThisSkin(const std::string& PlayerKey, const std::string& SkinKey) {
  Hashtable entry = itemEntry(PlayerKey, true);
  PlistValue* bought = entry->find("BoughtSkins");
  if (!bought) {
    entry->insert("BoughtSkins", PlistValue(state::newTable()));
    // Looked up again because the earlier search returned null, and the new dictionary must be
    // edited where it is stored.
    bought = entry->find("BoughtSkins");
  }
  if (!bought->isDict()) throw StateError("\"BoughtSkins\" of \"" + PlayerKey + "\" is not a dictionary");
  bought->asDict()->insert(SkinKey, Value::boolean(true));  // no change when already there
  changed();
}

// ---- levels ----

void GameStateController::unlockThisLevel(const std::string& levelKey) {
  // "false" marks a level open and not yet won; a won level ("true") stays won.
  Hashtable levels = state::dict(table(), "unlockedLevels");
  // Returning here also skips the save, as nothing changed. An absent level, or one with another
  // value, is set to "false".
  if (auto v = HashTableDB::getValueForKey(levels, levelKey); v && v->isString() && v->asString() == "true") return;
  levels->set(levelKey, Value::string("false"));
  changed();
}

// The level need not have been unlocked before; its entry is added or overwritten whatever status
// is passed.
void GameStateController::setIsLevelWon(const std::string& levelKey, const std::string& /*status*/) {
  state::dict(table(), "unlockedLevels")->set(levelKey, Value::string("true"));
  changed();
}

}  // namespace game

#pragma once
// The player's state: gold, fuel, lives, experience, the selected level, what
// is equipped, bought, available and unlocked. It works on the state
// document's root dictionary in place. Every change it makes asks for a save
// of the whole document, and the changes of one frame are written together
// when the frame ends (World::saveAtEndOfFrame): a purchase (gold and item),
// a match's pay (gold, experience, levels) reaches disk in one write, never
// half of it. Defaults it only fills in reach disk with the next save.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Signal.h"
#include "state/Hashtable.h"

namespace game {

struct GameStateModel {
  Hashtable gameStateTable;
  Hashtable boughtItemKeys;  // the "isBought" dictionary itself
};

struct XpModel {
  std::vector<int> xpLevel;  // experience thresholds, in table order
  Hashtable myHash;
};

class GameStateController {
 public:
  GameStateModel stateModel;
  XpModel xpModel;

  // How a change reaches disk: given the whole state table, returns the
  // writer's success. Set by the loading sequence; when empty the registered
  // GlobalDataHandler saves.
  std::function<bool(const Hashtable&)> saver;
  // Raised after a counter changes, so the on-screen counters refresh (the
  // persistent UI panel connects to it and keeps the connection).
  engine::Signal<> refreshHud;

  GameStateController() = default;
  GameStateController(const GameStateController&) = delete;
  GameStateController& operator=(const GameStateController&) = delete;

  void Init();
  void assignStateModel(const Hashtable& inputHash);
  void AssignXpModel(const Hashtable& inputHash);

  // ---- counters ----
  int getCurrentCoins();
  void addToCoins(int addition);
  int getCurrentNitro();
  void addToNitro(int nitroToAdd);
  int getCurrentLives();
  void addToCurrentLives(int livesToAdd);
  int getCurrentXP();
  void addToCurrentXP(int XpToAdd);

  // ---- experience levels ----
  int getCurrentXPLevel();
  int currentXplevelProgress();
  // The first threshold not yet passed; past the last one, the last
  // threshold (so a full bar shows), or 0 without thresholds.
  int getXPLevelMax();
  bool isXpLevelUpgraded();

  // ---- selection and equipment ----
  std::string getCurrentlySelectedLevel();
  void setSelectedLevel(const std::string& levelKey);
  int getCurrentlySelectedLevelSection();
  int getCurrentlySelectedLevelIndex();
  std::string getEquippedCarKey();
  void setEquippedCar(const std::string& carKey);
  int getEquippedCarIndex();
  std::string getEquippedPlayerKey();
  void setEquippedPlayer(const std::string& playerKey);
  int getEquippedPlayerIndex();
  std::string getEquippedWeaponKey();
  void setEquippedWeapon(const std::string& WeaponKey);
  int getEquippedWeaponIndex();

  // ---- bought and available ----
  bool isCarBought(const std::string& carKey);
  bool isPlayerBought(const std::string& playerKey);
  bool isWeaponBought(const std::string& WeaponKey);
  void buyThisCar(const std::string& carKey);
  void buyThisPlayer(const std::string& playerKey);
  void buyThisWeapon(const std::string& WeaponKey);
  void AvailableThisCar(const std::string& carKey);
  void AvailableThisWeapon(const std::string& WeaponKey);

  // ---- skins ----
  std::string getEquippedSkinsKey(const std::string& PlayerKey);
  int getEquippedSkinIndex(const std::string& PlayerKey);
  void setEquippedSkin(const std::string& Key, const std::string& SkinKey);
  bool isSkinBought(const std::string& PlayerKey, const std::string& SkinKey);
  void buyThisSkin(const std::string& PlayerKey, const std::string& SkinKey);

  // ---- levels ----
  void unlockThisLevel(const std::string& levelKey);
  void setIsLevelWon(const std::string& levelKey, const std::string& status);

  // Hands the whole table to the store now; false when it could not be written.
  bool saveGameState();
  // Writes the changes made since the last write, if there are any (the end
  // of the frame does this); false when they could not be written.
  bool flushSave();
  bool savePending() const { return savePending_; }

 private:
  const Hashtable& table() const;
  // Marks the state changed: it is written when the frame ends.
  void changed();
  bool savePending_ = false;
  std::shared_ptr<int> saveToken_ = std::make_shared<int>(0);
  void setText(const std::string& key, const std::string& value);
  void addCounter(const char* key, int delta, bool floorAtZero);
  void addMarked(const char* table, const std::string& itemKey);
  Hashtable itemEntry(const std::string& itemKey, bool create);
};

}  // namespace game

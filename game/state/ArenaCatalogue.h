#pragma once
// The arena campaign's records: levels (one arena match each), the sections
// of the map that group them, and the weapons. Same pattern as the vehicle
// catalogue: a model keeps its catalogue dictionary, a controller answers for
// one model, a factory holds them in ascending key order.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "state/Catalogue.h"
#include "state/Hashtable.h"

namespace game {

class GameStateController;

struct LevelModel {
  std::string sectionNumber = "0";
  std::string levelNumber = "0";
  std::string levelName;
  std::string levelKey = "0_0";
  bool isUnlocked = false;
  bool isWon = false;
  int levelMoneyReward = 0;
  int levelAiNumber = 0;
  int levelScoreRequired = 0;
  int levelCost = 0;
  std::string levelItemReq;
  Hashtable hashtable;

  void initWithDic(const std::string& section, const std::string& level, const Hashtable& inputHash);
};

struct LevelRewards {
  std::string vehicle;
  int money = 0;
  int nitro = 0;
  int lives = 0;
  std::string levelToUnlock;
};

class LevelModelController {
 public:
  LevelModel model;
  GameStateController* gameState = nullptr;

  const std::string& getKey() const { return model.levelKey; }
  const std::string& getSectionNumber() const { return model.sectionNumber; }
  int getLevelNumber() const;
  std::string getLevelName() const;
  std::string getLevelDescription() const;
  int getLevelCost() const;
  int getLevelReward() const;
  int getXpReward() const;
  int getAiNumber() const;
  int getMaxScore() const;
  std::string getLevelToUnlock() const;
  std::optional<std::string> getItemKey() const;
  std::string getLevelArenaId() const;
  std::string getArenaImageId() const;
  std::string getHenchManThumbId() const;
  std::string getEnemyId() const;
  LevelRewards GetLevelRewards() const;
  bool getIfUnlocked() const { return model.isUnlocked; }
  bool getIfWon() const { return model.isWon; }
  void unlockThisLevel();
  void winThisLevel(const std::string& status);
};

class LevelFactory : public Catalogue<LevelModelController> {
 public:
  LevelFactory() : Catalogue("level") {}
  Records& allLevelModelControllers = records();
  GameStateController* gameState = nullptr;

  void Init();
  // The first record with a key is kept (see Catalogue::add).
  void addLevelModelController(const std::string& key, std::unique_ptr<LevelModelController> controller);
  LevelModelController* getLevelControllerByKey(const std::string& key) const;
  // The campaign's first level: the lowest section, then the lowest level
  // number; null when the catalogue has no levels.
  LevelModelController* firstLevel() const;
  LevelModelController* getLevelBySectionAndLevelNumber(int sectionNumber, int levelNumber) const;
  std::vector<LevelModelController*> getAllLevelsForSection(const std::string& sectionNum) const;
  // The next three need a known key; an unknown one is logged and answers
  // false / changes nothing.
  bool isLevelUnlocked(const std::string& lvlKey) const;
  void unlockThisLevel(const std::string& lvlKey);
  void setLevelIsWon(const std::string& lvlKey, const std::string& status);
  std::optional<std::string> isThereALevelThatCanBeBought() const;
  static int getSectionNumberFromKey(const std::string& key);
  static int getLevelNumberFromKey(const std::string& key);
};

struct SectionModel {
  std::string sectionKey;
  Hashtable hashtable = state::newTable();

  void initWithDic(const Hashtable& inputHash, const std::string& key);
};

class SectionModelController {
 public:
  SectionModel model;
  // The levels the section's questions are about.
  const LevelFactory* levelFactory = nullptr;

  const std::string& getKey() const { return model.sectionKey; }
  const std::string& getSectionNumber() const { return model.sectionKey; }
  std::string getName() const;
  int getSectionReward() const;
  int getSectionCost() const;
  std::optional<std::string> getRewardItem() const;
  std::optional<std::string> getArtThumbName() const;
  std::optional<std::string> getItemKey() const;
  engine::Vec3 getIconPosition() const;
  bool isSectionOpen() const;
  bool isSectionWon() const;
  std::optional<std::string> getUnlockedAndNotWonLevelKeyForSection() const;
  std::optional<std::string> getUnlockedAndWonLevelKeyForSection() const;
  bool getIfUnlocked() const;

 private:
  std::vector<LevelModelController*> levels() const;
};

class SectionFactory : public Catalogue<SectionModelController> {
 public:
  SectionFactory() : Catalogue("section") {}
  Records& allLevelModelControllers = records();
  const LevelFactory* levelFactory = nullptr;

  void Init();
  void addLevelModelController(const std::string& key, std::unique_ptr<SectionModelController> controller);
  SectionModelController* getLevelControllerByKey(const std::string& key) const;
  bool isUnlocked(const std::string& sectioNumber) const;
  bool isWon(const std::string& sectionKey) const;
  // The portrait of the section's last level in key order; StateError for a
  // section without levels.
  std::string getBossThumbForSection(const std::string& sectionNumber) const;
  static int getSectionNumberFromKey(const std::string& key) { return LevelFactory::getSectionNumberFromKey(key); }
  static int getLevelNumberFromKey(const std::string& key) { return LevelFactory::getLevelNumberFromKey(key); }
};

struct WeaponModel {
  std::string WeaponName;
  std::string WeaponKey;
  int price = 0;
  int XpLevel = 0;
  bool isWeaponBought = false;
  bool isWeaponAvailable = false;
  Hashtable myHash;

  void initWithDic(const Hashtable& inputHash);
};

class WeaponModelController {
 public:
  WeaponModel weaponModel;
  GameStateController* gameState = nullptr;

  bool getIfBought() const { return weaponModel.isWeaponBought; }
  bool getIfAvailable() const { return weaponModel.isWeaponAvailable; }
  const std::string& getweaponKey() const { return weaponModel.WeaponKey; }
  int getWeaponIndex() const;
  int getPrice() const { return weaponModel.price; }
  int getXpLevel() const { return weaponModel.XpLevel; }
  void buyThisweapon();
  void AvailableThisweapon();
};

class WeaponFactory : public Catalogue<WeaponModelController> {
 public:
  WeaponFactory() : Catalogue("weapon") {}
  Records& allweaponModelControllers = records();
  GameStateController* gameState = nullptr;

  void Init();
  // The first record with a key is kept (see Catalogue::add).
  void addweaponModelController(const std::string& key, std::unique_ptr<WeaponModelController> controller);
  WeaponModelController* getweaponModelControllerForKey(const std::string& key) const;
  bool getIfweaponIsBought(const std::string& weaponKey) const;
  WeaponModelController* getweaponModelByIndex(int index) const;
  void buyThisweapon(const std::string& weaponKey);
  void AvailableThisweapon(const std::string& weaponKey);
  std::optional<std::string> isThereAweaponThatCanBeBought() const;
  WeaponModelController* IsThereUnlockAvailableForXpLevel() const;
  // Equip the next (previous) bought weapon, wrapping around; returns its
  // index, or the starting index when no other weapon is bought; -1 (and a
  // log line) without a player state or with an unknown equipped weapon.
  int NextEquippiedWeapon();
  int PreviousEquippiedWeapon();

 private:
  int cycle(int step);
};

}  // namespace game

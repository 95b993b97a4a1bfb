/*
 * Splits the data into three layers: plain records filled by initWithDic, controllers that each
 * hold one record by value, and factories that own the controllers through unique_ptr. Changes to
 * the bought and available flags go through the controllers, which pass them on to the player
 * state. Controllers and factories each have their own gameState pointer, not owned and null at
 * first, so setting the factory's does not set those of its controllers.
 */
#pragma once
// Light-bikes (cars in the data), riders (players), their skins and upgrades:
// the records built once at start-up from the catalogue's "Cars" and
// "Players" sections, the controllers that answer for one record, and the
// factories that hold every record of a kind in ascending key order.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/Catalogue.h"
#include "state/Hashtable.h"

namespace game {

class GameStateController;

struct SkinsModel {
  std::string Name;
  std::string Key;
  int price = 1000;

  void initWithDic(const Hashtable& inputHash);
};

// Answers by position in SkinModels, which the user of the class fills; a position outside the
// list throws StateError.
class SkinModelController {
 public:
  std::vector<SkinsModel> SkinModels;

  std::string getSkinKey(int i) const;
  int getSkinIndex(int i) const;
  int getPrice(int i) const;

 private:
  const SkinsModel& at(int i) const;
};

struct GenericUpgradeModel {
  std::string upgradeName;
  std::string upgradeKey;
  std::string moneyCost;
  std::string goldCost;
  // A vector of pairs rather than a map, because a map would sort the stats by name and lose the
  // table's order.
  std::vector<std::pair<std::string, float>> upgradeValues;  // stat name to value, in table order

  void initWithDic(const Hashtable& inputHash);
};

// One entry of a vehicle's "Upgrades": the entry's key becomes groupName and its array gives the
// upgrades.
struct GenericUpgradeGroupModel {
  std::string groupName;
  std::vector<GenericUpgradeModel> allUpgradeModels;

  void initWithDic(const std::string& inName, const ArrayList& inputHash);
};

// Whole numbers from the catalogue turned into floats. A default object is all zeros, which is
// also what a controller holds until getCarSpecsStruct is first called.
struct CarSpecs {
  float speed = 0;
  float durabulity = 0;
  float handling = 0;
  float steering = 0;
  float acceleration = 0;
  float power = 0;
  float nitro = 0;
};

struct CarModel {
  std::string carName;
  std::string carKey;
  int lives = 0;
  std::vector<GenericUpgradeGroupModel> allUpgradeModelGroups;
  std::vector<SkinsModel> AllSkins;
  // Emptied by initWithDic and not filled from the catalogue.
  std::vector<std::string> upgradesBought;
  bool isCarBought = false;
  bool isCarAvailable = false;
  // The source dictionary, read again for values that have no field here, such as the price; it
  // must be set before the controller's getters for them are used.
  Hashtable myHash;

  void initWithDic(const Hashtable& inputHash);
};

class CarModelController {
 public:
  CarModel carModel;
  CarSpecs carSpecs;
  // Where purchases are recorded (the game manager's player state).
  GameStateController* gameState = nullptr;

  bool getIfBought() const { return carModel.isCarBought; }
  bool getIfAvailable() const { return carModel.isCarAvailable; }
  int getCarIndex() const;
  std::optional<std::string> getRiderKey() const;
  int getPrice() const;
  // The same amount as getPrice; the catalogue holds one price per vehicle.
  int getPriceInGold() const { return getPrice(); }
  int getXpLevel() const;
  const std::vector<SkinsModel>& getAllSkins() const { return carModel.AllSkins; }
  CarSpecs getCarSpecsStruct();
  void buyThisCar();
  void AvailableThisCar();
};

class CarFactory : public Catalogue<CarModelController> {
 public:
  CarFactory() : Catalogue("vehicle") {}
  // Another name for the base's own container, not a second list: what add stores there is seen by
  // loops over this member.
  Records& allCarModelControllers = records();
  // Used by the two searches at the end of the class, which find nothing while it is null.
  GameStateController* gameState = nullptr;

  void Init();
  // The first record with a key is kept (see Catalogue::add).
  void addCarModelController(const std::string& key, std::unique_ptr<CarModelController> controller);
  // Null when there is no such record; the methods that take a key test for this and then do
  // nothing or answer false.
  CarModelController* getCarModelControllerForKey(const std::string& key) const;
  bool getIfCarIsBought(const std::string& carKey) const;
  CarModelController* getCarModelByIndex(int index) const;
  void buyThisCar(const std::string& carKey);
  void AvailableThisCar(const std::string& carKey);
  std::optional<std::string> isThereACarThatCanBeBought() const;
  CarModelController* IsThereUnlockAvailableForXpLevel() const;
};

struct PlayerModel {
  std::string playerName;
  std::vector<SkinsModel> AllSkins;
  std::string playerKey;
  bool isPlayerBought = false;
  Hashtable myHash;

  void initWithDic(const Hashtable& inputHash);
};

// Riders have a bought flag but no available flag, so there is no counterpart to AvailableThisCar
// or to the factory's unlock search.
class PlayerModelController {
 public:
  PlayerModel playerModel;
  GameStateController* gameState = nullptr;

  bool getIfBought() const { return playerModel.isPlayerBought; }
  int getPlayerIndex() const;
  int getPrice() const;
  int getXpLevel() const;
  const std::vector<SkinsModel>& getAllSkins() const { return playerModel.AllSkins; }
  void buyThisPlayer();
};

class PlayerFactory : public Catalogue<PlayerModelController> {
 public:
  PlayerFactory() : Catalogue("rider") {}
  Records& allPlayerModelControllers = records();
  // The rider methods of this factory do not read it; a purchase is reported through the pointer
  // in the controller.
  GameStateController* gameState = nullptr;

  void Init();
  void addPlayerModelController(const std::string& key, std::unique_ptr<PlayerModelController> controller);
  PlayerModelController* getPlayerModelControllerForKey(const std::string& key) const;
  bool getIfPlayerIsBought(const std::string& PlayerKey) const;
  PlayerModelController* getPlayerModelByIndex(int index) const;
  void buyThisPlayer(const std::string& PlayerKey);
};

}  // namespace game

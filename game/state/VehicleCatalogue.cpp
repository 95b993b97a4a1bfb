/*
 * Fills the records from catalogue dictionaries and answers questions about them. Names, keys,
 * skins and upgrades are parsed up front, while price, unlock level, rider key and specs are read
 * from the kept dictionary at each request. A purchase runs from the factory to the controller,
 * which sets its flag and then tells the player state if one is attached; a key without a record
 * is ignored. The searches at factory level compare records with the player's coins or level.
 */
#include "state/VehicleCatalogue.h"

#include "engine/Log.h"
#include "state/GameStateController.h"
#include "state/HashTableDB.h"

namespace game {

namespace {
// Builds the skins of an item in the order its "Skins" dictionary holds them.
std::vector<SkinsModel> skinsOf(const Hashtable& item) {
  // An item without "Skins" yields an empty list. The entry's own key serves only the error text;
  // the skin is known by the "Key" inside its dictionary.
  std::vector<SkinsModel> out;
  if (!state::has(item, "Skins")) return out;
  for (const auto& entry : *state::dict(item, "Skins")) {
    if (!entry.value.isDict()) throw StateError("skin \"" + entry.key + "\" is not a dictionary");
    SkinsModel skin;
    skin.initWithDic(entry.value.asDict());
    out.push_back(std::move(skin));
  }
  return out;
}
}  // namespace

// ---- skins ----

void SkinsModel::initWithDic(const Hashtable& inputHash) {
  Name = state::text(inputHash, "name");
  Key = state::text(inputHash, "Key");
  // A skin without a price costs 1000, the same as the field's initial value.
  price = state::has(inputHash, "price") ? state::integer(inputHash, "price") : 1000;
}

const SkinsModel& SkinModelController::at(int i) const {
  // Valid positions run from 0 to size - 1, so an empty list throws even for 0. The getters below
  // rely on this check and do none themselves.
  if (i < 0 || static_cast<size_t>(i) >= SkinModels.size())
    throw StateError("no skin at position " + std::to_string(i));
  return SkinModels[static_cast<size_t>(i)];
}
std::string SkinModelController::getSkinKey(int i) const { return at(i).Key; }
// The number is taken from the skin's key and not from its position, so it can differ from i when
// the table is in another order.
int SkinModelController::getSkinIndex(int i) const { return state::indexPart(at(i).Key); }
int SkinModelController::getPrice(int i) const { return at(i).price; }

// ---- upgrades ----

void GenericUpgradeModel::initWithDic(const Hashtable& inputHash) {
  upgradeName = state::text(inputHash, "name");
  upgradeKey = state::text(inputHash, "uniqueName");
  // Both costs stay text here; no number check is made on them at load.
  moneyCost = state::text(inputHash, "priceMoney");
  goldCost = state::text(inputHash, "priceGold");
  // Clearing comes before the early return, so a record filled a second time from a dictionary
  // without "stats" does not keep the old values.
  upgradeValues.clear();
  if (!state::has(inputHash, "stats")) return;
  for (const auto& entry : *state::dict(inputHash, "stats")) {
    if (!entry.value.isString()) throw StateError("stat \"" + entry.key + "\" is not text");
    upgradeValues.emplace_back(entry.key, state::signedNumberText(entry.value.asString()));
  }
}

void GenericUpgradeGroupModel::initWithDic(const std::string& inName, const ArrayList& inputHash) {
  groupName = inName;
  allUpgradeModels.clear();
  // A null array is accepted and leaves a named group with no upgrades.
  if (!inputHash) return;
  for (const auto& element : *inputHash) {
    if (!element.isDict()) throw StateError("upgrade of group \"" + inName + "\" is not a dictionary");
    // Each upgrade is built in a local and moved in when complete, so an error inside one does not
    // leave it half filled in the list; those before it stay.
    GenericUpgradeModel model;
    model.initWithDic(element.asDict());
    allUpgradeModels.push_back(std::move(model));
  }
}

// ---- vehicles ----

void CarModel::initWithDic(const Hashtable& inputHash) {
  // Kept because getPrice, getXpLevel, getRiderKey and getCarSpecsStruct read from it after
  // loading.
  myHash = inputHash;
  carName = state::text(inputHash, "name");
  carKey = state::text(inputHash, "carKey");
  lives = state::numberText(inputHash, "lives");
  allUpgradeModelGroups.clear();
  // The bought and available flags are not reset here, so filling a record again keeps them.
  upgradesBought.clear();
  if (state::has(inputHash, "Upgrades")) {
    for (const auto& entry : *state::dict(inputHash, "Upgrades")) {
      if (!entry.value.isArray()) throw StateError("upgrade group \"" + entry.key + "\" is not an array");
      GenericUpgradeGroupModel group;
      group.initWithDic(entry.key, entry.value.asArray());
      allUpgradeModelGroups.push_back(std::move(group));
    }
  }
  AllSkins = skinsOf(inputHash);
}

int CarModelController::getCarIndex() const { return state::indexPart(carModel.carKey); }
std::optional<std::string> CarModelController::getRiderKey() const {
  return state::optionalText(carModel.myHash, "rider");
}
int CarModelController::getPrice() const { return state::integer(carModel.myHash, "price"); }
int CarModelController::getXpLevel() const {
  // Without "UnlockXp" the vehicle counts as level 1000, so IsThereUnlockAvailableForXpLevel
  // passes over it until the player reaches that level.
  return state::has(carModel.myHash, "UnlockXp") ? state::integer(carModel.myHash, "UnlockXp") : 1000;
}

CarSpecs CarModelController::getCarSpecsStruct() {
  // Starts from zeros and refills the stored specs at each call, then returns a copy; changing the
  // copy does not alter the controller.
  carSpecs = CarSpecs{};
  const Hashtable& h = carModel.myHash;
  carSpecs.durabulity = static_cast<float>(state::integer(h, "durability"));
  carSpecs.speed = static_cast<float>(state::integer(h, "speed"));
  carSpecs.handling = static_cast<float>(state::integer(h, "handling"));
  carSpecs.power = static_cast<float>(state::integer(h, "power"));
  carSpecs.acceleration = static_cast<float>(state::integer(h, "acceleration"));
  carSpecs.nitro = static_cast<float>(state::integer(h, "nitro"));
  return carSpecs;  // steering stays 0
}

void CarModelController::buyThisCar() {
  if (carModel.isCarBought) return;
  // The flag is set before the player state is told, so a repeated call, even one made during that
  // notification, returns at the guard and the purchase is passed on once.
  carModel.isCarBought = true;
  if (gameState) gameState->buyThisCar(carModel.carKey);
}

// Works like buyThisCar but on the other flag; neither sets the other, so a vehicle can be bought
// without being marked available.
void CarModelController::AvailableThisCar() {
  if (carModel.isCarAvailable) return;
  carModel.isCarAvailable = true;
  if (gameState) gameState->AvailableThisCar(carModel.carKey);
}

void CarFactory::Init() { clear(); }

void CarFactory::addCarModelController(const std::string& key, std::unique_ptr<CarModelController> controller) {
  add(key, std::move(controller));
}

CarModelController* CarFactory::getCarModelControllerForKey(const std::string& key) const { return find(key); }

bool CarFactory::getIfCarIsBought(const std::string& carKey) const {
  auto* c = getCarModelControllerForKey(carKey);
  return c && c->getIfBought();
}

// The index is the number within carKey, not a place in the factory, so adding records does not
// shift it.
CarModelController* CarFactory::getCarModelByIndex(int index) const {
  return findIf([index](const CarModelController& c) { return c.getCarIndex() == index; });
}

void CarFactory::buyThisCar(const std::string& carKey) {
  if (auto* c = getCarModelControllerForKey(carKey)) c->buyThisCar();
}
void CarFactory::AvailableThisCar(const std::string& carKey) {
  if (auto* c = getCarModelControllerForKey(carKey)) c->AvailableThisCar();
}

std::optional<std::string> CarFactory::isThereACarThatCanBeBought() const {
  if (!gameState) return std::nullopt;
  int gold = gameState->getCurrentCoins();
  // Returns the display name, not the key, of the first match. With 500 coins, a bought vehicle at
  // 400 is passed over and an unbought one at exactly 500 is returned. The available flag plays no
  // part.
  for (const auto& [key, c] : allCarModelControllers)
    if (c->getPrice() <= gold && !c->getIfBought()) return c->carModel.carName;
  return std::nullopt;
}

CarModelController* CarFactory::IsThereUnlockAvailableForXpLevel() const {
  if (!gameState) return nullptr;
  // "UnlockXp" is an experience level: compare it with the player's level,
  // not with the experience points.
  int xp = gameState->getCurrentXPLevel();
  // At level 5 a vehicle with "UnlockXp" 5 qualifies if it is not yet marked available. The search
  // only reports it: until AvailableThisCar is called, the same record is returned again. The
  // pointer stays owned by the factory.
  for (const auto& [key, c] : allCarModelControllers)
    if (c->getXpLevel() <= xp && !c->getIfAvailable()) return c.get();
  return nullptr;
}

// ---- riders ----

void PlayerModel::initWithDic(const Hashtable& inputHash) {
  myHash = inputHash;
  playerName = state::text(inputHash, "playername");
  playerKey = state::text(inputHash, "playerKey");
  AllSkins = skinsOf(inputHash);
}

int PlayerModelController::getPlayerIndex() const { return state::indexPart(playerModel.playerKey); }
int PlayerModelController::getPrice() const { return state::integer(playerModel.myHash, "price"); }
// There is no default level here, unlike for vehicles, so rider data has to carry "UnlockXp".
int PlayerModelController::getXpLevel() const { return state::integer(playerModel.myHash, "UnlockXp"); }

void PlayerModelController::buyThisPlayer() {
  // Same guard as for vehicles: a rider already bought is not reported to the player state again.
  if (playerModel.isPlayerBought) return;
  playerModel.isPlayerBought = true;
  if (gameState) gameState->buyThisPlayer(playerModel.playerKey);
}

void PlayerFactory::Init() { clear(); }

void PlayerFactory::addPlayerModelController(const std::string& key,
                                             std::unique_ptr<PlayerModelController> controller) {
  add(key, std::move(controller));
}

PlayerModelController* PlayerFactory::getPlayerModelControllerForKey(const std::string& key) const { return find(key); }

bool PlayerFactory::getIfPlayerIsBought(const std::string& PlayerKey) const {
  auto* c = getPlayerModelControllerForKey(PlayerKey);
  return c && c->getIfBought();
}

PlayerModelController* PlayerFactory::getPlayerModelByIndex(int index) const {
  return findIf([index](const PlayerModelController& c) { return c.getPlayerIndex() == index; });
}

void PlayerFactory::buyThisPlayer(const std::string& PlayerKey) {
  if (auto* c = getPlayerModelControllerForKey(PlayerKey)) c->buyThisPlayer();
}

}  // namespace game

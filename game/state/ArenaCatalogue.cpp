/*
 * Answers the arena's questions about levels, map sections and weapons from their catalogue
 * dictionaries. Level and section values are read from the dictionary at each call, while a
 * weapon's are copied out once by initWithDic. Unlocking, winning and buying set a flag on the
 * model first and then pass the change to the player state, if one is attached. Sections keep no
 * progress of their own: they work it out from the level factory's records. Lookups return
 * borrowed pointers; the factories keep ownership.
 */
#include "state/ArenaCatalogue.h"

#include <charconv>

#include "engine/Log.h"
#include "state/GameStateController.h"
#include "state/HashTableDB.h"
#include "state/StateChecks.h"

namespace game {

// ---- levels ----

void LevelModel::initWithDic(const std::string& section, const std::string& level, const Hashtable& inputHash) {
  hashtable = inputHash;
  sectionNumber = section;
  levelNumber = level;
  // The key joins both parts with an underscore: section "2" and level "5" give "2_5". Lookups by
  // number and the section gate build their keys the same way, so the format must not change in
  // one place alone.
  levelKey = section + "_" + level;
}

int LevelModelController::getLevelNumber() const { return state::parseIntText(model.levelNumber); }
std::string LevelModelController::getLevelName() const { return state::text(model.hashtable, "levelName"); }
std::string LevelModelController::getLevelDescription() const {
  return state::text(model.hashtable, "levelDescription");
}
int LevelModelController::getLevelCost() const { return state::numberText(model.hashtable, "levelCost"); }
int LevelModelController::getLevelReward() const { return state::numberText(model.hashtable, "levelReward"); }
int LevelModelController::getXpReward() const { return state::numberText(model.hashtable, "levelXp"); }
int LevelModelController::getAiNumber() const { return state::numberText(model.hashtable, "levelAiNumber"); }
int LevelModelController::getMaxScore() const { return state::numberText(model.hashtable, "levelScoreRequired"); }
std::string LevelModelController::getLevelToUnlock() const { return state::text(model.hashtable, "levelNextUnlock"); }
std::optional<std::string> LevelModelController::getItemKey() const {
  return state::optionalText(model.hashtable, "levelItemReq");
}
std::string LevelModelController::getLevelArenaId() const { return state::text(model.hashtable, "arenaId"); }
std::string LevelModelController::getArenaImageId() const { return state::text(model.hashtable, "arenaImage"); }
std::string LevelModelController::getHenchManThumbId() const { return state::text(model.hashtable, "henchmanThumb"); }
std::string LevelModelController::getEnemyId() const { return state::text(model.hashtable, "enemyId"); }

LevelRewards LevelModelController::GetLevelRewards() const {
  LevelRewards r;
  r.vehicle = state::text(model.hashtable, "levelItemReward");
  r.money = state::numberText(model.hashtable, "levelReward");
  r.nitro = state::numberText(model.hashtable, "levelNitroReward");
  r.lives = state::numberText(model.hashtable, "levelLivesReward");
  r.levelToUnlock = state::text(model.hashtable, "levelUnlock");
  return r;
}

// Without a player state the change lives in this model alone.
void LevelModelController::unlockThisLevel() {
  model.isUnlocked = true;
  if (gameState) gameState->unlockThisLevel(model.levelKey);
}

void LevelModelController::winThisLevel(const std::string& status) {
  // A win also unlocks, so a level won through here never counts as won but locked.
  model.isUnlocked = true;
  model.isWon = true;
  if (gameState) gameState->setIsLevelWon(model.levelKey, status);
}

void LevelFactory::Init() { clear(); }

void LevelFactory::addLevelModelController(const std::string& key, std::unique_ptr<LevelModelController> controller) {
  add(key, std::move(controller));
}

LevelModelController* LevelFactory::getLevelControllerByKey(const std::string& key) const { return find(key); }

LevelModelController* LevelFactory::firstLevel() const {
  // The helper is given a function that feeds it each key, so it can choose the lowest without
  // knowing the container. An empty result means no level was found.
  std::string key = state::firstLevelKey([&](auto&& visit) {
    for (const auto& [k, c] : allLevelModelControllers) visit(k);
  });
  return key.empty() ? nullptr : find(key);
}

LevelModelController* LevelFactory::getLevelBySectionAndLevelNumber(int sectionNumber, int levelNumber) const {
  return getLevelControllerByKey(std::to_string(sectionNumber) + "_" + std::to_string(levelNumber));
}

// Sections are compared as text, so "1" and "01" are different sections. The result follows the
// catalogue's order, which the callers below rely on for "first" and "last".
std::vector<LevelModelController*> LevelFactory::getAllLevelsForSection(const std::string& sectionNum) const {
  std::vector<LevelModelController*> out;
  for (const auto& [key, c] : allLevelModelControllers)
    if (c->model.sectionNumber == sectionNum) out.push_back(c.get());
  return out;
}

bool LevelFactory::isLevelUnlocked(const std::string& lvlKey) const {
  if (auto* c = getLevelControllerByKey(lvlKey)) return c->getIfUnlocked();
  engine::Log::error("State", "isLevelUnlocked: no level \"", lvlKey, "\" in the catalogue");
  return false;
}

void LevelFactory::unlockThisLevel(const std::string& lvlKey) {
  if (auto* c = getLevelControllerByKey(lvlKey)) {
    c->unlockThisLevel();
    return;
  }
  engine::Log::error("State", "unlockThisLevel: no level \"", lvlKey, "\" in the catalogue");
}

void LevelFactory::setLevelIsWon(const std::string& lvlKey, const std::string& status) {
  if (auto* c = getLevelControllerByKey(lvlKey)) {
    c->winThisLevel(status);
    return;
  }
  engine::Log::error("State", "setLevelIsWon: no level \"", lvlKey, "\" in the catalogue");
}

std::optional<std::string> LevelFactory::isThereALevelThatCanBeBought() const {
  if (!gameState) return std::nullopt;
  int gold = gameState->getCurrentCoins();
  // Returns the first match in catalogue order, not the cheapest, and gives its display name
  // rather than its key. A cost equal to the coins held is affordable: 500 coins buy a level
  // costing 500.
  for (const auto& [key, c] : allLevelModelControllers)
    if (c->getLevelCost() <= gold && !c->getIfUnlocked()) return c->getLevelName();
  return std::nullopt;
}

int LevelFactory::getSectionNumberFromKey(const std::string& key) { return state::sectionPart(key); }
int LevelFactory::getLevelNumberFromKey(const std::string& key) { return state::indexPart(key); }

// ---- sections ----

void SectionModel::initWithDic(const Hashtable& inputHash, const std::string& key) {
  sectionKey = key;
  hashtable = inputHash;
}

std::string SectionModelController::getName() const { return state::text(model.hashtable, "Name"); }
int SectionModelController::getSectionReward() const { return state::integer(model.hashtable, "MoneyReward"); }
int SectionModelController::getSectionCost() const { return state::numberText(model.hashtable, "levelCost"); }
std::optional<std::string> SectionModelController::getRewardItem() const {
  return state::optionalText(model.hashtable, "ItemReward");
}
std::optional<std::string> SectionModelController::getArtThumbName() const {
  return state::optionalText(model.hashtable, "ArtThumbName");
}
std::optional<std::string> SectionModelController::getItemKey() const {
  return state::optionalText(model.hashtable, "ItemReq");
}

// Parses "x,y,z" and shifts it by a fixed 950 across and 550 up: "10, 20, 0" becomes (960, 570,
// 0). Malformed text throws StateError instead of placing the icon somewhere arbitrary.
engine::Vec3 SectionModelController::getIconPosition() const {
  std::string text = state::text(model.hashtable, "IconPos");
  float v[3] = {0, 0, 0};
  std::string_view rest(text);
  for (int i = 0; i < 3; ++i) {
    size_t comma = rest.find(',');
    // The first two numbers must be followed by a comma and the third must not. "1,2" fails on the
    // second pass and "1,2,3,4" on the third.
    if ((i < 2) == (comma == std::string_view::npos))
      throw StateError("\"IconPos\" \"" + text + "\" is not three numbers separated by commas");
    std::string_view part = rest.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // from_chars does not skip leading spaces, hence the trimming above. It also stops quietly at
    // the first character it can't use, so the end check below is what rejects "12px".
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
      throw StateError("\"IconPos\" \"" + text + "\" is not three numbers separated by commas");
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return engine::Vec3(v[0] + 950.f, v[1] + 550.f, v[2]);
}

// Without a level factory the section counts as having no levels, so each question below gets its
// empty-list answer rather than a crash.
std::vector<LevelModelController*> SectionModelController::levels() const {
  return levelFactory ? levelFactory->getAllLevelsForSection(model.sectionKey) : std::vector<LevelModelController*>{};
}

// One unlocked level is enough, whichever it is; getIfUnlocked looks at level 0 alone. The two can
// therefore differ for the same section.
bool SectionModelController::isSectionOpen() const {
  for (auto* l : levels())
    if (l->getIfUnlocked()) return true;
  return false;
}

// Looks for a level not yet won, so a section with no levels counts as won.
bool SectionModelController::isSectionWon() const {
  for (auto* l : levels())
    if (!l->getIfWon()) return false;
  return true;
}

std::optional<std::string> SectionModelController::getUnlockedAndNotWonLevelKeyForSection() const {
  for (auto* l : levels())
    if (l->getIfUnlocked() && !l->getIfWon()) return l->getKey();
  return std::nullopt;
}

std::optional<std::string> SectionModelController::getUnlockedAndWonLevelKeyForSection() const {
  for (auto* l : levels())
    if (l->getIfUnlocked() && l->getIfWon()) return l->getKey();
  return std::nullopt;
}

// Level 0 is the section's gate: section "3" is unlocked when "3_0" is. If that level isn't in the
// catalogue, the level factory logs an error and the answer is false.
bool SectionModelController::getIfUnlocked() const {
  return levelFactory && levelFactory->isLevelUnlocked(model.sectionKey + "_0");
}

void SectionFactory::Init() { clear(); }

void SectionFactory::addLevelModelController(const std::string& key,
                                             std::unique_ptr<SectionModelController> controller) {
  add(key, std::move(controller));
}

SectionModelController* SectionFactory::getLevelControllerByKey(const std::string& key) const { return find(key); }

bool SectionFactory::isUnlocked(const std::string& sectioNumber) const {
  return levelFactory && levelFactory->isLevelUnlocked(sectioNumber + "_0");
}

bool SectionFactory::isWon(const std::string& sectionKey) const {
  // Matches the answer for a section without levels, which also counts as won.
  if (!levelFactory) return true;
  for (auto* l : levelFactory->getAllLevelsForSection(sectionKey))
    if (!l->getIfWon()) return false;
  return true;
}

std::string SectionFactory::getBossThumbForSection(const std::string& sectionNumber) const {
  auto levels = levelFactory ? levelFactory->getAllLevelsForSection(sectionNumber)
                             : std::vector<LevelModelController*>{};
  // back() on an empty vector is undefined, so this check must stay ahead of it.
  if (levels.empty()) throw StateError("section \"" + sectionNumber + "\" has no levels");
  return levels.back()->getHenchManThumbId();
}

// ---- weapons ----

void WeaponModel::initWithDic(const Hashtable& inputHash) {
  // The bought and available flags are not read from the dictionary and keep the values they had.
  myHash = inputHash;
  WeaponName = state::text(inputHash, "name");
  WeaponKey = state::text(inputHash, "weaponKey");
  price = state::integer(inputHash, "price");
  XpLevel = state::integer(inputHash, "xpLevel");
}

// Taken from the key by the same helper that finds a level's number in its key. Cycling depends on
// this index.
int WeaponModelController::getWeaponIndex() const { return state::indexPart(weaponModel.WeaponKey); }

void WeaponModelController::buyThisweapon() {
  // A repeated purchase stops here, so the player state isn't told twice.
  if (weaponModel.isWeaponBought) return;
  weaponModel.isWeaponBought = true;
  if (gameState) gameState->buyThisWeapon(weaponModel.WeaponKey);
}

void WeaponModelController::AvailableThisweapon() {
  if (weaponModel.isWeaponAvailable) return;
  weaponModel.isWeaponAvailable = true;
  if (gameState) gameState->AvailableThisWeapon(weaponModel.WeaponKey);
}

void WeaponFactory::Init() { clear(); }

void WeaponFactory::addweaponModelController(const std::string& key,
                                             std::unique_ptr<WeaponModelController> controller) {
  add(key, std::move(controller));
}

WeaponModelController* WeaponFactory::getweaponModelControllerForKey(const std::string& key) const {
  return find(key);
}

// An unknown key counts as not bought.
bool WeaponFactory::getIfweaponIsBought(const std::string& weaponKey) const {
  auto* c = getweaponModelControllerForKey(weaponKey);
  return c && c->getIfBought();
}

WeaponModelController* WeaponFactory::getweaponModelByIndex(int index) const {
  return findIf([index](const WeaponModelController& c) { return c.getWeaponIndex() == index; });
}

// Unlike the level factory's calls, an unknown key is ignored without a log line.
void WeaponFactory::buyThisweapon(const std::string& weaponKey) {
  if (auto* c = getweaponModelControllerForKey(weaponKey)) c->buyThisweapon();
}
void WeaponFactory::AvailableThisweapon(const std::string& weaponKey) {
  if (auto* c = getweaponModelControllerForKey(weaponKey)) c->AvailableThisweapon();
}

std::optional<std::string> WeaponFactory::isThereAweaponThatCanBeBought() const {
  if (!gameState) return std::nullopt;
  int gold = gameState->getCurrentCoins();
  for (const auto& [key, c] : allweaponModelControllers)
    if (c->getPrice() <= gold && !c->getIfBought()) return c->weaponModel.WeaponName;
  return std::nullopt;
}

WeaponModelController* WeaponFactory::IsThereUnlockAvailableForXpLevel() const {
  if (!gameState) return nullptr;
  // The weapon's unlock value is an experience level, like the player's level.
  int xp = gameState->getCurrentXPLevel();
  // Finds the first weapon in catalogue order whose level is reached but which isn't yet marked
  // available. Nothing is marked here; until AvailableThisweapon is called, the same weapon can be
  // returned again.
  for (const auto& [key, c] : allweaponModelControllers)
    if (c->getXpLevel() <= xp && !c->getIfAvailable()) return c.get();
  return nullptr;
}

int WeaponFactory::cycle(int step) {
  // A match without the player state or with an unknown weapon keeps its gun.
  if (!gameState) {
    engine::Log::error("State", "weapon cycling needs the player state");
    return -1;
  }
  auto* equipped = getweaponModelControllerForKey(gameState->getEquippedWeaponKey());
  if (!equipped) {
    engine::Log::error("State", "the equipped weapon \"", gameState->getEquippedWeaponKey(), "\" is unknown");
    return -1;
  }
  const int start = equipped->getWeaponIndex();
  // The index wraps at the number of weapons, so cycling visits indices 0 to n - 1 and a weapon
  // numbered n or higher is never reached.
  const int n = static_cast<int>(allweaponModelControllers.size());
  int i = start;
  // With four weapons, +1 from index 3 gives 4 and wraps to 0, while -1 from 0 gives -1 and wraps
  // to 3. At most n steps are tried, so the loop ends even when nothing is bought.
  for (int tries = 0; tries < n; ++tries) {
    i += step;
    if (i >= n) i = 0;
    if (i < 0) i = n - 1;
    auto* weapon = getweaponModelByIndex(i);
    // A gap in the numbering yields null and is stepped over. Ownership is asked of the player
    // state here, not of the weapon model's own flag.
    if (weapon && gameState->isWeaponBought(weapon->getweaponKey())) {
      gameState->setEquippedWeapon(weapon->getweaponKey());
      return i;
    }
  }
  // Reached when a full round finds no bought weapon; the equipped one is left as it was.
  return start;
}

int WeaponFactory::NextEquippiedWeapon() { return cycle(+1); }
int WeaponFactory::PreviousEquippiedWeapon() { return cycle(-1); }

}  // namespace game

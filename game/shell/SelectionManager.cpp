#include "shell/SelectionManager.h"

#include "shell/EffectSounds.h"

#include <optional>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "shell/PrefsAccessor.h"
#include "shell/SelectionObject.h"

namespace game {

namespace {
// An empty reference is skipped, so a panel may leave any of these objects unassigned.
void show(const engine::Ref<engine::GameObject>& o, bool v) {
  if (o) o->setActive(v);
}
}  // namespace

void SelectionManager::Start() {
  started_ = true;
  warmEffects("Sounds/UI");  // the coin of a purchase
  InitializeValues();
}

// Runs on each enable, so a reopened panel has its locked canvas hidden again, while the chosen
// machine and skin stay.
void SelectionManager::OnEnable() { LockUnlock(); }

// Counts texture entries, not models; ChangeTextures checks the index against selectionObjects
// separately.
int SelectionManager::machineCount() const {
  return changeMultipleTextures ? static_cast<int>(multipleTexturesToChange.size()) : static_cast<int>(texturesToChange.size());
}

void SelectionManager::InitializeValues() {
  // The starting coins are a first run's gift: a later start keeps what the
  // player has earned and spent.
  if (!engine::Prefs::hasKey(PrefsAccessor::TotalEarningKey)) PrefsAccessor::setTotalEarning(kStartingCoins);
  currentTextureIndex = 0;
  totalMultipleTextures = static_cast<int>(materialsToChange.size());
  LockUnlock();
  for (auto& s : selectionObjects)
    if (s) s->gameObject()->setActive(false);
  currentSelectionObject = selectionObjects.empty() ? nullptr : selectionObjects[0].get();
  if (currentSelectionObject) currentSelectionObject->gameObject()->setActive(true);
  PopulateSkins();
  LoadSelectionData();
  // The saved lock states replace the scene's, so the tiles show them.
  PopulateSkins();
  wearChosenSkin();
  if (earningText) earningText->setText(std::to_string(PrefsAccessor::TotalEarning()));
}

void SelectionManager::LoadSelectionData() {
  auto file = SelectionObject::dataFile();
  // Leftovers of a save that was cut short are never the live file.
  engine::Files::removeStaleTemporaries(file);
  for (auto& s : selectionObjects) {
    if (!s) continue;
    // Each machine reads the shared file itself and picks the entry with its own id.
    std::vector<SkinData> read = s->ReadSkinData(file);
    // An empty result means no file, an unusable one, no entry for this id or an entry without
    // skins; the skins set in the scene then stay.
    if (!read.empty()) s->skinData = std::move(read);
  }
}

void SelectionManager::ButtonPressed(std::string buttonName) {
  if (buttonName == "Left")
    LeftButtonPressed();
  else if (buttonName == "Right")
    RightButtonPressed();
  else if (buttonName == "BuySkin")
    BuySkinPressed();
  // "Next", "Back" and anything else: nothing.
}

void SelectionManager::LeftButtonPressed() {
  int n = machineCount();
  if (n <= 0) return;
  // Wraps at the start: with 3 machines, 0 goes to 2 and 2 goes to 1.
  currentTextureIndex = currentTextureIndex <= 0 ? n - 1 : currentTextureIndex - 1;
  ChangeTextures();
}

void SelectionManager::RightButtonPressed() {
  int n = machineCount();
  if (n <= 0) return;
  // Wraps at the end: with 3 machines, 2 goes to 0.
  currentTextureIndex = currentTextureIndex >= n - 1 ? 0 : currentTextureIndex + 1;
  ChangeTextures();
}

void SelectionManager::ChangeTextures() {
  if (changeMultipleTextures)
    ChangeMultipleTextures();
  else
    ChangeSingleTexture();
  for (auto& s : selectionObjects)
    if (s) s->gameObject()->setActive(false);
  if (currentTextureIndex < 0 || currentTextureIndex >= static_cast<int>(selectionObjects.size())) {
    engine::Log::error("Shell", "SelectionManager: no machine model ", currentTextureIndex);
    return;
  }
  currentSelectionObject = selectionObjects[currentTextureIndex].get();
  if (currentSelectionObject) currentSelectionObject->gameObject()->setActive(true);
  PopulateSkins();
  wearChosenSkin();
  LockUnlock();
}

void SelectionManager::wearChosenSkin() {
  if (!currentSelectionObject) return;
  const auto& skins = currentSelectionObject->skinData;
  std::string key = PrefsAccessor::ChosenSkin(currentSelectionObject->id);
  if (!engine::Prefs::hasKey(key)) return;
  int chosen = engine::Prefs::getInt(key);
  // Only a paint the player owns is worn; a stale or edited choice is ignored.
  if (chosen < 0 || chosen >= static_cast<int>(skins.size()) || skins[chosen].isLocked) return;
  auto texture = engine::Resources::load<engine::Texture>("PlayerSkins/" + std::to_string(currentTextureIndex) + "/" + std::to_string(chosen));
  if (!texture) return;
  skinIndex = chosen;
  skinTextures = texture;
  if (auto m = materialToChange.get()) m->setMainTexture(skinTextures);
}

void SelectionManager::ChangeSingleTexture() {
  if (currentTextureIndex >= static_cast<int>(texturesToChange.size())) return;
  // One material serves every machine; only its main texture is swapped.
  if (auto m = materialToChange.get()) m->setMainTexture(texturesToChange[currentTextureIndex].get());
}

void SelectionManager::ChangeMultipleTextures() {
  if (currentTextureIndex >= static_cast<int>(multipleTexturesToChange.size())) return;
  const auto& set = multipleTexturesToChange[currentTextureIndex].texture;
  // Material i takes texture i of the set. With 3 materials and a set of 2, the third material
  // keeps the texture it had.
  for (int i = 0; i < totalMultipleTextures && i < static_cast<int>(materialsToChange.size()); ++i) {
    if (i >= static_cast<int>(set.size())) break;
    if (auto m = materialsToChange[i].get()) m->setMainTexture(set[i].get());
  }
}

void SelectionManager::PopulateSkins() {
  if (!currentSelectionObject) return;
  const auto& skins = currentSelectionObject->skinData;
  for (size_t i = 0; i < skins.size() && i < scrollViewButtons.size(); ++i) {
    if (!scrollViewButtons[i]) continue;
    scrollViewButtons[i]->setSprite(skins[i].skin);
    // Each tile's lock badge follows its skin's lock state.
    if (auto* badge = scrollViewButtons[i]->gameObject()->transform().child(1)) badge->gameObject()->setActive(skins[i].isLocked);
  }
}

void SelectionManager::showLockState(engine::GameObject* button, bool locked) {
  if (button)
    if (auto* badge = button->transform().child(1)) badge->gameObject()->setActive(locked);
  show(lockedCanvas, locked);
  show(skinObjects, locked);
}

// Sets the same state for every machine; the lock of a single skin is shown by SkinButtonClicked.
void SelectionManager::LockUnlock() {
  show(nextButton, true);
  show(watchVideoButton, false);
  show(lockedCanvas, false);
}

void SelectionManager::SkinButtonClicked(engine::GameObject* button) {
  if (!button || !currentSelectionObject) return;
  skinIndex = button->transform().siblingIndex();
  auto& skins = currentSelectionObject->skinData;
  if (skinIndex < 0 || skinIndex >= static_cast<int>(skins.size())) {
    engine::Log::warning("Shell", "SelectionManager: machine ", currentSelectionObject->objectName, " has no skin ", skinIndex);
    return;
  }
  bool locked = skins[skinIndex].isLocked;
  showLockState(button, locked);
  // An owned paint chosen is the one the machine keeps wearing.
  if (!locked) engine::Prefs::setInt(PrefsAccessor::ChosenSkin(currentSelectionObject->id), skinIndex);
  std::string path = "PlayerSkins/" + std::to_string(currentTextureIndex) + "/" + std::to_string(skinIndex);
  skinTextures = engine::Resources::load<engine::Texture>(path);
  if (skinPriceText) skinPriceText->setText(std::to_string(skins[skinIndex].price));
  if (auto m = materialToChange.get()) m->setMainTexture(skinTextures);
}

void SelectionManager::BuySkinPressed() {
  if (!currentSelectionObject) return;
  auto& skins = currentSelectionObject->skinData;
  if (skinIndex < 0 || skinIndex >= static_cast<int>(skins.size())) return;
  SkinData& skin = skins[skinIndex];
  // An owned skin is never sold again.
  if (!skin.isLocked) return;
  int balance = PrefsAccessor::TotalEarning();
  // An equal balance is not enough.
  if (balance > skin.price) {
    // The unlock is saved first and the coins are taken only once it is on
    // disk, so a failed save (a full disk, a folder in the file's place)
    // costs nothing.
    skin.isLocked = false;
    auto file = SelectionObject::dataFile();
    // Every machine writes its records; what counts is the one bought for.
    std::optional<bool> saved;
    for (auto& s : selectionObjects) {
      if (!s) continue;
      bool ok = s->SavaSkinData(file);
      if (s.get() == currentSelectionObject.get()) saved = ok;
    }
    if (!saved) saved = currentSelectionObject->SavaSkinData(file);
    if (!*saved) {
      skin.isLocked = true;
      engine::Log::error("Shell", "SelectionManager: the purchase of skin ", skinIndex, " could not be saved; no coins were taken");
      if (skinPriceText) skinPriceText->setText(kPurchaseNotSaved);
      return;
    }
    PrefsAccessor::setTotalEarning(balance - skin.price);
    engine::Prefs::setInt(PrefsAccessor::ChosenSkin(currentSelectionObject->id), skinIndex);
    playEffect("Sounds/UI/Coin", 0.6f);
    // The purchase shows at once: the coins left, and the tile as owned.
    if (earningText) earningText->setText(std::to_string(PrefsAccessor::TotalEarning()));
    engine::GameObject* button = skinIndex < static_cast<int>(scrollViewButtons.size()) && scrollViewButtons[skinIndex]
                                     ? scrollViewButtons[skinIndex]->gameObject()
                                     : nullptr;
    showLockState(button, false);
  } else {
    show(insufficientCoinsPanel, true);
  }
}

}  // namespace game

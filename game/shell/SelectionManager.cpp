#include "shell/SelectionManager.h"

#include "shell/EffectSounds.h"

#include <optional>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "shell/PrefsAccessor.h"
#include "shell/SelectionObject.h"

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool v) {
  if (o) o->setActive(v);
}
}  // namespace

void SelectionManager::Start() {
  started_ = true;
  warmEffects("Sounds/UI");  // the coin of a purchase
  InitializeValues();
}

void SelectionManager::OnEnable() { LockUnlock(); }

int SelectionManager::machineCount() const {
  return changeMultipleTextures ? static_cast<int>(multipleTexturesToChange.size()) : static_cast<int>(texturesToChange.size());
}

void SelectionManager::InitializeValues() {
  PrefsAccessor::setTotalEarning(kStartingCoins);
  currentTextureIndex = 0;
  totalMultipleTextures = static_cast<int>(materialsToChange.size());
  LockUnlock();
  for (auto& s : selectionObjects)
    if (s) s->gameObject()->setActive(false);
  currentSelectionObject = selectionObjects.empty() ? nullptr : selectionObjects[0].get();
  if (currentSelectionObject) currentSelectionObject->gameObject()->setActive(true);
  PopulateSkins();
  LoadSelectionData();
  if (earningText) earningText->setText(std::to_string(PrefsAccessor::TotalEarning()));
}

void SelectionManager::LoadSelectionData() {
  auto file = SelectionObject::dataFile();
  // Leftovers of a save that was cut short are never the live file.
  engine::Files::removeStaleTemporaries(file);
  for (auto& s : selectionObjects) {
    if (!s) continue;
    std::vector<SkinData> read = s->ReadSkinData(file);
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
  currentTextureIndex = currentTextureIndex <= 0 ? n - 1 : currentTextureIndex - 1;
  ChangeTextures();
}

void SelectionManager::RightButtonPressed() {
  int n = machineCount();
  if (n <= 0) return;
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
  LockUnlock();
}

void SelectionManager::ChangeSingleTexture() {
  if (currentTextureIndex >= static_cast<int>(texturesToChange.size())) return;
  if (auto m = materialToChange.get()) m->setMainTexture(texturesToChange[currentTextureIndex].get());
}

void SelectionManager::ChangeMultipleTextures() {
  if (currentTextureIndex >= static_cast<int>(multipleTexturesToChange.size())) return;
  const auto& set = multipleTexturesToChange[currentTextureIndex].texture;
  for (int i = 0; i < totalMultipleTextures && i < static_cast<int>(materialsToChange.size()); ++i) {
    if (i >= static_cast<int>(set.size())) break;
    if (auto m = materialsToChange[i].get()) m->setMainTexture(set[i].get());
  }
}

void SelectionManager::PopulateSkins() {
  if (!currentSelectionObject) return;
  const auto& skins = currentSelectionObject->skinData;
  for (size_t i = 0; i < skins.size() && i < scrollViewButtons.size(); ++i)
    if (scrollViewButtons[i]) scrollViewButtons[i]->setSprite(skins[i].skin);
}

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
  if (auto* badge = button->transform().child(1)) badge->gameObject()->setActive(locked);
  show(lockedCanvas, locked);
  show(skinObjects, locked);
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
    playEffect("Sounds/UI/Coin", 0.6f);
  } else {
    show(insufficientCoinsPanel, true);
  }
}

}  // namespace game

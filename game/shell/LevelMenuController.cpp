/*
 * Builds the mission tiles from the children of Content and locks or unlocks them by the
 * LevelsUnlocked preference. Start runs rebuild through LockUnlockLevels, which fills Levels and
 * selected, and then LockView, which draws the highlight and copies selected into the
 * SceneController. Later choices enter through SelectLevel and end in the same LockView. Mission
 * numbers count from 1 while Levels counts from 0, so mission n is Levels[n - 1]. Update watches
 * raw presses to explain locked tiles.
 */
#include "shell/LevelMenuController.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "shell/PrefsAccessor.h"
#include "shell/SceneController.h"

namespace game {

void LevelMenuController::Awake() {
  // The first controller to wake keeps the slot; a later one leaves it alone and still works on
  // its own tiles.
  if (!instance) instance = this;
  for (auto& s : _MusicAudioSources)
    if (s) s->bus = engine::AudioBus::Music;
}

void LevelMenuController::Start() {
  setAudio();
  setMusic();
  LockUnlockLevels();
  LockView();
}

std::string LevelMenuController::lockedReason(int levelNo) {
  return "Finish mission " + std::to_string(levelNo - 1) + " to unlock mission " + std::to_string(levelNo);
}

void LevelMenuController::Update() {
  // A negative noteUntil_ means no note is showing. Unscaled time lets the note run out even while
  // game time is stopped.
  if (noteUntil_ >= 0 && engine::Time::unscaledTime() >= noteUntil_) {
    noteUntil_ = -1;
    if (lockedNote) lockedNote->gameObject()->setActive(false);
  }
  if (!lockedNote) return;
  // A locked item's button takes no press, so its taps are read here.
  for (const auto& ev : engine::Input::pointerEvents()) {
    if (ev.kind != engine::PointerEventRecord::Kind::Down) continue;
    // Index levelsUnlocked is the first locked tile: with 3 unlocked the scan starts at index 3,
    // mission 4, and the note says to finish mission 3.
    for (int i = levelsUnlocked; i < static_cast<int>(Levels.size()); ++i) {
      auto* item = Levels[i].get();
      auto* rt = item && item->activeInHierarchy() ? item->getComponent<engine::ui::RectTransform>() : nullptr;
      if (!rt || !rt->containsScreenPoint(ev.position)) continue;
      lockedNote->setText(lockedReason(i + 1));
      lockedNote->gameObject()->setActive(true);
      // Each further tap on a locked tile restarts the full display time.
      noteUntil_ = engine::Time::unscaledTime() + lockedNoteSeconds;
    }
  }
}

void LevelMenuController::showChild(int item, int child, bool shown) {
  // Bad indices, empty items and missing children are passed over silently, so tiles may have
  // fewer children than others.
  if (item < 0 || item >= static_cast<int>(Levels.size()) || !Levels[item]) return;
  if (auto* t = Levels[item]->transform().child(static_cast<size_t>(child))) t->gameObject()->setActive(shown);
}

// Steps 1 to 5 of both forms; false when the panel is not in the main menu.
bool LevelMenuController::rebuild() {
  if (!engine::Prefs::hasKey(PrefsAccessor::LevelsUnlocked)) engine::Prefs::setInt(PrefsAccessor::LevelsUnlocked, 1);
  levelsUnlocked = engine::Prefs::getInt(PrefsAccessor::LevelsUnlocked);
  // levelsUnlocked is already fresh here, so Update and LockView can use it even when the tiles
  // are not rebuilt.
  if (engine::SceneManager::activeScene().name() != GlobalStringsContainerVuxel::MAINMENUSCENENAME) return false;
  selected = levelsUnlocked;
  Levels.clear();
  if (!Content) {
    engine::Log::error("Shell", "LevelMenuController: no Content with the level items");
    return true;
  }
  // Child order under Content decides which mission a tile stands for; reordering the children
  // renumbers the missions.
  for (engine::Transform* t : Content->transform().children()) Levels.emplace_back(t->gameObject());
  for (int i = 0; i < static_cast<int>(Levels.size()); ++i) {
    showChild(i, button_index, true);
    if (auto* button = Levels[i]->getComponent<engine::ui::Selectable>()) button->setInteractable(i < levelsUnlocked);
    // With the default indices the lock is child 2, because child 1 is the highlight and child 0
    // the button.
    showChild(i, locks_index + 1, i >= levelsUnlocked);
  }
  return true;
}

void LevelMenuController::LockUnlockLevels() {
  if (!rebuild()) return;
  int item = levelsUnlocked - 1;
  if (item < 0 || item >= static_cast<int>(Levels.size())) {
    engine::Log::error("Shell", "LevelMenuController: ", Levels.size(), " level items cannot show unlocked level ", levelsUnlocked);
    return;
  }
  showChild(item, selected_index, true);
}

void LevelMenuController::LockUnlockLevels(int selectedIndex) {
  if (!rebuild()) return;
  selected = selectedIndex;
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(Levels.size())) {
    engine::Log::error("Shell", "LevelMenuController: no level item ", selectedIndex);
    return;
  }
  showChild(selectedIndex, selected_index, true);
}

void LevelMenuController::LockView() {
  // Every tile is set, so the previous highlight goes out as the new one lights: selected 3 lights
  // index 2.
  for (int i = 0; i < static_cast<int>(Levels.size()); ++i) showChild(i, selected_index, selected == i + 1);
  if (SceneController::instance(world()))
    SceneController::instance(world())->currentLevel = selected;
  else
    engine::Log::warning("Shell", "LevelMenuController: no SceneController to carry level ", selected);
  if (SelectLevelButton) {
    // The select button stays hidden while the chosen mission is locked.
    SelectLevelButton->setActive(false);
    if (levelsUnlocked >= selected) SelectLevelButton->setActive(true);
  }
}

void LevelMenuController::SelectLevel(int levelNo) {
  selected = levelNo;
  // The locked note spoke of another tile.
  noteUntil_ = -1;
  if (lockedNote) lockedNote->gameObject()->setActive(false);
  LockView();
}

void LevelMenuController::NextScene() { SceneController::NextScene(); }
void LevelMenuController::PreviousScene() { SceneController::PreviousScene(); }

void LevelMenuController::setAudio() {
  int v = engine::Prefs::getInt(PrefsAccessor::isSoundOff);
  for (auto& s : _AudioSources) {
    // 1 mutes and 0 unmutes; another stored value leaves the sources as the scene set them.
    if (s && (v == 0 || v == 1)) s->mute = v == 1;
  }
}

void LevelMenuController::setMusic() {
  int v = engine::Prefs::getInt(PrefsAccessor::isMusicOff);
  for (auto& s : _MusicAudioSources) {
    if (s && (v == 0 || v == 1)) s->mute = v == 1;
  }
}

}  // namespace game

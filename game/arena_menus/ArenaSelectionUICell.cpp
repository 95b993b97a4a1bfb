/*
 * Runs one card of the arena list: its entrance animation, its title, and which of its two buttons
 * shows. The panel sets levelKey and panel and then calls DoAnimation once; later openings use
 * replayAnimation and resetStatus. A press on play goes back to the panel with the level key.
 */
#include "arena_menus/ArenaSelectionUICell.h"

#include "arena_menus/ArenaSelectionPanelHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/MenuSound.h"
#include "engine/ui/Selectable.h"

namespace game {

using namespace menus;

namespace {
// The button may sit on a child of the object; an unset object gives null, and Start then adds no
// listener.
engine::ui::Button* buttonOn(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o ? o->getComponentInChildren<engine::ui::Button>(true) : nullptr;
}
}  // namespace

void ArenaSelectionUICell::Start() {
  // The listeners capture a Ref and test it at each click instead of holding a bare `this`, so
  // they do not depend on the card outliving the button.
  auto self = engine::Ref<ArenaSelectionUICell>(this);
  if (engine::ui::Button* b = buttonOn(videoUnlockBtn))
    b->onClick.addListener([self] {
      if (auto* c = self.get()) c->videoButtonPressed();
    });
  if (engine::ui::Button* b = buttonOn(playNowBtn))
    b->onClick.addListener([self] {
      if (auto* c = self.get()) c->playButtonPressed();
    });
}

void ArenaSelectionUICell::OnDisable() {
  if (engine::TweenAnimation* a = tweenAnimation.get()) a->rewind();
}

// Adds a start listener at each call, so call it once per card; a second call would make the sound
// play twice at each start.
void ArenaSelectionUICell::DoAnimation() {
  GlobalGameManager* gm = manager();
  LevelModelController* level = gm ? gm->levelFactory->getLevelControllerByKey(levelKey) : nullptr;
  if (engine::TweenAnimation* a = tweenAnimation.get()) {
    // Staggers the cards by a sixth of a second per level number: number 3 waits 0.5 s.
    a->setDelay(static_cast<float>(LevelFactory::getLevelNumberFromKey(levelKey)) / 6.f);
    a->onStart.addListener([self = engine::Ref<ArenaSelectionUICell>(this)] {
      if (auto* c = self.get()) c->onTweenStarted();
    });
  }
  if (level) setText(titleText, level->getLevelName());
  // Played after the delay and listener are in place, so both apply to this first run.
  if (engine::TweenAnimation* a = tweenAnimation.get()) a->play();
  resetStatus();
}

void ArenaSelectionUICell::replayAnimation() {
  if (engine::TweenAnimation* a = tweenAnimation.get()) a->play();
}

void ArenaSelectionUICell::resetStatus() {
  GlobalGameManager* gm = manager();
  LevelModelController* level = gm ? gm->levelFactory->getLevelControllerByKey(levelKey) : nullptr;
  // A level that cannot be found counts as locked, so the play button stays hidden.
  const bool unlocked = level && level->getIfUnlocked();
  show(playNowBtn, unlocked);
  show(videoUnlockBtn, !unlocked);
}

void ArenaSelectionUICell::playButtonPressed() {
  if (ArenaSelectionPanelHandler* p = panel.get()) p->arenaPlayNowBtnClicked(levelKey);
}

void ArenaSelectionUICell::onTweenStarted() { world().service<MenuSound>().playSfx(Sfx::speedBrake); }

}  // namespace game

/*
 * Moves a section's icon between its place on the map, a focus position and points 2000 units off
 * the map, and sets its locked and beaten marks. Every move goes through moveTo(), which allows
 * one position tween at a time and delays it by the section number. RefreshIcon() starts the entry
 * flight, and its completion types the name and calls PreRefresh(), so the marks are updated on
 * landing.
 */
#include "arena_menus/SectionIcon.h"

#include "arena_menus/MenuCommon.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "state/ArenaCatalogue.h"

namespace game {

using namespace menus;

namespace {
// How far off the map an icon waits before it flies in or after it leaves.
constexpr float kOffMap = 2000.f;
constexpr float kMoveSeconds = 0.5f;

// The section of the last unlocked icon refreshed in a world (a value of the
// world, not a single instance).
struct LastUnlockedBoss {
  SectionModelController* controller = nullptr;
};
}  // namespace

SectionModelController* SectionIcon::lastUnlockedBoss(engine::World& world) {
  auto* s = world.findService<LastUnlockedBoss>();
  return s ? s->controller : nullptr;
}

void SectionIcon::buttonPressed() {
  if (buttonCallback) buttonCallback(this);
}

void SectionIcon::PreRefresh() {
  GlobalGameManager* gm = manager();
  if (!gm || !controller) return;
  if (gm->sectionFactory->isUnlocked(controller->getKey())) {
    show(lockedSprite, false);
    // Each unlocked icon overwrites this value, so the last one to refresh wins.
    world().service<LastUnlockedBoss>().controller = controller;
    show(DefeatedImage, gm->sectionFactory->isWon(controller->getKey()));
  } else {
    show(lockedSprite, true);
    show(DefeatedImage, false);
  }
}

engine::Vec3 SectionIcon::homePosition() const { return controller ? controller->getIconPosition() : engine::Vec3(0); }

float SectionIcon::moveDelay() const {
  if (!controller) return 0.f;
  try {
    // The key is read as a number to stagger the icons: key "6" waits 6 / 3 = 2 s, key "1" about
    // 0.33 s. A key that does not parse gives no delay.
    return static_cast<float>(std::stoi(controller->getKey())) / 3.f;
  } catch (...) {
    return 0.f;
  }
}

void SectionIcon::moveTo(engine::Vec2 target, std::function<void()> done) {
  auto* rect = getComponent<engine::ui::RectTransform>();
  if (!rect) return;
  // Stops the move still running, so that two tweens never pull the position to different targets.
  move_.kill();
  move_ = engine::tween::anchorPos(*rect, target, kMoveSeconds).setEase(engine::Ease::InOutSine).setDelay(moveDelay());
  if (done) move_.onComplete(std::move(done));
}

void SectionIcon::RefreshIcon() {
  if (!controller) return;
  setSprite(mainThumb, "SectionSprites/criminal_" + controller->getKey());
  const engine::Vec3 home = homePosition();
  int number = 0;
  try {
    number = std::stoi(controller->getKey());
  } catch (...) {
  }
  auto* rect = getComponent<engine::ui::RectTransform>();
  if (!rect) return;
  // Even sections drop in from above, odd ones rise from below.
  rect->setAnchoredPosition({home.x, number % 2 == 0 ? home.y + kOffMap : home.y - kOffMap});
  setText(titleText, "");
  show(nonSelected, true);
  // The icon may be destroyed during the delay or the flight, so the completion holds a Ref and
  // checks it first.
  moveTo({home.x, home.y}, [self = engine::Ref<SectionIcon>(this)] {
    SectionIcon* icon = self.get();
    if (!icon || !icon->controller) return;
    if (engine::ui::Text* title = icon->titleText.get())
      engine::tween::text(*title, icon->controller->getName(), 0.5f).setDelay(0.5f);
    icon->PreRefresh();
  });
}

void SectionIcon::SlideOut(bool isRight) {
  const engine::Vec3 home = homePosition();
  moveTo({isRight ? home.x + kOffMap : home.x - kOffMap, home.y});
}

void SectionIcon::MoveToFocusPosition() {
  show(nonSelected, false);
  moveTo({300.f, 650.f});
  engine::tween::scale(transform(), engine::Vec3(0.7f, 0.7f, 0.f), kMoveSeconds).setEase(engine::Ease::InOutSine);
}

void SectionIcon::SlideIn() {
  show(nonSelected, true);
  const engine::Vec3 home = homePosition();
  if (auto* rect = getComponent<engine::ui::RectTransform>()) rect->setAnchoredPosition({home.x - kOffMap, home.y});
  // Undoes the shrinking done by MoveToFocusPosition(). The icon comes back from the left,
  // whichever side it left by.
  transform().setLocalScale({1, 1, 1});
  moveTo({home.x, home.y});
}

}  // namespace game

/*
 * Slides, scales and fades a panel between two screen places and keeps messageState in step with
 * the slide. Init finds the canvas, works out both places and parks the panel hidden; showPanel
 * and hidePanel each store their callback, drop the running tweens and start new ones. The end of
 * the slide, not of the scale or fade, leads to tweenInFinishCallBack or tweenOutFinishCallBack,
 * which run the stored callback and move the state on. Tweens are kept in tweens_, so killTweens
 * can stop them together.
 */
#include "ui_kit/QELUIAnimator.h"

#include "engine/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

using engine::Vec2;

// The arithmetic places the panel's centre, half a panel beyond the edge it leaves by. On a 1920 x
// 1080 canvas a 400 x 200 panel at Top gets (960, 1180), so its lower edge lies on the screen's
// upper edge at 1080. Corners leave vertically and keep their x. Middle equals its shown place, so
// between the two only offsets, scale and fade make a difference.
Vec2 QELUIAnimator::hiddenPlace(PlacementLocation p, Vec2 c, Vec2 s, Vec2 current) {
  const float W = c.x, H = c.y, w = s.x, h = s.y;
  switch (p) {
    case PlacementLocation::Top: return {W / 2, H + h / 2};
    case PlacementLocation::TopLeft: return {w / 2, H + h / 2};
    case PlacementLocation::TopRight: return {W - w / 2, H + h / 2};
    case PlacementLocation::MiddleLeft: return {-w / 2, H / 2};
    case PlacementLocation::MiddleRight: return {W + w / 2, H / 2};
    case PlacementLocation::Middle: return {W / 2, H / 2};
    case PlacementLocation::Bottom: return {W / 2, -h / 2};
    case PlacementLocation::BottomLeft: return {w / 2, -h / 2};
    case PlacementLocation::BottomRight: return {W - w / 2, -h / 2};
    case PlacementLocation::none: break;
  }
  return current;
}

// The half size is taken inwards here: the same 400 x 200 panel at Top gets (960, 980), its upper
// edge touching 1080.
Vec2 QELUIAnimator::shownPlace(PlacementLocation p, Vec2 c, Vec2 s, Vec2 current) {
  const float W = c.x, H = c.y, w = s.x, h = s.y;
  Vec2 at = current;
  switch (p) {
    case PlacementLocation::Top: at = {W / 2, H - h / 2}; break;
    case PlacementLocation::TopLeft: at = {w / 2, H - h / 2}; break;
    case PlacementLocation::TopRight: at = {W - w / 2, H - h / 2}; break;
    case PlacementLocation::MiddleLeft: at = {w / 2, H / 2}; break;
    case PlacementLocation::MiddleRight: at = {W - w / 2, H / 2}; break;
    case PlacementLocation::Middle: at = {W / 2, H / 2}; break;
    case PlacementLocation::Bottom: at = {W / 2, h / 2}; break;
    case PlacementLocation::BottomLeft: at = {w / 2, h / 2}; break;
    case PlacementLocation::BottomRight: at = {W - w / 2, h / 2}; break;
    case PlacementLocation::none: break;
  }
  return at;
}

engine::ui::RectTransform* QELUIAnimator::rect() const { return getComponent<engine::ui::RectTransform>(); }

void QELUIAnimator::Start() {
  if (!initDone_) Init();
}

// The offsets are copied as fractions before placement() overwrites them with pixels, and
// resetPanel comes last because it deactivates the object. That is why showPanel calls this before
// it activates the panel.
void QELUIAnimator::Init() {
  initDone_ = true;
  // The climb does not stop at the first hit, so the topmost canvas wins; one set beforehand is
  // kept.
  if (!myCanvas) {
    // The canvas at the root of the panel's hierarchy.
    for (engine::GameObject* g = gameObject(); g; g = g->parent())
      if (auto* c = g->getComponent<engine::ui::Canvas>()) myCanvas = c;
  }
  if (!canvasGroup) canvasGroup = getComponent<engine::ui::CanvasGroup>();
  xFraction_ = xOffset;
  yFraction_ = yOffset;
  placement();
  resetPanel();
}

bool QELUIAnimator::placement() {
  engine::ui::RectTransform* rt = rect();
  engine::ui::Canvas* canvas = myCanvas.get();
  if (!rt || !canvas) return false;
  Vec2 canvasPixels = canvas->size() * canvas->scale();
  // A canvas without a size would put every place at or around zero, so nothing is stored and a
  // later call tries again.
  if (canvasPixels.x <= 0 || canvasPixels.y <= 0) return false;
  // Only the canvas size in pixels is compared; while it is unchanged the stored places stand.
  if (placed_ && canvasPixels == placedFor_) return true;
  // Taken once, before resetPanel first moves the panel. Reading it again after a resize could
  // pick up a spot in the middle of a slide as the place for `none`.
  if (!haveSetupPosition_) {
    setupPosition_ = rt->screenPosition();
    haveSetupPosition_ = true;
  }
  // Canvas units to pixels.
  imageRect = rt->sizeDelta * canvas->scale();
  // Always scaled from the saved fraction: 0.1 on a 1920 pixel canvas gives 192, and after a
  // change to 1280 it gives 128. Scaling xOffset itself would multiply pixels by pixels.
  xOffset = xFraction_ * canvasPixels.x;
  yOffset = yFraction_ * canvasPixels.y;
  initialPosition = hiddenPlace(initialPlacement, canvasPixels, imageRect, setupPosition_);
  finalPosition = shownPlace(finalPlacement, canvasPixels, imageRect, setupPosition_) + Vec2(xOffset, yOffset);
  placed_ = true;
  placedFor_ = canvasPixels;
  return true;
}

void QELUIAnimator::killTweens() {
  for (auto& t : tweens_) t.kill();
  tweens_.clear();
}

void QELUIAnimator::resetPanel() {
  killTweens();
  messageState = QELMessageState::idle;
  // Without a usable canvas the panel stays where it is, but is still scaled, faded and
  // deactivated.
  if (auto* rt = rect(); rt && placement()) rt->setScreenPosition(initialPosition);
  transform().setLocalScale(engine::Vec3(initialScale));
  if (canvasGroup) canvasGroup->setAlpha(startAlpha);
  gameObject()->setActive(false);
}

void QELUIAnimator::showPanel(ShowAnimationType endAnimType, std::function<void()> inFinishCallback) {
  if (!initDone_) Init();
  gameObject()->setActive(true);
  currentShowAnim = endAnimType;
  messageState = QELMessageState::animatingIn;
  if (canvasGroup) canvasGroup->setBlocksRaycasts(true);
  // Stored before the slide starts, because without a rectangle or canvas tweenInFinishCallBack
  // runs inside this very call.
  tweenInCallBack = std::move(inFinishCallback);
  killTweens();
  engine::ui::RectTransform* rt = rect();
  const float d = transitionDuration;
  if (rt && placement()) {
    engine::Ref<QELUIAnimator> self(this);
    tweens_.push_back(engine::tween::screenPos(*rt, finalPosition, d, true).setUpdate(true).onComplete([self] {
      if (self) self->tweenInFinishCallBack();
    }));
  } else {
    // No rectangle to move: the slide completes at once.
    tweenInFinishCallBack();
  }
  tweens_.push_back(engine::tween::scale(transform(), endScale, d).setUpdate(true));
  if (canvasGroup) tweens_.push_back(engine::tween::fade(*canvasGroup, endAlpha, d).setUpdate(true));
}

void QELUIAnimator::tweenInFinishCallBack() {
  if (tweenInCallBack) {
    // Moved out and cleared before the call, so a new callback stored while it runs is not wiped
    // afterwards.
    auto cb = std::move(tweenInCallBack);
    tweenInCallBack = nullptr;
    cb();
  }
  messageState = QELMessageState::showing;
  // These effects last 5 seconds, well past the slide; keeping them in tweens_ lets a hide or a
  // new show cut them short.
  switch (currentShowAnim) {
    case ShowAnimationType::shake: {
      engine::tween::ShakeOptions o;
      o.vibrato = 50;
      o.randomness = 20;
      o.fadeOut = true;
      tweens_.push_back(engine::tween::shakeRotation(transform(), 5.f, engine::Vec3(0, 0, 20), o));
      break;
    }
    case ShowAnimationType::scale: {
      engine::tween::ShakeOptions o;
      o.vibrato = 5;
      o.randomness = 0;
      o.fadeOut = false;
      tweens_.push_back(engine::tween::shakeScale(transform(), 5.f, engine::Vec3(0.1f, 0.1f, 0), o));
      break;
    }
    case ShowAnimationType::position:
      if (auto* rt = rect()) {
        engine::tween::ShakeOptions o;
        o.vibrato = 5;
        o.randomness = 0;
        o.fadeOut = false;
        tweens_.push_back(engine::tween::shakeAnchorPos(*rt, 5.f, Vec2(10, 10), o));
      }
      break;
    case ShowAnimationType::none:
      break;
  }
}

void QELUIAnimator::hidePanel(std::function<void()> outFinishCallback) {
  tweenOutCallBack = std::move(outFinishCallback);
  messageState = QELMessageState::animatingOut;
  // A panel on its way out no longer takes touches meant for what lies under it.
  if (canvasGroup) canvasGroup->setBlocksRaycasts(false);
  // Stops a slide in or a finishing shake that would otherwise pull against the way out.
  killTweens();
  const float d = transitionDuration;
  engine::ui::RectTransform* rt = rect();
  // An inactive panel has nothing to animate and finishes at once. Calling placement() here also
  // sends the panel to the right hidden place if the canvas changed size while it was on show.
  if (rt && placement() && gameObject()->activeInHierarchy()) {
    engine::Ref<QELUIAnimator> self(this);
    tweens_.push_back(engine::tween::screenPos(*rt, initialPosition, d, true).setUpdate(true).onComplete([self] {
      if (self) self->tweenOutFinishCallBack();
    }));
    tweens_.push_back(engine::tween::scale(transform(), initialScale, d).setUpdate(true));
    if (canvasGroup) tweens_.push_back(engine::tween::fade(*canvasGroup, startAlpha, d).setUpdate(true));
  } else {
    tweenOutFinishCallBack();
  }
}

void QELUIAnimator::tweenOutFinishCallBack() {
  if (tweenOutCallBack) {
    auto cb = std::move(tweenOutCallBack);
    tweenOutCallBack = nullptr;
    cb();
  }
  messageState = QELMessageState::idle;
  // The slide's end decides, so whatever is left of the scale and fade is dropped before the
  // object goes inactive.
  killTweens();
  gameObject()->setActive(false);
}

}  // namespace game

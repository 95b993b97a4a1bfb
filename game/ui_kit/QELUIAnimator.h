#pragma once
// Moves, scales and fades one message panel between a hidden place and a
// shown place, each one of nine screen locations (or where the panel stands).
// Slides run on unscaled time, so panels still move while the game is frozen
// behind a message; the finishing shakes run on game time.
//
// Places are worked out the first time the panel is shown (the canvas has
// been laid out by then) and again whenever the canvas changes size.
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"
#include "ui_kit/QELTypes.h"

namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace game {

class QELUIAnimator : public engine::Behaviour {
 public:
  PlacementLocation initialPlacement = PlacementLocation::none;
  PlacementLocation finalPlacement = PlacementLocation::none;
  ShowAnimationType currentShowAnim = ShowAnimationType::none;
  QELMessageState messageState = QELMessageState::idle;
  // Fractions of the canvas pixel height / width added to the shown place.
  float yOffset = 0;
  float xOffset = 0;
  float initialScale = 1;
  float endScale = 1;
  float transitionDuration = 1;
  float startAlpha = 1;
  float endAlpha = 1;

  // Worked out by placement(): the panel's size in pixels, and both places.
  engine::Vec2 imageRect{0, 0};
  engine::Ref<engine::ui::Canvas> myCanvas;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Vec2 initialPosition{0, 0};
  engine::Vec2 finalPosition{0, 0};
  std::function<void()> tweenInCallBack;
  std::function<void()> tweenOutCallBack;

  void Start() override;
  virtual void Init();
  virtual void resetPanel();
  virtual void hidePanel(std::function<void()> outFinishCallback);
  virtual void showPanel(ShowAnimationType endAnimType, std::function<void()> inFinishCallback);
  virtual void tweenInFinishCallBack();
  virtual void tweenOutFinishCallBack();

  // The hidden and shown places for a placement, in screen pixels (origin
  // bottom left), for a canvas of W x H pixels and a panel of w x h pixels,
  // from `current` for `none`. The shown place gets the offsets added.
  static engine::Vec2 hiddenPlace(PlacementLocation p, engine::Vec2 canvas, engine::Vec2 panel, engine::Vec2 current);
  static engine::Vec2 shownPlace(PlacementLocation p, engine::Vec2 canvas, engine::Vec2 panel, engine::Vec2 current);

 protected:
  // Computes the places once the canvas is laid out (and again when its size
  // changed). False while there is no canvas yet.
  bool placement();
  engine::ui::RectTransform* rect() const;
  void killTweens();

 private:
  bool initDone_ = false;
  bool placed_ = false;
  engine::Vec2 placedFor_{0, 0};
  engine::Vec2 setupPosition_{0, 0};
  bool haveSetupPosition_ = false;
  float yFraction_ = 0, xFraction_ = 0;
  std::vector<engine::Tween> tweens_;
};

}  // namespace game

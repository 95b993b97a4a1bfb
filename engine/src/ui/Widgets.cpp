// Slider, scroll view and steering wheel.
#include <algorithm>
#include <cmath>

#include "UiInternal.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"

namespace engine::ui {

// ---- slider -------------------------------------------------------------------

float Slider::clampValue(float v) const {
  // std::clamp needs its limits in order, so a slider whose minValue is above its maxValue is
  // sorted here.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

// Compares after clamping, so dragging on beyond an end does not fire the event again.
void Slider::setValue(float v) {
  v = clampValue(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(Arg(value_));
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

// Also works for a range that runs backwards: from 10 to 0, the value 4 gives (4 - 10) / (0 - 10)
// = 0.6. An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.f;
  return math::clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * math::clamp01(t)); }

// The parent of the handle, or else of the fill. layoutChildren places both by anchors, which are
// fractions of the parent, so touches must be measured against that same rectangle.
RectTransform* Slider::track() const {
  for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
    if (!part) continue;
    if (GameObject* p = part->gameObject()->parent())
      if (auto* rt = p->getComponent<RectTransform>()) return rt;
  }
  return rectTransform();
}

// Not clamped, so a finger beyond the end gives less than 0 or more than 1; setNormalizedValue
// does the clamping. The flip for reversed sliders comes last, which makes the result comparable
// with normalizedValue().
float Slider::normalizedAt(Vec2 p) const {
  RectTransform* t = track();
  if (!t) return normalizedValue();
  Vec2 local = t->screenToLocal(p);
  const Rect& r = t->rect();
  float n = vertical() ? (r.height > 0 ? (local.y - r.y) / r.height : 0.f) : (r.width > 0 ? (local.x - r.x) / r.width : 0.f);
  if (reversed()) n = 1.f - n;
  return n;
}

void Slider::onPointerDown(const PointerEvent& e) {
  if (!isInteractable()) return;
  Selectable::onPointerDown(e);
  onPress.invoke(Arg(true));
  // On the handle the finger keeps its offset; elsewhere the value jumps there.
  RectTransform* h = handleRect.get();
  // Pressing the handle at 0.53 while the value is 0.5 stores 0.03, and the next line subtracts it
  // again, so the handle does not jump under the finger.
  grabOffset_ = h && h->laidOut() && h->containsScreenPoint(e.position) ? normalizedAt(e.position) - normalizedValue() : 0.f;
  setNormalizedValue(normalizedAt(e.position) - grabOffset_);
}

void Slider::onDrag(const PointerEvent& e) {
  if (!isPressed() || !isInteractable()) return;
  setNormalizedValue(normalizedAt(e.position) - grabOffset_);
}

void Slider::onPointerUp(const PointerEvent& e) {
  // A release without a press that was accepted, for example on a slider that was not
  // interactable, must not fire onRelease.
  if (pressCount_ == 0) return;
  Selectable::onPointerUp(e);
  onRelease.invoke(Arg(false));
}

void Slider::layoutChildren() {
  // The limits may have been changed since the value was set. This corrects it without firing
  // onValueChanged.
  value_ = clampValue(value_);
  float t = normalizedValue();
  if (reversed()) t = 1.f - t;
  bool v = vertical();
  if (RectTransform* f = fillRect.get()) {
    // The fill reaches from the starting end to the handle. At 0.3 on a reversed slider t is 0.7,
    // so the fill spans 0.7 to 1 and the handle sits at 0.7.
    bool rev = reversed();
    if (v) {
      f->anchorMin = {0.f, rev ? t : 0.f};
      f->anchorMax = {1.f, rev ? 1.f : t};
    } else {
      f->anchorMin = {rev ? t : 0.f, 0.f};
      f->anchorMax = {rev ? 1.f : t, 1.f};
    }
  }
  if (RectTransform* h = handleRect.get()) {
    if (v) {
      h->anchorMin = {0.f, t};
      h->anchorMax = {1.f, t};
    } else {
      h->anchorMin = {t, 0.f};
      h->anchorMax = {t, 1.f};
    }
  }
}

// ---- steering wheel -------------------------------------------------------------

float SteeringWheel::horizontal() const { return maxAngle > 0 ? std::clamp(angle_ / maxAngle, -1.f, 1.f) : 0.f; }

// Positive angles turn the wheel clockwise; showAngle negates them for the transform.
void SteeringWheel::setAngle(float degrees) {
  angle_ = std::clamp(degrees, -maxAngle, maxAngle);
  showAngle();
}

void SteeringWheel::onPointerDown(const PointerEvent& e) {
  // The first finger owns the wheel until it lifts; others are ignored. finger_ is -1 while the
  // wheel is free.
  if (!interactable || !groupsAllowInteraction() || finger_ >= 0) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  finger_ = e.fingerId;
  Vec2 c = rt->screenCenter();
  // Measured on screen, so a wheel on a world-space canvas works too.
  float half = 0.5f * std::min(rt->rect().width, rt->rect().height);
  float radius = glm::length(rt->localToScreen(rt->rect().center() + Vec2(half, 0.f)) - c);
  // Near the hub there is no direction to turn about: grab the rim above.
  pivot_ = glm::length(e.position - c) < 0.3f * radius ? e.position - Vec2(0, std::max(radius, 1.f)) : c;
  // Directions are taken from the pivot, not the centre. With a radius of 100, a press 20 from the
  // centre puts the pivot 100 below the finger, so a push to the right turns the wheel clockwise.
  lastDir_ = e.position - pivot_;
  onPress.invoke(Arg(true));
}

// Adds up the small turn between successive events instead of reading an absolute direction, so
// the wheel can go beyond half a turn. Excess at the limit is dropped, and turning back takes
// effect at once.
void SteeringWheel::onDrag(const PointerEvent& e) {
  if (e.fingerId != finger_) return;
  Vec2 dir = e.position - pivot_;
  // So close to the pivot the direction is mostly noise. lastDir_ is kept, so the turn is picked
  // up once the finger has moved away.
  if (glm::length(dir) < 1.f) return;
  float cross = lastDir_.x * dir.y - lastDir_.y * dir.x;
  float dot = glm::dot(lastDir_, dir);
  float turned = std::atan2(cross, dot) * math::kRad2Deg;  // counter-clockwise positive
  angle_ = std::clamp(angle_ - turned, -maxAngle, maxAngle);
  lastDir_ = dir;
  showAngle();
}

void SteeringWheel::onPointerUp(const PointerEvent& e) {
  if (e.fingerId != finger_) return;
  finger_ = -1;
  onRelease.invoke(Arg(false));
}

void SteeringWheel::steerFromKey(float value) { keyValue_ = std::clamp(value, -1.f, 1.f); }

// With no finger on it the wheel moves towards the key's target, and a key value of 0 makes that
// the centre. At a returnSpeed of 180, an angle of 90 takes half a second. Unscaled time keeps
// this independent of the time scale.
void SteeringWheel::Update() {
  float target = keyValue_ * maxAngle;
  if (finger_ < 0 && angle_ != target) {
    angle_ = math::moveTowards(angle_, target, returnSpeed * Time::unscaledDeltaTime());
    showAngle();
  }
}

// Ends a hold in progress so that listeners of onPress get their matching onRelease, then centres
// the wheel at once, as Update will not run to bring it back.
void SteeringWheel::OnDisable() {
  if (finger_ >= 0) onRelease.invoke(Arg(false));
  finger_ = -1;
  keyValue_ = 0.f;
  angle_ = 0.f;
  showAngle();
}

void SteeringWheel::showAngle() {
  // Leaves the transform untouched while the angle stands still.
  if (shownAngle_ == angle_) return;
  shownAngle_ = angle_;
  Vec3 e = transform().localEulerAngles();
  transform().setLocalEulerAngles({e.x, e.y, -angle_});
}

// ---- scroll view -------------------------------------------------------------------

namespace {
// How far content may show past its edge when pulled by overStretching: ever less per unit, and
// staying below viewSize. A pull of 100 in a view of 100 gives 1 - 1/1.55, about 35 units. The
// sign follows the pull.
float rubberDelta(float overStretching, float viewSize) {
  return (1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// Moves towards target like a critically damped spring, with a polynomial in place of the
// exponential. velocity carries the state between calls and must be kept by the caller; dt must be
// above 0.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step reached or passed the target: stop on it, which also makes the velocity 0.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}
}  // namespace

// Converts screen pixels to the units of anchoredPosition. At a scale of 2 a drag of 10 pixels
// moves the content by 5. Falls back to 1 without content or with a scale of 0.
float ScrollRect::unitsPerPixel() const {
  RectTransform* c = content.get();
  float s = c ? frameScale(c->toScreen()) : 1.f;
  return s > 0 ? 1.f / s : 1.f;
}

// Gives view and content as rectangles in canvas units, in a common frame. valid is set only at
// the end, so callers must check it before using the numbers, for instance before the first
// layout.
ScrollRect::Bounds ScrollRect::bounds() const {
  Bounds b;
  RectTransform* c = content.get();
  RectTransform* v = viewport.get() ? viewport.get() : rectTransform();
  if (!c || !v || !c->laidOut() || !v->laidOut()) return b;
  float upp = unitsPerPixel();
  Rect vr = v->screenRect(), cr = c->screenRect();
  b.view = {vr.x * upp, vr.y * upp, vr.width * upp, vr.height * upp};
  b.content = {cr.x * upp, cr.y * upp, cr.width * upp, cr.height * upp};
  // Content moved since the layout pass.
  Vec2 moved = c->anchoredPosition - c->laidOutAt();
  b.content.x += moved.x;
  b.content.y += moved.y;
  // Content smaller than the view behaves as if padded to it around its pivot.
  for (int a = 0; a < 2; ++a) {
    float& pos = a == 0 ? b.content.x : b.content.y;
    float& size = a == 0 ? b.content.width : b.content.height;
    float view = a == 0 ? b.view.width : b.view.height;
    if (size < view) {
      float diff = view - size;
      // The pivot decides which edge stays put. Content 60 high in a view of 100 with pivot y 1
      // moves its lower edge down by 40 and keeps its top.
      pos -= diff * c->pivot[a];
      size = view;
    }
  }
  b.valid = true;
  return b;
}

// The correction that would close a gap between content and view if the content moved by delta.
// For a view from 0 to 100 and content from 10 to 210 it is -10. Zero means covered, or an axis
// that does not scroll.
Vec2 ScrollRect::overflow(const Bounds& b, Vec2 delta) const {
  Vec2 offset(0, 0);
  Vec2 cmin = b.content.min() + delta, cmax = b.content.max() + delta;
  Vec2 vmin = b.view.min(), vmax = b.view.max();
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    if (cmin[a] > vmin[a]) offset[a] = vmin[a] - cmin[a];
    else if (cmax[a] < vmax[a]) offset[a] = vmax[a] - cmax[a];
  }
  return offset;
}

// Keeps a locked axis where it is. content must not be null here; both callers check it.
void ScrollRect::moveContent(Vec2 p) {
  RectTransform* c = content.get();
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  c->anchoredPosition = p;
}

void ScrollRect::onBeginDrag(const PointerEvent& e) {
  if (!content || !isActiveAndEnabled()) return;
  dragging_ = true;
  // From where the finger went down, so the content stays under it.
  pointerStart_ = e.pressPosition;
  contentStart_ = content->anchoredPosition;
  prevPosition_ = contentStart_;
  velocity_ = {0, 0};
}

void ScrollRect::onDrag(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  // Computed from the start of the drag rather than from the last event, so the resistance below
  // does not build up and the content returns exactly when the finger does.
  Vec2 pos = contentStart_ + (e.position - pointerStart_) * unitsPerPixel();
  Bounds b = bounds();
  if (b.valid && movementType != MovementType::Unrestricted) {
    Vec2 offset = overflow(b, pos - c->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
      // Adding the offset put the content on its edge; this gives back a damped part of the pull.
      // Pulled 50 too far in a view of 100, it shows about 22 past the edge.
      if (offset.x != 0.f) pos.x -= rubberDelta(offset.x, b.view.width);
      if (offset.y != 0.f) pos.y -= rubberDelta(offset.y, b.view.height);
    }
  }
  moveContent(pos);
}

void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Bounds b = bounds();
  if (!b.valid) return;
  Vec2 pos = c->anchoredPosition;
  if (!dragging_ && dt > 0.f) {
    Vec2 offset = overflow(b, {0, 0});
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0.f) {
        float v = velocity_[a];
        // Springs back to the edge, starting with the speed left from the drag.
        pos[a] = smoothDamp(pos[a], pos[a] + offset[a], v, elasticity, dt);
        if (std::fabs(v) < 1.f) v = 0.f;
        velocity_[a] = v;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: a rate of 0.1
        // leaves a tenth of the speed after one second. Below 1 unit per second the glide stops.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1.f) velocity_[a] = 0.f;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Runs after the glide so that its last step cannot leave the content beyond the edge, and
      // takes away the speed on the axis that hit it.
      Vec2 off = overflow(b, pos - c->anchoredPosition);
      pos += off;
      for (int a = 0; a < 2; ++a)
        if (off[a] != 0.f) velocity_[a] = 0.f;
    }
    if (pos != c->anchoredPosition) moveContent(pos);
  }
  if (dragging_ && inertia && dt > 0.f) {
    // Speed for the glide after release, blended over several frames so that one uneven frame does
    // not decide it. At dt 0.016 the newest sample counts for 16 percent.
    Vec2 fresh = (c->anchoredPosition - prevPosition_) / dt;
    velocity_ = glm::mix(velocity_, fresh, std::min(1.f, dt * 10.f));
  }
  // Must follow the speed calculation above, which needs the position of the previous frame.
  prevPosition_ = c->anchoredPosition;
  Vec2 np = normalizedPosition();
  if (np != lastNotified_) {
    // (-1, -1) stands for "not reported yet": the first valid position is recorded without firing
    // the event.
    bool first = lastNotified_ == Vec2(-1, -1);
    lastNotified_ = np;
    if (!first) onValueChanged.invoke();
  }
}

// 0 shows the lower or left end of the content, 1 the upper or right end. With content 250 high in
// a view of 100, 150 are hidden; content starting 150 below the view gives 1. Stretched content
// can give values outside 0 to 1.
Vec2 ScrollRect::normalizedPosition() const {
  Bounds b = bounds();
  if (!b.valid) return {0, 0};
  Vec2 out(0, 0);
  for (int a = 0; a < 2; ++a) {
    float hidden = b.content.size()[a] - b.view.size()[a];
    if (hidden <= 0.f) out[a] = b.view.min()[a] > b.content.min()[a] + 0.001f ? 1.f : 0.f;
    else out[a] = (b.view.min()[a] - b.content.min()[a]) / hidden;
  }
  return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  setHorizontalNormalizedPosition(p.x);
  setVerticalNormalizedPosition(p.y);
}

// Places the content so that x of the hidden width lies to the left of the view: with 150 hidden
// and x 0.5 it starts 75 before the view. x is not clamped. Any glide on this axis ends, and
// listeners hear of the change in the next LateUpdate.
void ScrollRect::setHorizontalNormalizedPosition(float x) {
  Bounds b = bounds();
  RectTransform* c = content.get();
  if (!b.valid || !c) return;
  float hidden = b.content.width - b.view.width;
  float delta = (b.view.x - x * hidden) - b.content.x;
  if (std::fabs(delta) > 0.001f) c->anchoredPosition.x += delta;
  velocity_.x = 0;
}

// Same calculation on the other axis, where y runs up: 1 brings the top of the content into view,
// 0 the bottom.
void ScrollRect::setVerticalNormalizedPosition(float y) {
  Bounds b = bounds();
  RectTransform* c = content.get();
  if (!b.valid || !c) return;
  float hidden = b.content.height - b.view.height;
  float delta = (b.view.y - y * hidden) - b.content.y;
  if (std::fabs(delta) > 0.001f) c->anchoredPosition.y += delta;
  velocity_.y = 0;
}

}  // namespace engine::ui

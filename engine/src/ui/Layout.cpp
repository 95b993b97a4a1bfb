#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* UiBehaviour::rectTransform() const { return gameObject()->getComponent<RectTransform>(); }

Rect layoutRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
  Vec2 pmin = parent.min(), psize = parent.size();
  Vec2 amin = pmin + anchorMin * psize;
  Vec2 amax = pmin + anchorMax * psize;
  Vec2 size = (amax - amin) + sizeDelta;
  Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  Vec2 min = pivotPos - pivot * size;
  return {min.x, min.y, size.x, size.y};
}

void RectTransform::setOffsetMin(Vec2 v) {
  Vec2 max = offsetMax();
  sizeDelta = max - v;
  anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 min = offsetMin();
  sizeDelta = v - min;
  anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

namespace {
Vec2 apply(const Affine2& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1.f);
  return {r.x, r.y};
}
}  // namespace

Rect RectTransform::screenRect() const {
  Vec2 c[4] = {apply(toScreen_, rect_.min()), apply(toScreen_, {rect_.x + rect_.width, rect_.y}),
               apply(toScreen_, rect_.max()), apply(toScreen_, {rect_.x, rect_.y + rect_.height})};
  Vec2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {
void ensureLaidOut(const RectTransform& r) {
  if (r.laidOut()) return;
  if (auto* es = EventSystem::current()) es->layout();
}
}  // namespace

Vec2 RectTransform::screenPosition() const {
  ensureLaidOut(*this);
  Vec2 pivotInParent = rect_.min() + pivot * rect_.size() + (anchoredPosition - laidOutAt_);
  return apply(parentToScreen_, pivotInParent);
}

void RectTransform::setScreenPosition(Vec2 p) {
  Vec2 now = screenPosition();
  // Undo the parents' scale and rotation (the linear part) on the pixel move.
  glm::mat2 linear{Vec2(parentToScreen_[0]), Vec2(parentToScreen_[1])};
  if (glm::determinant(linear) == 0.f) return;
  anchoredPosition += glm::inverse(linear) * (p - now);
}

Vec2 RectTransform::screenCenter() const { return apply(toScreen_, rect_.center()); }

Vec2 RectTransform::screenToLocal(Vec2 p) const { return apply(glm::inverse(toScreen_), p); }

bool RectTransform::containsScreenPoint(Vec2 p) const { return rect_.contains(screenToLocal(p)); }

float Canvas::scaleFor(Vec2 screen) const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
      screen.y <= 0)
    return scaleFactor > 0 ? scaleFactor : 1.f;
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::OnEnable() {
  if (auto* es = EventSystem::current()) es->addCanvas(this);
}
void Canvas::OnDisable() {
  if (auto* es = EventSystem::current()) es->removeCanvas(this);
}

}  // namespace engine::ui

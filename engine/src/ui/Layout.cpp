#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* UiBehaviour::rectTransform() const { return gameObject()->getComponent<RectTransform>(); }

// In a 200x100 parent at the origin, with both anchors and the pivot at 0.5, sizeDelta (80, 20)
// and anchoredPosition (10, 0), the anchors meet at (100, 50), the pivot lands at (110, 50) and
// the result is (70, 40, 80, 20). With anchors apart, sizeDelta adds to the span between them, so
// (-20, -20) on a full stretch gives 180x80.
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
  // Read before either field is written, so that the opposite corner stays put while this one
  // moves.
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

namespace {
// Frame point -> screen pixel: on a world canvas the frame maps onto the
// canvas's plane, which its camera then projects.
Vec2 frameToScreen(const Affine2& m, const Canvas* c, Vec2 p) {
  Vec2 q = apply(m, p);
  if (c && c->isWorldSpace()) return Vec2(c->planeToScreen(q));
  return q;
}
}  // namespace

Rect RectTransform::screenRect() const {
  Vec2 c[4] = {frameToScreen(toScreen_, canvas_, rect_.min()), frameToScreen(toScreen_, canvas_, {rect_.x + rect_.width, rect_.y}),
               frameToScreen(toScreen_, canvas_, rect_.max()), frameToScreen(toScreen_, canvas_, {rect_.x, rect_.y + rect_.height})};
  // Rotation or perspective can make any corner the outermost, so the result is the upright box
  // around all four.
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
  // The last term adds what anchoredPosition has changed since the layout. Laid out at x = 10 and
  // now at 25, the pivot is reported 15 units further along without a new layout.
  Vec2 pivotInParent = rect_.min() + pivot * rect_.size() + (anchoredPosition - laidOutAt_);
  return frameToScreen(parentToScreen_, canvas_, pivotInParent);
}

void RectTransform::setScreenPosition(Vec2 p) {
  Vec2 now = screenPosition();
  Vec2 move = p - now;
  if (canvas_ && canvas_->isWorldSpace()) {
    // The move on the canvas's plane between the two pixels' rays.
    auto a = canvas_->screenToPlane(now), b = canvas_->screenToPlane(p);
    if (!a || !b) return;
    move = *b - *a;
  }
  // Undo the parents' scale and rotation (the linear part) on the move.
  glm::mat2 linear{Vec2(parentToScreen_[0]), Vec2(parentToScreen_[1])};
  // A parent scaled to zero has no inverse; the position is then left as it was.
  if (glm::determinant(linear) == 0.f) return;
  // Only the difference is applied, so the anchors needn't be solved for. Under a parent scale of
  // 2, a move of 30 pixels adds 15.
  anchoredPosition += glm::inverse(linear) * move;
}

Vec2 RectTransform::localToScreen(Vec2 p) const { return frameToScreen(toScreen_, canvas_, p); }

Vec2 RectTransform::screenCenter() const { return frameToScreen(toScreen_, canvas_, rect_.center()); }

Vec2 RectTransform::screenToLocal(Vec2 p) const {
  if (canvas_ && canvas_->isWorldSpace()) {
    // A ray that misses the plane lands nowhere inside any rectangle.
    auto q = canvas_->screenToPlane(p);
    if (!q) return Vec2(std::numeric_limits<float>::infinity());
    p = *q;
  }
  return apply(glm::inverse(toScreen_), p);
}

// Tested in the widget's own frame, so a rotated widget is matched by its true shape and not by
// the larger box of screenRect.
bool RectTransform::containsScreenPoint(Vec2 p) const { return rect_.contains(screenToLocal(p)); }

float Canvas::scaleFor(Vec2 screen) const {
  // Sizes of zero or less would break the logarithms below, so they fall back to the fixed factor.
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
      screen.y <= 0)
    return scaleFactor > 0 ? scaleFactor : 1.f;
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blending logarithms makes opposite ratios cancel. At twice the reference width and half its
  // height with m = 0.5, the logs 1 and -1 average to 0 and the scale is 1, where a plain average
  // would give 1.25.
  return std::exp2(lw + (lh - lw) * m);
}

Rect safeAreaFor(Vec2 screen) {
  // SDL 2 reports no cut-outs, so the shape of the screen decides: phones
  // wider than 2:1 have a camera notch or hole and rounded corners at one
  // short end (either one, as the phone turns), so both ends keep an inset
  // of 32 dp, with a dp taken on a 6.3-inch screen (82 px at 2340x1080).
  float longSide = std::max(screen.x, screen.y), shortSide = std::min(screen.x, screen.y);
  if (shortSide <= 0 || longSide / shortSide <= 2.f) return {0, 0, screen.x, screen.y};
  float dp = std::hypot(screen.x, screen.y) / 6.3f / 160.f;
  float inset = std::round(32.f * dp);
  if (screen.x >= screen.y) return {inset, 0, screen.x - 2 * inset, screen.y};
  return {0, inset, screen.x, screen.y - 2 * inset};
}

void Canvas::setWorldCamera(Camera* c) { worldCamera = c; }

Camera* Canvas::eventCamera() const {
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main();
}

Mat4 Canvas::planeToWorld() const {
  // The canvas's pivot is at its Transform's origin.
  Vec2 pivot{0.5f, 0.5f};
  if (RectTransform* rt = rectTransform()) pivot = rt->pivot;
  // Puts (0, 0) of the plane at the canvas's lower corner. For a 200x100 canvas with a centred
  // pivot that is (-100, -50) from the Transform's origin.
  Vec2 corner = -pivot * size_;
  return transform().localToWorldMatrix() * glm::translate(Mat4(1.f), Vec3(corner, 0.f));
}

namespace {
// Screen pixel of the UI (its last layout's screen size) -> a camera's
// viewport point; the UI's screen and the camera's target are the same
// surface, though not always counted in the same pixels.
Vec2 toViewport(const Camera& cam, Vec2 screen, Vec2 screenSize) {
  Vec2 v = screen / glm::max(screenSize, Vec2(1.f));
  Vec2 size = glm::max(Vec2(cam.rect.z, cam.rect.w), Vec2(1e-6f));
  // For a camera covering the right half (x 0.5, width 0.5), a point at 0.75 of the screen becomes
  // 0.5 of its viewport.
  return (v - Vec2(cam.rect.x, cam.rect.y)) / size;
}
}  // namespace

std::optional<Vec2> Canvas::screenToPlane(Vec2 screen, float* distance) const {
  Camera* cam = eventCamera();
  if (!cam || !cam->isActiveAndEnabled()) return std::nullopt;
  Ray ray = cam->viewportPointToRay(toViewport(*cam, screen, screen_));
  Mat4 toWorld = planeToWorld();
  Vec3 origin = Vec3(toWorld[3]);
  Vec3 normal = glm::cross(Vec3(toWorld[0]), Vec3(toWorld[1]));
  float along = glm::dot(ray.direction, normal);
  if (std::abs(along) < 1e-8f) return std::nullopt;
  // The normal's length cancels out here, so it needs no normalizing.
  float t = glm::dot(origin - ray.origin, normal) / along;
  // Rejects a plane behind the ray's start; written this way round it rejects NaN as well.
  if (!(t >= 0.f)) return std::nullopt;
  Vec3 hit = ray.origin + ray.direction * t;
  Vec3 local = Vec3(glm::inverse(toWorld) * Vec4(hit, 1.f));
  // Written only on a hit and counted in lengths of ray.direction; after a miss the caller's value
  // is unchanged.
  if (distance) *distance = t;
  return Vec2(local);
}

Vec3 Canvas::planeToScreen(Vec2 p) const {
  Camera* cam = eventCamera();
  if (!cam) return Vec3(0.f);
  Vec3 world = Vec3(planeToWorld() * Vec4(p, 0.f, 1.f));
  Vec3 v = cam->worldToViewportPoint(world);
  // Undoes toViewport: from the camera's viewport to the whole screen, then to pixels. The z
  // passed on is the one worldToViewportPoint gives.
  Vec2 s = (Vec2(cam->rect.x, cam->rect.y) + Vec2(v) * Vec2(cam->rect.z, cam->rect.w)) * screen_;
  return {s.x, s.y, v.z};
}

void Canvas::OnEnable() {
  if (auto* es = EventSystem::current()) es->addCanvas(this);
}
void Canvas::OnDisable() {
  if (auto* es = EventSystem::current()) es->removeCanvas(this);
}

}  // namespace engine::ui

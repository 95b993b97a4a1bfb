/*
 * Draws a minimap around a target, with an icon for each registered item, and turns compass
 * pointers towards their targets. Enabled items register in a list held by their world; each
 * LateUpdate the map matches its icons to that list, then places, styles and rotates them. With GL
 * available, an overhead camera renders the ground into a texture that populate draws as the map's
 * background. Camera, icons and background share one scale, worldRadius metres to half the smaller
 * side, and must change together to stay aligned. World headings are clockwise from +z while UI
 * rotations are counter-clockwise, hence the negated angles.
 */
#include "engine/hud/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "HudInternal.h"
#include "engine/World.h"
#include "engine/render/GL.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::hud {

namespace {

// A world's live items, weak so a destroyed one simply drops out.
struct MiniMapItems {
  std::vector<Ref<MiniMapItem>> list;
};

Vec2 rotateCcw(Vec2 v, float degrees) {
  float r = degrees * math::kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 applyAffine(const ui::Affine2& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1.f);
  return {r.x, r.y};
}

ui::RectTransform* uiChild(GameObject* parent, const std::string& name, Vec2 size) {
  GameObject* g = GameObject::create(name, parent);
  auto* rt = g->addComponent<ui::RectTransform>();
  // Anchors and pivot at the centre make anchoredPosition an offset from the middle of the map,
  // which is the form worldToMap returns.
  rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.5f);
  rt->sizeDelta = size;
  return rt;
}

}  // namespace

float headingOf(const Transform& t) {
  Vec3 f = t.forward();
  // Looking straight up or down leaves no horizontal direction, so the heading falls back to 0
  // (north). Otherwise forward (1, 0, 0) gives atan2(1, 0), which is 90 degrees, or east.
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0.f;
  return std::atan2(f.x, f.z) * math::kRad2Deg;
}

// ---- item ------------------------------------------------------------------

std::vector<MiniMapItem*> MiniMapItem::all() {
  World* w = World::currentOrNull();
  return w ? all(*w) : std::vector<MiniMapItem*>{};
}

std::vector<MiniMapItem*> MiniMapItem::all(World& world) {
  std::vector<MiniMapItem*> out;
  MiniMapItems* items = world.findService<MiniMapItems>();
  if (!items) return out;
  // Dead references are pruned before the copy, so the returned pointers are non-null. They are
  // raw, so use them at once and don't store them.
  std::erase_if(items->list, [](const Ref<MiniMapItem>& r) { return !r; });
  for (auto& r : items->list) out.push_back(r.get());
  return out;
}

void MiniMapItem::OnEnable() {
  auto& list = world().service<MiniMapItems>().list;
  // Removing this item before appending it keeps the list free of duplicates however often the
  // item is enabled.
  std::erase_if(list, [this](const Ref<MiniMapItem>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void MiniMapItem::OnDisable() {
  if (MiniMapItems* items = world().findService<MiniMapItems>())
    std::erase_if(items->list, [this](const Ref<MiniMapItem>& r) { return !r || r.get() == this; });
}

// ---- map -------------------------------------------------------------------

void MiniMap::setZoom(float metresToEdge) { worldRadius = std::max(metresToEdge, 0.1f); }

float MiniMap::mapRadius() const {
  auto* rt = rectTransform();
  if (!rt) return 0.f;
  // Before the first layout the rectangle is not known yet: use its size.
  Vec2 s = rt->laidOut() ? rt->rect().size() : rt->sizeDelta;
  // Half the smaller side, so a 200 by 120 rectangle gives 60.
  return std::max(0.f, std::min(s.x, s.y) * 0.5f);
}

float MiniMap::heading() const {
  GameObject* t = target.get();
  return (rotateWithTarget && t) ? headingOf(t->transform()) : 0.f;
}

Vec2 MiniMap::worldToMap(const Vec3& world) const {
  GameObject* t = target.get();
  Vec3 centre = t ? t->transform().position() : Vec3(0);
  // Height is dropped: world x runs to the right on the map and world z runs up.
  Vec2 d(world.x - centre.x, world.z - centre.z);
  // Turning the map clockwise by the heading turns every point counter-clockwise.
  float scale = mapRadius() / std::max(worldRadius, 0.1f);
  // With a map radius of 60 and a worldRadius of 30, a metre is 2 units. If the target faces east
  // (heading 90), an item 10 m to its east starts as (10, 0), turns to (0, 10) and lands at (0,
  // 20), straight up.
  return rotateCcw(d, heading()) * scale;
}

Vec2 MiniMap::clampToEdge(Vec2 p, bool& clamped) const {
  clamped = false;
  auto* rt = rectTransform();
  Vec2 half = rt ? (rt->laidOut() ? rt->rect().size() : rt->sizeDelta) * 0.5f : Vec2(0);
  half = glm::max(half - Vec2(edgePadding), Vec2(0));
  if (shape == MiniMapShape::Circle) {
    // An ellipse inscribed in the rectangle (a circle in a square frame).
    float k = (half.x > 0 && half.y > 0) ? std::hypot(p.x / half.x, p.y / half.y) : 0.f;
    if (k > 1.f) {
      clamped = true;
      return p / k;
    }
    return p;
  }
  // The larger axis ratio decides, and both coordinates are divided by it. With half sizes of 50,
  // (100, 25) gives k = 2 and becomes (50, 12.5), not (50, 25), which would point elsewhere.
  float k = std::max(half.x > 0 ? std::abs(p.x) / half.x : 0.f, half.y > 0 ? std::abs(p.y) / half.y : 0.f);
  if (k > 1.f) {
    clamped = true;
    return p / k;
  }
  return p;
}

MiniMap::Placement MiniMap::place(const MiniMapItem& item) const {
  Placement out;
  GameObject* t = target.get();
  // The target gets no icon of its own, as the centre arrow stands for it.
  if (!item.shown() || (t && item.gameObject() == t)) return out;
  Vec2 p = worldToMap(item.transform().position());
  out.position = clampToEdge(p, out.onEdge);
  // The edge lies inside the frame by edgePadding, so an item without keepOnEdge vanishes there
  // and not at the frame itself.
  if (out.onEdge && !item.keepOnEdge) return out;
  out.visible = true;
  // Headings turn clockwise on the map; UI rotations are counter-clockwise.
  if (item.rotateWithObject) out.rotation = -(headingOf(item.transform()) - heading());
  return out;
}

GameObject* MiniMap::iconFor(const MiniMapItem& item) const {
  for (const Icon& i : icons_)
    if (i.item.get() == &item) return i.object.get();
  return nullptr;
}

void MiniMap::styleIcon(GameObject* icon, const MiniMapItem& item) {
  auto* rt = icon->getComponent<ui::RectTransform>();
  auto* img = icon->getComponent<ui::Image>();
  rt->sizeDelta = Vec2(item.size);
  img->color = item.color;
  if (item.sprite) {
    // The path is compared first because this runs every frame for each visible icon; the sprite
    // is set again only when it changed.
    if (img->sprite.path != item.sprite.path) img->setSprite(item.sprite.path);
    img->cornerRadius = 0;
  } else {
    img->setSprite(std::shared_ptr<Sprite>());
    img->cornerRadius = item.size * 0.5f;  // a round dot
  }
}

void MiniMap::Start() {
  if (!arrow_) {
    auto* rt = uiChild(gameObject(), "Arrow", Vec2(arrowSize));
    auto* img = rt->gameObject()->addComponent<ui::Image>();
    img->raycastTarget = false;
    arrow_ = rt->gameObject();
  }
  refresh();
}

void MiniMap::OnEnable() {
  // The camera is a root object and not a child of the map, so it doesn't follow the map's active
  // state or lifetime. OnEnable, OnDisable and OnDestroy pass these on by hand.
  if (GameObject* c = camera_.get()) c->setActive(true);
}

void MiniMap::OnDisable() {
  if (GameObject* c = camera_.get()) c->setActive(false);
}

void MiniMap::OnDestroy() {
  if (GameObject* c = camera_.get()) destroy(c);
}

void MiniMap::ensureCamera() {
  // Only with GL: headless runs have nothing to render into.
  if (!renderGround || camera_ || !gl::ready()) return;
  GameObject* g = GameObject::create(name() + " Camera");
  auto* cam = g->addComponent<Camera>();
  cam->orthographic = true;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = groundColor;
  cam->nearClipPlane = 0.5f;
  // A map seen from straight above: the sun's shadows would cost a shadow
  // pass of the whole map area for detail nobody reads there.
  cam->renderShadows = false;
  // Trees and machines are a few texels across on the map: their coarse
  // shapes look the same there at a quarter of the triangles.
  cam->lowDetail = true;
  texture_ = std::make_shared<RenderTexture>(std::max(textureSize, 16), std::max(textureSize, 16));
  cam->targetTexture = texture_;
  camera_ = g;
}

void MiniMap::placeCamera() {
  Camera* cam = groundCamera();
  if (!cam) return;
  GameObject* t = target.get();
  Vec3 centre = t ? t->transform().position() : Vec3(0);
  cam->transform().setPosition(centre + Vec3(0, cameraHeight, 0));
  // Looking straight down with the map's up (north, or the heading) on top.
  cam->transform().setRotation(math::fromEuler(Vec3(90, heading(), 0)));
  // This is half the height of the view: a worldRadius of 40 shows 80 m from top to bottom,
  // matching the scale in worldToMap.
  cam->orthographicSize = std::max(worldRadius, 0.1f);
  cam->farClipPlane = cameraHeight * 2.f + 100.f;
  cam->cullingMask = cullingMask;
  cam->backgroundColor = groundColor;
  int every = std::max(updateInterval, 1);
  // The camera moves every frame but renders only on some: an updateInterval of 3 enables it on
  // frames 0, 3 and 6. The floor of 1 also keeps the modulo from dividing by zero.
  cam->setEnabled(frame_ % every == 0);
}

void MiniMap::refresh() {
  ensureCamera();
  placeCamera();
  ++frame_;

  // Drop icons whose item is gone; add icons for new items.
  std::erase_if(icons_, [](Icon& i) {
    if (i.item && i.object) return false;
    if (GameObject* g = i.object.get()) destroy(g);
    return true;
  });
  for (MiniMapItem* item : MiniMapItem::all(world())) {
    if (iconFor(*item)) continue;
    auto* rt = uiChild(gameObject(), "Icon " + item->gameObject()->name(), Vec2(item->size));
    rt->gameObject()->addComponent<ui::Image>()->raycastTarget = false;
    icons_.push_back({Ref<MiniMapItem>(item), Ref<GameObject>(rt->gameObject())});
  }
  for (Icon& i : icons_) {
    MiniMapItem* item = i.item.get();
    GameObject* icon = i.object.get();
    Placement p = place(*item);
    if (icon->activeSelf() != p.visible) icon->setActive(p.visible);
    // A hidden icon keeps its old style and position; both are brought up to date in the refresh
    // that shows it again.
    if (!p.visible) continue;
    styleIcon(icon, *item);
    icon->getComponent<ui::RectTransform>()->anchoredPosition = p.position;
    setUiRotation(*icon, p.rotation);
  }

  if (GameObject* a = arrow_.get()) {
    auto* img = a->getComponent<ui::Image>();
    // Inside the class this name means the sprite field, so the built-in arrow function needs its
    // hud:: prefix.
    if (arrowSprite) {
      if (img->sprite.path != arrowSprite.path) img->setSprite(arrowSprite.path);
    } else if (img->currentSprite() != hud::arrowSprite()) {
      img->setSprite(hud::arrowSprite());
    }
    img->color = arrowColor;
    a->getComponent<ui::RectTransform>()->sizeDelta = Vec2(arrowSize);
    GameObject* t = target.get();
    a->setActive(t != nullptr);
    // On a map that turns with the target the two headings cancel and the arrow points up. On a
    // north-up map a target facing east gives -90, a clockwise quarter turn to the right.
    if (t) setUiRotation(*a, -(headingOf(t->transform()) - heading()));
    // Over every icon.
    a->transform().setAsLastSibling();
  }
}

void MiniMap::LateUpdate() { refresh(); }

void MiniMap::populate(ui::MeshBuilder& mesh, const ui::Rect& rect, const ui::Affine2& toScreen, float alpha) {
  Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  const Texture* tex = nullptr;
  if (texture_ && groundCamera() && texture_->framebuffer() != 0) {
    tex = texture_.get();
  } else {
    // Nothing rendered (no GL, or the ground view is off): a flat background.
    c = {c.r * groundColor.r, c.g * groundColor.g, c.b * groundColor.b, c.a * groundColor.a};
  }
  Vec2 centre = rect.center();
  float side = std::min(rect.width, rect.height);
  // The texture covers worldRadius around the target over the smaller side.
  // Its GL rows start at the bottom, so v grows upwards here.
  auto uv = [&](Vec2 p) {
    // Both axes are divided by the smaller side, which keeps the ground undistorted. With a side
    // of 100, a point 50 right of the centre gets u = 1, the texture's edge.
    Vec2 q = (p - centre) / std::max(side, 1e-3f);
    return Vec2(0.5f + q.x, 0.5f + q.y);
  };
  auto screen = [&](Vec2 p) { return applyAffine(toScreen, p); };
  if (shape == MiniMapShape::Square) {
    Vec2 p[4] = {rect.min(), {rect.x + rect.width, rect.y}, rect.max(), {rect.x, rect.y + rect.height}};
    // Two triangles share the diagonal from p[0] to p[2]: first corners 0, 1, 2, then 0, 2, 3.
    for (int i : {0, 2})
      mesh.triangle(tex, screen(p[0]), uv(p[0]), screen(p[i == 0 ? 1 : 2]), uv(p[i == 0 ? 1 : 2]),
                    screen(p[i == 0 ? 2 : 3]), uv(p[i == 0 ? 2 : 3]), c);
    return;
  }
  // The round shape is a fan of 64 triangles about the centre. Scaling by both half sizes makes it
  // an ellipse in an oblong frame, the same outline clampToEdge uses before padding.
  const int segments = 64;
  Vec2 half = rect.size() * 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * math::kPi * i / segments, a1 = 2 * math::kPi * (i + 1) / segments;
    Vec2 p0 = centre + Vec2(std::cos(a0), std::sin(a0)) * half;
    Vec2 p1 = centre + Vec2(std::cos(a1), std::sin(a1)) * half;
    mesh.triangle(tex, screen(centre), uv(centre), screen(p0), uv(p0), screen(p1), uv(p1), c);
  }
}

// ---- compass ---------------------------------------------------------------

void MiniMapCompass::refresh() {
  GameObject* t = target.get();
  if (!t) return;
  MiniMap* m = map.get();
  // An assigned map comes first, then one among the parents. If neither has a target, the main
  // camera supplies origin and heading.
  if (!m) m = getComponentInParent<MiniMap>();
  Vec3 origin;
  float frame = 0;
  if (m && m->getTarget()) {
    origin = m->getTarget()->transform().position();
    frame = m->heading();
  } else if (Camera* cam = Camera::main()) {
    origin = cam->transform().position();
    frame = headingOf(cam->transform());
  } else {
    return;
  }
  Vec3 d = t->transform().position() - origin;
  // Directly above or below the origin there is no bearing, so the pointer keeps its last angle.
  if (std::hypot(d.x, d.z) < 1e-4f) return;
  float bearing = std::atan2(d.x, d.z) * math::kRad2Deg;
  // Wrapping gives the short way round: bearing -170 with frame 170 differs by -340, which becomes
  // 20, slightly to the right. The UI rotation is then -20.
  float a = math::deltaAngle(0.f, bearing - frame);
  angle_ = a;
  setUiRotation(*gameObject(), -angle_);
}

}  // namespace engine::hud

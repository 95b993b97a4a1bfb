/*
 * Keeps one UI marker per marked target: at the target's projected point while the camera sees it,
 * otherwise on the screen's edge, turned toward it. Adding a target stores an entry and builds a
 * hidden marker; refresh() then drops dead entries, works out each remaining state, restyles the
 * marker when needed and moves it. The state queries only return what the last refresh() stored.
 * Awake has to set the canvas before refresh() can convert pixels to canvas units. The codecs at
 * the top load and save the styles and the marks set up in a scene.
 */
#include "engine/hud/OffScreenIndicator.h"

#include <algorithm>
#include <cmath>

#include "HudInternal.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/WorldInstance.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Starts from a default style, so keys left out of the JSON get their defaults and not what `out`
// held before. Unknown keys fail the load. On failure `out` may already hold some of the new
// values.
bool FieldCodec<hud::IndicatorStyle>::read(hud::IndicatorStyle& out, const Json& j, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = "an indicator is {\"onScreenSprite\", \"offScreenSprite\", \"color\", \"size\", \"showDistance\"}";
    return false;
  }
  out = {};
  for (auto& [key, value] : j.items()) {
    bool ok = true;
    if (key == "onScreenSprite") ok = FieldCodec<ResourceRef<Sprite>>::read(out.onScreenSprite, value, ctx, err);
    else if (key == "offScreenSprite") ok = FieldCodec<ResourceRef<Sprite>>::read(out.offScreenSprite, value, ctx, err);
    else if (key == "color") ok = FieldCodec<Color>::read(out.color, value, ctx, err);
    else if (key == "size") ok = FieldCodec<float>::read(out.size, value, ctx, err);
    else if (key == "showDistance") ok = FieldCodec<bool>::read(out.showDistance, value, ctx, err);
    else {
      err = "unknown indicator field '" + key + "'";
      return false;
    }
    if (!ok) {
      // Puts the key in front of the nested message, so an error reads like "size: ...".
      err = key + ": " + err;
      return false;
    }
  }
  return true;
}

Json FieldCodec<hud::IndicatorStyle>::write(const hud::IndicatorStyle& s) {
  return Json{{"onScreenSprite", FieldCodec<ResourceRef<Sprite>>::write(s.onScreenSprite)},
              {"offScreenSprite", FieldCodec<ResourceRef<Sprite>>::write(s.offScreenSprite)},
              {"color", FieldCodec<Color>::write(s.color)},
              {"size", s.size},
              {"showDistance", s.showDistance}};
}

// Only the target is required; the indicator falls back to 0. Other keys are ignored, and the
// index is not range-checked here because AddIndicator does that against the list of styles.
bool FieldCodec<hud::IndicatorMark>::read(hud::IndicatorMark& out, const Json& j, LoadContext& ctx, std::string& err) {
  if (!j.is_object() || !j.contains("target")) {
    err = "a mark is {\"target\": path, \"indicator\": n}";
    return false;
  }
  if (!FieldCodec<Ref<GameObject>>::read(out.target, j["target"], ctx, err)) return false;
  out.indicator = 0;
  if (j.contains("indicator") && !FieldCodec<int>::read(out.indicator, j["indicator"], ctx, err)) return false;
  return true;
}

Json FieldCodec<hud::IndicatorMark>::write(const hud::IndicatorMark& m) {
  return Json{{"target", FieldCodec<Ref<GameObject>>::write(m.target)}, {"indicator", m.indicator}};
}

}  // namespace engine

namespace engine::hud {

namespace {

// The indicator a world enabled last.
WorldInstance<OffScreenIndicator> latest;

GameObject* uiChild(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size) {
  GameObject* g = GameObject::create(name, parent);
  auto* rt = g->addComponent<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = Vec2(0.5f);
  rt->sizeDelta = size;
  return g;
}

// From 1000 m up, rounds to tenths of a kilometre in integers: 1960 m gives lround(19.6) = 20,
// shown as "2.0 km". Below that, whole metres.
std::string distanceText(float metres) {
  if (metres >= 1000.f) {
    int tenths = static_cast<int>(std::lround(metres / 100.f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " km";
  }
  return std::to_string(static_cast<int>(std::lround(metres))) + " m";
}

}  // namespace

// Prefers the indicator enabled last, but only while it is active and enabled; otherwise searches
// for another one.
OffScreenIndicator* OffScreenIndicator::instance() {
  if (OffScreenIndicator* o = latest.get(); o && o->isActiveAndEnabled()) return o;
  return GameObject::findObjectOfType<OffScreenIndicator>();
}

void OffScreenIndicator::Awake() {
  auto* c = getComponent<ui::Canvas>();
  // A canvas already on the object is used as it is, with its own sort order.
  if (!c) {
    c = gameObject()->addComponent<ui::Canvas>();
    c->sortOrder = 10;  // over the game's HUD by default
  }
  canvas_ = c;
}

// Marks whose target does not resolve are skipped. The closing refresh() places the new markers at
// once and fills in their states.
void OffScreenIndicator::Start() {
  for (const IndicatorMark& m : marks)
    if (GameObject* g = m.target.get()) AddIndicator(&g->transform(), m.indicator);
  refresh();
}

void OffScreenIndicator::OnEnable() { latest.set(world(), this); }

// The markers are separate child objects, not part of this component, so they are destroyed
// explicitly.
void OffScreenIndicator::OnDestroy() {
  for (Entry& e : entries_)
    if (GameObject* m = e.marker.get()) destroy(m);
  entries_.clear();
}

// Linear search by game object. Use the returned pointer briefly: adding or removing entries can
// invalidate it.
OffScreenIndicator::Entry* OffScreenIndicator::find(Transform* target) {
  if (!target) return nullptr;
  for (Entry& e : entries_)
    if (e.target.get() == target->gameObject()) return &e;
  return nullptr;
}

const OffScreenIndicator::Entry* OffScreenIndicator::find(Transform* target) const {
  return const_cast<OffScreenIndicator*>(this)->find(target);
}

void OffScreenIndicator::AddIndicator(Transform* target, int indicatorID) {
  if (!target) return;
  if (indicatorID < 0 || indicatorID >= static_cast<int>(indicators.size())) {
    Log::error("HUD", "OffScreenIndicator on '", name(), "': no indicator ", indicatorID, " (", indicators.size(),
               " defined) for '", target->gameObject()->name(), "'");
    return;
  }
  // A target has at most one entry. Marking it again keeps its marker and only switches the style;
  // clearing `styled` makes the next styleMarker() apply it.
  if (Entry* e = find(target)) {
    if (e->indicator != indicatorID) {
      e->indicator = indicatorID;
      e->styled = false;
    }
    return;
  }
  Entry e;
  e.target = target->gameObject();
  e.indicator = indicatorID;
  entries_.push_back(std::move(e));
  // Must be given the stored entry, not the local `e`, which has been moved from; the marker
  // reference is written into it.
  buildMarker(entries_.back());
}

void OffScreenIndicator::RemoveIndicator(Transform* target) {
  std::erase_if(entries_, [&](Entry& e) {
    if (!target || e.target.get() != target->gameObject()) return false;
    if (GameObject* m = e.marker.get()) destroy(m);
    return true;
  });
}

bool OffScreenIndicator::isMarked(Transform* target) const {
  const Entry* e = find(target);
  return e && e->target;
}

// Entries of destroyed targets stay in the list until the next refresh(), so they are left out of
// the count here.
int OffScreenIndicator::markedCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.target); }));
}

// Gives a default State for an unmarked target, and also for one added since the last refresh().
OffScreenIndicator::State OffScreenIndicator::stateOf(Transform* target) const {
  const Entry* e = find(target);
  return e ? e->state : State{};
}

GameObject* OffScreenIndicator::markerOf(Transform* target) const {
  const Entry* e = find(target);
  return e ? e->marker.get() : nullptr;
}

void OffScreenIndicator::buildMarker(Entry& e) {
  // A container that moves (never turns), the icon that turns, and the
  // distance text that stays upright.
  GameObject* m = uiChild(gameObject(), "Marker " + e.target->name(), Vec2(0), Vec2(48));
  // styleMarker() and refresh() look up "Icon" and "Distance" by name, so these strings must match
  // theirs. The icon stretches with its parent, which is why styling only sets the container's
  // size.
  GameObject* icon = uiChild(m, "Icon", Vec2(0.5f), Vec2(48));
  icon->getComponent<ui::RectTransform>()->stretch();
  icon->addComponent<ui::Image>()->raycastTarget = false;
  GameObject* dist = uiChild(m, "Distance", Vec2(0.5f), Vec2(160, distanceFontSize * 1.4f));
  auto* text = dist->addComponent<ui::Text>();
  text->raycastTarget = false;
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->fontStyle = ui::FontStyle::Bold;
  text->outline = true;
  dist->setActive(false);
  m->setActive(false);
  e.marker = m;
  e.styled = false;
}

// Does its work only after `styled` was cleared or when the target crosses the screen's edge. The
// index is used unchecked: AddIndicator rejects negative ones and refresh() skips those past the
// end before calling this.
void OffScreenIndicator::styleMarker(Entry& e, bool onScreen) {
  if (e.styled && e.styledOnScreen == onScreen) return;
  const IndicatorStyle& s = indicators[static_cast<size_t>(e.indicator)];
  GameObject* m = e.marker.get();
  m->getComponent<ui::RectTransform>()->sizeDelta = Vec2(s.size);
  auto* img = m->transform().find("Icon")->gameObject()->getComponent<ui::Image>();
  img->color = s.color;
  const ResourceRef<Sprite>& sprite = onScreen ? s.onScreenSprite : s.offScreenSprite;
  // Clears the rounding left by the dot, which would otherwise carry over to a sprite or the
  // arrow.
  img->cornerRadius = 0;
  if (sprite) img->setSprite(sprite.path);
  else if (onScreen) {
    img->setSprite(std::shared_ptr<Sprite>());
    img->cornerRadius = s.size * 0.5f;  // a round dot
  } else {
    img->setSprite(arrowSprite());
  }
  GameObject* dist = m->transform().find("Distance")->gameObject();
  dist->setActive(s.showDistance);
  auto* text = dist->getComponent<ui::Text>();
  text->fontSize = distanceFontSize;
  text->color = s.color;
  e.styled = true;
  e.styledOnScreen = onScreen;
}

void OffScreenIndicator::refresh() {
  // Destroyed targets (or markers destroyed with a scene) drop out silently.
  std::erase_if(entries_, [](Entry& e) {
    // A target whose destruction is requested can still resolve, so that is tested separately.
    if (e.target && !e.target->destroyRequested() && e.marker) return false;
    if (GameObject* m = e.marker.get()) destroy(m);
    return true;
  });

  Camera* cam = camera ? camera.get() : Camera::main();
  ui::Canvas* c = canvas_.get();
  Vec2 screen = Input::screenSize();
  float scale = c ? c->scaleFor(screen) : 1.f;
  // Screen size in canvas units: 1920x1080 pixels at scale 2 gives 960x540. The lower bound avoids
  // a division by zero.
  Vec2 size = screen / std::max(scale, 1e-6f);

  for (Entry& e : entries_) {
    GameObject* target = e.target.get();
    GameObject* m = e.marker.get();
    State st;
    st.indicator = e.indicator;
    // The style list may have shrunk since the target was added, so the index is tested again
    // before anything uses it. A hidden entry keeps only its indicator in the state.
    if (!cam || !target->activeInHierarchy() || e.indicator >= static_cast<int>(indicators.size())) {
      e.state = st;
      if (m->activeSelf()) m->setActive(false);
      continue;
    }
    Vec3 p = target->transform().position();
    Vec3 local = cam->transform().inverseTransformPoint(p);
    Vec3 vp = cam->worldToViewportPoint(p);
    // The camera's viewport within the screen.
    Vec2 frac(cam->rect.x + vp.x * cam->rect.z, cam->rect.y + vp.y * cam->rect.w);
    // The depth test is needed because a point behind the camera can still project into the 0 to 1
    // range.
    st.onScreen = local.z > 0.f && frac.x >= 0.f && frac.x <= 1.f && frac.y >= 0.f && frac.y <= 1.f;
    if (st.onScreen) {
      st.position = frac * size;
    } else {
      // Perspective or orthographic, in front or behind: on screen the target
      // lies along (x, y) of its camera-space position from the centre.
      Vec2 d(local.x, local.y);
      if (glm::length(d) < 1e-5f) d = Vec2(0, -1);  // right behind: point down
      d = glm::normalize(d);
      Vec2 centre = size * 0.5f;
      // Follows d from the centre to the first side of a rectangle inset by edgeMargin. With size
      // 960x540 and margin 40, half is (440, 230); for d = (0.8, 0.6), tx = 550 and ty = 383.3, so
      // the top side is met first, at about (786.7, 500). The 1e30 stands in for a side that d
      // runs parallel to.
      Vec2 half = glm::max(centre - Vec2(edgeMargin), Vec2(0));
      float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
      float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
      st.position = centre + d * std::min(tx, ty);
      // The built-in arrow points up, so up is 0 degrees and right is -90.
      st.rotation = rotationToward(d);
    }
    GameObject* from = distanceFrom ? distanceFrom.get() : cam->gameObject();
    st.distance = glm::length(p - from->transform().position());
    st.visible = true;
    e.state = st;

    if (!m->activeSelf()) m->setActive(true);
    styleMarker(e, st.onScreen);
    m->getComponent<ui::RectTransform>()->anchoredPosition = st.position;
    GameObject* icon = m->transform().find("Icon")->gameObject();
    setUiRotation(*icon, st.onScreen ? 0.f : st.rotation);
    GameObject* dist = m->transform().find("Distance")->gameObject();
    // styleMarker() sets this from showDistance, so it has to run earlier in the loop.
    if (dist->activeSelf()) {
      dist->getComponent<ui::Text>()->setText(distanceText(st.distance));
      // Under an on-screen marker; toward the screen's middle from an edge arrow.
      float s = indicators[static_cast<size_t>(e.indicator)].size;
      // With size 48 the text sits 38.4 below the marker's centre, or 45.6 inward from an arrow.
      // The tiny added vector keeps normalize() off a zero vector when the margin takes up the
      // whole screen and the arrow lands on the centre.
      Vec2 offset = st.onScreen ? Vec2(0, -s * 0.8f)
                                : -glm::normalize(st.position - size * 0.5f + Vec2(1e-4f)) * s * 0.95f;
      dist->getComponent<ui::RectTransform>()->anchoredPosition = offset;
    }
  }
}

}  // namespace engine::hud

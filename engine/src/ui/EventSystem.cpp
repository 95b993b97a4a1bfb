/*
 * Turns active canvases into flat lists of nodes, routes pointer events to widgets by testing
 * points against those lists, and draws them. The lists in lists_ are the shared state: layout()
 * rewrites them in drawing order, hit tests walk them backwards and drawing walks them forwards,
 * so a layout must come before either. In a frame, beginFrame() refreshes hover and sends pointer
 * events on, and lateUpdate() lays out again for the render passes it has registered. Between a
 * press and its release, fingers_ remembers which widgets own each finger. The listener side of
 * EventTrigger is here too, raised from route().
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"

namespace engine::ui {

// What a parent hands down to its children during layout. Each object works on its own copy, so a
// change made for one subtree never reaches its siblings.
struct EventSystem::Frame {
  Rect rect;
  // The part of rect clear of display cut-outs: children anchored inside
  // their parent are placed in it, while children that fill their parent
  // (backgrounds, full-screen panels) still reach the screen's edges and pass
  // it on to their own children.
  Rect safe;
  Affine2 m{1.f};
  bool transformed = false;  // m has rotation (slow hit test path)
  float alpha = 1.f;
  bool interactable = true;
  bool blocks = true;
  // Upright rectangle in the canvas's outer frame (pixels, or plane units on a world canvas);
  // empty means unclipped.
  std::optional<Rect> clip;
};

// Snapshot of one graphic taken at layout time. The graphic may be gone when the node is used, so
// readers check the reference first.
struct EventSystem::Node {
  Ref<Graphic> graphic;
  Rect rect;
  Affine2 m;
  Affine2 inverse;
  float alpha;
  bool blocks;
  bool draw;
  std::optional<Rect> clip;
};

// One pointer from its Down to its Up or Cancel. The three targets are chosen at the press and are
// not searched for again while the finger moves.
struct EventSystem::Finger {
  int id;
  Ref<UiBehaviour> press;
  Ref<UiBehaviour> drag;
  Vec2 pressPos;
  Vec2 lastPos;
  bool dragging = false;
  bool clickable = true;
  Ref<EventTrigger> trigger;  // listens alongside press and drag
  bool triggerDragging = false;
};

namespace {

Vec2 apply(const Affine2& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1.f);
  return {r.x, r.y};
}

// Upright box around the four transformed corners. It is larger than the shape when rotated: a 100
// x 100 square turned by 45 degrees gives a box about 141 wide.
Rect bounds(const Affine2& m, const Rect& r) {
  Vec2 c[4] = {apply(m, r.min()), apply(m, {r.x + r.width, r.y}), apply(m, r.max()), apply(m, {r.x, r.y + r.height})};
  Vec2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that don't meet give a zero size, not a negative one: x ranges 0..10 and 20..30 give
// lo 20, hi 10 and width 0.
Rect intersect(const Rect& a, const Rect& b) {
  Vec2 lo = glm::max(a.min(), b.min());
  Vec2 hi = glm::min(a.max(), b.max());
  return {lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
}

// Walks from the hit object up to the first live widget that passes `want`.
template <class F>
UiBehaviour* findHandler(GameObject* g, F want) {
  for (; g; g = g->parent()) {
    for (auto& c : g->components()) {
      auto* u = dynamic_cast<UiBehaviour*>(c.get());
      if (u && u->isActiveAndEnabled() && want(*u)) return u;
    }
  }
  return nullptr;
}

// An object counts as being under itself.
bool isUnder(GameObject* g, const GameObject* ancestor) {
  for (; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}

}  // namespace

// ---- event trigger ------------------------------------------------------------------

int EventTrigger::addListener(TriggerType type, Listener fn) {
  listeners_.push_back({nextId_, type, std::move(fn)});
  return nextId_++;
}

void EventTrigger::removeListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventTrigger::raise(TriggerType type, const PointerEvent& e) {
  if (!isActiveAndEnabled()) return;
  // Indexed by the value of `type`, so this order must match the order of the TriggerType
  // enumerators.
  SceneEvent* events[] = {&pointerDown, &pointerUp, &pointerClick, &beginDrag, &drag, &endDrag};
  events[static_cast<int>(type)]->invoke();
  // A copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  for (const Entry& l : listeners)
    if (l.type == type && l.fn) l.fn(e);
}

// ---- event system -----------------------------------------------------------------------

EventSystem::EventSystem(World& world) : world_(world) {}

// Both passes hold `this`, so they must be removed before the object goes. A negative id means the
// pass was never registered.
EventSystem::~EventSystem() {
  // The world frees systems in hook order; the renderer (order -1000) is
  // still there when this one (900) goes.
  if (overlayPass_ >= 0 && renderer_) renderer_->removeOverlayPass(overlayPass_);
  if (cameraPass_ >= 0 && renderer_) renderer_->removeCameraPass(cameraPass_);
}

// Null when there is no current world, so callers have to check.
EventSystem* EventSystem::current() {
  World* w = World::currentOrNull();
  return w ? w->system<EventSystem>() : nullptr;
}

// Adding a canvas twice changes nothing and keeps its first order_, which settles ties between
// equal sortOrder values in layout().
void EventSystem::addCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  c->order_ = nextCanvasOrder_++;
  canvases_.emplace_back(c);
}

// Also sweeps out references whose canvas has already gone.
void EventSystem::removeCanvas(Canvas* c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                  canvases_.end());
}

void EventSystem::layout() { layout(Input::screenSize()); }

void EventSystem::layout(Vec2 screen) {
  lastScreen_ = screen;
  // Canvases nested in another canvas are laid out as part of it.
  std::vector<Canvas*> roots;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    GameObject* p = c->gameObject()->parent();
    bool nested = false;
    // Only an active outer canvas takes the inner one in; under a disabled Canvas component the
    // inner canvas is a root of its own.
    for (; p && !nested; p = p->parent())
      if (auto* pc = p->getComponent<Canvas>(); pc && pc->isActiveAndEnabled()) nested = true;
    if (!nested) roots.push_back(c);
  }
  // Lowest first, so the end of lists_ is the topmost canvas.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->order_ < b->order_;
  });
  // Reuse the node vectors between frames.
  lists_.resize(roots.size());
  for (size_t i = 0; i < roots.size(); ++i) {
    Canvas* c = roots[i];
    Frame f;
    f.m = Affine2(1.f);
    Vec2 size;
    if (c->isWorldSpace()) {
      // Its own size, in units on its plane; the camera does the scaling.
      RectTransform* rt = c->rectTransform();
      size = rt ? glm::max(rt->sizeDelta, Vec2(0.f)) : Vec2(100.f);
      c->setLayout(size, 1.f, screen);
    } else {
      float s = c->scaleFor(screen);
      // Layout works in canvas units and the matrix scales back to pixels: a 1920 x 1080 screen at
      // scale 2 is laid out as 960 x 540.
      size = screen / s;
      c->setLayout(size, s, screen);
      f.m[0][0] = s;
      f.m[1][1] = s;
    }
    f.rect = {0, 0, size.x, size.y};
    f.safe = f.rect;
    if (!c->isWorldSpace()) {
      Rect px = safeAreaFor(screen);
      float s = c->scale();
      f.safe = {px.x / s, px.y / s, px.width / s, px.height / s};
    }
    lists_[i].first = c;
    lists_[i].second.clear();
    layoutTree(c->gameObject(), f, c, lists_[i].second);
  }
}

// Depth first: an object's graphic is added before those of its children, and later siblings come
// after earlier ones, so they are drawn on top. An inactive object drops its whole subtree.
void EventSystem::layoutTree(GameObject* g, const Frame& parent, Canvas* canvas, std::vector<Node>& out) {
  if (!g->activeInHierarchy()) return;
  Frame f = parent;
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
  // Room for eight graphics and widgets per object; the fitSize, setGroupInteractable and
  // layoutChildren calls below reach just those gathered here.
  UiBehaviour* widgets[8];
  int widgetCount = 0;
  bool isRoot = canvas->gameObject() == g;
  for (auto& c : g->components()) {
    auto* u = dynamic_cast<UiBehaviour*>(c.get());
    if (!u) continue;
    switch (u->uiKind()) {
      case UiBehaviour::KindRect: rt = static_cast<RectTransform*>(u); break;
      case UiBehaviour::KindGroup: if (u->enabled()) group = static_cast<CanvasGroup*>(u); break;
      case UiBehaviour::KindMask: if (u->enabled()) mask = static_cast<Mask*>(u); break;
      case UiBehaviour::KindGraphic:
        if (!graphic && u->enabled()) graphic = static_cast<Graphic*>(u);
        if (widgetCount < 8) widgets[widgetCount++] = u;
        break;
      case UiBehaviour::KindWidget:
        if (widgetCount < 8) widgets[widgetCount++] = u;
        break;
      default: break;
    }
  }
  // The root keeps the frame that layout() made for it, so its own anchors, scale and rotation are
  // not applied here.
  if (rt && !isRoot) {
    // Content size fitters set the size the rectangle is placed with.
    bool fills = rt->anchorMin == Vec2(0.f) && rt->anchorMax == Vec2(1.f) && rt->sizeDelta == Vec2(0.f) &&
                 rt->anchoredPosition == Vec2(0.f);
    if (fills) {
      f.rect = parent.rect;
      f.safe = parent.safe;
    } else {
      for (int i = 0; i < widgetCount; ++i)
        if (widgets[i]->enabled()) widgets[i]->fitSize(parent.safe);
      f.rect = layoutRect(parent.safe, rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta, rt->anchoredPosition);
      f.safe = f.rect;
    }
    const Transform& t = g->transform();
    Vec3 scale = t.localScale();
    float rot = t.localEulerAngles().z;
    if (scale.x != 1.f || scale.y != 1.f || rot != 0.f) {
      // The pivot as a point in canvas units: a rectangle at (100, 50) of size 200 x 100 with
      // pivot 0.5 gives (200, 100).
      Vec2 pp = f.rect.min() + rt->pivot * f.rect.size();
      float rad = rot * math::kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
      Affine2 local(1.f);
      // T(pp) * R * S * T(-pp)
      local[0][0] = cs * scale.x;
      local[0][1] = sn * scale.x;
      local[1][0] = -sn * scale.y;
      local[1][1] = cs * scale.y;
      // Where rotation and scale alone would send the pivot; the translation brings it back. With
      // the pivot at (200, 100) and scale 2, rp is (400, 200), the offset is (-200, -100), and the
      // pivot stays put.
      Vec2 rp = Vec2(local[0][0] * pp.x + local[1][0] * pp.y, local[0][1] * pp.x + local[1][1] * pp.y);
      local[2][0] = pp.x - rp.x;
      local[2][1] = pp.y - rp.y;
      f.m = parent.m * local;
      if (rot != 0.f) f.transformed = true;
    }
  }
  if (rt) rt->setLayout(f.rect, f.m, parent.m, canvas);
  if (group) {
    // Ignoring the parents replaces the inherited values; otherwise alphas multiply and flags must
    // all hold, so a group at 0.5 inside another at 0.5 gives 0.25.
    if (group->ignoreParentGroups) {
      f.alpha = group->alpha;
      f.interactable = group->interactable;
      f.blocks = group->blocksRaycasts;
    } else {
      f.alpha *= group->alpha;
      f.interactable = f.interactable && group->interactable;
      f.blocks = f.blocks && group->blocksRaycasts;
    }
  }
  // Disabled widgets are told too, unlike in the fitSize and layoutChildren loops.
  for (int i = 0; i < widgetCount; ++i) widgets[i]->setGroupInteractable(f.interactable);
  if (graphic) {
    // Takes the inherited clip, before this object's own mask is added below, so a mask never
    // clips its own graphic.
    Node n{Ref<Graphic>(graphic), f.rect, f.m, glm::inverse(f.m), f.alpha, f.blocks, true, f.clip};
    // A hidden mask graphic stays in the list because hit tests don't look at `draw`: it can still
    // catch the pointer.
    if (mask && !mask->showMaskGraphic) n.draw = false;
    out.push_back(n);
  }
  if (mask) {
    // Clips are upright, so a rotated mask clips to the box around it. Nested masks narrow the
    // clip further.
    Rect r = bounds(f.m, f.rect);
    f.clip = f.clip ? intersect(*f.clip, r) : r;
  }
  // Must run before the recursion, so that whatever it changes on the children is read in this
  // same pass.
  for (int i = 0; i < widgetCount; ++i)
    if (widgets[i]->enabled()) widgets[i]->layoutChildren();
  for (Transform* child : g->transform().children()) layoutTree(child->gameObject(), f, canvas, out);
}

namespace {
// The last drawn raycast target of one canvas under a point of its frame
// (screen pixels, or plane units on a world canvas).
template <class Nodes>
auto hitIn(const Nodes& nodes, Vec2 p) -> decltype(&nodes.front()) {
  for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
    Graphic* g = n->graphic.get();
    if (!n->blocks || !g || !g->raycastTarget) continue;
    // The clip is already in the frame of `p`, while the rectangle below is in the node's
    // untransformed space. That needs the inverse: at canvas scale 2, pixel (300, 200) becomes
    // (150, 100).
    if (n->clip && !n->clip->contains(p)) continue;
    if (!n->rect.contains(apply(n->inverse, p))) continue;
    return &*n;
  }
  return nullptr;
}
}  // namespace

// The result points into lists_ and is valid only until the next layout().
const EventSystem::Node* EventSystem::hitNode(Vec2 p) const {
  // Screen canvases, topmost first, are over everything in the world.
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
    Canvas* c = it->first.get();
    if (!c || c->isWorldSpace()) continue;
    if (const Node* n = hitIn(it->second, p)) return n;
  }
  // Then the nearest world canvas hit (on a tie, the higher sortOrder).
  const Node* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
    Canvas* c = it->first.get();
    if (!c || !c->isWorldSpace()) continue;
    float d = 0.f;
    std::optional<Vec2> q = c->screenToPlane(p, &d);
    // The reverse walk meets higher sortOrder first, and `>=` lets that one keep a tie. The
    // distance counts only once a node is hit, so an empty area of a near canvas doesn't hide one
    // behind it.
    if (!q || d >= bestDistance) continue;
    if (const Node* n = hitIn(it->second, *q)) {
      best = n;
      bestDistance = d;
    }
  }
  return best;
}

Graphic* EventSystem::raycast(Vec2 p) const {
  const Node* n = hitNode(p);
  return n ? n->graphic.get() : nullptr;
}

// Pointer handlers win over the whole chain of parents; a drag handler is returned only if none is
// found, even when it is nearer to the hit.
UiBehaviour* EventSystem::pressTargetAt(Vec2 p) const {
  Graphic* g = raycast(p);
  if (!g) return nullptr;
  if (auto* u = findHandler(g->gameObject(), [](UiBehaviour& u) { return u.handlesPointer(); })) return u;
  return findHandler(g->gameObject(), [](UiBehaviour& u) { return u.handlesDrag(); });
}

// Falls back to the drag target when there is no pressed widget; null if the finger is not down.
UiBehaviour* EventSystem::pressedBy(int fingerId) const {
  for (auto& f : fingers_)
    if (f.id == fingerId) return f.press.get() ? f.press.get() : f.drag.get();
  return nullptr;
}

void EventSystem::beginFrame() {
  // Against the last frame's layout: hover needs no fresh one.
  std::optional<Vec2> hover = Input::hoverPosition();
  hovered_ = hover ? pressTargetAt(*hover) : nullptr;
  const auto& events = Input::pointerEvents();
  if (events.empty() && fingers_.empty()) return;
  layout();
  route();
}

void EventSystem::route() {
  for (const PointerEventRecord& ev : Input::pointerEvents()) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == ev.fingerId; });
    if (ev.kind == PointerEventRecord::Kind::Down) {
      if (it != fingers_.end()) continue;
      Finger f{ev.fingerId, nullptr, nullptr, ev.position, ev.position};
      if (Graphic* hit = raycast(ev.position)) {
        // Three separate searches, so the targets may be different objects, such as a button
        // inside a scrolling area.
        f.press = findHandler(hit->gameObject(), [](UiBehaviour& u) { return u.handlesPointer(); });
        f.drag = findHandler(hit->gameObject(), [](UiBehaviour& u) { return u.handlesDrag(); });
        f.trigger = static_cast<EventTrigger*>(
            findHandler(hit->gameObject(), [](UiBehaviour& u) { return dynamic_cast<EventTrigger*>(&u) != nullptr; }));
      }
      PointerEvent pe{ev.fingerId, ev.position, {0, 0}, ev.position};
      fingers_.push_back(f);
      Finger& added = fingers_.back();
      UiBehaviour* drag = added.drag.get();
      UiBehaviour* press = added.press.get();
      if (press) press->onPointerDown(pe);
      if (drag && drag->dragsImmediately()) {
        added.dragging = true;
        // A drag taken at once by another widget rules out the click; a widget that is both target
        // of press and drag can still be clicked.
        if (drag != press) added.clickable = false;
        drag->onBeginDrag(pe);
      }
      if (EventTrigger* t = fingers_.back().trigger.get()) t->raise(TriggerType::PointerDown, pe);
      continue;
    }
    if (it == fingers_.end()) continue;
    Finger& f = *it;
    // The delta must be taken before lastPos moves on: from (100, 100) to (104, 103) it is (4, 3).
    PointerEvent pe{ev.fingerId, ev.position, ev.position - f.lastPos, f.pressPos};
    f.lastPos = ev.position;
    if (ev.kind == PointerEventRecord::Kind::Move) {
      if (EventTrigger* t = f.trigger.get()) {
        // The trigger keeps its own drag state, so it reports drags even where no widget handles
        // them. Distance is measured from the press point, so small moves in one direction add up.
        bool begin = !f.triggerDragging && glm::length(ev.position - f.pressPos) >= dragThreshold;
        if (begin) f.triggerDragging = true;
        bool dragging = f.triggerDragging;
        if (begin) t->raise(TriggerType::BeginDrag, pe);
        if (dragging) t->raise(TriggerType::Drag, pe);
      }
      UiBehaviour* drag = f.drag.get();
      if (!drag) continue;
      if (!f.dragging && glm::length(ev.position - f.pressPos) >= dragThreshold) {
        f.dragging = true;
        drag->onBeginDrag(pe);
        // Another widget took the finger: the pressed one lets go, no click.
        if (UiBehaviour* press = f.press.get(); press && press != drag) {
          press->onPointerUp(pe);
          // Cleared so that the release doesn't send a second onPointerUp.
          f.press = nullptr;
          f.clickable = false;
        }
      }
      // The move that crosses the threshold sends both onBeginDrag and onDrag.
      if (f.dragging) drag->onDrag(pe);
      continue;
    }
    // Up or cancel.
    bool cancel = ev.kind == PointerEventRecord::Kind::Cancel;
    // Copied and removed before any handler runs, so pressedBy() no longer reports this finger to
    // them, and `f` must not be used after the erase.
    Finger done = f;
    fingers_.erase(it);
    if (UiBehaviour* press = done.press.get()) {
      press->onPointerUp(pe);
      if (!cancel && done.clickable) {
        // onPointerUp may have changed the UI, so the release is tested against a new layout.
        layout();
        Graphic* hit = raycast(ev.position);
        UiBehaviour* under =
            hit ? findHandler(hit->gameObject(), [](UiBehaviour& u) { return u.handlesPointer(); }) : nullptr;
        if (under == press && press->isActiveAndEnabled()) press->onPointerClick(pe);
      }
    }
    if (done.dragging)
      if (UiBehaviour* drag = done.drag.get()) drag->onEndDrag(pe);
    if (EventTrigger* t = done.trigger.get()) {
      t->raise(TriggerType::PointerUp, pe);
      // A drag held by a widget that still exists rules out the trigger's click; the trigger's own
      // drag does not.
      bool scrolled = done.dragging && done.drag;
      if (!cancel && !scrolled) {
        layout();
        Graphic* hit = raycast(ev.position);
        if (hit && isUnder(hit->gameObject(), t->gameObject())) t->raise(TriggerType::PointerClick, pe);
      }
      if (done.triggerDragging) t->raise(TriggerType::EndDrag, pe);
    }
  }
}

void EventSystem::lateUpdate() {
  // Also headless: offscreen renders (tests, tools) draw the UI too.
  if (overlayPass_ < 0) {
    // Tried again each frame until a renderer exists, then the passes are registered once.
    if (auto* r = world_.system<Renderer>()) {
      renderer_ = r;
      overlayPass_ = r->addOverlayPass(100, [this, r](int w, int h) {
        MeshBuilder mesh(static_cast<float>(h));
        buildMesh(mesh, Vec2(static_cast<float>(w), static_cast<float>(h)));
        mesh.submit(*r);
      });
      cameraPass_ = r->addCameraPass(100, [this, r](Camera& cam, const Mat4& viewProj) { drawWorldCanvases(*r, cam, viewProj); });
    }
  }
  layout();
}

void EventSystem::buildMesh(MeshBuilder& mesh, Vec2 screen) {
  // The render target may differ in size from the screen used by the last layout, as in offscreen
  // renders.
  if (screen != lastScreen_) layout(screen);
  mesh.reset(screen.y);
  drawn_ = 0;
  for (auto& [canvas, nodes] : lists_)
    if (canvas && !canvas->isWorldSpace()) populate(mesh, nodes, true);
  mesh.setClip(std::nullopt);
}

void EventSystem::drawWorldCanvases(Renderer& renderer, Camera& camera, const Mat4& viewProj) {
  // Without depth writes, the farther canvases must be drawn first.
  Vec3 eye = camera.transform().position();
  std::vector<std::pair<float, size_t>> order;
  for (size_t i = 0; i < lists_.size(); ++i) {
    Canvas* c = lists_[i].first.get();
    // A world canvas is drawn only by its own event camera.
    if (!c || !c->isWorldSpace() || c->eventCamera() != &camera || lists_[i].second.empty()) continue;
    Mat4 toWorld = c->planeToWorld();
    Vec3 centre = Vec3(toWorld * Vec4(c->size() * 0.5f, 0.f, 1.f));
    order.emplace_back(glm::length(centre - eye), i);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // The mesh builder flips y for the renderer's top-left 2D origin; with a
  // "screen height" of 0 that is y -> -y, undone by the flip in the matrix.
  const Mat4 unflip = glm::scale(Mat4(1.f), Vec3(1.f, -1.f, 1.f));
  MeshBuilder mesh(0.f);
  for (auto [distance, i] : order) {
    mesh.reset(0.f);
    // Clips are left out here: on a world canvas they are in plane units, not screen pixels.
    populate(mesh, lists_[i].second, false);
    if (mesh.vertices().empty()) continue;
    renderer.setTransform2D(viewProj * lists_[i].first->planeToWorld() * unflip);
    mesh.submit(renderer);
  }
  // Later 2D drawing must not inherit the last canvas's matrix.
  renderer.setTransform2D(std::nullopt);
}

void EventSystem::populate(MeshBuilder& mesh, const std::vector<Node>& nodes, bool clip) {
  for (const Node& n : nodes) {
    Graphic* graphic = n.graphic.get();
    if (!n.draw || !graphic || !graphic->isActiveAndEnabled()) continue;
    float alpha = n.alpha;
    if (alpha <= 0.f) continue;
    mesh.setClip(clip ? n.clip : std::nullopt);
    Affine2 m = n.m;
    if (graphic->pressScale != 1.f) {
      // Shrink about the rectangle's centre (the press "give").
      Vec2 c = n.rect.center();
      float s = graphic->pressScale;
      Affine2 local(1.f);
      local[0][0] = s;
      local[1][1] = s;
      // Keeps the centre fixed: with centre x 100 and scale 0.9 the offset is 10, so 100 maps to
      // 90 + 10 = 100.
      local[2][0] = c.x * (1 - s);
      local[2][1] = c.y * (1 - s);
      m = m * local;
    }
    graphic->populate(mesh, n.rect, m, alpha);
    ++drawn_;
  }
  mesh.setClip(std::nullopt);
}

}  // namespace engine::ui

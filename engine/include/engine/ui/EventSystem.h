#pragma once
// The UI's frame work: lays out every canvas, routes fingers to widgets and
// draws the canvases in the renderer's overlay pass.
//
// Routing: when a finger goes down, the topmost graphic under it that is a
// raycast target (highest canvas sortOrder first, then last drawn) is hit;
// graphics under a CanvasGroup with blocksRaycasts off, or outside a mask,
// are skipped. The hit graphic's object and its parents are searched for the
// first widget that handles presses (it gets down / up / click) and the first
// that handles drags (it gets the drag once the finger moved dragThreshold
// pixels, or at once for sliders and wheels). Each finger keeps its own
// targets until it lifts, so several widgets can be held at once.
//
// World-space canvases are hit along their camera's ray through the finger,
// after every screen canvas missed; of those the ray meets, the nearest whose
// graphic is hit wins. They are drawn in the renderer's camera pass of their
// camera, farthest first.
//
// Layout runs at the start of the frame (before touches are routed) and after
// LateUpdate (before drawing), so rectangles read in Update are those of the
// frame's start.
#include <optional>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshBuilder.h"

namespace engine::ui {

// The part of a screen of this size (pixels, origin bottom-left) that no
// display cut-out, rounded corner or system bar covers: where screen canvases
// place their controls and texts.
Rect safeAreaFor(Vec2 screen);

class EventSystem final : public System {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;
  // The current world's event system.
  static EventSystem* current();

  // Pixels a finger must move before a scroll view takes it.
  float dragThreshold = 10.f;

  // Lays out every active canvas for a screen of this size now.
  void layout(Vec2 screenSize);
  // ... for Input::screenSize().
  void layout();

  // Topmost raycast-target graphic under a screen point (last layout).
  Graphic* raycast(Vec2 screenPoint) const;
  // The widget a finger going down there would press (or drag), or nullptr.
  UiBehaviour* pressTargetAt(Vec2 screenPoint) const;
  // Is any raycast target under the point (so the 3D view should ignore it)?
  bool isPointerOverUi(Vec2 screenPoint) const { return raycast(screenPoint) != nullptr; }
  // The widget a finger is pressing, or nullptr.
  UiBehaviour* pressedBy(int fingerId) const;
  // The widget under a resting desktop mouse (Input::hoverPosition), or nullptr.
  UiBehaviour* hovered() const { return hovered_.get(); }

  // Builds the triangles of every screen canvas (what the overlay pass draws).
  void buildMesh(MeshBuilder& mesh, Vec2 screenSize);
  // Draws the world canvases seen through `camera` (what its camera pass does).
  void drawWorldCanvases(Renderer& renderer, Camera& camera, const Mat4& viewProj);
  // Graphics drawn in the last built mesh.
  int drawnGraphics() const { return drawn_; }

  void beginFrame() override;
  void lateUpdate() override;
  int order() const override { return 900; }  // after input (1000)

  // Canvases register themselves while enabled.
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);

 private:
  struct Node;
  struct Finger;
  struct Frame;
  void layoutTree(GameObject* g, const Frame& parent, Canvas* canvas, std::vector<Node>& out);
  void route();
  const Node* hitNode(Vec2 p) const;
  void populate(MeshBuilder& mesh, const std::vector<Node>& nodes, bool clip);

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<std::pair<Ref<Canvas>, std::vector<Node>>> lists_;  // by draw order
  std::vector<Finger> fingers_;
  uint64_t nextCanvasOrder_ = 1;
  int drawn_ = 0;
  int overlayPass_ = -1;
  int cameraPass_ = -1;
  Renderer* renderer_ = nullptr;
  Vec2 lastScreen_{0, 0};
  Ref<UiBehaviour> hovered_;
};

}  // namespace engine::ui

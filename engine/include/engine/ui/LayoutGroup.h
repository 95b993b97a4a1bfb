#pragma once
// Automatic layout: rows, columns and grids of child widgets, and a fitter
// that sizes a rectangle to what its children need (a scroll view's content
// grows with the cells added to it).
//
// A layout group places its active children (those without a LayoutElement
// with ignoreLayout) inside its rectangle less the padding, in child order,
// `spacing` apart. The block of children sits in the rectangle as
// childAlignment says. The group takes over the children's anchors (top-left
// of the group) and positions; with childControlWidth/Height it also sets
// their size on that axis from their min / preferred / flexible sizes (a
// LayoutElement on the child, or a nested group's needs, else 0), and with
// childForceExpandWidth/Height spare room is shared out among the children.
// Without size control a child keeps its own size (sizeDelta); with force
// expand it then sits in its widened slot by childAlignment.
//
// Groups and fitters run inside the event system's layout pass, so children
// created or moved during a frame are placed before that frame is drawn and
// before its touches are hit tested.
#include "engine/ui/Text.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

// Sizes a child asks of the layout group it is in (canvas units; negative:
// not set). `ignoreLayout` leaves the child out of the group.
class LayoutElement : public UiBehaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

// What a child or a group needs along one axis.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

class LayoutGroup : public UiBehaviour {
 public:
  // Padding inside the rectangle (canvas units).
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The group's own needs along an axis (0 x, 1 y) for a rectangle of
  // `width` (grids wrap by width; others ignore it).
  virtual LayoutSizes sizes(int axis, float width) const = 0;
  // Places the children inside `rect` (the group's rectangle, its frame).
  virtual void arrange(const Rect& rect) = 0;

  void layoutChildren() override;

 protected:
  struct Child {
    RectTransform* rect;
    LayoutSizes size[2];
  };
  // Active children that take part, with their sizes (controlled axes from
  // their layout needs, others from their own rectangle).
  std::vector<Child> children(bool controlX, bool controlY) const;
  // Puts a child's top-left corner at `pos` (offset from the group's top-left
  // corner, y down) with the given size.
  static void place(RectTransform& child, Vec2 pos, Vec2 size);
  float padding(int axis) const { return axis == 0 ? float(paddingLeft + paddingRight) : float(paddingTop + paddingBottom); }
  // 0 start (left / top), 0.5 middle, 1 end (right / bottom) for the axis.
  float alignment(int axis) const;
};

// Row (horizontal) or column (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  LayoutSizes sizes(int axis, float width) const override;
  void arrange(const Rect& rect) override;

 protected:
  explicit LinearLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

 private:
  int mainAxis_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Cells of cellSize, filled row by row from the top-left. Flexible fits as
// many columns as the width allows; the fixed constraints keep
// constraintCount columns or rows.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  // Columns used for `count` children in a rectangle of `width`.
  int columnsFor(int count, float width) const;
  LayoutSizes sizes(int axis, float width) const override;
  void arrange(const Rect& rect) override;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sets its rectangle's size on the fitted axes to the layout group's (on the
// same object) min or preferred size, before the rectangle is placed.
class ContentSizeFitter : public UiBehaviour {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void fitSize(const Rect& parentRect) override;
};

// What a rectangle needs along an axis: its layout group's needs, else its
// LayoutElement's, else nothing.
LayoutSizes layoutSizesOf(const GameObject& g, int axis, float width);

}  // namespace engine::ui

namespace engine {
template <>
struct FieldCodec<ui::GridConstraint> {
  static bool read(ui::GridConstraint& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::GridConstraint v) { return static_cast<int>(v); }
  static const char* name() { return "GridConstraint"; }
};
template <>
struct FieldCodec<ui::FitMode> {
  static bool read(ui::FitMode& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::FitMode v) { return static_cast<int>(v); }
  static const char* name() { return "FitMode"; }
};
}  // namespace engine

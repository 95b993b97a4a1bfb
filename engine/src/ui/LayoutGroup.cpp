// Layout groups (row, column, grid) and the content size fitter.
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// A disabled group counts as no group at all, so its object reports only what a LayoutElement
// gives.
LayoutGroup* groupOn(const GameObject& g) {
  auto* lg = g.getComponent<LayoutGroup>();
  return lg && lg->enabled() ? lg : nullptr;
}

// A negative value on the element means not set and keeps the base value. Preferred is then raised
// to min: base min 40 and preferred 100 with minWidth 120 gives 120 for both.
// LinearLayoutGroup::arrange needs that order for its clamp.
LayoutSizes elementSizes(const LayoutElement& e, int axis, LayoutSizes base) {
  float mn = axis == 0 ? e.minWidth : e.minHeight;
  float pr = axis == 0 ? e.preferredWidth : e.preferredHeight;
  float fl = axis == 0 ? e.flexibleWidth : e.flexibleHeight;
  if (mn >= 0) base.min = mn;
  if (pr >= 0) base.preferred = pr;
  if (fl >= 0) base.flexible = fl;
  base.preferred = std::max(base.preferred, base.min);
  return base;
}
}  // namespace

// The group's computed sizes come first and the element overrides them value by value. The width
// matters to grids, whose height depends on how many columns fit.
LayoutSizes layoutSizesOf(const GameObject& g, int axis, float width) {
  LayoutSizes s;
  if (LayoutGroup* lg = groupOn(g)) s = lg->sizes(axis, width);
  if (auto* e = g.getComponent<LayoutElement>(); e && e->enabled()) s = elementSizes(*e, axis, s);
  return s;
}

// ---- shared group helpers ------------------------------------------------------

void LayoutGroup::layoutChildren() {
  if (RectTransform* rt = rectTransform()) arrange(rt->rect());
}

// Treats the anchor as a row-major 3 by 3 table and returns 0, 0.5 or 1 from left or top. Index 5
// gives column 2 and row 1, so 1 horizontally and 0.5 vertically.
float LayoutGroup::alignment(int axis) const {
  int a = static_cast<int>(childAlignment);
  return 0.5f * static_cast<float>(axis == 0 ? a % 3 : a / 3);
}

// Gathers the children that take part in layout, with their sizes per axis. It is const but not
// free of effects: fitters on the children write their sizeDelta here, even when only sizes() was
// asked for. Nested groups are measured by recursion through layoutSizesOf.
std::vector<LayoutGroup::Child> LayoutGroup::children(bool controlX, bool controlY) const {
  std::vector<Child> out;
  RectTransform* self = rectTransform();
  Rect parent = self ? self->rect() : Rect{};
  for (Transform* t : gameObject()->transform().children()) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) continue;
    auto* rt = g->getComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = g->getComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
    // A child sizing itself does so before its siblings are placed around it.
    if (auto* fit = g->getComponent<ContentSizeFitter>(); fit && fit->enabled()) fit->fitSize(parent);
    Child c{rt, {}};
    // Resolved after the fitter ran, so it sees the fitted sizeDelta. An axis the group doesn't
    // control uses this size as both min and preferred and therefore cannot shrink.
    Vec2 own = layoutRect(parent, rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta, rt->anchoredPosition).size();
    for (int a = 0; a < 2; ++a) {
      bool control = a == 0 ? controlX : controlY;
      c.size[a] = control ? layoutSizesOf(*g, a, own.x) : LayoutSizes{own[a], own[a], 0.f};
    }
    out.push_back(c);
  }
  return out;
}

// Takes pos as the top-left corner, measured right and down from the parent's top-left. Both
// anchors go to that corner, so sizeDelta is the full size and the y offset turns negative.
// Position (10, 20), size (100, 40) and a centred pivot give (60, -40).
void LayoutGroup::place(RectTransform& child, Vec2 pos, Vec2 size) {
  child.anchorMin = {0, 1};
  child.anchorMax = {0, 1};
  child.sizeDelta = size;
  child.anchoredPosition = {pos.x + child.pivot.x * size.x, -pos.y - (1.f - child.pivot.y) * size.y};
}

// ---- row / column -------------------------------------------------------------------

LayoutSizes LinearLayoutGroup::sizes(int axis, float) const {
  auto kids = children(childControlWidth, childControlHeight);
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes s;
  for (const Child& c : kids) {
    const LayoutSizes& k = c.size[axis];
    // Force expand gives each child at least one share of spare room. arrange() repeats this rule,
    // and the two must agree or the slots won't add up to the group's size.
    float flex = expand ? std::max(k.flexible, 1.f) : k.flexible;
    if (axis == mainAxis_) {
      s.min += k.min;
      s.preferred += k.preferred;
      s.flexible += flex;
    } else {
      s.min = std::max(s.min, k.min);
      s.preferred = std::max(s.preferred, k.preferred);
      s.flexible = std::max(s.flexible, flex);
    }
  }
  float gaps = axis == mainAxis_ && kids.size() > 1 ? spacing * float(kids.size() - 1) : 0.f;
  s.min += padding(axis) + gaps;
  s.preferred += padding(axis) + gaps;
  return s;
}

void LinearLayoutGroup::arrange(const Rect& rect) {
  bool control[2] = {childControlWidth, childControlHeight};
  bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  auto kids = children(control[0], control[1]);
  if (kids.empty()) return;
  int a = mainAxis_, b = 1 - mainAxis_;
  float start[2] = {float(paddingLeft), float(paddingTop)};
  Vec2 avail = rect.size() - Vec2(padding(0), padding(1));

  // Main axis: slots from min / preferred sizes, spare room by flexibility.
  LayoutSizes total = sizes(a, rect.width);
  float size = rect.size()[a];
  float grow = 0.f, shrinkT = 1.f, surplus = 0.f;
  // With room to spare, flexible children share it: 300 against a preferred 200 and flexibility 2
  // grows 50 per share. Without flexibility the whole block shifts by the alignment instead.
  if (size >= total.preferred) {
    float extra = size - total.preferred;
    if (total.flexible > 0.f) grow = extra / total.flexible;
    else surplus = extra;
  } else {
    // Fraction of the way from min to preferred: size 150 between 100 and 200 gives 0.5. Below min
    // it stays 0, so children keep their min and overflow. Equal min and preferred would divide by
    // zero.
    shrinkT = total.preferred > total.min ? std::max(0.f, (size - total.min) / (total.preferred - total.min)) : 0.f;
  }
  float pos = start[a] + surplus * alignment(a);
  for (const Child& c : kids) {
    const LayoutSizes& k = c.size[a];
    float flex = expand[a] ? std::max(k.flexible, 1.f) : k.flexible;
    float slot = k.min + (k.preferred - k.min) * shrinkT + grow * flex;
    // An uncontrolled child keeps its own size and is only aligned inside its slot, which may have
    // grown.
    float childMain = control[a] ? slot : k.preferred;
    float offMain = pos + (slot - childMain) * alignment(a);

    const LayoutSizes& cs = c.size[b];
    float childCross = cs.preferred;
    if (control[b]) {
      float flexCross = expand[b] ? std::max(cs.flexible, 1.f) : cs.flexible;
      // Fills the cross axis if flexible, otherwise stops at preferred, and never goes below min.
      // With 200 available, a child preferring 120 gets 120, or 200 when flexible.
      childCross = std::clamp(avail[b], cs.min, flexCross > 0.f ? std::max(avail[b], cs.min) : cs.preferred);
    }
    float offCross = start[b] + (avail[b] - childCross) * alignment(b);

    Vec2 p(0), s(0);
    p[a] = offMain;
    p[b] = offCross;
    s[a] = childMain;
    s[b] = childCross;
    place(*c.rect, p, s);
    pos += slot + spacing;
  }
}

// ---- grid ---------------------------------------------------------------------------

int GridLayoutGroup::columnsFor(int count, float width) const {
  int n = std::max(count, 1);
  switch (constraint) {
    case GridConstraint::FixedColumnCount: return std::max(1, constraintCount);
    case GridConstraint::FixedRowCount: {
      int rows = std::max(1, constraintCount);
      // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
      return (n + rows - 1) / rows;
    }
    case GridConstraint::Flexible:
    default: {
      float step = cellSize.x + spacing.x;
      if (step <= 0.f) return n;
      // The last column has no gap after it, so one spacing is added before dividing. Width 320,
      // padding 20, cell 90 and gap 15 give 315 / 105 = 3; the small slack keeps an exact fit from
      // rounding down to 2.
      int fit = static_cast<int>(std::floor((width - padding(0) + spacing.x + 0.001f) / step));
      return std::max(1, fit);
    }
  }
}

LayoutSizes GridLayoutGroup::sizes(int axis, float width) const {
  int n = static_cast<int>(children(false, false).size());
  LayoutSizes s;
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    // A free grid can narrow to one column but prefers a near-square: 10 children ask for 4
    // columns.
    if (constraint == GridConstraint::Flexible) prefCols = std::max(1, int(std::ceil(std::sqrt(float(n)))));
    else minCols = prefCols = columnsFor(n, width);
    auto extent = [&](int cols) { return padding(0) + cols * cellSize.x + (cols - 1) * spacing.x; };
    s.min = extent(minCols);
    s.preferred = extent(prefCols);
  } else {
    // Height follows from the width passed in, so the width must be settled first. An empty grid
    // is just its padding high.
    int cols = columnsFor(n, width);
    int rows = n > 0 ? (n + cols - 1) / cols : 0;
    s.min = s.preferred = padding(1) + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  }
  return s;
}

void GridLayoutGroup::arrange(const Rect& rect) {
  auto kids = children(false, false);
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols = columnsFor(n, rect.width);
  // Aligns the columns really filled, so 2 children in a 5-column grid are centred as a pair.
  int usedCols = std::min(cols, n);
  int rows = (n + cols - 1) / cols;
  Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  Vec2 avail = rect.size() - Vec2(padding(0), padding(1));
  Vec2 origin{paddingLeft + (avail.x - block.x) * alignment(0), paddingTop + (avail.y - block.y) * alignment(1)};
  for (int i = 0; i < n; ++i) {
    Vec2 cell{float(i % cols), float(i / cols)};
    place(*kids[i].rect, origin + cell * (cellSize + spacing), cellSize);
  }
}

// ---- fitter ---------------------------------------------------------------------------

void ContentSizeFitter::fitSize(const Rect& parentRect) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  FitMode fit[2] = {horizontalFit, verticalFit};
  for (int a = 0; a < 2; ++a) {
    if (fit[a] == FitMode::Unconstrained) continue;
    float stretch = (rt->anchorMax[a] - rt->anchorMin[a]) * parentRect.size()[a];
    // Height may wrap by width (grids), so width goes first.
    float width = (rt->anchorMax.x - rt->anchorMin.x) * parentRect.width + rt->sizeDelta.x;
    LayoutSizes s = layoutSizesOf(*gameObject(), a, width);
    float target = fit[a] == FitMode::MinSize ? s.min : s.preferred;
    rt->sizeDelta[a] = target - stretch;
  }
}

}  // namespace engine::ui

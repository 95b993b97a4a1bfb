// Rows, columns and grids of widgets, the content size fitter, and a scroll
// view whose cells are created while the game runs.
#include <gtest/gtest.h>

#include <optional>

#include "UiFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// A child's place inside its group: offset of its top-left corner from the
// group's top-left corner (y down) and its size, canvas units.
struct Place {
  float x, y, w, h;
};

// Rects are y up with their origin at the bottom-left, so a top edge is y + height. With a group
// 300 high at y = 0, a child at y = 250 that is 20 high sits 300 - 270 = 30 below the group's top.
Place placeIn(const RectTransform& group, const RectTransform& child) {
  const Rect& g = group.rect();
  const Rect& c = child.rect();
  return {c.x - g.x, (g.y + g.height) - (c.y + c.height), c.width, c.height};
}

// A 400x300 panel with padding left 10, right 20, top 30, bottom 40 (so
// 370x230 inside) holding children of 50x20, 60x30 and 70x40.
std::string panelScene(const std::string& group, const std::string (&extra)[3]) {
  const char* sizes[3] = {"[50, 20]", "[60, 30]", "[70, 40]"};
  std::string kids;
  for (int i = 0; i < 3; ++i) {
    // Each extra is either empty, the word "inactive", or the JSON of one more component. The word
    // only switches the child off and must be cleared, or it would be pasted into the component
    // list and break the JSON.
    std::string more = extra[i];
    bool inactive = more == "inactive";
    if (inactive) more.clear();
    kids += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + "\"" +
            (inactive ? R"(, "active": false)" : "") + R"(, "components": [{"type": "RectTransform", "sizeDelta": )" +
            sizes[i] + "}, {\"type\": \"Image\"}" + (more.empty() ? "" : ", " + more) + "]}";
  }
  return R"({"name": "Groups", "objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
    "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]},
      {"type": "Image"}, )" +
         group + R"(], "children": [)" + kids + "]}]}]}";
}

TEST(LayoutGroups, PlaceChildrenByPaddingSpacingAlignmentAndSizeControl) {
  // Has no comma at its end, so it must come last in a group's fields.
  const std::string pad = R"("paddingLeft": 10, "paddingRight": 20, "paddingTop": 30, "paddingBottom": 40)";
  auto element = [](const std::string& fields) { return R"({"type": "LayoutElement", )" + fields + "}"; };
  // A group's JSON, one extra for each child and the place each should get. An empty place means
  // that the child is not checked, as for a child that the group leaves out.
  struct Case {
    const char* what;
    std::string group;
    std::string extra[3];
    std::optional<Place> expect[3];
  };
  // Three of these and two gaps of 5 take 310 of the 370 units. The 60 left over go to the only
  // child with a flexible width, which grows to 160.
  const std::string pref100 = element(R"("preferredWidth": 100)");
  // The minimum is a floor and the preferred height a wish; when the column is short, each child
  // lands the same fraction of the way between them.
  const std::string shrinkable = element(R"("minHeight": 20, "preferredHeight": 100)");
  // Lengths add up from the padding. The first row starts at 10, then 10 + 50 + 5 = 65, then 65 +
  // 60 + 5 = 130. Aligned lower right, the 190 units of content end at 400 - 20 = 380 and so start
  // at 190, with every bottom edge at 260. The centred column is 110 high in 230 of room, so it
  // starts at 30 + 60 = 90. The flexible grid fits three columns, since 3 * 100 + 2 * 10 = 320 is
  // within 370; the spare 50 shifts the block by 25, to 35.
  const Case cases[] = {
      {"row from the top-left, own sizes",
       R"({"type": "HorizontalLayoutGroup", "spacing": 5, "childForceExpandWidth": false, "childForceExpandHeight": false, )" + pad + "}",
       {},
       {Place{10, 30, 50, 20}, Place{65, 30, 60, 30}, Place{130, 30, 70, 40}}},
      {"row aligned lower right",
       R"({"type": "HorizontalLayoutGroup", "spacing": 5, "childAlignment": "LowerRight", "childForceExpandWidth": false, "childForceExpandHeight": false, )" + pad + "}",
       {},
       {Place{190, 240, 50, 20}, Place{245, 230, 60, 30}, Place{310, 220, 70, 40}}},
      {"row controlling and expanding both sizes shares the room",
       R"({"type": "HorizontalLayoutGroup", "spacing": 5, "childControlWidth": true, "childControlHeight": true, )" + pad + "}",
       {},
       {Place{10, 30, 120, 230}, Place{135, 30, 120, 230}, Place{260, 30, 120, 230}}},
      {"row without expand: spare width goes to the flexible child",
       R"({"type": "HorizontalLayoutGroup", "spacing": 5, "childControlWidth": true, "childForceExpandWidth": false, "childForceExpandHeight": false, )" + pad + "}",
       {pref100, element(R"("preferredWidth": 100, "flexibleWidth": 1)"), pref100},
       {Place{10, 30, 100, 20}, Place{115, 30, 160, 30}, Place{280, 30, 100, 40}}},
      {"row expanding without size control centres children in wider slots",
       R"({"type": "HorizontalLayoutGroup", "spacing": 5, "childAlignment": "UpperCenter", "childForceExpandHeight": false, )" + pad + "}",
       {},
       // 180 spare units widen each slot by 60: slots of 110, 120 and 130.
       {Place{40, 30, 50, 20}, Place{155, 30, 60, 30}, Place{280, 30, 70, 40}}},
      {"column centred both ways",
       R"({"type": "VerticalLayoutGroup", "spacing": 10, "childAlignment": "MiddleCenter", "childForceExpandWidth": false, "childForceExpandHeight": false, )" + pad + "}",
       {},
       {Place{170, 90, 50, 20}, Place{165, 120, 60, 30}, Place{160, 160, 70, 40}}},
      {"column too short shrinks children between min and preferred",
       R"({"type": "VerticalLayoutGroup", "childControlHeight": true, "childForceExpandWidth": false, "childForceExpandHeight": false, )" + pad + "}",
       {shrinkable, shrinkable, shrinkable},
       // 230 of room for 300 preferred, 60 min: each 20 + 80 * 170 / 240.
       {Place{10, 30, 50, 76.667f}, Place{10, 106.667f, 60, 76.667f}, Place{10, 183.333f, 70, 76.667f}}},
      {"inactive and ignored children take no room",
       R"({"type": "HorizontalLayoutGroup", "spacing": 5, "childForceExpandWidth": false, "childForceExpandHeight": false, )" + pad + "}",
       {"inactive", "", element(R"("ignoreLayout": true)")},
       {std::nullopt, Place{10, 30, 60, 30}, std::nullopt}},
      {"grid with two fixed columns",
       R"({"type": "GridLayoutGroup", "cellSize": [100, 50], "spacing": [10, 5], "constraint": "FixedColumnCount", "constraintCount": 2, )" + pad + "}",
       {},
       {Place{10, 30, 100, 50}, Place{120, 30, 100, 50}, Place{10, 85, 100, 50}}},
      {"flexible grid fits three columns, block centred",
       R"({"type": "GridLayoutGroup", "cellSize": [100, 50], "spacing": [10, 5], "childAlignment": "UpperCenter", )" + pad + "}",
       {},
       {Place{35, 30, 100, 50}, Place{145, 30, 100, 50}, Place{255, 30, 100, 50}}},
      {"grid with one fixed row",
       R"({"type": "GridLayoutGroup", "cellSize": [80, 60], "constraint": "FixedRowCount", "constraintCount": 1, "childAlignment": "LowerLeft", )" + pad + "}",
       {},
       {Place{10, 200, 80, 60}, Place{90, 200, 80, 60}, Place{170, 200, 80, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for every case, so no layout carries over from the one before.
    UiWorld ui;
    ASSERT_TRUE(ui.load(panelScene(c.group, c.extra)));
    auto* panel = ui.rect("Canvas/Panel");
    for (int i = 0; i < 3; ++i) {
      if (!c.expect[i]) continue;
      auto* child = ui.rect("Canvas/Panel/C" + std::to_string(i));
      ASSERT_NE(child, nullptr);
      Place got = placeIn(*panel, *child), want = *c.expect[i];
      EXPECT_NEAR(got.x, want.x, 0.01f) << "child " << i;
      EXPECT_NEAR(got.y, want.y, 0.01f) << "child " << i;
      EXPECT_NEAR(got.w, want.w, 0.01f) << "child " << i;
      EXPECT_NEAR(got.h, want.h, 0.01f) << "child " << i;
    }
    // What is drawn and touched is where the group put it.
    for (int i = 0; i < 3; ++i) {
      if (!c.expect[i]) continue;
      std::string path = "Canvas/Panel/C" + std::to_string(i);
      // The panel has an image too and lies behind its children, so comparing with the child's own
      // image proves that the hit area moved with the layout, not just that something was hit.
      EXPECT_EQ(ui.events().raycast(ui.centre(path)), ui.find(path)->getComponent<ui::Image>()) << path;
    }
  }
}

TEST(LayoutGroups, FitterSizesNestedGroupsAndFollowsChanges) {
  UiWorld ui;
  // A column of a header and a 3-column grid; the column fits both ways.
  ASSERT_TRUE(ui.load(R"({"name": "Fit", "objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
    "children": [{"name": "Column", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [10, 10]},
        {"type": "VerticalLayoutGroup", "spacing": 10, "paddingLeft": 5, "paddingRight": 5, "paddingTop": 5, "paddingBottom": 5,
         "childControlWidth": true, "childControlHeight": true, "childForceExpandWidth": true, "childForceExpandHeight": false},
        {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"}],
      "children": [
        {"name": "Header", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "LayoutElement", "preferredWidth": 200, "preferredHeight": 40}]},
        {"name": "Grid", "components": [{"type": "RectTransform"},
          {"type": "GridLayoutGroup", "cellSize": [100, 80], "spacing": [4, 4], "constraint": "FixedColumnCount", "constraintCount": 3}],
         "children": [
          {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "C", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "D", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}]})"));
  // The column is declared as 10 × 10, so any other size measured here comes from the fitter.
  auto* column = ui.rect("Canvas/Column");
  // Grid: 3 * 100 + 2 * 4 = 308 wide, 2 rows = 164 high.
  EXPECT_FLOAT_EQ(column->rect().width, 5 + 308 + 5);
  // Padding, header, one gap, grid and padding again: 224. The column can only know this once the
  // grid has worked out its own height from its cells.
  EXPECT_FLOAT_EQ(column->rect().height, 5 + 40 + 10 + 164 + 5);
  // The header prefers 200, but the grid makes the column wider and forced expansion stretches the
  // header to match.
  EXPECT_FLOAT_EQ(ui.rect("Canvas/Column/Header")->rect().width, 308) << "expanded to the column";
  // Anchor and pivot are both at the top, so the top edge stays at the screen's 720 while the
  // height changes.
  EXPECT_FLOAT_EQ(column->rect().y + column->rect().height, 720) << "grows down from its top-left pivot";
  // D is the fourth cell in rows of three, so it opens the second row: x is 0 and y is 80 + 4 =
  // 84.
  Place d = placeIn(*ui.rect("Canvas/Column/Grid"), *ui.rect("Canvas/Column/Grid/D"));
  EXPECT_FLOAT_EQ(d.x, 0);
  EXPECT_FLOAT_EQ(d.y, 84);

  // Hiding a cell shrinks the grid to one row and the column with it, in the
  // same frame.
  ui.find("Canvas/Column/Grid/D")->setActive(false);
  // One step has to carry the change through both levels, grid first and column after it. Three
  // cells are left and fill a single row, so the grid drops from 164 to 80.
  ui.step();
  EXPECT_FLOAT_EQ(column->rect().height, 5 + 40 + 10 + 80 + 5);
}

// Fills a scroll view's content with buttons when it first updates, as a
// level list does from save data.
class CellSpawner : public Behaviour {
 public:
  // Set by the test after the component is added; until then `Update` does nothing and tries again
  // next frame.
  Ref<GameObject> content;
  int count = 20;
  // Names of the cells clicked, in order, so a stray or repeated click shows up.
  std::vector<std::string> clicked;
  void Update() override {
    // Runs once only; without the flag each frame would add another full set of cells.
    if (spawned_ || !content) return;
    spawned_ = true;
    for (int i = 0; i < count; ++i) {
      GameObject* cell = GameObject::create("Cell" + std::to_string(i), content.get());
      auto* rt = cell->addComponent<RectTransform>();
      // The group controls width but not height, so the 10 is replaced while the 100 stays and
      // sets the row height.
      rt->sizeDelta = {10, 100};  // the group sets the width
      cell->addComponent<ui::Image>();
      auto* button = cell->addComponent<Button>();
      // The name is copied into the listener because this variable ends with the loop pass. The
      // listener also keeps a pointer to the spawner, which must therefore live as long as its
      // buttons can be clicked.
      std::string name = cell->name();
      button->onClick.addListener([this, name] { clicked.push_back(name); });
    }
  }

 private:
  bool spawned_ = false;
};

TEST(LayoutGroups, CellsCreatedAtRunTimeAreLaidOutAtOnceAndScrollIntoView) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"name": "List", "objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
    "children": [{"name": "Scroll", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 500]}, {"type": "Image"}, {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "Canvas/Scroll/Content", "horizontal": false, "movementType": "Clamped",
         "inertia": false}],
      "children": [{"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "VerticalLayoutGroup", "spacing": 10, "paddingTop": 10, "paddingBottom": 10, "paddingLeft": 20,
         "paddingRight": 20, "childControlWidth": true, "childForceExpandWidth": true, "childForceExpandHeight": false},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]}]}]})"));
  auto* content = ui.rect("Canvas/Scroll/Content");
  auto* scroll = ui.find("Canvas/Scroll")->getComponent<ScrollRect>();
  auto* spawner = GameObject::create("Spawner")->addComponent<CellSpawner>();
  // Must be set before the step below, or the first `Update` would find no content and make no
  // cells.
  spawner->content = ui.find("Canvas/Scroll/Content");
  ui.step();  // the spawner's Update makes the cells

  // Placed, sized and touchable in the frame they were made in.
  ASSERT_NE(ui.rect("Canvas/Scroll/Content/Cell19"), nullptr);
  // Twenty cells, nineteen gaps and two paddings make 2210. The content was declared with height
  // 0, so all of it comes from the fitter.
  EXPECT_FLOAT_EQ(content->rect().height, 10 + 20 * 100 + 19 * 10 + 10);
  Rect view = ui.rect("Canvas/Scroll")->screenRect();
  // The first two cells show the spacing and the last shows that it holds to the end. A cell and
  // its gap take 110 units, so Cell19 starts 10 + 19 * 110 = 2100 below the view's top, laid out
  // although it is far outside the 500 units that show.
  for (int i : {0, 1, 19}) {
    auto* cell = ui.rect("Canvas/Scroll/Content/Cell" + std::to_string(i));
    Rect r = cell->screenRect();
    EXPECT_FLOAT_EQ(r.width, 400 - 40) << i;
    EXPECT_FLOAT_EQ(r.height, 100) << i;
    EXPECT_FLOAT_EQ(r.x, view.x + 20) << i;
    EXPECT_FLOAT_EQ(view.max().y - r.max().y, 10 + 110 * i) << i;
  }
  // Cell1 covers 120 to 220 units below the top of the view, so its centre is in sight and can be
  // touched before any scrolling.
  EXPECT_EQ(ui.events().raycast(ui.centre("Canvas/Scroll/Content/Cell1")),
            ui.find("Canvas/Scroll/Content/Cell1")->getComponent<ui::Image>());

  // Swipe up until the list stops: the last cell comes into view and a tap
  // on it clicks it.
  Vec2 start = view.center() - Vec2(0, 200);
  // Six swipes of 400 could move the list 2400 units, but only 1710 are available, so the last
  // ones push against the end and test the clamp.
  for (int swipe = 0; swipe < 6; ++swipe) {
    int f = ui.down(start);
    ui.step();
    ui.drag(f, start, start + Vec2(0, 400), 8);
    ui.up(f);
    ui.step();
  }
  // The content hangs from its top edge, so its y is the distance scrolled, and at most its height
  // less the view's: 1710.
  EXPECT_NEAR(content->anchoredPosition.y, 2210 - 500, 0.5f) << "clamped at the bottom";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-3f);
  Rect last = ui.rect("Canvas/Scroll/Content/Cell19")->screenRect();
  EXPECT_NEAR(last.y, view.y + 10, 0.5f) << "the last cell sits above the bottom padding";
  // The swipes started on top of the buttons, so this shows that scrolling takes the press away
  // from them. It has to be checked before the tap below adds a click.
  EXPECT_TRUE(spawner->clicked.empty()) << "swipes are not clicks";
  ui.tap(last.center());
  EXPECT_EQ(spawner->clicked, (std::vector<std::string>{"Cell19"}));
}

}  // namespace

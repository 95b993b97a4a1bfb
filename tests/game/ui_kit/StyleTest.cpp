// Text styles: a styled text takes its style's look each time it is enabled,
// and a style the table does not have leaves the text as it is.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "engine/Log.h"
#include "support/TestWorld.h"
#include "ui_kit/GameUIStyleManager.h"
#include "ui_kit/StyleApplier.h"

using namespace engine;

namespace {

// A table of six styles (no button styles) and three texts asking for a
// heading with shadow and outline, a plain content style, and a button style.
const char* kScene = R"({"name": "Styles", "objects": [
  {"name": "Table", "components": [{"type": "GameUIStyleManager", "styles": [
    {"fontSize": 60, "fontColor": "#FFC21A", "ifShadow": true, "shadowColor": "#00000099",
     "ifOutline": true, "outlineColor": "#0D1620"},
    {"fontSize": 46}, {"fontSize": 34}, {"fontSize": 30, "fontColor": "#FFFFFF"}, {"fontSize": 28}, {"fontSize": 24}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Heading", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "A", "fontSize": 10},
                                      {"type": "StyleApplier", "myStyle": 0}]},
    {"name": "Body", "components": [{"type": "RectTransform"},
                                   {"type": "Text", "text": "B", "fontSize": 10, "shadow": true, "shadowColor": "#FF0000"},
                                   {"type": "StyleApplier", "myStyle": 3}]},
    {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "C", "fontSize": 12,
                                      "color": "#00FF00"},
                                     {"type": "StyleApplier", "myStyle": 6}]}]}]})";

ui::Text* text(const char* path) { return GameObject::find(path)->getComponent<ui::Text>(); }

}  // namespace

TEST(TextStyles, AppliedOnEnableWithTheirEffectsAndAMissingStyleIsLoggedAndLeftAlone) {
  game::registerGameTypes();
  World world(testing_support::testConfig());
  Log::Capture cap;
  ASSERT_TRUE(world.loadSceneFromString(kScene));
  world.step(1.0 / 60.0);

  struct Case {
    const char* path;
    float size;
    Color colour;
    bool shadow, outline;
  } cases[] = {
      {"Canvas/Heading", 60, Color(1.f, 0xC2 / 255.f, 0x1A / 255.f, 1.f), true, true},
      // A style without effects leaves the text's own shadow on.
      {"Canvas/Body", 30, Color::white(), true, false},
      // Past the end of the table: the text keeps its look.
      {"Canvas/Button", 12, Color(0, 1, 0, 1), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui::Text* t = text(c.path);
    EXPECT_FLOAT_EQ(t->fontSize, c.size);
    EXPECT_NEAR(t->color.r, c.colour.r, 0.01f);
    EXPECT_NEAR(t->color.g, c.colour.g, 0.01f);
    EXPECT_NEAR(t->color.b, c.colour.b, 0.01f);
    EXPECT_EQ(t->shadow, c.shadow);
    EXPECT_EQ(t->outline, c.outline);
  }
  EXPECT_TRUE(cap.contains("1988 : Style With Enum ButtonStyleANot Found , Array out of bounds"));
  EXPECT_NEAR(text("Canvas/Body")->shadowColor.r, 1.f, 0.01f) << "the text's own shadow colour stays";

  // Changed while disabled, re-enabled: the style is put back, the effects set once more.
  ui::Text* headingText = text("Canvas/Heading");
  GameObject* heading = headingText->gameObject();
  heading->setActive(false);
  headingText->fontSize = 5;
  headingText->outlineColor = Color(1, 1, 1, 1);
  heading->setActive(true);
  EXPECT_FLOAT_EQ(headingText->fontSize, 60);
  EXPECT_NEAR(headingText->outlineColor.r, 0x0D / 255.f, 0.01f);
  EXPECT_EQ(heading->getComponents<game::StyleApplier>().size(), 1u);
}

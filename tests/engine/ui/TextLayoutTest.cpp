// Text layout: wrapping, alignment, rich-text tags and best fit.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Each codepoint is narrowed to a char, so this suits only ASCII text such as the strings used
// here.
std::string glyphs(const TextLayout& l) {
  std::string s;
  for (auto& g : l.glyphs) s += static_cast<char>(g.codepoint);
  return s;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  // Members are built in order of declaration, so the world exists before the default font is
  // asked for, and it is destroyed after the font pointer is released.
  ui_test::UiWorld ui;
  std::shared_ptr<Font> font = Font::defaultFont();
  // The size of 20 must match the 20 given to advance() and ascent() in the tests, or their
  // expected widths and heights no longer apply.
  TextLayout lay(const std::string& text, Vec2 box, TextAnchor a = TextAnchor::UpperLeft, bool wrap = true,
                 bool rich = true) {
    return layoutText(text, *font, 20, FontStyle::Normal, Color::white(), a, wrap, 1.f, rich, box);
  }
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksWordsLongerThanTheLine) {
  ASSERT_NE(font, nullptr);
  // Widths are measured from the font instead of written as numbers, so the cases hold whatever
  // its glyph sizes are. The extra 1 in the cases leaves room for rounding.
  float word = font->advance('m', 20) * 4;  // "mmmm"
  float space = font->advance(' ', 20);
  // Three words and two spaces fit on one line, and two words and one space give two lines. Twelve
  // letters without a space break four to a line into three lines. An empty line between two
  // newlines counts, so the last text has four.
  struct Case {
    const char* text;
    float width;
    bool wrap;
    int lines;
  } cases[] = {
      {"mmmm mmmm mmmm", word * 3 + space * 2 + 1, true, 1},
      {"mmmm mmmm mmmm", word * 2 + space + 1, true, 2},
      {"mmmm mmmm mmmm", word + 1, true, 3},
      {"mmmmmmmmmmmm", word + 1, true, 3},
      {"mmmm mmmm mmmm", word + 1, false, 1},
      {"one\ntwo\n\nfour", 1000, true, 4},
  };
  for (const Case& c : cases) {
    TextLayout l = lay(c.text, {c.width, 500}, TextAnchor::UpperLeft, c.wrap);
    EXPECT_EQ(l.lines, c.lines) << c.text << " in " << c.width;
    // Without wrapping a line may run past the box, so only wrapped cases are held to the width.
    // The check is on where each glyph starts.
    if (c.wrap) {
      for (auto& g : l.glyphs) {
        EXPECT_LE(g.origin.x, c.width) << c.text;
      }
    }
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsBox) {
  const Vec2 box{400, 200};
  // The block is measured once in the corner layout, and the expected offsets are worked out from
  // that size.
  TextLayout ref = lay("Hi", box);
  float w = ref.size.x, h = ref.size.y;
  struct Case {
    TextAnchor a;
    float left;    // expected x of the first glyph's pen
    float topGap;  // expected space above the block
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0},
      {TextAnchor::MiddleCenter, (box.x - w) / 2, (box.y - h) / 2},
      {TextAnchor::LowerRight, box.x - w, box.y - h},
  };
  for (const Case& c : cases) {
    TextLayout l = lay("Hi", box, c.a);
    ASSERT_FALSE(l.glyphs.empty());
    EXPECT_NEAR(l.glyphs[0].origin.x, c.left, 0.01f);
    // A glyph's origin is on the baseline and y grows upwards, so adding the ascent gives the top
    // of the line; the gap is the box height less that.
    float top = l.glyphs[0].origin.y + font->ascent(20);
    EXPECT_NEAR(box.y - top, c.topGap, 0.01f);
  }
}

TEST_F(TextLayoutTest, RichTagsStyleTheirSpanAndUnknownTagsStayVisible) {
  TextLayout l = lay("a<b>b</b><color=#FF0000>c</color><size=40>d</size><i>e</i><wobble>f", {1000, 200});
  // Known tags vanish from the glyphs, while the unknown one stays as eight ordinary characters.
  // The glyph indexes below follow this string.
  EXPECT_EQ(glyphs(l), "abcd" "e<wobble>f");
  ASSERT_GE(l.glyphs.size(), 5u);
  // Glyphs 0 to 4 are a to e, one for each style in turn. Glyph 5 is the '<' of the unknown tag
  // and shows that italics stop at the closing tag.
  EXPECT_TRUE(l.glyphs[0].baseColor);
  EXPECT_NE(l.glyphs[1].font, l.glyphs[0].font) << "<b> takes the bold face";
  EXPECT_FALSE(l.glyphs[2].baseColor);
  EXPECT_EQ(l.glyphs[2].color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(l.glyphs[3].size, 40.f);
  EXPECT_TRUE(l.glyphs[4].italic);
  EXPECT_FALSE(l.glyphs[5].italic);
  // With rich text off the tags are just text.
  EXPECT_EQ(glyphs(lay("<b>x</b>", {1000, 200}, TextAnchor::UpperLeft, true, false)), "<b>x</b>");
}

TEST_F(TextLayoutTest, LinksSpanLinesAndBestFitPicksTheLargestSizeThatFits) {
  // Five m's are too narrow for the link's words, so the link has to continue on another line. Its
  // quoted name contains a space, which must survive parsing.
  TextLayout l = lay("go <link=\"far away\">there and back</link> now", {font->advance('m', 20) * 5, 500});
  ASSERT_EQ(l.links, (std::vector<std::string>{"far away"}));
  EXPECT_GE(l.linkBoxes.size(), 2u) << "a wrapped link has a box on each line";
  // A box refers to its link by index into links; with a single link that is 0 for each of them.
  for (auto& b : l.linkBoxes) EXPECT_EQ(b.link, 0);

  auto* g = engine::GameObject::create("Label");
  auto* t = g->addComponent<Text>();
  t->text = "Level complete";
  t->bestFit = true;
  t->minSize = 8;
  t->maxSize = 100;
  // With wrapping off the text stays on one line, so its width grows with the font size and
  // decides what fits.
  t->wrap = false;
  const TextLayout& fit = t->layout({200, 100});
  EXPECT_LE(fit.size.x, 200.f);
  const float chosen = fit.fontSize;
  // A size strictly between the limits shows that it was found by fitting and not just clamped to
  // minSize or maxSize.
  EXPECT_GT(chosen, 8.f);
  EXPECT_LT(chosen, 100.f);
  // Fitting alone would also pass with a size far too small. Laying the same text out one unit
  // larger and finding it wider than 200 shows that the chosen size is the largest.
  EXPECT_GT(layoutText(t->text, *font, chosen + 1, FontStyle::Normal, Color::white(), TextAnchor::UpperLeft, false, 1,
                       true, {200, 100})
                .size.x,
            200.f)
      << "one size up would not fit";
}

}  // namespace

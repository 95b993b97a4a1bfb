#pragma once
// Text: TrueType text (stb_truetype) with size, colour, alignment, wrapping,
// best fit, shadow and outline, and a rich-text subset:
//   <b>..</b>  <i>..</i>  <color=#RRGGBB>..</color> (or #RRGGBBAA, or a name:
//   white black red green blue yellow orange grey)  <size=N>..</size>
//   <link="name">..</link>  (also <link=name>)
// A tap on a link raises onLinkClick with the link's name as its argument
// (wire it with "dynamic": true, or listen from code). Unknown tags are shown
// as written.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A TrueType font resource ("fonts/DejaVuSans"). A font named X may have a
// bold companion "X-Bold" that <b> and FontStyle::Bold use.
class Font : public Resource {
 public:
  ~Font() override;
  // From the bytes of a .ttf file; nullptr (and an error line) when invalid.
  static std::shared_ptr<Font> fromBytes(std::string bytes, const std::string& path);
  static std::shared_ptr<Font> fromFile(const std::filesystem::path& file, const std::string& path);
  // The shipped default (resources "fonts/DejaVuSans", else the system's DejaVu).
  static std::shared_ptr<Font> defaultFont();
  std::shared_ptr<Font> bold() const;

  // Metrics at a size (em size in units).
  float ascent(float size) const;
  float descent(float size) const;  // negative
  float lineHeight(float size) const;
  float advance(int codepoint, float size) const;
  float kerning(int a, int b, float size) const;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// One laid-out glyph (canvas units, relative to the text rect's min corner).
struct GlyphPlacement {
  int codepoint;
  const Font* font;
  float size;
  Vec2 origin;  // baseline start
  Color color;     // from a <color> tag, else unused
  bool baseColor;  // drawn in the Text's own colour
  bool italic;
  int link;  // index into links, or -1
};
struct TextLayout {
  std::vector<GlyphPlacement> glyphs;
  std::vector<std::string> links;
  // Boxes of link text (relative to the rect's min corner), one per line part.
  struct LinkBox {
    int link;
    Rect box;
  };
  std::vector<LinkBox> linkBoxes;
  Vec2 size{0, 0};  // extent of the text block
  float fontSize = 0;  // after best fit
  int lines = 0;
};

class Text : public Graphic {
 public:
  ResourceRef<Font> font;
  std::string text;
  float fontSize = 32;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.f;
  bool richText = true;
  bool bestFit = false;
  float minSize = 10;
  float maxSize = 64;
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.5f};
  Vec2 shadowOffset{2, -2};
  bool outline = false;
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 2;
  SceneEvent onLinkClick;
  // Links take touches in a box at least this large (canvas units) around
  // their words, so a short link in body text is still a thumb's target;
  // where grown boxes meet, the nearest link wins.
  Vec2 linkTouchSize{0, 0};

  void setText(std::string t) { text = std::move(t); }
  const std::string& getText() const { return text; }
  void setFontSize(float s) { fontSize = s; }

  // Layout for a rectangle of this size (cached until something changes).
  const TextLayout& layout(Vec2 rectSize) const;
  // The link at a screen point, or "" (uses the last layout pass).
  std::string linkAt(Vec2 screenPoint) const;
  // The box a link takes touches in, in the text's rect (origin its corner).
  Rect linkTouchBox(const Rect& wordsBox) const;

  bool handlesPointer() const override;
  void layoutChildren() override;
  void onPointerClick(const PointerEvent& e) override;
  void populate(MeshBuilder& mesh, const Rect& rect, const Affine2& toScreen, float alpha) override;

 private:
  struct Key {
    std::string text;
    Vec2 rect{-1, -1};
    float fontSize = 0, lineSpacing = 0, minSize = 0, maxSize = 0;
    int style = 0, alignment = 0;
    bool wrap = false, rich = false, bestFit = false;
    const Font* font = nullptr;
    bool operator==(const Key&) const = default;
  };
  mutable TextLayout layout_;
  mutable Key key_;
};

// Pure layout (used by Text; exposed for tests).
TextLayout layoutText(const std::string& text, const Font& font, float fontSize, FontStyle style, Color color,
                      TextAnchor alignment, bool wrap, float lineSpacing, bool richText, Vec2 rectSize);

}  // namespace engine::ui

namespace engine {
template <>
struct FieldCodec<ui::TextAnchor> {
  static bool read(ui::TextAnchor& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::TextAnchor v) { return static_cast<int>(v); }
  static const char* name() { return "TextAnchor"; }
};
template <>
struct FieldCodec<ui::FontStyle> {
  static bool read(ui::FontStyle& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::FontStyle v) { return static_cast<int>(v); }
  static const char* name() { return "FontStyle"; }
};
}  // namespace engine

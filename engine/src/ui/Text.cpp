/*
 * Turns strings into laid-out lines of glyphs and draws them as textured quads. Layout works on
 * paper units alone: rich text is parsed into styled characters, advances are summed, lines are
 * broken, and each glyph gets an origin relative to the rectangle's lower left corner, y up.
 * Drawing then asks a shared atlas for a bitmap at the real screen pixel size and scales it back
 * to canvas units. The widget caches its last layout, and link hit tests read that cache, so a
 * layout pass has to run before links answer to touches.
 */
#include "engine/ui/Text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "UiInternal.h"
#include "engine/ContentFiles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/GL.h"

namespace engine::ui {

// ---- font -------------------------------------------------------------------

struct Font::Impl {
  // Holds the font file for as long as info is in use: stb_truetype keeps a pointer into these
  // bytes and copies nothing, so the string must not be changed or moved after stbtt_InitFont.
  std::string bytes;
  stbtt_fontinfo info{};
  float emScale = 1.f;  // font units -> units at size 1
  int ascent = 0, descent = 0, lineGap = 0;
  std::filesystem::path file;
  uint64_t serial = 0;  // identifies the font in the glyph atlas
  // Filled on the first call of bold(); boldTried also remembers a failed search, so a font
  // without a bold face does not go back to the disk on each layout.
  mutable std::shared_ptr<Font> bold;
  mutable bool boldTried = false;
  // Codepoint to advance in unscaled font units, so one entry serves every size.
  mutable std::unordered_map<int, int> advances;
};

// Defaulted here, where Impl is a complete type; the unique_ptr that owns it could not delete it
// from the header.
Font::~Font() = default;

// The bytes move into the Impl before data() is taken, because a move can change the address of a
// string's contents. Returns null, after logging, when stb_truetype finds no usable font at index
// 0.
std::shared_ptr<Font> Font::fromBytes(std::string bytes, const std::string& path) {
  auto f = std::make_shared<Font>();
  f->impl = std::make_unique<Impl>();
  f->impl->bytes = std::move(bytes);
  static uint64_t serials = 0;
  // A running number rather than the font's address: a new font may be allocated where a freed one
  // was, and would then match the old one's glyphs in the atlas.
  f->impl->serial = ++serials;
  f->path = path;
  const auto* data = reinterpret_cast<const unsigned char*>(f->impl->bytes.data());
  int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl->info, data, offset)) {
    Log::error("ui", "font '", path, "' is not a TrueType font");
    return nullptr;
  }
  f->impl->emScale = stbtt_ScaleForMappingEmToPixels(&f->impl->info, 1.f);
  stbtt_GetFontVMetrics(&f->impl->info, &f->impl->ascent, &f->impl->descent, &f->impl->lineGap);
  return f;
}

std::shared_ptr<Font> Font::fromFile(const std::filesystem::path& file, const std::string& path) {
  std::string why;
  auto bytes = ContentFiles::read(file, &why);
  if (!bytes) {
    Log::error("ui", "cannot read font file ", file.string(), ": ", why);
    return nullptr;
  }
  auto f = Font::fromBytes(std::move(*bytes), path);
  // Remembered so that bold() can look for a sibling file next to this one.
  if (f) f->impl->file = file;
  return f;
}

namespace {
std::shared_ptr<Font> loadFontFile(const std::filesystem::path& file, const std::string& path) {
  return Font::fromFile(file, path);
}
#ifndef __ANDROID__
// A desktop without the shipped font (a test's own content folder) still has
// the system's copy.
const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
#endif
}  // namespace

// The cache is a weak_ptr, so the font lives only as long as somebody uses it and is loaded again
// after that. A failed load leaves the cache empty, which means the next call searches and logs
// again.
std::shared_ptr<Font> Font::defaultFont() {
  static std::weak_ptr<Font> cached;
  if (auto f = cached.lock()) return f;
  auto f = Resources::load<Font>("fonts/DejaVuSans");
#ifndef __ANDROID__
  if (!f) f = loadFontFile(std::filesystem::path(kSystemFontDir) / "DejaVuSans.ttf", "fonts/DejaVuSans");
#endif
  if (!f) Log::error("ui", "no font found (fonts/DejaVuSans)");
  cached = f;
  return f;
}

std::shared_ptr<Font> Font::bold() const {
  if (!impl->boldTried) {
    impl->boldTried = true;
    if (!path.empty() && path.find("-Bold") == std::string::npos) {
      // Asks locate first, so that a missing bold face, which is a normal case, does not reach
      // load.
      if (!Resources::locate(typeid(Font), path + "-Bold").empty()) impl->bold = Resources::load<Font>(path + "-Bold");
      if (!impl->bold && !impl->file.empty()) {
        auto sibling = impl->file.parent_path() / (impl->file.stem().string() + "-Bold" + impl->file.extension().string());
        if (ContentFiles::isFile(sibling)) impl->bold = loadFontFile(sibling, path + "-Bold");
      }
    }
  }
  return impl->bold;
}

float Font::ascent(float size) const { return impl->ascent * impl->emScale * size; }
float Font::descent(float size) const { return impl->descent * impl->emScale * size; }
// The descent is negative (below the baseline), hence the subtraction. With ascent 1900, descent
// -500, no gap and 2048 units to the em, size 16 gives 2400 * 16 / 2048 = 18.75.
float Font::lineHeight(float size) const {
  return (impl->ascent - impl->descent + impl->lineGap) * impl->emScale * size;
}
// Looks the glyph up in the font once per codepoint and scales the stored units on each call.
float Font::advance(int cp, float size) const {
  auto it = impl->advances.find(cp);
  if (it == impl->advances.end()) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl->info, cp, &adv, &lsb);
    it = impl->advances.emplace(cp, adv).first;
  }
  return it->second * impl->emScale * size;
}
float Font::kerning(int a, int b, float size) const {
  // With neither a kern nor a GPOS table there is nothing to find, so the two glyph lookups per
  // pair are saved.
  if (!impl->info.kern && !impl->info.gpos) return 0.f;
  return stbtt_GetCodepointKernAdvance(&impl->info, a, b) * impl->emScale * size;
}

// ---- glyph atlas ------------------------------------------------------------

namespace {

// One bitmap per font, codepoint and pixel size. The comparison must cover all three fields, or
// the map would treat different glyphs as the same entry.
struct GlyphKey {
  uint64_t font;
  int codepoint;
  int pixels;
  bool operator<(const GlyphKey& o) const {
    return std::tie(font, codepoint, pixels) < std::tie(o.font, o.codepoint, o.pixels);
  }
};
// A glyph without ink, such as a space, keeps w and h at 0 and is cached too; populate skips it.
struct GlyphEntry {
  Vec4 uv{0, 0, 0, 0};
  int x0 = 0, y0 = 0, w = 0, h = 0;  // bitmap box relative to the pen, pixels, y down
};

// The atlas's texture: one coverage byte a texel, drawn as white with that
// alpha (the GL texture is single-channel and swizzled). A quarter of the
// memory of an RGBA atlas on the CPU and in GL (1 MB each instead of 4), and a
// new glyph goes up as the rows it touched instead of the whole atlas.
class GlyphTexture : public Texture {
 public:
  static constexpr int kSize = 1024;
  GlyphTexture() : Texture(sizeOnly()), coverage_(size_t(kSize) * kSize, 0) {
    filter = TextureFilter::Bilinear;
    wrap = TextureWrap::Clamp;
    path = "glyph atlas";
  }
  ~GlyphTexture() override {
    // The name may be deleted only in the context that made it. After a context loss the same
    // number could belong to another texture.
    if (id_ && generation_ == gl::generation() && gl::ready()) glDeleteTextures(1, &id_);
  }

  // Marks just this one row for upload. Whoever writes further rows through the pointer must
  // report them with markDirty.
  uint8_t* row(int y) {
    markDirty(y, y + 1);
    return coverage_.data() + size_t(y) * kSize;
  }
  // Grows one range of rows, bottom exclusive, to cover both old and new changes. Rows 10 to 20
  // and then 50 to 60 upload as 10 to 60.
  void markDirty(int top, int bottom) {
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
  }
  void clear() {
    std::fill(coverage_.begin(), coverage_.end(), uint8_t(0));
    markDirty(0, kSize);
  }

  // Uploads as a side effect: callers get a texture that holds all glyphs rasterised so far.
  // Without a ready GL it returns 0 before the dirty range is reset, so the changes wait for the
  // next call.
  unsigned glId() const override {
    if (!gl::ready()) return 0;
    if (generation_ != gl::generation()) {
      id_ = 0;  // made in a context that is gone
      // With id_ at 0 the branch below builds the texture again from coverage_, the full CPU copy,
      // so glyphs survive a lost context without being rasterised again.
      generation_ = gl::generation();
    }
    // Rows are single bytes packed end to end, while GL assumes 4-byte alignment by default. The
    // setting stays at 1 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!id_) {
      glGenTextures(1, &id_);
      glBindTexture(GL_TEXTURE_2D, id_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, coverage_.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Red, green and blue read as 1 and alpha reads the stored byte, so a shader that multiplies
      // texture by vertex colour tints the glyph without a special case.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else if (dirtyTop_ < dirtyBottom_) {
      glBindTexture(GL_TEXTURE_2D, id_);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, kSize, dirtyBottom_ - dirtyTop_, GL_RED, GL_UNSIGNED_BYTE,
                      coverage_.data() + size_t(dirtyTop_) * kSize);
    }
    // Top at the far end and bottom at 0 is the empty range; the min and max in markDirty then
    // take over the first change as it is.
    dirtyTop_ = kSize;
    dirtyBottom_ = 0;
    return id_;
  }

 private:
  // The base keeps the size (for width(), height() and sprite maths) but no
  // pixels of its own.
  static engine::Image sizeOnly() {
    engine::Image img;
    img.width = img.height = kSize;
    return img;
  }
  std::vector<uint8_t> coverage_;
  mutable int dirtyTop_ = kSize, dirtyBottom_ = 0;
  mutable GLuint id_ = 0;
  mutable unsigned generation_ = 0;
};

// One atlas for every font and size (white, coverage in alpha), packed in
// shelves; when it fills up it starts over (glyphs are re-rasterised).
class Atlas {
 public:
  static Atlas& get() {
    static Atlas a;
    return a;
  }
  std::shared_ptr<GlyphTexture> texture = std::make_shared<GlyphTexture>();

  // Returns the cached entry or rasterises the glyph into the atlas. The reference holds only
  // until the next call, since a full atlas clears the map.
  const GlyphEntry& glyph(const Font& font, int cp, int pixels) {
    GlyphKey key{font.impl->serial, cp, pixels};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    GlyphEntry e;
    const stbtt_fontinfo* info = &font.impl->info;
    float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixels));
    int x0, y0, x1, y1;
    // The box is in whole pixels relative to the pen with y down, so y0 is negative for a glyph
    // that rises above the baseline.
    stbtt_GetCodepointBitmapBox(info, cp, scale, scale, &x0, &y0, &x1, &y1);
    e.x0 = x0;
    e.y0 = y0;
    e.w = x1 - x0;
    e.h = y1 - y0;
    if (e.w > 0 && e.h > 0) {
      // The extra 2 leave an empty texel on each side, which keeps bilinear filtering from picking
      // up a neighbour's edge.
      if (!place(e.w + 2, e.h + 2)) {
        reset();
        place(e.w + 2, e.h + 2);
      }
      // place() has already moved the pen past the box, so step back by its width and then in by
      // the border. A 10 pixel glyph on an empty atlas moves the pen to 12 and lands at px = 12 -
      // 12 + 1 = 1.
      int px = penX_ - (e.w + 2) + 1, py = shelfY_ + 1;
      // Straight into the atlas: its rows are kSize bytes apart.
      stbtt_MakeCodepointBitmap(info, texture->row(py) + px, e.w, e.h, kSize, scale, scale, cp);
      texture->markDirty(py, py + e.h);
      float inv = 1.f / kSize;
      e.uv = Vec4(px * inv, py * inv, (px + e.w) * inv, (py + e.h) * inv);
    }
    return glyphs_.emplace(key, e).first->second;
  }

 private:
  static constexpr int kSize = GlyphTexture::kSize;
  // Reserves space at the pen, opening a new shelf below the tallest glyph of the current one when
  // the row is full: at pen 1000 a box 30 wide would reach 1030 of 1024 and wraps. Returns false
  // when the height runs out.
  bool place(int w, int h) {
    if (penX_ + w > kSize) {
      shelfY_ += shelfH_;
      penX_ = 0;
      shelfH_ = 0;
    }
    if (shelfY_ + h > kSize || w > kSize) return false;
    penX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
  }
  // The entries, the packing position and the texels have to go together; an entry that outlived
  // the others would point at texels of another glyph.
  void reset() {
    glyphs_.clear();
    penX_ = shelfY_ = shelfH_ = 0;
    texture->clear();
  }
  std::map<GlyphKey, GlyphEntry> glyphs_;
  int penX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

// ---- rich text --------------------------------------------------------------

struct StyledChar {
  int cp;
  bool bold;
  bool italic;
  bool baseColor;
  Color color;
  float size;
  int link;
};

// Reads one codepoint and moves i past it. The lead byte gives the count of following bytes and
// keeps its low bits: E2 82 AC has two to follow, starts as 2, becomes 130 and ends as 8364, the
// euro sign. A stray continuation byte yields U+FFFD, and a sequence cut off by the end of the
// string stops there. i must be less than s.size().
int decodeUtf8(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  int cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return extra ? cp : 0xFFFD;
}

// Compares exactly, so names must be in lower case. out is left alone when there is no match.
bool namedColor(std::string_view name, Color& out) {
  static const std::pair<const char*, Color> named[] = {
      {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},   {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},   {"lime", {0, 1, 0, 1}},    {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},  {"magenta", {1, 0, 1, 1}}};
  for (auto& [n, c] : named)
    if (name == n) {
      out = c;
      return true;
    }
  return false;
}

std::string unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// Walks the text once, with a stack each for colour, size and link and a counter each for bold and
// italic. The bottom entry of a stack is the widget's own style and is not popped, so surplus
// closing tags do no harm. Tags may overlap, since each kind is tracked apart.
std::vector<StyledChar> parseRich(const std::string& text, bool rich, bool bold, bool italic, Color color, float size,
                                  std::vector<std::string>& links) {
  std::vector<StyledChar> out;
  out.reserve(text.size());
  int boldDepth = 0, italicDepth = 0;
  std::vector<Color> colors{color};
  std::vector<float> sizes{size};
  std::vector<int> linkStack{-1};
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") ++boldDepth;
        else if (tag == "/b") boldDepth = std::max(0, boldDepth - 1);
        else if (tag == "i") ++italicDepth;
        else if (tag == "/i") italicDepth = std::max(0, italicDepth - 1);
        else if (tag.rfind("color=", 0) == 0) {
          std::string v = unquote(tag.substr(6));
          Color c;
          if (Color::fromHex(v, c) || namedColor(v, c)) colors.push_back(c);
          else known = false;
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind("size=", 0) == 0) {
          char* end = nullptr;
          std::string v = unquote(tag.substr(5));
          float s = std::strtof(v.c_str(), &end);
          // The whole value must be a number above 0; "12px" leaves end at the p and the tag is
          // then shown as text.
          if (end && *end == '\0' && s > 0) sizes.push_back(s);
          else known = false;
        } else if (tag == "/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag.rfind("link=", 0) == 0) {
          // Each link tag gets its own entry, even if the target repeats, so two links to one
          // target stay separate when boxes are built.
          links.push_back(unquote(tag.substr(5)));
          linkStack.push_back(static_cast<int>(links.size()) - 1);
        } else if (tag == "/link") {
          if (linkStack.size() > 1) linkStack.pop_back();
        } else known = false;
        // A known tag is skipped whole. An unknown one falls through, and its '<' is printed like
        // other characters, so "a < b > c" comes out as written.
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    int cp = decodeUtf8(text, i);
    // Dropped so that Windows line ends count as a single break.
    if (cp == '\r') continue;
    out.push_back({cp, bold || boldDepth > 0, italic || italicDepth > 0, colors.size() == 1, colors.back(), sizes.back(),
                   linkStack.back()});
  }
  return out;
}

}  // namespace

// Works in three steps: advances with kerning, then line breaks, then placement by alignment. Tags
// may mix fonts and sizes within a line, so widths and heights are taken per character. The glyphs
// hold plain pointers to the fonts, which must outlive the layout.
TextLayout layoutText(const std::string& text, const Font& font, float fontSize, FontStyle style, Color color,
                      TextAnchor alignment, bool wrap, float lineSpacing, bool richText, Vec2 rectSize) {
  TextLayout out;
  out.fontSize = fontSize;
  bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
  bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
  std::vector<StyledChar> chars = parseRich(text, richText, bold, italic, color, fontSize, out.links);
  std::shared_ptr<Font> boldFont = font.bold();
  auto fontOf = [&](const StyledChar& c) -> const Font* { return c.bold && boldFont ? boldFont.get() : &font; };
  size_t n = chars.size();
  std::vector<float> adv(n, 0.f);
  for (size_t i = 0; i < n; ++i) {
    if (chars[i].cp == '\n') continue;
    const Font* f = fontOf(chars[i]);
    adv[i] = f->advance(chars[i].cp, chars[i].size);
    // Kerning is added to the previous character's advance, where it shifts the current one. It
    // has a meaning only within one font and size and is not applied across a line break.
    if (i > 0 && chars[i - 1].cp != '\n' && fontOf(chars[i - 1]) == f && chars[i - 1].size == chars[i].size)
      adv[i - 1] += f->kerning(chars[i - 1].cp, chars[i].cp, chars[i].size);
  }
  struct Line {
    size_t start, end;
  };
  std::vector<Line> lines;
  size_t lineStart = 0;
  float x = 0;
  long lastSpace = -1;
  size_t i = 0;
  while (i < n) {
    const StyledChar& c = chars[i];
    if (c.cp == '\n') {
      lines.push_back({lineStart, i});
      lineStart = i + 1;
      x = 0;
      lastSpace = -1;
      ++i;
      continue;
    }
    // Spaces may hang over the edge, and a line takes at least one character however narrow the
    // rectangle is, which also guarantees that the loop ends. The small tolerance keeps rounding
    // from breaking text that fits exactly.
    if (wrap && x + adv[i] > rectSize.x + 1e-3f && i > lineStart && c.cp != ' ') {
      // Breaks at the last space, which belongs to neither line. With advances of 2 and a width of
      // 7, "ab cd" reaches 8 at the c, so the lines become [0,2) and [3,5). A word with no space
      // before it is cut at i instead.
      if (lastSpace >= static_cast<long>(lineStart)) {
        lines.push_back({lineStart, static_cast<size_t>(lastSpace)});
        lineStart = static_cast<size_t>(lastSpace) + 1;
      } else {
        lines.push_back({lineStart, i});
        lineStart = i;
      }
      x = 0;
      // Characters between the break and i now open the new line, so their width is counted again.
      // i itself is not advanced; it is tested again against the new line.
      for (size_t k = lineStart; k < i; ++k) x += adv[k];
      lastSpace = -1;
      continue;
    }
    if (c.cp == ' ') lastSpace = static_cast<long>(i);
    x += adv[i];
    ++i;
  }
  // The last line has no newline to close it. Empty text also ends up here, and so counts as one
  // line.
  lines.push_back({lineStart, n});

  // Relies on the enumeration running row by row from the upper left: value 5 gives h = 2 and v =
  // 1, middle right.
  int h = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  int v = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  struct Metrics {
    float width, ascent, descent, height;
  };
  std::vector<Metrics> metrics;
  float total = 0, widest = 0;
  for (const Line& l : lines) {
    Metrics m{0, 0, 0, 0};
    size_t end = l.end;
    while (end > l.start && chars[end - 1].cp == ' ') --end;  // trailing spaces do not count
    for (size_t k = l.start; k < end; ++k) m.width += adv[k];
    float asc = font.ascent(fontSize), desc = font.descent(fontSize), lh = font.lineHeight(fontSize);
    // An empty line takes its height from the base font. A line with characters starts from 0, so
    // text made smaller by a size tag also gets a lower line.
    if (l.end > l.start) asc = desc = lh = 0;
    for (size_t k = l.start; k < l.end; ++k) {
      const Font* f = fontOf(chars[k]);
      asc = std::max(asc, f->ascent(chars[k].size));
      desc = std::min(desc, f->descent(chars[k].size));
      lh = std::max(lh, f->lineHeight(chars[k].size));
    }
    m.ascent = asc;
    m.descent = desc;
    m.height = lh * lineSpacing;
    metrics.push_back(m);
    total += m.height;
    widest = std::max(widest, m.width);
  }
  out.lines = static_cast<int>(lines.size());
  out.size = {widest, total};
  // y runs up, so this is the upper edge of the block. For a rectangle 100 high and text 40 high
  // it is 100, 70 or 40; the middle case leaves 30 above and below.
  float top = v == 0 ? rectSize.y : v == 1 ? (rectSize.y + total) * 0.5f : total;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    const Metrics& m = metrics[li];
    float baseline = top - m.ascent;
    float px = h == 0 ? 0.f : h == 1 ? (rectSize.x - m.width) * 0.5f : rectSize.x - m.width;
    int runLink = -1;
    float runStart = 0;
    // Runs one step past the last character with link -1, which closes a link still open at the
    // line's end. A link that wraps therefore gets one box per line.
    for (size_t k = l.start; k <= l.end; ++k) {
      int link = k < l.end ? chars[k].link : -1;
      if (link != runLink) {
        if (runLink >= 0) out.linkBoxes.push_back({runLink, {runStart, baseline + m.descent, px - runStart, m.ascent - m.descent}});
        runLink = link;
        runStart = px;
      }
      if (k == l.end) break;
      const StyledChar& c = chars[k];
      if (c.cp != ' ') out.glyphs.push_back({c.cp, fontOf(c), c.size, {px, baseline}, c.color, c.baseColor, c.italic, c.link});
      px += adv[k];
    }
    top -= m.height;
  }
  return out;
}

// ---- text widget --------------------------------------------------------------

const TextLayout& Text::layout(Vec2 rectSize) const {
  std::shared_ptr<Font> f = font.get();
  if (!f) f = Font::defaultFont();
  if (!f) {
    layout_ = {};
    return layout_;
  }
  Key key{text, rectSize, fontSize, lineSpacing, minSize, maxSize, static_cast<int>(fontStyle),
          static_cast<int>(alignment), wrap, richText, bestFit, f.get()};
  if (key == key_) return layout_;
  key_ = std::move(key);
  auto run = [&](float size) {
    return layoutText(text, *f, size, fontStyle, Color::white(), alignment, wrap, lineSpacing, richText, rectSize);
  };
  if (bestFit) {
    // Largest whole size in minSize..maxSize that fits the rectangle.
    int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::floor(maxSize));
    auto fits = [&](const TextLayout& l) {
      return l.size.y <= rectSize.y + 0.01f && (wrap ? l.size.x <= rectSize.x + 0.01f || l.lines >= 1 : l.size.x <= rectSize.x + 0.01f);
    };
    // The smallest size is laid out first, so there is a result even if no size fits.
    TextLayout best = run(static_cast<float>(lo));
    while (lo < hi) {
      // Rounds up so that lo = mid makes progress when the two are neighbours. From 10 to 14: 12
      // fits, 13 does not, hi becomes 12 and the search ends with 12.
      int mid = (lo + hi + 1) / 2;
      TextLayout l = run(static_cast<float>(mid));
      if (fits(l)) {
        lo = mid;
        best = std::move(l);
      } else {
        hi = mid - 1;
      }
    }
    layout_ = std::move(best);
  } else {
    layout_ = run(fontSize);
  }
  return layout_;
}

// Answers from the last layout, so text without links lets touches through to what lies behind.
bool Text::handlesPointer() const { return !layout_.links.empty(); }

void Text::layoutChildren() {
  // Links must be known for touches even when nothing is drawn (headless).
  if (richText && text.find("<link") != std::string::npos)
    if (RectTransform* rt = rectTransform()) layout(rt->rect().size());
}

// Grows a box around its centre to at least linkTouchSize on each axis. With a touch size of 40 by
// 40, a box of 60 by 18 becomes 60 by 40.
Rect Text::linkTouchBox(const Rect& b) const {
  Vec2 size = glm::max(b.size(), linkTouchSize);
  Vec2 min = b.center() - size * 0.5f;
  return {min.x, min.y, size.x, size.y};
}

// Link boxes are relative to the rectangle's lower left corner, so the point is brought into that
// frame first. Grown boxes of neighbouring lines can overlap; the one with the nearest centre
// wins. Returns an empty string for a miss.
std::string Text::linkAt(Vec2 screenPoint) const {
  RectTransform* rt = rectTransform();
  if (!rt || layout_.linkBoxes.empty()) return "";
  Vec2 local = rt->screenToLocal(screenPoint) - rt->rect().min();
  // The words themselves first, then the nearest grown box.
  for (const auto& b : layout_.linkBoxes)
    if (b.box.contains(local)) return layout_.links[static_cast<size_t>(b.link)];
  const TextLayout::LinkBox* best = nullptr;
  float bestDistance = 0;
  for (const auto& b : layout_.linkBoxes) {
    if (!linkTouchBox(b.box).contains(local)) continue;
    float d = glm::length(local - b.box.center());
    if (!best || d < bestDistance) {
      best = &b;
      bestDistance = d;
    }
  }
  return best ? layout_.links[static_cast<size_t>(best->link)] : "";
}

void Text::onPointerClick(const PointerEvent& e) {
  std::string link = linkAt(e.position);
  if (!link.empty()) onLinkClick.invoke(Arg(link));
}

// Rasterises at the size the glyph has on screen, then divides by the scale to return to canvas
// units: size 20 at scale 1.5 uses a 30 pixel bitmap, and 18 of its pixels cover 12 units. The
// layout is therefore independent of resolution while the glyphs stay sharp.
void Text::populate(MeshBuilder& mesh, const Rect& rect, const Affine2& m, float alpha) {
  const TextLayout& l = layout(rect.size());
  if (l.glyphs.empty()) return;
  Atlas& atlas = Atlas::get();
  float scale = std::max(frameScale(m), 1e-3f);
  auto pass = [&](Vec2 offset, const Color* fixed) {
    for (const GlyphPlacement& g : l.glyphs) {
      int pixels = std::max(1, static_cast<int>(std::lround(g.size * scale)));
      const GlyphEntry& e = atlas.glyph(*g.font, g.codepoint, pixels);
      if (e.w <= 0 || e.h <= 0) continue;
      Vec2 o = rect.min() + g.origin + offset;
      float x0 = o.x + e.x0 / scale, x1 = o.x + (e.x0 + e.w) / scale;
      // Bitmap rows count down and canvas units count up, hence the minus signs.
      float yTop = o.y - e.y0 / scale, yBottom = o.y - (e.y0 + e.h) / scale;
      // Italic is a slant about the baseline: a point 10 units above it moves 2 to the right, one
      // 5 below moves 1 to the left.
      float skew = g.italic ? 0.2f : 0.f;
      Vec2 p[4] = {applyAffine(m, {x0 + skew * (yBottom - o.y), yBottom}), applyAffine(m, {x1 + skew * (yBottom - o.y), yBottom}),
                   applyAffine(m, {x1 + skew * (yTop - o.y), yTop}), applyAffine(m, {x0 + skew * (yTop - o.y), yTop})};
      Color base = g.baseColor ? color : Color(g.color.r, g.color.g, g.color.b, g.color.a * color.a);
      Color c = multiply(fixed ? *fixed : base, tint, alpha);
      // Shadow and outline take on the alpha of the glyph's own colour, so they fade along with
      // the text.
      if (fixed) c.a *= base.a;
      mesh.quad(atlas.texture.get(), p, e.uv, c);
    }
  };
  // Order matters: shadow, then outline, then the text, so that later quads cover earlier ones.
  if (shadow) pass(shadowOffset, &shadowColor);
  if (outline) {
    float w = outlineWidth;
    // Eight copies around the glyph; 0.7 is close to 1/√2, so the diagonal ones lie about as far
    // out as the straight ones.
    const Vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {w * 0.7f, w * 0.7f}, {-w * 0.7f, w * 0.7f},
                             {w * 0.7f, -w * 0.7f}, {-w * 0.7f, -w * 0.7f}};
    for (const Vec2& o : offsets) pass(o, &outlineColor);
  }
  pass({0, 0}, nullptr);
}

}  // namespace engine::ui

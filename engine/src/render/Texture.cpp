/*
 * Keeps RGBA pixels in memory and turns them into OpenGL textures when a GL name is first asked
 * for. Setting or editing pixels only marks the texture dirty; glId() does the upload, applies
 * filter and wrap, and then drops the pixels if a reload function was given. Later readers get
 * them back through that function. GL names belong to one context generation, so after a context
 * is replaced they are forgotten and made afresh. Render textures create their framebuffer just as
 * lazily, and sprites turn pixel rectangles into texture coordinates.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/GL.h"

namespace engine {
namespace {
// Clamping first keeps the cast in range. Rounding instead of truncating lets a byte survive
// pixel() followed by setPixel(); 0.5 becomes 127.5 and then 128.
uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

// A negative width or height counts as zero for the buffer size, so the fill loop has nothing to
// do.
Image::Image(int w, int h, Color fill) : width(w), height(h), rgba(size_t(std::max(w, 0)) * std::max(h, 0) * 4) {
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = toByte(fill.r);
    rgba[i + 1] = toByte(fill.g);
    rgba[i + 2] = toByte(fill.b);
    rgba[i + 3] = toByte(fill.a);
  }
}

Color Image::pixel(int x, int y) const {
  // A texture whose pixels live only in GL keeps its size with no pixels.
  if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < size_t(width) * size_t(height) * 4) return Color::clear();
  // Rows are packed without padding, four bytes a pixel: in an image 10 wide, (3, 2) starts at
  // byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Writes outside the image are dropped, so shapes may be drawn over the edge without clipping.
void Image::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

Image Image::decode(const void* data, size_t size) {
  Image img;
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb return four channels whatever the source holds; n receives the source's
  // own count and is not needed.
  stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n, 4);
  // Data that stb cannot read gives a default Image back, which is the only sign of failure the
  // caller gets.
  if (!px) return img;
  img.width = w;
  img.height = h;
  img.rgba.assign(px, px + size_t(w) * h * 4);
  stbi_image_free(px);
  return img;
}

Image Image::load(const std::filesystem::path& file) {
  // A plain file (a downloaded picture); shipped textures are read by the
  // resource loader. No picture the game shows comes near this size.
  constexpr size_t kMaxPictureBytes = size_t(64) << 20;
  auto bytes = Files::readText(file, nullptr, kMaxPictureBytes);
  if (!bytes) return {};
  return decode(bytes->data(), bytes->size());
}

bool Image::savePng(const std::filesystem::path& file) const {
  if (empty()) return false;
  std::error_code ec;
  // The error code overload keeps a failed directory creation from throwing; a directory that is
  // still missing then shows up as a failed write.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

// ---- Texture ---------------------------------------------------------------

Texture::Texture(Image image) : image_(std::move(image)) {}

// Deletes the name only when it was made in the current context generation, because in a newer
// context the same number may belong to another texture.
Texture::~Texture() {
  if (id_ && generation_ == gl::generation() && gl::ready()) {
    GLuint id = id_;
    glDeleteTextures(1, &id);
  }
}

// The old reload function would bring back the previous picture, so it goes too. The new pixels
// stay in memory until freePixelsAfterUpload() is called again.
void Texture::setImage(Image image) {
  image_ = std::move(image);
  reload_ = nullptr;
  released_ = false;
  dirty_ = true;
}

// Marks the texture dirty once, at the call. Writes made through the reference after a later
// glId() need a new call to reach GL.
Image& Texture::editPixels() {
  // Must come before reload_ is cleared, or released pixels could not be read back.
  restorePixels();
  // The file no longer holds these pixels.
  reload_ = nullptr;
  dirty_ = true;
  return image_;
}

// May call the reload function although it is const; the next glId() drops the pixels again.
const Image& Texture::image() const {
  restorePixels();
  return image_;
}

// Only stores the function; the pixels go in glId(), once GL has them.
void Texture::freePixelsAfterUpload(std::function<Image()> reload) { reload_ = std::move(reload); }

void Texture::restorePixels() const {
  if (!released_) return;
  released_ = false;
  // image_ still holds the old size here, and the new picture is checked against it. With no
  // reload function the empty Image fails that check and a blank one takes its place.
  Image again = reload_ ? reload_() : Image();
  if (again.width != image_.width || again.height != image_.height) {
    // The file changed or went away under us: keep the size the rest of the
    // game has seen, blank.
    Log::error("Render", "Texture ", path.empty() ? "(unnamed)" : path, " could not be read again; drawn blank");
    again = Image(image_.width, image_.height);
  }
  image_ = std::move(again);
}

// Returns 0 while GL is not ready. The texture is bound here only when something has to be
// updated, so callers must bind the returned name themselves.
unsigned Texture::glId() const {
  if (!gl::ready()) return 0;
  if (generation_ != gl::generation()) {
    // Made in a context that is gone: its name means nothing now.
    id_ = 0;
    generation_ = gl::generation();
    dirty_ = true;
  }
  if (!id_) {
    GLuint id = 0;
    glGenTextures(1, &id);
    id_ = id;
    // A new name has no storage yet, so an upload is due even if the pixels did not change.
    dirty_ = true;
  }
  if (!dirty_ && uploadedFilter_ == filter && uploadedWrap_ == wrap) {
    releasePixels();  // read back since the upload (a heightmap lookup): not needed any more
    return id_;
  }
  glBindTexture(GL_TEXTURE_2D, id_);
  if (dirty_) {
    restorePixels();  // a new context: upload again from the file
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Without pixels a single white texel is uploaded, which leaves any colour multiplied with it
    // unchanged.
    if (image_.empty()) {
      const uint8_t white[4] = {255, 255, 255, 255};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width, image_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image_.rgba.data());
    }
    if (filter == TextureFilter::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
  } else if (filter == TextureFilter::Trilinear && uploadedFilter_ != TextureFilter::Trilinear) {
    // The pixels are already in GL, so a switch to Trilinear only has to build the mipmaps the
    // earlier upload left out.
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  // The mipmap filter is used only where mipmaps were generated above; without them GL treats the
  // texture as incomplete.
  GLint minF = filter == TextureFilter::Point      ? GL_NEAREST
               : filter == TextureFilter::Bilinear ? GL_LINEAR
                                                   : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  // Magnification has no mipmap modes, so Bilinear and Trilinear share GL_LINEAR.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
  GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  dirty_ = false;
  uploadedFilter_ = filter;
  uploadedWrap_ = wrap;
  releasePixels();
  return id_;
}

void Texture::releasePixels() const {
  // Pixels are dropped only if they can be fetched again; a texture without a reload function
  // keeps them.
  if (!reload_ || released_ || image_.empty()) return;
  // Keep the size (width(), sprites' rectangles), drop the pixels.
  image_.rgba = {};
  released_ = true;
}

std::shared_ptr<Texture> Texture::solid(Color c) {
  // One texture is shared by all callers whose colour rounds to the same four bytes, so changing
  // it changes it for each of them. The cache holds its entries until the program ends.
  static std::mutex m;
  static std::map<uint32_t, std::shared_ptr<Texture>> cache;
  // Packs the bytes as RGBA from the top: opaque red gives 0xFF0000FF.
  uint32_t key = uint32_t(toByte(c.r)) << 24 | uint32_t(toByte(c.g)) << 16 | uint32_t(toByte(c.b)) << 8 | toByte(c.a);
  // Held through the creation too, so two threads asking for the same new colour get the same
  // texture.
  std::lock_guard lock(m);
  auto& t = cache[key];
  if (!t) {
    t = std::make_shared<Texture>(Image(1, 1, c));
    t->filter = TextureFilter::Point;
    t->path = "solid";
  }
  return t;
}

// ---- RenderTexture -------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height) : Texture(Image(width, height)) {
  // framebuffer() sets linear filtering and edge clamping by itself; these fields agree with it
  // but do not drive it.
  filter = TextureFilter::Bilinear;
  wrap = TextureWrap::Clamp;
}

RenderTexture::~RenderTexture() {
  // The three objects are created together, so a non-zero fbo_ stands for all of them.
  if (fbo_ && rtGeneration_ == gl::generation() && gl::ready()) {
    GLuint f = fbo_, c = color_, d = depth_;
    glDeleteFramebuffers(1, &f);
    glDeleteTextures(1, &c);
    glDeleteRenderbuffers(1, &d);
  }
}

// Creates the GL objects on the first call in each context generation and returns the stored name
// after that. It gives 0 without GL or with an empty size. Callers must bind the result
// themselves, as the stored name is returned without binding.
unsigned RenderTexture::framebuffer() const {
  if (!gl::ready() || width() <= 0 || height() <= 0) return 0;
  if (rtGeneration_ != gl::generation()) {
    fbo_ = color_ = depth_ = 0;
    rtGeneration_ = gl::generation();
  }
  if (fbo_) return fbo_;
  GLuint c = 0, d = 0, f = 0;
  glGenTextures(1, &c);
  glBindTexture(GL_TEXTURE_2D, c);
  // A null pointer reserves storage without filling it, so the contents are undefined until
  // something is cleared or drawn.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width(), height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &d);
  glBindRenderbuffer(GL_RENDERBUFFER, d);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width(), height());
  glGenFramebuffers(1, &f);
  glBindFramebuffer(GL_FRAMEBUFFER, f);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d);
  // An incomplete framebuffer is logged but still stored, so the creation and the message are not
  // repeated on each call.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::error("Render", "Render texture incomplete");
  color_ = c;
  depth_ = d;
  fbo_ = f;
  return fbo_;
}

// Gives the framebuffer's colour texture, not the one the base class would upload from image_.
unsigned RenderTexture::glId() const {
  framebuffer();
  return color_;
}

Image RenderTexture::readPixels() const {
  if (!framebuffer()) return {};
  Image img(width(), height());
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  // GL's rows start at the bottom.
  size_t row = size_t(width()) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the middle row
  // stays where it is.
  for (int y = 0; y < height() / 2; ++y) {
    uint8_t* a = &img.rgba[size_t(y) * row];
    uint8_t* b = &img.rgba[size_t(height() - 1 - y) * row];
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  return img;
}

// ---- Sprite ----------------------------------------------------------------

Vec4 Sprite::uv() const {
  // Without a usable size the whole texture is covered, which also avoids dividing by zero.
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
  float w = float(texture->width()), h = float(texture->height());
  // The rectangle is x, y, width, height, while the result is two corners: {16, 8, 32, 16} in a 64
  // by 32 texture gives {0.25, 0.25, 0.75, 0.75}.
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture) {
  auto s = std::make_shared<Sprite>();
  // The size has to be read before the pointer is moved away below.
  if (texture) s->rect = {0, 0, float(texture->width()), float(texture->height())};
  s->texture = std::move(texture);
  return s;
}

}  // namespace engine

#pragma once
// Images, textures and sprites.
//
// A Texture keeps its RGBA8 pixels on the CPU and uploads them to GL lazily
// (glId()), so headless runs and tests still read pixel data, and a texture
// survives its GL context being replaced. A texture read from a file frees
// its CPU pixels once uploaded (the GL texture holds them; on a phone that is
// the copy that counts) and decodes the file again when something reads or
// edits them, or a new context needs them. Row 0 is the top of the image and
// texture coordinate v = 0 is that top row.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Resources.h"

namespace engine {

// Plain RGBA8 pixels, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h, Color fill = Color::clear());
  bool empty() const { return width <= 0 || height <= 0; }
  // Colour of one pixel in 0..1 (x right, y down).
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
  // PNG, JPG, TGA or BMP through stb_image; an empty image on failure.
  static Image load(const std::filesystem::path& file);
  static Image decode(const void* data, size_t size);
  bool savePng(const std::filesystem::path& file) const;
};

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

class Texture : public Resource {
 public:
  Texture() = default;
  explicit Texture(Image image);
  ~Texture() override;

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  // The pixels (decoded again first if they were freed after upload).
  const Image& image() const;
  Color pixel(int x, int y) const { return image().pixel(x, y); }
  // Replaces the pixels (font atlases, generated textures); re-uploaded on
  // next use. Pixels set from code are kept.
  void setImage(Image image);
  // Changes part of the pixels in place; re-uploaded on next use. Edited
  // pixels are kept from then on.
  Image& editPixels();
  // Frees the CPU pixels after each upload; `reload` gives them back (the
  // resource loader passes one that decodes the texture's file again).
  void freePixelsAfterUpload(std::function<Image()> reload);
  // Whether the CPU pixels are there right now (false once freed).
  bool hasPixels() const { return !released_; }

  TextureFilter filter = TextureFilter::Trilinear;
  TextureWrap wrap = TextureWrap::Repeat;

  // The GL texture name, uploading first when needed; 0 without a GL context.
  virtual unsigned glId() const;

  // A 1x1 texture of one colour (shared; used for missing textures).
  static std::shared_ptr<Texture> solid(Color c);

 private:
  void restorePixels() const;
  void releasePixels() const;
  mutable Image image_;
  std::function<Image()> reload_;
  mutable bool released_ = false;
  mutable unsigned id_ = 0;
  mutable unsigned generation_ = 0;
  mutable bool dirty_ = true;
  mutable TextureFilter uploadedFilter_ = TextureFilter::Trilinear;
  mutable TextureWrap uploadedWrap_ = TextureWrap::Repeat;
};

// A texture that a camera renders into (Camera::targetTexture: minimaps,
// monitors). Its pixels live on the GPU; readPixels() copies them back.
// Cameras with a target texture draw before the ones that draw to the screen.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture() override;
  unsigned glId() const override;
  // The framebuffer to draw into (made on first use); 0 without GL.
  unsigned framebuffer() const;
  // What was last rendered, top row first; empty without GL.
  Image readPixels() const;

 private:
  mutable unsigned color_ = 0, depth_ = 0, fbo_ = 0;
  mutable unsigned rtGeneration_ = 0;
};

// A part of a texture used by the UI: a pixel rectangle, a 9-slice border
// and a pivot. A sprite path resolves to a whole PNG unless a sidecar JSON
// file of the same path gives {"texture", "rect": [x, y, w, h],
// "border": [left, bottom, right, top], "pivot": [x, y]}.
class Sprite : public Resource {
 public:
  std::shared_ptr<Texture> texture;
  // Pixels, origin at the image's top-left corner.
  Vec4 rect{0, 0, 0, 0};  // x, y, width, height
  // Pixels that do not stretch when sliced: left, bottom, right, top.
  Vec4 border{0, 0, 0, 0};
  // Normalised within the rect, (0, 0) bottom-left.
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;

  // Texture coordinates of the rect: u0, v0 (top-left), u1, v1 (bottom-right).
  Vec4 uv() const;
  float width() const { return rect.z; }
  float height() const { return rect.w; }
  bool hasBorder() const { return border != Vec4(0, 0, 0, 0); }

  // A sprite covering a whole texture.
  static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture);
};

}  // namespace engine

#pragma once
// Float RGBA images with straight alpha, anti-aliased shape drawing through
// signed distance functions, and PNG encoding.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace assetgen {

using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<vec4> pixels;  // row-major, top row first; components 0..1, alpha not premultiplied

  Image() = default;
  Image(int w, int h, vec4 fill = vec4(0.0f));
  vec4& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  const vec4& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // Bilinear lookups in pixel units (pixel centres at +0.5).
  vec4 sampleWrap(float x, float y) const;
  vec4 sampleClamp(float x, float y) const;
};

// Straight-alpha "source over destination".
vec4 over(vec4 dst, vec4 src);
void composite(Image& dst, const Image& src, int atX, int atY);
// Box-filtered resize (downscale) or bilinear (upscale) into w x h.
Image resized(const Image& src, int w, int h);

// 8-bit channels: 3 drops alpha (opaque textures), 4 keeps it.
std::vector<uint8_t> toBytes(const Image& img, int channels);
std::vector<uint8_t> encodePng(const Image& img, int channels);

// ---- colour helpers (components in 0..1)
vec4 rgb(uint32_t hex, float alpha = 1.0f);
vec4 mixc(vec4 a, vec4 b, float t);
vec4 shade(vec4 c, float k);  // k > 1 lightens toward white, k < 1 darkens
vec4 withAlpha(vec4 c, float a);

// ---- signed distance functions: negative inside, in the units of the canvas
using Sdf = std::function<float(vec2)>;
namespace sdf {
Sdf circle(vec2 c, float r);
Sdf ellipse(vec2 c, vec2 radii);
Sdf box(vec2 c, vec2 half, float radius = 0.0f);
Sdf segment(vec2 a, vec2 b, float halfWidth);
Sdf ring(vec2 c, float r, float halfWidth);
// Arc of a ring centred on angle `mid` (radians, 0 = +x, y down), spanning `half` each side.
Sdf arc(vec2 c, float r, float halfWidth, float mid, float half);
Sdf polygon(std::vector<vec2> points);
Sdf star(vec2 c, float outer, float inner, int points, float rotation = 0.0f);
Sdf regular(vec2 c, float r, int sides, float rotation = 0.0f);
Sdf halfPlane(vec2 point, vec2 outwardNormal);
Sdf unite(Sdf a, Sdf b);
Sdf unite(std::vector<Sdf> parts);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf grow(Sdf a, float amount);      // positive grows, negative shrinks
Sdf onion(Sdf a, float halfWidth);  // outline band
Sdf translate(Sdf a, vec2 by);
Sdf rotate(Sdf a, vec2 about, float radians);
Sdf scale(Sdf a, vec2 about, float factor);
}  // namespace sdf

// Paint: colour at a point, given the point (canvas units) and its distance.
using Paint = std::function<vec4(vec2 p, float d)>;

// A drawing surface in unit coordinates: (0,0) top-left, (1,1) bottom-right
// of a square (non-square canvases scale by their width). Coverage is
// analytic: a pixel's share of a shape comes from its distance to the edge.
class Canvas {
 public:
  Canvas(int w, int h, vec4 fill = vec4(0.0f));
  Image image;
  float pxPerUnit;

  void fill(const Sdf& shape, vec4 colour, float softness = 0.0f);
  void fill(const Sdf& shape, const Paint& paint, float softness = 0.0f);
  // Same, touching only pixels inside [lo, hi] (units): for many small shapes.
  void fillIn(vec2 lo, vec2 hi, const Sdf& shape, const Paint& paint, float softness = 0.0f);
  // Drop shadow: shape offset and blurred by `blur` units.
  void shadow(const Sdf& shape, vec2 offset, float blur, vec4 colour);
  // A cartoon-style solid: dark outline, vertical gradient body, edge bevel
  // lit from above, gloss highlight and drop shadow.
  struct Style {
    float outline = 0.035f;  // units
    float bevel = 0.06f;
    float gloss = 0.22f;  // gloss opacity
    bool dropShadow = true;
    float shadowAlpha = 0.35f;
  };
  void solid(const Sdf& shape, vec4 base, const Style& style);
  void solid(const Sdf& shape, vec4 base);
  // White tintable glyph with a soft dark halo so it reads on any background.
  void glyph(const Sdf& shape, vec4 colour = vec4(1.0f), float halo = 0.35f);
};

}  // namespace assetgen

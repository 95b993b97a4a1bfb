/*
 * Draws anti-aliased shapes into float RGBA images, resamples and blends those images, and encodes
 * them as PNG. Shapes are closures that return a signed distance; combinators wrap them in further
 * closures, so a shape costs nothing until a canvas evaluates it at pixel centres. Canvas drawing
 * ends in one pixel loop that turns distance into coverage, asks the paint for a colour and blends
 * it over what is there, so later calls cover earlier ones. Colour stays unmultiplied by alpha
 * throughout, which is why blending and shrinking weight by alpha and divide it out again.
 */
#include "Image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

Image::Image(int w, int h, vec4 fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

// The % operator keeps the sign of v, so -1 with n = 8 gives -1 and needs n added to become 7.
static int wrapi(int v, int n) {
  int m = v % n;
  return m < 0 ? m + n : m;
}

// The half-pixel shift makes x = 0.5 return column 0 unblended. At x = 0 the position becomes
// -0.5, an even blend of the last and first columns, which is what hides the seam of a tiling
// image.
vec4 Image::sampleWrap(float x, float y) const {
  x -= 0.5f;
  y -= 0.5f;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  int xa = wrapi(x0, width), xb = wrapi(x0 + 1, width);
  int ya = wrapi(y0, height), yb = wrapi(y0 + 1, height);
  vec4 top = glm::mix(at(xa, ya), at(xb, ya), fx);
  vec4 bottom = glm::mix(at(xa, yb), at(xb, yb), fx);
  return glm::mix(top, bottom, fy);
}

vec4 Image::sampleClamp(float x, float y) const {
  // Clamping first keeps the values at zero or above, so the int casts below round down as floor
  // would.
  x = std::clamp(x - 0.5f, 0.0f, float(width - 1));
  y = std::clamp(y - 0.5f, 0.0f, float(height - 1));
  int x0 = int(x), y0 = int(y);
  int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
  float fx = x - float(x0), fy = y - float(y0);
  vec4 top = glm::mix(at(x0, y0), at(x1, y0), fx);
  vec4 bottom = glm::mix(at(x0, y1), at(x1, y1), fx);
  return glm::mix(top, bottom, fy);
}

// The division turns the weighted sum back into straight alpha. With both alphas 0.5, a = 0.75 and
// the source supplies 0.5 / 0.75, two thirds, of the colour. Near-zero alpha returns clear black
// to avoid dividing by zero.
vec4 over(vec4 dst, vec4 src) {
  float a = src.a + dst.a * (1.0f - src.a);
  if (a <= 1e-6f) return vec4(0.0f);
  vec3 c = (vec3(src) * src.a + vec3(dst) * dst.a * (1.0f - src.a)) / a;
  return vec4(c, a);
}

// Pixels that fall outside dst are skipped, so negative or overhanging positions are allowed.
void composite(Image& dst, const Image& src, int atX, int atY) {
  for (int y = 0; y < src.height; ++y) {
    int ty = atY + y;
    if (ty < 0 || ty >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      int tx = atX + x;
      if (tx < 0 || tx >= dst.width) continue;
      dst.at(tx, ty) = over(dst.at(tx, ty), src.at(x, y));
    }
  }
}

Image resized(const Image& src, int w, int h) {
  Image out(w, h);
  float sx = float(src.width) / float(w), sy = float(src.height) / float(h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (sx <= 1.0f && sy <= 1.0f) {
        out.at(x, y) = src.sampleClamp((float(x) + 0.5f) * sx, (float(y) + 0.5f) * sy);
        continue;
      }
      // Average the source footprint, weighting colour by alpha.
      int x0 = int(float(x) * sx), x1 = std::max(x0 + 1, int(float(x + 1) * sx));
      int y0 = int(float(y) * sy), y1 = std::max(y0 + 1, int(float(y + 1) * sy));
      vec3 c(0.0f);
      float a = 0.0f;
      int n = 0;
      for (int yy = y0; yy < std::min(y1, src.height); ++yy)
        for (int xx = x0; xx < std::min(x1, src.width); ++xx) {
          const vec4& p = src.at(xx, yy);
          c += vec3(p) * p.a;
          a += p.a;
          ++n;
        }
      // Colour divides by total alpha and alpha by the pixel count, so clear pixels lower the
      // opacity without tinting the colour.
      out.at(x, y) = a > 0.0f ? vec4(c / a, a / float(n)) : vec4(0.0f);
    }
  }
  return out;
}

// Clamping comes before the cast because an out-of-range value would not fit a byte. 0.5 scales to
// 127.5 and rounds to 128.
static uint8_t toByte(float v) {
  return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::vector<uint8_t> toBytes(const Image& img, int channels) {
  std::vector<uint8_t> out(size_t(img.width) * size_t(img.height) * size_t(channels));
  size_t i = 0;
  for (const vec4& p : img.pixels) {
    out[i++] = toByte(p.r);
    out[i++] = toByte(p.g);
    out[i++] = toByte(p.b);
    if (channels == 4) out[i++] = toByte(p.a);
  }
  return out;
}

// The encoder's write callback: context is the output vector that encodePng passes in, and each
// chunk is appended to it.
static void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> encodePng(const Image& img, int channels) {
  std::vector<uint8_t> raw = toBytes(img, channels);
  std::vector<uint8_t> png;
  stbi_write_png_to_func(appendBytes, &png, img.width, img.height, channels, raw.data(), img.width * channels);
  return png;
}

vec4 rgb(uint32_t hex, float alpha) {
  return vec4(float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, alpha);
}
vec4 mixc(vec4 a, vec4 b, float t) {
  return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f));
}
// At k = 1.28 the colour moves 28% of the way to white, at 0.82 it is multiplied by 0.82, and from
// 2 upward it is white. Alpha is unchanged.
vec4 shade(vec4 c, float k) {
  vec3 v = k >= 1.0f ? glm::mix(vec3(c), vec3(1.0f), std::min(k - 1.0f, 1.0f)) : vec3(c) * std::max(k, 0.0f);
  return vec4(v, c.a);
}
vec4 withAlpha(vec4 c, float a) {
  return vec4(vec3(c), a);
}

// ---------------------------------------------------------------- sdf
namespace sdf {

Sdf circle(vec2 c, float r) {
  return [=](vec2 p) { return glm::length(p - c) - r; };
}

Sdf ellipse(vec2 c, vec2 radii) {
  // Scaled-circle approximation, corrected by the gradient length: good to a
  // fraction of a pixel near the edge, which is all coverage needs.
  return [=](vec2 p) {
    vec2 q = (p - c) / radii;
    float k0 = glm::length(q);
    float k1 = glm::length(q / radii);
    // At the centre the formula would divide by zero, so the distance to the nearest edge is
    // returned directly.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
  };
}

// half is the full half-size with rounding included. For half (0.4, 0.2) and radius 0.1, the point
// 0.4 right of centre has q = (0.1, -0.1), and 0.1 + 0 - 0.1 puts it exactly on the edge.
Sdf box(vec2 c, vec2 half, float radius) {
  return [=](vec2 p) {
    vec2 q = glm::abs(p - c) - half + vec2(radius);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}

Sdf segment(vec2 a, vec2 b, float halfWidth) {
  return [=](vec2 p) {
    vec2 pa = p - a, ba = b - a;
    // h is the nearest position along the segment, held to its ends so they come out round. The
    // tiny floor lets a equal b, which gives a circle.
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
  };
}

Sdf ring(vec2 c, float r, float halfWidth) {
  return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - halfWidth; };
}

Sdf arc(vec2 c, float r, float halfWidth, float mid, float half) {
  vec2 ea = c + r * vec2(std::cos(mid - half), std::sin(mid - half));
  vec2 eb = c + r * vec2(std::cos(mid + half), std::sin(mid + half));
  return [=](vec2 p) {
    vec2 d = p - c;
    float ang = std::atan2(d.y, d.x) - mid;
    // Brings the difference into -pi..pi. With mid = 3 and a point at angle -3, -6 becomes about
    // 0.28, so an arc may cross the atan2 seam.
    ang = std::remainder(ang, 2.0f * float(M_PI));
    if (std::abs(ang) <= half) return std::abs(glm::length(d) - r) - halfWidth;
    return std::min(glm::length(p - ea), glm::length(p - eb)) - halfWidth;
  };
}

// Keeps the smallest squared distance to an edge and takes one root at the end. Needs at least one
// point, and neighbouring points must differ because the edge length is a divisor.
Sdf polygon(std::vector<vec2> v) {
  return [v = std::move(v)](vec2 p) {
    size_t n = v.size();
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      vec2 e = v[j] - v[i];
      vec2 w = p - v[i];
      vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // Each edge crossed by a horizontal ray from p flips the sign; an odd number of crossings
      // leaves it negative, meaning inside.
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Sdf star(vec2 c, float outer, float inner, int points, float rotation) {
  std::vector<vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Subtracting a quarter turn puts the first tip at the top, since y points down. Five points
    // make ten vertices 36 degrees apart, alternating between outer and inner.
    float a = rotation - float(M_PI) / 2.0f + float(i) * float(M_PI) / float(points);
    float r = (i % 2 == 0) ? outer : inner;
    v.push_back(c + r * vec2(std::cos(a), std::sin(a)));
  }
  return polygon(std::move(v));
}

Sdf regular(vec2 c, float r, int sides, float rotation) {
  std::vector<vec2> v;
  for (int i = 0; i < sides; ++i) {
    float a = rotation - float(M_PI) / 2.0f + float(i) * 2.0f * float(M_PI) / float(sides);
    v.push_back(c + r * vec2(std::cos(a), std::sin(a)));
  }
  return polygon(std::move(v));
}

Sdf halfPlane(vec2 point, vec2 n) {
  n = glm::normalize(n);
  return [=](vec2 p) { return glm::dot(p - point, n); };
}

Sdf unite(Sdf a, Sdf b) {
  return [=](vec2 p) { return std::min(a(p), b(p)); };
}
// An empty list yields 1e9 everywhere, a shape with no inside.
Sdf unite(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](vec2 p) {
    float d = 1e9f;
    for (const Sdf& s : parts) d = std::min(d, s(p));
    return d;
  };
}
// Negating b swaps its inside and outside, so the larger value is negative only inside a and
// outside b.
Sdf subtract(Sdf a, Sdf b) {
  return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
  return [=](vec2 p) { return std::max(a(p), b(p)); };
}
Sdf grow(Sdf a, float amount) {
  return [=](vec2 p) { return a(p) - amount; };
}
Sdf onion(Sdf a, float halfWidth) {
  return [=](vec2 p) { return std::abs(a(p)) - halfWidth; };
}
// Shapes move by moving the query point the opposite way; rotate and scale work the same.
Sdf translate(Sdf a, vec2 by) {
  return [=](vec2 p) { return a(p - by); };
}
Sdf rotate(Sdf a, vec2 about, float radians) {
  float c = std::cos(-radians), s = std::sin(-radians);
  return [=](vec2 p) {
    vec2 d = p - about;
    return a(about + vec2(c * d.x - s * d.y, s * d.x + c * d.y));
  };
}
Sdf scale(Sdf a, vec2 about, float f) {
  // Multiplying by f returns the distance to canvas units; without it, edge softness would change
  // with the scale.
  return [=](vec2 p) { return a(about + (p - about) / f) * f; };
}

}  // namespace sdf

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int w, int h, vec4 fill) : image(w, h, fill), pxPerUnit(float(w)) {}

void Canvas::fill(const Sdf& shape, vec4 colour, float softness) {
  fill(
      shape, [colour](vec2, float) { return colour; }, softness);
}

void Canvas::fill(const Sdf& shape, const Paint& paint, float softness) {
  fillIn(vec2(-1e6f), vec2(1e6f), shape, paint, softness);
}

// Only one pixel of margin is added around lo and hi, enough for a hard edge. With softness, the
// caller's box has to include the soft fringe or it is cut off.
void Canvas::fillIn(vec2 lo, vec2 hi, const Sdf& shape, const Paint& paint, float softness) {
  float inv = 1.0f / pxPerUnit;
  float soft = std::max(softness * pxPerUnit, 0.0f);
  int x0 = std::max(0, int(std::floor(lo.x * pxPerUnit)) - 1);
  int y0 = std::max(0, int(std::floor(lo.y * pxPerUnit)) - 1);
  int x1 = std::min(image.width, int(std::ceil(std::min(hi.x, 1e5f) * pxPerUnit)) + 1);
  int y1 = std::min(image.height, int(std::ceil(std::min(hi.y, 1e5f) * pxPerUnit)) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      vec2 p((float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
      float d = shape(p);
      float dpx = d * pxPerUnit;
      float cov;
      // Softness fades over that distance on both sides of the edge. A hard edge fades over one
      // pixel: dpx of -0.5 is fully covered, 0 is half and 0.5 is none.
      if (soft > 0.0f)
        cov = 1.0f - glm::smoothstep(-soft, soft, dpx);
      else
        cov = std::clamp(0.5f - dpx, 0.0f, 1.0f);
      if (cov <= 0.0f) continue;
      vec4 c = paint(p, d);
      c.a *= cov;
      image.at(x, y) = over(image.at(x, y), c);
    }
  }
}

void Canvas::shadow(const Sdf& shape, vec2 offset, float blur, vec4 colour) {
  fill(sdf::translate(shape, offset), colour, blur);
}

void Canvas::solid(const Sdf& shape, vec4 base) {
  solid(shape, base, Style{});
}

// Paints back to front: shadow, outline, body, gloss. The shadow uses the outline's grown shape,
// so it is not hidden beneath the outline.
void Canvas::solid(const Sdf& shape, vec4 base, const Style& st) {
  if (st.dropShadow) shadow(sdf::grow(shape, st.outline), vec2(0.0f, 0.03f), 0.025f, vec4(0, 0, 0, st.shadowAlpha));
  if (st.outline > 0.0f) fill(sdf::grow(shape, st.outline), shade(base, 0.42f));
  // Vertical extent of the shape for the body gradient: probe the centre column.
  float top = 1.0f, bottom = 0.0f;
  float aspect = float(image.height) / float(image.width);
  for (int i = 0; i <= 64; ++i) {
    for (int j = 0; j <= 16; ++j) {
      vec2 p(float(j) / 16.0f, aspect * float(i) / 64.0f);
      if (shape(p) < 0.0f) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
    }
  }
  float span = std::max(bottom - top, 1e-3f);
  float bevel = st.bevel;
  const float e = 0.5f / pxPerUnit;
  fill(shape, [=](vec2 p, float d) {
    float t = (p.y - top) / span;
    vec4 c = mixc(shade(base, 1.28f), shade(base, 0.82f), t);
    if (bevel > 0.0f) {
      // Edge strength is 1 at the border and 0 once bevel deep: d = -0.03 with bevel 0.06 gives
      // 0.5.
      float edge = 1.0f - std::clamp(-d / bevel, 0.0f, 1.0f);
      // Differences across one pixel give the direction in which distance grows. Where they
      // cancel, as at a circle's centre, there is no direction and the bevel is skipped.
      vec2 g(shape(p + vec2(e, 0)) - shape(p - vec2(e, 0)), shape(p + vec2(0, e)) - shape(p - vec2(0, e)));
      float gl = glm::length(g);
      if (gl > 1e-8f) {
        g /= gl;  // outward normal; the light sits above and a little left
        float lit = glm::dot(g, glm::normalize(vec2(-0.35f, -1.0f)));
        // A negative lit darkens through the second branch: lit = -1 at full edge gives k = 0.62.
        c = lit > 0.0f ? shade(c, 1.0f + 0.45f * edge * lit) : shade(c, 1.0f + 0.38f * edge * lit);
      }
    }
    return c;
  });
  if (st.gloss > 0.0f) {
    // The highlight is the shape shrunk inward, then cut to the top 45% of its height.
    Sdf upper = sdf::intersect(sdf::grow(shape, -std::max(bevel * 0.6f, 0.02f)),
                               sdf::halfPlane(vec2(0.0f, top + span * 0.45f), vec2(0.0f, 1.0f)));
    float g = st.gloss;
    fill(upper, [=](vec2 p, float) {
      float t = std::clamp((p.y - top) / (span * 0.45f), 0.0f, 1.0f);
      // Opacity falls to 30% of gloss at the cut, so 0.22 ends at 0.066.
      return vec4(1.0f, 1.0f, 1.0f, g * (1.0f - t * 0.7f));
    });
  }
}

void Canvas::glyph(const Sdf& shape, vec4 colour, float halo) {
  if (halo > 0.0f) {
    shadow(shape, vec2(0.0f, 0.02f), 0.035f, vec4(0, 0, 0, halo));
  }
  fill(shape, colour);
}

}  // namespace assetgen

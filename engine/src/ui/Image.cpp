#include <algorithm>
#include <cmath>

#include "UiInternal.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshBuilder.h"

namespace engine::ui {

// ---- mesh builder ---------------------------------------------------------

void MeshBuilder::reset(float screenHeight) {
  screenHeight_ = screenHeight;
  clip_.reset();
  vertices_.clear();
  batches_.clear();
}

void MeshBuilder::triangle(const Texture* texture, Vec2 p0, Vec2 uv0, Vec2 p1, Vec2 uv1, Vec2 p2, Vec2 uv2, Color c) {
  if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip_)
    batches_.push_back({texture, clip_, vertices_.size(), 0});
  auto flip = [this](Vec2 p) { return Vec2(p.x, screenHeight_ - p.y); };
  vertices_.push_back({flip(p0), uv0, c});
  vertices_.push_back({flip(p1), uv1, c});
  vertices_.push_back({flip(p2), uv2, c});
  batches_.back().count += 3;
}

void MeshBuilder::quad(const Texture* texture, const Vec2 p[4], Vec4 uv, Color c) {
  // Corners: bottom-left, bottom-right, top-right, top-left; v = 0 is the top.
  Vec2 bl(uv.x, uv.w), br(uv.z, uv.w), tr(uv.z, uv.y), tl(uv.x, uv.y);
  triangle(texture, p[0], bl, p[1], br, p[2], tr, c);
  triangle(texture, p[0], bl, p[2], tr, p[3], tl, c);
}

void MeshBuilder::submit(Renderer& renderer) const {
  for (const Batch& b : batches_) {
    if (b.clip)
      renderer.setClipRect2D(Vec4(b.clip->x, screenHeight_ - (b.clip->y + b.clip->height), b.clip->width, b.clip->height));
    else
      renderer.setClipRect2D(std::nullopt);
    renderer.drawTriangles2D(b.texture, vertices_.data() + b.first, b.count);
  }
  renderer.setClipRect2D(std::nullopt);
}

// ---- shared drawing helpers ------------------------------------------------

Color multiply(Color a, Color b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

Vec2 applyAffine(const Affine2& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1.f);
  return {r.x, r.y};
}

void drawRect(MeshBuilder& mesh, const Texture* tex, const Affine2& m, Vec2 lo, Vec2 hi, Vec4 uv, Color c) {
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  Vec2 p[4] = {applyAffine(m, lo), applyAffine(m, {hi.x, lo.y}), applyAffine(m, hi), applyAffine(m, {lo.x, hi.y})};
  mesh.quad(tex, p, uv, c);
}

std::shared_ptr<Sprite> roundedSprite() {
  // A white rounded square (corner radius 60 of 128 px, anti-aliased) sliced
  // at 64: stretched it makes panels, pills and circles.
  static std::shared_ptr<Sprite> sprite = [] {
    const int n = 128;
    const float r = 60.f;
    engine::Image img(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float cx = std::clamp(px, r + 2.f, n - r - 2.f), cy = std::clamp(py, r + 2.f, n - r - 2.f);
        float d = std::hypot(px - cx, py - cy);
        float a = std::clamp(r - d + 0.5f, 0.f, 1.f);
        img.setPixel(x, y, Color(1, 1, 1, a));
      }
    auto tex = std::make_shared<Texture>(std::move(img));
    tex->filter = TextureFilter::Bilinear;
    tex->wrap = TextureWrap::Clamp;
    auto s = Sprite::fromTexture(tex);
    s->border = Vec4(64, 64, 64, 64);
    return s;
  }();
  return sprite;
}

// ---- image ----------------------------------------------------------------

void Image::setFillAmount(float v) { fillAmount = std::clamp(v, 0.f, 1.f); }

void Image::setSprite(const std::string& path) {
  sprite.path = path;
  sprite.cached.reset();
}

void Image::setSprite(std::shared_ptr<Sprite> s) {
  sprite.path = s ? s->path : std::string();
  sprite.cached = std::move(s);
}

namespace {

void drawSliced(MeshBuilder& mesh, const Texture* tex, const Affine2& m, const Rect& r, Vec4 uv, Vec4 borderPx,
                Vec2 texSize, float borderScale, Color c) {
  // Border widths in canvas units, shrunk together when the rect is too small.
  float l = borderPx.x * borderScale, b = borderPx.y * borderScale, rr = borderPx.z * borderScale,
        t = borderPx.w * borderScale;
  float fx = (l + rr) > r.width ? r.width / (l + rr) : 1.f;
  float fy = (b + t) > r.height ? r.height / (b + t) : 1.f;
  l *= fx, rr *= fx, b *= fy, t *= fy;
  float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  float us[4] = {uv.x, uv.x + borderPx.x / texSize.x, uv.z - borderPx.z / texSize.x, uv.z};
  // v grows downwards: the bottom row of the rect is at uv.w.
  float vs[4] = {uv.w, uv.w - borderPx.y / texSize.y, uv.y + borderPx.w / texSize.y, uv.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      drawRect(mesh, tex, m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, Vec4(us[i], vs[j + 1], us[i + 1], vs[j]), c);
}

// Radial fills pivot on a point of the unit square and sweep a range of
// angles (degrees, counter-clockwise from +x, y up):
//   Radial90:  a corner; origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
//   Radial180: an edge's middle; origin 0 bottom, 1 left, 2 top, 3 right.
//   Radial360: the centre; origin 0 bottom, 1 right, 2 top, 3 left.
// Clockwise fills start at the high end of the range, the others at the low end.
struct RadialFill {
  Vec2 pivot;
  float lo, hi;
};

RadialFill radialFill(FillMethod method, int origin) {
  origin = std::clamp(origin, 0, 3);
  if (method == FillMethod::Radial90) {
    const RadialFill f[4] = {{{0, 0}, 0, 90}, {{0, 1}, -90, 0}, {{1, 1}, 180, 270}, {{1, 0}, 90, 180}};
    return f[origin];
  }
  if (method == FillMethod::Radial180) {
    const RadialFill f[4] = {{{0.5f, 0}, 0, 180}, {{0, 0.5f}, -90, 90}, {{0.5f, 1}, 180, 360}, {{1, 0.5f}, 90, 270}};
    return f[origin];
  }
  const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
  return {{0.5f, 0.5f}, starts[origin], starts[origin] + 360.f};
}

void drawRadial(MeshBuilder& mesh, const Texture* tex, const Affine2& m, const Rect& r, Vec4 uv, float amount,
                FillMethod method, int origin, bool clockwise, Color c) {
  // Works in the unit square so the fill angle is that of the sprite, then
  // maps points to the rect and to texture coordinates.
  RadialFill fill = radialFill(method, origin);
  Vec2 pivot = fill.pivot;
  float range = fill.hi - fill.lo;
  float start = clockwise ? fill.hi : fill.lo;
  float end = start + range * amount * (clockwise ? -1.f : 1.f);
  // Where a ray from the pivot leaves the square.
  auto boundary = [&](float deg) {
    float a = deg * math::kDeg2Rad;
    Vec2 d(std::cos(a), std::sin(a));
    float t = 1e9f;
    for (int k = 0; k < 2; ++k) {
      if (d[k] > 1e-6f) t = std::min(t, (1.f - pivot[k]) / d[k]);
      else if (d[k] < -1e-6f) t = std::min(t, -pivot[k] / d[k]);
    }
    return pivot + d * t;
  };
  // Between two corners the boundary is one straight edge, so splitting the
  // sweep at the corners makes the triangles exact.
  float lo = std::min(start, end), hi = std::max(start, end);
  std::vector<float> angles;
  for (Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    Vec2 d = corner - pivot;
    if (glm::length(d) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x) * math::kRad2Deg;
    for (int k = -2; k <= 2; ++k) {
      float ak = a + 360.f * float(k);
      if (ak > lo + 1e-4f && ak < hi - 1e-4f) angles.push_back(ak);
    }
  }
  if (clockwise) std::sort(angles.rbegin(), angles.rend());
  else std::sort(angles.begin(), angles.end());
  angles.insert(angles.begin(), start);
  angles.push_back(end);
  auto toRect = [&](Vec2 n) { return applyAffine(m, Vec2(r.x + n.x * r.width, r.y + n.y * r.height)); };
  auto toUv = [&](Vec2 n) { return Vec2(uv.x + (uv.z - uv.x) * n.x, uv.w + (uv.y - uv.w) * n.y); };
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    Vec2 a = boundary(angles[i]), b = boundary(angles[i + 1]);
    mesh.triangle(tex, toRect(pivot), toUv(pivot), toRect(a), toUv(a), toRect(b), toUv(b), c);
  }
}

// Repeats the sprite at its own size (times `scale`) from the rect's
// bottom-left corner; the last row and column are cut to fit. Very small
// tiles are enlarged so that a rect never takes more than 64 × 64 of them.
void drawTiled(MeshBuilder& mesh, const Texture* tex, const Affine2& m, const Rect& r, Vec4 uv, Vec2 tile, Color c) {
  if (r.width <= 0 || r.height <= 0) return;
  if (!(tile.x > 0) || !(tile.y > 0)) {
    drawRect(mesh, tex, m, r.min(), r.max(), uv, c);
    return;
  }
  const float maxTiles = 64.f;
  tile.x = std::max(tile.x, r.width / maxTiles);
  tile.y = std::max(tile.y, r.height / maxTiles);
  for (float y = r.y; y < r.y + r.height - 1e-4f; y += tile.y) {
    float h = std::min(tile.y, r.y + r.height - y), fv = h / tile.y;
    for (float x = r.x; x < r.x + r.width - 1e-4f; x += tile.x) {
      float w = std::min(tile.x, r.x + r.width - x), fu = w / tile.x;
      // A cut tile shows the sprite's left and bottom part.
      Vec4 part(uv.x, uv.w + (uv.y - uv.w) * fv, uv.x + (uv.z - uv.x) * fu, uv.w);
      drawRect(mesh, tex, m, {x, y}, {x + w, y + h}, part, c);
    }
  }
}

}  // namespace

void Image::populate(MeshBuilder& mesh, const Rect& rect, const Affine2& m, float alpha) {
  std::shared_ptr<Sprite> sp = overrideSprite ? overrideSprite : sprite.get();
  if (!sp && !sprite.path.empty()) {
    static std::string warned;
    if (warned != sprite.path) {
      warned = sprite.path;
      Log::warning("ui", transform().path(), ": Image sprite '", sprite.path, "' not found");
    }
  }
  bool procedural = !sp && cornerRadius > 0.f;
  if (procedural) sp = roundedSprite();
  const Texture* tex = sp && sp->texture ? sp->texture.get() : nullptr;
  Vec4 uv = sp && sp->texture ? sp->uv() : Vec4(0, 0, 1, 1);
  Color c = multiply(color, tint, alpha);
  if (c.a <= 0.f) return;
  Rect r = rect;
  if (preserveAspect && sp && sp->width() > 0 && sp->height() > 0 && imageType != ImageType::Sliced) {
    float aspect = sp->width() / sp->height();
    if (r.width / std::max(r.height, 1e-6f) > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  ImageType type = procedural && imageType == ImageType::Simple ? ImageType::Sliced : imageType;
  switch (type) {
    case ImageType::Sliced:
      if (sp && sp->texture && sp->hasBorder()) {
        float scale = procedural ? cornerRadius / 60.f : borderScale;
        drawSliced(mesh, tex, m, r, uv, sp->border, Vec2(sp->texture->width(), sp->texture->height()), scale, c);
        return;
      }
      break;
    case ImageType::Filled: {
      float f = std::clamp(fillAmount, 0.f, 1.f);
      if (f <= 0.f) return;
      if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f, du = (uv.z - uv.x) * f;
        if (fillOrigin == 1)
          drawRect(mesh, tex, m, {r.x + r.width - w, r.y}, r.max(), Vec4(uv.z - du, uv.y, uv.z, uv.w), c);
        else
          drawRect(mesh, tex, m, r.min(), {r.x + w, r.y + r.height}, Vec4(uv.x, uv.y, uv.x + du, uv.w), c);
      } else if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f, dv = (uv.w - uv.y) * f;
        if (fillOrigin == 1)
          drawRect(mesh, tex, m, {r.x, r.y + r.height - h}, r.max(), Vec4(uv.x, uv.y, uv.z, uv.y + dv), c);
        else
          drawRect(mesh, tex, m, r.min(), {r.x + r.width, r.y + h}, Vec4(uv.x, uv.w - dv, uv.z, uv.w), c);
      } else {
        drawRadial(mesh, tex, m, r, uv, f, fillMethod, fillOrigin, fillClockwise, c);
      }
      return;
    }
    case ImageType::Tiled:
      if (sp && sp->texture) {
        drawTiled(mesh, tex, m, r, uv, Vec2(sp->width(), sp->height()) * borderScale, c);
        return;
      }
      break;
    default:
      break;
  }
  drawRect(mesh, tex, m, r.min(), r.max(), uv, c);
}

}  // namespace engine::ui

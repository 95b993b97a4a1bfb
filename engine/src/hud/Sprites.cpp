#include <algorithm>
#include <cmath>

#include "HudInternal.h"

namespace engine::hud {

std::shared_ptr<Sprite> arrowSprite() {
  // A chevron-backed triangle: tip at the top, notch at the bottom, drawn with
  // a one-pixel soft edge so it stays clean when turned.
  static std::shared_ptr<Sprite> sprite = [] {
    const int n = 64;
    engine::Image img(n, n, Color::clear());
    // Pixels, y down: the outer triangle less a notch cut from its base.
    const Vec2 tip(32, 4), right(56, 58), left(8, 58), notch(32, 44);
    // Signed distance inside a triangle (positive inside), in pixels.
    auto inside = [](Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
      Vec2 centre = (a + b + c) / 3.f;
      auto edge = [&](Vec2 u, Vec2 v) {
        Vec2 d = glm::normalize(v - u);
        Vec2 nrm(-d.y, d.x);
        float s = glm::dot(p - u, nrm);
        return glm::dot(centre - u, nrm) < 0 ? -s : s;
      };
      return std::min({edge(a, b), edge(b, c), edge(c, a)});
    };
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        Vec2 p(x + 0.5f, y + 0.5f);
        float d = std::min(inside(tip, right, left, p), -inside(left, notch, right, p));
        float a = std::clamp(d + 0.5f, 0.f, 1.f);
        img.setPixel(x, y, Color(1, 1, 1, a));
      }
    auto tex = std::make_shared<Texture>(std::move(img));
    tex->filter = TextureFilter::Bilinear;
    tex->wrap = TextureWrap::Clamp;
    tex->path = "hud-arrow";
    auto s = Sprite::fromTexture(tex);
    s->path = "hud-arrow";
    return s;
  }();
  return sprite;
}

void setUiRotation(GameObject& g, float degrees) {
  Vec3 e = g.transform().localEulerAngles();
  g.transform().setLocalEulerAngles(Vec3(e.x, e.y, degrees));
}

float rotationToward(Vec2 d) { return std::atan2(d.y, d.x) * math::kRad2Deg - 90.f; }

}  // namespace engine::hud

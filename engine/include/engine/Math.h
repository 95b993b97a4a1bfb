#pragma once
// Vector math for the whole engine. Coordinates are Y up, Z forward, X right
// (left-handed); rotations use the ordinary rotation matrices, so +90 degrees
// about Y turns forward (+Z) into right (+X). Euler angles are degrees applied
// Z, then X, then Y. The renderer converts to GL's right-handed clip space in
// one place.
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static Color lerp(const Color& x, const Color& y, float t);
  // "#RRGGBB" or "#RRGGBBAA"; returns false on anything else.
  static bool fromHex(std::string_view hex, Color& out);
  Vec4 vec() const { return {r, g, b, a}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

// Rotation from Euler degrees (x, y, z), applied Z, then X, then Y.
Quat fromEuler(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& q);
// Wraps an angle in degrees into [0, 360).
float wrapAngle360(float degrees);
// Signed shortest difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
float clamp01(float v);
float lerp(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
// A rotation whose forward (+Z) looks along `forward` with `up` as near up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat angleAxis(float degrees, const Vec3& axis);

// Interpolates angles the short way round; t is clamped to 0..1.
float lerpAngle(float a, float b, float t);
// Like moveTowards, for angles in degrees (never overshoots, goes the short way).
float moveTowardsAngle(float current, float target, float maxDelta);
// A triangle wave: rises from 0 to `length`, falls back, period 2 × length.
float pingPong(float t, float length);
// t wrapped into [0, length).
float repeat(float t, float length);
// Equal within a small tolerance scaled to the values' size.
bool approximately(float a, float b);
// Vectors equal within the engine's position tolerance (squared distance below 1e-10).
bool approximately(const Vec3& a, const Vec3& b);
// Unsigned angle between two directions in degrees, 0..180 (0 when either is zero).
float angle(const Vec3& from, const Vec3& to);
// Signed angle from `from` to `to` about `axis`, in (-180, 180].
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// Critically damped spring toward `target`: `velocity` is carried between
// calls; `smoothTime` is roughly the time to get there.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
}  // namespace math

}  // namespace engine

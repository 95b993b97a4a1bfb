/*
 * Colour parsing plus the angle, rotation and easing helpers. Angles are degrees at the interface
 * and become radians only for glm and the trigonometric functions. toEuler undoes fromEuler, the
 * helpers that ease angles use deltaAngle to go the short way round, and both smoothDamp overloads
 * share one template. Nothing is stored between calls: smoothDamp's velocity belongs to the
 * caller, who hands the same variable back at each step.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

// Here t is not clamped, unlike in math::lerp, so 1.5 goes half as far again beyond y.
Color Color::lerp(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Writes out only on success. "#FF8000" gives 1, 128/255 (about 0.502) and 0, with alpha left at 1
// because only eight digits carry one.
bool Color::fromHex(std::string_view hex, Color& out) {
  if (hex.empty() || hex[0] != '#') return false;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = nib(hex[2 * i]), lo = nib(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = float(hi * 16 + lo) / 255.f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

namespace math {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat fromEuler(const Vec3& d) {
  // Z first, then X, then Y, about fixed axes: q = qy * qx * qz.
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

// Brings an angle into [0, 360): 725 becomes 5, and -90 keeps its sign through fmod and becomes
// 270.
float wrapAngle360(float a) {
  float r = std::fmod(a, 360.f);
  if (r < 0) r += 360.f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to 360 itself, which must read as 0.
  if (r >= 360.f) r -= 360.f;
  // Values a rounding step below 360 read as 0, not 359.99997.
  if (360.f - r < 1e-4f) r = 0.f;
  return r;
}

// Reads the angles off the matrix of qy * qx * qz, where row 1, column 2 holds -sin(x). A change
// of order in fromEuler needs new formulas here.
Vec3 toEuler(const Quat& qin) {
  Quat q = glm::normalize(qin);
  Mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  auto R = [&](int row, int col) { return m[col][row]; };
  float sx = -R(1, 2);
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // Both atan2 pairs share the factor cos(x), which vanishes near 90 degrees and would leave Y and
  // Z undetermined.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    // Looking straight up or down: put the whole turn into Y.
    z = 0;
    y = std::atan2(-R(2, 0), R(0, 0));
  }
  return {wrapAngle360(x * kRad2Deg), wrapAngle360(y * kRad2Deg), wrapAngle360(z * kRad2Deg)};
}

// The shortest signed turn from a to b, in (-180, 180]. From 350 to 10 the difference is -340, and
// adding 360 gives 20.
float deltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }
// Returns t itself once it is within d, so repeated steps land on the target instead of swinging
// around it.
float moveTowards(float c, float t, float d) {
  if (std::abs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::length(forwardIn) < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forwardIn);
  Vec3 up = upIn;
  // An up vector parallel to forward, or zero, yields no right axis. World Y replaces it unless
  // forward is itself near Y, where Z is used.
  if (glm::length(glm::cross(up, f)) < 1e-6f) up = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  Vec3 r = glm::normalize(glm::cross(up, f));
  Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  // Adds the difference rather than returning target, so the value does not jump: from 350 to 10
  // with room for 30 the result is 370.
  if (std::abs(d) <= maxDelta) return current + d;
  return current + (d > 0 ? maxDelta : -maxDelta);
}

// floor makes negative input wrap upwards: repeat(-1, 3) is -1 + 3 = 2. The negated test also
// turns away a NaN length.
float repeat(float t, float length) {
  if (!(length > 0)) return 0;
  float r = t - std::floor(t / length) * length;
  return r >= length ? 0.f : r;
}

// A triangle wave: with length 3, t = 4 gives 3 - |4 - 3| = 2, already on the way back.
float pingPong(float t, float length) {
  if (!(length > 0)) return 0;
  float r = repeat(t, length * 2.f);
  return length - std::abs(r - length);
}

bool approximately(float a, float b) {
  // Relative for large values, but never tighter than 1e-6, so numbers near zero can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

bool approximately(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

float angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0;
  float c = std::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * kRad2Deg;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = angle(from, to);
  float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.f : 1.f;
  float s = a * sign;
  return s <= -180.f ? 180.f : s;
}

namespace {
float lengthOf(float v) { return std::abs(v); }
float lengthOf(const Vec3& v) { return glm::length(v); }
float dotOf(float a, float b) { return a * b; }
float dotOf(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }

// A critically damped spring, for numbers and vectors alike.
template <class V>
V damp(const V& current, const V& target, V& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (!(dt > 0)) return current;
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for positive x, so a long frame cannot make the
  // spring blow up.
  float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  // Limit the distance taken into account as a whole, so diagonals are not faster.
  float maxChange = maxSpeed * smoothTime;
  if (float len = lengthOf(change); len > maxChange) change *= maxChange / len;
  // Equals target unless the distance was cut, in which case the spring aims at a nearer point.
  V goal = current - change;
  V temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  V out = goal + (change + temp) * decay;
  // Never overshoot the target.
  if (dotOf(target - current, out - target) > 0) {
    out = target;
    velocity = V(0);
  }
  return out;
}
}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  return damp(current, target, velocity, smoothTime, dt, maxSpeed);
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  return damp(current, target, velocity, smoothTime, dt, maxSpeed);
}

}  // namespace math
}  // namespace engine

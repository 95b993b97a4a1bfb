// The tutorial clips: short top-down animations of the light-bike arena
// (steering by swiping, capturing the flag, cutting off an enemy with the
// trail), drawn frame by frame onto one sprite sheet per clip with a sidecar
// that the engine's VideoClip reads.
#include "Common.h"

namespace assetgen {

namespace {

constexpr int kFrameW = 256, kFrameH = 144;
constexpr int kColumns = 8;  // 8 x 256 = 2048 px: the widest sheet every phone GPU takes
constexpr float kAspect = float(kFrameH) / float(kFrameW);  // canvas height in units

const vec4 kCyan = rgb(0x25e6ff);
const vec4 kOrange = rgb(0xff7a1a);
const vec4 kMagenta = rgb(0xff2bd6);
const vec4 kYellow = rgb(0xffe23a);

// The arena floor: a dark vignette and a glowing grid that scrolls by
// `scroll` units (the camera following a rider).
void floorGrid(Canvas& cv, float scroll) {
  Image& img = cv.image;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      vec2 p((float(x) + 0.5f) / cv.pxPerUnit, (float(y) + 0.5f) / cv.pxPerUnit);
      float r = glm::length(p - vec2(0.5f, kAspect * 0.5f)) / 0.6f;
      vec4 c = mixc(rgb(0x121a30), rgb(0x04060c), sat(r));
      vec2 g = glm::abs(glm::fract((p + vec2(0.0f, -scroll)) * 10.0f) - vec2(0.5f));
      float d = (0.5f - std::max(g.x, g.y)) / 10.0f * cv.pxPerUnit;  // pixels to the nearest line
      float line = 1.0f - smooth(0.0f, 1.2f, d);
      c = mixc(c, rgb(0x1fb6ff), 0.35f * line + 0.08f * std::exp(-d / 3.0f));
      img.at(x, y) = c;
    }
}

// Fills a shape known to lie within `r` units of `c` (keeps drawing fast).
void fillNear(Canvas& cv, const Sdf& s, vec2 c, float r, vec4 colour, float soft = 0.0f) {
  cv.fillIn(c - vec2(r), c + vec2(r), s, [colour](vec2, float) { return colour; }, soft);
}

// A neon shape: a soft halo, the coloured body and a pale core.
void glow(Canvas& cv, const Sdf& s, vec2 c, float r, vec4 colour) {
  fillNear(cv, sdf::grow(s, 0.012f), c, r + 0.03f, withAlpha(colour, 0.3f), 0.02f);
  fillNear(cv, s, c, r, colour);
  fillNear(cv, sdf::grow(s, -0.004f), c, r, mixc(colour, vec4(1.0f), 0.6f));
}

// A light bike seen from above, heading `angle` (radians, 0 = right, y down).
void bike(Canvas& cv, vec2 at, float angle, vec4 colour) {
  Sdf body = sdf::rotate(sdf::box(at, vec2(0.042f, 0.015f), 0.011f), at, angle);
  glow(cv, body, at, 0.05f, colour);
  vec2 dir(std::cos(angle), std::sin(angle));
  fillNear(cv, sdf::circle(at + dir * 0.016f, 0.008f), at, 0.05f, rgb(0x0a1020));  // the rider's helmet
}

// The light wall a bike leaves: the path through `points` (oldest first),
// fading toward its tail.
void trail(Canvas& cv, const std::vector<vec2>& points, vec4 colour) {
  for (size_t i = 1; i < points.size(); ++i) {
    float fade = 0.35f + 0.65f * float(i) / float(points.size());
    vec2 a = points[i - 1], b = points[i];
    vec2 c = (a + b) * 0.5f;
    float r = glm::length(b - a) * 0.5f + 0.03f;
    fillNear(cv, sdf::segment(a, b, 0.009f), c, r, withAlpha(colour, 0.25f * fade), 0.01f);
    fillNear(cv, sdf::segment(a, b, 0.0035f), c, r, withAlpha(mixc(colour, vec4(1.0f), 0.4f), fade));
  }
}

// A fingertip touching the screen at `tip`, the finger reaching up from the
// bottom edge; `press` in 0..1 draws the touch ripple.
void finger(Canvas& cv, vec2 tip, float alpha, float press) {
  if (alpha <= 0.01f) return;
  if (press > 0.0f)
    fillNear(cv, sdf::ring(tip, 0.02f + 0.02f * press, 0.003f), tip, 0.06f, withAlpha(vec4(1.0f), alpha * (1.0f - 0.6f * press)));
  vec2 base = tip + vec2(0.05f, 0.2f);
  Sdf hand = sdf::unite(sdf::segment(tip, base, 0.028f), sdf::circle(base + vec2(0.03f, 0.02f), 0.06f));
  cv.shadow(hand, vec2(0.006f, 0.008f), 0.015f, withAlpha(vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.45f * alpha));
  cv.fillIn(tip - vec2(0.05f), vec2(1.0f, kAspect), hand, [alpha](vec2 p, float) {
    return withAlpha(mixc(rgb(0xf1f4f8), rgb(0xb9c2cf), sat((p.x - 0.5f) * 4.0f + 0.5f)), 0.9f * alpha);
  });
  fillNear(cv, sdf::ellipse(tip + vec2(0.002f, -0.004f), vec2(0.015f, 0.011f)), tip, 0.04f, withAlpha(rgb(0xffd9cf), 0.9f * alpha));
}

// A hint arrow pointing left (dir -1) or right (dir +1).
void arrow(Canvas& cv, vec2 at, float dir, float alpha) {
  if (alpha <= 0.01f) return;
  Sdf chevron = sdf::unite(sdf::segment(at, at + vec2(-dir * 0.03f, -0.025f), 0.006f),
                           sdf::segment(at, at + vec2(-dir * 0.03f, 0.025f), 0.006f));
  for (int k = 0; k < 2; ++k) {
    Sdf c = sdf::translate(chevron, vec2(-dir * 0.03f * float(k), 0.0f));
    glow(cv, c, at, 0.08f, withAlpha(kYellow, alpha * (1.0f - 0.4f * float(k))));
  }
}

void flag(Canvas& cv, vec2 foot, float wave, vec4 colour) {
  vec2 top = foot + vec2(0.0f, -0.06f);
  fillNear(cv, sdf::segment(foot, top, 0.003f), foot, 0.08f, vec4(1.0f));
  float w = 0.006f * std::sin(wave);
  Sdf cloth = sdf::polygon({top, top + vec2(0.045f, 0.012f + w), top + vec2(0.0f, 0.028f)});
  glow(cv, cloth, top + vec2(0.02f, 0.014f), 0.04f, colour);
}

void burst(Canvas& cv, vec2 at, float t, vec4 colour) {
  if (t <= 0.0f || t >= 1.0f) return;
  float a = 1.0f - t;
  fillNear(cv, sdf::ring(at, 0.02f + 0.12f * t, 0.004f), at, 0.18f, withAlpha(colour, a));
  fillNear(cv, sdf::ring(at, 0.01f + 0.07f * t, 0.003f), at, 0.18f, withAlpha(vec4(1.0f), a));
  for (int k = 0; k < 10; ++k) {
    float ang = float(k) * 2.0f * kPi / 10.0f + 0.3f;
    vec2 d(std::cos(ang), std::sin(ang));
    vec2 p = at + d * (0.03f + 0.14f * t);
    fillNear(cv, sdf::segment(p, p + d * 0.02f, 0.003f), p, 0.04f, withAlpha(mixc(colour, kYellow, 0.5f), a));
  }
}

float ease(float a, float b, float t) {
  float x = sat((t - a) / (b - a));
  return x * x * (3.0f - 2.0f * x);
}

// ---- clip 1: swipe left and right to steer past a wall --------------------

constexpr float kSteerSeconds = 4.0f;
constexpr float kSteerSpeed = 0.16f;  // units per second up the screen
constexpr float kBikeY = 0.42f;

float steerX(float t) {
  return 0.5f - 0.22f * ease(1.1f, 1.8f, t) + 0.22f * ease(3.0f, 3.8f, t);
}

Image steerFrame(float t) {
  Canvas cv(kFrameW, kFrameH);
  floorGrid(cv, kSteerSpeed * t);
  // The wall the rider must steer around, coming down the screen.
  float wallY = kBikeY - (0.42f - kSteerSpeed * t);
  Sdf wall = sdf::box(vec2(0.58f, wallY), vec2(0.14f, 0.02f), 0.005f);
  cv.fill(wall, rgb(0x2a1030));
  glow(cv, sdf::onion(wall, 0.002f), vec2(0.58f, wallY), 0.2f, kMagenta);
  std::vector<vec2> path;
  for (float tau = std::max(0.0f, t - 2.5f); tau <= t + 1e-4f; tau += 0.05f)
    path.push_back(vec2(steerX(tau), kBikeY + kSteerSpeed * (t - tau)));
  path.push_back(vec2(steerX(t), kBikeY));
  trail(cv, path, kCyan);
  float lean = (steerX(t + 0.05f) - steerX(t)) / 0.05f;
  bike(cv, vec2(steerX(t), kBikeY), -kPi * 0.5f + std::atan(lean / kSteerSpeed * 0.5f), kCyan);
  // The finger swipes across the bottom of the screen: left, then right.
  auto swipe = [&](float start, float from, float to) {
    float k = ease(start, start + 0.5f, t);
    float alpha = ease(start - 0.25f, start, t) * (1.0f - ease(start + 0.6f, start + 0.8f, t));
    finger(cv, vec2(glm::mix(from, to, k), 0.47f), alpha, alpha > 0.5f ? 0.6f : 0.0f);
    arrow(cv, vec2(0.5f + (to - from) * 0.1f, 0.1f), to < from ? -1.0f : 1.0f, alpha);
  };
  swipe(1.0f, 0.66f, 0.36f);
  swipe(2.9f, 0.36f, 0.66f);
  return cv.image;
}

// ---- clip 2: pick up the flag and carry it to the goal ---------------------

constexpr float kFlagSeconds = 5.0f;
const vec2 kFlagAt(0.3f, 0.2f);
const vec2 kGoalAt(0.8f, 0.32f);

// The rider's route: a curve through the flag to the goal (at 1.5 s and 3.5 s).
vec2 flagRoute(float t) {
  auto bez = [](vec2 a, vec2 b, vec2 c, float u) { return glm::mix(glm::mix(a, b, u), glm::mix(b, c, u), u); };
  if (t < 1.5f) return bez(vec2(0.06f, 0.5f), vec2(0.1f, 0.2f), kFlagAt, sat(t / 1.5f));
  if (t < 3.5f) return bez(kFlagAt, vec2(0.55f, 0.1f), kGoalAt, (t - 1.5f) / 2.0f);
  // Circles round the goal while it celebrates.
  float a = (t - 3.5f) * 2.6f - kPi * 0.5f + 0.3f;
  vec2 start = kGoalAt;
  return glm::mix(start, kGoalAt + vec2(std::cos(a), std::sin(a)) * 0.09f, ease(3.5f, 3.9f, t));
}

Image flagFrame(float t) {
  Canvas cv(kFrameW, kFrameH);
  floorGrid(cv, 0.0f);
  bool scored = t >= 3.5f;
  float pulse = 0.5f + 0.5f * std::sin(t * 6.0f);
  vec4 goalColour = scored ? mixc(kYellow, vec4(1.0f), pulse * 0.5f) : mixc(rgb(0x2a7bff), rgb(0x5aa8ff), pulse);
  fillNear(cv, sdf::circle(kGoalAt, 0.06f), kGoalAt, 0.1f, withAlpha(goalColour, 0.25f), 0.03f);
  glow(cv, sdf::ring(kGoalAt, 0.05f, 0.004f), kGoalAt, 0.08f, goalColour);
  std::vector<vec2> path;
  for (float tau = std::max(0.0f, t - 2.0f); tau <= t + 1e-4f; tau += 0.04f) path.push_back(flagRoute(tau));
  trail(cv, path, kCyan);
  vec2 at = flagRoute(t), ahead = flagRoute(t + 0.04f);
  vec2 dir = glm::length(ahead - at) > 1e-5f ? glm::normalize(ahead - at) : vec2(1.0f, 0.0f);
  if (t < 1.5f) flag(cv, kFlagAt, t * 5.0f, kYellow);
  else if (!scored) flag(cv, at - dir * 0.035f, t * 9.0f, kYellow);  // carried behind the bike
  else flag(cv, kGoalAt + vec2(0.0f, 0.02f), t * 5.0f, kYellow);
  bike(cv, at, std::atan2(dir.y, dir.x), kCyan);
  burst(cv, kFlagAt, (t - 1.5f) / 0.6f, kYellow);
  burst(cv, kGoalAt, (t - 3.5f) / 0.9f, kYellow);
  // Score stars light up one after another.
  for (int k = 0; k < 3; ++k) {
    vec2 c(0.42f + 0.08f * float(k), 0.06f);
    bool lit = t >= 3.7f + 0.25f * float(k);
    Sdf s = sdf::star(c, 0.025f, 0.011f, 5, -kPi * 0.5f);
    if (lit) glow(cv, s, c, 0.04f, kYellow);
    else fillNear(cv, s, c, 0.04f, withAlpha(vec4(1.0f), 0.2f));
  }
  return cv.image;
}

// ---- clip 3: cut in front of an enemy and let the trail stop it ------------

constexpr float kTrailSeconds = 4.0f;
constexpr float kCrash = 2.4f;

// The rider crosses the enemy's lane at 2 s, then swings round to come back.
vec2 playerAt(float t) {
  constexpr float kSpeed = 0.3f, kTurnAt = 2.5f, kRadius = 0.1f;
  if (t <= kTurnAt) return vec2(0.05f + kSpeed * t, 0.26f);
  float a = (t - kTurnAt) * kSpeed / kRadius;
  vec2 centre(0.05f + kSpeed * kTurnAt, 0.26f + kRadius);
  if (a <= kPi) return centre + vec2(std::sin(a), -std::cos(a)) * kRadius;
  return centre + vec2(-kSpeed * (t - kTurnAt - kPi * kRadius / kSpeed), kRadius);
}
vec2 enemyAt(float t) { return vec2(0.64f, 0.62f - 0.15f * t); }

Image trailFrame(float t) {
  Canvas cv(kFrameW, kFrameH);
  floorGrid(cv, 0.0f);
  std::vector<vec2> mine;
  for (float tau = 0.0f; tau <= t + 1e-4f; tau += 0.05f) mine.push_back(playerAt(tau));
  mine.push_back(playerAt(t));
  trail(cv, mine, kCyan);
  float te = std::min(t, kCrash);
  std::vector<vec2> theirs;
  for (float tau = std::max(0.0f, te - 1.5f); tau <= te + 1e-4f; tau += 0.05f) theirs.push_back(enemyAt(tau));
  if (t < kCrash + 0.6f) {
    float fade = 1.0f - ease(kCrash, kCrash + 0.6f, t);
    trail(cv, theirs, withAlpha(kOrange, fade));
  }
  if (t < kCrash) bike(cv, enemyAt(t), -kPi * 0.5f, kOrange);
  burst(cv, enemyAt(kCrash), (t - kCrash) / 0.8f, kOrange);
  // The point for the kill: a spinning star over the wreck.
  if (t > kCrash + 0.3f) {
    vec2 c = enemyAt(kCrash) + vec2(0.0f, -0.09f);
    float grow = ease(kCrash + 0.3f, kCrash + 0.7f, t) * (1.0f + 0.15f * std::sin((t - kCrash) * 9.0f));
    glow(cv, sdf::star(c, 0.04f * grow, 0.018f * grow, 5, (t - kCrash) * 2.0f), c, 0.06f, kYellow);
  }
  vec2 heading = playerAt(t + 0.02f) - playerAt(t);
  bike(cv, playerAt(t), std::atan2(heading.y, heading.x), kCyan);
  // A pulsing mark on the spot where the enemy will run into the trail.
  float hint = ease(0.6f, 0.9f, t) * (1.0f - ease(2.0f, 2.3f, t));
  fillNear(cv, sdf::ring(vec2(0.64f, 0.26f), 0.03f + 0.01f * std::sin(t * 8.0f), 0.003f), vec2(0.64f, 0.26f), 0.06f,
           withAlpha(kMagenta, hint));
  return cv.image;
}

// One sheet of `frames` pictures of `draw(seconds)`, with its sidecar.
Asset clip(std::string path, float seconds, int fps, std::function<Image(float)> draw) {
  int frames = int(std::lround(seconds * float(fps)));
  int rows = (frames + kColumns - 1) / kColumns;
  Asset a;
  a.path = std::move(path);
  a.kind = Kind::Video;
  a.channels = 3;
  a.image = [frames, rows, fps, draw] {
    Image sheet(kColumns * kFrameW, rows * kFrameH, vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < frames; ++i) composite(sheet, draw(float(i) / float(fps)), (i % kColumns) * kFrameW, (i / kColumns) * kFrameH);
    return sheet;
  };
  a.sidecar = "{\"fps\": " + std::to_string(fps) + ", \"frameCount\": " + std::to_string(frames) + ", \"frameSize\": [" +
              std::to_string(kFrameW) + ", " + std::to_string(kFrameH) + "], \"columns\": " + std::to_string(kColumns) +
              ", \"loop\": false}\n";
  return a;
}

}  // namespace

void addTutorialClips(std::vector<Asset>& out) {
  out.push_back(clip("Videos/TutorialSteer", kSteerSeconds, 12, steerFrame));
  out.push_back(clip("Videos/TutorialFlag", kFlagSeconds, 12, flagFrame));
  out.push_back(clip("Videos/TutorialTrail", kTrailSeconds, 12, trailFrame));
}

}  // namespace assetgen

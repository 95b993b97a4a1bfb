/*
 * Builds tweens that move, turn, scale, punch and shake transforms, and one that types out text.
 * The plain ones pair a getter with a setter and leave the interpolation to the tween. Punches and
 * shakes compute an offset from the progress and add it to a start value captured on the first
 * step. The transform is looked up again at each call, so a tween whose object is gone does
 * nothing. Shakes and scrambled text use a small random generator whose state the caller holds.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine::tween {
namespace {

// The transform of a live object: tweens look it up through a Ref so a freed
// object is never touched even if the tween outlived it by a frame.
struct TransformLink {
  Ref<GameObject> object;
  explicit TransformLink(Transform& t) : object(t.gameObject()) {}
  Transform* get() const {
    GameObject* g = object.get();
    return g ? &g->transform() : nullptr;
  }
};

// The target is the GameObject as an Object pointer, not the Transform, so a lookup by target has
// to use the same pointer.
Tween targeted(Tween tw, Transform& t) { return tw.setTarget(static_cast<const Object*>(t.gameObject())); }

template <class Get, class Set>
Tween axisTween(Transform& t, float end, float duration, bool snapping, Get get, Set set) {
  // Both closures hold their own copy of the link, so neither depends on the Transform reference
  // after this function returns. For a dead object the getter gives 0 and the setter does nothing.
  TransformLink link(t);
  Tween tw = to(
      [link, get]() -> float {
        Transform* tr = link.get();
        return tr ? get(*tr) : 0.f;
      },
      [link, set](float v) {
        if (Transform* tr = link.get()) set(*tr, v);
      },
      end, duration);
  tw.setSnapping(snapping);
  return targeted(tw, t);
}

template <class Get, class Set>
Tween vecTween(Transform& t, Vec3 end, float duration, bool snapping, Get get, Set set) {
  TransformLink link(t);
  Tween tw = to(
      [link, get]() -> Vec3 {
        Transform* tr = link.get();
        return tr ? get(*tr) : Vec3(0);
      },
      [link, set](Vec3 v) {
        if (Transform* tr = link.get()) set(*tr, v);
      },
      end, duration);
  tw.setSnapping(snapping);
  return targeted(tw, t);
}

uint32_t nextRandom(uint32_t& s) {
  // xorshift32: small, fast and the same on every platform.
  if (s == 0) s = 0x9E3779B9u;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Keeps the top 24 bits, as many as a float holds exactly, so the result can be 0 but stays below
// 1.
float random01(uint32_t& s) { return float(nextRandom(s) >> 8) / float(1u << 24); }

uint32_t freshSeed() {
  static std::atomic<uint32_t> counter{12345};
  // The step is odd and the counter wraps, so no seed repeats before all 2^32 values were used.
  // Each run starts from the same value, so the same order of calls gives the same seeds.
  return counter.fetch_add(2654435761u);
}

enum class Channel { Position, LocalPosition, Rotation, Scale };

// Runs an offset function on one channel of the transform. offsetAt gets the progress and returns
// the distance from the start value, or Euler angles for Rotation.
Tween offsetTween(Transform& t, float duration, Channel channel, std::function<Vec3(float)> offsetAt) {
  struct State {
    TransformLink link;
    bool have = false;
    Vec3 startVec{0};
    Quat startRot{1, 0, 0, 0};
  };
  // Shared, so that copies of the callback see the same captured start.
  auto st = std::make_shared<State>(State{TransformLink(t)});
  Tween tw = custom(
      [st, channel, offsetAt](float e) {
        Transform* tr = st->link.get();
        if (!tr) return;
        // The start is read on the first step, not when the tween is built, so moves made in
        // between, such as during a delay, are kept.
        if (!st->have) {
          st->have = true;
          if (channel == Channel::Position) st->startVec = tr->position();
          if (channel == Channel::LocalPosition) st->startVec = tr->localPosition();
          if (channel == Channel::Scale) st->startVec = tr->localScale();
          if (channel == Channel::Rotation) st->startRot = tr->localRotation();
        }
        // The offset is added to the stored start, not to the current value, so steps do not pile
        // up and a zero offset puts the object back. Other changes to the same channel are
        // overwritten meanwhile.
        Vec3 off = offsetAt(e);
        switch (channel) {
          case Channel::Position: tr->setPosition(st->startVec + off); break;
          case Channel::LocalPosition: tr->setLocalPosition(st->startVec + off); break;
          case Channel::Scale: tr->setLocalScale(st->startVec + off); break;
          case Channel::Rotation: tr->setLocalRotation(st->startRot * math::fromEuler(off)); break;
        }
      },
      duration);
  // The offset functions shape the motion themselves; another curve on top would bend their
  // timing.
  tw.setEase(Ease::Linear);
  return targeted(tw, t);
}

Tween shake(Transform& t, float duration, Vec3 strength, ShakeOptions options, Channel channel) {
  // The points are drawn once, here, so replaying the tween follows the same path.
  auto points = std::make_shared<std::vector<Vec3>>(shakePoints(duration, strength, options));
  bool snap = options.snapping;
  return offsetTween(t, duration, channel, [points, snap](float e) {
    const auto& p = *points;
    // Spreads the progress over the points, with the first stretch starting from zero. With 4
    // points, e = 0.625 gives f = 2.5 and i = 2, halfway from p[1] to p[2]. At e = 1 the index is
    // held at 3 with the fraction at 1, so the last point is hit exactly.
    float f = std::clamp(e, 0.f, 1.f) * float(p.size());
    size_t i = std::min(size_t(f), p.size() - 1);
    Vec3 a = i == 0 ? Vec3(0) : p[i - 1];
    Vec3 v = a + (p[i] - a) * std::clamp(f - float(i), 0.f, 1.f);
    return snap ? glm::round(v) : v;
  });
}

std::vector<std::string> codePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The first byte of a UTF-8 sequence tells its length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte counts as one piece, so the loop always moves on.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off at the end of the string is taken as far as it goes.
    n = std::min(n, s.size() - i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

Tween move(Transform& t, Vec3 end, float d, bool snapping) {
  return vecTween(t, end, d, snapping, [](Transform& tr) { return tr.position(); },
                  [](Transform& tr, Vec3 v) { tr.setPosition(v); });
}
Tween moveX(Transform& t, float end, float d, bool snapping) {
  return axisTween(t, end, d, snapping, [](Transform& tr) { return tr.position().x; }, [](Transform& tr, float v) {
    // The other axes are read afresh at each step, so tweens on X, Y and Z can run on one object
    // together.
    Vec3 p = tr.position();
    p.x = v;
    tr.setPosition(p);
  });
}
Tween moveY(Transform& t, float end, float d, bool snapping) {
  return axisTween(t, end, d, snapping, [](Transform& tr) { return tr.position().y; }, [](Transform& tr, float v) {
    Vec3 p = tr.position();
    p.y = v;
    tr.setPosition(p);
  });
}
Tween moveZ(Transform& t, float end, float d, bool snapping) {
  return axisTween(t, end, d, snapping, [](Transform& tr) { return tr.position().z; }, [](Transform& tr, float v) {
    Vec3 p = tr.position();
    p.z = v;
    tr.setPosition(p);
  });
}
Tween localMove(Transform& t, Vec3 end, float d, bool snapping) {
  return vecTween(t, end, d, snapping, [](Transform& tr) { return tr.localPosition(); },
                  [](Transform& tr, Vec3 v) { tr.setLocalPosition(v); });
}
Tween localMoveX(Transform& t, float end, float d, bool snapping) {
  // As with the world versions, only one component is replaced and the others keep their current
  // values.
  return axisTween(t, end, d, snapping, [](Transform& tr) { return tr.localPosition().x; },
                   [](Transform& tr, float v) {
                     Vec3 p = tr.localPosition();
                     p.x = v;
                     tr.setLocalPosition(p);
                   });
}
Tween localMoveY(Transform& t, float end, float d, bool snapping) {
  return axisTween(t, end, d, snapping, [](Transform& tr) { return tr.localPosition().y; },
                   [](Transform& tr, float v) {
                     Vec3 p = tr.localPosition();
                     p.y = v;
                     tr.setLocalPosition(p);
                   });
}
Tween localMoveZ(Transform& t, float end, float d, bool snapping) {
  return axisTween(t, end, d, snapping, [](Transform& tr) { return tr.localPosition().z; },
                   [](Transform& tr, float v) {
                     Vec3 p = tr.localPosition();
                     p.z = v;
                     tr.setLocalPosition(p);
                   });
}
Tween scale(Transform& t, Vec3 end, float d) {
  return vecTween(t, end, d, false, [](Transform& tr) { return tr.localScale(); },
                  [](Transform& tr, Vec3 v) { tr.setLocalScale(v); });
}
Tween scale(Transform& t, float uniformEnd, float d) { return scale(t, Vec3(uniformEnd), d); }
Tween scaleX(Transform& t, float end, float d) {
  return axisTween(t, end, d, false, [](Transform& tr) { return tr.localScale().x; }, [](Transform& tr, float v) {
    Vec3 s = tr.localScale();
    s.x = v;
    tr.setLocalScale(s);
  });
}
Tween scaleY(Transform& t, float end, float d) {
  return axisTween(t, end, d, false, [](Transform& tr) { return tr.localScale().y; }, [](Transform& tr, float v) {
    Vec3 s = tr.localScale();
    s.y = v;
    tr.setLocalScale(s);
  });
}
Tween scaleZ(Transform& t, float end, float d) {
  return axisTween(t, end, d, false, [](Transform& tr) { return tr.localScale().z; }, [](Transform& tr, float v) {
    Vec3 s = tr.localScale();
    s.z = v;
    tr.setLocalScale(s);
  });
}

Tween rotate(Transform& t, Vec3 endEuler, float d, RotateMode mode) {
  TransformLink link(t);
  // Here Euler angles are interpolated as plain numbers, so an end of 720 turns twice. The
  // quaternion path below only knows the final orientation, where 720 equals 0.
  if (mode == RotateMode::FastBeyond360)
    return vecTween(t, endEuler, d, false, [](Transform& tr) { return tr.eulerAngles(); },
                    [](Transform& tr, Vec3 v) { tr.setEulerAngles(v); });
  Tween tw = to(
      [link]() -> Quat {
        Transform* tr = link.get();
        return tr ? tr->rotation() : Quat(1, 0, 0, 0);
      },
      [link](Quat q) {
        if (Transform* tr = link.get()) tr->setRotation(q);
      },
      math::fromEuler(endEuler), d);
  return targeted(tw, t);
}
Tween localRotate(Transform& t, Vec3 endEuler, float d, RotateMode mode) {
  TransformLink link(t);
  // Same choice as in rotate(), but relative to the parent.
  if (mode == RotateMode::FastBeyond360)
    return vecTween(t, endEuler, d, false, [](Transform& tr) { return tr.localEulerAngles(); },
                    [](Transform& tr, Vec3 v) { tr.setLocalEulerAngles(v); });
  Tween tw = to(
      [link]() -> Quat {
        Transform* tr = link.get();
        return tr ? tr->localRotation() : Quat(1, 0, 0, 0);
      },
      [link](Quat q) {
        if (Transform* tr = link.get()) tr->setLocalRotation(q);
      },
      math::fromEuler(endEuler), d);
  return targeted(tw, t);
}

Vec3 punchOffset(Vec3 punch, float progress, int vibrato, float elasticity, float duration) {
  float t = std::clamp(progress, 0.f, 1.f);
  // A swing is half a sine wave, and vibrato counts swings per second: 10 over 0.5 seconds gives
  // 5. At least one is made, however short the punch.
  float swings = std::max(1.f, float(std::max(vibrato, 1)) * std::max(duration, 0.01f));
  float wave = std::sin(math::kPi * swings * t);
  // Only swings against the punch direction are scaled; an elasticity of 0 means the object never
  // passes its start on the far side.
  if (wave < 0) wave *= std::clamp(elasticity, 0.f, 1.f);
  // The factor 1 - t fades the swings and makes the end exactly zero even when their number is not
  // whole. With 5 swings, t = 0.1 gives 1 * 0.9 of the punch.
  return punch * (wave * (1 - t));
}

Tween punchPosition(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  return offsetTween(t, d, Channel::LocalPosition,
                     [=](float e) { return punchOffset(punch, e, vibrato, elasticity, d); });
}
Tween punchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  return offsetTween(t, d, Channel::Scale, [=](float e) { return punchOffset(punch, e, vibrato, elasticity, d); });
}
Tween punchRotation(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  return offsetTween(t, d, Channel::Rotation, [=](float e) { return punchOffset(punch, e, vibrato, elasticity, d); });
}

std::vector<Vec3> shakePoints(float duration, Vec3 strength, const ShakeOptions& o) {
  // Vibrato counts points per second, so 10 over 0.5 seconds gives 5. The minimum of 2 keeps n - 1
  // from being zero in the fade below.
  int n = std::max(2, int(std::lround(float(std::max(o.vibrato, 1)) * std::max(duration, 0.f))));
  // A non-zero seed repeats the same shake; zero asks for a new one each time.
  uint32_t rng = o.seed ? o.seed : freshSeed();
  std::vector<Vec3> out;
  out.reserve(size_t(n));
  float angle = random01(rng) * 360.f;
  for (int i = 0; i < n - 1; ++i) {
    // Each point jumps to the opposite side, give or take randomness degrees: with 90, the turn
    // lies between 90 and 270.
    if (i > 0) angle += 180.f + (random01(rng) * 2 - 1) * o.randomness;
    // With n = 5 the factors are 1, 0.75, 0.5 and 0.25, and the closing zero point carries on the
    // line.
    float fade = o.fadeOut ? 1.f - float(i) / float(n - 1) : 1.f;
    float a = angle * math::kDeg2Rad;
    Vec3 p(std::cos(a) * strength.x, std::sin(a) * strength.y, (random01(rng) * 2 - 1) * strength.z);
    out.push_back(p * fade);
  }
  // The zero at the end brings the object back to its start, with or without fading.
  out.push_back(Vec3(0));
  return out;
}

Tween shakePosition(Transform& t, float d, Vec3 strength, ShakeOptions o) {
  return shake(t, d, strength, o, Channel::Position);
}
Tween shakeLocalPosition(Transform& t, float d, Vec3 strength, ShakeOptions o) {
  return shake(t, d, strength, o, Channel::LocalPosition);
}
Tween shakeRotation(Transform& t, float d, Vec3 strength, ShakeOptions o) {
  o.snapping = false;
  return shake(t, d, strength, o, Channel::Rotation);
}
Tween shakeScale(Transform& t, float d, Vec3 strength, ShakeOptions o) {
  // Rounding to whole units would wipe out small shakes: an offset of 0.3 becomes 0. The options
  // were passed by value, so the caller's copy keeps its setting.
  o.snapping = false;
  return shake(t, d, strength, o, Channel::Scale);
}

namespace {
// One piece of typewriter text: a character, or a rich-text tag that takes
// no room on screen (`closer` ends it: "</b>" for "<b>", empty for closers).
struct Piece {
  std::string text;
  bool tag = false;
  bool opens = false;
  std::string closer;
};

// The tags the Text component understands; anything else is plain text.
bool richTag(const std::string& body, Piece& out) {
  // Plain tags take no value, so "b=1" is rejected, while "b" and "/b" pass.
  static const char* const kPlain[] = {"b", "i"};
  static const char* const kValued[] = {"color", "size", "link"};
  std::string name = body.substr(0, body.find('='));
  bool closing = !name.empty() && name[0] == '/';
  if (closing) name.erase(0, 1);
  bool valued = body.find('=') != std::string::npos;
  bool known = false;
  for (const char* n : kPlain) known = known || (name == n && !valued);
  // An opening tag needs a value and a closing one must not have any: "color=red" and "/color"
  // pass, "color", "color=" and "/color=red" do not.
  for (const char* n : kValued) known = known || (name == n && (valued != closing) && !(valued && body.size() <= name.size() + 1));
  if (!known) return false;
  out.tag = true;
  out.opens = !closing;
  if (!closing) out.closer = "</" + name + ">";
  return true;
}

// Splits text into single characters and, if rich is set, joins the characters of each known tag
// into one piece. Joining the texts of all pieces gives the input back.
std::vector<Piece> pieces(const std::string& s, bool rich) {
  std::vector<Piece> out;
  for (const std::string& cp : codePoints(s)) out.push_back({cp});
  if (!rich) return out;
  std::vector<Piece> merged;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].text == "<") {
      size_t j = i + 1;
      std::string body;
      while (j < out.size() && out[j].text != ">" && out[j].text != "<") body += out[j++].text;
      Piece tag;
      // An unknown or unclosed tag falls through: its "<" is kept as a character and the scan goes
      // on right behind it. A second "<" also ends the body, so "<<b>" is a plain "<" followed by
      // a tag.
      if (j < out.size() && out[j].text == ">" && richTag(body, tag)) {
        tag.text = "<" + body + ">";
        merged.push_back(std::move(tag));
        i = j;
        continue;
      }
    }
    merged.push_back(std::move(out[i]));
  }
  return merged;
}
}  // namespace

// Builds the text for one moment: the typed start of `to`, then the rest of `from` or random
// characters. It keeps nothing between calls except rng, which moves on with each random
// character.
std::string typewriterText(const std::string& from, const std::string& to, float progress, ScrambleMode scramble,
                           const std::string& scrambleChars, uint32_t& rng, bool richText) {
  if (progress >= 1) return to;
  auto target = pieces(to, richText);
  size_t n = 0;
  for (const Piece& p : target) n += p.tag ? 0 : 1;
  // Only visible characters count, and the fraction is cut off: 10 of them at progress 0.35 show
  // 3.
  size_t shown = size_t(std::max(0.f, progress) * float(n));
  if (shown >= n) return to;
  // The first `shown` characters with their tags, and the closing tags right
  // after them (they go with the last letter); never half a tag.
  std::string out;
  std::vector<std::string> open;
  size_t visible = 0;
  for (const Piece& p : target) {
    // Once enough characters are out, closing tags are still taken, but a character or an opening
    // tag ends the loop. For "<b>Hi</b>!", two shown characters give "<b>Hi</b>"; one gives
    // "<b>H", and the loop below adds "</b>".
    if (shown == 0 || (visible == shown && (!p.tag || p.opens))) break;
    out += p.text;
    if (!p.tag) ++visible;
    else if (p.opens) open.push_back(p.closer);
    else if (!open.empty()) open.pop_back();
  }
  // What follows is not styled by the typed part's open tags.
  for (auto c = open.rbegin(); c != open.rend(); ++c) out += *c;
  const char* set = nullptr;
  switch (scramble) {
    case ScrambleMode::None: {
      // The old text is overwritten from the left: typing "WXYZ" over "abcd" with two characters
      // shown gives "WXcd".
      size_t skipped = 0;
      for (const Piece& p : pieces(from, richText)) {
        if (p.tag) {
          if (skipped >= shown) out += p.text;
          continue;
        }
        if (skipped++ >= shown) out += p.text;
      }
      return out;
    }
    case ScrambleMode::All: set = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"; break;
    case ScrambleMode::Uppercase: set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; break;
    case ScrambleMode::Lowercase: set = "abcdefghijklmnopqrstuvwxyz"; break;
    case ScrambleMode::Numerals: set = "0123456789"; break;
    // An empty custom set falls back to digits, because the modulo below needs at least one
    // character.
    case ScrambleMode::Custom: set = scrambleChars.empty() ? "0123456789" : scrambleChars.c_str(); break;
  }
  auto chars = codePoints(set);
  // One random character for each visible one still hidden, so the number of visible characters
  // matches the final text throughout.
  for (size_t i = shown; i < n; ++i) out += chars[nextRandom(rng) % chars.size()];
  return out;
}

Tween text(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string endText,
           float duration, ScrambleMode scramble, std::string scrambleChars, bool richText) {
  struct State {
    bool have = false;
    std::string from;
    uint32_t rng = 0;
  };
  // Shared between copies of the callback, so the old text is read once and the random sequence
  // goes on from step to step.
  auto st = std::make_shared<State>();
  st->rng = freshSeed();
  Tween tw = custom(
      [st, get, set, endText, scramble, scrambleChars, richText](float e) {
        // The old text is fetched on the first step, so changes made before the tween starts are
        // included.
        if (!st->have) {
          st->have = true;
          st->from = get ? get() : std::string();
        }
        if (set) set(typewriterText(st->from, endText, e, scramble, scrambleChars, st->rng, richText));
      },
      duration);
  // Linear progress types at an even pace. Unlike the transform tweens this one gets no target
  // here, so a caller who needs one must set it on the result.
  tw.setEase(Ease::Linear);
  return tw;
}

}  // namespace engine::tween

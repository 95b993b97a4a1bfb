/*
 * Reads clips from JSON, connects their curves to properties of a live object, and works out poses
 * and events for a given time. fromJson validates the document and splits vector values into one
 * curve per channel. bind turns each curve into a setter, and sample evaluates the curves and
 * passes each value to the setter at the same index. Times outside the clip go through
 * wrapClipTime first, while forEachEventBetween works on the unwrapped running time so that it can
 * count the passes.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"

namespace engine {
namespace {

std::string lower(std::string_view s) {
  std::string r(s);
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Booleans count as 0 or 1, so switches can be keyed with true and false. On failure `out` is left
// as it was.
bool readNumber(const Json& j, float& out) {
  if (j.is_number()) {
    out = j.get<float>();
    return true;
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1.f : 0.f;
    return true;
  }
  return false;
}

int channelIndex(char c) {
  switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
  }
  return -1;
}

// "localScale.y" -> ("localScale", 1); "localScale" -> ("localScale", -1).
std::pair<std::string, int> splitChannel(const std::string& p) {
  auto dot = p.rfind('.');
  // Only a single letter after the last dot can be a channel: "Light.color" stays whole with -1,
  // while "Light.color.g" gives "Light.color" and 1.
  if (dot != std::string::npos && dot + 2 == p.size()) {
    int c = channelIndex(p.back());
    if (c >= 0) return {p.substr(0, dot), c};
  }
  return {p, -1};
}

std::vector<PropertyBinder>& binders() {
  // Created on the first call, so a binder can be registered during static initialisation of
  // another source file.
  static std::vector<PropertyBinder> b;
  return b;
}

PropertySetter transformSetter(GameObject& g, const std::string& base, int ch) {
  Ref<GameObject> ref(&g);
  // A transform property needs one channel from x to z; a bare "localPosition" gives an empty
  // setter. Each setter below reads the vector, changes its own channel and writes it back, so
  // channels without a curve keep their values.
  if (ch < 0 || ch > 2) return {};
  if (base == "localPosition")
    return [ref, ch](float v) {
      if (GameObject* o = ref.get()) {
        Vec3 p = o->transform().localPosition();
        p[ch] = v;
        o->transform().setLocalPosition(p);
      }
    };
  if (base == "localScale")
    return [ref, ch](float v) {
      if (GameObject* o = ref.get()) {
        Vec3 s = o->transform().localScale();
        s[ch] = v;
        o->transform().setLocalScale(s);
      }
    };
  // Both names animate Euler angles; "localRotation.x" is an angle, not a quaternion component.
  if (base == "localEulerAngles" || base == "localRotation")
    return [ref, ch](float v) {
      if (GameObject* o = ref.get()) {
        Vec3 e = o->transform().localEulerAngles();
        e[ch] = v;
        o->transform().setLocalEulerAngles(e);
      }
    };
  return {};
}

// A registered component field, written through the registry as JSON so any
// field kind with a codec works without this module knowing the type.
PropertySetter fieldSetter(GameObject& g, const std::string& property) {
  // The first dot ends the component type and the rest names the field, perhaps with a channel:
  // "Light.color.r" looks for a Light, then the field "color" with channel 0.
  auto dot = property.find('.');
  if (dot == std::string::npos) return {};
  std::string typeName = property.substr(0, dot);
  std::string rest = property.substr(dot + 1);
  Component* c = g.getComponent(typeName);
  if (!c) return {};
  auto [fieldName, ch] = splitChannel(rest);
  const FieldInfo* f = c->typeInfo().findField(fieldName);
  if (!f) {
    // The ending may belong to the field's own name, so the whole remainder is tried as a field
    // without a channel.
    f = c->typeInfo().findField(rest);
    ch = -1;
    fieldName = rest;
  }
  if (!f) return {};
  // The current value decides at binding time whether the field can be animated. A channel needs
  // an array long enough to hold it; without a channel the value must be a number or a boolean, so
  // strings and whole vectors are refused.
  Json current = f->write(*c);
  if (ch >= 0 && !(current.is_array() && size_t(ch) < current.size())) return {};
  if (ch < 0 && !(current.is_number() || current.is_boolean())) return {};
  Ref<Component> ref(c);
  int channel = ch;  // a structured binding cannot be captured before C++20 in every compiler
  return [ref, f, ch = channel](float v) {
    Component* comp = ref.get();
    if (!comp) return;
    // Read anew on each write, so the other channels keep what other curves or game code have set
    // since.
    Json j = f->write(*comp);
    if (ch >= 0) {
      j[size_t(ch)] = v;
    } else if (j.is_boolean()) {
      j = v > 0.5f;
    } else if (j.is_number_integer()) {
      // Integers are rounded, not cut off: 2.6 is written as 3.
      j = int(std::lround(v));
    } else {
      j = v;
    }
    LoadContext ctx;
    std::string err;
    f->read(*comp, j, ctx, err);
  };
}

}  // namespace

// Ignores case. An unknown name returns false and leaves `out` untouched.
bool wrapModeFromName(std::string_view name, WrapMode& out) {
  std::string n = lower(name);
  if (n == "default") out = WrapMode::Default;
  else if (n == "once") out = WrapMode::Once;
  else if (n == "loop") out = WrapMode::Loop;
  else if (n == "pingpong") out = WrapMode::PingPong;
  else if (n == "clamp" || n == "clampforever") out = WrapMode::ClampForever;
  else return false;
  return true;
}

const char* wrapModeName(WrapMode m) {
  switch (m) {
    case WrapMode::Default: return "default";
    case WrapMode::Once: return "once";
    case WrapMode::Loop: return "loop";
    case WrapMode::PingPong: return "pingpong";
    case WrapMode::ClampForever: return "clamp";
  }
  return "default";
}

// ---- curves ----

void AnimationCurve::computeTangents() {
  // An automatic slope runs from the previous key to the next, and at either end from the key
  // itself to its one neighbour. Keys (0, 0), (1, 2), (2, 2) get slopes 2, 1 and 0. The keys must
  // already be in time order.
  size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    Keyframe& k = keys[i];
    if (!k.autoTangents) continue;
    float slope = 0;
    if (n > 1) {
      const Keyframe& a = keys[i == 0 ? 0 : i - 1];
      const Keyframe& b = keys[i + 1 < n ? i + 1 : n - 1];
      float dt = b.time - a.time;
      slope = dt > 0 ? (b.value - a.value) / dt : 0.f;
    }
    k.inTangent = k.outTangent = slope;
  }
}

float AnimationCurve::evaluate(float t) const {
  // An empty curve gives 0; before the first key and after the last, the end values hold.
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The checks above leave t strictly between the first and last
  // times, so this key and the one before it both exist. Where two inner keys share a time, the
  // later one in the list applies from that time on, which makes a jump.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  switch (interpolation) {
    case Interpolation::Constant: return a.value;
    case Interpolation::Linear: return a.value + (b.value - a.value) * s;
    case Interpolation::Smooth: {
      // Cubic Hermite blend. Tangents are slopes per second, so they are scaled by dt to fit the 0
      // to 1 span. From 0 to 10 with flat tangents, s = 0.25 gives h01 = 0.15625 and a value of
      // 1.5625, where linear gives 2.5.
      float s2 = s * s, s3 = s2 * s;
      float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
      return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
    }
  }
  return a.value;
}

// ---- documents ----

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, std::string& error) {
  // Any malformed part rejects the whole clip: the result is null and `error` names the place,
  // such as "curves[1].keys[0]".
  if (!j.is_object()) {
    error = "a clip is a JSON object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = j.value("name", std::string());
  if (j.contains("wrap") && (!j["wrap"].is_string() || !wrapModeFromName(j["wrap"].get<std::string>(), clip->wrapMode))) {
    error = "wrap: expected once, loop, pingpong or clamp";
    return nullptr;
  }
  // The latest key or event time, used as the clip's length unless the document sets one.
  float longest = 0;
  if (j.contains("curves")) {
    const Json& cs = j["curves"];
    if (!cs.is_array()) {
      error = "curves: expected an array";
      return nullptr;
    }
    for (size_t ci = 0; ci < cs.size(); ++ci) {
      const Json& c = cs[ci];
      std::string where = "curves[" + std::to_string(ci) + "]";
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
        error = where + ": needs a \"property\"";
        return nullptr;
      }
      // Without a path the curve acts on the object the clip is bound to.
      std::string path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
      std::string property = c["property"].get<std::string>();
      AnimationCurve::Interpolation interp = AnimationCurve::Interpolation::Linear;
      if (c.contains("interpolation")) {
        std::string m = c["interpolation"].is_string() ? lower(c["interpolation"].get<std::string>()) : "";
        if (m == "linear") interp = AnimationCurve::Interpolation::Linear;
        else if (m == "constant" || m == "step") interp = AnimationCurve::Interpolation::Constant;
        else if (m == "smooth" || m == "hermite") interp = AnimationCurve::Interpolation::Smooth;
        else {
          error = where + ": interpolation is linear, constant or smooth";
          return nullptr;
        }
      }
      // "active" switches, so it never blends between keys.
      if (property == "active") interp = AnimationCurve::Interpolation::Constant;
      if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
        error = where + ": needs keys";
        return nullptr;
      }
      // How many channels: a vector value expands into one curve each.
      const Json& firstKey = c["keys"][0];
      // The first key fixes the shape for the whole curve: [0, [1, 2, 3]] means three channels,
      // while [0, 5] leaves `channels` at 0 and makes one plain curve.
      const Json* firstValue = firstKey.is_array() && firstKey.size() >= 2 ? &firstKey[1]
                               : firstKey.is_object() && firstKey.contains("value") ? &firstKey["value"]
                                                                                     : nullptr;
      size_t channels = firstValue && firstValue->is_array() ? firstValue->size() : 0;
      if (channels > 4) {
        error = where + ": vector values have at most 4 channels";
        return nullptr;
      }
      // Chooses only the suffix letters. channelIndex maps r and x to the same index, but
      // registered binders see the full name.
      bool colour = lower(property).find("color") != std::string::npos || lower(property).find("colour") != std::string::npos;
      std::vector<AnimationCurve> out(std::max<size_t>(channels, 1));
      for (auto& o : out) o.interpolation = interp;
      for (size_t ki = 0; ki < c["keys"].size(); ++ki) {
        const Json& k = c["keys"][ki];
        std::string kw = where + ".keys[" + std::to_string(ki) + "]";
        float time = 0, in = 0, outT = 0;
        const Json* value = nullptr;
        bool tangents = false;
        // A key is [time, value], [time, value, in, out] or an object with the same parts. In the
        // array form both tangents must be numbers, or the slopes are computed.
        if (k.is_array() && (k.size() == 2 || k.size() == 4) && readNumber(k[0], time)) {
          value = &k[1];
          if (k.size() == 4) tangents = readNumber(k[2], in) && readNumber(k[3], outT);
        } else if (k.is_object() && k.contains("time") && k.contains("value") && readNumber(k["time"], time)) {
          value = &k["value"];
          if (k.contains("in") || k.contains("out")) {
            // One given tangent turns off automatic slopes for the key, and the one left out is 0.
            tangents = true;
            if (k.contains("in")) readNumber(k["in"], in);
            if (k.contains("out")) readNumber(k["out"], outT);
          }
        }
        if (!value || time < 0) {
          error = kw + ": expected [time, value] with a time of 0 or more";
          return nullptr;
        }
        for (size_t ch = 0; ch < out.size(); ++ch) {
          float v = 0;
          // Each later key must have as many channels as the first, or every channel's curve would
          // not get a value for it.
          bool ok = channels ? (value->is_array() && value->size() == channels && readNumber((*value)[ch], v))
                             : readNumber(*value, v);
          if (!ok) {
            error = kw + ": value does not match the first key";
            return nullptr;
          }
          // All channels of a vector key share the same in and out slopes.
          out[ch].keys.push_back({time, v, in, outT, !tangents});
        }
        longest = std::max(longest, time);
      }
      static const char* vecNames = "xyzw";
      static const char* colNames = "rgba";
      for (size_t ch = 0; ch < out.size(); ++ch) {
        auto& curve = out[ch];
        // evaluate searches by time and computeTangents uses neighbours, so sorting comes first.
        // It is stable, so keys at the same time keep their document order, which decides the
        // value after a jump.
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        curve.computeTangents();
        std::string prop = property;
        // A three-channel "localPosition" becomes "localPosition.x", ".y" and ".z", each bound
        // separately.
        if (channels) prop += std::string(".") + (colour ? colNames[ch] : vecNames[ch]);
        clip->curves.push_back({path, prop, std::move(curve)});
      }
    }
  }
  if (j.contains("events")) {
    const Json& es = j["events"];
    if (!es.is_array()) {
      error = "events: expected an array";
      return nullptr;
    }
    for (size_t i = 0; i < es.size(); ++i) {
      const Json& e = es[i];
      std::string where = "events[" + std::to_string(i) + "]";
      AnimationEventInfo info;
      if (!e.is_object() || !e.contains("function") || !e["function"].is_string() || !e.contains("time") ||
          !readNumber(e["time"], info.time) || info.time < 0) {
        error = where + ": needs a \"time\" and a \"function\"";
        return nullptr;
      }
      info.function = e["function"].get<std::string>();
      if (e.contains("arg")) {
        const Json& a = e["arg"];
        if (a.is_boolean()) info.arg = a.get<bool>();
        else if (a.is_number_integer()) info.arg = a.get<int>();
        else if (a.is_number()) info.arg = a.get<float>();
        else if (a.is_string()) info.arg = a.get<std::string>();
        else if (!a.is_null()) {
          error = where + ": arg is a bool, number or string";
          return nullptr;
        }
      }
      longest = std::max(longest, info.time);
      clip->events.push_back(std::move(info));
    }
    // Stable, so events at the same time are sent in document order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEventInfo& a, const AnimationEventInfo& b) { return a.time < b.time; });
  }
  clip->length = longest;
  if (j.contains("length")) {
    float len = 0;
    if (!readNumber(j["length"], len) || len < 0) {
      error = "length: expected a number of seconds";
      return nullptr;
    }
    // A set length wins over the keys. A longer one holds the last values to the end; with a
    // shorter one, later keys are not reached.
    clip->length = len;
  }
  return clip;
}

// ---- binding ----

void registerPropertyBinder(PropertyBinder binder) { binders().push_back(std::move(binder)); }

PropertySetter bindProperty(GameObject& target, const std::string& property) {
  // The newest binder is asked first, and all binders come before the built-in names, so one can
  // take over even "active" or a transform property. Component fields are tried last.
  for (auto it = binders().rbegin(); it != binders().rend(); ++it)
    if (auto s = (*it)(target, property)) return s;
  if (property == "active") {
    Ref<GameObject> ref(&target);
    return [ref](float v) {
      if (GameObject* g = ref.get()) g->setActive(v > 0.5f);
    };
  }
  auto [base, ch] = splitChannel(property);
  if (auto s = transformSetter(target, base, ch)) return s;
  return fieldSetter(target, property);
}

// The result has one entry per curve in curve order, empty where nothing could be bound. Paths are
// resolved here once, not on each sample.
std::vector<PropertySetter> AnimationClip::bind(GameObject& root) const {
  std::vector<PropertySetter> out;
  out.reserve(curves.size());
  for (const Binding& b : curves) {
    GameObject* target = &root;
    if (!b.path.empty()) {
      Transform* t = root.transform().find(b.path);
      target = t ? t->gameObject() : nullptr;
    }
    PropertySetter s = target ? bindProperty(*target, b.property) : PropertySetter{};
    if (!s) {
      // Reported once per clip for each path and property, so a clip shared by many objects does
      // not repeat the warning.
      if (!alreadyReported(b.path + "|" + b.property)) {
        Log::warning("Animation", "clip '", name, "' on '", root.name(), "': ",
                     target ? "no property '" + b.property + "'" : "no object at '" + b.path + "'",
                     " (that curve is skipped)");
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

void AnimationClip::sample(const std::vector<PropertySetter>& setters, float time) const {
  size_t n = std::min(setters.size(), curves.size());
  for (size_t i = 0; i < n; ++i)
    if (setters[i]) setters[i](curves[i].curve.evaluate(time));
}

// Marks the key as seen and returns whether it was before; a new key starts as false in the map.
bool AnimationClip::alreadyReported(const std::string& key) const {
  bool& seen = reported_[key];
  bool before = seen;
  seen = true;
  return before;
}

// ---- time and events ----

float wrapClipTime(float t, float len, WrapMode mode) {
  // A clip without length stays at 0, which also keeps fmod from dividing by zero.
  if (len <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of t, so negative times are shifted up: with length 2, 5 gives 1 and
      // -0.5 gives 1.5. Exactly 2 gives 0, the start of the next pass.
      float r = std::fmod(t, len);
      return r < 0 ? r + len : r;
    }
    case WrapMode::PingPong: {
      // A full cycle is there and back: with length 2, time 3 is on the way back and gives 1.
      float r = std::fmod(t, 2 * len);
      if (r < 0) r += 2 * len;
      return r <= len ? r : 2 * len - r;
    }
    default: return std::clamp(t, 0.f, len);
  }
}

void forEachEventBetween(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeFrom,
                         const std::function<void(const AnimationEventInfo&)>& fire) {
  if (clip.events.empty()) return;
  // `from` is left out and `to` included, so steps that follow each other send an event on their
  // shared edge once. includeFrom adds the starting point for a state that has just begun.
  if (from == to && !includeFrom) return;
  float len = clip.length;
  bool forward = to >= from;
  float lo = std::min(from, to), hi = std::max(from, to);
  struct Hit {
    float at;
    const AnimationEventInfo* e;
  };
  std::vector<Hit> hits;
  bool periodic = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && len > 0;
  // Where `from` sits in the clip: at a loop boundary an event at the end and
  // one at the start share a running time, and only the one in the pass the
  // playhead starts in counts as "at the start".
  float startInClip = from;
  if (periodic) {
    float r = std::fmod(from, len);
    if (r < 0) r += len;
    // Playing backward from a boundary starts at the end of a pass: from 2 in a clip of length 2
    // is the clip's 2, not its 0.
    if (!forward && r == 0 && from != 0) r = len;
    startInClip = r;
  }
  auto consider = [&](float at, const AnimationEventInfo& e) {
    bool atStart = includeFrom && at == from && (!periodic || e.time == startInClip);
    bool inside = forward ? ((at > from || atStart) && at <= to) : ((at < from || atStart) && at >= to);
    if (inside) hits.push_back({at, &e});
  };
  for (const auto& e : clip.events) {
    if (!periodic) {
      consider(e.time, e);
      continue;
    }
    // Ping-pong passes an event strictly inside the clip twice per cycle: with length 2, one at
    // 0.5 comes at 0.5 and 3.5. Events at 0 or at the end come once.
    float period = mode == WrapMode::Loop ? len : 2 * len;
    // Occurrences of the event on the unwrapped timeline, a bounded number per step.
    double k0 = std::floor((double(lo) - e.time) / period) - 1;
    // The search starts a period early and stops once past `hi` by more than a period. Looping
    // with length 2, event 0.5 and a step from 4.4 to 4.6, k0 is 0 and the tries are 0.5, 2.5, 4.5
    // and 6.5; only 4.5 is inside. The cap bounds the work when a step spans very many passes.
    for (int i = 0; i < 66; ++i) {
      double base = (k0 + i) * period;
      if (base + e.time > hi + period) break;
      consider(float(base + e.time), e);
      if (mode == WrapMode::PingPong && e.time > 0 && e.time < len) consider(float(base + 2 * len - e.time), e);
    }
  }
  // In order met; at a loop boundary the end of one pass comes before the
  // start of the next.
  std::stable_sort(hits.begin(), hits.end(), [forward](const Hit& a, const Hit& b) {
    if (a.at != b.at) return forward ? a.at < b.at : a.at > b.at;
    // Forward at a boundary, the event at the clip's end goes before the one at its start;
    // backward it is the other way round.
    return forward ? a.e->time > b.e->time : a.e->time < b.e->time;
  });
  // One call sends at most 64 events, the first ones in playing order.
  if (hits.size() > 64) hits.resize(64);
  for (const Hit& h : hits) fire(*h.e);
}

void dispatchAnimationEvent(const AnimationClip& clip, const AnimationEventInfo& e, GameObject& receiver) {
  if (receiver.sendMessage(e.function, e.arg) > 0) return;
  // The prefix sets event keys apart from the curve keys kept in the same map. A missing receiver
  // is reported once per clip and function, not on every pass.
  std::string key = "event|" + e.function;
  if (!clip.alreadyReported(key))
    Log::warning("Animation", "event '", e.function, "' of clip '", clip.name, "' has no receiver on '",
                 receiver.name(), "'");
}

}  // namespace engine

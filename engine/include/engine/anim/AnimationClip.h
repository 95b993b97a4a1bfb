#pragma once
// Animation clips: curves of keyed values over time, each bound to an object
// below the animated one (by path) and a property of it, plus events that
// call methods by name. Clips are JSON resources (Resources::load<AnimationClip>
// ("Animations/StarAnim")):
//
//   {"wrap": "once",                      // once | loop | pingpong | clamp
//    "curves": [
//      {"path": "", "property": "localScale", "interpolation": "smooth",
//       "keys": [[0, [0, 0, 0]], [0.25, [1.4, 1.4, 1]], [0.4, [1, 1, 1]]]},
//      {"path": "Glow", "property": "Image.color.a", "keys": [[0, 0], [0.4, 1]]},
//      {"path": "Track", "property": "material._MainTex.offset.y", "keys": [[0, 0], [1, 1]]},
//      {"path": "Badge", "property": "active", "keys": [[0, 0], [0.3, 1]]}],
//    "events": [{"time": 0.4, "function": "StarShown", "arg": 1}]}
//
// Properties: localPosition / localEulerAngles / localScale (.x .y .z),
// active, "material.<name>" on the object's renderer (floats, colour
// channels .r .g .b .a, texture .offset.x/.y and .scale.x/.y), and any
// registered component field as "Type.field" (numbers and bools; vectors and
// colours by channel). A vector value in the keys expands to one curve per
// channel. Keys are [time, value] or [time, value, inTangent, outTangent];
// interpolation is linear (default), constant or smooth (Hermite; missing
// tangents are taken from the neighbouring keys).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace engine {

class GameObject;

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
bool wrapModeFromName(std::string_view name, WrapMode& out);
const char* wrapModeName(WrapMode mode);

// Scene files name wrap modes: "loop", "once", "pingpong", "clamp", "default".
template <>
struct FieldCodec<WrapMode> {
  static bool read(WrapMode& out, const Json& j, LoadContext&, std::string& err) {
    if (j.is_string() && wrapModeFromName(j.get<std::string>(), out)) return true;
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= int(WrapMode::ClampForever)) {
      out = WrapMode(j.get<int>());
      return true;
    }
    err = "expected default, once, loop, pingpong or clamp";
    return false;
  }
  static Json write(WrapMode m) { return wrapModeName(m); }
  static const char* name() { return "wrap mode"; }
};

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool autoTangents = true;
};

class AnimationCurve {
 public:
  enum class Interpolation { Linear, Constant, Smooth };
  std::vector<Keyframe> keys;  // sorted by time
  Interpolation interpolation = Interpolation::Linear;

  // Held at the first and last key outside their range.
  float evaluate(float time) const;
  float duration() const { return keys.empty() ? 0.f : keys.back().time; }
  // Fills in automatic tangents (after keys change).
  void computeTangents();
};

struct AnimationEventInfo {
  float time = 0;
  std::string function;
  Arg arg;
};

// Sets one animated property on one object; made once per animated object.
using PropertySetter = std::function<void(float)>;

class AnimationClip : public Resource {
 public:
  struct Binding {
    std::string path;      // "" is the animated object itself
    std::string property;  // e.g. "localPosition.y"
    AnimationCurve curve;
  };
  std::string name;
  float length = 0;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<Binding> curves;
  std::vector<AnimationEventInfo> events;  // sorted by time

  // nullptr and `error` for a document that is not a clip.
  static std::shared_ptr<AnimationClip> fromJson(const Json& j, std::string& error);

  // Setters for each curve on the objects below `root` (empty where the
  // object or property is missing; those are logged once per clip).
  std::vector<PropertySetter> bind(GameObject& root) const;
  // Applies every curve at `time` through setters from bind().
  void sample(const std::vector<PropertySetter>& setters, float time) const;
  // True when this problem was logged for the clip before; marks it logged.
  bool alreadyReported(const std::string& key) const;

 private:
  mutable std::map<std::string, bool> reported_;
};

// Extra property kinds: a binder gets the object and the property text and
// returns a setter, or an empty function when it does not know the property.
// Checked before the built-in kinds, last registered first.
using PropertyBinder = std::function<PropertySetter(GameObject& target, const std::string& property)>;
void registerPropertyBinder(PropertyBinder binder);
// The setter the clip would use for a property (tests, tools).
PropertySetter bindProperty(GameObject& target, const std::string& property);

// Time within a clip for a running time under a wrap mode.
float wrapClipTime(float time, float length, WrapMode mode);
// Calls `fire` for every event met when a playhead moves from `from` to `to`
// (unwrapped running time, either direction), in the order they are met.
// `includeFrom` also counts events exactly at `from` (the first step after
// starting).
void forEachEventBetween(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeFrom,
                         const std::function<void(const AnimationEventInfo&)>& fire);
// Sends an event to the components of `receiver` (logged once per clip and
// function when nobody has the method).
void dispatchAnimationEvent(const AnimationClip& clip, const AnimationEventInfo& e, GameObject& receiver);

}  // namespace engine

#pragma once
// A state machine of clips: named states (each a clip and a speed), a
// default state, parameters (float, int, bool, trigger) and transitions
// between states when conditions on the parameters hold or a state has
// played far enough. Events of the playing clip call methods by name on the
// animator's object, once each time the playhead passes them.
//
// Controller document (a resource "Animations/StarAnimator", or inline in the
// scene file as the "controller" field):
//   {"defaultState": "Idle",
//    "parameters": {"Show": "trigger", "Speed": "float"},
//    "states": [{"name": "Idle"},
//               {"name": "StarAnim", "clip": "Animations/StarAnim", "speed": 1, "loop": false}],
//    "transitions": [{"from": "Idle", "to": "StarAnim", "conditions": [{"parameter": "Show", "mode": "if"}]},
//                    {"from": "StarAnim", "to": "Idle", "exitTime": 1}]}
// "from": "any" (or left out) allows a transition from every state. Modes:
// if, ifNot, greater, less, equals, notEqual (with "threshold").
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimatorController : public Resource {
 public:
  enum class ParameterType { Float, Int, Bool, Trigger };
  struct State {
    std::string name;
    std::string clipPath;                         // loaded on first use
    mutable std::shared_ptr<AnimationClip> clip;  // may be empty
    float speed = 1;
    int loop = -1;  // -1: as the clip says; 0 or 1: override
  };
  struct Condition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
  };
  struct Transition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<Condition> conditions;
    float exitTime = -1;  // normalized time of the source state; < 0: none
  };
  std::string defaultState;
  std::map<std::string, ParameterType> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::map<std::string, float> defaults;  // starting parameter values

  const State* findState(const std::string& name) const;
  static std::shared_ptr<AnimatorController> fromJson(const Json& j, std::string& error);
};

// A controller field: a resource path or an inline document.
struct AnimatorControllerRef {
  std::string path;
  Json definition;  // inline form; null when a path is used
  mutable std::shared_ptr<AnimatorController> cached;
  std::shared_ptr<AnimatorController> get() const;
};
template <>
struct FieldCodec<AnimatorControllerRef> {
  static bool read(AnimatorControllerRef& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const AnimatorControllerRef& r);
  static const char* name() { return "animator controller"; }
};

class Animator : public Behaviour {
 public:
  AnimatorControllerRef controller;
  float speed = 1;
  bool unscaledTime = false;

  void setController(std::shared_ptr<AnimatorController> c);
  // Jumps to a state (from its start, or the given normalized time).
  // False (and a warning) when there is no such state.
  bool play(const std::string& state, float normalizedTime = 0);
  bool hasState(const std::string& state) const;
  const std::string& currentState() const { return current_; }
  bool isInState(const std::string& state) const { return current_ == state; }
  // Of the current state: 1 at the end of its clip's first pass.
  float normalizedTime() const;

  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  void setBool(const std::string& name, bool v);
  bool getBool(const std::string& name) const;
  void setFloat(const std::string& name, float v);
  float getFloat(const std::string& name) const;
  void setInteger(const std::string& name, int v);
  int getInteger(const std::string& name) const;

  // For scene events and animation events ("Play" with a state name).
  void playState(const std::string& state) { play(state); }

  void OnEnable() override;
  void OnDisable() override;

  // Transitions, then time, events and sampling (the animation system calls it).
  void advance(float dt);

 private:
  void enter(const std::string& state, float normalizedTime);
  bool conditionsHold(const AnimatorController::Transition& t);
  std::shared_ptr<AnimatorController> ctrl_;
  std::string current_;
  float time_ = 0;
  bool justEntered_ = false;
  std::vector<PropertySetter> setters_;
  std::map<std::string, float> values_;  // every parameter kind as a number
  std::map<std::string, bool> triggers_;
};

}  // namespace engine

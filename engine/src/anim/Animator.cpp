/*
 * Parses animator controllers from JSON and runs them as state machines on game objects. A
 * controller holds parameters, states and transitions; an Animator holds the current state, its
 * time and the parameter values. Each advance() takes at most one transition, moves the time on,
 * samples the clip through the bound setters and then fires the events passed. The controller is
 * fetched from its reference on first need, so parameters can be set before the component is
 * enabled.
 */
#include "engine/anim/Animator.h"

#include <cctype>
#include <cmath>

#include "AnimationSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {
namespace {

std::string lower(std::string s) {
  // The cast matters: tolower() is undefined for negative values, which a plain char gives for
  // non-ASCII bytes.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matches without regard to case. On false, out is left unassigned, so the caller must not read
// it.
bool parameterType(const std::string& name, AnimatorController::ParameterType& out) {
  std::string n = lower(name);
  if (n == "float") out = AnimatorController::ParameterType::Float;
  else if (n == "int" || n == "integer") out = AnimatorController::ParameterType::Int;
  else if (n == "bool") out = AnimatorController::ParameterType::Bool;
  else if (n == "trigger") out = AnimatorController::ParameterType::Trigger;
  else return false;
  return true;
}

bool conditionMode(const std::string& name, AnimatorController::Condition::Mode& out) {
  using M = AnimatorController::Condition::Mode;
  std::string n = lower(name);
  if (n == "if") out = M::If;
  else if (n == "ifnot") out = M::IfNot;
  else if (n == "greater") out = M::Greater;
  else if (n == "less") out = M::Less;
  else if (n == "equals") out = M::Equals;
  else if (n == "notequal") out = M::NotEqual;
  else return false;
  return true;
}

std::string objectName(const Component* c) { return c->gameObject() ? c->gameObject()->name() : std::string("?"); }

}  // namespace

// Returns a pointer into the states vector, valid only while that vector is unchanged, or null
// when no state has the name.
const AnimatorController::State* AnimatorController::findState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Reads parameters, then states, then transitions, because each transition is checked against the
// names already read. The first problem stops the parse with a message that says where it is, and
// no half-built controller is returned.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j, std::string& error) {
  if (!j.is_object()) {
    error = "an animator controller is a JSON object";
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) {
      error = "parameters: expected an object of name: type";
      return nullptr;
    }
    for (auto& [name, v] : j["parameters"].items()) {
      ParameterType t;
      float def = 0;
      // A parameter is written either as a type name, "run": "bool", or as an object with "type"
      // and an optional "default".
      std::string typeName = v.is_string() ? v.get<std::string>() : v.is_object() ? v.value("type", std::string()) : "";
      if (!parameterType(typeName, t)) {
        error = "parameters." + name + ": type is float, int, bool or trigger";
        return nullptr;
      }
      if (v.is_object() && v.contains("default")) {
        const Json& d = v["default"];
        // Values of each type are kept as floats, so a default of true becomes 1 and false becomes
        // 0.
        def = d.is_boolean() ? (d.get<bool>() ? 1.f : 0.f) : d.is_number() ? d.get<float>() : 0.f;
      }
      c->parameters[name] = t;
      c->defaults[name] = def;
    }
  }
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
    error = "states: expected a list of states";
    return nullptr;
  }
  for (size_t i = 0; i < j["states"].size(); ++i) {
    const Json& s = j["states"][i];
    std::string where = "states[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = where + ": needs a name";
      return nullptr;
    }
    State st;
    st.name = s["name"].get<std::string>();
    // Names must be unique because states are looked up by name and findState() stops at the first
    // match.
    if (c->findState(st.name)) {
      error = where + ": a second state named '" + st.name + "'";
      return nullptr;
    }
    // A path is only stored here and loaded when the state is first entered; an inline clip is
    // parsed at once so that its errors surface with the controller's. A null or absent clip is
    // allowed.
    if (s.contains("clip")) {
      if (s["clip"].is_string()) {
        st.clipPath = s["clip"].get<std::string>();
      } else if (s["clip"].is_object()) {
        std::string e;
        st.clip = AnimationClip::fromJson(s["clip"], e);
        if (!st.clip) {
          error = where + ".clip: " + e;
          return nullptr;
        }
        if (st.clip->name.empty()) st.clip->name = st.name;
      } else if (!s["clip"].is_null()) {
        error = where + ".clip: a resource path or a clip document";
        return nullptr;
      }
    }
    if (s.contains("speed")) {
      if (!s["speed"].is_number()) {
        error = where + ".speed: expected a number";
        return nullptr;
      }
      st.speed = s["speed"].get<float>();
    }
    if (s.contains("loop")) {
      if (!s["loop"].is_boolean()) {
        error = where + ".loop: expected true or false";
        return nullptr;
      }
      // Stored as a number rather than a bool because advance() reads a negative value as "follow
      // the clip's own wrap mode".
      st.loop = s["loop"].get<bool>() ? 1 : 0;
    }
    c->states.push_back(std::move(st));
  }
  // Without an explicit default the first state in the list is used; the list is known to be
  // non-empty here.
  c->defaultState = j.value("defaultState", c->states.front().name);
  if (!c->findState(c->defaultState)) {
    error = "defaultState: no state named '" + c->defaultState + "'";
    return nullptr;
  }
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) {
      error = "transitions: expected an array";
      return nullptr;
    }
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
      const Json& t = j["transitions"][i];
      std::string where = "transitions[" + std::to_string(i) + "]";
      Transition tr;
      if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) {
        error = where + ": needs \"to\"";
        return nullptr;
      }
      tr.to = t["to"].get<std::string>();
      tr.from = t.contains("from") && t["from"].is_string() ? t["from"].get<std::string>() : "";
      // An empty source stands for any state, and the word "any" in whatever case is turned into
      // the same form.
      if (lower(tr.from) == "any") tr.from.clear();
      if (!c->findState(tr.to) || (!tr.from.empty() && !c->findState(tr.from))) {
        error = where + ": names a state that does not exist";
        return nullptr;
      }
      if (t.contains("exitTime")) {
        if (!t["exitTime"].is_number()) {
          error = where + ".exitTime: expected a number";
          return nullptr;
        }
        tr.exitTime = t["exitTime"].get<float>();
      }
      if (t.contains("conditions")) {
        if (!t["conditions"].is_array()) {
          error = where + ".conditions: expected an array";
          return nullptr;
        }
        for (auto& cj : t["conditions"]) {
          Condition cond;
          if (!cj.is_object() || !cj.contains("parameter") || !cj["parameter"].is_string()) {
            error = where + ": a condition needs a parameter";
            return nullptr;
          }
          cond.parameter = cj["parameter"].get<std::string>();
          // conditionsHold() looks parameters up with operator[], which would add a missing name
          // to the shared controller, so unknown names are refused here.
          if (!c->parameters.count(cond.parameter)) {
            error = where + ": no parameter named '" + cond.parameter + "'";
            return nullptr;
          }
          std::string mode = cj.value("mode", std::string("if"));
          if (!conditionMode(mode, cond.mode)) {
            error = where + ": mode '" + mode + "' is not one of if, ifNot, greater, less, equals, notEqual";
            return nullptr;
          }
          if (cj.contains("threshold")) {
            const Json& th = cj["threshold"];
            cond.threshold = th.is_boolean() ? (th.get<bool>() ? 1.f : 0.f) : th.is_number() ? th.get<float>() : 0.f;
          }
          tr.conditions.push_back(cond);
        }
      }
      c->transitions.push_back(std::move(tr));
    }
  }
  return c;
}

// Loads a path on the first call and keeps the result. If the load gives null, the next call asks
// again.
std::shared_ptr<AnimatorController> AnimatorControllerRef::get() const {
  if (!cached && !path.empty()) cached = Resources::load<AnimatorController>(path);
  return cached;
}

// A path is kept without loading it, so a missing file is not noticed here. An inline document is
// parsed straight away and also kept as it was, for write() to give back.
bool FieldCodec<AnimatorControllerRef>::read(AnimatorControllerRef& out, const Json& j, LoadContext&, std::string& err) {
  out = {};
  if (j.is_null()) return true;
  if (j.is_string()) {
    out.path = j.get<std::string>();
    return true;
  }
  if (j.is_object()) {
    out.definition = j;
    out.cached = AnimatorController::fromJson(j, err);
    return out.cached != nullptr;
  }
  err = "expected a resource path or a controller document";
  return false;
}

// A controller assigned from code through setController() has neither path nor definition, so it
// is written as null.
Json FieldCodec<AnimatorControllerRef>::write(const AnimatorControllerRef& r) {
  if (!r.path.empty()) return r.path;
  if (!r.definition.is_null()) return r.definition;
  return nullptr;
}

// ---- the animator ----

void Animator::setController(std::shared_ptr<AnimatorController> c) {
  // The new controller replaces whatever path or document the reference held. State, values and
  // triggers belong to the old controller and are dropped before the default state is entered.
  // With null the animator goes idle, as advance() returns at once.
  controller = {};
  controller.cached = c;
  ctrl_ = std::move(c);
  current_.clear();
  values_.clear();
  triggers_.clear();
  if (ctrl_) {
    values_ = ctrl_->defaults;
    enter(ctrl_->defaultState, 0);
  }
}

bool Animator::hasState(const std::string& state) const {
  // Falls back to the reference, which may load the controller, without making it the running one.
  auto c = ctrl_ ? ctrl_ : controller.get();
  return c && c->findState(state);
}

// Makes a state current and rebinds the clip's curves to this object. An unknown name changes
// nothing. A clip loaded from its path is stored in the controller's state, so animators sharing
// the controller share the clip. If the load fails the state is still entered, just without a
// clip.
void Animator::enter(const std::string& state, float normalizedTime) {
  const AnimatorController::State* st = ctrl_ ? ctrl_->findState(state) : nullptr;
  if (!st) return;
  if (!st->clip && !st->clipPath.empty()) {
    st->clip = Resources::load<AnimationClip>(st->clipPath);
    if (!st->clip) Log::warning("Animation", "state '", state, "': no clip at '", st->clipPath, "'");
  }
  current_ = state;
  float len = st->clip ? st->clip->length : 0.f;
  // Turns a fraction of the clip into seconds: 0.5 in a 2 s clip starts at 1 s. Without a clip the
  // start is 0.
  time_ = normalizedTime * len;
  // Tells the next advance() to include events placed exactly at the start time, which would
  // otherwise fall outside the interval.
  justEntered_ = true;
  setters_ = st->clip && gameObject() ? st->clip->bind(*gameObject()) : std::vector<PropertySetter>{};
}

bool Animator::play(const std::string& state, float normalizedTime) {
  if (!ctrl_) ctrl_ = controller.get();
  if (!ctrl_ || !ctrl_->findState(state)) {
    Log::warning("Animation", "animator on '", objectName(this), "' has no state '", state, "'");
    return false;
  }
  // play() can run before OnEnable(), so the defaults may not have been copied yet.
  if (values_.empty()) values_ = ctrl_->defaults;
  enter(state, normalizedTime);
  return true;
}

// Not wrapped for looping clips: 3 s into a 2 s clip gives 1.5. A state with no clip, or one of
// zero length, counts as finished and gives 1.
float Animator::normalizedTime() const {
  const AnimatorController::State* st = ctrl_ ? ctrl_->findState(current_) : nullptr;
  float len = st && st->clip ? st->clip->length : 0.f;
  return len > 0 ? time_ / len : 1.f;
}

namespace {
// Guards the setters: an undeclared name is logged and the value is not stored.
bool declared(const std::shared_ptr<AnimatorController>& c, const std::string& name, const Component* who) {
  if (c && c->parameters.count(name)) return true;
  Log::warning("Animation", "animator on '", objectName(who), "' has no parameter '", name, "'");
  return false;
}
}  // namespace

// The trigger stays set until a transition that tests it is taken, resetTrigger() is called, or
// the controller or component starts over.
void Animator::setTrigger(const std::string& name) {
  if (!ctrl_) ctrl_ = controller.get();
  if (declared(ctrl_, name, this)) triggers_[name] = true;
}
void Animator::resetTrigger(const std::string& name) { triggers_[name] = false; }
void Animator::setBool(const std::string& name, bool v) {
  if (!ctrl_) ctrl_ = controller.get();
  if (declared(ctrl_, name, this)) values_[name] = v ? 1.f : 0.f;
}
bool Animator::getBool(const std::string& name) const {
  auto it = values_.find(name);
  return it != values_.end() && it->second > 0.5f;
}
void Animator::setFloat(const std::string& name, float v) {
  if (!ctrl_) ctrl_ = controller.get();
  if (declared(ctrl_, name, this)) values_[name] = v;
}
float Animator::getFloat(const std::string& name) const {
  auto it = values_.find(name);
  return it != values_.end() ? it->second : 0.f;
}
void Animator::setInteger(const std::string& name, int v) { setFloat(name, float(v)); }
// Integers are stored as floats, which are exact up to 16,777,216, and are rounded to the nearest
// whole number on reading.
int Animator::getInteger(const std::string& name) const { return int(std::lround(getFloat(name))); }

// True when the exit time is reached and each condition holds. A negative exitTime switches the
// time test off; 0.9 on a 2 s clip passes from 1.8 s on. With no conditions and no exit time the
// transition is taken at the first chance.
bool Animator::conditionsHold(const AnimatorController::Transition& t) {
  using M = AnimatorController::Condition::Mode;
  if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
  for (const auto& c : t.conditions) {
    auto type = ctrl_->parameters[c.parameter];
    float v = getFloat(c.parameter);
    bool ok = false;
    switch (c.mode) {
      // Triggers live in their own map; other types are read as numbers, with anything above 0.5
      // counting as true.
      case M::If: ok = type == AnimatorController::ParameterType::Trigger ? triggers_[c.parameter] : v > 0.5f; break;
      case M::IfNot: ok = type == AnimatorController::ParameterType::Trigger ? !triggers_[c.parameter] : v <= 0.5f; break;
      case M::Greater: ok = v > c.threshold; break;
      case M::Less: ok = v < c.threshold; break;
      // The small tolerance absorbs float rounding; NotEqual is its exact opposite, so one of the
      // two holds for ordinary numbers.
      case M::Equals: ok = std::fabs(v - c.threshold) < 1e-6f; break;
      case M::NotEqual: ok = std::fabs(v - c.threshold) >= 1e-6f; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::advance(float dt) {
  if (!ctrl_) return;
  if (current_.empty()) enter(ctrl_->defaultState, 0);
  // At most one transition per frame: transitions from any state first.
  for (int pass = 0; pass < 2; ++pass) {
    bool moved = false;
    for (const auto& t : ctrl_->transitions) {
      // A transition from any state is skipped when it leads to the current state; otherwise a
      // bool that stays true would restart that state each frame. A transition that names its
      // source may lead back to itself, which restarts it on purpose.
      bool applies = pass == 0 ? (t.from.empty() && t.to != current_) : t.from == current_;
      if (!applies || !conditionsHold(t)) continue;
      // Only the triggers tested by the transition taken are used up. Left set, they could fire a
      // further transition on the next frame.
      for (const auto& c : t.conditions)
        if (ctrl_->parameters[c.parameter] == AnimatorController::ParameterType::Trigger) triggers_[c.parameter] = false;
      enter(t.to, 0);
      moved = true;
      break;
    }
    if (moved) break;
  }
  const AnimatorController::State* st = ctrl_->findState(current_);
  if (!st) return;
  float before = time_;
  // A state entered just above already receives this frame's step. With dt 0.1, animator speed 2
  // and state speed 1.5 the time grows by 0.3.
  time_ += dt * speed * st->speed;
  if (!st->clip) {
    justEntered_ = false;
    return;
  }
  // The state's loop setting overrides the clip. Loop off holds the end pose whatever the clip
  // says; loop on keeps PingPong if the clip has it and otherwise repeats from the start.
  bool loops = st->loop >= 0 ? st->loop == 1
                             : (st->clip->wrapMode == WrapMode::Loop || st->clip->wrapMode == WrapMode::PingPong);
  WrapMode mode = !loops ? WrapMode::ClampForever
                         : st->clip->wrapMode == WrapMode::PingPong ? WrapMode::PingPong : WrapMode::Loop;
  // Event handlers may replace the controller, so this reference keeps the clip alive until
  // dispatch ends. Sampling comes first, so handlers run after the new pose is applied.
  std::shared_ptr<AnimationClip> clip = st->clip;
  clip->sample(setters_, wrapClipTime(time_, clip->length, mode));
  bool includeStart = justEntered_;
  // Cleared before the events are sent, since a handler may call play() and set the flag again for
  // the new state.
  justEntered_ = false;
  // An event handler may destroy the object; the remaining events are then skipped.
  Ref<GameObject> self(gameObject());
  forEachEventBetween(*clip, mode, before, time_, includeStart, [&](const AnimationEventInfo& e) {
    if (GameObject* g = self.get()) dispatchAnimationEvent(*clip, e, *g);
  });
}

void Animator::OnEnable() {
  if (!ctrl_) ctrl_ = controller.get();
  if (ctrl_) {
    // Back to the default state each time the object comes back, like a fresh start.
    if (values_.empty()) values_ = ctrl_->defaults;
    // Parameter values set earlier survive being disabled, but pending triggers do not.
    triggers_.clear();
    enter(ctrl_->defaultState, 0);
  }
  if (AnimationSystem* sys = AnimationSystem::current()) sys->add(this);
}

void Animator::OnDisable() {
  if (AnimationSystem* sys = AnimationSystem::current()) sys->remove(this);
}

}  // namespace engine

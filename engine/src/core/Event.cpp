/*
 * Runs the calls and listeners attached to an event, and converts its calls to and from scene
 * JSON. Reading checks the shape of a call and, when a type is given, that the registry knows it
 * and its method; the target pointer is filled in through a callback handed to readRef. Invoking
 * goes through the stored calls first and then the code listeners, working on copies of both
 * lists. A call that cannot be carried out is logged and skipped, so the later ones still run.
 */
#include "engine/Event.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {

namespace {
// Scene files can also show or hide an object and switch any behaviour on
// or off, with no relay component of the game's own:
//   {"target": "Canvas/Hint", "type": "GameObject", "method": "SetActive", "arg": true}
//   {"target": "Truck", "type": "CarController", "method": "SetEnabled", "arg": false}
constexpr const char* kGameObjectType = "GameObject";
constexpr const char* kSetActive = "SetActive";
constexpr const char* kSetEnabled = "SetEnabled";
}  // namespace

int SceneEvent::addListener(std::function<void(const Arg&)> fn) {
  // The id is stored with the function and then counted up. Clearing the listeners leaves the
  // counter alone, so an id from before the clear cannot remove a listener added after it.
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}
int SceneEvent::addListener(std::function<void()> fn) {
  return addListener([fn = std::move(fn)](const Arg&) { fn(); });
}
void SceneEvent::removeListener(int id) {
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}
void SceneEvent::removeAllListeners() { listeners_.clear(); }

void SceneEvent::invoke(const Arg& value) const {
  // Copies: a call may rewire this event.
  auto calls_ = calls;
  for (auto& c : calls_) {
    // The target is looked up when its turn comes, not before the loop, because an earlier call in
    // the same event may have destroyed it.
    GameObject* t = c.target.get();
    if (!t) {
      Log::warning("Events", "call of '", c.method, "' skipped: its target is gone");
      continue;
    }
    // A dynamic call passes on the value given to invoke; the others pass the argument stored in
    // the scene.
    const Arg& a = c.dynamic ? value : c.arg;
    if (c.type == kGameObjectType) {
      // Only SetActive is accepted when the scene is read.
      t->setActive(detail::convertArg<bool>(a));
      continue;
    }
    if (c.type.empty()) {
      // Without a type, the method is offered to every live component of the target, and the call
      // counts as failed only if none of them took it.
      if (t->sendMessage(c.method, a) == 0) Log::error("Events", "no component on '", t->name(), "' has a method '", c.method, "'");
      continue;
    }
    Component* comp = t->getComponent(c.type);
    if (!comp) {
      Log::error("Events", "'", t->name(), "' has no ", c.type, " for call of '", c.method, "'");
      continue;
    }
    // The component's own methods come first, so a type that registers a SetEnabled of its own
    // gets that one instead of the built-in switch below.
    if (callMethod(*comp, c.method, a)) continue;
    if (c.method == kSetEnabled) {
      if (auto* b = dynamic_cast<Behaviour*>(comp)) b->setEnabled(detail::convertArg<bool>(a));
      else Log::error("Events", c.type, " cannot be switched on or off");
      continue;
    }
    Log::error("Events", c.type, " has no method '", c.method, "'");
  }
  // Copied after the stored calls have run, so a listener added by one of them is called in this
  // round. Listeners added or removed by another listener count from the next invoke.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) fn(value);
}

bool FieldCodec<SceneEvent>::read(SceneEvent& out, const Json& j, LoadContext& ctx, std::string& err) {
  if (j.is_null()) {
    out.calls.clear();
    return true;
  }
  if (!j.is_array()) {
    err = "expected an array of calls";
    return false;
  }
  out.calls.clear();
  // Sized once, before the loop, because the callbacks below keep pointers to elements; growing
  // the vector later would leave those pointers dangling. When read returns false, the calls may
  // be partly filled.
  out.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& cj = j[i];
    std::string at = "[" + std::to_string(i) + "]: ";
    if (!cj.is_object()) {
      err = at + "expected a call object";
      return false;
    }
    for (auto& [k, v] : cj.items())
      if (k != "target" && k != "type" && k != "method" && k != "arg" && k != "dynamic") {
        err = at + "unknown key '" + k + "'";
        return false;
      }
    SceneEvent::Call& call = out.calls[i];
    if (!cj.contains("method") || !cj["method"].is_string()) {
      err = at + "a call needs a \"method\"";
      return false;
    }
    call.method = cj["method"].get<std::string>();
    if (cj.contains("type")) {
      if (!cj["type"].is_string()) {
        err = at + "type: expected a string";
        return false;
      }
      call.type = cj["type"].get<std::string>();
      if (call.type == kGameObjectType) {
        if (call.method != kSetActive) {
          err = at + "GameObject calls are \"SetActive\" only";
          return false;
        }
      } else {
        // A call with a type is checked here, so a misspelt method fails the load. A call without
        // one can only be checked when it is invoked.
        const TypeInfo* info = Registry::instance().find(call.type);
        if (!info) {
          err = at + "unknown component type '" + call.type + "'";
          return false;
        }
        if (!info->findMethod(call.method) && call.method != kSetEnabled) {
          err = at + call.type + " has no callable method '" + call.method + "'";
          return false;
        }
      }
    }
    call.dynamic = cj.value("dynamic", false);
    if (cj.contains("arg")) {
      const Json& a = cj["arg"];
      // The order matters: a whole number such as 3 is kept as an int, while 3.0 goes on to the
      // float case.
      if (a.is_boolean()) call.arg = a.get<bool>();
      else if (a.is_number_integer()) call.arg = a.get<int>();
      else if (a.is_number_float()) call.arg = a.get<float>();
      else if (a.is_string()) call.arg = a.get<std::string>();
      else if (a.is_object() && a.contains("ref")) {
        auto* slot = &call;
        if (!RefCodecBase::readRef(
                a["ref"], ctx, err, typeid(Object), [](Object* o) { return o != nullptr; },
                [slot](Object* o) { slot->arg = Ref<Object>(o); }))
          return false;
      } else if (!a.is_null()) {
        err = at + "arg: expected a bool, number, string or {\"ref\": path}";
        return false;
      }
    }
    if (!cj.contains("target")) {
      err = at + "a call needs a \"target\"";
      return false;
    }
    // Calls live in a vector that does not change size after this point.
    auto* slot = &out.calls[i];
    if (!RefCodecBase::readRef(
            cj["target"], ctx, err, typeid(GameObject), [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; },
            [slot](Object* o) { slot->target.reset(dynamic_cast<GameObject*>(o)); }))
      return false;
  }
  return true;
}

// Leaves out whatever read would fill in by itself: an empty type, an argument that was not set,
// and dynamic when it is false.
Json FieldCodec<SceneEvent>::write(const SceneEvent& e) {
  Json a = Json::array();
  for (auto& c : e.calls) {
    Json cj = Json::object();
    cj["target"] = RefCodecBase::writeRef(c.target.get());
    if (!c.type.empty()) cj["type"] = c.type;
    cj["method"] = c.method;
    std::visit(
        [&](auto&& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
          } else if constexpr (std::is_same_v<V, Ref<Object>>) {
            // Wrapped in an object so that read can tell a reference from a plain string argument.
            cj["arg"] = Json{{"ref", RefCodecBase::writeRef(v.get())}};
          } else {
            cj["arg"] = v;
          }
        },
        c.arg);
    if (c.dynamic) cj["dynamic"] = true;
    a.push_back(cj);
  }
  return a;
}

}  // namespace engine

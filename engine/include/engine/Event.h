#pragma once
// SceneEvent: a list of calls wired in a scene file (target object, component
// type, method, at most one argument), plus listeners added from code.
// Buttons' clicks, sliders' changes and animation events are SceneEvents.
//
// In a scene file:
//   "onClick": [{"target": "Canvas/Menu", "type": "MainMenuController",
//                "method": "PlayButton", "arg": 2}]
// "type" may be left out: then every component of the target that has the
// method receives it (like sendMessage). The value passed at invoke time
// (a slider's value, a toggle's state) replaces "arg" when the call has
// "dynamic": true.
//
// Two calls need no registered method: "type": "GameObject" with "method":
// "SetActive" shows or hides the target, and "method": "SetEnabled" on any
// behaviour type switches that behaviour on or off (both take a bool).
#include <functional>
#include <string>
#include <vector>

#include "engine/Registry.h"

namespace engine {

class SceneEvent {
 public:
  struct Call {
    Ref<GameObject> target;
    std::string type;  // empty: any component with the method
    std::string method;
    Arg arg;
    bool dynamic = false;
  };

  int addListener(std::function<void(const Arg&)> fn);
  int addListener(std::function<void()> fn);
  void removeListener(int id);
  void removeAllListeners();  // code listeners only, like the wired calls stay
  void invoke(const Arg& value = {}) const;

  std::vector<Call> calls;

 private:
  std::vector<std::pair<int, std::function<void(const Arg&)>>> listeners_;
  int nextId_ = 1;
};

template <>
struct FieldCodec<SceneEvent> {
  static bool read(SceneEvent& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const SceneEvent& e);
  static const char* name() { return "event"; }
};

}  // namespace engine

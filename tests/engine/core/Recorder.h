#pragma once
// Components that write every callback into one shared log, so tests can
// compare the order of calls with what the engine promises.
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace core_test {

inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

struct Recorder : engine::Behaviour {
  std::string label = "R";
  void Awake() override { events().push_back(label + ".Awake"); }
  void OnEnable() override { events().push_back(label + ".OnEnable"); }
  void Start() override { events().push_back(label + ".Start"); }
  void FixedUpdate() override { events().push_back(label + ".FixedUpdate"); }
  void Update() override { events().push_back(label + ".Update"); }
  void LateUpdate() override { events().push_back(label + ".LateUpdate"); }
  void OnDisable() override { events().push_back(label + ".OnDisable"); }
  void OnDestroy() override { events().push_back(label + ".OnDestroy"); }
  void Ping() { events().push_back(label + ".Ping"); }
  void Say(std::string s) { events().push_back(label + ".Say:" + s); }
  void Count(int n) { events().push_back(label + ".Count:" + std::to_string(n)); }
};

inline void registerRecorder() {
  engine::registerType<Recorder>("Recorder")
      .field("label", &Recorder::label)
      .method("Ping", &Recorder::Ping)
      .method("Say", &Recorder::Say)
      .method("Count", &Recorder::Count);
}

inline std::vector<std::string> take() {
  auto e = events();
  events().clear();
  return e;
}

// Keeps only the entries that start with one of the prefixes.
inline std::vector<std::string> only(const std::vector<std::string>& all, std::initializer_list<std::string> keep) {
  std::vector<std::string> out;
  for (auto& e : all)
    for (auto& k : keep)
      if (e.find(k) != std::string::npos) {
        out.push_back(e);
        break;
      }
  return out;
}

}  // namespace core_test

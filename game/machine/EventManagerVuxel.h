#pragma once
// The one-event hub on the object tagged "GameController": the bucket joint
// raises canCarrySandEvent every frame with whether the bucket is curled far
// enough to hold material; the bucket's load logic listens.
//
//   int id = hub->canCarrySandEvent.add([&](bool canCarry) { ... });
//   hub->canCarrySandEvent.remove(id);   // when the listener goes away
#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace game {

class BoolEvent {
 public:
  int add(std::function<void(bool)> fn) {
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
  }
  void remove(int id) { std::erase_if(listeners_, [id](auto& l) { return l.first == id; }); }
  void operator()(bool v) const {
    auto copy = listeners_;  // a listener may remove itself
    for (auto& l : copy) l.second(v);
  }
  size_t size() const { return listeners_.size(); }

 private:
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  int next_ = 1;
};

class EventManagerVuxel : public engine::Behaviour {
 public:
  EventManagerVuxel() { frameCallbacks_ = false; }
  BoolEvent canCarrySandEvent;
};

}  // namespace game

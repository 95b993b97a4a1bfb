#pragma once
// A single instance found in the loaded scenes or made on first use, which
// expires for good once it is destroyed (after that Instance answers nothing,
// so nothing recreates it while the game shuts down). The instance and its
// expiry belong to the world, so a new world starts afresh.
#include <mutex>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {

template <class T>
class ExpiringSingleton : public engine::Behaviour {
 public:
  struct Slot {
    std::mutex lock;
    engine::Ref<T> instance;
    bool expired = false;
  };

  static T* Instance() {
    engine::World* w = engine::World::currentOrNull();
    if (!w) return nullptr;
    Slot& s = w->service<Slot>();
    if (s.expired) return nullptr;
    std::lock_guard<std::mutex> lock(s.lock);
    if (!s.instance) {
      std::vector<T*> found = engine::GameObject::findObjectsOfType<T>();
      s.instance.reset(found.empty() ? nullptr : found.front());
      if (found.size() > 1) return s.instance.get();
      if (found.empty()) {
        const std::string& typeName = engine::Registry::instance().infoFor(typeid(T)).name;
        engine::GameObject* holder = engine::GameObject::create("(singleton) " + typeName);
        s.instance.reset(holder->addComponent<T>());
      } else {
        engine::Log::info("State", "[Singleton] Using instance already created: ", s.instance->gameObject()->name());
      }
    }
    return s.instance.get();
  }
  // True once the instance was destroyed in the current world.
  static bool Expired() {
    engine::World* w = engine::World::currentOrNull();
    Slot* s = w ? w->findService<Slot>() : nullptr;
    return s && s->expired;
  }

  void OnDestroy() override { world().template service<Slot>().expired = true; }
};

}  // namespace game

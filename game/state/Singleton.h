#pragma once
// Base of the components of which one instance lives for the whole running
// game. The first instance of a class to be enabled registers itself in its
// world and survives scene loads; a later copy (met in a later scene)
// destroys its own object when it is enabled. Instance() never creates one:
// the instances are scene objects, and it answers nothing before
// registration and after quit. The registry is a service of the world, so a
// new world (a test, a restarted game) starts with none.
#include <map>
#include <mutex>
#include <typeindex>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace game {

// The world's single instances, by type, and whether the game is quitting.
struct SingletonRegistry {
  std::mutex lock;
  std::map<std::type_index, engine::Ref<engine::Behaviour>> instances;
  bool quitting = false;
};

template <class T>
class Singleton : public engine::Behaviour {
 public:
  // The current world's instance.
  static T* Instance() {
    engine::World* w = engine::World::currentOrNull();
    return w ? Instance(*w) : nullptr;
  }
  static T* Instance(engine::World& world) {
    SingletonRegistry* r = world.findService<SingletonRegistry>();
    if (!r || r->quitting) return nullptr;
    std::lock_guard<std::mutex> lock(r->lock);
    auto it = r->instances.find(std::type_index(typeid(T)));
    // A Ref reads as null once the registered object has been freed.
    return it == r->instances.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  static bool Quitting() {
    engine::World* w = engine::World::currentOrNull();
    SingletonRegistry* r = w ? w->findService<SingletonRegistry>() : nullptr;
    return r && r->quitting;
  }

  void OnEnable() override {
    SingletonRegistry& r = world().template service<SingletonRegistry>();
    if (r.quitting) return;
    bool registered = false;
    {
      std::lock_guard<std::mutex> lock(r.lock);
      engine::Ref<engine::Behaviour>& slot = r.instances[std::type_index(typeid(*this))];
      if (slot.get() == this) return;  // the registered instance enabled again
      if (slot) {
        engine::destroy(gameObject());  // a later duplicate loses
      } else {
        slot.reset(this);
        engine::dontDestroyOnLoad(gameObject());
        registered = true;
      }
    }
    // Outside the lock: the hook may look up other singletons.
    if (registered) OnEnableCallback();
  }

  void OnApplicationQuit() override {
    world().template service<SingletonRegistry>().quitting = true;
    OnQuitCallback();
  }

  virtual void OnQuitCallback() {}
  virtual void OnEnableCallback() {}
};

}  // namespace game

#pragma once
// Base of the components of which one instance lives for the whole process.
// The first instance of a class to be enabled registers itself and survives
// scene loads; a later copy (met in a later scene) destroys its own object
// when it is enabled. Instance() never creates one: the instances are scene
// objects, and it answers nothing before registration and after quit.
#include <map>
#include <mutex>
#include <typeindex>

#include "engine/GameObject.h"

namespace game {

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (quitting_) return nullptr;
    std::lock_guard<std::mutex> lock(lock_);
    auto it = instances_.find(std::type_index(typeid(T)));
    // A Ref reads as null once the registered object has been freed.
    return it == instances_.end() ? nullptr : it->second.get();
  }
  static bool Quitting() { return quitting_; }

  void OnEnable() override {
    if (quitting_) return;
    bool registered = false;
    {
      std::lock_guard<std::mutex> lock(lock_);
      engine::Ref<T>& slot = instances_[std::type_index(typeid(*this))];
      T* self = static_cast<T*>(this);
      if (slot.get() == self) return;  // the registered instance enabled again
      if (slot) {
        engine::destroy(gameObject());  // a later duplicate loses
      } else {
        slot.reset(self);
        engine::dontDestroyOnLoad(gameObject());
        registered = true;
      }
    }
    // Outside the lock: the hook may look up other singletons.
    if (registered) OnEnableCallback();
  }

  void OnApplicationQuit() override {
    quitting_ = true;
    OnQuitCallback();
  }

  virtual void OnQuitCallback() {}
  virtual void OnEnableCallback() {}

  // Forgets the registration and the quit flag (tests that build several
  // worlds in one process).
  static void resetForTesting() {
    std::lock_guard<std::mutex> lock(lock_);
    instances_.clear();
    quitting_ = false;
  }

 private:
  static inline bool quitting_ = false;
  static inline std::mutex lock_;
  static inline std::map<std::type_index, engine::Ref<T>> instances_;
};

}  // namespace game

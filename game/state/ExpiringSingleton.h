#pragma once
// A single instance found in the loaded scenes or made on first use, which
// expires for good once it is destroyed (after that Instance answers nothing,
// so nothing recreates it while the game shuts down).
#include <mutex>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace game {

template <class T>
class ExpiringSingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::mutex> lock(_lock);
    if (!_instance) {
      std::vector<T*> found = engine::GameObject::findObjectsOfType<T>();
      _instance.reset(found.empty() ? nullptr : found.front());
      if (found.size() > 1) return _instance.get();
      if (found.empty()) {
        const std::string& typeName = engine::Registry::instance().infoFor(typeid(T)).name;
        engine::GameObject* holder = engine::GameObject::create("(singleton) " + typeName);
        _instance.reset(holder->addComponent<T>());
      } else {
        engine::Log::info("State", "[Singleton] Using instance already created: ", _instance->gameObject()->name());
      }
    }
    return _instance.get();
  }

  void OnDestroy() override { applicationIsQuitting = true; }

  // Forgets the instance and the expiry (tests).
  static void resetForTesting() {
    std::lock_guard<std::mutex> lock(_lock);
    _instance.reset();
    applicationIsQuitting = false;
  }

  static inline engine::Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;
};

}  // namespace game

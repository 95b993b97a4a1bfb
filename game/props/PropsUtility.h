#pragma once
// Two lookups shared by the props and the arena: the components on an
// object's direct children, and a development-only log line.
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"

namespace game {

struct UtilityExtensions {
  // The T components of each direct child of `object`, in child order, with
  // the first one found left out (callers keep a header or template as the
  // first child). Empty for a type that cannot be a component, for a null
  // object and when nothing is found.
  template <class T>
  static std::vector<T*> GetComponentsOnlyInChildren(const engine::GameObject* object) {
    std::vector<T*> found;
    if constexpr (std::is_polymorphic_v<T>) {
      if (!object) return found;
      for (engine::Transform* child : object->transform().children())
        for (engine::Component* c : child->gameObject()->getComponents<engine::Component>())
          if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
      if (!found.empty()) found.erase(found.begin());
    }
    return found;
  }
};

struct DebugUtility {
  // "Testing :" and the text, in development builds; nothing in release builds.
  static void DebugLog(std::string_view str);
};

}  // namespace game

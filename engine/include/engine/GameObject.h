#pragma once
// A game object: name, tag, layer (0..31), own active flag, a Transform, an
// ordered list of children and a list of components. Objects are owned by the
// world; keep Ref<GameObject> across frames, never raw pointers.
#include <memory>
#include <string>
#include <typeindex>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
 public:
  // Creates an object in the active scene (under `parent` when given). It is
  // active, so components added later wake at once.
  static GameObject* create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Scene* scene() const { return scene_; }
  // The world this object lives in (not necessarily the current one).
  World& world() const { return *world_; }
  GameObject* parent() const;

  // ---- components ----
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponentOfType(Registry::instance().infoFor(typeid(T)), [] { return std::unique_ptr<Component>(new T()); }));
  }
  // By registered type name; nullptr (and an error line) when unknown.
  Component* addComponent(std::string_view typeName);
  Component* addComponentOfType(const TypeInfo& info, const std::function<std::unique_ptr<Component>()>& make);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    walk(includeInactive, [&](const GameObject& g) {
      found = g.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    walk(includeInactive, [&](const GameObject& g) {
      for (auto* t : g.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object, then its parents.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent()) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (auto t = g->getComponent<T>()) return t;
    }
    return nullptr;
  }
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component of this object that has it.
  // Returns how many received it.
  int sendMessage(std::string_view method, const Arg& arg = {});
  // The same for this object and all its children (active ones only).
  int broadcastMessage(std::string_view method, const Arg& arg = {});

  // ---- finding ----
  // An active object by name, or by path "Root/Child" from a scene root.
  static GameObject* find(std::string_view nameOrPath);
  static GameObject* findWithTag(std::string_view tag);
  static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
  // Every component that is a T on an active object (enabled, for a
  // behaviour), or on any loaded object with includeInactive, in the order of
  // the world's objects. Served from the world's lists of components by type,
  // so the cost follows the number of T's, not the number of objects.
  template <class T>
  static std::vector<T*> findObjectsOfType(bool includeInactive = false);
  template <class T>
  static T* findObjectOfType(bool includeInactive = false) {
    auto all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  static std::vector<GameObject*> allObjects();
  // What findObjectsOfType stands on: the current world's components for
  // which `isA` holds (tested once per concrete type), filtered and ordered.
  static std::vector<Component*> componentsOfType(std::type_index type, bool (*isA)(const Component*), bool includeInactive,
                                                  bool checkEnabled);

  // Visits this object and its descendants depth first; the visitor returns
  // false to stop.
  template <class F>
  bool walk(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (Transform* c : transform_.children())
      if (!c->gameObject()->walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class World;
  friend class Transform;
  friend class SceneLoader;
  explicit GameObject(std::string name);
  void refreshActive(bool parentActive);

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool everActive_ = false;
  Scene* scene_ = nullptr;
  World* world_ = nullptr;  // the world that made it (set before any callback)
  size_t worldIndex_ = 0;
};

// Destroy at the end of the frame (a game object with its children, or one
// component). Delay in scaled seconds.
void destroy(Object* object, float delaySeconds = 0.f);
// Keep a root object (and its children) across scene loads.
void dontDestroyOnLoad(GameObject* object);

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent(bool includeInactive) const {
  return gameObject_->getComponentInParent<T>(includeInactive);
}

template <class T>
std::vector<T*> GameObject::findObjectsOfType(bool includeInactive) {
  auto isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  std::vector<Component*> found = componentsOfType(typeid(T), isA, includeInactive, std::is_base_of_v<Behaviour, T>);
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) {
    if constexpr (std::is_base_of_v<Component, T>)
      out.push_back(static_cast<T*>(c));
    else
      out.push_back(dynamic_cast<T*>(c));
  }
  return out;
}

}  // namespace engine

#pragma once
// Components live on game objects. Behaviours add an enable flag and the
// callbacks of the frame loop; override only the ones you need.
//
// Order (pinned by tests):
//  - Awake once, when the object is first active in the hierarchy (also for
//    a disabled behaviour).
//  - OnEnable each time it becomes active and enabled; OnDisable when that ends.
//  - Start once, before its first FixedUpdate or Update.
//  - Each frame: fixed steps (FixedUpdate, then physics and its trigger and
//    collision callbacks), Update, routines and delayed calls, LateUpdate,
//    OnGUI, rendering, then destroys and scene loads at the end of the frame.
//  - OnDestroy when freed, for components whose object was ever active.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  // The world this component lives in: the way to its services
  // (world().service<T>()), its time and its scenes.
  World& world() const;
  Transform& transform() const;
  const TypeInfo& typeInfo() const { return *typeInfo_; }
  const std::string& typeName() const { return typeInfo_->name; }
  // Tag and name are the object's.
  const std::string& tag() const;
  bool compareTag(std::string_view tag) const;

  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const;

  // Calls the named method on every component of this object that has it.
  void sendMessage(std::string_view method, const Arg& arg = {}) const;

  bool awoken() const { return awoken_; }

  // ---- callbacks (PascalCase like the scripts that override them) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // The immediate-mode GUI pass, once per frame after LateUpdate.
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  bool awoken_ = false;
  bool destroyed_ = false;  // OnDestroy has run
  int typeSlot_ = -1;       // place in the world's list of its concrete type

 protected:
  bool isBehaviour_ = false;
};

class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Active in the hierarchy and enabled: the callbacks run.
  bool isActiveAndEnabled() const;

  // ---- routines ----
  RoutineHandle startCoroutine(Routine routine);
  void stopCoroutine(const RoutineHandle& handle);
  void stopAllCoroutines();

  // ---- delayed calls by method name, in scaled time ----
  void invoke(std::string_view method, float delaySeconds);
  void invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  void cancelInvoke();
  void cancelInvoke(std::string_view method);
  bool isInvoking() const;
  bool isInvoking(std::string_view method) const;

 protected:
  // Components with no FixedUpdate, Update, LateUpdate or OnGUI (colliders,
  // renderers, pooled trail blocks) clear this in their constructor so the
  // frame loop does not visit them; OnEnable, Start and the rest still run.
  bool frameCallbacks_ = true;

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool live_ = false;     // OnEnable has run and OnDisable not since
  bool started_ = false;  // Start has run
  bool startQueued_ = false;
  int updateIndex_ = -1;  // slot in the world's list of live behaviours
};

}  // namespace engine

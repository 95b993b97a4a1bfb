#pragma once
// The single instance of a type in a running world, reached by type: the
// home of a game type's static `instance`. It holds nothing itself; the
// pointer lives in a service of the world, so throwing a world away throws
// its instance away with it and the next world starts with none.
//
//   class LevelsController : public engine::Behaviour {
//    public:
//     static inline engine::WorldInstance<LevelsController> instance;
//     void Awake() override { if (!instance) instance = this; }  // this object's world
//   };
//   LevelsController::instance->level;   // the current world's, or null
//   LevelsController::instance(world);   // a given world's (game code passes its own)
//
// For a component the slot is a checked Ref (null once it is freed); for any
// other type (an interface a component implements) a plain pointer that its
// owner clears when it goes.
#include <type_traits>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

template <class T>
class WorldInstance {
 public:
  // In the current world (null with no world running).
  T* get() const {
    World* w = World::currentOrNull();
    return w ? get(*w) : nullptr;
  }
  // In a given world.
  static T* get(World& world) {
    Slot* s = world.findService<Slot>();
    if (!s) return nullptr;
    if constexpr (Slot::checked)
      return s->ref.get();
    else
      return s->ptr;
  }
  // Sets the instance of `world`.
  static void set(World& world, T* object) {
    if constexpr (Slot::checked)
      world.service<Slot>().ref.reset(object);
    else
      world.service<Slot>().ptr = object;
  }
  // Sets the instance of the object's own world (a component), else of the current one.
  WorldInstance& operator=(T* object) {
    set(worldFor(object), object);
    return *this;
  }
  WorldInstance& operator=(std::nullptr_t) {
    if (World* w = World::currentOrNull()) set(*w, nullptr);
    return *this;
  }
  void reset(T* object = nullptr) { *this = object; }

  // Read like a static function: `T::instance()` is the current world's,
  // `T::instance(world)` a given world's.
  T* operator()() const { return get(); }
  T* operator()(World& world) const { return get(world); }

  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  // Made only where T is complete (the member functions), never in T's own
  // class body, where a `static inline WorldInstance<T>` is declared.
  struct Slot {
    static constexpr bool checked = std::is_base_of_v<Object, T>;
    std::conditional_t<checked, Ref<T>, int> ref{};
    T* ptr = nullptr;
  };
  static World& worldFor(T* object) {
    if constexpr (std::is_base_of_v<Component, T>)
      if (object) return static_cast<Component*>(object)->world();
    return World::current();
  }
};

// A value that belongs to the running world rather than to the process,
// read and written like a plain static: `static inline
// engine::WorldValue<int, struct SceneNumberTag> SceneNumber;`. The tag tells
// apart values of the same type. With no world running it reads T{} and
// ignores writes.
template <class T, class Tag>
class WorldValue {
 public:
  operator T() const {
    World* w = World::currentOrNull();
    Slot* s = w ? w->findService<Slot>() : nullptr;
    return s ? s->value : T{};
  }
  WorldValue& operator=(T value) {
    if (World* w = World::currentOrNull()) w->service<Slot>().value = std::move(value);
    return *this;
  }

 private:
  struct Slot {
    T value{};
  };
};

}  // namespace engine

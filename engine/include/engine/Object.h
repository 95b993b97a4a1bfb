#pragma once
// Base of everything that lives in a scene (game objects and components), and
// Ref<T>, the checked weak link that game code keeps across frames instead of
// raw pointers: it reads as null once the object has been freed.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  uint64_t instanceId() const { return id_; }
  // True once Destroy has been asked for; the object is freed at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // Token that expires when the object is freed (what Ref watches).
  std::weak_ptr<void> lifeToken() const { return life_; }

 protected:
  friend class ObjectAccess;
  friend class World;
  std::string name_;
  uint64_t id_;
  bool destroyRequested_ = false;

 private:
  std::shared_ptr<int> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { reset(object); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* object = nullptr) {
    ptr_ = object;
    life_ = object ? static_cast<const Object*>(object)->lifeToken() : std::weak_ptr<void>{};
  }
  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  Ref& operator=(T* object) {
    reset(object);
    return *this;
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace engine

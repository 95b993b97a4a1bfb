#pragma once
// Placement of a game object: local position, rotation and scale relative to
// its parent, an ordered list of children, and world values derived from them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Local placement.
  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);
  // Degrees, each in [0, 360). Setting keeps the given angles so they read
  // back as set (wrapped), as editors and tweens expect.
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);

  // World placement.
  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  Vec3 lossyScale() const;

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void setForward(const Vec3& dir);

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const;
  Vec3 inverseTransformDirection(const Vec3& d) const;

  void translate(const Vec3& delta, bool worldSpace = false);
  // Rotates by Euler degrees about local axes (or world axes).
  void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents (nullptr = scene root). With worldPositionStays the world
  // placement is kept; otherwise the local values are kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // Direct child by name, or a path "A/B/C" below this transform.
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  bool isChildOf(const Transform* other) const;
  Transform* root();
  // Path from the scene root, "Root/Child/Grandchild".
  std::string path() const;

  // Set when this or any parent's placement changed; cleared by the reader
  // (renderers and physics use it to skip unchanged objects).
  bool hasChanged = true;

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  void detachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Vec3 eulerHint_{0, 0, 0};
  bool eulerHintValid_ = true;
  mutable Mat4 world_{1.f};
  mutable bool worldDirty_ = true;
};

}  // namespace engine

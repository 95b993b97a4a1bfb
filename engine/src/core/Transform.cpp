/*
 * Keeps an object's position, rotation and scale relative to its parent and derives world values
 * from the parent chain. World setters convert into parent space and end in the local setters,
 * which mark the node and its descendants dirty; localToWorldMatrix() rebuilds a matrix when next
 * asked. The hierarchy is stored twice, in parent_ and in the parent's children_, and both must
 * change together.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void Transform::markDirty() {
  worldDirty_ = true;
  hasChanged = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  eulerHintValid_ = false;
  markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

Vec3 Transform::localEulerAngles() const {
  if (eulerHintValid_) return eulerHint_;
  return math::toEuler(localRotation_);
}
// Keeps the angles as given, wrapped, because many triples describe one rotation and converting
// back from the quaternion could return another. setLocalRotation() drops this hint.
void Transform::setLocalEulerAngles(const Vec3& d) {
  localRotation_ = math::fromEuler(d);
  eulerHint_ = {math::wrapAngle360(d.x), math::wrapAngle360(d.y), math::wrapAngle360(d.z)};
  eulerHintValid_ = true;
  markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  // markDirty() reaches all descendants, so a clean node has clean ancestors and need not check
  // them. Under an unrotated parent at x = 10 with scale 2, a local x of 3 gives 16.
  if (worldDirty_) {
    Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }
void Transform::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.f)) : p);
}
// Multiplied up the chain instead of taken from the matrix, so scale does not enter into it.
Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
Vec3 Transform::eulerAngles() const {
  if (!parent_) return localEulerAngles();
  return math::toEuler(rotation());
}
void Transform::setEulerAngles(const Vec3& d) {
  if (!parent_) {
    setLocalEulerAngles(d);
    return;
  }
  setRotation(math::fromEuler(d));
}
// A component-wise product. Under rotated parents with uneven scale it is an approximation, since
// the true result can contain shear.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
void Transform::setForward(const Vec3& dir) { setRotation(math::lookRotation(dir)); }

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(const Vec3& delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}
void Transform::rotate(const Vec3& e, bool worldSpace) {
  Quat q = math::fromEuler(e);
  if (worldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation_ * q);
}
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::angleAxis(degrees, axis);
  // Turns the offset from the point, then the object by the same rotation. From (3, 0, 0), a half
  // turn about the Y axis through (1, 0, 0) leads to (-1, 0, 0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}
void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  setRotation(math::lookRotation(d, worldUp));
}

// Changes the links only; setParent() marks the node dirty and refreshes the active state
// afterwards.
void Transform::detachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

// With keepWorld the local values are recomputed so that the object stays in place; otherwise they
// are kept and now count from the new parent. A null parent makes the object a root.
void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // The walk begins at the new parent, so passing this transform itself is caught too. With
  // asserts compiled out the call changes nothing.
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) {
      assert(!"setParent would make a cycle");
      return;
    }
  }
  // Read before the links change, because these values depend on the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  detachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // A child lives in its parent's scene.
    owner_->scene_ = parent->owner_->scene_;
  }
  if (keepWorld) {
    Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
    // World scale 6 under parent scale 2 gives local 3. Where the parent's scale is zero, the
    // world value is kept to avoid the division.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    worldDirty_ = true;
    Quat pr = parent ? parent->rotation() : Quat(1, 0, 0, 0);
    localRotation_ = glm::normalize(glm::inverse(pr) * wr);
    eulerHintValid_ = false;
    localPosition_ = parent ? Vec3(parent->worldToLocalMatrix() * Vec4(wp, 1.f)) : wp;
  }
  markDirty();
  owner_->refreshActive(parent ? parent->owner_->activeInHierarchy() : true);
  // Physics re-files the colliders of the moved subtree under their new body.
  if (World* w = World::currentOrNull()) w->hierarchyChanged(*this);
}

// Follows child names down from this node, taking the first match at each step. An empty path
// gives the node itself, and a name containing a slash cannot be found.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
  if (!parent_) {
    auto roots = owner_->scene() ? owner_->scene()->rootObjects() : std::vector<GameObject*>{};
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == owner_) return int(i);
    return 0;
  }
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}
void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Removed before the clamp, so index counts among the remaining siblings: moving A to 1 in A, B,
  // C gives B, A, C.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, int(s.size()));
  s.insert(s.begin() + index, this);
}
void Transform::setAsLastSibling() {
  if (parent_) setSiblingIndex(int(parent_->children_.size()));
}
// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform* other) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == other) return true;
  return false;
}
Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}
std::string Transform::path() const {
  std::string p = owner_->name();
  for (Transform* t = parent_; t; t = t->parent_) p = t->owner_->name() + "/" + p;
  return p;
}

}  // namespace engine

#pragma once
// Base of every collider. A collider belongs to the nearest enabled Rigidbody
// on its object or above it; without one it is static. Re-parenting its
// object (or one above it) hands it to the body now above it, or makes it
// static where it is, by the next fixed step. A trigger reports
// OnTriggerEnter / Stay / Exit instead of colliding. Events go to the
// components of the collider's object and of its body's object. Trigger
// callbacks get the other collider; its attachedRigidbody()'s object is the
// machine it belongs to, which is what a Collision names as gameObject.
//
// Shape fields set from code after the collider is enabled take effect
// through the setters (or refresh()).
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class btCollisionShape;

namespace engine {

namespace detail {
struct ColliderProxy;
struct ShapeBuild;
}  // namespace detail
class PhysicsSystem;
class Rigidbody;
struct PhysicsRegistration;

class Collider : public Behaviour {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // Friction (0..1+) and bounciness (0..1); two touching colliders use the
  // average of theirs.
  float friction() const { return friction_; }
  void setFriction(float friction);
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);

  // The body it belongs to, or null when static (or not enabled).
  Rigidbody* attachedRigidbody() const;
  // Rebuilds the shape after its fields were changed directly.
  void refresh();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsSystem;
  friend struct PhysicsRegistration;
  // Builds the shape for the object's world scale. False (and a log line)
  // when the data cannot make a shape.
  virtual bool buildShape(const Vec3& scale, detail::ShapeBuild& out) const = 0;
  // Solid volume for mass distribution (at scale 1 when unknown).
  virtual float volume(const Vec3& scale) const = 0;
  // Shapes that only static or kinematic bodies may carry (meshes, terrain).
  virtual bool concave() const { return false; }

  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.f;

 private:
  std::unique_ptr<detail::ColliderProxy> proxy_;
};

}  // namespace engine

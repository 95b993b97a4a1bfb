#pragma once
// A simulated body. Colliders on its object and below it (down to the next
// Rigidbody) form its shape; triggers among them follow it. Its object's
// transform and the simulated body stay in step both ways: the simulation
// writes the transform after each fixed step, and a transform moved by game
// code moves the body (a teleport for dynamic bodies, a tracked move that
// pushes others for kinematic ones).
//
// Forces added between steps act during the next fixed step, then clear.
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class btRigidBody;

namespace engine {

namespace detail {
struct BodyProxy;
}
class PhysicsSystem;
struct PhysicsRegistration;

enum class ForceMode {
  Force = 0,           // newtons, continuous (scaled by mass and step)
  Acceleration = 1,    // m/s², continuous, mass ignored
  Impulse = 2,         // N·s, at once
  VelocityChange = 3,  // m/s, at once, mass ignored
};

// Per-axis freezing, world axes (rotation ones about the body's own axes
// with Rigidbody::setFreezeRotationInLocalFrame). Values combine as bits.
enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

class Rigidbody : public Behaviour {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  // Linear and angular drag: the share of velocity lost per second, roughly.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  // A kinematic body ignores forces and gravity and moves only when its
  // transform does; switching keeps its place (and clears its velocity).
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  int constraints() const { return constraints_; }
  void setConstraints(int constraints);
  bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
  void setFreezeRotation(bool freeze);
  // When set, FreezeRotationX/Y/Z lock turning about the body's own axes as
  // they are at each step, not the world's: a bike with FreezeRotationZ
  // keeps from rolling about its forward axis whichever way it faces, and
  // still turns freely about its up axis. Off by default.
  bool freezeRotationInLocalFrame() const { return freezeRotationInLocalFrame_; }
  void setFreezeRotationInLocalFrame(bool local);

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  // Radians per second, world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // Velocity of a world point moving with the body.
  Vec3 getPointVelocity(const Vec3& worldPoint) const;

  // Centre of mass in the object's local frame. Automatic (the volume-weighted
  // centre of its colliders) until set.
  Vec3 centerOfMass() const;
  void setCenterOfMass(const Vec3& local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  // A force at a world point: also turns the body about its centre of mass.
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  // Kinematic moves for the next step (a dynamic body is placed there).
  void movePosition(const Vec3& position);
  void moveRotation(const Quat& rotation);

  bool isSleeping() const;
  void sleep();
  void wakeUp();

  // Bullet's body, for engine modules that build on it (vehicles); null until
  // the body has been created at the first fixed step after enabling.
  btRigidBody* bulletBody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend struct PhysicsRegistration;
  friend struct detail::BodyProxy;
  void applyProperties();

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = None;
  bool freezeRotationInLocalFrame_ = false;
  bool automaticCenterOfMass_ = true;
  Vec3 centerOfMass_{0, 0, 0};  // object-local, used unless automatic
  std::unique_ptr<detail::BodyProxy> proxy_;
};

}  // namespace engine

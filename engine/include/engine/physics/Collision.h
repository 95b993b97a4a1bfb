#pragma once
// What a collision callback receives, seen from the receiving side.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0};
  // Points away from the other collider, towards this side.
  Vec3 normal{0};
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  // Negative while the shapes overlap.
  float separation = 0;
};

struct Collision {
  // The other side: the collider that touched and its body (may be null).
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  // The object of the other body when there is one (the root of a machine
  // built of child colliders), else the other collider's own object.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // Velocity of the other side minus this side at the first contact, taken
  // before the step's contact response (so an impact reads at full speed).
  Vec3 relativeVelocity{0};
  // Total impulse the solver applied to this side this step.
  Vec3 impulse{0};
  // The first entry is the first contact. Empty on exit.
  std::vector<ContactPoint> contacts;

  int contactCount() const { return int(contacts.size()); }
  const ContactPoint& getContact(int i) const { return contacts.at(size_t(i)); }
};

// Each fixed step's begins and ends of contacts and trigger overlaps, for
// systems that would rather read a list after the step than receive
// callbacks (Physics::contactBeginEvents() and the like). One entry per pair
// of colliders, in the order the callbacks were delivered. The links are
// checked: a collider destroyed since reads as null.
struct ContactBeginEvent {
  Ref<Collider> a, b;  // a has the smaller instance id
  Vec3 point{0};
  // Points away from b, towards a.
  Vec3 normal{0};
  // Velocity of b minus a at the contact, before the step's response.
  Vec3 relativeVelocity{0};
};

struct ContactEndEvent {
  Ref<Collider> a, b;
};

struct TriggerEvent {
  Ref<Collider> trigger;  // the trigger collider (of two triggers, the one with the smaller id)
  Ref<Collider> other;
};

}  // namespace engine

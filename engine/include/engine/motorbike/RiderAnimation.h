#pragma once
// The rider on a bike. While riding, the rider's body parts are plain
// children that move with the bike (their colliders, if any, are part of the
// bike's body). makeDie() throws the rider off:
//  - each body part is cut loose into the scene as its own dynamic rigid
//    body (a box collider is added to a part that has no collider), moving
//    with the bike's velocity at that point plus a forward tumble and a small
//    upward pop, so the rider flies on over the handlebars and falls;
//  - a rider without body parts plays the animator's fall state instead.
// reset() puts every part back where it sat on the bike, as it was, and
// returns the animator to the riding state.
//
// Body parts are `bodyParts` when listed, else the direct children of
// `riderBody` (this object when empty) that have a collider or a mesh.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::motorbike {

class RiderAnimation : public Behaviour {
 public:
  Ref<GameObject> riderBody;
  std::vector<Ref<GameObject>> bodyParts;
  // Whose velocity the parts take; the nearest rigid body above the rider when empty.
  Ref<Rigidbody> bikeBody;
  // Optional: the rider's animator (fall state when it has no parts; ride state on reset).
  Ref<Animator> animator;
  std::string fallState = "Fall";
  std::string rideState = "Ride";

  float partMass = 6.f;                 // kg, for parts that get a new body
  Vec3 partSize{0.25f, 0.25f, 0.25f};   // box for parts with neither collider nor mesh
  float tumble = 5.f;                   // rad/s, forward roll about the bike's right axis
  float throwUp = 1.5f;                 // m/s added upward
  float partDrag = 0.05f;
  float partAngularDrag = 3.f;  // high enough that a round part (a head) does not roll on for ever
  // Layer the loose parts move to (one that does not collide with the bike, so
  // parts overlapping it at the moment of the crash are not blasted away); -1 keeps theirs.
  int ragdollLayer = -1;

  // The rider falls off (the death of the rider). Calling it again while down does nothing.
  void makeDie();
  // Back on the bike in the riding pose.
  void reset();
  bool isDead() const { return dead_; }
  // The parts makeDie cuts loose (as they are now).
  std::vector<GameObject*> parts() const;

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  struct Loose {
    Ref<GameObject> part;
    Ref<GameObject> parent;  // where it sat
    int sibling = 0;
    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};
    std::vector<std::pair<Ref<GameObject>, int>> layers;  // the part's subtree as it was
    Ref<Rigidbody> body;
    bool bodyAdded = false;
    bool bodyWasEnabled = true;
    bool bodyWasKinematic = false;
    Ref<Collider> colliderAdded;
    Vec3 velocity{0};
    Vec3 angularVelocity{0};
    uint64_t cutAtStep = 0;  // physics step count when it was cut loose
    bool launched = false;
  };
  Rigidbody* findBikeBody() const;
  void launchPending();

  // Bodies and colliders this component gave to parts, kept (disabled) for the next fall.
  struct Added {
    Ref<GameObject> part;
    Ref<Rigidbody> body;
    Ref<Collider> collider;
  };
  Added& addedFor(GameObject* part);

  std::vector<Loose> loose_;
  std::vector<Added> added_;
  bool dead_ = false;
};

}  // namespace engine::motorbike

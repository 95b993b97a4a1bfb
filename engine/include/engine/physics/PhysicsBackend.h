#pragma once
// What engine modules that build on the physics module (vehicles) reach of
// its Bullet world. Game code uses Physics, Rigidbody and the colliders.
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {
class Rigidbody;
class Collider;

namespace physics_backend {
// The current world's Bullet world, or null without a physics system.
btDiscreteDynamicsWorld* dynamicsWorld();
// Creates pending bodies and colliders now (normally done at the next step).
void syncPending();
// The closest solid hit between two points, ignoring `ignore`'s colliders.
bool raycastSolid(const Vec3& from, const Vec3& to, LayerMask mask, const Rigidbody* ignore, RaycastHit& hit);
}  // namespace physics_backend
}  // namespace engine

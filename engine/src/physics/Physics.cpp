/*
 * Gives game code access to the current physics system and falls back to a fixed default when none
 * runs. The public ray and overlap queries go through ready(), which flushes pending work so that
 * colliders enabled or changed just before are found. Settings and event lists skip that flush,
 * and raycastSolid() leaves it to its caller, who can use physics_backend::syncPending().
 */
#include "engine/physics/Physics.h"

#include "PhysicsSystem.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsBackend.h"

namespace engine {

namespace {
// An explicit choice in the call wins; any other value falls back to the system-wide setting.
bool wantTriggers(PhysicsSystem* s, QueryTriggerInteraction q) {
  if (q == QueryTriggerInteraction::Collide) return true;
  if (q == QueryTriggerInteraction::Ignore) return false;
  return s->queriesHitTriggers;
}
// Returns null when no system runs, so callers must test the result before using it.
PhysicsSystem* ready() {
  PhysicsSystem* s = PhysicsSystem::current();
  if (s) s->syncPending();
  return s;
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? &collider->gameObject()->transform() : nullptr;
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsSystem* s = ready();
  if (!s) return false;
  PhysicsSystem::RayOptions opt{layerMask, wantTriggers(s, triggers), nullptr};
  // The hit goes through a local, so *hit is untouched on a miss, and a caller that only wants yes
  // or no can pass null.
  RaycastHit tmp;
  bool found = s->raycastClosest(origin, direction, maxDistance, opt, tmp);
  if (found && hit) *hit = tmp;
  return found;
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
  PhysicsSystem* s = ready();
  if (!s) return {};
  PhysicsSystem::RayOptions opt{layerMask, wantTriggers(s, triggers), nullptr};
  return s->raycastAll(origin, direction, maxDistance, opt);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
  PhysicsSystem* s = ready();
  if (!s) return {};
  return s->overlapSphere(center, radius, layerMask, wantTriggers(s, triggers));
}

bool Physics::queriesHitTriggers() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->queriesHitTriggers : true;
}
void Physics::setQueriesHitTriggers(bool hit) {
  if (PhysicsSystem* s = PhysicsSystem::current()) s->queriesHitTriggers = hit;
}

Vec3 Physics::gravity() {
  PhysicsSystem* s = PhysicsSystem::current();
  if (!s) return Vec3(0, -9.81f, 0);
  btVector3 g = s->dynamicsWorld()->getGravity();
  return {g.x(), g.y(), g.z()};
}

void Physics::setGravity(const Vec3& g) {
  PhysicsSystem* s = PhysicsSystem::current();
  if (!s) return;
  btDiscreteDynamicsWorld* w = s->dynamicsWorld();
  w->setGravity(btVector3(g.x, g.y, g.z));
  // Bullet only updates awake bodies; sleeping ones must follow too.
  for (int i = 0; i < w->getNumCollisionObjects(); ++i) {
    // upcast() gives null for plain collision objects, such as static colliders and triggers,
    // which have no gravity to set.
    btRigidBody* rb = btRigidBody::upcast(w->getCollisionObjectArray()[i]);
    // Bodies that opted out of world gravity keep their own value.
    if (!rb || rb->isStaticOrKinematicObject() || (rb->getFlags() & BT_DISABLE_WORLD_GRAVITY)) continue;
    rb->setGravity(w->getGravity());
    // A sleeping body is not integrated, so without waking it would stay put under the new
    // gravity.
    rb->activate(true);
  }
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
    Log::error("Physics", "ignoreLayerCollision: layers are 0..31 (got ", a, ", ", b, ")");
    return;
  }
  // The system stores whether two layers collide, the opposite sense of this parameter, hence the
  // negation here and in getIgnoreLayerCollision().
  if (PhysicsSystem* s = PhysicsSystem::current()) s->setLayerCollision(a, b, !ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
  // A layer out of range counts as not ignored, without an error, unlike in the setter.
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? !s->layersCollide(a, b) : false;
}

namespace {
const PhysicsSystem::StepEvents& stepEvents() {
  // The event getters return references, so a lasting empty set is needed for when no system runs.
  static const PhysicsSystem::StepEvents none;
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->stepEvents() : none;
}
}  // namespace

const std::vector<ContactBeginEvent>& Physics::contactBeginEvents() {
  return stepEvents().contactBegin;
}
const std::vector<ContactEndEvent>& Physics::contactEndEvents() {
  return stepEvents().contactEnd;
}
const std::vector<TriggerEvent>& Physics::triggerBeginEvents() {
  return stepEvents().triggerBegin;
}
const std::vector<TriggerEvent>& Physics::triggerEndEvents() {
  return stepEvents().triggerEnd;
}

uint64_t Physics::stepCount() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->steps() : 0;
}

namespace physics_backend {

btDiscreteDynamicsWorld* dynamicsWorld() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->dynamicsWorld() : nullptr;
}

void syncPending() {
  if (PhysicsSystem* s = PhysicsSystem::current()) s->syncPending();
}

// Casts along the segment between two points. Triggers are left out whatever the global setting,
// and the body given as ignore is passed on to be skipped.
bool raycastSolid(const Vec3& from, const Vec3& to, LayerMask mask, const Rigidbody* ignore, RaycastHit& hit) {
  PhysicsSystem* s = PhysicsSystem::current();
  if (!s) return false;
  Vec3 d = to - from;
  float len = glm::length(d);
  // Guards the division below. From (0, 0, 0) to (0, 3, 4) the length is 5 and the direction (0,
  // 0.6, 0.8).
  if (len <= 0) return false;
  PhysicsSystem::RayOptions opt{mask, false, ignore ? s->bodyProxyOf(ignore) : nullptr};
  return s->raycastClosest(from, d / len, len, opt, hit);
}

}  // namespace physics_backend

}  // namespace engine

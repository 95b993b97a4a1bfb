/*
 * Keeps a body's settings as plain fields and carries them to its Bullet body, which the physics
 * system creates later and reaches through the shared proxy. Setters store their value first, so
 * changes made before that body exists are kept, and applyProperties pushes the fields across as a
 * group. Velocity, force and sleep calls go to Bullet directly through bodyOf, which has a queued
 * body created on the spot. Changes of kinematic state or centre of mass are handed to the physics
 * system, and move targets wait in the proxy.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsMath.h"
#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

using detail::bt;
using detail::gl;

namespace {
// The body, created first if it was enabled since the last step, so game
// code can push or read a body in the frame it appears.
btRigidBody* bodyOf(const std::unique_ptr<detail::BodyProxy>& p) {
  if (!p) return nullptr;
  // Only a queued body triggers a sync; one that is merely disabled yields null, which callers
  // treat as nothing to do or a zero result.
  if (!p->rb && p->system && p->queued) p->system->syncPending();
  return p->rb ? p->rb.get() : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() { frameCallbacks_ = false; }

Rigidbody::~Rigidbody() {
  // The system lists proxies by raw pointer while this component owns its proxy, so a body still
  // listed must be taken out before the proxy is freed.
  if (proxy_ && proxy_->system && proxy_->bodyIndex >= 0) proxy_->system->bodyDisabled(this);
}

void Rigidbody::OnEnable() {
  if (auto* s = PhysicsSystem::current()) s->bodyEnabled(this);
}

void Rigidbody::OnDisable() {
  if (proxy_ && proxy_->system) proxy_->system->bodyDisabled(this);
}

// Unlike bodyOf, this never creates the body, so applyProperties does nothing until one exists.
btRigidBody* Rigidbody::bulletBody() const {
  return proxy_ && proxy_->rb ? proxy_->rb.get() : nullptr;
}

void Rigidbody::applyProperties() {
  btRigidBody* rb = bulletBody();
  if (!rb) return;
  int flags = rb->getCollisionFlags();
  if (isKinematic_) {
    // Bullet marks a body of zero mass as static, so the flags written next must clear that bit as
    // well as set the kinematic one.
    rb->setMassProps(0, btVector3(0, 0, 0));
    flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    float m = std::max(mass_, 1e-4f);
    // Fallback for a body without solid parts: the inertia of a solid sphere of radius 1, so mass
    // 2 gives 0.8 on each axis and the body can still turn.
    btVector3 inertia(m * 0.4f, m * 0.4f, m * 0.4f);
    if (rb->getCollisionShape() && !proxy_->parts.empty()) rb->getCollisionShape()->calculateLocalInertia(m, inertia);
    rb->setMassProps(m, inertia);
    rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  rb->setLinearFactor(btVector3((constraints_ & FreezePositionX) ? 0.f : 1.f, (constraints_ & FreezePositionY) ? 0.f : 1.f,
                                (constraints_ & FreezePositionZ) ? 0.f : 1.f));
  // Locks about the body's own axes are held by the physics system each
  // step; Bullet's angular factor can only lock world axes.
  if (freezeRotationInLocalFrame_)
    rb->setAngularFactor(btVector3(1, 1, 1));
  else
    rb->setAngularFactor(btVector3((constraints_ & FreezeRotationX) ? 0.f : 1.f, (constraints_ & FreezeRotationY) ? 0.f : 1.f,
                                   (constraints_ & FreezeRotationZ) ? 0.f : 1.f));
  // The flag keeps Bullet's world from putting its own gravity back on a body that opted out, for
  // instance when the body is added to it.
  if (!isKinematic_ && useGravity_) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (proxy_->system) rb->setGravity(proxy_->system->dynamicsWorld()->getGravity());
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  // Bullet caches the inverse inertia in world axes; addTorque reads that cache, so it has to
  // follow the new mass.
  rb->updateInertiaTensor();
}

void Rigidbody::setMass(float mass) {
  // Written as a negation so that NaN is refused too; the old mass stays in place.
  if (!(mass > 0)) {
    Log::error("Physics", gameObject() ? gameObject()->name() : "", ": Rigidbody mass must be positive (got ", mass, ")");
    return;
  }
  mass_ = mass;
  applyProperties();
}
void Rigidbody::setDrag(float drag) {
  drag_ = std::max(0.f, drag);
}
void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = std::max(0.f, drag);
}
void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  applyProperties();
  // A sleeping body would otherwise go on hanging in the air after gravity is turned on.
  wakeUp();
}
void Rigidbody::setIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (proxy_ && proxy_->system && proxy_->rb) proxy_->system->bodyPropertiesChanged(this);
}
void Rigidbody::setConstraints(int constraints) {
  constraints_ = constraints & FreezeAll;
  applyProperties();
}
void Rigidbody::setFreezeRotationInLocalFrame(bool local) {
  freezeRotationInLocalFrame_ = local;
  applyProperties();
}
void Rigidbody::setFreezeRotation(bool freeze) {
  setConstraints(freeze ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* rb = bodyOf(proxy_);
  return rb ? gl(rb->getLinearVelocity()) : Vec3(0);
}
void Rigidbody::setVelocity(const Vec3& v) {
  if (btRigidBody* rb = bodyOf(proxy_); rb && !isKinematic_) {
    // The factor drops frozen axes: (1, 2, 3) with Y frozen becomes (1, 0, 3). A zero velocity
    // does not wake a sleeping body.
    rb->setLinearVelocity(bt(v) * rb->getLinearFactor());
    if (glm::length(v) > 0) rb->activate(true);
  }
}
Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* rb = bodyOf(proxy_);
  return rb ? gl(rb->getAngularVelocity()) : Vec3(0);
}
void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (btRigidBody* rb = bodyOf(proxy_); rb && !isKinematic_) {
    btVector3 v = bt(w) * rb->getAngularFactor();
    // With local locks the angular factor is all ones, so the locked part is removed here by
    // projecting onto the body's axes. If the body is turned 90 degrees about Z, its X axis lies
    // along world Y, and locking X turns (1, 2, 3) into (1, 0, 3).
    if (freezeRotationInLocalFrame_) {
      const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
      const int bits[3] = {FreezeRotationX, FreezeRotationY, FreezeRotationZ};
      for (int i = 0; i < 3; ++i)
        if (constraints_ & bits[i]) v -= basis.getColumn(i) * basis.getColumn(i).dot(v);
    }
    rb->setAngularVelocity(v);
    if (glm::length(w) > 0) rb->activate(true);
  }
}
Vec3 Rigidbody::getPointVelocity(const Vec3& p) const {
  btRigidBody* rb = bodyOf(proxy_);
  if (!rb) return Vec3(0);
  return gl(rb->getVelocityInLocalPoint(bt(p) - rb->getCenterOfMassPosition()));
}

Vec3 Rigidbody::centerOfMass() const {
  // A centre set by hand is returned as stored; an automatic one is zero until there is a proxy.
  // The proxy's value is in world units, so it is divided by the scale: 1 at scale 2 gives 0.5,
  // and an axis scaled to zero gives 0.
  if (!automaticCenterOfMass_ || !proxy_) return automaticCenterOfMass_ ? Vec3(0) : centerOfMass_;
  Vec3 s = gameObject()->transform().lossyScale();
  Vec3 c = proxy_->com;
  return Vec3(s.x != 0 ? c.x / s.x : 0, s.y != 0 ? c.y / s.y : 0, s.z != 0 ? c.z / s.z : 0);
}
void Rigidbody::setCenterOfMass(const Vec3& local) {
  // The same value still counts as a change while the centre is automatic, because it switches the
  // mode.
  if (!automaticCenterOfMass_ && centerOfMass_ == local) return;
  automaticCenterOfMass_ = false;
  centerOfMass_ = local;
  if (proxy_ && proxy_->system && proxy_->bodyIndex >= 0) proxy_->system->bodyEnabled(this);
}
void Rigidbody::resetCenterOfMass() {
  if (automaticCenterOfMass_) return;
  automaticCenterOfMass_ = true;
  if (proxy_ && proxy_->system && proxy_->bodyIndex >= 0) proxy_->system->bodyEnabled(this);
}
Vec3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* rb = bodyOf(proxy_)) return gl(rb->getCenterOfMassPosition());
  return gameObject()->transform().transformPoint(centerOfMass());
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  btRigidBody* rb = bodyOf(proxy_);
  if (!rb || isKinematic_) return;
  btVector3 v = bt(f);
  // Forces add up until the next step, while impulses change the velocity at once. The two modes
  // that ignore mass multiply by it first to cancel Bullet's division: acceleration 3 on mass 2 is
  // applied as force 6.
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(v);
      break;
    case ForceMode::Acceleration:
      rb->applyCentralForce(v * mass_);
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(v);
      break;
    case ForceMode::VelocityChange:
      rb->applyCentralImpulse(v * mass_);
      break;
  }
  rb->activate(true);
}
void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) {
  addForce(gameObject()->transform().transformDirection(f), mode);
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  btRigidBody* rb = bodyOf(proxy_);
  if (!rb || isKinematic_) return;
  btVector3 v = bt(t);
  // Acceleration and velocity change act through the inertia, so the same
  // value turns any body equally fast.
  btMatrix3x3 inertia = rb->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(v);
      break;
    case ForceMode::Acceleration:
      rb->applyTorque(inertia * v);
      break;
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(v);
      break;
    case ForceMode::VelocityChange:
      rb->applyTorqueImpulse(inertia * v);
      break;
  }
  rb->activate(true);
}
void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) {
  addTorque(gameObject()->transform().transformDirection(t), mode);
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  btRigidBody* rb = bodyOf(proxy_);
  if (!rb || isKinematic_) return;
  btVector3 v = bt(f);
  // Lever arm from the centre of mass in world axes. An arm of (1, 0, 0) with force (0, 2, 0) adds
  // the torque (0, 0, 2) to the push.
  btVector3 rel = bt(p) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(v, rel);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(v * mass_, rel);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(v, rel);
      break;
    case ForceMode::VelocityChange:
      rb->applyImpulse(v * mass_, rel);
      break;
  }
  rb->activate(true);
}

void Rigidbody::movePosition(const Vec3& position) {
  if (!proxy_) return;
  // Only records the target, so the last call before it is consumed wins; without a proxy the
  // request is dropped.
  proxy_->movePos = position;
  proxy_->movePosSet = true;
}
void Rigidbody::moveRotation(const Quat& rotation) {
  if (!proxy_) return;
  proxy_->moveRot = glm::normalize(rotation);
  proxy_->moveRotSet = true;
}

bool Rigidbody::isSleeping() const {
  btRigidBody* rb = bodyOf(proxy_);
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::sleep() {
  if (btRigidBody* rb = bodyOf(proxy_); rb && !isKinematic_) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because the plain setter will not leave the state that disables deactivation. The
    // velocities are cleared first so that waking does not resume the old motion.
    rb->forceActivationState(ISLAND_SLEEPING);
  }
}
void Rigidbody::wakeUp() {
  if (btRigidBody* rb = bodyOf(proxy_)) rb->activate(true);
}

}  // namespace engine

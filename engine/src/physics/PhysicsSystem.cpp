// The physics system's set-up and step: the Bullet world, the layer matrix,
// the mapping from Bullet objects back to colliders and the order of one
// fixed step. Proxies, transform syncing, contact events and queries each
// live in their own file beside this one.
#include "PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "PhysicsMath.h"
#include "engine/ContentFiles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

using namespace detail;

namespace {

// Bullet's damping is the share of velocity lost per second; drag here is the
// usual per-step 1 / (1 + dt * drag) falloff.
float dampingFor(float drag, float dt) {
  if (drag <= 0.f || dt <= 0.f) return 0.f;
  float perStep = 1.f / (1.f + dt * drag);
  return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

// Friction and bounciness of each contact are the averages of the two
// colliders' values (compound children keep their own).
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0, const btCollisionObjectWrapper* w1,
                  int, int index1) {
  Collider* a = PhysicsSystem::colliderOf(w0->getCollisionObject(), index0);
  Collider* b = PhysicsSystem::colliderOf(w1->getCollisionObject(), index1);
  if (!a || !b) return false;
  cp.m_combinedFriction = 0.5f * (a->friction() + b->friction());
  cp.m_combinedRestitution = 0.5f * (a->bounciness() + b->bounciness());
  return true;
}

PhysicsSystem* gActive = nullptr;

}  // namespace

// Broadphase pairing: the layer matrix and which kinds of objects meet.
struct PhysicsSystem::Filter : btOverlapFilterCallback {
  PhysicsSystem* system;
  explicit Filter(PhysicsSystem* s) : system(s) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* i0 = static_cast<ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) return true;  // objects of other modules (query shapes)
    return system->pairAllowed(*i0, *i1);
  }
};

// Bullet's world with a say around the constraint solver: bodies locked
// about their own axes lose the turning the forces and contacts gave them
// there, before the solver (so contacts see the body as it will move) and
// after it (so nothing the contacts did rolls it).
class PhysicsSystem::LockingWorld : public btDiscreteDynamicsWorld {
 public:
  LockingWorld(PhysicsSystem* s, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* c, btCollisionConfiguration* cfg)
      : btDiscreteDynamicsWorld(d, b, c, cfg), system_(s) {}
  void solveConstraints(btContactSolverInfo& info) override {
    system_->holdLocalLocks(false);
    btDiscreteDynamicsWorld::solveConstraints(info);
    system_->holdLocalLocks(true);
  }

 private:
  PhysicsSystem* system_;
};

PhysicsSystem::LayerTable::LayerTable() {
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  collides.fill(0xFFFFFFFFu);
}

PhysicsSystem::PhysicsSystem(World& world) : owner_(world) {
  // Bullet's default pools hold 4,096 contact manifolds and as many pair
  // algorithms (4.4 MB, every page touched as the pools are linked up) for
  // worlds far busier than ours: a mission peaks under a hundred manifolds.
  // Past its pool Bullet takes the heap, so a busier moment still works.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 512;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<LockingWorld>(this, dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Static colliders never move on their own; we refresh the boxes of the
  // ones game code moves, so Bullet need not refresh every box every step.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<Filter>(this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  gContactAddedCallback = contactAdded;
  if (!owner_.config().contentDir.empty()) {
    auto file = owner_.config().contentDir / "layers.json";
    if (ContentFiles::isFile(file)) {
      PhysicsSystem* prev = gActive;
      gActive = this;
      Layers::loadFile(file);
      gActive = prev;
    }
  }
}

PhysicsSystem::~PhysicsSystem() {
  // Components are freed before systems; anything left is detached here.
  for (auto* b : bodies_) {
    if (b->rb && b->inWorld) world_->removeRigidBody(b->rb.get());
    b->inWorld = false;
    b->system = nullptr;
  }
  for (auto& slot : statics_) {
    ColliderProxy* s = slot.proxy;
    if (s->object && s->inWorld) world_->removeCollisionObject(s->object.get());
    s->inWorld = false;
    s->system = nullptr;
  }
  if (gActive == this) gActive = nullptr;
}

PhysicsSystem* PhysicsSystem::current() {
  World* w = World::currentOrNull();
  if (!w) return gActive;
  if (gActive && &gActive->owner_ == w) return gActive;
  gActive = w->system<PhysicsSystem>();
  return gActive;
}

// ---- layers ------------------------------------------------------------

void PhysicsSystem::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto set = [&](int i, int j) {
    if (collide)
      layers_.collides[size_t(i)] |= (1u << j);
    else
      layers_.collides[size_t(i)] &= ~(1u << j);
  };
  set(a, b);
  set(b, a);
  matrixChanged_ = true;
}

bool PhysicsSystem::pairAllowed(const ObjectInfo& a, const ObjectInfo& b) const {
  const BodyProxy* ba = a.body;
  const BodyProxy* bb = b.body;
  if (ba && ba == bb) return false;  // parts of one body
  if (!layersCollide(a.layer, b.layer)) return false;
  bool trig = a.kind == ObjKind::Trigger || b.kind == ObjKind::Trigger;
  auto dynamicBody = [](const BodyProxy* p) { return p && !p->body->isKinematic(); };
  if (trig) return ba || bb;  // a trigger reports bodies, kinematic ones too
  return dynamicBody(ba) || dynamicBody(bb);
}

void PhysicsSystem::refreshAllPairs() {
  // Re-adding every object drops pairs the matrix now forbids and finds the
  // ones it now allows.
  for (auto& slot : statics_)
    if (ColliderProxy* s = slot.proxy; s->inWorld) {
      removeObject(s->object.get());
      addObject(s->object.get(), s->info);
    }
  for (auto* b : bodies_) {
    if (!b->inWorld) continue;
    removeBodyFromWorld(b);
    addBodyToWorld(b);
  }
}

// ---- mapping -------------------------------------------------------------

ColliderProxy* PhysicsSystem::proxyOf(const btCollisionObject* obj, int index) {
  if (!obj) return nullptr;
  auto* info = static_cast<ObjectInfo*>(obj->getUserPointer());
  if (!info) return nullptr;
  if (info->kind != ObjKind::Body) return info->collider;
  BodyProxy* b = info->body;
  if (b->parts.empty()) return nullptr;
  if (!b->usesCompound) return b->parts.front();
  if (index < 0 || size_t(index) >= b->parts.size()) return b->parts.front();
  return b->parts[size_t(index)];
}

Collider* PhysicsSystem::colliderOf(const btCollisionObject* obj, int index) {
  ColliderProxy* p = proxyOf(obj, index);
  return p ? p->collider : nullptr;
}

void PhysicsSystem::holdLocalLocks(bool afterSolve) {
  for (BodyProxy* b : bodies_) {
    Rigidbody* r = b->body;
    if (!r->freezeRotationInLocalFrame_ || !(r->constraints_ & FreezeRotation) || !b->inWorld || r->isKinematic_) continue;
    btRigidBody* rb = b->rb.get();
    if (!rb->isActive()) continue;
    const int bits[3] = {FreezeRotationX, FreezeRotationY, FreezeRotationZ};
    if (afterSolve) {
      // The solver's penetration recovery turns bodies directly; take back
      // the part of that turn about the locked axes.
      btQuaternion delta = rb->getWorldTransform().getRotation() * b->lockRot.inverse();
      btMatrix3x3 basis(b->lockRot);
      for (int i = 0; i < 3; ++i) {
        if (!(r->constraints_ & bits[i])) continue;
        btVector3 axis = basis.getColumn(i);
        btVector3 v(delta.x(), delta.y(), delta.z());
        btVector3 along = axis * axis.dot(v);
        btQuaternion twist(along.x(), along.y(), along.z(), delta.w());
        if (twist.length2() < 1e-12f) continue;
        twist.normalize();
        delta = delta * twist.inverse();
      }
      btTransform w = rb->getWorldTransform();
      w.setRotation((delta * b->lockRot).normalized());
      rb->setWorldTransform(w);
    } else {
      b->lockRot = rb->getWorldTransform().getRotation();
    }
    btMatrix3x3 basis = rb->getWorldTransform().getBasis();
    btVector3 w = rb->getAngularVelocity();
    for (int i = 0; i < 3; ++i) {
      if (!(r->constraints_ & bits[i])) continue;
      btVector3 axis = basis.getColumn(i);
      w -= axis * axis.dot(w);
    }
    rb->setAngularVelocity(w);
  }
}

void PhysicsSystem::fixedStep(float dt) {
  PhysicsSystem* prev = gActive;
  gActive = this;
  // This step's lists start with the ends that happened since the last one.
  std::swap(events_, betweenSteps_);
  betweenSteps_.clear();
  stepping_ = true;
  syncPending();
  syncStatics();
  syncBodiesIn();
  for (BodyProxy* b : bodies_) {
    if (!b->inWorld) continue;
    b->preVel = b->rb->getLinearVelocity();
    b->preAngVel = b->rb->getAngularVelocity();
    if (!b->body->isKinematic()) b->rb->setDamping(dampingFor(b->body->drag(), dt), dampingFor(b->body->angularDrag(), dt));
    for (ColliderProxy* t : b->triggers) placeTrigger(t);
  }
  // Trigger contacts are found afresh each step: Bullet only refreshes old
  // points of a pair it finds apart, which would report a trigger a step
  // late. Pairs asleep on both sides keep theirs (they are not tested).
  int nm = dispatcher_->getNumManifolds();
  for (int i = 0; i < nm; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    auto* i0 = static_cast<ObjectInfo*>(m->getBody0()->getUserPointer());
    auto* i1 = static_cast<ObjectInfo*>(m->getBody1()->getUserPointer());
    if (!i0 || !i1 || (i0->kind != ObjKind::Trigger && i1->kind != ObjKind::Trigger)) continue;
    if (m->getBody0()->isActive() || m->getBody1()->isActive()) m->clearManifold();
  }
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  writeBodiesOut();
  for (BodyProxy* b : bodies_)
    for (ColliderProxy* t : b->triggers) placeTrigger(t);
  gatherAndDeliver();
  stepping_ = false;
  gActive = prev ? prev : this;
}

}  // namespace engine

#include "PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::ObjectInfo;
using detail::ObjKind;

namespace {

btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 gl(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
Quat gl(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

bool sameMatrix(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      if (a[c][r] != b[c][r]) return false;
  return true;
}

bool nearVec(const Vec3& a, const Vec3& b, float eps) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
bool nearQuat(const Quat& a, const Quat& b, float eps) {
  return std::fabs(std::fabs(glm::dot(a, b)) - 1.f) <= eps;
}

// Bullet's damping is the share of velocity lost per second; drag here is the
// usual per-step 1 / (1 + dt * drag) falloff.
float dampingFor(float drag, float dt) {
  if (drag <= 0.f || dt <= 0.f) return 0.f;
  float perStep = 1.f / (1.f + dt * drag);
  return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

bool liveComponent(const Behaviour* b) {
  return b && !b->destroyRequested() && b->isActiveAndEnabled();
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
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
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
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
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

// ---- component hooks -----------------------------------------------------

void PhysicsSystem::colliderEnabled(Collider* c) {
  if (!c->proxy_) {
    c->proxy_ = std::make_unique<ColliderProxy>();
    c->proxy_->collider = c;
  }
  ColliderProxy* p = c->proxy_.get();
  p->system = this;
  if (!p->queued) {
    p->queued = true;
    pendingColliders_.emplace_back(c);
  }
}

void PhysicsSystem::colliderDisabled(Collider* c) {
  ColliderProxy* p = c->proxy_.get();
  if (!p) return;
  endContactsOf(c);
  wakeTouching(c);
  detachCollider(p);
}

void PhysicsSystem::colliderShapeChanged(Collider* c) {
  ColliderProxy* p = c->proxy_.get();
  if (!p) return;
  p->hasShape = false;
  if (p->owner) {
    p->owner->needsRebuild = true;
    if (!p->owner->queued) {
      p->owner->queued = true;
      pendingBodies_.emplace_back(p->owner->body);
    }
  } else if (p->attached) {
    removeStatic(p);
    p->attached = false;
    colliderEnabled(c);
  }
}

void PhysicsSystem::hierarchyChanged(Transform& moved) {
  // Only noted here; the subtree is walked at the next sync (colliders
  // already queued are skipped, so a subtree noted twice costs one walk more).
  GameObject* g = moved.gameObject();
  if (!reparented_.empty() && reparented_.back().get() == g) return;
  reparented_.emplace_back(g);
}

void PhysicsSystem::bodyEnabled(Rigidbody* r) {
  if (!r->proxy_) {
    r->proxy_ = std::make_unique<BodyProxy>();
    r->proxy_->body = r;
  }
  BodyProxy* b = r->proxy_.get();
  b->system = this;
  b->needsRebuild = true;
  if (!b->queued) {
    b->queued = true;
    pendingBodies_.emplace_back(r);
  }
}

void PhysicsSystem::bodyDisabled(Rigidbody* r) {
  BodyProxy* b = r->proxy_.get();
  if (!b) return;
  endContactsOfBody(b);
  // Its colliders go back to being resolved: to a body above, or static.
  std::vector<ColliderProxy*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderProxy* p : b->solids) wakeTouching(p->collider);
  removeBodyFromWorld(b);
  for (ColliderProxy* p : members) {
    detachCollider(p);
    if (liveComponent(p->collider)) colliderEnabled(p->collider);
  }
  b->solids.clear();
  b->parts.clear();
  b->triggers.clear();
  if (b->bodyIndex >= 0) {
    bodies_[size_t(b->bodyIndex)] = bodies_.back();
    bodies_[size_t(b->bodyIndex)]->bodyIndex = b->bodyIndex;
    bodies_.pop_back();
    b->bodyIndex = -1;
  }
}

void PhysicsSystem::bodyPropertiesChanged(Rigidbody* r) {
  BodyProxy* b = r->proxy_.get();
  if (!b || !b->rb) return;
  bool wasKinematic = b->rb->isKinematicObject();
  if (wasKinematic != r->isKinematic_ && b->inWorld) {
    // Switching kind changes how Bullet files the body: take it out and back.
    endContactsOfBody(b);
    removeBodyFromWorld(b);
    r->applyProperties();
    if (!r->isKinematic_) b->rb->forceActivationState(ACTIVE_TAG);
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    addBodyToWorld(b);
    return;
  }
  r->applyProperties();
}

detail::BodyProxy* PhysicsSystem::resolveOwner(Collider* c) const {
  for (GameObject* g = c->gameObject(); g; g = g->parent()) {
    for (auto* r : g->getComponents<Rigidbody>())
      if (liveComponent(r) && r->proxy_ && r->proxy_->system == this) return r->proxy_.get();
  }
  return nullptr;
}

// ---- building ------------------------------------------------------------

bool PhysicsSystem::ensureShape(ColliderProxy* p, const Vec3& scale) {
  if (p->hasShape && p->builtScale == scale) return true;
  detail::ShapeBuild build;
  if (!p->collider->buildShape(scale, build) || !build.shape) {
    p->hasShape = false;
    return false;
  }
  if (p->object) {
    p->object->setCollisionShape(build.shape.get());
  }
  p->build = std::move(build);
  p->builtScale = scale;
  p->hasShape = true;
  return true;
}

void PhysicsSystem::addObject(btCollisionObject* obj, ObjectInfo& info) {
  obj->setUserPointer(&info);
  world_->addCollisionObject(obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsSystem::removeObject(btCollisionObject* obj) {
  if (obj->getBroadphaseHandle()) world_->removeCollisionObject(obj);
}

btTransform PhysicsSystem::staticTransform(ColliderProxy* p) const {
  Transform& t = p->collider->gameObject()->transform();
  Quat r = t.rotation();
  Vec3 pos = t.position() + r * p->build.offset;
  return btTransform(bt(glm::normalize(r * p->build.rotation)), bt(pos));
}

void PhysicsSystem::addStatic(ColliderProxy* p) {
  Collider* c = p->collider;
  Transform& t = c->gameObject()->transform();
  if (!ensureShape(p, t.lossyScale())) return;
  if (!p->object) {
    p->object = std::make_unique<btCollisionObject>();
    p->object->setCollisionShape(p->build.shape.get());
  }
  p->info.kind = c->isTrigger() ? ObjKind::Trigger : ObjKind::Static;
  p->info.collider = p;
  p->info.body = nullptr;
  p->info.layer = c->gameObject()->layer();
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  p->object->setCollisionFlags(flags);
  p->object->setWorldTransform(staticTransform(p));
  p->object->setFriction(c->friction());
  p->object->setRestitution(c->bounciness());
  addObject(p->object.get(), p->info);
  // Static objects sleep: bodies wake them by touching, and their boxes are
  // refreshed only when they move.
  p->object->forceActivationState(ISLAND_SLEEPING);
  p->inWorld = true;
  p->lastWorld = t.localToWorldMatrix();
  t.hasChanged = false;
  p->staticIndex = int(statics_.size());
  statics_.push_back({p, &t, c->gameObject(), p->info.layer});
}

void PhysicsSystem::removeStatic(ColliderProxy* p) {
  if (p->inWorld && p->object) removeObject(p->object.get());
  p->inWorld = false;
  if (p->staticIndex >= 0) {
    statics_[size_t(p->staticIndex)] = statics_.back();
    statics_[size_t(p->staticIndex)].proxy->staticIndex = p->staticIndex;
    statics_.pop_back();
    p->staticIndex = -1;
  }
}

void PhysicsSystem::attachCollider(ColliderProxy* p, BodyProxy* owner) {
  Collider* c = p->collider;
  p->attached = true;
  p->owner = owner;
  if (!owner) {
    addStatic(p);
    if (!p->inWorld) p->attached = false;
    return;
  }
  if (c->isTrigger())
    owner->triggers.push_back(p);
  else
    owner->solids.push_back(p);
  owner->needsRebuild = true;
}

void PhysicsSystem::detachCollider(ColliderProxy* p) {
  if (!p->attached) return;
  if (BodyProxy* b = p->owner) {
    if (p->inWorld && p->object) removeObject(p->object.get());
    p->inWorld = false;
    auto drop = [p](std::vector<ColliderProxy*>& v) { v.erase(std::remove(v.begin(), v.end(), p), v.end()); };
    drop(b->solids);
    drop(b->parts);
    drop(b->triggers);
    b->needsRebuild = true;
    if (!b->queued && b->body) {
      b->queued = true;
      pendingBodies_.emplace_back(b->body);
    }
  } else {
    removeStatic(p);
  }
  p->owner = nullptr;
  p->attached = false;
}

btTransform PhysicsSystem::bodyTransformFromObject(BodyProxy* b) const {
  Transform& t = b->body->gameObject()->transform();
  Quat r = t.rotation();
  return btTransform(bt(r), bt(t.position() + r * b->com));
}

void PhysicsSystem::placeTrigger(ColliderProxy* p) {
  BodyProxy* b = p->owner;
  if (!b || !b->rb || !p->object) return;
  const btTransform& w = b->rb->getWorldTransform();
  btTransform local(bt(glm::normalize(p->relRot * p->build.rotation)), bt(p->relPos + p->relRot * p->build.offset - b->com));
  p->object->setWorldTransform(w * local);
  if (p->inWorld) world_->updateSingleAabb(p->object.get());
}

void PhysicsSystem::removeBodyFromWorld(BodyProxy* b) {
  for (ColliderProxy* t : b->triggers)
    if (t->inWorld && t->object) {
      removeObject(t->object.get());
      t->inWorld = false;
    }
  if (b->inWorld && b->rb) world_->removeRigidBody(b->rb.get());
  b->inWorld = false;
}

void PhysicsSystem::addBodyToWorld(BodyProxy* b) {
  b->info.kind = ObjKind::Body;
  b->info.body = b;
  b->info.collider = nullptr;
  b->info.layer = b->body->gameObject()->layer();
  b->rb->setUserPointer(&b->info);
  world_->addRigidBody(b->rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b->rb->setUserPointer(&b->info);
  b->body->applyProperties();
  if (b->body->isKinematic()) b->rb->setActivationState(DISABLE_DEACTIVATION);
  b->inWorld = true;
  for (ColliderProxy* t : b->triggers) {
    if (!t->object || !t->hasShape) continue;
    t->info.kind = ObjKind::Trigger;
    t->info.collider = t;
    t->info.body = b;
    t->info.layer = t->collider->gameObject()->layer();
    t->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    placeTrigger(t);
    addObject(t->object.get(), t->info);
    t->object->setActivationState(DISABLE_DEACTIVATION);
    t->inWorld = true;
  }
}

void PhysicsSystem::rebuildBody(BodyProxy* b) {
  Rigidbody* r = b->body;
  GameObject* go = r->gameObject();
  Transform& bt_ = go->transform();
  b->needsRebuild = false;
  bool wasInWorld = b->inWorld;
  btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
  if (b->rb) {
    linVel = b->rb->getLinearVelocity();
    angVel = b->rb->getAngularVelocity();
  }
  if (wasInWorld) removeBodyFromWorld(b);

  Vec3 bodyPos = bt_.position();
  Quat bodyRot = bt_.rotation();
  Quat inv = glm::inverse(bodyRot);
  // Shapes of the members, and where they sit in the body's frame.
  std::vector<ColliderProxy*> solids;
  for (ColliderProxy* p : b->solids) {
    Transform& ct = p->collider->gameObject()->transform();
    if (!ensureShape(p, ct.lossyScale())) continue;
    if (p->collider->concave() && !r->isKinematic()) {
      Log::error("Physics", go->name(), ": a concave ", p->collider->typeName(), " on '", p->collider->gameObject()->name(),
                 "' cannot move with a dynamic Rigidbody; make it convex or the body kinematic (collider skipped)");
      continue;
    }
    p->relPos = inv * (ct.position() - bodyPos);
    p->relRot = glm::normalize(inv * ct.rotation());
    p->lastWorld = ct.localToWorldMatrix();
    solids.push_back(p);
  }
  b->parts = solids;
  std::vector<ColliderProxy*> triggers;
  for (ColliderProxy* p : b->triggers) {
    Transform& ct = p->collider->gameObject()->transform();
    if (!ensureShape(p, ct.lossyScale())) continue;
    p->relPos = inv * (ct.position() - bodyPos);
    p->relRot = glm::normalize(inv * ct.rotation());
    p->lastWorld = ct.localToWorldMatrix();
    if (!p->object) p->object = std::make_unique<btCollisionObject>();
    p->object->setCollisionShape(p->build.shape.get());
    triggers.push_back(p);
  }

  // Centre of mass: set by game code, or the volume-weighted centre.
  Vec3 scale = bt_.lossyScale();
  if (!r->automaticCenterOfMass_) {
    b->com = r->centerOfMass_ * scale;
  } else {
    float total = 0;
    Vec3 sum(0);
    for (ColliderProxy* p : solids) {
      float v = std::max(p->collider->volume(p->builtScale), 1e-6f);
      sum += v * (p->relPos + p->relRot * p->build.offset);
      total += v;
    }
    b->com = total > 0 ? sum / total : Vec3(0);
  }

  btCollisionShape* shape = nullptr;
  bool single = solids.size() == 1 &&
                nearVec(solids[0]->relPos + solids[0]->relRot * solids[0]->build.offset - b->com, Vec3(0), 1e-6f) &&
                nearQuat(solids[0]->relRot * solids[0]->build.rotation, Quat(1, 0, 0, 0), 1e-7f);
  b->usesCompound = false;
  if (solids.empty()) {
    if (!b->empty) b->empty = std::make_unique<btEmptyShape>();
    shape = b->empty.get();
  } else if (single) {
    shape = solids[0]->build.shape.get();
  } else {
    b->compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
    for (ColliderProxy* p : solids) {
      btTransform local(bt(glm::normalize(p->relRot * p->build.rotation)), bt(p->relPos + p->relRot * p->build.offset - b->com));
      b->compound->addChildShape(local, p->build.shape.get());
    }
    shape = b->compound.get();
    b->usesCompound = true;
  }

  float mass = r->isKinematic() ? 0.f : std::max(r->mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!r->isKinematic()) {
    if (solids.empty())
      inertia = btVector3(mass, mass, mass) * 0.4f;
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  if (!b->rb) {
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    b->rb = std::make_unique<btRigidBody>(ci);
  } else {
    b->rb->setCollisionShape(shape);
    b->rb->setMassProps(mass, inertia);
  }
  b->rb->updateInertiaTensor();
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (r->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->rb->setCollisionFlags(flags);
  btTransform w = bodyTransformFromObject(b);
  b->rb->setWorldTransform(w);
  b->rb->setInterpolationWorldTransform(w);
  b->rb->setLinearVelocity(linVel);
  b->rb->setAngularVelocity(angVel);
  if (!solids.empty()) {
    b->rb->setFriction(solids[0]->collider->friction());
    b->rb->setRestitution(solids[0]->collider->bounciness());
  }
  b->lastWorld = bt_.localToWorldMatrix();
  addBodyToWorld(b);
  b->rb->activate(true);
}

void PhysicsSystem::syncPending() {
  // Bodies first, so colliders enabled with them find them.
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    Rigidbody* r = pendingBodies_[i].get();
    if (!r || !r->proxy_) continue;
    BodyProxy* b = r->proxy_.get();
    if (!b->queued) continue;
    b->queued = false;
    if (!liveComponent(r) || b->system != this) continue;
    if (b->bodyIndex < 0) {
      b->bodyIndex = int(bodies_.size());
      bodies_.push_back(b);
      // Take over the colliders below that now belong to this body.
      r->gameObject()->walk(false, [&](const GameObject& g) {
        if (&g != r->gameObject() && g.getComponent<Rigidbody>() && liveComponent(g.getComponent<Rigidbody>())) return true;
        for (Collider* c : g.getComponents<Collider>()) {
          if (!liveComponent(c) || !c->proxy_) continue;
          ColliderProxy* p = c->proxy_.get();
          if (p->attached && p->owner != b) detachCollider(p);
          if (!p->attached) {
            if (!p->queued) {
              p->queued = true;
              pendingColliders_.emplace_back(c);
            }
          }
        }
        return true;
      });
    }
    b->needsRebuild = true;
  }
  pendingBodies_.clear();
  // Colliders of re-parented subtrees are resolved again like new ones; the
  // ones whose nearest body did not change stay as they are.
  for (auto& ref : reparented_) {
    GameObject* root = ref.get();
    if (!root || root->destroyRequested()) continue;
    root->walk(false, [&](const GameObject& g) {
      for (Collider* c : g.getComponents<Collider>()) {
        if (!liveComponent(c) || !c->proxy_ || c->proxy_->system != this) continue;
        ColliderProxy* p = c->proxy_.get();
        if (!p->queued) {
          p->queued = true;
          pendingColliders_.emplace_back(c);
        }
      }
      return true;
    });
  }
  reparented_.clear();
  for (size_t i = 0; i < pendingColliders_.size(); ++i) {
    Collider* c = pendingColliders_[i].get();
    if (!c || !c->proxy_) continue;
    ColliderProxy* p = c->proxy_.get();
    if (!p->queued) continue;
    p->queued = false;
    if (!liveComponent(c) || p->system != this) continue;
    BodyProxy* owner = resolveOwner(c);
    if (owner && owner->bodyIndex < 0) continue;  // body is queued behind; it collects us
    if (p->attached && p->owner == owner) continue;
    // Changing owner: whatever rested on it must not hang in the air.
    if (p->attached) wakeTouching(c);
    detachCollider(p);
    attachCollider(p, owner);
  }
  pendingColliders_.clear();
  for (BodyProxy* b : bodies_)
    if (b->needsRebuild) rebuildBody(b);
  // Rebuilds may have queued more work (a detached member's body).
  for (auto& r : pendingBodies_)
    if (r && r->proxy_) r->proxy_->queued = false;
  pendingBodies_.clear();
  for (BodyProxy* b : bodies_)
    if (b->needsRebuild) rebuildBody(b);
  if (matrixChanged_) {
    matrixChanged_ = false;
    refreshAllPairs();
  }
}

// ---- stepping ------------------------------------------------------------

void PhysicsSystem::syncStatics() {
  for (size_t i = 0; i < statics_.size(); ++i) {
    StaticSlot& slot = statics_[i];
    Transform& t = *slot.transform;
    if (slot.object->layer() != slot.layer) {
      ColliderProxy* p = slot.proxy;
      slot.layer = slot.object->layer();
      p->info.layer = slot.layer;
      removeObject(p->object.get());
      addObject(p->object.get(), p->info);
      p->object->forceActivationState(ISLAND_SLEEPING);
    }
    if (!t.hasChanged) continue;
    t.hasChanged = false;
    ColliderProxy* p = slot.proxy;
    const Mat4& m = t.localToWorldMatrix();
    if (sameMatrix(m, p->lastWorld)) continue;
    p->lastWorld = m;
    Vec3 scale = t.lossyScale();
    if (scale != p->builtScale) {
      world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(p->object->getBroadphaseHandle(),
                                                                              dispatcher_.get());
      ensureShape(p, scale);
    }
    p->object->setWorldTransform(staticTransform(p));
    world_->updateSingleAabb(p->object.get());
  }
}

void PhysicsSystem::syncBodiesIn() {
  for (BodyProxy* b : bodies_) {
    if (!b->inWorld) continue;
    Rigidbody* r = b->body;
    GameObject* g = r->gameObject();
    Transform& t = g->transform();
    if (g->layer() != b->info.layer) {
      removeBodyFromWorld(b);
      addBodyToWorld(b);
    }
    // Members moved relative to the body, or rescaled: rebuild its shape.
    bool rebuild = false;
    Quat inv;
    bool invReady = false;
    auto checkMember = [&](ColliderProxy* p) {
      Transform& ct = p->collider->gameObject()->transform();
      if (!ct.hasChanged) return;
      if (ct.lossyScale() != p->builtScale) {
        rebuild = true;
        return;
      }
      if (&ct == &t) return;
      if (!invReady) {
        inv = glm::inverse(t.rotation());
        invReady = true;
      }
      Vec3 rp = inv * (ct.position() - t.position());
      Quat rr = inv * ct.rotation();
      if (!nearVec(rp, p->relPos, 1e-5f) || !nearQuat(rr, p->relRot, 1e-7f)) rebuild = true;
    };
    for (ColliderProxy* p : b->solids) checkMember(p);
    for (ColliderProxy* p : b->triggers) checkMember(p);
    if (rebuild) {
      rebuildBody(b);
      continue;
    }
    if (b->movePosSet || b->moveRotSet) {
      Quat rot = b->moveRotSet ? b->moveRot : t.rotation();
      Vec3 pos = b->movePosSet ? b->movePos : t.position();
      b->movePosSet = b->moveRotSet = false;
      btTransform w(bt(rot), bt(pos + rot * b->com));
      if (r->isKinematic()) {
        b->rb->setWorldTransform(w);
      } else {
        b->rb->setWorldTransform(w);
        b->rb->setInterpolationWorldTransform(w);
        b->rb->activate(true);
      }
      t.setPosition(pos);
      t.setRotation(rot);
      b->lastWorld = t.localToWorldMatrix();
      continue;
    }
    if (!t.hasChanged) continue;
    const Mat4& m = t.localToWorldMatrix();
    if (sameMatrix(m, b->lastWorld)) continue;
    b->lastWorld = m;
    btTransform w = bodyTransformFromObject(b);
    b->rb->setWorldTransform(w);
    if (!r->isKinematic()) {
      b->rb->setInterpolationWorldTransform(w);
      b->rb->activate(true);
    }
    world_->updateSingleAabb(b->rb.get());
  }
}

void PhysicsSystem::writeBodiesOut() {
  for (BodyProxy* b : bodies_) {
    if (!b->inWorld || b->body->isKinematic()) continue;
    if (!b->rb->isActive()) continue;
    const btTransform& w = b->rb->getWorldTransform();
    Quat rot = glm::normalize(gl(w.getRotation()));
    Vec3 pos = gl(w.getOrigin()) - rot * b->com;
    Transform& t = b->body->gameObject()->transform();
    t.setPosition(pos);
    t.setRotation(rot);
    b->lastWorld = t.localToWorldMatrix();
  }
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
  gActive = prev ? prev : this;
}

// ---- events --------------------------------------------------------------

namespace {

enum class Phase { Enter, Stay, Exit };

struct Side {
  Collider* self;
  Collider* other;
};

// Components that receive a collider's events: its object's and its body's.
std::vector<Ref<Component>> receivers(Collider* c) {
  std::vector<Ref<Component>> out;
  if (!c) return out;
  GameObject* g = c->gameObject();
  auto add = [&](GameObject* o) {
    if (!o || !o->activeInHierarchy() || o->destroyRequested()) return;
    for (auto& comp : o->components()) out.emplace_back(comp.get());
  };
  add(g);
  if (Rigidbody* r = c->attachedRigidbody(); r && r->gameObject() != g) add(r->gameObject());
  return out;
}

bool receives(Component* c) {
  if (!c || c->destroyRequested()) return false;
  if (!c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return true;
}

void sendTrigger(Collider* self, Collider* other, Phase phase) {
  for (auto& ref : receivers(self)) {
    Component* c = ref.get();
    if (!receives(c)) continue;
    switch (phase) {
      case Phase::Enter:
        c->OnTriggerEnter(other);
        break;
      case Phase::Stay:
        c->OnTriggerStay(other);
        break;
      case Phase::Exit:
        c->OnTriggerExit(other);
        break;
    }
  }
}

void sendCollision(Collider* self, const Collision& col, Phase phase) {
  for (auto& ref : receivers(self)) {
    Component* c = ref.get();
    if (!receives(c)) continue;
    switch (phase) {
      case Phase::Enter:
        c->OnCollisionEnter(col);
        break;
      case Phase::Stay:
        c->OnCollisionStay(col);
        break;
      case Phase::Exit:
        c->OnCollisionExit(col);
        break;
    }
  }
}

// The other side is the object carrying its body when it has one (a machine
// of many child colliders reports as its root, with that root's tag), else
// the collider's own object; `collider` stays the part that touched.
Collision describeOther(Collider* other) {
  Collision c;
  c.collider = other;
  if (other) {
    c.rigidbody = other->attachedRigidbody();
    c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
    c.transform = &c.gameObject->transform();
  }
  return c;
}

}  // namespace

void PhysicsSystem::gatherAndDeliver() {
  constexpr float kTouch = 0.01f;  // solids closer than this touch
  // Everything an event needs is copied here: callbacks may remove objects
  // (and their manifolds) before later events are delivered.
  struct Found {
    ColliderProxy* a;  // smaller instance id
    ColliderProxy* b;
    bool trigger;
    Vec3 point, normalA;  // normal points towards a
    float distance;
    Vec3 va, vb;
    btVector3 impulse;
  };
  auto velAt = [](ColliderProxy* p, const btVector3& point) {
    BodyProxy* body = p->owner;
    if (!body || !body->rb) return Vec3(0);
    btVector3 rel = point - body->rb->getCenterOfMassPosition();
    return gl(body->preVel + body->preAngVel.cross(rel));
  };
  std::map<PairKey, Found> found;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    if (pts == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    auto* i0 = static_cast<ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) continue;
    bool trigger = i0->kind == ObjKind::Trigger || i1->kind == ObjKind::Trigger;
    for (int k = 0; k < pts; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() >= (trigger ? 0.f : kTouch)) continue;
      ColliderProxy* p0 = proxyOf(o0, pt.m_index0);
      ColliderProxy* p1 = proxyOf(o1, pt.m_index1);
      if (!p0 || !p1 || p0 == p1) continue;
      uint64_t id0 = p0->collider->instanceId(), id1 = p1->collider->instanceId();
      bool swap = id1 < id0;
      PairKey key = swap ? PairKey{id1, id0} : PairKey{id0, id1};
      // Impulse on body0 is along the normal on B (which points at body0).
      btVector3 imp0 = pt.m_normalWorldOnB * pt.getAppliedImpulse();
      btVector3 impA = swap ? -imp0 : imp0;
      auto it = found.find(key);
      if (it != found.end()) {
        it->second.impulse += impA;
        continue;
      }
      btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      Vec3 nOnB = gl(pt.m_normalWorldOnB);
      ColliderProxy* a = swap ? p1 : p0;
      ColliderProxy* b = swap ? p0 : p1;
      found.emplace(key,
                    Found{a, b, trigger, gl(mid), swap ? -nOnB : nOnB, pt.getDistance(), velAt(a, mid), velAt(b, mid), impA});
    }
  }

  struct Event {
    PairKey key;
    Phase phase;
    PairState state;
    bool hasContact;
    Found f;
  };
  std::vector<Event> events;
  for (auto& [key, f] : found) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
      PairState s;
      s.a = f.a->collider;
      s.b = f.b->collider;
      s.trigger = f.trigger;
      s.seenStep = steps_;
      pairs_.emplace(key, s);
      events.push_back({key, Phase::Enter, s, true, f});
    } else {
      it->second.seenStep = steps_;
      events.push_back({key, Phase::Stay, it->second, true, f});
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seenStep != steps_) {
      events.push_back({it->first, Phase::Exit, it->second, false, {}});
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });

  ++delivering_;
  for (Event& e : events) {
    Collider* a = e.state.a.get();
    Collider* b = e.state.b.get();
    if (e.phase != Phase::Exit) {
      // A callback earlier in this step may have ended the pair already.
      auto it = pairs_.find(e.key);
      if (it == pairs_.end() || !a || !b) continue;
    }
    if (e.state.trigger) {
      sendTrigger(a, b, e.phase);
      sendTrigger(b, a, e.phase);
      continue;
    }
    Collision ca = describeOther(b);  // what a receives
    Collision cb = describeOther(a);
    if (e.hasContact) {
      const Found& f = e.f;
      ca.contacts.push_back({f.point, f.normalA, a, b, f.distance});
      cb.contacts.push_back({f.point, -f.normalA, b, a, f.distance});
      ca.relativeVelocity = f.vb - f.va;
      cb.relativeVelocity = f.va - f.vb;
      ca.impulse = gl(f.impulse);
      cb.impulse = -gl(f.impulse);
    }
    sendCollision(a, ca, e.phase);
    if (e.phase != Phase::Exit && pairs_.find(e.key) == pairs_.end()) continue;
    if (Collider* bb = e.state.b.get()) sendCollision(bb, cb, e.phase);
  }
  --delivering_;
}

void PhysicsSystem::deliverExit(const PairState& s) {
  Collider* a = s.a.get();
  Collider* b = s.b.get();
  if (s.trigger) {
    sendTrigger(a, b, Phase::Exit);
    sendTrigger(b, a, Phase::Exit);
  } else {
    sendCollision(a, describeOther(b), Phase::Exit);
    sendCollision(b, describeOther(a), Phase::Exit);
  }
}

void PhysicsSystem::endContactsOf(Collider* c) {
  std::vector<PairState> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.a.get() == c || it->second.b.get() == c) {
      ended.push_back(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& s : ended) deliverExit(s);
}

void PhysicsSystem::endContactsOfBody(BodyProxy* b) {
  std::vector<ColliderProxy*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderProxy* p : members) endContactsOf(p->collider);
}

void PhysicsSystem::wakeTouching(Collider* c) {
  // Bodies resting on a collider that goes away must not hang in the air.
  ColliderProxy* p = c->proxy_.get();
  if (!p || !p->attached) return;
  const btCollisionObject* obj = p->owner ? static_cast<const btCollisionObject*>(p->owner->rb.get()) : p->object.get();
  if (!obj) return;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

// ---- queries -------------------------------------------------------------

namespace {

float rayLength(btDiscreteDynamicsWorld* w, const Vec3& from, float maxDistance) {
  if (std::isfinite(maxDistance)) return maxDistance;
  // Unlimited rays end where the world's boxes end, which keeps the hit
  // distance precise.
  btVector3 lo, hi;
  w->getBroadphase()->getBroadphaseAabb(lo, hi);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    btVector3 c((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    far = std::max(far, (c - bt(from)).length());
  }
  return std::min(far + 1.f, 1e7f);
}

struct QueryFilter {
  const PhysicsSystem* system;
  LayerMask mask;
  bool triggers;
  const BodyProxy* ignore;
  bool accept(const btCollisionObject* obj) const {
    auto* info = static_cast<const ObjectInfo*>(obj->getUserPointer());
    if (!info) return false;
    if (ignore && info->body == ignore) return false;
    if (info->kind == ObjKind::Trigger && !triggers) return false;
    if (info->kind != ObjKind::Body && !((mask >> info->layer) & 1u)) return false;
    return true;
  }
  // Bodies are filtered per member collider.
  bool acceptCollider(Collider* c) const { return c && ((mask >> c->gameObject()->layer()) & 1u); }
};

struct RayCollect : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from, to;
  bool all = false;
  struct Hit {
    float fraction;
    btVector3 normal;
    Collider* collider;
    int triangle;
  };
  std::vector<Hit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accept(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* info = static_cast<const ObjectInfo*>(r.m_collisionObject->getUserPointer());
    int index = -1, triangle = -1;
    if (r.m_localShapeInfo) {
      index = r.m_localShapeInfo->m_triangleIndex;
      triangle = r.m_localShapeInfo->m_triangleIndex;
    }
    Collider* c = PhysicsSystem::colliderOf(r.m_collisionObject, info && info->kind == ObjKind::Body ? index : -1);
    if (info && info->kind == ObjKind::Body) {
      if (!filter.acceptCollider(c)) return m_closestHitFraction;
      triangle = -1;
    }
    if (!c) return m_closestHitFraction;
    btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      // One hit per collider: keep the nearest.
      for (auto& h : hits)
        if (h.collider == c) {
          if (r.m_hitFraction < h.fraction) h = {r.m_hitFraction, n, c, triangle};
          return m_closestHitFraction;
        }
      hits.push_back({r.m_hitFraction, n, c, triangle});
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.assign(1, {r.m_hitFraction, n, c, triangle});
    return r.m_hitFraction;
  }
};

RaycastHit makeHit(const RayCollect::Hit& h, const Vec3& from, const Vec3& dir, float length) {
  RaycastHit out;
  out.distance = h.fraction * length;
  out.point = from + dir * out.distance;
  Vec3 n = gl(h.normal);
  float l = glm::length(n);
  out.normal = l > 0 ? n / l : n;
  out.collider = h.collider;
  out.triangleIndex = h.triangle;
  return out;
}

}  // namespace

bool PhysicsSystem::raycastClosest(const Vec3& from, const Vec3& dirIn, float maxDistance, const RayOptions& opt,
                                   RaycastHit& hit) {
  float dl = glm::length(dirIn);
  if (dl <= 0 || !(maxDistance > 0)) return false;
  Vec3 dir = dirIn / dl;
  float length = rayLength(world_.get(), from, maxDistance);
  RayCollect cb;
  cb.filter = {this, opt.mask, opt.triggers, opt.ignore};
  cb.from = bt(from);
  cb.to = bt(from + dir * length);
  world_->rayTest(cb.from, cb.to, cb);
  if (cb.hits.empty()) return false;
  hit = makeHit(cb.hits.front(), from, dir, length);
  return true;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vec3& from, const Vec3& dirIn, float maxDistance, const RayOptions& opt) {
  std::vector<RaycastHit> out;
  float dl = glm::length(dirIn);
  if (dl <= 0 || !(maxDistance > 0)) return out;
  Vec3 dir = dirIn / dl;
  float length = rayLength(world_.get(), from, maxDistance);
  RayCollect cb;
  cb.all = true;
  cb.filter = {this, opt.mask, opt.triggers, opt.ignore};
  cb.from = bt(from);
  cb.to = bt(from + dir * length);
  world_->rayTest(cb.from, cb.to, cb);
  for (auto& h : cb.hits) out.push_back(makeHit(h, from, dir, length));
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const Vec3& center, float radius, LayerMask mask, bool triggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0)) return out;
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  struct Collect : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return filter.accept(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      int idx = firstIsProbe ? index1 : index0;
      auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
      Collider* c = PhysicsSystem::colliderOf(o, info && info->kind == ObjKind::Body ? idx : -1);
      if (!c) return 0;
      if (info && info->kind == ObjKind::Body && !filter.acceptCollider(c)) return 0;
      if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
      return 0;
    }
  } cb;
  cb.filter = {this, mask, triggers, nullptr};
  cb.probe = &probe;
  cb.out = &out;
  world_->contactTest(&probe, cb);
  std::stable_sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

}  // namespace engine

// Proxies: what ties colliders and bodies to Bullet objects. Component
// hooks queue work; syncPending() resolves each collider to its body (or
// makes it static), builds shapes, compounds and bodies, and adds them to
// the Bullet world.
#include <algorithm>

#include "PhysicsMath.h"
#include "PhysicsSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

using namespace detail;

// ---- component hooks -----------------------------------------------------

void PhysicsSystem::colliderEnabled(Collider* c) {
  // The proxy is made once and survives disabling, which only detaches it.
  if (!c->proxy_) {
    c->proxy_ = std::make_unique<ColliderProxy>();
    c->proxy_->collider = c;
  }
  ColliderProxy* p = c->proxy_.get();
  p->system = this;
  // The flag keeps the collider to one queue entry. Attaching waits for syncPending(), because its
  // body may not be enabled yet at this point.
  if (!p->queued) {
    p->queued = true;
    pendingColliders_.emplace_back(c);
  }
}

void PhysicsSystem::colliderDisabled(Collider* c) {
  ColliderProxy* p = c->proxy_.get();
  if (!p) return;
  // Both calls need the collider still attached: exit reports look up its body, and wakeTouching()
  // returns at once for a detached proxy. Detaching therefore comes last.
  endContactsOf(c);
  wakeTouching(c);
  detachCollider(p);
}

// A body's member flags that body for a rebuild, and a static collider is taken out and queued
// again. One that is not attached just drops its cached shape.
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
    // Without this, syncPending() would see an attached collider whose owner is still null and
    // skip it as unchanged.
    p->attached = false;
    colliderEnabled(c);
  }
}

void PhysicsSystem::hierarchyChanged(Transform& moved) {
  // Only noted here; the subtree is walked at the next sync (colliders
  // already queued are skipped, so a subtree noted twice costs one walk more).
  GameObject* g = moved.gameObject();
  // Only the last entry is compared, which catches repeated moves of one object without searching
  // the list.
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
  // The Bullet body is not made here. syncPending() adds the proxy to bodies_ and rebuilds it once
  // its colliders are known.
  b->needsRebuild = true;
  if (!b->queued) {
    b->queued = true;
    pendingBodies_.emplace_back(r);
  }
}

void PhysicsSystem::bodyDisabled(Rigidbody* r) {
  BodyProxy* b = r->proxy_.get();
  if (!b) return;
  // Done while the members still point at this body, so the exit reports can name it.
  endContactsOfBody(b);
  // Its colliders go back to being resolved: to a body above, or static.
  std::vector<ColliderProxy*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  // Must come before the removal, as Bullet drops the body's manifolds with it and wakeTouching()
  // finds its neighbours through them.
  for (ColliderProxy* p : b->solids) wakeTouching(p->collider);
  removeBodyFromWorld(b);
  for (ColliderProxy* p : members) {
    detachCollider(p);
    // The next sync runs resolveOwner() again, which passes over bodies that are not live.
    if (liveComponent(p->collider)) colliderEnabled(p->collider);
  }
  b->solids.clear();
  b->parts.clear();
  b->triggers.clear();
  if (b->bodyIndex >= 0) {
    // The last entry fills the gap, so removing index 1 of 4 moves entry 3 to 1. If this body is
    // itself the last one, the final -1 undoes the index just written.
    bodies_[size_t(b->bodyIndex)] = bodies_.back();
    bodies_[size_t(b->bodyIndex)]->bodyIndex = b->bodyIndex;
    bodies_.pop_back();
    b->bodyIndex = -1;
  }
}

// Changes apply in place, except for a switch between kinematic and dynamic on a body in the
// world. Before the first rebuild there is no Bullet body, and addBodyToWorld() applies the
// properties later.
void PhysicsSystem::bodyPropertiesChanged(Rigidbody* r) {
  BodyProxy* b = r->proxy_.get();
  if (!b || !b->rb) return;
  bool wasKinematic = b->rb->isKinematicObject();
  if (wasKinematic != r->isKinematic_ && b->inWorld) {
    // Switching kind changes how Bullet files the body: take it out and back.
    endContactsOfBody(b);
    removeBodyFromWorld(b);
    r->applyProperties();
    // A kinematic body carries DISABLE_DEACTIVATION, which setActivationState() does not replace;
    // forcing the state lets the body sleep again.
    if (!r->isKinematic_) b->rb->forceActivationState(ACTIVE_TAG);
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    addBodyToWorld(b);
    return;
  }
  r->applyProperties();
}

detail::BodyProxy* PhysicsSystem::resolveOwner(Collider* c) const {
  // Starts at the collider's own object and climbs, so the nearest live body wins. A disabled body
  // is passed over in favour of one higher up.
  for (GameObject* g = c->gameObject(); g; g = g->parent()) {
    for (auto* r : g->getComponents<Rigidbody>())
      if (liveComponent(r) && r->proxy_ && r->proxy_->system == this) return r->proxy_.get();
  }
  return nullptr;
}

// ---- building ------------------------------------------------------------

bool PhysicsSystem::ensureShape(ColliderProxy* p, const Vec3& scale) {
  // The scale is baked into the shape, so the cached one is good only for exactly the scale it was
  // built at.
  if (p->hasShape && p->builtScale == scale) return true;
  detail::ShapeBuild build;
  if (!p->collider->buildShape(scale, build) || !build.shape) {
    p->hasShape = false;
    return false;
  }
  if (p->object) {
    // The object gets the new shape before the move below frees the old one, so it is not left
    // with a dangling pointer.
    p->object->setCollisionShape(build.shape.get());
  }
  p->build = std::move(build);
  p->builtScale = scale;
  p->hasShape = true;
  return true;
}

void PhysicsSystem::addObject(btCollisionObject* obj, ObjectInfo& info) {
  // Contact gathering reads this pointer to learn what an object is, so info has to outlive the
  // object's stay in the world.
  obj->setUserPointer(&info);
  world_->addCollisionObject(obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsSystem::removeObject(btCollisionObject* obj) {
  // An object outside the world has no broadphase handle, which makes a second removal harmless.
  if (obj->getBroadphaseHandle()) world_->removeCollisionObject(obj);
}

btTransform PhysicsSystem::staticTransform(ColliderProxy* p) const {
  Transform& t = p->collider->gameObject()->transform();
  Quat r = t.rotation();
  // buildShape() has already scaled the offset, so it is only rotated here: offset (1, 0, 0)
  // turned 90 degrees about y becomes (0, 0, -1).
  Vec3 pos = t.position() + r * p->build.offset;
  return btTransform(bt(glm::normalize(r * p->build.rotation)), bt(pos));
}

void PhysicsSystem::addStatic(ColliderProxy* p) {
  Collider* c = p->collider;
  Transform& t = c->gameObject()->transform();
  // On failure inWorld stays false, which is how attachCollider() learns that the collider could
  // not be placed.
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
  // Overlaps are still detected and reported, but the solver does not push the bodies apart.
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
  // Recording the matrix and clearing the flag keeps this first placement from being taken for a
  // move.
  p->lastWorld = t.localToWorldMatrix();
  t.hasChanged = false;
  p->staticIndex = int(statics_.size());
  statics_.push_back({p, &t, c->gameObject(), p->info.layer});
}

void PhysicsSystem::removeStatic(ColliderProxy* p) {
  if (p->inWorld && p->object) removeObject(p->object.get());
  p->inWorld = false;
  if (p->staticIndex >= 0) {
    // The last entry takes over the freed slot and its proxy learns the new index; the -1 at the
    // end must come after that, in case p was the last entry.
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
  // Solids are merged into the body's shape, while each trigger keeps a Bullet object of its own
  // that follows the body.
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
    // Dropped from every list, because setTrigger() flips the flag before it gets here and the
    // flag no longer tells where p was filed.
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
  // Bullet puts a body's origin at its centre of mass. An unrotated object at (0, 5, 0) with com
  // (0, -1, 0) gives a body at (0, 4, 0).
  return btTransform(bt(r), bt(t.position() + r * b->com));
}

void PhysicsSystem::placeTrigger(ColliderProxy* p) {
  BodyProxy* b = p->owner;
  if (!b || !b->rb || !p->object) return;
  const btTransform& w = b->rb->getWorldTransform();
  // relPos is measured from the object's origin and the Bullet body from its centre of mass, so
  // com is subtracted.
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
  // Applied after adding, because addRigidBody() gives a dynamic body the world's gravity unless
  // it opted out, and the body's own properties should have the last word.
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
    // Placed before it is added, so its first broadphase box is already in the right spot.
    placeTrigger(t);
    addObject(t->object.get(), t->info);
    t->object->setActivationState(DISABLE_DEACTIVATION);
    t->inWorld = true;
  }
}

// Takes the body out of the world, gathers its members' shapes, finds the centre of mass, picks
// one shape for all solids and puts the body back. Velocities are saved first and restored near
// the end, so adding a collider in flight does not stop the body.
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
    // Positions are kept in world units within the body's rotated frame, without dividing by its
    // scale, since the shapes carry their scale already.
    p->relPos = inv * (ct.position() - bodyPos);
    p->relRot = glm::normalize(inv * ct.rotation());
    p->lastWorld = ct.localToWorldMatrix();
    solids.push_back(p);
  }
  // Only members that made it into the shape are listed, in the same order as the children of the
  // compound.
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
      // The floor gives shapes without volume a tiny weight. Volumes 1 at x = 0 and 3 at x = 4 put
      // the centre at 12 / 4 = 3.
      float v = std::max(p->collider->volume(p->builtScale), 1e-6f);
      sum += v * (p->relPos + p->relRot * p->build.offset);
      total += v;
    }
    b->com = total > 0 ? sum / total : Vec3(0);
  }

  btCollisionShape* shape = nullptr;
  // A lone shape that sits unrotated on the centre of mass can be used directly. Any offset or
  // rotation needs a compound, as a plain Bullet shape cannot hold one.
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

  // Mass 0 means immovable to Bullet, so a dynamic body is held just above it.
  float mass = r->isKinematic() ? 0.f : std::max(r->mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!r->isKinematic()) {
    // An empty shape yields no useful inertia, and zero would stop the body from turning. Mass 5
    // gives 2 on each axis.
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
  // Without this, Bullet's interpolation would still start from the pose before the rebuild.
  b->rb->setInterpolationWorldTransform(w);
  b->rb->setLinearVelocity(linVel);
  b->rb->setAngularVelocity(angVel);
  if (!solids.empty()) {
    // A Bullet body has a single friction and restitution, taken here from the first solid used.
    b->rb->setFriction(solids[0]->collider->friction());
    b->rb->setRestitution(solids[0]->collider->bounciness());
  }
  b->lastWorld = bt_.localToWorldMatrix();
  addBodyToWorld(b);
  b->rb->activate(true);
}

// Brings the Bullet world up to date with all queued changes. The order matters: bodies must be
// listed before colliders look for an owner, and owners must be settled before shapes are built.
// The queues are walked by index because entries can be appended during the walk, such as the
// former body of a detached collider.
void PhysicsSystem::syncPending() {
  // Bodies first, so colliders enabled with them find them.
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    Rigidbody* r = pendingBodies_[i].get();
    if (!r || !r->proxy_) continue;
    BodyProxy* b = r->proxy_.get();
    // A cleared flag marks an entry that has been dealt with already.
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
          // Colliders are only released and queued here. The final owner is chosen by
          // resolveOwner() below, so one that belongs to a nested body still goes there.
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
    // Re-attaching to the same owner would cost a needless rebuild and lose running contacts.
    if (p->attached && p->owner == owner) continue;
    // Changing owner: whatever rested on it must not hang in the air.
    if (p->attached) wakeTouching(c);
    detachCollider(p);
    attachCollider(p, owner);
  }
  pendingColliders_.clear();
  // Rebuilding waits until all colliders are placed, so a body that gained several members is
  // normally rebuilt once.
  for (BodyProxy* b : bodies_)
    if (b->needsRebuild) rebuildBody(b);
  // Rebuilds may have queued more work (a detached member's body).
  for (auto& r : pendingBodies_)
    if (r && r->proxy_) r->proxy_->queued = false;
  pendingBodies_.clear();
  for (BodyProxy* b : bodies_)
    if (b->needsRebuild) rebuildBody(b);
  if (matrixChanged_) {
    // Cleared before the refresh, so a change made while it runs is kept for the next sync.
    matrixChanged_ = false;
    refreshAllPairs();
  }
}

}  // namespace engine

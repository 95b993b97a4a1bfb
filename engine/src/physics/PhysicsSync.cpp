// Transform syncing around each step: statics and bodies that game code moved
// go into Bullet before the step; simulated bodies come back out after it.
#include "PhysicsMath.h"
#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

using namespace detail;

// Before a step, transforms changed by game code are copied into Bullet; after it, the poses of
// active simulated bodies are copied back. Both directions share lastWorld, the matrix last agreed
// between the two sides, so a pose written out is not mistaken for a game move on the next pass.
// Bullet places a body by its centre of mass, so com is added going in and subtracted coming out.
void PhysicsSystem::syncStatics() {
  for (size_t i = 0; i < statics_.size(); ++i) {
    StaticSlot& slot = statics_[i];
    Transform& t = *slot.transform;
    if (slot.object->layer() != slot.layer) {
      ColliderProxy* p = slot.proxy;
      slot.layer = slot.object->layer();
      // The pairing filter reads info.layer, so it must be updated before the object is added
      // again.
      p->info.layer = slot.layer;
      removeObject(p->object.get());
      addObject(p->object.get(), p->info);
      // Asleep, a static counts as inactive, and Bullet skips pairs in which both sides are
      // inactive.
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
      // Cached pairs may hold collision algorithms set up for the old shape, so they are dropped
      // before the shape can change.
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
      // A collider on the body's own object cannot shift relative to it, so only its scale
      // matters.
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
      // Whichever half was not requested comes from the transform, so a rotation alone keeps the
      // position.
      Quat rot = b->moveRotSet ? b->moveRot : t.rotation();
      Vec3 pos = b->movePosSet ? b->movePos : t.position();
      b->movePosSet = b->moveRotSet = false;
      // With no rotation, pos (0,2,0) and com (0,1,0) put Bullet's origin at (0,3,0);
      // writeBodiesOut takes the 1 off again.
      btTransform w(bt(rot), bt(pos + rot * b->com));
      if (r->isKinematic()) {
        // The interpolation transform stays behind on purpose: Bullet derives a kinematic body's
        // velocity from the difference between the two.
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
    // hasChanged is not cleared in this method, so this comparison is what stops unmoved bodies
    // from being pushed in and woken.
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
    // A sleeping body has not moved, so its transform is left alone.
    if (!b->rb->isActive()) continue;
    const btTransform& w = b->rb->getWorldTransform();
    Quat rot = glm::normalize(gl(w.getRotation()));
    Vec3 pos = gl(w.getOrigin()) - rot * b->com;
    Transform& t = b->body->gameObject()->transform();
    t.setPosition(pos);
    t.setRotation(rot);
    // Taken after both setters, so that it matches what syncBodiesIn will compare against.
    b->lastWorld = t.localToWorldMatrix();
  }
}

}  // namespace engine

// Scene queries: rays and sphere overlaps against the Bullet world, filtered
// by layer mask and trigger choice, answered in terms of colliders.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "PhysicsMath.h"
#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

using namespace detail;

namespace {

// Rays and sphere overlaps share one path: QueryFilter turns away whole Bullet objects first, then
// a callback maps each reported contact to a Collider through PhysicsSystem::colliderOf. Layers
// are checked in two stages, because one body can hold colliders on different layers and only the
// contact tells which was struck. Rays are gathered as fractions of their length, so the length
// that built the ray must also be the one makeHit multiplies by. Lists are sorted after gathering,
// since Bullet reports hits in no useful order.
float rayLength(btDiscreteDynamicsWorld* w, const Vec3& from, float maxDistance) {
  if (std::isfinite(maxDistance)) return maxDistance;
  // Unlimited rays end where the world's boxes end, which keeps the hit
  // distance precise.
  btVector3 lo, hi;
  w->getBroadphase()->getBroadphaseAabb(lo, hi);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    btVector3 c((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    // The farthest corner bounds the ray in whatever direction it points. From the origin with
    // boxes spanning -10 to 10 on each axis, this gives about 17.32, and the ray ends at 18.32.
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
    // The null test on ignore matters: without it, objects that have no body would match a null
    // ignore and vanish from the results.
    if (ignore && info->body == ignore) return false;
    if (info->kind == ObjKind::Trigger && !triggers) return false;
    // Bit n of the mask stands for layer n, so mask 0x10 accepts layer 4 only. Bodies pass here
    // whatever their layer and are judged later, per collider, by acceptCollider.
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
    // Shapes without parts send no shape info, which leaves both numbers at -1. For a compound,
    // Bullet puts the child's number in m_triangleIndex, and colliderOf uses that to pick the
    // member.
    if (r.m_localShapeInfo) {
      index = r.m_localShapeInfo->m_triangleIndex;
      triangle = r.m_localShapeInfo->m_triangleIndex;
    }
    Collider* c = PhysicsSystem::colliderOf(r.m_collisionObject, info && info->kind == ObjKind::Body ? index : -1);
    if (info && info->kind == ObjKind::Body) {
      // Returning the unchanged fraction lets the ray carry on through a rejected collider to
      // whatever lies behind it.
      if (!filter.acceptCollider(c)) return m_closestHitFraction;
      // For a body the number named a child shape, not a mesh triangle, so callers get -1.
      triangle = -1;
    }
    if (!c) return m_closestHitFraction;
    btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // In this mode m_closestHitFraction is never lowered, so Bullet keeps reporting objects beyond
    // the hits already found.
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
    // Lowering the fraction shortens the ray for the rest of the test, so later reports can only
    // be nearer and the single stored hit is replaced each time.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.assign(1, {r.m_hitFraction, n, c, triangle});
    return r.m_hitFraction;
  }
};

RaycastHit makeHit(const RayCollect::Hit& h, const Vec3& from, const Vec3& dir, float length) {
  RaycastHit out;
  // A fraction of 0.25 on a ray of length 40 is a distance of 10. This relies on dir being a unit
  // vector.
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
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  // On this early return hit is left untouched.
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
  // Hits at equal distance keep the order in which they were gathered.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const Vec3& center, float radius, LayerMask mask, bool triggers) {
  std::vector<Collider*> out;
  // NaN and negative radii give an empty list, while zero is allowed and raised to 1e-4 below, so
  // it acts as a point test.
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
      // A positive distance is a gap between the shapes; only touching or overlapping ones count.
      if (cp.getDistance() > 0) return 0;
      // The probe can arrive on either side of the pair, so the other side's object and child
      // index must be picked together.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      int idx = firstIsProbe ? index1 : index0;
      auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
      Collider* c = PhysicsSystem::colliderOf(o, info && info->kind == ObjKind::Body ? idx : -1);
      if (!c) return 0;
      if (info && info->kind == ObjKind::Body && !filter.acceptCollider(c)) return 0;
      // One collider can yield several contact points, yet is listed once.
      if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
      return 0;
    }
  } cb;
  cb.filter = {this, mask, triggers, nullptr};
  cb.probe = &probe;
  cb.out = &out;
  world_->contactTest(&probe, cb);
  // Ordering by instance id makes the result independent of the order in which Bullet visits its
  // pairs.
  std::stable_sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

}  // namespace engine

#pragma once
// The physics system of one world: the Bullet world, the proxies that tie
// components to Bullet objects, transform syncing and contact events.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace detail {

struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<void> keep;  // data the shape reads (meshes, heights)
  // Placement of the shape in the collider object's frame, world units.
  Vec3 offset{0};
  Quat rotation{1, 0, 0, 0};
};

enum class ObjKind : uint8_t { Static, Body, Trigger };

// User pointer of every Bullet object we own.
struct ObjectInfo {
  ObjKind kind = ObjKind::Static;
  ColliderProxy* collider = nullptr;  // Static and Trigger
  BodyProxy* body = nullptr;          // Body; Trigger: the body it follows
  int layer = 0;
};

struct ColliderProxy {
  PhysicsSystem* system = nullptr;
  Collider* collider = nullptr;
  ShapeBuild build;
  Vec3 builtScale{0};
  bool hasShape = false;
  BodyProxy* owner = nullptr;  // body it belongs to (solid child or trigger)
  bool attached = false;
  bool inWorld = false;  // own object added (static or trigger)
  bool queued = false;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  ObjectInfo info;
  Mat4 lastWorld{0.f};
  // Placement of the collider object relative to its body (position and
  // rotation in the body's unscaled frame).
  Vec3 relPos{0};
  Quat relRot{1, 0, 0, 0};
  int staticIndex = -1;  // slot in PhysicsSystem::statics_
};

struct BodyProxy {
  PhysicsSystem* system = nullptr;
  Rigidbody* body = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  bool usesCompound = false;
  std::vector<ColliderProxy*> solids;    // member solids
  std::vector<ColliderProxy*> parts;     // solids in the shape; compound child order
  std::vector<ColliderProxy*> triggers;  // member triggers
  ObjectInfo info;
  bool inWorld = false;
  bool queued = false;
  bool needsRebuild = true;
  Vec3 com{0};  // body frame (rotated, world units)
  Mat4 lastWorld{0.f};
  btVector3 preVel{0, 0, 0}, preAngVel{0, 0, 0};
  Vec3 movePos{0};
  Quat moveRot{1, 0, 0, 0};
  bool moveRotSet = false, movePosSet = false;
  int bodyIndex = -1;
  // Orientation before the solver, for rotation locks about the body's axes.
  btQuaternion lockRot{0, 0, 0, 1};
};

}  // namespace detail

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  static PhysicsSystem* current();

  void fixedStep(float dt) override;
  void hierarchyChanged(Transform& moved) override;
  int order() const override { return 100; }

  btDiscreteDynamicsWorld* dynamicsWorld() { return world_.get(); }

  // Component hooks.
  void colliderEnabled(Collider* c);
  void colliderDisabled(Collider* c);
  void colliderShapeChanged(Collider* c);
  void bodyEnabled(Rigidbody* b);
  void bodyDisabled(Rigidbody* b);
  void bodyPropertiesChanged(Rigidbody* b);

  // Creates what was enabled since the last step.
  void syncPending();
  // Rotation locks about bodies' own axes, around the solver of each step.
  void holdLocalLocks(bool afterSolve);

  // Queries.
  struct RayOptions {
    LayerMask mask = Layers::kDefaultRaycastLayers;
    bool triggers = true;
    const detail::BodyProxy* ignore = nullptr;
  };
  bool raycastClosest(const Vec3& from, const Vec3& dir, float maxDistance, const RayOptions& opt, RaycastHit& hit);
  std::vector<RaycastHit> raycastAll(const Vec3& from, const Vec3& dir, float maxDistance, const RayOptions& opt);
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask, bool triggers);

  // Layers.
  struct LayerTable {
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> collides;  // bit j of row i: i and j collide
    LayerTable();
  };
  LayerTable& layers() { return layers_; }
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const { return (layers_.collides[size_t(a)] >> b) & 1u; }
  bool queriesHitTriggers = true;
  uint64_t steps() const { return steps_; }

  // Each step's begin / end lists (see Physics::contactBeginEvents).
  struct StepEvents {
    std::vector<ContactBeginEvent> contactBegin;
    std::vector<ContactEndEvent> contactEnd;
    std::vector<TriggerEvent> triggerBegin;
    std::vector<TriggerEvent> triggerEnd;
    void clear() {
      contactBegin.clear();
      contactEnd.clear();
      triggerBegin.clear();
      triggerEnd.clear();
    }
  };
  const StepEvents& stepEvents() const { return events_; }

  // Mapping from Bullet objects back to colliders.
  static Collider* colliderOf(const btCollisionObject* obj, int index);
  static detail::ColliderProxy* proxyOf(const btCollisionObject* obj, int index);
  static const detail::BodyProxy* bodyProxyOf(const Rigidbody* r) { return r->proxy_.get(); }
  bool pairAllowed(const detail::ObjectInfo& a, const detail::ObjectInfo& b) const;

 private:
  struct PairState {
    Ref<Collider> a, b;  // a has the smaller instance id
    bool trigger = false;
    uint64_t seenStep = 0;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;

  void attachCollider(detail::ColliderProxy* p, detail::BodyProxy* owner);
  void detachCollider(detail::ColliderProxy* p);
  void addStatic(detail::ColliderProxy* p);
  void removeStatic(detail::ColliderProxy* p);
  bool ensureShape(detail::ColliderProxy* p, const Vec3& scale);
  void rebuildBody(detail::BodyProxy* b);
  void addBodyToWorld(detail::BodyProxy* b);
  void removeBodyFromWorld(detail::BodyProxy* b);
  void placeTrigger(detail::ColliderProxy* p);
  void addObject(btCollisionObject* obj, detail::ObjectInfo& info);
  void removeObject(btCollisionObject* obj);
  void syncStatics();
  void syncBodiesIn();
  void writeBodiesOut();
  btTransform bodyTransformFromObject(detail::BodyProxy* b) const;
  btTransform staticTransform(detail::ColliderProxy* p) const;
  void gatherAndDeliver();
  void endContactsOf(Collider* c);
  void endContactsOfBody(detail::BodyProxy* b);
  void deliverExit(const PairState& s);
  // Notes a begin or end in the step lists (ends between steps wait for the
  // next step's lists).
  void recordBegin(const PairState& s, const Vec3& point, const Vec3& normalA, const Vec3& relativeVelocity);
  void recordEnd(const PairState& s);
  void wakeTouching(Collider* c);
  detail::BodyProxy* resolveOwner(Collider* c) const;
  void refreshAllPairs();

  World& owner_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  struct Filter;
  std::unique_ptr<Filter> filter_;
  class LockingWorld;
  // Static colliders (solid and trigger), packed so the per-step scan for
  // moved ones touches as little memory as possible.
  struct StaticSlot {
    detail::ColliderProxy* proxy;
    Transform* transform;
    GameObject* object;
    int layer;
  };
  std::vector<StaticSlot> statics_;
  std::vector<detail::BodyProxy*> bodies_;
  std::vector<Ref<Collider>> pendingColliders_;
  std::vector<Ref<Rigidbody>> pendingBodies_;
  // Roots of subtrees re-parented since the last sync: their colliders may
  // belong to another body now.
  std::vector<Ref<GameObject>> reparented_;
  std::map<PairKey, PairState> pairs_;
  LayerTable layers_;
  bool matrixChanged_ = false;
  uint64_t steps_ = 0;
  int delivering_ = 0;
  bool stepping_ = false;
  StepEvents events_;       // the last step's
  StepEvents betweenSteps_;  // ends since then, for the next step's lists
};

}  // namespace engine

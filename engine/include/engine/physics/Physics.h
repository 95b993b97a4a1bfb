#pragma once
// Scene queries and world-wide physics settings of the current world.
// Queries see the physics state of the last fixed step (plus colliders
// enabled since); a transform moved since then is seen after the next step.
#include <limits>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  // Triangle of a mesh or heightfield that was hit, else -1.
  int triangleIndex = -1;

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The closest hit along a ray of `maxDistance` (infinity: unlimited).
  // `direction` need not be unit length; a zero direction hits nothing.
  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      LayerMask layerMask = Layers::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray passes, nearest first (one hit per collider).
  static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            LayerMask layerMask = Layers::kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in a stable order.
  static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask layerMask = Layers::kAll,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // What UseGlobal means (default true: queries report triggers).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool hit);

  static Vec3 gravity();
  static void setGravity(const Vec3& g);

  // Layer collision matrix of the current world.
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);

  // What began and ended during the current world's last fixed step, for
  // systems that pull rather than receive callbacks. The lists stay valid
  // until the next fixed step. Ends that happen between steps (a collider
  // disabled or destroyed while touching) are listed with the next step's.
  static const std::vector<ContactBeginEvent>& contactBeginEvents();
  static const std::vector<ContactEndEvent>& contactEndEvents();
  static const std::vector<TriggerEvent>& triggerBeginEvents();
  static const std::vector<TriggerEvent>& triggerEndEvents();

  // Number of fixed steps simulated by the current world (tests, tools).
  static uint64_t stepCount();
};

}  // namespace engine

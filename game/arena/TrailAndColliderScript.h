#pragma once
// The solid part of a light trail. While its bike moves faster than 4 m/s,
// the emitter (on a child of the bike) lays thin box colliders along the
// bike's way, one every `colliderWaitTime` seconds, taken from a pool of 100
// blocks made once per emitter; each block switches itself off after
// `destroyAfter` seconds and goes back to the pool. The visible ribbon is a
// TrailRenderer on the bike with the same life.
//
// A block's tag and layer decide who it hurts (docs/arena-trails.md): every
// trail is tagged "DeathTrigger"; the player's blocks sit on layer
// "PlayerTrailCollider", the AI riders' on "EnemyTrailCollider", and the
// block's SmallTrailBlock names the rider that laid it, so no rider is hurt
// by its own trail.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioSource.h"
#include "engine/Math.h"

namespace game {

class TrovikAiVehicle;

// One trail point (kept for trail makers that record their points).
struct TronTrailSection {
  engine::Vec3 point{0};
  engine::Vec3 upDir{0};
  float time = 0;
  TronTrailSection() = default;
  TronTrailSection(engine::Vec3 p, float t) : point(p), time(t) {}
};

// Who laid a block: the AI rider, or none for the player's trail.
class SmallTrailBlock : public engine::Behaviour {
 public:
  SmallTrailBlock() { frameCallbacks_ = false; }
  engine::Ref<TrovikAiVehicle> trovikAiVehicle;
  // True on blocks of the player's trail.
  bool playerTrail = false;
};

// Switches its block off `destroyAfter` seconds after each activation.
class TrailCollider : public engine::Behaviour {
 public:
  TrailCollider() { frameCallbacks_ = false; }
  float destroyAfter = 3;
  void OnEnable() override;

 private:
  engine::Routine expire();
};

class TrailAndColliderScript : public engine::Behaviour {
 public:
  static constexpr int kPoolSize = 100;
  static constexpr float kMinSpeed = 4.f;

  bool drawTrail = true;
  bool shoulDraw = true;
  float colliderWaitTime = 0.1f;
  float colliderLifeTime = 3;
  std::vector<engine::Ref<engine::GameObject>> colliderPool;
  std::string layerMask = "PlayerTrailCollider";
  std::string tagOfTrail = "PlayerTrailCollider";
  engine::Vec3 oldPosition{0};
  engine::Ref<TrovikAiVehicle> aiVehicle;
  engine::Ref<engine::GameObject> trailColliderContaner;
  engine::Vec3 thisRbVelocity{0};
  engine::Vec3 oldPos{0}, newPos{0}, media{0};

  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // true: stop laying blocks and hide every block; false: lay again, with
  // every block back in the pool.
  void stopDrawingTrails(bool shouldDraw);
  // Makes the pool's blocks under `parentobj` (once per emitter: enabling
  // the emitter again reuses the blocks it has).
  void CreateColliderPool(engine::GameObject* parentobj);
  void PlaceCollider(engine::Vec3 pos, engine::Vec3 roataionAngles);

  // Blocks now active (laid and not yet expired).
  int activeBlocks() const;
  int placements() const { return placements_; }
  int skippedPlacements() const { return skipped_; }

 private:
  engine::Routine emitter();
  engine::Ref<engine::AudioSource> hum_;
  int placements_ = 0;
  int skipped_ = 0;
  bool ownsContainer_ = false;
};

}  // namespace game

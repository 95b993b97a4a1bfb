#pragma once
// The guns a bike carries. A Weapon holds the stats a scene file sets
// (damage, fire interval, ammunition, range, splash, what it hits) and the
// rules every gun shares: the fire interval, counting ammunition down,
// refilling, the muzzle effects and sounds. The kinds differ only in what a
// shot does:
//   ProjectileWeapon: pooled rounds or rockets that fly at `speed` for
//     `lifetime` seconds and hit the first thing their path crosses;
//   HitScanWeapon: an instant ray up to `range`.
// Either kind with a `splashRadius` damages every object root inside that
// sphere around the impact.
//
// Damage goes to the root object of whatever was hit, as the message
// "ApplyDamage" with the damage as an int; the bikes' DamageManager receives
// it. The weapon's owner (the bike that carries it, set by the
// WeaponController) is never hit by its own shots.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/LayerSet.h"

namespace engine {

class Collider;
class ParticleSystem;
class Transform;

namespace weapons {

// What one shot or explosion hurts, copied at the moment of firing so that a
// round in flight keeps the stats it left the muzzle with.
struct HitRules {
  int damage = 0;
  float splashRadius = 0;
  LayerMask mask = Layers::kDefaultRaycastLayers;
  Ref<GameObject> owner;  // its root is never hit
};

// The object that takes damage for a collider: the root of its hierarchy.
GameObject* damageRoot(const Collider* collider);

// Delivers one impact: a direct hit on `hit` (may be null for an explosion in
// the open) and, with a splash radius, everything whose colliders touch the
// sphere around `point`. Each root gets "ApplyDamage" at most once; the
// owner's root never does. Returns the roots that were sent the damage.
std::vector<GameObject*> applyImpact(const HitRules& rules, const Vec3& point, Collider* hit);

class Weapon : public Behaviour {
 public:
  // ---- stats (scene fields) ----
  int damage = 10;            // per hit, sent as "ApplyDamage"
  float fireInterval = 0.1f;  // seconds between shots while the trigger is held
  int Ammo = -1;              // rounds left; -1 on waking means start full
  int AmmoMax = 100;
  bool unlimitedAmmo = false;
  float reloadTime = 0;       // > 0: an empty weapon refills itself after this many seconds
  float range = 80;           // hit-scan reach, and how far auto-aim looks
  float splashRadius = 0;     // > 0: area damage around the impact
  LayerSet hitMask;           // layers that stop and take shots
  Ref<GameObject> muzzle;     // where shots leave, along its forward; default the weapon itself

  // ---- effects (all optional) ----
  Ref<ParticleSystem> muzzleFlash;
  int muzzleParticles = 6;
  Ref<ParticleSystem> impactEffect;  // moved to each impact and burst there
  int impactParticles = 12;
  ResourceRef<AudioClip> fireSound;    // played on the AudioSource of the weapon's object
  ResourceRef<AudioClip> impactSound;  // played on the AudioSource of the impact effect's object

  // ---- firing ----
  // Fires once when the fire interval has passed and there is ammunition;
  // safe to call every frame while the trigger is held. True when it fired.
  bool tryFire();
  // Whether tryFire would fire now.
  bool canFire() const;
  // Ammunition back to AmmoMax.
  void Refill();
  bool isEmpty() const { return !unlimitedAmmo && Ammo <= 0; }
  // Counts down a pending reload (the controller calls it every frame, also
  // for the weapons that are not in hand).
  void tick();

  // The bike these shots come from.
  GameObject* owner() const { return owner_.get(); }
  void setOwner(GameObject* owner) { owner_ = owner; }
  Transform& muzzleTransform() const;
  // The current shot's stats.
  HitRules hitRules() const;
  // Total shots fired (tests and stats).
  int shotsFired() const { return shotsFired_; }

  // Shows the impact at `point` (particles and sound).
  void playImpact(const Vec3& point, const Vec3& normal);

  void Awake() override;

 protected:
  // One shot from `origin` along the unit `direction`.
  virtual void fire(const Vec3& origin, const Vec3& direction) = 0;

 private:
  Ref<GameObject> owner_;
  double nextFireTime_ = -1e30;
  double emptySince_ = -1;
  int shotsFired_ = 0;
};

// Rounds and rockets: each shot takes a projectile from the weapon's pool.
// A projectile moves in the physics step by casting a ray over the distance
// it covers in that step, so at any speed it stops at the first collider on
// its path, however thin.
class Projectile;

class ProjectileWeapon : public Weapon {
 public:
  float speed = 120;                  // metres per second
  float lifetime = 1.5f;              // seconds before an unspent round is put back
  bool inheritOwnerVelocity = true;   // add the bike's velocity to the round's
  int poolSize = 0;                   // rounds made up front; 0: enough for `lifetime` at `fireInterval`
  int maxProjectiles = 64;            // the pool never grows past this; the oldest round in flight is reused
  ResourceRef<Prefab> projectilePrefab;  // looks of a round (no colliders); empty: an invisible round

  ~ProjectileWeapon() override;
  void Start() override;
  void OnDestroy() override;

  // Pool state (tests, the debug overlay).
  int poolCount() const;
  int activeCount() const;
  const std::vector<Ref<Projectile>>& pool() const { return pool_; }

 protected:
  void fire(const Vec3& origin, const Vec3& direction) override;

 private:
  Projectile* acquire();
  Projectile* makeProjectile();
  void prewarm();
  std::vector<Ref<Projectile>> pool_;
  uint64_t launches_ = 0;
};

// One pooled round. It lives at the scene root (so it does not ride along
// with the bike) and is inactive while in the pool.
class Projectile : public Behaviour {
 public:
  void launch(ProjectileWeapon& weapon, const Vec3& origin, const Vec3& velocity, uint64_t serial);
  void FixedUpdate() override;
  // Back to the pool without hitting anything.
  void release();

  bool inFlight() const { return inFlight_; }
  uint64_t serial() const { return serial_; }
  const Vec3& velocity() const { return velocity_; }

 private:
  Ref<ProjectileWeapon> weapon_;
  HitRules rules_;
  Vec3 velocity_{0};
  float age_ = 0;
  float lifetime_ = 0;
  uint64_t serial_ = 0;
  bool inFlight_ = false;
};

// An instant shot: the first collider within `range` along the muzzle is hit.
class HitScanWeapon : public Weapon {
 public:
  // The last shot's end point and whether it hit (tests, beam effects).
  Vec3 lastEnd{0};
  bool lastHit = false;

 protected:
  void fire(const Vec3& origin, const Vec3& direction) override;
};

// The first collider along a segment that is not part of `owner`, ignoring
// triggers. False when the segment is clear.
bool castShot(const Vec3& origin, const Vec3& direction, float distance, LayerMask mask, const GameObject* owner,
              Vec3& point, Vec3& normal, Collider*& collider);

}  // namespace weapons

}  // namespace engine

// Shared weapon rules, impacts and the layer-set field.
#include "engine/weapons/Weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

namespace weapons {

namespace {

// The topmost object of the hierarchy stands for the whole vehicle or character, both for telling
// owner from target and for receiving damage.
GameObject* rootOf(const GameObject* g) {
  if (!g) return nullptr;
  return const_cast<GameObject*>(g)->transform().root()->gameObject();
}

// Sound is optional: a missing clip, or a source that is missing or disabled, means silence and no
// error.
void playOn(GameObject* g, const ResourceRef<AudioClip>& clip) {
  if (!g || !clip) return;
  auto* source = g->getComponent<AudioSource>();
  if (!source || !source->isActiveAndEnabled()) return;
  if (auto c = clip.get()) source->playOneShot(c);
}

}  // namespace

GameObject* damageRoot(const Collider* collider) { return collider ? rootOf(collider->gameObject()) : nullptr; }

// Takes the first hit, in the order raycastAll returns them, that does not belong to the owner's
// hierarchy, so a shot passes through the shooter's own colliders. On false the output arguments
// are left untouched.
bool castShot(const Vec3& origin, const Vec3& direction, float distance, LayerMask mask, const GameObject* owner,
              Vec3& point, Vec3& normal, Collider*& collider) {
  if (distance <= 0 || glm::length(direction) < 1e-6f) return false;
  GameObject* ownerRoot = rootOf(owner);
  for (const RaycastHit& h : Physics::raycastAll(origin, direction, distance, mask, QueryTriggerInteraction::Ignore)) {
    if (ownerRoot && damageRoot(h.collider) == ownerRoot) continue;
    point = h.point;
    normal = h.normal;
    collider = h.collider;
    return true;
  }
  return false;
}

// Damage goes to root objects, each listed once, so a bike with five colliders inside the splash
// is hit once. The directly hit root comes first, the owner is left out, and splash targets get
// the full damage whatever their distance.
std::vector<GameObject*> applyImpact(const HitRules& rules, const Vec3& point, Collider* hit) {
  GameObject* ownerRoot = rootOf(rules.owner.get());
  std::vector<GameObject*> roots;
  auto add = [&](GameObject* r) {
    if (r && r != ownerRoot && std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
  };
  add(damageRoot(hit));
  if (rules.splashRadius > 0)
    for (Collider* c : Physics::overlapSphere(point, rules.splashRadius, rules.mask, QueryTriggerInteraction::Ignore))
      add(damageRoot(c));
  // A receiver may destroy things as it dies; hold the others weakly.
  std::vector<Ref<GameObject>> targets(roots.begin(), roots.end());
  for (auto& t : targets)
    if (GameObject* g = t.get()) g->sendMessage("ApplyDamage", Arg(rules.damage));
  return roots;
}

// ---- Weapon -------------------------------------------------------------

void Weapon::Awake() {
  if (Ammo < 0) Ammo = AmmoMax;
}

Transform& Weapon::muzzleTransform() const {
  if (GameObject* m = muzzle.get()) return m->transform();
  return transform();
}

HitRules Weapon::hitRules() const {
  HitRules s;
  s.damage = damage;
  s.splashRadius = splashRadius;
  s.mask = hitMask.bits;
  s.owner = owner_;
  return s;
}

// Does not change anything, so it can be polled. The small slack lets a shot due right now pass
// despite rounding in the clock.
bool Weapon::canFire() const {
  int rounds = Ammo < 0 ? AmmoMax : Ammo;  // not woken yet: it starts full
  return Time::time() + 1e-6 >= nextFireTime_ && (unlimitedAmmo || rounds > 0);
}

// There is no timer running by itself; the refill happens on the first call after it is due. With
// a reloadTime of 2 and the last round fired at 10 s, that is the first call from 12 s on. A
// negative emptySince_ means no wait has begun.
void Weapon::tick() {
  if (Ammo < 0) Ammo = AmmoMax;
  if (reloadTime <= 0 || !isEmpty()) return;
  double now = Time::time();
  if (emptySince_ < 0) emptySince_ = now;
  if (now - emptySince_ + 1e-6 >= reloadTime) Refill();
}

void Weapon::Refill() {
  Ammo = AmmoMax;
  emptySince_ = -1;
}

bool Weapon::tryFire() {
  // Run first so that a refill that has come due counts for this very shot.
  tick();
  if (!canFire()) return false;
  double now = Time::time();
  // Never two shots closer than the interval, however often the trigger is polled.
  nextFireTime_ = now + std::max(0.f, fireInterval);
  // The interval above runs from the actual shot, so a late trigger does not earn a faster one
  // afterwards. With unlimited ammo the count stays as it is.
  if (!unlimitedAmmo) {
    --Ammo;
    if (Ammo <= 0) emptySince_ = now;
  }
  ++shotsFired_;
  Transform& m = muzzleTransform();
  Vec3 dir = m.forward();
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0, 0, 1);
  if (ParticleSystem* flash = muzzleFlash.get()) flash->Emit(muzzleParticles);
  playOn(gameObject(), fireSound);
  // Comes after the ammo and timer updates, so anything the shot sets off already sees the weapon
  // in its new state.
  fire(m.position(), dir);
  return true;
}

// One effect object serves all impacts and is moved to each new point. Without an effect there is
// no impact sound either, as the sound plays from that object.
void Weapon::playImpact(const Vec3& point, const Vec3& normal) {
  ParticleSystem* fx = impactEffect.get();
  if (!fx) return;
  Transform& t = fx->transform();
  t.setPosition(point);
  if (glm::length(normal) > 1e-6f) t.setRotation(math::lookRotation(normal));
  fx->Emit(impactParticles);
  playOn(fx->gameObject(), impactSound);
}

// ---- HitScanWeapon ------------------------------------------------------

void HitScanWeapon::fire(const Vec3& origin, const Vec3& direction) {
  Vec3 point, normal;
  Collider* collider = nullptr;
  lastHit = castShot(origin, direction, range, hitMask.bits, owner(), point, normal, collider);
  if (!lastHit) {
    // A miss ends at full range, so lastEnd is valid after every shot; splash damage is dealt only
    // on a hit.
    lastEnd = origin + direction * range;
    return;
  }
  lastEnd = point;
  applyImpact(hitRules(), point, collider);
  playImpact(point, normal);
}

}  // namespace weapons
}  // namespace engine

// Pooled rounds that move by ray casts in the physics step.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/weapons/Weapon.h"

namespace engine::weapons {

ProjectileWeapon::~ProjectileWeapon() = default;

void ProjectileWeapon::Start() { prewarm(); }

// Rounds are created without the weapon as parent, so they are destroyed here explicitly. Those
// already gone are skipped.
void ProjectileWeapon::OnDestroy() {
  for (auto& p : pool_)
    if (Projectile* pr = p.get()) destroy(pr->gameObject());
  pool_.clear();
}

void ProjectileWeapon::prewarm() {
  int want = poolSize;
  // Enough rounds for steady fire: a lifetime of 3 s and an interval of 0.25 s give 12 + 1 = 13,
  // before the cap from maxProjectiles. The floor of 0.01 avoids dividing by zero.
  if (want <= 0) want = static_cast<int>(std::ceil(lifetime / std::max(fireInterval, 0.01f))) + 1;
  want = std::clamp(want, 1, std::max(1, maxProjectiles));
  while (poolCount() < want) pool_.emplace_back(makeProjectile());
}

int ProjectileWeapon::poolCount() const {
  int n = 0;
  for (auto& p : pool_) n += p.get() != nullptr;
  return n;
}

int ProjectileWeapon::activeCount() const {
  int n = 0;
  for (auto& p : pool_)
    if (Projectile* pr = p.get()) n += pr->inFlight();
  return n;
}

// Returns an inactive round, from the prefab if there is one and otherwise a bare object. A prefab
// without a Projectile gets one added.
Projectile* ProjectileWeapon::makeProjectile() {
  GameObject* g = nullptr;
  if (auto prefab = projectilePrefab.get()) g = prefab->instantiate(nullptr);
  if (!g) g = GameObject::create(gameObject()->name() + " Round");
  g->setActive(false);
  auto* p = g->getComponent<Projectile>();
  if (!p) p = g->addComponent<Projectile>();
  return p;
}

Projectile* ProjectileWeapon::acquire() {
  // References to destroyed rounds go first, because the loops below dereference each entry
  // unchecked.
  std::erase_if(pool_, [](const Ref<Projectile>& p) { return !p; });
  if (pool_.empty()) prewarm();
  for (auto& p : pool_)
    if (!p->inFlight()) return p.get();
  if (static_cast<int>(pool_.size()) < std::max(1, maxProjectiles)) {
    pool_.emplace_back(makeProjectile());
    return pool_.back().get();
  }
  // Every round is in the air: take back the one that has flown longest.
  Projectile* oldest = pool_.front().get();
  // Serials grow by one with each launch, so the lowest marks the round launched earliest.
  for (auto& p : pool_)
    if (p->serial() < oldest->serial()) oldest = p.get();
  oldest->release();
  return oldest;
}

// Expects a unit direction, as tryFire passes, since it is scaled by speed as it stands.
void ProjectileWeapon::fire(const Vec3& origin, const Vec3& direction) {
  Vec3 velocity = direction * speed;
  if (inheritOwnerVelocity)
    if (auto* body = getComponentInParent<Rigidbody>()) velocity += body->velocity();
  acquire()->launch(*this, origin, velocity, ++launches_);
}

// ---- Projectile ---------------------------------------------------------

void Projectile::launch(ProjectileWeapon& weapon, const Vec3& origin, const Vec3& velocity, uint64_t serial) {
  weapon_ = &weapon;
  // The rules are copied at launch, so later changes to the weapon's damage or mask do not affect
  // a round in the air, and it can still do damage after the weapon is gone.
  rules_ = weapon.hitRules();
  velocity_ = velocity;
  age_ = 0;
  lifetime_ = weapon.lifetime;
  serial_ = serial;
  inFlight_ = true;
  Transform& t = transform();
  t.setPosition(origin);
  // A velocity near zero has no direction to face, so the old rotation stays.
  if (glm::length(velocity) > 1e-6f) t.setRotation(math::lookRotation(velocity));
  // Activated last, when position and state are already set.
  gameObject()->setActive(true);
}

void Projectile::release() {
  inFlight_ = false;
  gameObject()->setActive(false);
}

void Projectile::FixedUpdate() {
  if (!inFlight_) return;
  float dt = Time::deltaTime();
  Transform& t = transform();
  Vec3 from = t.position();
  float dist = glm::length(velocity_) * dt;
  Vec3 point, normal;
  Collider* collider = nullptr;
  // The whole stretch covered this step is tested, so nothing thinner than
  // a step's travel is skipped.
  if (castShot(from, velocity_, dist, rules_.mask, rules_.owner.get(), point, normal, collider)) {
    t.setPosition(point);
    applyImpact(rules_, point, collider);
    // The weapon may have been destroyed during the flight or by the impact just applied, so the
    // effect is played only if it still exists.
    if (ProjectileWeapon* w = weapon_.get()) w->playImpact(point, normal);
    release();
    return;
  }
  t.setPosition(from + velocity_ * dt);
  age_ += dt;
  // The slack keeps rounding in the summed steps from costing an extra step of flight.
  if (age_ + 1e-6f >= lifetime_) release();
}

}  // namespace engine::weapons

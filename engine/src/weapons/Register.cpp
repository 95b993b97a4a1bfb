// Registers the weapon package's component types for scene files.
#include "engine/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/weapons/DamageManager.h"
#include "engine/weapons/Weapon.h"
#include "engine/weapons/WeaponController.h"

namespace engine::modules {

// The strings are the names scene files use, so they must stay stable even if a member is renamed.
// Run-time state, such as the next firing time or the flight data of a round, is not registered.
void register_weapons() {
  using namespace weapons;
  // A negative Ammo is replaced by AmmoMax when the weapon wakes, while 0 starts it empty. A
  // reloadTime of zero or less turns off the automatic refill, leaving Refill as the way to get
  // rounds back.
  registerType<Weapon>("Weapon")
      .field("damage", &Weapon::damage)
      .field("fireInterval", &Weapon::fireInterval)
      .field("Ammo", &Weapon::Ammo)
      .field("AmmoMax", &Weapon::AmmoMax)
      .field("unlimitedAmmo", &Weapon::unlimitedAmmo)
      .field("reloadTime", &Weapon::reloadTime)
      .field("range", &Weapon::range)
      .field("splashRadius", &Weapon::splashRadius)
      .field("hitMask", &Weapon::hitMask)
      .field("muzzle", &Weapon::muzzle)
      .field("muzzleFlash", &Weapon::muzzleFlash)
      .field("muzzleParticles", &Weapon::muzzleParticles)
      .field("impactEffect", &Weapon::impactEffect)
      .field("impactParticles", &Weapon::impactParticles)
      .field("fireSound", &Weapon::fireSound)
      .field("impactSound", &Weapon::impactSound)
      .method("Refill", &Weapon::Refill);
  // How far a round flies follows from speed and lifetime, not from range: 100 units per second
  // for 2 s covers 200 units. A poolSize of zero or less lets prewarm work out the number, and a
  // maxProjectiles below 1 counts as 1.
  registerType<ProjectileWeapon>("ProjectileWeapon")
      .base<Weapon>()
      .field("speed", &ProjectileWeapon::speed)
      .field("lifetime", &ProjectileWeapon::lifetime)
      .field("inheritOwnerVelocity", &ProjectileWeapon::inheritOwnerVelocity)
      .field("poolSize", &ProjectileWeapon::poolSize)
      .field("maxProjectiles", &ProjectileWeapon::maxProjectiles)
      .field("projectilePrefab", &ProjectileWeapon::projectilePrefab);
  // Adds no fields of its own; the shot length is the range field of Weapon.
  registerType<HitScanWeapon>("HitScanWeapon").base<Weapon>();
  // Has no fields because launch fills in all that a round needs. A projectile prefab may carry
  // this component, and makeProjectile adds it where it is absent.
  registerType<Projectile>("Projectile");
  registerType<WeaponController>("WeaponController")
      .field("weapons", &WeaponController::weapons)
      .field("currentIndex", &WeaponController::currentIndex)
      .field("owner", &WeaponController::owner)
      .field("showOnlyCurrent", &WeaponController::showOnlyCurrent)
      .field("autoAim", &WeaponController::autoAim)
      .field("autoShoot", &WeaponController::autoShoot)
      .field("aimAngle", &WeaponController::aimAngle)
      .field("aimRange", &WeaponController::aimRange)
      .field("aimTurnSpeed", &WeaponController::aimTurnSpeed)
      .field("shootAngle", &WeaponController::shootAngle)
      .field("targetMask", &WeaponController::targetMask)
      .field("targetTag", &WeaponController::targetTag)
      .method("SwitchWeapon", &WeaponController::SwitchWeapon)
      .method("LaunchWeapon", &WeaponController::LaunchWeapon)
      .method("Reload", &WeaponController::Reload)
      .method("RefillAll", &WeaponController::RefillAll)
      .method("NextWeapon", &WeaponController::NextWeapon)
      .method("PreviousWeapon", &WeaponController::PreviousWeapon)
      .method("SetAutoAim", &WeaponController::SetAutoAim)
      .method("SetAutoShoot", &WeaponController::SetAutoShoot);
  // applyImpact sends "ApplyDamage" by name, so the two strings must stay equal. The health bar is
  // filled with HP / 100, so 40 points show as 0.4 and a start value of 100 matches a full bar.
  // With isPlayer set, HP is left alone and the damage is passed on as "TakeDamage".
  registerType<DamageManager>("DamageManager")
      .field("HP", &DamageManager::HP)
      .field("HealthImage", &DamageManager::HealthImage)
      .field("isPlayer", &DamageManager::isPlayer)
      .field("hitSounds", &DamageManager::hitSounds)
      .field("deathEffect", &DamageManager::deathEffect)
      .method("ApplyDamage", &DamageManager::ApplyDamage)
      .method("Die", &DamageManager::Die);
}

}  // namespace engine::modules

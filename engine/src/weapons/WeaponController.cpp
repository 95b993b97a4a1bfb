// The bike's gun rack: weapon in hand, firing, switching and auto-aim.
#include "engine/weapons/WeaponController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine::weapons {

namespace {

// Turns `from` toward `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, Quat to, float maxDegrees) {
  // The dot of two unit quaternions is the cosine of half the angle between them, so the angle is
  // twice its arc cosine.
  float d = glm::dot(from, to);
  // A quaternion and its negative mean the same orientation. Flipping `to` when the dot is
  // negative makes slerp take the shorter way round instead of turning past 180 degrees.
  if (d < 0) {
    to = -to;
    d = -d;
  }
  // Rounding can push the dot slightly above 1, where acos gives NaN, hence the cap.
  float degrees = glm::degrees(2.f * std::acos(std::min(1.f, d)));
  if (degrees <= maxDegrees || degrees < 1e-4f) return to;
  // The fraction covers just the allowed step: 90 degrees apart with maxDegrees 30 gives 1/3, a 30
  // degree turn. Nearly equal rotations have returned already, which keeps the divisor away from
  // zero.
  return glm::slerp(from, to, maxDegrees / degrees);
}

bool isSelfOrAncestor(const GameObject* g, const GameObject* of) {
  for (const GameObject* o = of; o; o = o->parent())
    if (o == g) return true;
  return false;
}

}  // namespace

void WeaponController::Awake() {
  if (!owner) owner = transform().root()->gameObject();
  collectWeapons();
}

void WeaponController::collectWeapons() {
  if (weapons.empty()) {
    for (Transform* child : transform().children())
      for (Weapon* w : child->gameObject()->getComponentsInChildren<Weapon>(true)) weapons.emplace_back(w);
  }
  // Empty references go before the loop, which dereferences each entry and adds one rest rotation
  // per weapon. Both lists must keep matching indices, since SwitchWeapon and aimAt look up
  // restRotations_ by currentIndex.
  std::erase_if(weapons, [](const Ref<Weapon>& w) { return !w; });
  restRotations_.clear();
  for (auto& w : weapons) {
    w->setOwner(owner.get());
    w->tick();  // a gun that has not woken yet starts full
    restRotations_.push_back(w->transform().localRotation());
  }
  if (weapons.empty()) Log::warning("Weapons", "'", gameObject()->name(), "' has no weapons");
  // An empty rack is handled apart because std::clamp with an upper bound of -1 below its lower
  // bound of 0 is undefined.
  currentIndex = weapons.empty() ? 0 : std::clamp(currentIndex, 0, weaponCount() - 1);
  applyVisibility();
}

void WeaponController::applyVisibility() {
  if (!showOnlyCurrent) return;
  for (int i = 0; i < weaponCount(); ++i) {
    GameObject* g = weapons[i]->gameObject();
    if (isSelfOrAncestor(g, gameObject())) continue;  // never switch the rack itself off
    g->setActive(i == currentIndex);
  }
}

Weapon* WeaponController::weaponAt(int index) const {
  if (index < 0 || index >= weaponCount()) return nullptr;
  return weapons[index].get();
}

Weapon* WeaponController::GetCurrentWeapon() const { return weaponAt(currentIndex); }

void WeaponController::SwitchWeapon(int index) {
  if (!weaponAt(index)) {
    Log::warning("Weapons", "'", gameObject()->name(), "' has no weapon ", index, " (it carries ", weaponCount(), ")");
    return;
  }
  // The outgoing gun gets its rest pose back while currentIndex still points at it; auto-aim may
  // have left it turned.
  if (Weapon* old = GetCurrentWeapon(); old && index != currentIndex)
    old->transform().setLocalRotation(restRotations_[currentIndex]);
  currentIndex = index;
  target_.reset();
  applyVisibility();
}

void WeaponController::NextWeapon() {
  if (weaponCount() > 0) SwitchWeapon((currentIndex + 1) % weaponCount());
}

void WeaponController::PreviousWeapon() {
  // Adding the count first keeps the left side of % from going negative: with three weapons, index
  // 0 gives (0 + 3 - 1) % 3 = 2.
  if (weaponCount() > 0) SwitchWeapon((currentIndex + weaponCount() - 1) % weaponCount());
}

void WeaponController::LaunchWeapon() {
  if (Weapon* w = GetCurrentWeapon()) w->tryFire();
}

void WeaponController::Reload() {
  if (Weapon* w = GetCurrentWeapon()) w->Refill();
}

void WeaponController::RefillAll() {
  for (auto& w : weapons)
    if (w) w->Refill();
}

// Returns the nearest damage root that passes every filter, or null. aimPoint is written just when
// a candidate is accepted, so on null it keeps the caller's value.
GameObject* WeaponController::findTarget(Vec3* aimPoint) const {
  Weapon* gun = GetCurrentWeapon();
  if (!gun || targetMask.bits == 0) return nullptr;
  float reach = aimRange > 0 ? aimRange : gun->range;
  Vec3 origin = gun->muzzleTransform().position();
  // The aiming cone follows the rack, not the gun, so turning the gun toward a target does not
  // move the cone.
  Vec3 heading = transform().forward();
  GameObject* ownerRoot = owner ? owner->transform().root()->gameObject() : nullptr;
  GameObject* best = nullptr;
  float bestDistance = reach;
  for (Collider* c : Physics::overlapSphere(origin, reach, targetMask.bits, QueryTriggerInteraction::Ignore)) {
    GameObject* root = damageRoot(c);
    if (!root || root == ownerRoot || !root->activeInHierarchy()) continue;
    if (!targetTag.empty() && !root->compareTag(targetTag)) continue;
    Vec3 to = c->transform().position() - origin;
    float distance = glm::length(to);
    if (distance > bestDistance || distance < 1e-4f) continue;
    if (math::angle(heading, to) > aimAngle) continue;
    Vec3 point, normal;
    Collider* blocker = nullptr;
    // The ray cast comes after the cheaper tests. A cast that hits nothing, or hits a collider of
    // the same root, counts as a clear line.
    if (castShot(origin, to, distance, gun->hitMask.bits, owner.get(), point, normal, blocker) && damageRoot(blocker) != root)
      continue;  // something else stands in the line of fire
    best = root;
    bestDistance = distance;
    if (aimPoint) *aimPoint = c->transform().position();
  }
  return best;
}

void WeaponController::aimAt(GameObject* target, const Vec3& point) {
  Weapon* gun = GetCurrentWeapon();
  if (!gun) return;
  Transform& t = gun->transform();
  Quat want;
  if (target) {
    want = math::lookRotation(point - t.position(), transform().up());
  } else {
    // With no target the gun eases back to its rest pose, rebuilt in world space from the parent's
    // present rotation.
    Quat parent = t.parent() ? t.parent()->rotation() : Quat(1, 0, 0, 0);
    want = parent * restRotations_[currentIndex];
  }
  t.setRotation(rotateTowards(t.rotation(), want, aimTurnSpeed * Time::deltaTime()));
}

void WeaponController::Update() {
  for (auto& w : weapons)
    if (w) w->tick();
  if (!autoAim && !autoShoot) return;
  Vec3 point{0};
  GameObject* target = findTarget(&point);
  target_ = target;
  if (autoAim) aimAt(target, point);
  if (autoShoot && target) {
    Weapon* gun = GetCurrentWeapon();
    Vec3 to = point - gun->muzzleTransform().position();
    // Aiming ran just before, so this angle is measured after this frame's turn. A non-null target
    // implies a current weapon, so gun needs no check.
    if (math::angle(gun->muzzleTransform().forward(), to) <= shootAngle) LaunchWeapon();
  }
}

}  // namespace engine::weapons

#pragma once
// The gun rack of one bike. It sits on a child of the bike and holds the
// bike's weapons in order (the list given in the scene, or else every Weapon
// on its children in child order). One weapon is in hand at a time; the
// others keep their ammunition while put away.
//
// The rider calls, every frame the trigger is held, LaunchWeapon(); the gun
// in hand decides from its fire interval and ammunition whether a shot
// leaves. SwitchWeapon(i) takes weapon i in hand. GetCurrentWeapon() gives
// the gun in hand with its Ammo and AmmoMax, which the HUD reads and the
// ammunition pick-up adds to.
//
// Auto-aim turns the gun in hand toward the nearest target inside a cone
// around the bike's heading and within range (with a clear line of sight);
// auto-shoot fires whenever such a target is lined up.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/weapons/Weapon.h"

namespace engine::weapons {

class WeaponController : public Behaviour {
 public:
  std::vector<Ref<Weapon>> weapons;  // empty: every Weapon on the children, in child order
  int currentIndex = 0;              // weapon in hand
  Ref<GameObject> owner;             // the bike; default the root of this object
  bool showOnlyCurrent = true;       // put the other weapons' objects away

  bool autoAim = false;
  bool autoShoot = false;
  float aimAngle = 25;        // half-angle of the aiming cone around the bike's heading, degrees
  float aimRange = 0;         // 0: the range of the gun in hand
  float aimTurnSpeed = 540;   // degrees per second the gun turns while aiming
  float shootAngle = 6;       // auto-shoot fires when the muzzle points this close to the target, degrees
  LayerSet targetMask{0};     // layers whose objects are targets (their roots)
  std::string targetTag;      // when set, only roots with this tag are targets

  // ---- called by the game ----
  void SwitchWeapon(int index);
  void LaunchWeapon();
  Weapon* GetCurrentWeapon() const;
  // Ammunition back to full: the gun in hand, or every gun.
  void Reload();
  void RefillAll();
  void NextWeapon();
  void PreviousWeapon();
  void SetAutoAim(bool on) { autoAim = on; }
  void SetAutoShoot(bool on) { autoShoot = on; }

  int weaponCount() const { return static_cast<int>(weapons.size()); }
  Weapon* weaponAt(int index) const;
  GameObject* ownerObject() const { return owner.get(); }
  // The target auto-aim has chosen this frame, or null.
  GameObject* currentTarget() const { return target_.get(); }
  // The nearest target in the cone and range with a clear line of fire from
  // the gun in hand; `aimPoint` receives the point it is aimed at.
  GameObject* findTarget(Vec3* aimPoint = nullptr) const;

  void Awake() override;
  void Update() override;

 private:
  void collectWeapons();
  void applyVisibility();
  void aimAt(GameObject* target, const Vec3& point);
  Ref<GameObject> target_;
  std::vector<Quat> restRotations_;  // local rotation of each gun when not aiming
};

}  // namespace engine::weapons

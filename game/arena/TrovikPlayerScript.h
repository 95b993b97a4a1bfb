#pragma once
// The player's rider: takes and scores the flag, takes trail and weapon
// damage, dies (a death ends the match as lost two seconds later), can be
// made invulnerable, receives power-up effects, fires the bike's guns, and
// holds the guidance arrow.
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/WorldInstance.h"

namespace engine {
class Collider;
class Rigidbody;
namespace weapons {
class WeaponController;
class DamageManager;
}  // namespace weapons
namespace motorbike {
class RiderAnimation;
}
}  // namespace engine

namespace game {

class BikeControl;
class GenericPowerup;
class GuidanceArrow;
class PlayerHealthImage;

class TrovikPlayerScript : public engine::Behaviour {
 public:
  bool isDead = false;
  bool isFlagCarrier = false;
  engine::Ref<engine::GameObject> jumpParticle, deadParticle, invulnerableParticle, landParticle, boostParticle, flagObject;
  engine::Ref<engine::GameObject> headFollow;
  bool isInvulnerable = false;
  int livesRemaining = 0;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<GuidanceArrow> arrow;
  engine::Ref<BikeControl> bikeControl;
  engine::Ref<engine::weapons::WeaponController> weapon;
  engine::Ref<engine::weapons::DamageManager> m_DamageManager;
  int damageAmount = 25;
  engine::Ref<PlayerHealthImage> playerHealth;
  bool isShooting = false;
  int health = 100;
  bool AutoAimingOn = true;
  bool AutoShootOn = false;
  engine::Ref<engine::motorbike::RiderAnimation> riderAnimation;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void relocatePlayer();
  void respawn();
  void triggeredFlag();
  void triggeredGoal();
  void TakeDamage(int damage);
  void OnPlayerDie();
  void setPlayerInvulnerable(float time);
  void activateEffect(GenericPowerup* genericPowerup);
  void AddHealth(int add);
  void AddBullet();
  void ChangeGun(int i);
  void Shoot(bool shooting) { isShooting = shooting; }
  void CheckShootAim();
  // Instant death (a "Death" trigger).
  void dieAtOnce();

  // Times the death routine ran (at most once a life).
  int deaths() const { return deaths_; }

 private:
  engine::Routine deathRoutine();
  engine::Routine coolDown(float time, uint64_t serial);
  engine::Routine blink(uint64_t serial);
  engine::Routine rewardText(std::string text);
  void placeOnRandomPoint(float lift);
  void sound(AudioClipName clip);
  void holdRibbonsUntilLanded();
  uint64_t invulnerableSerial_ = 0;
  bool ribbonsHeld_ = false;  // the bike was put down from above: no ribbon until it lands
  int deaths_ = 0;
};

// Connects the fire buttons to the player's rider.
class PlayerShootingScript : public engine::Behaviour {
 public:
  PlayerShootingScript() { frameCallbacks_ = false; }
  void ShootButton(bool shooting);
  void ToggleAutoAiming();
};

// Flashes the screen red for a moment when the rider is hit.
class PlayerHealthImage : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> damageImage;
  float flashSpeed = 5;
  engine::Color flashColour{1, 0, 0, 0.1f};
  engine::Ref<engine::Behaviour> playerAudio;
  bool damaged = false;
  void Start() override;
  void Update() override;
  void TakeDamage();
};

// Holds the full-screen hit flash image for the riders' PlayerHealthImage.
class VuxelGameManager : public engine::Behaviour {
 public:
  VuxelGameManager() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> damageImage;
  static inline engine::WorldInstance<VuxelGameManager> instance;
  void Awake() override;
};

// A stand-alone hit-point counter that fires an event at zero.
class PlayerHealth : public engine::Behaviour {
 public:
  PlayerHealth() { frameCallbacks_ = false; }
  int startingHealth = 100;
  int currentHealth = 100;
  engine::SceneEvent healthZeroEvent;
  void Start() override { currentHealth = startingHealth; }
  void TakeDamage(int damageAmount);
  void ApplyDamage(int damageAmount) { TakeDamage(damageAmount); }
};

}  // namespace game

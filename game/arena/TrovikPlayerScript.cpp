/*
 * Runs the player's rider: trigger contacts, damage and power-ups change its health, flag and
 * invulnerability, and isDead shuts off most of that once it is set. Both ways of dying set
 * isDead, give up a carried flag and start the same coroutine, which throws the bike and opens the
 * game-over panel two seconds later. Managers and the HUD are looked up at each use and may be
 * absent, so callers check for null. Timed effects are coroutines, and a serial number lets a
 * newer shield retire the coroutines of an older one. The small behaviours at the end pass on
 * button presses, fade the hit flash and count hit points.
 */
#include "arena/TrovikPlayerScript.h"

#include "shell/EffectSounds.h"

#include <algorithm>

#include "arena/BikeControl.h"
#include "arena/GamePowerupsManager.h"
#include "arena/GuidanceArrow.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrailAndColliderScript.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGamePlayUIManager.h"
#include "arena/TrovikGoalManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/motorbike/RiderAnimation.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/weapons/DamageManager.h"
#include "engine/weapons/Weapon.h"
#include "engine/weapons/WeaponController.h"
#include "state/AimSettings.h"
#include "state/GlobalGameManager.h"

namespace game {

namespace {
// Without a game manager the level counts as an ordinary one, so the rider can die.
bool tutorialLevel() {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  return gm && gm->isTutorialLevel;
}
TrovikGamePlayUIManager* hud() { return TrovikGamePlayUIManager::instance(); }
}  // namespace

void TrovikPlayerScript::sound(AudioClipName clip) {
  if (SoundManager* sm = SoundManager::instance(world())) sm->playSound(clip);
}

void TrovikPlayerScript::Awake() {
  livesRemaining = 0;
  // Only references left empty are filled in, so anything assigned beforehand wins over the
  // search.
  if (!playerHealth) playerHealth = getComponentInChildren<PlayerHealthImage>(true);
  if (!m_DamageManager) m_DamageManager = getComponent<engine::weapons::DamageManager>();
  if (!arrow) arrow = getComponentInChildren<GuidanceArrow>(true);
  if (!weapon) weapon = getComponentInChildren<engine::weapons::WeaponController>(true);
  if (!riderAnimation) riderAnimation = getComponentInChildren<engine::motorbike::RiderAnimation>(true);
}

void TrovikPlayerScript::Start() {
  if (!rb) rb = getComponent<engine::Rigidbody>();
  if (!bikeControl) bikeControl = getComponent<BikeControl>();
  // Has to follow Awake, which finds the weapon that the settings are pushed into.
  CheckShootAim();
}

// Copies the saved settings into both this rider's flags and the weapon controller, so it must run
// again for a later settings change to reach the weapon. Without a weapon only the flags change.
void TrovikPlayerScript::CheckShootAim() {
  // The arena settings, as the settings panel shows them.
  AutoAimingOn = aim_settings::autoAim();
  AutoShootOn = aim_settings::autoShoot();
  if (weapon) {
    weapon->SetAutoAim(AutoAimingOn);
    weapon->SetAutoShoot(AutoShootOn);
  }
}

void TrovikPlayerScript::Update() {
  // Stands before the isDead test, so a bike that dies in the air still gets its ribbon back on
  // landing. Clearing before emitting makes the new ribbon begin at the landing place.
  if (ribbonsHeld_ && bikeControl && bikeControl->isGrounded()) {
    ribbonsHeld_ = false;
    for (auto* trail : gameObject()->getComponentsInChildren<engine::TrailRenderer>()) {
      trail->Clear();
      trail->setEmitting(true);
    }
  }
  if (isDead) return;
  TrovikGamePlayUIManager* h = hud();
  // Nothing is fired while the game is paused, held button or key alike.
  if ((isShooting || engine::Input::getKey("Right Alt")) && weapon && !(h && h->isPaused())) weapon->LaunchWeapon();
  if (!h) return;
  if (weapon && h->BulletText)
    if (auto* w = weapon->GetCurrentWeapon()) h->BulletText->setText(std::to_string(w->Ammo));
  // The fill runs from 0 to 1 over 100 health points, so 75 health gives 0.75.
  if (h->PlayerHealthBar) h->PlayerHealthBar->setFillAmount(float(health) / 100.f);
}

void TrovikPlayerScript::OnTriggerEnter(engine::Collider* other) {
  if (!other || isDead) return;
  if (other->compareTag("Death")) {
    dieAtOnce();
    return;
  }
  // Trail damage goes through the DamageManager, not straight to TakeDamage, and an invulnerable
  // rider skips it. The "Death" test above comes first, so invulnerability does not help there.
  if (other->compareTag(kTrailTag) && !isInvulnerable && m_DamageManager) {
    // The player's own trail never hurts the player.
    if (auto* block = other->getComponent<SmallTrailBlock>(); block && block->playerTrail) return;
    m_DamageManager->ApplyDamage(damageAmount);
  }
}

// Differs from OnPlayerDie in two ways: it also kills in a tutorial level, and a carried flag is
// spawned anew instead of being dropped where the rider is.
void TrovikPlayerScript::dieAtOnce() {
  if (isDead) return;
  // Set before anything else so that a second trigger or hit during the steps below returns early
  // and cannot start another death routine.
  isDead = true;
  if (isFlagCarrier) {
    if (auto* goals = TrovikGoalManager::instance(world())) goals->OnFlagDropped();
    if (auto* ai = TrovikAiManager::instance(world())) ai->resetAllAi();
    if (auto* fm = TrovikFlagManager::instance(world())) fm->spawnFlag(true);
    isFlagCarrier = false;
  }
  if (riderAnimation) riderAnimation->makeDie();
  startCoroutine(deathRoutine());
  if (rb) rb->setVelocity(engine::Vec3(0));
}

void TrovikPlayerScript::TakeDamage(int damage) {
  if (isDead) return;
  if (playerHealth) playerHealth->TakeDamage();
  health -= damage;
  if (TrovikGamePlayUIManager* h = hud(); h && h->HealthEffect) h->HealthEffect->setTrigger("Show");
  sound(AudioClipName::bulletEffect);
  // OnPlayerDie decides whether this is really a death; in a tutorial level it returns and the
  // rider plays on.
  if (health <= 0) OnPlayerDie();
}

void TrovikPlayerScript::OnPlayerDie() {
  if (tutorialLevel()) return;
  if (isDead) return;  // one death, one death routine
  isDead = true;
  if (isFlagCarrier) {
    if (auto* ai = TrovikAiManager::instance(world())) ai->resetAllAi();
    // The flag is dropped at the rider's position, so this must happen before the death routine
    // throws the bike away from it.
    if (auto* fm = TrovikFlagManager::instance(world())) fm->flagDropped(transform().position(), true, "Player");
    isFlagCarrier = false;
  }
  if (SoundManager* sm = SoundManager::instance(world())) sm->playEnemyTaunt();
  if (bikeControl && riderAnimation) riderAnimation->makeDie();
  startCoroutine(deathRoutine());
}

engine::Routine TrovikPlayerScript::deathRoutine() {
  ++deaths_;
  sound(AudioClipName::PlayerDead);
  if (bikeControl) bikeControl->DisableBikeControls();
  // Controls are switched off one frame before the throw, and the velocities are zeroed after that
  // wait, so the impulse starts from rest.
  co_await engine::NextFrame{};
  if (rb) {
    rb->setVelocity(engine::Vec3(0));
    rb->setAngularVelocity(engine::Vec3(0));
    if (deadParticle) deadParticle->setActive(true);
    engine::Vec3 f = transform().forward() * 200.f;
    // Overwrites the vertical part, so the upward push is the same however the bike is pitched.
    // Facing (0, 0, 1) gives an impulse of (0, 500, 200), and the torque is that vector times
    // 2000.
    f.y = 500.f;
    rb->addForce(f, engine::ForceMode::Impulse);
    rb->addTorque(f * 2000.f, engine::ForceMode::Impulse);
  }
  co_await engine::WaitForSeconds{2.f};
  if (deadParticle) deadParticle->setActive(false);
  // The HUD is fetched only after the wait, so no pointer is held across the two seconds.
  if (TrovikGamePlayUIManager* h = hud()) h->showGameOverPanel(false);
}

// Prefers the path found with the `true` argument and falls back to the other lookup. With no path
// or no waypoints the rider stays where it is, unturned and with its ribbon intact.
void TrovikPlayerScript::placeOnRandomPoint(float lift) {
  engine::WaypointPath* path = engine::WaypointRegistry::getPath("0", true);
  if (!path) path = engine::WaypointRegistry::getPath("0", false);
  if (!path || path->waypointCount() == 0) return;
  // Using the result as an index relies on the integer range leaving out its upper bound: 8
  // waypoints must give 0 to 7.
  engine::Vec3 at = path->waypointPosition(size_t(engine::Random::range(0, int(path->waypointCount()))));
  transform().setRotation(engine::Quat(1, 0, 0, 0));
  transform().setPosition(at + engine::Vec3(0, lift, 0));
  // The ribbon would otherwise stretch from the old place to the new.
  for (auto* trail : gameObject()->getComponentsInChildren<engine::TrailRenderer>()) trail->Clear();
}

// Moves a living rider. The body is kinematic during the move so physics does not act on it, and
// zeroed velocities keep the old momentum from carrying over to the new place. Kinematic mode must
// end last, or the bike would not fall from its two-metre lift.
void TrovikPlayerScript::relocatePlayer() {
  if (rb) {
    rb->setIsKinematic(true);
    rb->setVelocity(engine::Vec3(0));
    rb->setAngularVelocity(engine::Vec3(0));
  }
  placeOnRandomPoint(2.f);
  holdRibbonsUntilLanded();
  sound(AudioClipName::PlayerRespawned);
  if (rb) rb->setIsKinematic(false);
}

void TrovikPlayerScript::holdRibbonsUntilLanded() {
  // Put down two metres up, the bike would draw its ribbon standing up in
  // the air where it fell, in the chase camera's way.
  for (auto* trail : gameObject()->getComponentsInChildren<engine::TrailRenderer>()) trail->setEmitting(false);
  // Update watches this flag and turns the ribbons back on at the first grounded frame.
  ribbonsHeld_ = true;
}

void TrovikPlayerScript::respawn() {
  isDead = false;
  if (flagObject) flagObject->setActive(false);
  // With no lift there is no fall to wait for, so the ribbons are not held back as they are in
  // relocatePlayer.
  placeOnRandomPoint(0.f);
  sound(AudioClipName::PlayerRespawned);
  setPlayerInvulnerable(6);
}

// Each call replaces the shield before it. If one of 6 seconds starts at 0 and another at 4, the
// first coolDown wakes at 6, finds serial 1 against 2 and leaves; the second ends the shield at
// 10.
void TrovikPlayerScript::setPlayerInvulnerable(float time) {
  isInvulnerable = true;
  uint64_t serial = ++invulnerableSerial_;
  startCoroutine(coolDown(time, serial));
  startCoroutine(blink(serial));
}

engine::Routine TrovikPlayerScript::blink(uint64_t serial) {
  for (;;) {
    co_await engine::WaitForSeconds{0.5f};
    // Tested after the wait and before the toggle, so a blink whose shield has ended cannot switch
    // the particle back on.
    if (serial != invulnerableSerial_ || !isInvulnerable) co_return;
    if (invulnerableParticle) invulnerableParticle->setActive(!invulnerableParticle->activeSelf());
  }
}

engine::Routine TrovikPlayerScript::coolDown(float time, uint64_t serial) {
  co_await engine::WaitForSeconds{time};
  if (serial != invulnerableSerial_) co_return;  // a later shield took over
  isInvulnerable = false;
  // Blinking may have stopped with the particle showing, so it is hidden explicitly.
  if (invulnerableParticle) invulnerableParticle->setActive(false);
}

void TrovikPlayerScript::triggeredFlag() {
  if (isDead) return;
  TrovikFlagManager* fm = TrovikFlagManager::instance(world());
  // A flag that is already caught cannot be taken again, whoever holds it.
  if (!fm || fm->isFlagCaught) return;
  if (flagObject) flagObject->setActive(true);
  isFlagCarrier = true;
  fm->flagCaught(true, "Player");
}

void TrovikPlayerScript::triggeredGoal() {
  if (isDead || !isFlagCarrier) return;
  TrovikGoalManager* goals = TrovikGoalManager::instance(world());
  if (!goals || !goals->currentGoal) return;
  if (flagObject) flagObject->setActive(false);
  // Cleared before goalScored, so touching the goal again cannot score the same flag twice.
  isFlagCarrier = false;
  goals->goalScored(true, "Player");
}

void TrovikPlayerScript::activateEffect(GenericPowerup* p) {
  if (!p) return;
  playEffect(p->powerUpType == PowerUpType::shield ? "Sounds/Arena/Shield" : "Sounds/Arena/PowerUp", 0.6f);
  switch (p->powerUpType) {
    case PowerUpType::shield: setPlayerInvulnerable(p->powerupValue); break;
    case PowerUpType::life: livesRemaining += int(p->powerupValue); break;
    case PowerUpType::healthshield: AddHealth(engine::Random::range(15, 25)); break;
    case PowerUpType::bullets: AddBullet(); break;
    case PowerUpType::boost:
    case PowerUpType::coins:
    case PowerUpType::surprise: break;
  }
}

void TrovikPlayerScript::AddHealth(int add) {
  // Capped at 100: 90 plus 20 gives 100 and a full bar.
  health = std::min(health + add, 100);
  TrovikGamePlayUIManager* h = hud();
  if (h && h->PlayerHealthBar) h->PlayerHealthBar->setFillAmount(float(health) / 100.f);
  if (h && h->RewardText) {
    startCoroutine(rewardText("+ " + std::to_string(add) + " HEALTH"));
    sound(AudioClipName::SheildPickUp);
  }
}

void TrovikPlayerScript::AddBullet() {
  if (!weapon) return;
  engine::weapons::Weapon* w = weapon->GetCurrentWeapon();
  if (!w) return;
  // Integer division gives a quarter of the maximum rounded down: AmmoMax 30 adds 7, and a maximum
  // below 4 adds nothing.
  int add = w->AmmoMax / 4;
  w->Ammo += add;
  TrovikGamePlayUIManager* h = hud();
  if (h && h->BulletText) h->BulletText->setText(std::to_string(w->Ammo));
  if (h && h->RewardText) {
    startCoroutine(rewardText("+ " + std::to_string(add) + " AMMO"));
    sound(AudioClipName::bulletPickUp);
  }
}

// The text is taken by value so the coroutine owns its copy across the wait. The HUD is looked up
// again afterwards because it may have gone in those two seconds.
engine::Routine TrovikPlayerScript::rewardText(std::string text) {
  TrovikGamePlayUIManager* h = hud();
  if (!h || !h->RewardText) co_return;
  h->RewardText->setText(text);
  h->RewardText->gameObject()->setActive(true);
  co_await engine::WaitForSeconds{2.f};
  if (TrovikGamePlayUIManager* h2 = hud(); h2 && h2->RewardText) h2->RewardText->gameObject()->setActive(false);
}

void TrovikPlayerScript::ChangeGun(int i) {
  if (weapon) weapon->SwitchWeapon(i);
}

// ---- helpers ----

void PlayerShootingScript::ShootButton(bool shooting) {
  // The rider is looked up through the spawn manager at each press, so the button does nothing
  // until a player exists.
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  if (sm && sm->player) sm->player->Shoot(shooting);
}

void PlayerShootingScript::ToggleAutoAiming() {
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  if (sm && sm->player) sm->player->AutoAimingOn = !sm->player->AutoAimingOn;
}

void PlayerHealthImage::Start() {
  if (VuxelGameManager* v = VuxelGameManager::instance(world())) damageImage = v->damageImage;
}

void PlayerHealthImage::TakeDamage() {
  damaged = true;
  // playerAudio is held as a plain Behaviour; the cast yields null for any other kind, and then
  // the hit is silent.
  if (auto* a = dynamic_cast<engine::AudioSource*>(playerAudio.get())) a->play();
}

void PlayerHealthImage::Update() {
  if (!damageImage) return;
  auto* img = damageImage->getComponent<engine::ui::Graphic>();
  if (!img) return;
  // A hit shows the full flash colour for one Update, and later frames fade it out. Several hits
  // before an Update make one flash.
  if (damaged) {
    img->setColor(flashColour);
  } else {
    engine::Color c = img->getColor();
    // The share of colour lost this frame. At speed 5 and 0.02 s it is 0.1, so alpha 0.1 falls to
    // 0.09. The cap at 1 keeps a frame longer than 0.2 s from pushing the colour below zero.
    float k = std::min(1.f, flashSpeed * engine::Time::deltaTime());
    c.r -= c.r * k;
    c.g -= c.g * k;
    c.b -= c.b * k;
    c.a -= c.a * k;
    img->setColor(c);
  }
  damaged = false;
}

void VuxelGameManager::Awake() {
  if (!instance(world())) instance.set(world(), this);  // the first one keeps it
}

void PlayerHealth::TakeDamage(int damageAmount) {
  // Damage equal to or above what is left stops at exactly zero and fires the event: 30 against 20
  // left gives 0, not -10.
  if (damageAmount >= currentHealth) {
    currentHealth = 0;
    healthZeroEvent.invoke();
  } else {
    currentHealth -= damageAmount;
  }
}

}  // namespace game

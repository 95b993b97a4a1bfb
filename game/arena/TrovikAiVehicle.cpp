/*
 * Runs one enemy rider as a state machine over two movers: a PathMover for patrolling waypoints
 * and a NavMeshAgent for heading to a target. A behaviour is requested by writing currentState;
 * stateRoutine checks every 1.5 s and, when it differs from previousState, sets the agent's speed
 * and runs applyState once. FixedUpdate keeps the aim fresh after a state has been entered. The
 * flag, goal and death handlers change the state and report to the managers, and a revival needs
 * resetState first, then restartRoutines.
 */
#include "arena/TrovikAiVehicle.h"

#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrailAndColliderScript.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathMover.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/weapons/DamageManager.h"
#include "state/GlobalGameManager.h"
#include "ui_kit/QelMessagingSystem.h"

namespace game {

const std::array<const char*, 27> TrovikAiVehicle::names = {
    "NeonViper", "GridGhost", "VoltRunner", "PixelFang", "ByteRider", "LaserLynx", "NullPointer", "CircuitCat",
    "HexHound", "ZeroCool", "DataDrift", "SparkPlug", "QuantumQ", "GlitchKing", "TurboTron", "ArcAngel",
    "IonStorm", "RetroRex", "FluxFury", "VectorVic", "OhmRaider", "BitBandit", "CyanSpectre", "RazorRay",
    "SynthWolf", "PulsePilot", "LastLight"};

namespace {
bool tutorialLevel() {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  return gm && gm->isTutorialLevel;
}
}  // namespace

// Null while there is no spawn manager or no player, so callers have to check before using it.
engine::GameObject* TrovikAiVehicle::playerBike() const {
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  return sm && sm->player ? sm->player->gameObject() : nullptr;
}

void TrovikAiVehicle::Start() {
  started_ = true;
  if (!navMeshAgent) navMeshAgent = getComponent<engine::NavMeshAgent>();
  if (!m_DamageManager) m_DamageManager = getComponent<engine::weapons::DamageManager>();
  if (navMeshAgent && tutorialLevel()) navMeshAgent->speed *= 0.5f;
  if (!navMove) navMove = getComponent<engine::PathMover>();
  if (!rb) rb = getComponent<engine::Rigidbody>();
  currentPath = arenaPath(tutorialLevel());
  if (navMove && currentPath) {
    // The max keeps the range from being empty: a path without waypoints gives range(0, 1) instead
    // of range(0, 0).
    navMove->startPoint = engine::Random::range(0, std::max<int>(1, int(currentPath->waypointCount())));
    navMove->setPath(currentPath.get());
  }
  startCoroutine(stateRoutine());
  startCoroutine(readyRoutine());
  if (thumbImage) {
    int k = engine::Random::range(0, 9);
    thumbImage->setSprite("Avatars/" + std::to_string(k));
  }
  if (nameText) nameText->setText(names[size_t(engine::Random::range(0, 26))]);
}

void TrovikAiVehicle::OnEnable() {
  int styles = markStyleCount();
  // The last style is the one triggeredFlag gives to a flag carrier, so the upper bound stays
  // below it when there are enough styles. With 6 styles the call is range(0, 3) and a carrier
  // gets style 5; with four or fewer the bound is 1.
  if (styles > 0) markTargetWithStyle(gameObject(), engine::Random::range(0, std::max(1, styles - 3)));
}

void TrovikAiVehicle::OnDisable() { unmarkTarget(gameObject()); }

// Until this sets isAiReady, triggeredFlag and triggeredGoal refuse, so a new or revived rider
// cannot take the flag or score for two seconds.
engine::Routine TrovikAiVehicle::readyRoutine() {
  co_await engine::WaitForSeconds{2.f};
  isAiReady = true;
}

engine::Routine TrovikAiVehicle::stateRoutine() {
  for (;;) {
    co_await engine::WaitForSeconds{1.5f};
    // Compares against the last state entered, so a change that is undone between two checks is
    // never applied.
    if (currentState != previousState) {
      // Speed and stopping distance go in first, so the destination that applyState sets is
      // followed with the new state's values.
      setNavAgentProperties();
      previousState = currentState;
      applyState();
    }
  }
}

// Call after resetState: that clears isAiReady and sets previousState, which these two routines
// then work from.
void TrovikAiVehicle::restartRoutines() {
  startCoroutine(stateRoutine());
  startCoroutine(readyRoutine());
}

void TrovikAiVehicle::setNavAgentProperties() {
  if (!navMeshAgent) return;
  // Idle and Dead keep these defaults. The flag and goal states use a stopping distance of 0
  // because the rider has to reach the spot itself, while fightPlayer holds off at 15.
  float speed = 10, stop = 10;
  switch (currentState) {
    case AIState::ChasingPlayer: speed = 20, stop = 5; break;
    case AIState::ChasingFlag:
    case AIState::ScoringGoal: speed = 15, stop = 0; break;
    case AIState::Waypoints: speed = 10, stop = 5; break;
    case AIState::fightPlayer: speed = 10, stop = 15; break;
    case AIState::Idle:
    case AIState::Dead: break;
  }
  navMeshAgent->speed = speed;
  navMeshAgent->stoppingDistance = stop;
}

// Halts both movers so that the next state starts from rest. It also enables the agent, so a
// caller that wants it off, such as OnEnemyDie, must disable it after this call and not before.
void TrovikAiVehicle::stopAiAgent() {
  if (!navMeshAgent) return;
  navMeshAgent->setEnabled(true);
  if (navMove) navMove->stop();
  if (navMeshAgent->isOnNavMesh()) navMeshAgent->isStopped = true;
}

void TrovikAiVehicle::aimAt(const engine::Vec3& target, bool force) {
  if (!navMeshAgent || !navMeshAgent->isOnNavMesh()) return;
  double now = engine::Time::time();
  // Limits path searches: a new one is made when the target has moved by replanDistance or
  // replanInterval has passed, and `force` skips both tests. The distance is measured from the
  // last planned target, so many small moves add up until they trigger one.
  if (!force && glm::length(target - lastAim_) < replanDistance && now - lastPlan_ < replanInterval) return;
  lastAim_ = target;
  lastPlan_ = now;
  ++replans_;
  navMeshAgent->setDestination(target);
  // Undoes the halt from stopAiAgent; without this the agent would have a destination but stay
  // stopped.
  navMeshAgent->isStopped = false;
}

void TrovikAiVehicle::chaseSetup(bool fight) {
  stopAiAgent();
  engine::GameObject* p = playerBike();
  if (!p) return;
  aimAt(p->transform().position(), true);
  // Both offsets are set once per entry and then added by FixedUpdate: 30 ahead of the player and
  // up to 30 to either side. They are world vectors, so they do not turn with the player
  // afterwards.
  forwardOffset = p->transform().forward() * 30.f;
  float r = fight ? float(engine::Random::range(-30, 30)) : engine::Random::range(-30.f, 30.f);
  RightOffset = p->transform().right() * r;
}

void TrovikAiVehicle::applyState() {
  ++statesEntered_;
  switch (currentState) {
    case AIState::Idle:
      stopAiAgent();
      break;
    case AIState::ChasingPlayer:
      chaseSetup(false);
      break;
    case AIState::fightPlayer:
      chaseSetup(true);
      break;
    case AIState::ChasingFlag:
    case AIState::ScoringGoal: {
      stopAiAgent();
      // May stay null, in which case the rider waits with its agent stopped. For ScoringGoal,
      // FixedUpdate sets it moving once a goal exists.
      engine::GameObject* target = nullptr;
      if (currentState == AIState::ChasingFlag) {
        if (auto* fm = TrovikFlagManager::instance(world())) target = fm->currentFlag.get();
      } else if (auto* gm = TrovikGoalManager::instance(world())) {
        target = gm->currentGoal.get();
      }
      if (target) aimAt(target->transform().position(), true);
      break;
    }
    case AIState::Waypoints:
      stopAiAgent();
      if (navMove && currentPath) {
        navMove->moveToPath = true;
        navMove->startPoint = engine::Random::range(0, std::max<int>(1, int(currentPath->waypointCount())));
        navMove->setPath(currentPath.get());
      }
      break;
    case AIState::Dead:
      // OnEnemyDie has already stopped the agent and started deathRoutine, so entering this state
      // needs no further work.
      break;
  }
}

void TrovikAiVehicle::FixedUpdate() {
  if (currentState == AIState::ScoringGoal && previousState == AIState::ScoringGoal) {
    // The goal appears after the carrier took the flag: head for it once it stands.
    if (auto* gm = TrovikGoalManager::instance(world()); gm && gm->currentGoal && navMeshAgent && !navMeshAgent->hasPath())
      aimAt(gm->currentGoal->transform().position(), false);
  }
  if (currentState != AIState::ChasingPlayer && currentState != AIState::fightPlayer) return;
  if (previousState != currentState) return;  // not entered yet
  engine::GameObject* p = playerBike();
  if (!p) return;
  engine::Vec3 aim = p->transform().position() + forwardOffset + RightOffset;
  aimAt(aim, false);
  // Close to its aim point, the rider turns to face the player. Dropping the height keeps it
  // level, and the length test avoids normalizing a zero vector. The turn covers a share of the
  // remaining angle: at a step of 0.02 s that is 0.06, with a cap of 1 for long steps.
  if (navMeshAgent && glm::length(transform().position() - navMeshAgent->destination()) < 5.f) {
    engine::Vec3 to = p->transform().position() - transform().position();
    to.y = 0;
    if (glm::length(to) > 1e-3f) {
      engine::Quat look = engine::math::lookRotation(glm::normalize(to));
      transform().setRotation(glm::slerp(transform().rotation(), look, std::min(1.f, engine::Time::deltaTime() * 3.f)));
    }
  }
  // A fight ends 10 s after ActivateFighting and the rider goes back to patrolling. ChasingPlayer
  // has no such limit.
  if (currentState == AIState::fightPlayer && engine::Time::time() > timeAIattack + 10.0) currentState = AIState::Waypoints;
}

void TrovikAiVehicle::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->compareTag(kTrailTag)) return;
  // Blocks of the player's trail name no rider, so they pass this test and do damage, as do blocks
  // laid by other riders.
  if (auto* block = other->getComponent<SmallTrailBlock>(); block && block->trovikAiVehicle == this) return;  // its own trail
  if (currentState == AIState::Dead) return;
  if (m_DamageManager) m_DamageManager->ApplyDamage(damageAmount);
}

void TrovikAiVehicle::ActivateFighting() {
  // Only a patrolling rider can be drawn into a fight, so chasers and flag carriers keep their
  // task.
  if (currentState != AIState::Waypoints) return;
  timeAIattack = engine::Time::time();
  currentState = AIState::fightPlayer;
}

void TrovikAiVehicle::triggeredFlag() {
  // Dead or unready riders cannot take the flag, and neither can anyone while time runs at 0.6 of
  // normal speed or slower.
  if (currentState == AIState::Dead || !isAiReady || engine::Time::timeScale() <= 0.6f) return;
  TrovikFlagManager* fm = TrovikFlagManager::instance(world());
  if (!fm || fm->isFlagCaught) return;
  int styles = markStyleCount();
  if (styles > 0) markTargetWithStyle(gameObject(), styles - 1);
  if (flagObject) flagObject->setActive(true);
  // Carrier mark and state are set before the flag manager is told, so whatever it triggers
  // already finds this rider through getVehicleWithFlag.
  isFlagCarrier = true;
  currentState = AIState::ScoringGoal;
  fm->flagCaught(false, aiName);
}

void TrovikAiVehicle::triggeredGoal() {
  if (currentState == AIState::Dead || !isAiReady || !isFlagCarrier) return;
  if (flagObject) flagObject->setActive(false);
  // State and carrier mark are settled before goalScored is called; done afterwards, they would
  // overwrite a reset made during that call.
  currentState = AIState::Idle;
  isFlagCarrier = false;
  if (auto* gm = TrovikGoalManager::instance(world())) gm->goalScored(false, aiName);
}

void TrovikAiVehicle::OnEnemyDie() {
  // Dead is set right after this test, so a repeated call returns here and the flag drop, the
  // taunt and the kill count happen once per death.
  if (currentState == AIState::Dead) return;
  currentState = AIState::Dead;
  if (engine::Transform* tp = transform().find("TrackingPoint")) tp->gameObject()->setActive(false);
  stopAiAgent();
  // Has to follow stopAiAgent, which enables the agent.
  if (navMeshAgent) navMeshAgent->setEnabled(false);
  if (isFlagCarrier) {
    // Dropped at the place of death, before the push in deathRoutine throws the bike away.
    if (auto* fm = TrovikFlagManager::instance(world())) fm->flagDropped(transform().position(), false, aiName);
    isFlagCarrier = false;
  }
  if (SoundManager* sm = SoundManager::instance(world())) sm->playPlayerTaunt();
  startCoroutine(deathRoutine());
  if (QelMessagingSystem* ms = QelMessagingSystem::instance(world()))
    ms->showPanel("OnScreenMessageCenterGreen", nullptr, "", "Enemy Destroyed", 2, ShowAnimationType::none, nullptr, 0, false);
  if (TrovikAiManager* ai = TrovikAiManager::instance(world())) ai->aiDied();
}

void TrovikAiVehicle::giveArtificialPushOnDeath() {
  // The mover is switched off so that it does not steer the bike against the push.
  if (navMove) navMove->setEnabled(false);
  engine::GameObject* p = playerBike();
  if (!rb || !p) return;
  engine::Vec3 f = p->transform().forward() * 1500.f;
  // Replaces the height part instead of adding to it, so the upward push is 500 whatever the pitch
  // of the player's bike.
  f.y = 500.f;
  rb->addForce(f, engine::ForceMode::Impulse);
}

engine::Routine TrovikAiVehicle::deathRoutine() {
  if (SoundManager* sm = SoundManager::instance(world())) sm->playSound(AudioClipName::AIDead);
  co_await engine::NextFrame{};
  isAiReady = false;
  if (flagObject) flagObject->setActive(false);
  if (deadParticles) deadParticles->setActive(true);
  if (navMeshAgent) {
    stopAiAgent();
    navMeshAgent->setEnabled(false);
  }
  giveArtificialPushOnDeath();
  // Leaves the wreck and its particles in view for six seconds before the object goes inactive.
  // The rider stays in the manager's list for a later reset.
  co_await engine::WaitForSeconds{6.f};
  if (deadParticles) deadParticles->setActive(false);
  if (rb) {
    rb->setVelocity(engine::Vec3(0));
    rb->setAngularVelocity(engine::Vec3(0));
  }
  gameObject()->setActive(false);
}

void TrovikAiVehicle::resetState() {
  isAiReady = false;
  if (deadParticles) deadParticles->setActive(false);
  if (flagObject) flagObject->setActive(false);
  // Both movers were switched off by the death and have to be on again before the patrol state is
  // entered.
  if (navMeshAgent) navMeshAgent->setEnabled(true);
  if (navMove) navMove->setEnabled(true);
  // Deliberately differs from the Waypoints set below: stateRoutine acts only on a difference, so
  // this makes it enter the patrol afresh even for a rider that was already patrolling.
  previousState = AIState::Idle;
  isFlagCarrier = false;
  if (rb) {
    rb->setVelocity(engine::Vec3(0));
    rb->setAngularVelocity(engine::Vec3(0));
  }
  if (navMeshAgent) navMeshAgent->setVelocity(engine::Vec3(0));
  transform().setRotation(engine::Quat(1, 0, 0, 0));
  currentState = AIState::Waypoints;
  // A revived rider gets its hit points back, so it can be hurt and killed again.
  if (m_DamageManager) m_DamageManager->HP = resetHitPoints;
}

}  // namespace game

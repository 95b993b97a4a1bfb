/*
 * Runs small endless motions in three ways: coroutines that wait between steps (spikes, random
 * turns), per-frame updates (spinner, loading wheel) and a looping tween (pulse). The pulse
 * remembers the scale its object had at first, and ends the running tween before starting another.
 */
#include "props/Decorations.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenAnimation.h"

namespace game {

using engine::Vec3;

void SpikesScript::Start() {
  if (!spikeAnimation) spikeAnimation = getComponent<engine::TweenAnimation>();
  if (spikeAnimation) startCoroutine(cycle());
}

// Up and down take turns, each held for the wait: playing up and down at
// the same moment would leave the spikes still after the first rise.
engine::Routine SpikesScript::cycle() {
  for (;;) {
    MoveUp();
    co_await engine::WaitForSeconds{spikesWaitTime};
    MoveDown();
    co_await engine::WaitForSeconds{spikesWaitTime};
  }
}

void SpikesScript::MoveSpikes() { MoveUp(); }

void SpikesScript::MoveUp() {
  if (spikeAnimation) spikeAnimation->playForward();
}

void SpikesScript::MoveDown() {
  if (spikeAnimation) spikeAnimation->playBackwards();
}

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
  angle.y += 100.f * engine::Time::deltaTime();
  // Keeps the angle small; a sum that grew for hours would lose float precision and turn in
  // visible steps.
  angle.y = engine::math::wrapAngle360(angle.y);
  transform().setEulerAngles(angle);
}

void RandomRotationAfter::OnEnable() { startCoroutine(turn()); }

engine::Routine RandomRotationAfter::turn() {
  for (;;) {
    co_await engine::WaitForSeconds{static_cast<float>(time)};
    // Sets the angle rather than adding to it, so turns do not build up.
    transform().setLocalEulerAngles(Vec3(0, 0, static_cast<float>(engine::Random::range(0, 90))));
  }
}

void Pulsator::OnEnable() {
  if (!myTransfrom) myTransfrom = gameObject();
  pulseScale(1.2f, 1.f);
}

void Pulsator::OnDisable() {
  stopPulsing();
  // Back to the rest scale, so the next pulse starts from it.
  if (haveRest_ && myTransfrom) myTransfrom->transform().setLocalScale(restScale_);
}

void Pulsator::pulseScale(float scale, float pulsingFrequency) {
  stopPulsing();
  if (!myTransfrom) myTransfrom = gameObject();
  engine::Transform& t = myTransfrom->transform();
  // Read once only: a second call in mid-pulse would otherwise take a swollen scale, say 1.1, as
  // the rest scale.
  if (!haveRest_) {
    restScale_ = t.localScale();
    haveRest_ = true;
  }
  myTween = engine::tween::scale(t, scale, pulsingFrequency)
                .setLoops(-1, engine::LoopType::Yoyo)
                .setEase(engine::Ease::InOutSine);
}

void Pulsator::stopPulsing() {
  if (myTween) myTween.kill();
  myTween = engine::Tween();
}

void LoadingWheel::Update() {
  engine::GameObject* wheel = loadingWheel ? loadingWheel.get() : gameObject();
  // The factor 60 makes speed independent of the frame rate: -2 gives -120 degrees a second, which
  // is -4 degrees a frame at 30 frames a second.
  wheel->transform().rotate(Vec3(0, 0, speed * engine::Time::unscaledDeltaTime() * 60.f));
}

}  // namespace game

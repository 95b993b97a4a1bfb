/*
 * Lays a chain of solid blocks behind a moving bike by recycling a fixed pool. LateUpdate measures
 * the speed from the change in position and sets drawTrail; the emitter coroutine reads that flag,
 * samples a pose and hands it to PlaceCollider, which switches on a free block. A block's own
 * inactive flag is what marks it as free, and its TrailCollider sets that flag back when the
 * lifetime ends. The emitter builds the pool after a two-second delay, so it lays nothing before
 * then.
 */
#include "arena/TrailAndColliderScript.h"

#include "shell/EffectSounds.h"

#include <algorithm>

#include "arena/TrovikGameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void TrailCollider::OnEnable() { startCoroutine(expire()); }

engine::Routine TrailCollider::expire() {
  co_await engine::WaitForSeconds{destroyAfter};
  gameObject()->setActive(false);
}

void TrailAndColliderScript::OnEnable() {
  startCoroutine(emitter());
  // Measuring starts from the present place; a position left from before the emitter was enabled
  // again would show up as a burst of speed.
  oldPos = transform().position();
  drawTrail = true;
}

void TrailAndColliderScript::OnDestroy() {
  // A container this emitter made at the scene root goes with it.
  if (ownsContainer_ && trailColliderContaner) engine::destroy(trailColliderContaner.get());
}

void TrailAndColliderScript::LateUpdate() {
  float dt = engine::Time::deltaTime();
  newPos = transform().position();
  // With a zero time step the last speed and flag stand, which also avoids dividing by zero.
  // Moving 0.1 in 0.02 s gives 5, above kMinSpeed; moving 0.06 gives 3 and no trail.
  if (dt > 0) {
    media = newPos - oldPos;
    thisRbVelocity = media / dt;
    drawTrail = glm::length(thisRbVelocity) > kMinSpeed;
  }
  oldPos = newPos;
  // The trail hums where it is being laid; a frozen match holds the hum.
  bool humming = drawTrail && shoulDraw && activeBlocks() > 0 && engine::Time::timeScale() >= 0.01f;
  // The loop source is made when first needed, then updated every frame so that it falls silent as
  // well as starts.
  if (humming || hum_) {
    if (!hum_) hum_ = loopOn(*gameObject(), "Trail Hum", "Sounds/Arena/TrailHum", 0.15f, true);
    setLoopPlaying(hum_.get(), humming);
  }
}

namespace {
bool matchOver() {
  TrovikGameManager* gm = TrovikGameManager::instance();
  return gm && gm->isGameOver;
}
}  // namespace

engine::Routine TrailAndColliderScript::emitter() {
  co_await engine::WaitForSeconds{2.f};
  if (!trailColliderContaner) {
    trailColliderContaner = engine::GameObject::create("TrailColliderContainer");
    ownsContainer_ = true;
  }
  CreateColliderPool(trailColliderContaner.get());
  if (matchOver()) co_return;
  for (;;) {
    if (drawTrail) {
      // The pose is taken before the wait and used after it, so the block stands where the bike
      // was and not on top of it. At 20 m/s and a wait of 0.1 s it is 2 m behind.
      engine::Vec3 sample = transform().position() + transform().up() / 3.f;
      engine::Vec3 angles = transform().eulerAngles();
      co_await engine::WaitForSeconds{colliderWaitTime};
      PlaceCollider(sample, angles);
    } else {
      // Gives up the frame while the bike is slow; without a wait here the loop would spin without
      // ever letting drawTrail change.
      co_await engine::NextFrame{};
      if (matchOver()) co_return;
    }
  }
}

void TrailAndColliderScript::CreateColliderPool(engine::GameObject* parentobj) {
  // The pool is made once; enabling the emitter again (a rider revived after
  // a reset) keeps using the same blocks.
  if (!colliderPool.empty()) return;
  int layer = engine::Layers::nameToLayer(layerMask);
  if (layer < 0) {
    engine::Log::warning("Arena", "trail layer '", layerMask, "' is not named; blocks stay on Default");
    layer = 0;
  }
  colliderPool.reserve(kPoolSize);
  for (int i = 0; i < kPoolSize; ++i) {
    engine::GameObject* block = engine::GameObject::create("TrailColliderBlock", parentobj);
    block->setActive(false);
    block->setTag(tagOfTrail);
    block->setLayer(layer);
    block->addComponent<engine::BoxCollider>();
    auto* owner = block->addComponent<SmallTrailBlock>();
    owner->trovikAiVehicle = aiVehicle;
    owner->playerTrail = !aiVehicle;
    auto* life = block->addComponent<TrailCollider>();
    // A lifetime of zero or less falls back to 3 s. With a block every 0.1 s, about 30 are then
    // out at once, well within the pool of 100.
    life->destroyAfter = colliderLifeTime > 0 ? colliderLifeTime : 3.f;
    colliderPool.emplace_back(block);
  }
}

void TrailAndColliderScript::PlaceCollider(engine::Vec3 pos, engine::Vec3 roataionAngles) {
  engine::Transform* freeBlock = nullptr;
  for (auto& t : colliderPool)
    if (t && !t->activeSelf()) {
      freeBlock = &t->transform();
      break;
    }
  if (freeBlock) {
    // The block is as long as the distance from the last sample, so neighbours join into a wall.
    // The cap of 4 keeps a sudden jump in position from producing a huge block.
    float length = std::clamp(glm::length(pos - oldPosition), 0.f, 4.f);
    freeBlock->setPosition(pos - engine::Vec3(0, 0.5f, 0));
    freeBlock->setEulerAngles(roataionAngles);
    freeBlock->setLocalScale(engine::Vec3(0.1f, 1.4f, length));
    freeBlock->gameObject()->setActive(true);
    ++placements_;
  } else {
    ++skipped_;
  }
  // Moved on even when no block was free, so the next block covers its own stretch instead of
  // reaching back over the gap.
  oldPosition = pos;
}

void TrailAndColliderScript::stopDrawingTrails(bool shouldDraw) {
  if (shouldDraw) {
    drawTrail = false;
    if (trailColliderContaner) trailColliderContaner->setActive(false);
  } else {
    drawTrail = true;
    if (trailColliderContaner) {
      trailColliderContaner->setActive(true);
      // Hiding the container leaves each block's own flag unchanged. Without this loop, old pieces
      // of trail would show again with it.
      for (auto& t : colliderPool)
        if (t) t->setActive(false);
    }
  }
}

// Looks at the whole hierarchy, so blocks under a hidden container are not counted, though
// PlaceCollider, which tests activeSelf, still treats them as taken.
int TrailAndColliderScript::activeBlocks() const {
  int n = 0;
  for (auto& t : colliderPool)
    if (t && t->activeInHierarchy()) ++n;
  return n;
}

}  // namespace game

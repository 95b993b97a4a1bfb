/*
 * Pushes a body up at its lift point according to how deep that point lies. TankDrown applies this
 * in each physics step; TankFloater inherits it and adds a per-frame bob of the lift point and a
 * steady push. WaterMovement is separate and only scrolls a texture.
 */
#include "machine/Buoyancy.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace game {

engine::Vec3 buoyancyForce(float pointY, float verticalVelocity, float waterLevel, float floatHeight, float bounceDamp,
                           const engine::Vec3& gravity) {
  if (floatHeight == 0) return engine::Vec3(0);
  // At the water level k is 1, which cancels gravity's vector; with floatHeight 2, a point 1 above
  // the water gives 0.5, and 2 above gives none.
  float k = 1 - (pointY - waterLevel) / floatHeight;
  if (k <= 0) return engine::Vec3(0);
  // A fast rise can turn the force downward: k 0.1, velocity 4 and damping 0.05 give a factor of
  // -0.1.
  return -gravity * (k - verticalVelocity * bounceDamp);
}

void TankDrown::OnEnable() {
  _rigidbody = getComponent<engine::Rigidbody>();
  if (!_rigidbody) engine::Log::warning("Machine", gameObject()->name(), ": buoyancy without a rigid body does nothing");
}

void TankDrown::FixedUpdate() { lift(); }

void TankDrown::lift() {
  auto* body = _rigidbody.get();
  if (!body) return;
  engine::Vec3 p = transform().position() + transform().transformDirection(buoyancyCentreOffset);
  engine::Vec3 f = buoyancyForce(p.y, body->velocity().y, waterLevel, floatHeight, bounceDamp, engine::Physics::gravity());
  if (f != engine::Vec3(0)) body->addForceAtPosition(f, p);
}

void TankFloater::Update() {
  if (engine::Time::timeScale() == 0) return;
  // Both the bob and the push are given per 60 fps frame; scaled to this
  // frame's length they come to the same per second at any frame rate.
  const float frames = engine::Time::referenceFrames();
  float z = buoyancyCentreOffset.z;
  // The direction changes only at the ends and is kept in between. It starts at 0, so the bob
  // begins only if the offset starts at or beyond an end, as the default 0 does.
  if (z >= maxBuoyancyCentreOffset)
    direction = -1;
  else if (z <= minBuoyancyCentreOffset)
    direction = 1;
  buoyancyCentreOffset.z = z + direction * 0.001f * frames;
  if (auto* body = _rigidbody.get()) {
    engine::Vec3 up = Water ? Water->transform().up() : engine::Vec3(0, 1, 0);
    body->addForce(up * (floatingSpeed * frames));
  }
}

void WaterMovement::Start() {
  if (!rend) rend = getComponent<engine::MeshRenderer>();
}

void WaterMovement::Update() {
  if (!rend) return;
  if (auto m = rend->sharedMaterial())
    m->setTextureOffset("_MainTex", engine::Vec2(0, static_cast<float>(engine::Time::time()) * scrollSpeed));
}

}  // namespace game

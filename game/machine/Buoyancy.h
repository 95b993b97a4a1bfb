#pragma once
// Buoyancy of a tracked machine, on its root: TankFloater in water (lifts
// it and rocks it gently), TankDrown in the swamp (holds it at a lower
// level). The surface detector enables at most one of them.
//
// Each physics step, with p the lift point (machine position plus the
// offset in the machine's frame) and k = 1 - (p.y - waterLevel) / floatHeight:
// if k > 0, a force of -gravity x (k - vertical velocity x bounceDamp) at p.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class Rigidbody;
class MeshRenderer;
}  // namespace engine

namespace game {

// The lift force for a point at height `pointY` moving up at `verticalVelocity`.
engine::Vec3 buoyancyForce(float pointY, float verticalVelocity, float waterLevel, float floatHeight, float bounceDamp,
                           const engine::Vec3& gravity);

class TankDrown : public engine::Behaviour {
 public:
  float waterLevel = 0;
  float floatHeight = 2;
  engine::Vec3 buoyancyCentreOffset{0};
  float bounceDamp = 0.05f;
  float minBuoyancyCentreOffset = -0.25f;
  float maxBuoyancyCentreOffset = 0;
  float floatingSpeed = 10;
  engine::Ref<engine::Rigidbody> _rigidbody;

  void OnEnable() override;
  void FixedUpdate() override;

 protected:
  void lift();
};

class TankFloater : public TankDrown {
 public:
  float direction = 0;
  engine::Ref<engine::GameObject> Water;
  void Update() override;
};

// Scrolls "_MainTex" of its renderer's material along V with game time.
class WaterMovement : public engine::Behaviour {
 public:
  float scrollSpeed = 0.5f;
  engine::Ref<engine::MeshRenderer> rend;
  void Start() override;
  void Update() override;
};

}  // namespace game

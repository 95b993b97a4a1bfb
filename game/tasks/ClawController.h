#pragma once
// The claw's grip. A log is gripped when both jaws touch something in the
// same contact period and the ray from the pulley block (along its up axis)
// meets an object on layer "Trees": the log loses its body and collider and
// hangs from the pulley until the drop zone releases it.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/physics/Physics.h"

namespace game {

class ClawController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> clawPulleyObject;
  engine::Ref<engine::GameObject> clawFrontObject;
  engine::Ref<engine::GameObject> clawBackObject;
  bool isFrontCollision = false;
  bool isBackCollision = false;
  engine::RaycastHit hit;
  engine::Ref<engine::GameObject> ClawTreeParking;  // the drop zone, handed over by the task
  engine::Ref<engine::GameObject> m_Tree;           // the last log gripped
  bool parkingTargetUpdated = false;

  // After a release the claw grips nothing for this long, so a log let go
  // between open jaws is not caught again at once.
  static constexpr float kRegripSeconds = 1.5f;

  void Update() override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnDisable() override;

  bool holding() const;
  // Lets go of every log it holds; each gets its collider back and stays
  // where it is in the world. Returns them.
  std::vector<engine::GameObject*> releaseAll();

 private:
  void grab(engine::GameObject* tree);
  std::vector<engine::Ref<engine::GameObject>> held_;
  double regripAfter_ = -1;
};

}  // namespace game

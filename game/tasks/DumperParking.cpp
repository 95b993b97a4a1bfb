#include "tasks/DumperParking.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void DumperParking::OnTriggerStay(engine::Collider* other) {
  if (fired_) return;  // destroyed at the end of the frame; later colliders of this step see it gone
  // The truck's colliders may sit on its parts; the body and the tag are the truck's.
  auto* truck = tasks::machineOf(other);
  if (!truck || !truck->compareTag("DumperTruck")) return;
  auto* body = truck->getComponent<engine::Rigidbody>();
  if (!body) return;
  engine::Vec3 v = body->velocity();
  if (glm::dot(v, v) >= kMaxSquaredSpeed) return;
  fired_ = true;
  links::showParkingBar(*this, true);
  engine::destroy(this);
}

}  // namespace game

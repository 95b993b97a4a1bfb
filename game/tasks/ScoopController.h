#pragma once
// The bucket's load logic. Loads a piece of layer "Stones" while the bucket
// is curled far enough to carry (the carry event of the scoop joint) and
// empty; tips the load when it touches the truck bed ("DumperBase"); four
// seconds later the task's progress bar is shown.
// Bucket children: 0 the load container (inactive while empty), 1..4 the
// points where loose stones ride.
#include "engine/Object.h"
#include "engine/Component.h"

namespace game {

class ScoopController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> StoneParkingInDumper;  // handed over by the task
  engine::Ref<engine::GameObject> sandParticles;         // optional: the stream shown while tipping
  engine::Ref<engine::GameObject> StoneParkingInDumperTransform;  // where the marker goes in the truck bed

  static constexpr float kTipToBarSeconds = 4.f;

  void CanCarryEvent(bool carry) { canCarrySand = carry; }
  void TaskComplete();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  bool carrying() const;
  engine::GameObject* loadContainer() const;

 private:
  void load(engine::Collider* other, bool fromStay);
  void setOwnColliderEnabled(bool enabled);
  void holdTruck();

  engine::Ref<engine::GameObject> realParentObject;
  bool canCarrySand = false;
  int listener_ = 0;
};

}  // namespace game

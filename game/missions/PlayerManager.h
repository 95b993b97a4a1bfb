#pragma once
// The registry of the mission's machines and of the one the player operates
// now (`m_player`). Task controllers make their machine current when their
// task begins; the driving input, the HUD and the game manager act on it.
//
// For task code: each excavator root carries a TankMovement (drive),
// CraneOperator (boom), SurfaceDetector child, TankFloater/TankDrown,
// MatHandler and PlayerUIConfig; the dumper truck carries a CarController
// with VehicleStandardInput and a "DumperBase" trigger on its bed.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class PlayerManager : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> m_player;
  engine::Ref<engine::GameObject> ScoopTank, DrillingTank, CutterTank, ClawTank, DumperTruck;

  // True when the machine drives on tracks (has a "TankMovement").
  static bool hasTrackedDrive(const engine::GameObject* machine);

  void Start() override;
  // Dresses the current excavator in the equipped vehicle's skin textures.
  void dress();
};

}  // namespace game

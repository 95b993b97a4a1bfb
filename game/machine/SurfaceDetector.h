#pragma once
// The ground under a tracked machine: a trigger below the machine's root
// that meets "Water" and "Swamp" trigger volumes (anything else is land).
// Each surface sets the machine's mass, which buoyancy component runs
// (TankFloater in water, TankDrown in the swamp), the drive's speed (in
// steps: +0.01 per step up to the land speed, -0.05 per step down to the
// swamp speed) and the rollers' clean or muddy material.
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"

namespace game {

enum class Surfaces { Land = 0, Water = 1, Swamp = 2, none = 3 };

class TankMovement;

struct SurfaceSettings {
  float rigidbodyMass = 1;
  float tankSpeed = 10;
  float tankRotateSpeed = 2;
};

// Mass and buoyancy switches of each surface; the speed rules differ.
struct PlayerLandSettings : SurfaceSettings {
  void ApplySettings(engine::GameObject* machine) const;
  void SetPlayerSpeed(TankMovement* drive, float changeFactor) const;
};
struct PlayerWaterSettings : SurfaceSettings {
  void ApplySettings(engine::GameObject* machine) const;
  void SetPlayerSpeed(TankMovement* drive, float changeFactor) const;
};
struct PlayerSwampSettings : SurfaceSettings {
  void ApplySettings(engine::GameObject* machine) const;
  void SetPlayerSpeed(TankMovement* drive, float changeFactor) const;
};

class SurfaceDetector : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> LeftCylinders, RightCylinders;
  engine::MaterialRef defaultMaterial, dirtMaterial;
  float changeFactor = 0.01f;
  bool isSurfaceLand = true;
  Surfaces m_Surface = Surfaces::Land;
  PlayerLandSettings playerLandSettings;
  PlayerWaterSettings playerWaterSettings;
  PlayerSwampSettings playerSwampSettings;

  void Awake() override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void ChangeSurface(Surfaces surface);
  void SurfaceChanged(engine::GameObject* machine);
  engine::Routine AddSwampDirt(bool isSwamp);

  engine::GameObject* machine() const;
};

}  // namespace game

namespace engine {
#define EXCAVATOR_SURFACE_CODEC(T)                                                       \
  template <>                                                                            \
  struct FieldCodec<game::T> {                                                           \
    static bool read(game::T& out, const Json& j, LoadContext& ctx, std::string& err) { \
      return readSurfaceSettings(out, j, ctx, err);                                      \
    }                                                                                    \
    static Json write(const game::T& v) { return writeSurfaceSettings(v); }              \
    static const char* name() { return #T; }                                             \
  };
bool readSurfaceSettings(game::SurfaceSettings& out, const Json& j, LoadContext& ctx, std::string& err);
Json writeSurfaceSettings(const game::SurfaceSettings& v);
EXCAVATOR_SURFACE_CODEC(PlayerLandSettings)
EXCAVATOR_SURFACE_CODEC(PlayerWaterSettings)
EXCAVATOR_SURFACE_CODEC(PlayerSwampSettings)
#undef EXCAVATOR_SURFACE_CODEC
}  // namespace engine

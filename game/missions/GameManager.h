#pragma once
// The meeting point of the mission code: the sequencer (on its first
// child), the player manager, the sand particle template, the parking bar's
// fill, and the glow highlighting of the sand, rock or tree a task is about.
// The mission's StarController sits on the same object.
#include <memory>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
class Texture;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class LevelsController;
class PlayerManager;

class GameManager : public engine::Behaviour {
 public:
  // The first game manager that woke in `world`, or null.
  static inline engine::WorldInstance<GameManager> instance;

  engine::Color sandColor{1, 1, 1, 1};
  engine::ResourceRef<engine::Texture> sandTexture, treeTexture, rockTexture;
  engine::MaterialRef glowMaterial;
  std::shared_ptr<engine::Material> defaultMaterial;
  engine::Ref<engine::ui::Image> parkingBarImage;
  engine::Ref<engine::GameObject> sandParticles;
  engine::Ref<LevelsController> m_levelController;
  engine::Ref<PlayerManager> playerManagerScript;

  void Awake() override;

  // Puts the shared glow material on the target and pulses it. Only one
  // previous material is remembered (see ResetShader).
  void SetMeshRendererMaterialToGlow(engine::MeshRenderer* mRenderer);
  // Gives the renderer `defaultMaterial` back and stops its pulse.
  void ResetShader(engine::MeshRenderer* mRenderer);
  void SetImageColorToGreen(engine::ui::Image* colorImage);
  void ResetParkingFill();
  // The in-game ad hook (pause, level end); it shows no ad.
  void ShowGPEndAd();
};

// Pulses "_RimPower" of its material between 0 and 6 in scaled time.
class UpdateShaderRimPower : public engine::Behaviour {
 public:
  float glowSpeed = 1;
  std::shared_ptr<engine::Material> glowShaderMaterial;
  // ping-pong of t over the length 6
  static float rimPowerAt(double t, float glowSpeed);
  void Update() override;
};

// Slow motion while its object is enabled.
class EnableDisableTimeManager : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game

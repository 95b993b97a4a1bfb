#include "missions/GameManager.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "missions/LevelsController.h"
#include "missions/MissionTypes.h"
#include "shell/GlobalStringsContainerVuxel.h"

namespace game {

void GameManager::Awake() {
  if (!instance(world())) instance.set(world(), this);
  if (transform().childCount() > 0)
    m_levelController = transform().child(0)->gameObject()->getComponent<LevelsController>();
  if (!m_levelController) engine::Log::warning("Missions", "game manager: no level sequencer on its first child");
}

void GameManager::SetMeshRendererMaterialToGlow(engine::MeshRenderer* mRenderer) {
  if (!mRenderer) {
    engine::Log::warning("Missions", "glow asked for no renderer; skipped");
    return;
  }
  // This has to be read before the swap below, or ResetShader would have only the glow to give
  // back.
  defaultMaterial = mRenderer->sharedMaterial();
  auto glow = glowMaterial.get();
  const std::string& tag = mRenderer->tag();
  const engine::Color yellow{1, 0.92f, 0.016f, 1};
  if (glow) {
    // These edits change the shared glow itself, so they show on everything wearing it. Any other
    // tag keeps the colour and texture of the previous highlight.
    if (tag == GlobalStringsContainerVuxel::SAND_TAG) {
      glow->setColor("_RimColor", sandColor);
      glow->setTexture("_MainTex", sandTexture.get());
    } else if (tag == GlobalStringsContainerVuxel::ROCK_TAG) {
      glow->setColor("_RimColor", yellow);
      glow->setTexture("_MainTex", rockTexture.get());
    } else if (tag == GlobalStringsContainerVuxel::TREE_TAG) {
      glow->setColor("_RimColor", yellow);
      glow->setTexture("_MainTex", treeTexture.get());
    }
  }
  // The pulse component stays on the object after a reset, so a second highlight reuses it.
  auto* pulse = mRenderer->getComponent<UpdateShaderRimPower>();
  if (!pulse) {
    pulse = mRenderer->gameObject()->addComponent<UpdateShaderRimPower>();
    pulse->glowSpeed = 5;
  }
  if (glow) mRenderer->setSharedMaterial(glow);
  // Read after the swap: with no glow configured, the pulse drives the renderer's own material.
  pulse->glowShaderMaterial = mRenderer->sharedMaterial();
  pulse->setEnabled(true);
}

void GameManager::ResetShader(engine::MeshRenderer* mRenderer) {
  if (!mRenderer) return;
  if (defaultMaterial) mRenderer->setSharedMaterial(defaultMaterial);
  if (auto* pulse = mRenderer->getComponent<UpdateShaderRimPower>()) pulse->setEnabled(false);
}

void GameManager::SetImageColorToGreen(engine::ui::Image* colorImage) {
  if (colorImage) colorImage->color = engine::Color{0, 1, 0, 1};
}

void GameManager::ResetParkingFill() {
  if (parkingBarImage) parkingBarImage->fillAmount = 0;
}

void GameManager::ShowGPEndAd() { engine::Log::info("Missions", "in-game ad hook (no ad)"); }

// At glowSpeed 5, t = 1.6 gives 8 within the 12-long cycle, so the result is 12 - 8 = 4.
float UpdateShaderRimPower::rimPowerAt(double t, float glowSpeed) {
  double x = std::fmod(t * glowSpeed, 12.0);
  // fmod keeps the sign of its first argument, so negative input is shifted into 0 to 12.
  if (x < 0) x += 12.0;
  return static_cast<float>(x <= 6.0 ? x : 12.0 - x);
}

void UpdateShaderRimPower::Update() {
  if (glowShaderMaterial) glowShaderMaterial->setFloat("_RimPower", rimPowerAt(engine::Time::time(), glowSpeed));
}

void EnableDisableTimeManager::OnEnable() { engine::Time::setTimeScale(0.1f); }
void EnableDisableTimeManager::OnDisable() { engine::Time::setTimeScale(1); }

}  // namespace game

#pragma once
// Every button of a scene clicks when pressed. Buttons whose press already
// plays a sound (a wired AudioSource call) are left as they are.
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Selectable.h"

namespace game {

// Gives `owner` a click source of its own (effects bus) and hooks it to the
// buttons of the active scene, active or not.
inline void addButtonClicks(engine::GameObject& owner, const std::string& clipPath = "Sounds/UI/Click") {
  auto clip = engine::Resources::load<engine::AudioClip>(clipPath);
  if (!clip) return;
  auto* click = owner.addComponent<engine::AudioSource>();
  click->playOnAwake = false;
  click->setClip(clip);
  engine::Ref<engine::AudioSource> ref(click);
  for (engine::GameObject* root : engine::World::current().activeScene().rootObjects())
    for (engine::ui::Button* b : root->getComponentsInChildren<engine::ui::Button>(true)) {
      bool sounds = false;
      for (auto& c : b->onClick.calls) sounds = sounds || c.type == "AudioSource";
      if (sounds) continue;
      b->onClick.addListener([ref, clip] {
        if (engine::AudioSource* s = ref.get(); s && s->isActiveAndEnabled()) s->playOneShot(clip);
      });
    }
}

}  // namespace game

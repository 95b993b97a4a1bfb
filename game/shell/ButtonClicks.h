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

// Hooks a click to the buttons of the active scene, active or not. The
// click plays on a source that outlives scene changes, so a button that
// leaves the scene (MENU, NEXT) is still heard to the end of its click.
inline void addButtonClicks(const std::string& clipPath = "Sounds/UI/Click") {
  auto clip = engine::Resources::load<engine::AudioClip>(clipPath);
  if (!clip) return;
  constexpr const char* kHolder = "Button Clicks";
  engine::GameObject* holder = engine::GameObject::find(kHolder);
  if (!holder) {
    holder = engine::GameObject::create(kHolder);
    engine::dontDestroyOnLoad(holder);
    holder->addComponent<engine::AudioSource>()->playOnAwake = false;
  }
  engine::Ref<engine::AudioSource> ref(holder->getComponent<engine::AudioSource>());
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

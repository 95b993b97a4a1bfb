#pragma once
// Short effects the game plays at its events (a rock breaking, a star on the
// end screen, a flag taken): one-shots on a source of their own in the
// running scene, on the effects bus. The levels are chosen per effect so
// they sit a few dB over the music, with the jingles loudest.
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace game {

inline constexpr const char* kEffectSoundsObject = "Effect Sounds";

// Loads a folder of effects as the scene starts, so none is read from disk
// in play when its event comes.
inline void warmEffects(const char* folder) { engine::Resources::warmUpFolder<engine::AudioClip>(folder); }

inline void playEffect(const std::string& clipPath, float volume) {
  auto clip = engine::Resources::load<engine::AudioClip>(clipPath);
  if (!clip) return;
  engine::GameObject* holder = engine::GameObject::find(kEffectSoundsObject);
  engine::AudioSource* source = holder ? holder->getComponent<engine::AudioSource>() : nullptr;
  if (!source) {
    if (!holder) holder = engine::GameObject::create(kEffectSoundsObject);
    source = holder->addComponent<engine::AudioSource>();
    source->playOnAwake = false;
  }
  source->playOneShot(clip, volume);
}

// A loop on `owner` (placed in the world when `spatial`), on while `on`
// holds; it fades in and out with the audio layer and holds in a frozen
// game. Made on first use.
inline engine::AudioSource* loopOn(engine::GameObject& owner, const char* childName, const std::string& clipPath,
                                   float volume, bool spatial) {
  engine::Transform* t = owner.transform().find(childName);
  engine::GameObject* g = t ? t->gameObject() : nullptr;
  if (!g) {
    auto clip = engine::Resources::load<engine::AudioClip>(clipPath);
    if (!clip) return nullptr;
    g = engine::GameObject::create(childName, &owner);
    auto* s = g->addComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->volume = volume;
    s->setClip(clip);
    if (spatial) {
      s->spatialBlend = 1.f;
      s->minDistance = 4.f;
      s->maxDistance = 60.f;
    }
  }
  return g->getComponent<engine::AudioSource>();
}

inline void setLoopPlaying(engine::AudioSource* s, bool on) {
  if (!s) return;
  if (on && !s->isPlaying()) {
    if (s->audioState().paused)
      s->unPause();
    else
      s->play();
  } else if (!on && s->isPlaying()) {
    s->pause();
  }
}

}  // namespace game

#pragma once
// The player's sound settings act on the audio system's buses: "isSoundOff"
// silences every effect and "isMusicOff" every music source, in both games,
// whoever owns the source. The arena's two levels scale the same buses.
#include <algorithm>

#include "engine/Prefs.h"
#include "engine/audio/AudioSystem.h"

namespace game {

inline void applySoundSettings(engine::AudioSystem& audio) {
  audio.setBusMuted(engine::AudioBus::Effects, engine::Prefs::getInt("isSoundOff", 0) == 1);
  audio.setBusMuted(engine::AudioBus::Music, engine::Prefs::getInt("isMusicOff", 0) == 1);
  audio.setBusVolume(engine::AudioBus::Music, engine::Prefs::getFloat("arenaMusicLevel", 1.f));
  audio.setBusVolume(engine::AudioBus::Effects, engine::Prefs::getFloat("arenaSfxLevel", 1.f));
}

// After any change of the settings.
inline void applySoundSettings() {
  if (engine::AudioSystem* a = engine::AudioSystem::current()) applySoundSettings(*a);
}

}  // namespace game

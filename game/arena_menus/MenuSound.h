#pragma once
// The menus' sound requests. They go to a target that has plugged itself in,
// else to the arena's sound manager of the running scene; with neither they
// are silent.
#include <string>

#include "arena/SoundManager.h"

namespace game {

// Effects the menus ask for.
enum class Sfx { speedBrake = 0, crowd = 1, engine = 2, nuke = 3, buttonClick = 4 };

class MenuSound {
 public:
  class Target {
   public:
    virtual ~Target() = default;
    virtual void playSfx(Sfx sfx) = 0;
    virtual void playBgSound(const std::string& clip) = 0;
    virtual float soundLevel() const = 0;
    virtual float effectsLevel() const = 0;
  };
  // The sound manager that plays the requests, or null (silent). Its owner
  // clears it when it goes.
  Target* target = nullptr;

  void playSfx(Sfx sfx) {
    if (target)
      target->playSfx(sfx);
    else if (SoundManager* s = SoundManager::instance())
      s->playSfx(static_cast<int>(sfx));
  }
  // "mainMenuBg" or "gamePlayBg".
  void playBgSound(const std::string& clip) {
    if (target)
      target->playBgSound(clip);
    else if (SoundManager* s = SoundManager::instance())
      s->playBgSound(clip == "gamePlayBg" ? s->gamePlayBg : s->mainMenuBg);
  }
  float soundLevel() const {
    if (target) return target->soundLevel();
    SoundManager* s = SoundManager::instance();
    return s ? s->soundLevel() : 0.f;
  }
  // Effects that are switched off count as level 0.
  float effectsLevel() const {
    if (target) return target->effectsLevel();
    SoundManager* s = SoundManager::instance();
    return s && s->effectsEnabled() ? s->effectsLevel() : 0.f;
  }
};

}  // namespace game

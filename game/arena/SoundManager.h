#pragma once
// The arena's sounds: the match's sound requests (AudioClipName) as one-shots
// on the effects source, the rider taunts, and the background music (menu or
// match) on the music source. Clips are "Sounds/Arena/Clips/" + the
// request's name; the music clips are set per scene.
//
// One per scene that plays arena sounds (the arena menu and the match);
// instance() is the running world's. Every request is also kept in
// `requests`, newest last, so a test can hear what the match asked for.
#include <string>
#include <vector>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/WorldInstance.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "shell/SettingOfSoundManager.h"

namespace game {

// Also the arena's sound settings: music and effects can each be muted and
// levelled. The mutes are the same preferences the excavator side uses, so
// one switch silences the whole game; the levels are the arena's own.
class SoundManager : public engine::Behaviour, public ArenaSoundSettings {
 public:
  engine::Ref<engine::AudioSource> bgAudioSource;
  engine::Ref<engine::AudioSource> sfxAudioSource;
  engine::ResourceRef<engine::AudioClip> mainMenuBg;
  engine::ResourceRef<engine::AudioClip> gamePlayBg;
  enum class Sfx { speedBrake = 0, crowd = 1, engine = 2, nuke = 3, buttonClick = 4 };

  std::vector<AudioClipName> requests;
  std::vector<std::string> tauntsPlayed;

  static inline engine::WorldInstance<SoundManager> instance;

  void Awake() override;
  void OnDestroy() override;

  bool musicEnabled() const override;
  bool effectsEnabled() const override;
  float soundLevel() const override;
  float effectsLevel() const override;
  void setMusicEnabled(bool on) override;
  void setEffectsEnabled(bool on) override;
  void setSoundLevel(float level) override;
  void setEffectsLevel(float level) override;
  // Puts the stored settings on both audio sources.
  void applySettings();
  void playSound(AudioClipName clipName);
  void playSfx(int sfx);
  // `which` names one of the two music clips: gamePlayBg or mainMenuBg.
  void playBgSound(const engine::ResourceRef<engine::AudioClip>& which);
  void playGamePlayBg() { playBgSound(gamePlayBg); }
  void playMainMenuBg() { playBgSound(mainMenuBg); }
  void StopbgSound();
  void StartbgSound();
  void playEnemyTaunt();
  void playPlayerTaunt();

  // How many times a clip was requested.
  int requestCount(AudioClipName clip) const;

  static std::string clipPath(AudioClipName clip);

 private:
  void oneShot(const std::string& path);
  unsigned tauntTurn_ = 0;
};

}  // namespace game

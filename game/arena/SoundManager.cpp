/*
 * Turns match events into one-shot clips on the effects source and keeps one looping music clip on
 * the music source. playSound and the two taunt calls build a resource path, record the request
 * and pass it to oneShot, which loads and plays the clip. Switches and levels live in the
 * preferences, not in the object: the getters read them there on each call, and the setters write
 * them and then run applySettings. Awake registers the manager for its world and finds the effects
 * source, so it has to come before any sound request.
 */
#include "arena/SoundManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "shell/EffectSounds.h"
#include "shell/SoundSettings.h"
#include "engine/Resources.h"

namespace game {

// Indexed by the enum's value, so the order and length of the table must follow AudioClipName. The
// text is also the last part of the resource path, so renaming an entry means renaming its clip. A
// value outside the table gives "?".
const char* audioClipNameText(AudioClipName clip) {
  static const char* names[kAudioClipCount] = {
      "PlayerDead", "AIDead", "PlayerCaughtFlag", "AICaughtFlag", "PlayerScored", "AIScored", "PlayerRespawned",
      "LevelReset", "PlayerTakeFlag", "EnemyTakeFlag", "PlayerWon", "EnemyWon", "FirstBlood", "DoubleKill",
      "TripleKill", "MegaKill", "UltraKill", "Rampage", "Ownage", "KillingSpree", "Dominating", "Unstoppable",
      "WickedSick", "HolyShit", "bulletPickUp", "SheildPickUp", "bulletEffect", "SheildEffect"};
  int i = int(clip);
  return i >= 0 && i < kAudioClipCount ? names[i] : "?";
}

std::string SoundManager::clipPath(AudioClipName clip) { return std::string("Sounds/Arena/Clips/") + audioClipNameText(clip); }

void SoundManager::Awake() {
  // The clips are named by code: decode the bank now, not in the frame that first plays one.
  engine::Resources::warmUpFolder<engine::AudioClip>("Sounds/Arena/Clips");
  engine::Resources::warmUpFolder<engine::AudioClip>("Sounds/Arena/Clips/Taunts");
  warmEffects("Sounds/Arena");  // flag, goal, jingles, power-ups, the trails' hum
  instance.set(world(), this);
  // A source assigned beforehand is kept. With none on this object either, oneShot returns early
  // and the effects stay silent.
  if (!sfxAudioSource) sfxAudioSource = getComponent<engine::AudioSource>();
  if (bgAudioSource) bgAudioSource->bus = engine::AudioBus::Music;
  ArenaSoundSettings::current.set(world(), this);
  applySettings();
}

// Clears the entry only while it still points here, so a manager that has registered since keeps
// its place.
void SoundManager::OnDestroy() {
  if (ArenaSoundSettings::current.get(world()) == this) ArenaSoundSettings::current.set(world(), nullptr);
}

namespace {
// 1 = off, 0 or absent = on: shared with the excavator side's sound manager.
const char* kMusicOff = "isMusicOff";
const char* kSoundOff = "isSoundOff";
const char* kMusicLevel = "arenaMusicLevel";
const char* kSfxLevel = "arenaSfxLevel";
// v != v is true only for NaN, which becomes full level because std::clamp would let it through.
// Otherwise 1.7 gives 1 and -0.2 gives 0.
float clamp01(float v) { return v != v ? 1.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

bool SoundManager::musicEnabled() const { return engine::Prefs::getInt(kMusicOff, 0) != 1; }
bool SoundManager::effectsEnabled() const { return engine::Prefs::getInt(kSoundOff, 0) != 1; }
// Clamped on reading as well as on writing, so an out-of-range stored number cannot reach the
// caller.
float SoundManager::soundLevel() const { return clamp01(engine::Prefs::getFloat(kMusicLevel, 1.f)); }
float SoundManager::effectsLevel() const { return clamp01(engine::Prefs::getFloat(kSfxLevel, 1.f)); }

void SoundManager::setMusicEnabled(bool on) {
  engine::Prefs::setInt(kMusicOff, on ? 0 : 1);
  applySettings();
}
void SoundManager::setEffectsEnabled(bool on) {
  engine::Prefs::setInt(kSoundOff, on ? 0 : 1);
  applySettings();
}
void SoundManager::setSoundLevel(float level) {
  engine::Prefs::setFloat(kMusicLevel, clamp01(level));
  applySettings();
}
void SoundManager::setEffectsLevel(float level) {
  engine::Prefs::setFloat(kSfxLevel, clamp01(level));
  applySettings();
}

// The levels and switches act on the buses, so every bike, trail and menu
// source follows them, not only this manager's own two.
void SoundManager::applySettings() { applySoundSettings(); }

void SoundManager::oneShot(const std::string& path) {
  if (!sfxAudioSource) return;
  auto clip = engine::Resources::load<engine::AudioClip>(path);
  if (!clip) {
    engine::Log::warning("Arena", "SoundManager: no clip ", path);
    return;
  }
  sfxAudioSource->playOneShot(clip);
}

void SoundManager::playSound(AudioClipName clipName) {
  requests.push_back(clipName);
  // Bounds the log: on reaching 4097 entries the oldest 2048 go and 2049 stay. After that
  // requestCount covers just the entries kept.
  if (requests.size() > 4096) requests.erase(requests.begin(), requests.begin() + 2048);
  oneShot(clipPath(clipName));
}

void SoundManager::playSfx(int) {}

void SoundManager::playBgSound(const engine::ResourceRef<engine::AudioClip>& which) {
  if (!bgAudioSource) return;
  auto clip = which.get();
  if (!clip) return;
  // Asking again for the clip that is already playing leaves it alone, so the music does not jump
  // back to its start.
  if (bgAudioSource->getClip() == clip && bgAudioSource->isPlaying()) return;
  bgAudioSource->setClip(clip);
  bgAudioSource->loop = true;
  bgAudioSource->play();
}

void SoundManager::StopbgSound() {
  // Paused instead of stopped, so StartbgSound can carry on from the same place.
  if (bgAudioSource) bgAudioSource->pause();
}

void SoundManager::StartbgSound() {
  if (bgAudioSource) bgAudioSource->unPause();
}

void SoundManager::playEnemyTaunt() {
  // Both taunt methods advance the same counter, so the suffix alternates across them: an enemy
  // taunt followed by a player taunt asks for Enemy0, then Player1.
  std::string p = "Sounds/Arena/Clips/Taunts/Enemy" + std::to_string(tauntTurn_++ % 2);
  tauntsPlayed.push_back(p);
  oneShot(p);
}

void SoundManager::playPlayerTaunt() {
  std::string p = "Sounds/Arena/Clips/Taunts/Player" + std::to_string(tauntTurn_++ % 2);
  tauntsPlayed.push_back(p);
  oneShot(p);
}

int SoundManager::requestCount(AudioClipName clip) const { return int(std::count(requests.begin(), requests.end(), clip)); }

}  // namespace game

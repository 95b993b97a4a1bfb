/*
 * Holds a mission frozen behind its instruction text until ok() lets it run. On start it routes
 * the music sources to the music bus, stops time, applies the saved mute settings and shows the
 * current level's page. The loading screen is hidden last, once the page is in place.
 */
#include "missions/ObjectiveManager.h"

#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "shell/SceneController.h"

namespace game {

namespace {
void muteAll(const std::vector<engine::Ref<engine::GameObject>>& sources, const char* key) {
  int off = engine::Prefs::getInt(key, 0);
  for (auto& g : sources)
    if (g)
      if (auto* src = g->getComponent<engine::AudioSource>()) {
        // A stored value other than 0 or 1 leaves the source's mute flag as it was.
        if (off == 0) src->mute = false;
        if (off == 1) src->mute = true;
      }
}
}  // namespace

void ObjectiveManager::Start() {
  for (auto& g : _MusicAudioSources)
    if (g)
      if (auto* src = g->getComponent<engine::AudioSource>()) src->bus = engine::AudioBus::Music;
  engine::Time::setTimeScale(0);
  setAudio();
  setMusic();
  LockObjects(ObjectiveUI.get(), SceneController::instance(world()) ? SceneController::instance(world())->currentLevel : 1);
  if (LoadingScreenUI) LoadingScreenUI->setActive(false);
}

void ObjectiveManager::setAudio() { muteAll(_AudioSources, "isSoundOff"); }
void ObjectiveManager::setMusic() { muteAll(_MusicAudioSources, "isMusicOff"); }

void ObjectiveManager::LockObjects(engine::GameObject* objectUI, int levelNo) {
  if (!objectUI) return;
  objectUI->setActive(true);
  auto& t = objectUI->transform();
  // Level 3 shows child 2 alone; a number past the last child hides them all.
  for (size_t i = 0; i < t.childCount(); ++i) t.child(i)->gameObject()->setActive(static_cast<int>(i) == levelNo - 1);
}

void ObjectiveManager::ok() {
  engine::Time::setTimeScale(1);
  if (ObjectiveUI) ObjectiveUI->setActive(false);
}

}  // namespace game

#pragma once
// Opens every mission with its instructions while the game is frozen:
// child N - 1 of ObjectiveUI holds level N's text; its button calls ok().
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class ObjectiveManager : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> LoadingScreenUI;
  engine::Ref<engine::GameObject> ObjectiveUI;
  std::vector<engine::Ref<engine::GameObject>> _AudioSources;
  std::vector<engine::Ref<engine::GameObject>> _MusicAudioSources;

  void Start() override;
  void setAudio();
  void setMusic();
  void LockObjects(engine::GameObject* objectUI, int levelNo);
  void ok();
};

}  // namespace game

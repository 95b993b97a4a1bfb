#pragma once
// The level list: locks the missions not yet unlocked, highlights the chosen
// one and hands its number to the scene controller. A tap on a locked
// mission says which mission opens it, on lockedNote, for a few seconds.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"

namespace game {

class LevelMenuController : public engine::Behaviour {
 public:
  static inline engine::WorldInstance<LevelMenuController> instance;  // this world's

  engine::Ref<engine::GameObject> Content;
  engine::Ref<engine::GameObject> SelectLevelButton;
  std::vector<engine::Ref<engine::GameObject>> Levels;
  int selected_index = 1;
  int button_index = 0;
  int locks_index = 1;
  int levelsUnlocked = 0;
  int selected = 1;
  std::vector<engine::Ref<engine::AudioSource>> _AudioSources;
  std::vector<engine::Ref<engine::AudioSource>> _MusicAudioSources;
  engine::Ref<engine::ui::Text> lockedNote;
  float lockedNoteSeconds = 2.5f;

  // What a tap on the locked level `levelNo` says.
  static std::string lockedReason(int levelNo);

  void Awake() override;
  void Start() override;
  void Update() override;

  void LockUnlockLevels();
  void LockUnlockLevels(int selectedIndex);
  void LockView();
  void SelectLevel(int levelNo);
  void NextScene();
  void PreviousScene();
  void setAudio();
  void setMusic();

 private:
  bool rebuild();
  void showChild(int item, int child, bool shown);
  double noteUntil_ = -1;
};

}  // namespace game

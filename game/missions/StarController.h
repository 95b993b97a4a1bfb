#pragma once
// Three stars at the start of a mission, one lost as the budget's remaining
// time falls to 45, 30 and 15 s (one per frame at most); at the end the
// count is saved and the level-complete stars are animated in.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class StarController : public engine::Behaviour {
 public:
  int levelNumber = 1;
  float levelBestTime = 0;
  engine::Ref<engine::GameObject> Stars;
  engine::Ref<engine::GameObject> LevelCompleteStarUI;
  int StarCount = 3;

  // The count after one frame with `left` seconds of the budget left.
  static int nextStarCount(int starCount, float left);

  void Start() override;
  void Update() override;
  void SaveStars();
  void PlayStar1() { playStar(1); }
  void PlayStar2() { playStar(2); }
  void PlayStar3() { playStar(3); }

 private:
  void playStar(int k);
  static engine::GameObject* filled(engine::GameObject* stars, size_t i);
};

}  // namespace game

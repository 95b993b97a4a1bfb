/*
 * Turns the time left in a level's budget into a star count and shows it on the HUD and the result
 * screen. Start fills the HUD stars, empties the result ones and reads the budget; Update then
 * lowers the count as time runs. SaveStars stores the count that stands when it is called and
 * schedules the star animations.
 */
#include "missions/StarController.h"

#include "shell/EffectSounds.h"

#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "missions/GameManager.h"
#include "missions/LevelsController.h"
#include "shell/SceneController.h"

namespace game {

// Each threshold is tied to the current count, so a late frame still steps down by one: with 10 s
// left, 3 becomes 2, then 1, then 0 over three calls.
int StarController::nextStarCount(int starCount, float left) {
  if (left <= 45 && starCount == 3) return 2;
  if (left <= 30 && starCount == 2) return 1;
  if (left <= 15 && starCount == 1) return 0;
  return starCount;
}

engine::GameObject* StarController::filled(engine::GameObject* stars, size_t i) {
  if (!stars || i >= stars->transform().childCount()) return nullptr;
  auto* star = stars->transform().child(i);
  return star->childCount() ? star->child(0)->gameObject() : nullptr;
}

void StarController::Start() {
  levelNumber = SceneController::instance(world()) ? SceneController::instance(world())->currentLevel : 1;
  if (Stars)
    for (size_t i = 0; i < Stars->transform().childCount(); ++i)
      if (auto* f = filled(Stars.get(), i)) f->setActive(true);
  for (size_t i = 0; i < 3; ++i)
    if (auto* f = filled(LevelCompleteStarUI.get(), i)) f->setActive(false);
  auto* gm = getComponent<GameManager>();
  LevelsController* levels = gm && gm->m_levelController ? gm->m_levelController.get() : LevelsController::instance(world());
  // Without any LevelsController the budget is 0, so the stars run out in the first three updates.
  levelBestTime = levels ? levels->budgetOf(levelNumber) : 0.f;
}

void StarController::Update() {
  float left = levelBestTime - static_cast<float>(engine::Time::timeSinceLevelLoad());
  int next = nextStarCount(StarCount, left);
  if (next == StarCount && StarCount < 0) return;
  // The clock has just cost a star: warn the player.
  if (next < StarCount) playEffect("Sounds/UI/TimerWarning", 0.5f);
  // The new count is also the index of the star just lost: going from 3 to 2 empties child 2, the
  // third star.
  StarCount = next;
  if (Stars && StarCount >= 0 && StarCount < static_cast<int>(Stars->transform().childCount()))
    if (auto* f = filled(Stars.get(), static_cast<size_t>(StarCount))) f->setActive(false);
}

void StarController::SaveStars() {
  engine::Prefs::setInt("StarLevel" + std::to_string(levelNumber), StarCount);
  auto* levels = LevelsController::instance(world());
  if (!levels || !levels->shouldShowLevelCompleteStars) return;
  if (StarCount >= 1) invoke("PlayStar1", 0.5f);
  if (StarCount >= 2) invoke("PlayStar2", 1.f);
  if (StarCount >= 3) invoke("PlayStar3", 1.5f);
}

void StarController::playStar(int k) {
  auto* f = filled(LevelCompleteStarUI.get(), static_cast<size_t>(k - 1));
  if (!f) return;
  f->setActive(true);
  if (auto* anim = f->getComponent<engine::Animator>()) anim->play("StarAnim");
  playEffect("Sounds/UI/StarPop", 0.6f);
}

}  // namespace game

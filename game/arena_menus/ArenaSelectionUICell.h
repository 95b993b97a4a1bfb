#pragma once
// One level in the quick arena list.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

// Declared only, because the panel's header does the same for this class and neither needs to
// include the other.
class ArenaSelectionPanelHandler;

class ArenaSelectionUICell : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> videoUnlockBtn, playNowBtn;
  engine::Ref<engine::ui::Image> levelImage;
  engine::Ref<engine::ui::Text> titleText;
  // Overwritten by the panel before DoAnimation runs.
  std::string levelKey = "0_0";
  engine::Ref<engine::TweenAnimation> tweenAnimation;
  // Set by populateCells; while it is null a play press is ignored.
  engine::Ref<ArenaSelectionPanelHandler> panel;

  void Start() override;
  void OnDisable() override;
  void DoAnimation();
  // The entrance again, on a later opening of the list: closing the list
  // rewinds the card to its small start.
  void replayAnimation();
  void resetStatus();
  void playButtonPressed();
  void videoButtonPressed() {}
  void onTweenStarted();
};

}  // namespace game

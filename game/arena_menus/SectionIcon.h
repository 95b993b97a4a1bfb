#pragma once
// A section's icon on the campaign map: flies in to its place, types out its
// name, and shows whether the section is locked or beaten.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

class SectionModelController;

class SectionIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Image> mainThumb;
  engine::Ref<engine::GameObject> selected, nonSelected, henchManScroll, lockedSprite, DefeatedImage;
  SectionModelController* controller = nullptr;
  std::function<void(SectionIcon*)> buttonCallback;

  // The last icon found unlocked (per world).
  static SectionModelController* lastUnlockedBoss(engine::World& world);

  void SetController(SectionModelController* tempController) { controller = tempController; }
  void buttonPressed();
  void PreRefresh();
  void RefreshIcon();
  void SlideOut(bool isRight);
  void MoveToFocusPosition();
  void SlideIn();
  // Where the icon stands on the map.
  engine::Vec3 homePosition() const;
  // Delay before this icon moves: its section number / 3 s.
  float moveDelay() const;

 private:
  void moveTo(engine::Vec2 target, std::function<void()> done = {});
  engine::Tween move_;
};

}  // namespace game

#pragma once
// Gives the text widget on its object the look of its named style each time
// it is enabled. The text's own shadow and outline settings are its effects:
// a style turns them on and sets their colours, and never turns them off.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui_kit/TextStyles.h"

namespace game {

class StyleApplier : public engine::Behaviour {
 public:
  TextStyles myStyle = TextStyles::ContentStyleA;
  engine::Ref<engine::ui::Text> myText;

  void Awake() override;
  void OnEnable() override;
  void apply();
};

}  // namespace game

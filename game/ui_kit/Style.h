#pragma once
// One look for a text: font, size, colour, and an optional shadow and outline.
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"

namespace game {

struct Style {
  engine::ResourceRef<engine::ui::Font> font;
  int fontSize = 32;
  engine::Color fontColor = engine::Color::white();
  bool ifShadow = false;
  engine::Color shadowColor{0, 0, 0, 0.5f};
  bool ifOutline = false;
  engine::Color outlineColor{0, 0, 0, 1};
};

}  // namespace game

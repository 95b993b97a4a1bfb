#pragma once
// The named looks a text widget can ask for; the value indexes the style table.
namespace game {

enum class TextStyles {
  HeadingStyleA = 0,
  HeadingStyleB = 1,
  HeadingStyleC = 2,
  ContentStyleA = 3,
  ContentStyleB = 4,
  ContentStyleC = 5,
  ButtonStyleA = 6,
  ButtonStyleB = 7,
  ButtonStyleC = 8,
};

const char* textStyleName(TextStyles style);

}  // namespace game

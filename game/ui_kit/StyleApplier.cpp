#include "ui_kit/StyleApplier.h"

#include "ui_kit/GameUIStyleManager.h"

namespace game {

void StyleApplier::Awake() {
  if (!myText) myText = getComponent<engine::ui::Text>();
}

void StyleApplier::OnEnable() { apply(); }

void StyleApplier::apply() {
  engine::ui::Text* text = myText.get();
  GameUIStyleManager* table = GameUIStyleManager::Instance(world());
  if (!text || !table) return;
  const Style* style = table->GetStyle(myStyle);
  if (!style) return;
  if (style->font.get()) text->font = style->font;
  text->color = style->fontColor;
  text->fontSize = static_cast<float>(style->fontSize);
  // The text carries one shadow and one outline; re-enabling sets them again
  // instead of stacking a second one.
  if (style->ifShadow) {
    text->shadow = true;
    text->shadowColor = style->shadowColor;
  }
  if (style->ifOutline) {
    text->outline = true;
    text->outlineColor = style->outlineColor;
  }
}

}  // namespace game

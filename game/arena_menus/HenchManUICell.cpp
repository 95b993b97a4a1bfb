/*
 * Paints one opponent portrait from its level controller; setController has to run before
 * resetIcon, which otherwise leaves the cell untouched.
 */
#include "arena_menus/HenchManUICell.h"

#include "arena_menus/MenuCommon.h"
#include "engine/ui/Tweens.h"
#include "state/ArenaCatalogue.h"

namespace game {

using namespace menus;

void HenchManUICell::setController(LevelModelController* modelController) { controller = modelController; }

void HenchManUICell::resetIcon() {
  if (!controller) return;
  setSprite(thumb, "HenchManThumb/" + controller->getHenchManThumbId());
  // A locked opponent returns early, so the cross and the grey tint are left to reached ones.
  if (!controller->getIfUnlocked()) {
    showOwner(lockSprite, true);
    showOwner(crossImage, false);
    return;
  }
  showOwner(lockSprite, false);
  showOwner(crossImage, controller->getIfWon());
  if (controller->getIfWon())
    if (engine::ui::Image* t = thumb.get()) engine::tween::color(*t, engine::Color(0.5f, 0.5f, 0.5f, 1.f), 1.f);
}

}  // namespace game

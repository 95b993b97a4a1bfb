/*
 * Shows one bike's five specs as dial fills, together with its name and lives; the garage calls it
 * when the bike selection is shown or changes.
 */
#include "arena_menus/CarStatePanelHandler.h"

#include "arena_menus/MenuCommon.h"
#include "engine/ui/Tweens.h"
#include "state/VehicleCatalogue.h"

namespace game {

using namespace menus;

void CarStatePanelHandler::populateDialsAndNumbers(CarModelController* carModelController) {
  if (!carModelController) return;
  CarSpecs stats = carModelController->getCarSpecsStruct();
  // An empty list or a zero first entry falls back to 100, so the division below never has a zero
  // divisor.
  const float max = maxNumbers.empty() || maxNumbers[0] == 0 ? 100.f : static_cast<float>(maxNumbers[0]);
  auto dial = [&](const engine::Ref<engine::ui::Image>& image, float value) {
    if (engine::ui::Image* i = image.get()) {
      // Stops a fill still running on this image, so quick browsing does not leave two tweens
      // driving one dial.
      engine::tween::kill(static_cast<const void*>(static_cast<const engine::Object*>(i)));
      // With a maximum of 200, a value of 50 fills the dial to 0.25.
      engine::tween::fillAmount(*i, value / max, 0.2f);
    }
  };
  dial(powerSprite, stats.power);
  dial(durabilitySprite, stats.durabulity);
  dial(speedSprite, stats.speed);
  dial(nitroSprite, stats.nitro);
  dial(handlingSprite, stats.handling);
  setText(carName, carModelController->carModel.carName);
  setText(LivesText, std::to_string(carModelController->carModel.lives));
}

}  // namespace game

/*
 * Describes the subsystem's four component types to the engine's registry, pairing each type,
 * field and method with a text name. Control enters through modules::register_state, which only
 * forwards to registerStateTypes. The text names are separate from the C++ ones, so renaming a
 * member leaves its registered name as it was.
 */
#include "state/StateTypes.h"

#include "engine/Registry.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/GlobalGiftManager.h"
#include "state/MatHandler.h"

namespace game {

void registerStateTypes() {
  // All the data members that MatHandler declares are listed; a new one stays unknown to the
  // registry until it gets its own field call here. The lookup methods are not registered.
  engine::registerType<MatHandler>("MatHandler")
      .field("ObjectIndex", &MatHandler::ObjectIndex)
      .field("tireMaterial", &MatHandler::tireMaterial)
      .field("tireMaterialIndex", &MatHandler::tireMaterialIndex)
      .field("AllWeapons", &MatHandler::AllWeapons)
      .field("MyMaterials", &MatHandler::MyMaterials)
      .field("colors", &MatHandler::colors)
      .field("colorOrder", &MatHandler::colorOrder);
  engine::registerType<GlobalDataHandler>("GlobalDataHandler")
      .field("gameStateFileName", &GlobalDataHandler::gameStateFileName)
      .field("staticDataFileName", &GlobalDataHandler::staticDataFileName);

  // The names are plain text that the compiler does not compare with the members. Keep their
  // spelling, as in "isBikeContol", in step with whatever looks them up.
  engine::registerType<GlobalGameManager>("GlobalGameManager")
      .field("isBikeContol", &GlobalGameManager::isBikeContol)
      .field("difficultyLevel", &GlobalGameManager::difficultyLevel)
      .field("maxScore", &GlobalGameManager::maxScore)
      .field("numberOfAi", &GlobalGameManager::numberOfAi)
      .field("isTutorialLevel", &GlobalGameManager::isTutorialLevel)
      .field("uiOpenGaragePanelAutoMatically", &GlobalGameManager::uiOpenGaragePanelAutoMatically)
      .method("tutorialCompleted", &GlobalGameManager::tutorialCompleted);

  // The two button handlers are registered as methods, beside the fields, so that they too can be
  // found by name.
  engine::registerType<GlobalGiftManager>("GlobalGiftManager")
      .field("timerText", &GlobalGiftManager::timerText)
      .field("giftImage", &GlobalGiftManager::giftImage)
      .field("canvas", &GlobalGiftManager::canvas)
      .field("giftPanels", &GlobalGiftManager::giftPanels)
      .field("giftClaimText", &GlobalGiftManager::giftClaimText)
      .field("giftClaimButton", &GlobalGiftManager::giftClaimButton)
      .field("closeButton", &GlobalGiftManager::closeButton)
      .field("timerPanel", &GlobalGiftManager::timerPanel)
      .field("timerValue", &GlobalGiftManager::timerValue)
      .method("claimButtonPressed", &GlobalGiftManager::claimButtonPressed)
      .method("closeButtonPressed", &GlobalGiftManager::closeButtonPressed);
}

namespace modules {
// Called by the game's generated registration point.
void register_state() { registerStateTypes(); }
}  // namespace modules

}  // namespace game

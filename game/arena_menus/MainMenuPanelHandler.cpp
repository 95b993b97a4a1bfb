/*
 * Turns the home panel's button numbers into panel changes or a web page, and switches groups of
 * scene objects on and off. Panel changes go through MainMenuUIHandler, so without a menu in this
 * world those buttons do nothing.
 */
#include "arena_menus/MainMenuPanelHandler.h"

#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "engine/Application.h"

namespace game {

using namespace menus;

void MainMenuPanelHandler::panelEnabled() { showAll(mainMenuVideoButtons, true); }

// Home and garage objects are opposites here: true shows the first group and hides the second,
// false does the reverse.
void MainMenuPanelHandler::EnableMMObjects(bool enable) {
  showAll(mainMenuObjects, enable);
  showAll(garageObjects, !enable);
}
void MainMenuPanelHandler::EnableLevelSelectionObjects(bool enable) { showAll(levelSelectionObjects, enable); }
void MainMenuPanelHandler::EnableGarageObjects(bool enable) { showAll(garageObjects, enable); }

void MainMenuPanelHandler::BackFromLevelSelection() {
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) overlay->showStatsPanel(true);
}

// No reachability check exists on these platforms; the menus assume a network.
bool MainMenuPanelHandler::CheckInternetConnection() { return true; }

void MainMenuPanelHandler::buttonPressed(int buttonIndex) {
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  switch (buttonIndex) {
    case 0:
    case 2:
      if (!menu) return;
      // Button 0 opens the section panel and button 2 the garage, both ending the attention hints;
      // button 4 reaches the section panel too but leaves the hints running.
      menu->openPanelAndStopHints(static_cast<int>(buttonIndex == 0 ? PanelType::sectionPanel : PanelType::garagePanel));
      break;
    case 3:
    case 10:
      engine::Application::openURL(storeAddress);
      break;
    case 4:
      if (menu) menu->openPanel(static_cast<int>(PanelType::sectionPanel));
      break;
    case 7:
      if (!mainMenuVideoButtons.empty()) show(mainMenuVideoButtons.front(), true);
      break;
    default:
      break;
  }
}

}  // namespace game

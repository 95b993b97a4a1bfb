#pragma once
// The arena menu's home panel: its button groups and what its buttons open.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class MainMenuPanelHandler : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> mainMenuObjects;
  std::vector<engine::Ref<engine::GameObject>> garageObjects;
  std::vector<engine::Ref<engine::GameObject>> levelSelectionObjects;
  std::vector<engine::Ref<engine::GameObject>> mainMenuVideoButtons;
  // The page buttons 3 and 10 open.
  std::string storeAddress = "https://lightarena.example/more";

  void panelEnabled();
  void EnableMMObjects(bool enable);
  void EnableLevelSelectionObjects(bool enable);
  void EnableGarageObjects(bool enable);
  void BackFromLevelSelection();
  bool CheckInternetConnection();
  void buttonPressed(int buttonIndex);
};

}  // namespace game

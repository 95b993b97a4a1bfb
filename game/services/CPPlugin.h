#pragma once
// The cross-promotion ad button: shows one of the downloaded pictures and
// opens the store page of the game it promotes (the picture's file name
// without its extension is that game's package id).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class UpdateManager;

class CPPlugin : public engine::Behaviour {
 public:
  static inline engine::WorldInstance<CPPlugin> instance;  // this world's

  engine::Ref<UpdateManager> updateManager;
  engine::Ref<engine::GameObject> adButton;
  engine::Ref<engine::ui::Image> adImage;
  std::vector<std::string> fileNames;
  int random = 0;
  bool filesLoadedAndReady = false;

  void Awake() override;
  void OnEnable() override;

  void InitializeImages();
  void OpenURL();
  void ShowAdButton();
  void HideAdButton();

  // The store page of the picture shown ("" when none is, or its name is no package id).
  std::string shownStoreURL() const;

 private:
  void chooseAndLoad();
  void loadImage();
};

}  // namespace game

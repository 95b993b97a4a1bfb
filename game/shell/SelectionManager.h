#pragma once
// The vehicle panel: steps through the machines on the preview, shows the
// skins of the one shown, and buys locked skins with coins.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

class SelectionObject;

class SelectionManager : public engine::Behaviour {
 public:
  // One set of textures dressing one machine, one per material of materialsToChange.
  struct Textures {
    std::vector<engine::ResourceRef<engine::Texture>> texture;
  };

  bool changeMultipleTextures = false;
  engine::MaterialRef materialToChange;
  std::vector<engine::ResourceRef<engine::Texture>> texturesToChange;
  std::vector<Textures> multipleTexturesToChange;
  std::vector<engine::MaterialRef> materialsToChange;
  engine::Ref<engine::GameObject> lockedCanvas;
  engine::Ref<engine::GameObject> watchVideoButton;
  engine::Ref<engine::GameObject> nextButton;
  std::vector<engine::Ref<SelectionObject>> selectionObjects;
  engine::Ref<SelectionObject> currentSelectionObject;
  engine::Ref<engine::GameObject> insufficientCoinsPanel;
  engine::Ref<engine::GameObject> skinObjects;
  std::vector<engine::Ref<engine::ui::Image>> scrollViewButtons;
  engine::Ref<engine::ui::Text> skinPriceText;
  engine::Ref<engine::ui::Text> earningText;
  int skinIndex = 0;
  int currentTextureIndex = 0;
  int totalMultipleTextures = 0;
  std::shared_ptr<engine::Texture> skinTextures;

  void Start() override;
  void OnEnable() override;

  void InitializeValues();
  void LoadSelectionData();
  void ButtonPressed(std::string buttonName);
  void LeftButtonPressed();
  void RightButtonPressed();
  void ChangeTextures();
  void ChangeSingleTexture();
  void ChangeMultipleTextures();
  void PopulateSkins();
  void LockUnlock();
  void SkinButtonClicked(engine::GameObject* button);
  void BuySkinPressed();

  int machineCount() const;
  // The coins a player starts with, given once on the first run; after that
  // the balance is the player's and is never reset.
  static constexpr int kStartingCoins = 50000;
  // Shown in place of the price when a purchase could not be saved.
  static constexpr const char* kPurchaseNotSaved = "Not saved, try again";

 private:
  // Shows the chosen skin as owned or locked: its badge, the preview's lock
  // overlay and the BUY group.
  void showLockState(engine::GameObject* button, bool locked);
  // Dresses the preview in the owned paint last chosen for the shown machine.
  void wearChosenSkin();
  bool started_ = false;
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::SelectionManager::Textures> {
  static bool read(game::SelectionManager::Textures& out, const Json& j, LoadContext& ctx, std::string& err) {
    const Json& list = j.is_object() && j.contains("texture") ? j["texture"] : j;
    return FieldCodec<std::vector<ResourceRef<Texture>>>::read(out.texture, list, ctx, err);
  }
  static Json write(const game::SelectionManager::Textures& v) {
    return {{"texture", FieldCodec<std::vector<ResourceRef<Texture>>>::write(v.texture)}};
  }
  static const char* name() { return "Textures"; }
};
}  // namespace engine

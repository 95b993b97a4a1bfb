// How a bike wears its skin in the garage's display and in the match, side by
// side in the real menu and arena scenes: the two put the same skin's texture
// set in different slots, and the garage picks the set through the display's
// tire-material table (the last skin wears set 0).
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena_menus/GaragePanelBikeCell.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/SkinPanelHandler.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/MatHandler.h"
#include "state/SkinTextures.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

struct Dress {
  std::string main, emission;
  int set = -1;  // the texture set the garage picked
};

std::string pathOf(const std::shared_ptr<Texture>& t) { return t ? t->path : "(none)"; }

Dress dressOf(const Material* m) {
  if (!m) return {"(no material)", "(no material)"};
  return {pathOf(m->getTexture("_MainTex")), pathOf(m->getTexture("_EmissionMap"))};
}

class BikeDressing : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameTypes();
    world = std::make_unique<World>(testing_support::testConfig(data.path));
  }
  void TearDown() override { world.reset(); }
  void load(const std::string& scene) {
    ASSERT_TRUE(world->loadSceneNow(scene));
    ASSERT_TRUE(testing_support::stepUntil(*world, [] {
      auto* store = GlobalDataHandler::Instance();
      return store && store->isReady;
    }));
    testing_support::stepFrames(*world, 2);
  }
  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(BikeDressing, TheGarageAndTheMatchWearASkinsTexturesInTheirOwnSlots) {
  load("MainMenu");
  GlobalGameManager* gm = GlobalGameManager::Instance();
  ASSERT_NE(gm, nullptr);
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(*world);
  ASSERT_NE(menu, nullptr);
  GameStateController& gs = *gm->gameStateController;

  struct Case {
    std::string carKey;
    int vehicle, skin;
  };
  std::vector<Case> cases;
  for (auto& [key, car] : gm->carFactory->allCarModelControllers)
    for (int s = 0; s < int(car->getAllSkins().size()); ++s) cases.push_back({key, car->getCarIndex(), s});
  ASSERT_GE(cases.size(), 10u);

  // The garage's turntable: body main texture from the bike's own folder, its
  // glow from folder 0, both of the set the tire-material table picks.
  std::vector<Dress> garage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carKey + " skin " + std::to_string(c.skin));
    menu->setBikeActive(c.vehicle);
    MatHandler* display = menu->CurrentBike.get();
    ASSERT_NE(display, nullptr);
    menu->SetBikeMat(c.vehicle, c.skin);
    const int t = display->GetTireMaterialIndex(c.skin);
    Dress d = dressOf(display->MyMaterials->material().get());
    d.set = t;
    EXPECT_EQ(d.main, skins::bikeBodyTexture(c.vehicle, t));
    EXPECT_EQ(d.emission, skins::bikeBodyTexture(0, t));
    garage.push_back(d);
  }
  // The table's last entry is never read: the last skin wears set 0.
  {
    MatHandler* display = menu->CurrentBike.get();
    ASSERT_GE(display->tireMaterialIndex.size(), 2u);
    EXPECT_EQ(display->GetTireMaterialIndex(int(display->tireMaterialIndex.size()) - 1), 0);
  }

  // The match, for a spread of bikes and skins: main texture from folder 0,
  // glow from the bike's own folder, of the skin's own set.
  for (size_t i = 0; i < cases.size(); i += 7) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.carKey + " skin " + std::to_string(c.skin) + " in the match");
    CarModelController* car = gm->carFactory->getCarModelControllerForKey(c.carKey);
    ASSERT_NE(car, nullptr);
    if (!car->getIfBought()) car->buyThisCar();
    gs.setEquippedCar(c.carKey);
    std::string skinKey = car->getAllSkins()[size_t(c.skin)].Key;
    if (!gs.isSkinBought(c.carKey, skinKey)) gs.buyThisSkin(c.carKey, skinKey);
    gs.setEquippedSkin(c.carKey, skinKey);
    ASSERT_EQ(gs.getEquippedSkinIndex(c.carKey), c.skin);
    load("Arena");
    TrovikPlayerScript* rider = PlayerSpawnManager::instance()->player.get();
    ASSERT_NE(rider, nullptr);
    const Material* body = nullptr;
    for (auto* r : rider->gameObject()->getComponentsInChildren<MeshRenderer>(true))
      if (r->sharedMaterial() && r->sharedMaterial()->isKeywordEnabled("_EMISSION") &&
          pathOf(r->sharedMaterial()->getTexture("_MainTex")).starts_with("BikesTex/"))
        body = r->sharedMaterial().get();
    Dress match = dressOf(body);
    EXPECT_EQ(match.main, skins::bikeBodyTexture(0, c.skin));
    EXPECT_EQ(match.emission, skins::bikeBodyTexture(c.vehicle, c.skin));
    // Side by side: one skin, the same texture set where the table passes
    // the skin through, worn the other way round.
    if (garage[i].set == c.skin) {
      EXPECT_EQ(garage[i].main, match.emission);
      EXPECT_EQ(garage[i].emission, match.main);
    }
    load("MainMenu");
    menu = MainMenuUIHandler::instance(*world);
    ASSERT_NE(menu, nullptr);
  }
}

// The skin cells show one template picture (the first bike in its first
// skin), each tinted in its skin's colour from the displayed bike's table,
// whichever bike is in the garage.
TEST_F(BikeDressing, EverySkinCellIsTheTemplatePictureInItsSkinsTint) {
  load("MainMenu");
  GlobalGameManager* gm = GlobalGameManager::Instance();
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(*world);
  ASSERT_TRUE(gm && menu);
  GameStateController& gs = *gm->gameStateController;
  gm->carFactory->getCarModelControllerForKey("vehicle_3")->buyThisCar();
  gs.setEquippedCar("vehicle_3");
  menu->openPanel(static_cast<int>(PanelType::garagePanel));
  SkinPanelHandler* skinPanel = menu->skinPanelHandler.get();
  ASSERT_NE(skinPanel, nullptr);
  skinPanel->PlayerBikeToggle(1);
  MatHandler* display = menu->CurrentBike.get();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->ObjectIndex, 3);
  std::vector<Color> tints;
  for (auto& ref : skinPanel->allBikeCells) {
    GaragePanelBikeCell* cell = ref.get();
    if (!cell || !cell->gameObject()->activeSelf()) continue;
    Transform* t = cell->gameObject()->transform().find("Image");
    ASSERT_NE(t, nullptr);
    auto* image = t->gameObject()->getComponent<ui::Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite.path, skins::bikeThumbnail(0, 0));
    EXPECT_EQ(image->color, display->tintFor(int(tints.size())));
    for (const Color& other : tints) EXPECT_NE(image->color, other) << "each skin its own tint";
    tints.push_back(image->color);
  }
  EXPECT_EQ(tints.size(), gm->carFactory->getCarModelControllerForKey("vehicle_3")->getAllSkins().size());
}

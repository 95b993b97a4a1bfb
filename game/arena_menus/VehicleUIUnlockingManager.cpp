/*
 * Asks the car factory for a bike that the experience level has opened up, marks it available and
 * fills the popup's name and picture, with two sounds. The result tells the caller whether there
 * is anything to show.
 */
#include "arena_menus/VehicleUIUnlockingManager.h"

#include "arena_menus/MenuCommon.h"
#include "arena_menus/MenuSound.h"
#include "state/SkinTextures.h"

namespace game {

using namespace menus;

void VehicleUIUnlockingManager::Awake() { instance.set(world(), this); }

void VehicleUIUnlockingManager::OnDestroy() {
  // Another instance may have taken the slot since, so the entry is cleared only while it is still
  // this one.
  if (instance(world()) == this) instance.set(world(), nullptr);
}

bool VehicleUIUnlockingManager::UnlockThisVehicle() {
  GlobalGameManager* gm = manager();
  if (!gm) return false;
  CarModelController* car = gm->carFactory->IsThereUnlockAvailableForXpLevel();
  if (!car || car->getIfBought()) return false;
  car->AvailableThisCar();
  setText(bikeNameText, car->carModel.carName);
  setSprite(BikeImage, skins::bikeThumbnail(car->getCarIndex(), 0));
  MenuSound& sound = world().service<MenuSound>();
  sound.playSfx(Sfx::nuke);
  sound.playSfx(Sfx::engine);
  return true;
}

}  // namespace game

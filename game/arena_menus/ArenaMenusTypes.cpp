// Component types of the arena menus.
#include "arena_menus/ArenaSelectionPanelHandler.h"
#include "arena_menus/ArenaSelectionUICell.h"
#include "arena_menus/CarStatePanelHandler.h"
#include "arena_menus/GaragePanelBikeCell.h"
#include "arena_menus/GaragePanelHandler.h"
#include "arena_menus/HenchManUICell.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuPanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "state/MatHandler.h"
#include "arena_menus/MenuDataLoader.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/SectionIcon.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SectionPopup.h"
#include "arena_menus/SettingHandler.h"
#include "arena_menus/SkinPanelHandler.h"
#include "arena_menus/SmallLevelCellUI.h"
#include "arena_menus/VehicleUIUnlockingManager.h"
#include "arena_menus/WeaponPanelHandler.h"
#include "engine/Registry.h"

namespace game::modules {

// Ties each menu class to a string name and its listed members to strings of their own, by means
// of pointers to members. The compiler checks the pointers but not the strings: after a member is
// renamed, this function fails to build until the pointer is changed, while the string keeps the
// old spelling until someone edits it. Whatever looks a member up by name depends on that string,
// so treat it as the lasting name. The members must be accessible from this free function, or
// their addresses cannot be taken.
void register_arena_menus() {
  using engine::registerType;


  // Kept in a variable because the chain is continued after the #ifndef below; the other types are
  // registered in one expression each. Defining EXCAVATOR_RELEASE_BUILD leaves out two method
  // names, so data that refers to them by name would match in a development build only.
  auto menu = registerType<MainMenuUIHandler>("MainMenuUIHandler");
  // A method listed here is best left without overloads: &Class::name would then stand for several
  // functions, and it would take a cast to choose one. Some strings come close to each other, such
  // as "SkinPanel" and "skinPanelHandler", and they are separate fields.
  menu.field("allPanels", &MainMenuUIHandler::allPanels)
      .field("SkinPanel", &MainMenuUIHandler::SkinPanel)
      .field("allBikes", &MainMenuUIHandler::allBikes)
      .field("plate", &MainMenuUIHandler::plate)
      .field("garagePanel", &MainMenuUIHandler::garagePanel)
      .field("mainMenuPanel", &MainMenuUIHandler::mainMenuPanel)
      .field("arenaSelectionPanel", &MainMenuUIHandler::arenaSelectionPanel)
      .field("tutorialPanel", &MainMenuUIHandler::tutorialPanel)
      .field("sectionPanelHandler", &MainMenuUIHandler::sectionPanelHandler)
      .field("skinPanelHandler", &MainMenuUIHandler::skinPanelHandler)
      .field("weaponPanelHandler", &MainMenuUIHandler::weaponPanelHandler)
      .field("carsAttentionGraphics", &MainMenuUIHandler::carsAttentionGraphics)
      .field("arenaAttentionGraphics", &MainMenuUIHandler::arenaAttentionGraphics)
      .field("carButtonAnim", &MainMenuUIHandler::carButtonAnim)
      .field("arenaButtonAnim", &MainMenuUIHandler::arenaButtonAnim)
      .field("ButtonAS", &MainMenuUIHandler::ButtonAS)
      .field("allRiders", &MainMenuUIHandler::allRiders)
      .field("cameraAnim", &MainMenuUIHandler::cameraAnim)
      .method("openPanel", &MainMenuUIHandler::openPanel)
      .method("turnOffAllPanelsAndTurnOn", &MainMenuUIHandler::turnOffAllPanelsAndTurnOn)
      .method("navigateBack", &MainMenuUIHandler::navigateBack)
      .method("backPressed", &MainMenuUIHandler::backPressed)
      .method("setBikeActive", &MainMenuUIHandler::setBikeActive)
      .method("setAppropriateRiderEnabled", &MainMenuUIHandler::setAppropriateRiderEnabled)
      .method("setWeaponActive", &MainMenuUIHandler::setWeaponActive)
      .method("stopCarButtonAnimation", &MainMenuUIHandler::stopCarButtonAnimation)
      .method("stopArenaButtonAnimation", &MainMenuUIHandler::stopArenaButtonAnimation)
      .method("ShowSetting", &MainMenuUIHandler::ShowSetting)
      .method("loadGamePlay", &MainMenuUIHandler::loadGamePlay);
#ifndef EXCAVATOR_RELEASE_BUILD
  // Development shortcuts; a release build has no way to reach them.
  menu.method("TestLevelXp", &MainMenuUIHandler::TestLevelXp).method("TestCoins", &MainMenuUIHandler::TestCoins);
#endif

  // The chain is one expression with a single closing semicolon, so a new member goes in before
  // it. "panelEnabled" is also registered for the garage, weapon, section and arena selection
  // handlers, and each entry points to the method of its own class. The same holds for
  // "buttonPressed", which SectionIcon registers too.
  registerType<MainMenuPanelHandler>("MainMenuPanelHandler")
      .field("mainMenuObjects", &MainMenuPanelHandler::mainMenuObjects)
      .field("garageObjects", &MainMenuPanelHandler::garageObjects)
      .field("levelSelectionObjects", &MainMenuPanelHandler::levelSelectionObjects)
      .field("mainMenuVideoButtons", &MainMenuPanelHandler::mainMenuVideoButtons)
      .field("storeAddress", &MainMenuPanelHandler::storeAddress)
      .method("panelEnabled", &MainMenuPanelHandler::panelEnabled)
      .method("EnableMMObjects", &MainMenuPanelHandler::EnableMMObjects)
      .method("EnableLevelSelectionObjects", &MainMenuPanelHandler::EnableLevelSelectionObjects)
      .method("EnableGarageObjects", &MainMenuPanelHandler::EnableGarageObjects)
      .method("BackFromLevelSelection", &MainMenuPanelHandler::BackFromLevelSelection)
      .method("buttonPressed", &MainMenuPanelHandler::buttonPressed);

  // The spelling "Permenent" is used alike in the class, the string and the header name.
  // Correcting it in one place only would break the include or the build, or change the name the
  // type is found by. "loadingScreen" is the field and "enableLoadingScreen" the method.
  registerType<PermenentUIPanelHandler>("PermenentUIPanelHandler")
      .field("hud", &PermenentUIPanelHandler::hud)
      .field("carStatsPanel", &PermenentUIPanelHandler::carStatsPanel)
      .field("loadingScreen", &PermenentUIPanelHandler::loadingScreen)
      .method("enableLoadingScreen", &PermenentUIPanelHandler::enableLoadingScreen);

  // Strings and pointers are paired by hand, and two members of the same type that are swapped
  // still compile. Take care with the near twins here: "livesText" and "livesPanelText",
  // "ShowAdForAddNitro" and "ShowAdForAddAdsNitro", and "showLivesPanel" beside the field
  // "livesPanel". The first letter varies too, as in "SettingPanel" and "hudPanel", so copy a name
  // exactly instead of guessing its case.
  registerType<HudPanelHandler>("HudPanelHandler")
      .field("coinText", &HudPanelHandler::coinText)
      .field("livesText", &HudPanelHandler::livesText)
      .field("fuelText", &HudPanelHandler::fuelText)
      .field("xpLevelText", &HudPanelHandler::xpLevelText)
      .field("XpLoading", &HudPanelHandler::XpLoading)
      .field("hudPanel", &HudPanelHandler::hudPanel)
      .field("backButton", &HudPanelHandler::backButton)
      .field("livesPanel", &HudPanelHandler::livesPanel)
      .field("livesPanelText", &HudPanelHandler::livesPanelText)
      .field("SettingPanel", &HudPanelHandler::SettingPanel)
      .field("windowTitle", &HudPanelHandler::windowTitle)
      .field("AdNotAvailableDialog", &HudPanelHandler::AdNotAvailableDialog)
      .field("AnnoyingAdsDialog", &HudPanelHandler::AnnoyingAdsDialog)
      .method("refreshView", &HudPanelHandler::refreshView)
      .method("showHudPanel", &HudPanelHandler::showHudPanel)
      .method("hideHudPanel", &HudPanelHandler::hideHudPanel)
      .method("backButtonPressed", &HudPanelHandler::backButtonPressed)
      .method("HandleTimeScale", &HudPanelHandler::HandleTimeScale)
      .method("ShowAdForAddLives", &HudPanelHandler::ShowAdForAddLives)
      .method("BuyLivesWithGold", &HudPanelHandler::BuyLivesWithGold)
      .method("showLivesPanel", &HudPanelHandler::showLivesPanel)
      .method("hideLivesPanel", &HudPanelHandler::hideLivesPanel)
      .method("ShowAdForAddCoins", &HudPanelHandler::ShowAdForAddCoins)
      .method("ShowAdForAddNitro", &HudPanelHandler::ShowAdForAddNitro)
      .method("ShowAdForAddAdsNitro", &HudPanelHandler::ShowAdForAddAdsNitro);

  // The methods follow a different word order from the fields: the field is "AutoAimToggle" and
  // the method "OnToggleAutoAim", and the same goes for auto shoot. A search for one form will not
  // find the other.
  registerType<SettingHandler>("SettingHandler")
      .field("SoundSlider", &SettingHandler::SoundSlider)
      .field("SfxSlider", &SettingHandler::SfxSlider)
      .field("AutoAimToggle", &SettingHandler::AutoAimToggle)
      .field("AutoShootToggle", &SettingHandler::AutoShootToggle)
      .method("OnSfxChange", &SettingHandler::OnSfxChange)
      .method("OnSoundChange", &SettingHandler::OnSoundChange)
      .method("OnToggleAutoAim", &SettingHandler::OnToggleAutoAim)
      .method("OnToggleAutoShoot", &SettingHandler::OnToggleAutoShoot);

  // Fields only: this entry offers no method by name, so one that is to be called that way has to
  // be added here first. The class is spelled "CarState", while the field in
  // PermenentUIPanelHandler is "carStatsPanel", so a search for one spelling misses the other.
  registerType<CarStatePanelHandler>("CarStatePanelHandler")
      .field("maxNumbers", &CarStatePanelHandler::maxNumbers)
      .field("carName", &CarStatePanelHandler::carName)
      .field("LivesText", &CarStatePanelHandler::LivesText)
      .field("powerSprite", &CarStatePanelHandler::powerSprite)
      .field("durabilitySprite", &CarStatePanelHandler::durabilitySprite)
      .field("speedSprite", &CarStatePanelHandler::speedSprite)
      .field("nitroSprite", &CarStatePanelHandler::nitroSprite)
      .field("handlingSprite", &CarStatePanelHandler::handlingSprite);

  // "PriceTag" is also a field of the garage, skin and weapon handlers. The entries do not clash,
  // since each is added to the registration of its own type, but a rename has to be made type by
  // type. The lock graphic has no common name either: "lockedIconSprite" here, "lockSprite" in the
  // garage handler and "lockedSprite" in SectionIcon.
  registerType<GaragePanelBikeCell>("GaragePanelBikeCell")
      .field("bgImage", &GaragePanelBikeCell::bgImage)
      .field("selectedSprite", &GaragePanelBikeCell::selectedSprite)
      .field("lockedIconSprite", &GaragePanelBikeCell::lockedIconSprite)
      .field("PriceTag", &GaragePanelBikeCell::PriceTag);

  // Three buying methods sit side by side under similar names: "BuyBikePlayerPressed",
  // "buyBikePressed" and "buyPlayerPressed". They are separate entries, so a button bound to the
  // wrong one still resolves without an error. The case of the first letter differs within pairs
  // as well, as in "scrollRectBikes" and "ScrollRectPlayer", or "AllCarPanelItems" and
  // "allBikeCells".
  registerType<GaragePanelHandler>("GaragePanelHandler")
      .field("AllPlayerPanelItems", &GaragePanelHandler::AllPlayerPanelItems)
      .field("AllCarPanelItems", &GaragePanelHandler::AllCarPanelItems)
      .field("allVideoAdButton", &GaragePanelHandler::allVideoAdButton)
      .field("nextButton", &GaragePanelHandler::nextButton)
      .field("lockSprite", &GaragePanelHandler::lockSprite)
      .field("PriceTag", &GaragePanelHandler::PriceTag)
      .field("AvailableAtTag", &GaragePanelHandler::AvailableAtTag)
      .field("AvailableTagPlayer", &GaragePanelHandler::AvailableTagPlayer)
      .field("PriceTagPlayer", &GaragePanelHandler::PriceTagPlayer)
      .field("SelectGImage", &GaragePanelHandler::SelectGImage)
      .field("BikeToggleButtons", &GaragePanelHandler::BikeToggleButtons)
      .field("allBikeCells", &GaragePanelHandler::allBikeCells)
      .field("allPlayerCells", &GaragePanelHandler::allPlayerCells)
      .field("scrollRectBikes", &GaragePanelHandler::scrollRectBikes)
      .field("ScrollRectPlayer", &GaragePanelHandler::ScrollRectPlayer)
      .field("skinPanel", &GaragePanelHandler::skinPanel)
      .method("panelEnabled", &GaragePanelHandler::panelEnabled)
      .method("showBikeSide", &GaragePanelHandler::showBikeSide)
      .method("PlayerBikeToggle", &GaragePanelHandler::PlayerBikeToggle)
      .method("carButtonClicked", &GaragePanelHandler::carButtonClicked)
      .method("carSelectionNavButtonPressed", &GaragePanelHandler::carSelectionNavButtonPressed)
      .method("BuyBikePlayerPressed", &GaragePanelHandler::BuyBikePlayerPressed)
      .method("buyBikePressed", &GaragePanelHandler::buyBikePressed)
      .method("nextButtonPressed", &GaragePanelHandler::nextButtonPressed)
      .method("BackButtonPressed", &GaragePanelHandler::BackButtonPressed)
      .method("BackButtonVS", &GaragePanelHandler::BackButtonVS)
      .method("scrollTouched", &GaragePanelHandler::scrollTouched)
      .method("videoAdButtonPressed", &GaragePanelHandler::videoAdButtonPressed)
      .method("playerButtonClicked", &GaragePanelHandler::playerButtonClicked)
      .method("buyPlayerPressed", &GaragePanelHandler::buyPlayerPressed);

  // Much of this repeats the garage handler's strings, yet the two lists cannot be exchanged. The
  // player methods are "playerSkinButtonClicked" and "buyPlayerSkinPressed" here, against
  // "playerButtonClicked" and "buyPlayerPressed" there, and "panelEnabled" is not registered for
  // this type, so a lookup by that name finds it on the garage handler but not here.
  // "BackButtonPressed" and "BackButtonClicked" are two different methods.
  registerType<SkinPanelHandler>("SkinPanelHandler")
      .field("nextButton", &SkinPanelHandler::nextButton)
      .field("AllPlayerPanelItems", &SkinPanelHandler::AllPlayerPanelItems)
      .field("AllCarPanelItems", &SkinPanelHandler::AllCarPanelItems)
      .field("UpgradePanelItems", &SkinPanelHandler::UpgradePanelItems)
      .field("PriceTag", &SkinPanelHandler::PriceTag)
      .field("allBikeCells", &SkinPanelHandler::allBikeCells)
      .field("allPlayerCells", &SkinPanelHandler::allPlayerCells)
      .field("scrollRectBikes", &SkinPanelHandler::scrollRectBikes)
      .field("ScrollRectPlayer", &SkinPanelHandler::ScrollRectPlayer)
      .field("garagePanel", &SkinPanelHandler::garagePanel)
      .method("PlayerBikeToggle", &SkinPanelHandler::PlayerBikeToggle)
      .method("carButtonClicked", &SkinPanelHandler::carButtonClicked)
      .method("carSelectionNavButtonPressed", &SkinPanelHandler::carSelectionNavButtonPressed)
      .method("nextButtonPressed", &SkinPanelHandler::nextButtonPressed)
      .method("BackButtonPressed", &SkinPanelHandler::BackButtonPressed)
      .method("BackButtonClicked", &SkinPanelHandler::BackButtonClicked)
      .method("videoAdButtonPressed", &SkinPanelHandler::videoAdButtonPressed)
      .method("BuyBikePlayerPressed", &SkinPanelHandler::BuyBikePlayerPressed)
      .method("playerSkinButtonClicked", &SkinPanelHandler::playerSkinButtonClicked)
      .method("buyPlayerSkinPressed", &SkinPanelHandler::buyPlayerSkinPressed);

  // Registers two fields and no methods. The text field is "bikeNameText" here but "bikeName" in
  // SectionPopup.
  registerType<VehicleUIUnlockingManager>("VehicleUIUnlockingManager")
      .field("bikeNameText", &VehicleUIUnlockingManager::bikeNameText)
      .field("BikeImage", &VehicleUIUnlockingManager::BikeImage);

  // "carSelectionNavButtonPressed" keeps its car name on the weapon panel, and the garage and skin
  // handlers register the same string for their own methods. Renaming it here leaves those two as
  // they are, and anything bound to this panel by the old name would no longer find it.
  registerType<WeaponPanelHandler>("WeaponPanelHandler")
      .field("AllWeaponPanelItems", &WeaponPanelHandler::AllWeaponPanelItems)
      .field("PriceTag", &WeaponPanelHandler::PriceTag)
      .field("allWeaponCells", &WeaponPanelHandler::allWeaponCells)
      .field("scrollRect", &WeaponPanelHandler::scrollRect)
      .method("panelEnabled", &WeaponPanelHandler::panelEnabled)
      .method("TogglePanel", &WeaponPanelHandler::TogglePanel)
      .method("WeaponButtonClicked", &WeaponPanelHandler::WeaponButtonClicked)
      .method("carSelectionNavButtonPressed", &WeaponPanelHandler::carSelectionNavButtonPressed)
      .method("buyWeaponPressed", &WeaponPanelHandler::buyWeaponPressed)
      .method("scrollTouched", &WeaponPanelHandler::scrollTouched);

  // Several names come in similar pairs: "startMissionButtonPressed" and "OnPlayMissionClick" are
  // separate methods, and "closeStartMissionDialog" is not "closePopup". "TutorialItem" and
  // "NotTutorialItem" differ only by a prefix, so check which pointer stands beside which string
  // when editing. "FlagText" and "EnemyText" are registered again for SectionPopup, with that
  // class's own fields.
  registerType<SectionPanelHandler>("SectionPanelHandler")
      .field("scrollView", &SectionPanelHandler::scrollView)
      .field("sectionIconPrefab", &SectionPanelHandler::sectionIconPrefab)
      .field("sectionPopup", &SectionPanelHandler::sectionPopup)
      .field("StartMissionDialogItem", &SectionPanelHandler::StartMissionDialogItem)
      .field("StartMissionDialogBG", &SectionPanelHandler::StartMissionDialogBG)
      .field("TutorialItem", &SectionPanelHandler::TutorialItem)
      .field("NotTutorialItem", &SectionPanelHandler::NotTutorialItem)
      .field("FlagText", &SectionPanelHandler::FlagText)
      .field("EnemyText", &SectionPanelHandler::EnemyText)
      .field("EnemyNameText", &SectionPanelHandler::EnemyNameText)
      .field("HeadingText", &SectionPanelHandler::HeadingText)
      .field("PlayerImage", &SectionPanelHandler::PlayerImage)
      .field("EnemyImage", &SectionPanelHandler::EnemyImage)
      .field("SectionPanelItems", &SectionPanelHandler::SectionPanelItems)
      .method("panelEnabled", &SectionPanelHandler::panelEnabled)
      .method("makeAndPopulateLevelIcons", &SectionPanelHandler::makeAndPopulateLevelIcons)
      .method("startMissionButtonPressed", &SectionPanelHandler::startMissionButtonPressed)
      .method("OnPlayMissionClick", &SectionPanelHandler::OnPlayMissionClick)
      .method("OnGarageClick", &SectionPanelHandler::OnGarageClick)
      .method("UnlockThisLevel", &SectionPanelHandler::UnlockThisLevel)
      .method("openStartMissionDialog", &SectionPanelHandler::openStartMissionDialog)
      .method("closeStartMissionDialog", &SectionPanelHandler::closeStartMissionDialog)
      .method("closePopup", &SectionPanelHandler::closePopup);

  // The three methods can each be reached by name on their own; nothing in the registration makes
  // one run before another, so an order they need must be kept by the caller or inside the
  // methods. "GreenSprite" and "GraySprite" are an easy pair to swap without the compiler noticing
  // if their types are the same.
  registerType<SectionPopup>("SectionPopup")
      .field("arenaThumb", &SectionPopup::arenaThumb)
      .field("bikeName", &SectionPopup::bikeName)
      .field("BikeThumbNail", &SectionPopup::BikeThumbNail)
      .field("scrollView", &SectionPopup::scrollView)
      .field("StartMissionText", &SectionPopup::StartMissionText)
      .field("StartMissionImage", &SectionPopup::StartMissionImage)
      .field("GreenSprite", &SectionPopup::GreenSprite)
      .field("GraySprite", &SectionPopup::GraySprite)
      .field("BgImage", &SectionPopup::BgImage)
      .field("UnlockButton", &SectionPopup::UnlockButton)
      .field("UnlockCostText", &SectionPopup::UnlockCostText)
      .field("sectionPanel", &SectionPopup::sectionPanel)
      .field("EnemyText", &SectionPopup::EnemyText)
      .field("FlagText", &SectionPopup::FlagText)
      .field("RewardText", &SectionPopup::RewardText)
      .field("ArenaText", &SectionPopup::ArenaText)
      .field("allCells", &SectionPopup::allCells)
      .method("initPopup", &SectionPopup::initPopup)
      .method("clearScrollView", &SectionPopup::clearScrollView)
      .method("makeCellsForLevels", &SectionPopup::makeCellsForLevels);

  // "sectionPopup" is also a field of SectionPanelHandler; the two are set independently of each
  // other. "LockImage" starts with a capital, unlike the lock fields of the other types.
  registerType<SmallLevelCellUI>("SmallLevelCellUI")
      .field("characterThumbNail", &SmallLevelCellUI::characterThumbNail)
      .field("LockImage", &SmallLevelCellUI::LockImage)
      .field("CurrentSelected", &SmallLevelCellUI::CurrentSelected)
      .field("sectionPopup", &SmallLevelCellUI::sectionPopup)
      .field("ScrollBarValues", &SmallLevelCellUI::ScrollBarValues)
      .method("OnThumbnailClick", &SmallLevelCellUI::OnThumbnailClick)
      .method("SetLevelUnlock", &SmallLevelCellUI::SetLevelUnlock);

  // "selected" and "nonSelected" are told apart by their strings alone if their types match, so a
  // crossed pair would show up at run time and not in the build.
  registerType<SectionIcon>("SectionIcon")
      .field("titleText", &SectionIcon::titleText)
      .field("mainThumb", &SectionIcon::mainThumb)
      .field("selected", &SectionIcon::selected)
      .field("nonSelected", &SectionIcon::nonSelected)
      .field("henchManScroll", &SectionIcon::henchManScroll)
      .field("lockedSprite", &SectionIcon::lockedSprite)
      .field("DefeatedImage", &SectionIcon::DefeatedImage)
      .method("buttonPressed", &SectionIcon::buttonPressed)
      .method("SlideIn", &SectionIcon::SlideIn);

  // The class is written "HenchMan" with a capital M, and SectionIcon has "henchManScroll" with a
  // small h, so search for the word without regard to case.
  registerType<HenchManUICell>("HenchManUICell")
      .field("crossImage", &HenchManUICell::crossImage)
      .field("thumb", &HenchManUICell::thumb)
      .field("lockSprite", &HenchManUICell::lockSprite)
      .method("resetIcon", &HenchManUICell::resetIcon);

  // "playButton" is a field of this panel, while "playButtonPressed" is a method registered for
  // ArenaSelectionUICell below, so a binding to that method has to target a cell and not this
  // handler.
  registerType<ArenaSelectionPanelHandler>("ArenaSelectionPanelHandler")
      .field("cellPrefab", &ArenaSelectionPanelHandler::cellPrefab)
      .field("scrollRect", &ArenaSelectionPanelHandler::scrollRect)
      .field("buyButton", &ArenaSelectionPanelHandler::buyButton)
      .field("playButton", &ArenaSelectionPanelHandler::playButton)
      .field("bigLockedSprite", &ArenaSelectionPanelHandler::bigLockedSprite)
      .field("bigThumbSelectedButton", &ArenaSelectionPanelHandler::bigThumbSelectedButton)
      .field("bigThumbOwnedButton", &ArenaSelectionPanelHandler::bigThumbOwnedButton)
      .field("bigThumbVideoButton", &ArenaSelectionPanelHandler::bigThumbVideoButton)
      .method("panelEnabled", &ArenaSelectionPanelHandler::panelEnabled)
      .method("resetAllButtonStates", &ArenaSelectionPanelHandler::resetAllButtonStates);

  // The button fields end in "Btn" here but in "Button" on the panel above. The methods use the
  // long form, so "playNowBtn" stands beside "playButtonPressed".
  registerType<ArenaSelectionUICell>("ArenaSelectionUICell")
      .field("videoUnlockBtn", &ArenaSelectionUICell::videoUnlockBtn)
      .field("playNowBtn", &ArenaSelectionUICell::playNowBtn)
      .field("levelImage", &ArenaSelectionUICell::levelImage)
      .field("titleText", &ArenaSelectionUICell::titleText)
      .field("levelKey", &ArenaSelectionUICell::levelKey)
      .field("tweenAnimation", &ArenaSelectionUICell::tweenAnimation)
      .method("playButtonPressed", &ArenaSelectionUICell::playButtonPressed)
      .method("videoButtonPressed", &ArenaSelectionUICell::videoButtonPressed);

  // Registers the type name alone. A field added to the class later stays unknown by name until it
  // is chained on here.
  registerType<MenuDataLoader>("MenuDataLoader");
  // No include above carries this class's name; its declaration comes in through one of the other
  // headers. Removing an include that seems unused can therefore break this line.
  registerType<EnableObjectBasedOnLevelNumber>("EnableObjectBasedOnLevelNumber")
      .field("objects", &EnableObjectBasedOnLevelNumber::objects);
}

}  // namespace game::modules

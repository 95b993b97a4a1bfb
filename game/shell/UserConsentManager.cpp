/*
 * Puts the consent question in the first scene and hands the answer to the ads helper. Start takes
 * one of three paths: a later scene gets the privacy button, an unanswered question waits for a
 * click, and a stored answer starts the ads and moves on after 2 s. Both click handlers go through
 * answer, which stores the choice before using it.
 */
#include "shell/UserConsentManager.h"

#include "shell/ButtonClicks.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "services/CindralAdsHelperClass.h"
#include "shell/PrefsAccessor.h"

namespace game {

namespace {
// An unset reference is skipped, so a scene may leave objects out.
void show(const engine::Ref<engine::GameObject>& o, bool v) {
  if (o) o->setActive(v);
}
void logConsent(bool c) { engine::Log::info("Shell", "User consent set to ", c ? "true" : "false"); }
bool inFirstScene() { return engine::SceneManager::activeScene().buildIndex() == 0; }
}  // namespace

void UserConsentManager::Start() {
  addButtonClicks();
  if (!inFirstScene()) {
    show(Background, false);
    show(PrivacyButton, true);
    return;
  }
  if (engine::Prefs::getInt(PrefsAccessor::TermsShown) == 0) {
    show(TermsPanel, true);
    return;
  }
  userConsent = engine::Prefs::getInt(PrefsAccessor::userConsent) != 0;
  show(TermsPanel, true);
  logConsent(userConsent);
  CindralAdsHelperClass::Initialize(userConsent);
  invoke("LoadNextScene", 2.f);
}

void UserConsentManager::answer(bool yes) {
  engine::Prefs::setInt(PrefsAccessor::userConsent, yes ? 1 : 0);
  engine::Prefs::setInt(PrefsAccessor::TermsShown, 1);
  userConsent = yes;
  logConsent(userConsent);
  CindralAdsHelperClass::Initialize(userConsent);
  show(TermsPanel, false);
  // An answer changed in a later scene leaves the player there.
  if (inFirstScene()) invoke("LoadNextScene", 0.5f);
}

void UserConsentManager::OnClickYes() { answer(true); }
void UserConsentManager::OnClickNo() { answer(false); }

void UserConsentManager::ShowTermsPanel() { show(TermsPanel, true); }

void UserConsentManager::LoadNextScene() {
  engine::SceneManager::loadScene(engine::SceneManager::activeScene().buildIndex() + 1);
}

}  // namespace game

#pragma once
// Asks once for consent to personalised ads and starts the advertising
// service with the answer. In a scene other than the first it only offers
// the privacy button that reopens the question.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class UserConsentManager : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> TermsPanel;
  engine::Ref<engine::GameObject> PrivacyButton;
  engine::Ref<engine::GameObject> Background;
  bool userConsent = false;

  void Start() override;
  void OnClickYes();
  void OnClickNo();
  void LoadNextScene();
  // The privacy button: shows the question again.
  void ShowTermsPanel();

 private:
  void answer(bool yes);
};

}  // namespace game

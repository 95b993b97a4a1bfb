/*
 * Answers link clicks on a text label by looking up the clicked name in a list of name and address
 * pairs. The codec reads those pairs from JSON; OnEnable subscribes to the label and OnDisable
 * undoes it.
 */
#include "shell/HrefManager.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
bool FieldCodec<game::HyperLinkDetails>::read(game::HyperLinkDetails& out, const Json& j, LoadContext&, std::string& err) {
  if (!j.is_object()) {
    err = "expected {\"hyperlinkName\", \"hyperlinkURL\"}";
    return false;
  }
  for (auto& [k, v] : j.items()) {
    if ((k != "hyperlinkName" && k != "hyperlinkURL") || !v.is_string()) {
      err = "unknown or non-text key '" + k + "' (expected hyperlinkName, hyperlinkURL)";
      return false;
    }
  }
  // Reached only after all keys pass, so a rejected object leaves out unchanged. A missing key
  // becomes an empty string.
  out.hyperlinkName = j.value("hyperlinkName", "");
  out.hyperlinkURL = j.value("hyperlinkURL", "");
  return true;
}
}  // namespace engine

namespace game {

void HrefManager::OnEnable() {
  engine::Ref<HrefManager> self(this);
  label_ = getComponent<engine::ui::Text>();
  if (!label_) {
    engine::Log::warning("Shell", "HrefManager on '", gameObject()->name(), "': no Text whose links it could answer");
    return;
  }
  listener_ = label_->onLinkClick.addListener([self](const engine::Arg& link) {
    if (auto* name = std::get_if<std::string>(&link); name && self) self->OnHrefClick(*name);
  });
}

void HrefManager::OnDisable() {
  // The listener must go before the label reference is cleared, or it could no longer be removed.
  if (label_) label_->onLinkClick.removeListener(listener_);
  label_.reset();
  listener_ = 0;
}

void HrefManager::OnHrefClick(std::string hrefName) {
  engine::Log::info("Shell", "Click on the ", hrefName);
  // The first matching name wins; an unknown name is only logged.
  for (const auto& d : hyperLinkDetails) {
    if (d.hyperlinkName == hrefName) {
      engine::Application::openURL(d.hyperlinkURL);
      return;
    }
  }
}

}  // namespace game

#pragma once
// Opens the address of a named link of the rich-text label it sits on.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Registry.h"
#include "engine/ui/Text.h"

namespace game {

struct HyperLinkDetails {
  std::string hyperlinkName;
  std::string hyperlinkURL;
};

class HrefManager : public engine::Behaviour {
 public:
  std::vector<HyperLinkDetails> hyperLinkDetails;

  void OnEnable() override;
  void OnDisable() override;
  void OnHrefClick(std::string hrefName);

 private:
  // The label whose links this manager answers (the Text on its object).
  engine::Ref<engine::ui::Text> label_;
  int listener_ = 0;
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::HyperLinkDetails> {
  static bool read(game::HyperLinkDetails& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const game::HyperLinkDetails& v) { return {{"hyperlinkName", v.hyperlinkName}, {"hyperlinkURL", v.hyperlinkURL}}; }
  static const char* name() { return "HyperLinkDetails"; }
};
}  // namespace engine

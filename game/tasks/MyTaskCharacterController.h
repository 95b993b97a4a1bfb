#pragma once
// Bystanders that belong to a task site: shown (and put in place) while the
// component is enabled, hidden when it is disabled.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Registry.h"

namespace game {

struct Characters {
  engine::Ref<engine::GameObject> m_CharacterObject;     // may be empty
  engine::Ref<engine::GameObject> m_CharacterTransform;  // placement point, may be empty
};

class MyTaskCharacterController : public engine::Behaviour {
 public:
  std::vector<Characters> m_Characters;

  void SetCharacters(bool shouldSetActive);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::Characters> {
  static bool read(game::Characters& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const game::Characters& v);
  static const char* name() { return "Characters"; }
};
}  // namespace engine

#pragma once
// The table of text styles every styled text takes its look from. One per
// world: the first to wake is the one StyleApplier asks; later copies destroy
// their own object.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/WorldInstance.h"
#include "ui_kit/Style.h"
#include "ui_kit/TextStyles.h"

namespace game {

class GameUIStyleManager : public engine::Behaviour {
 public:
  std::vector<Style> styles;  // in TextStyles order

  // The registered table of this world, or null.
  static inline engine::WorldInstance<GameUIStyleManager> Instance;

  void Awake() override;
  void OnDestroy() override;
  // styles[styleEnum], or null (with a log line) past the end of the table.
  const Style* GetStyle(TextStyles styleEnum) const;
};

}  // namespace game

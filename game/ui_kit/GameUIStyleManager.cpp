/*
 * Keeps one style table per world and looks styles up by enum value. The first instance to wake
 * claims the world's slot and survives scene loads; a later one destroys its own object. Instance
 * returns null while no table is registered.
 */
#include "ui_kit/GameUIStyleManager.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

namespace {
struct StyleTableSlot {
  engine::Ref<GameUIStyleManager> table;
};
}  // namespace

const char* textStyleName(TextStyles style) {
  switch (style) {
    case TextStyles::HeadingStyleA: return "HeadingStyleA";
    case TextStyles::HeadingStyleB: return "HeadingStyleB";
    case TextStyles::HeadingStyleC: return "HeadingStyleC";
    case TextStyles::ContentStyleA: return "ContentStyleA";
    case TextStyles::ContentStyleB: return "ContentStyleB";
    case TextStyles::ContentStyleC: return "ContentStyleC";
    case TextStyles::ButtonStyleA: return "ButtonStyleA";
    case TextStyles::ButtonStyleB: return "ButtonStyleB";
    case TextStyles::ButtonStyleC: return "ButtonStyleC";
  }
  return "Unknown";
}

GameUIStyleManager* GameUIStyleManager::Instance(engine::World& world) {
  auto* slot = world.findService<StyleTableSlot>();
  return slot ? slot->table.get() : nullptr;
}

void GameUIStyleManager::Awake() {
  auto& slot = world().service<StyleTableSlot>();
  if (slot.table && slot.table.get() != this) {
    engine::destroy(gameObject());
    return;
  }
  slot.table = this;
  engine::dontDestroyOnLoad(gameObject());
}

void GameUIStyleManager::OnDestroy() {
  // A duplicate being destroyed must not clear the slot that the surviving table holds.
  if (auto* slot = world().findService<StyleTableSlot>(); slot && slot->table.get() == this) slot->table = nullptr;
}

const Style* GameUIStyleManager::GetStyle(TextStyles styleEnum) const {
  const auto index = static_cast<size_t>(styleEnum);
  // The enum value is the index: with 6 styles, 0 to 5 resolve and 6 gives null. The pointer
  // refers into styles, so it must not be kept across changes to that list.
  if (static_cast<int>(styleEnum) >= 0 && index < styles.size()) return &styles[index];
  engine::Log::info("UI", "1988 : Style With Enum ", textStyleName(styleEnum), "Not Found , Array out of bounds");
  return nullptr;
}

}  // namespace game

/*
 * Keeps one style table registered per world and hands out its entries by enum value. The first to
 * wake takes the Instance slot and is kept across scene loads, and StyleApplier reads its styles
 * through that slot.
 */
#include "ui_kit/GameUIStyleManager.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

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

void GameUIStyleManager::Awake() {
  GameUIStyleManager* first = Instance(world());
  if (first && first != this) {
    engine::destroy(gameObject());
    return;
  }
  Instance.set(world(), this);
  engine::dontDestroyOnLoad(gameObject());
}

void GameUIStyleManager::OnDestroy() {
  // Only the registered table may empty the slot; a duplicate going away must leave it alone.
  if (Instance(world()) == this) Instance.set(world(), nullptr);
}

const Style* GameUIStyleManager::GetStyle(TextStyles styleEnum) const {
  const auto index = static_cast<size_t>(styleEnum);
  // With six styles loaded, ContentStyleC (5) is the last hit and ButtonStyleA (6) gives null, on
  // which StyleApplier leaves its text unchanged.
  if (static_cast<int>(styleEnum) >= 0 && index < styles.size()) return &styles[index];
  engine::Log::info("UI", "1988 : Style With Enum ", textStyleName(styleEnum), "Not Found , Array out of bounds");
  return nullptr;
}

}  // namespace game

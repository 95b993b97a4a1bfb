#pragma once
namespace game {
// Registers the component types of the game-state subsystem (once per process).
void registerStateTypes();
}  // namespace game

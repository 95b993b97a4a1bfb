#pragma once
namespace game {
// Registers the component types of every game subsystem, once per process.
void registerGameTypes();
}  // namespace game

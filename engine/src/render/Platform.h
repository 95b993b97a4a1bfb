#pragma once
#include <memory>
#include <string>

#include "engine/Application.h"

namespace engine::render {
// The SDL2 + GL platform; nullptr and `error` when no window can be opened.
std::unique_ptr<Platform> makeWindowPlatform(World& world, std::string& error);
}  // namespace engine::render

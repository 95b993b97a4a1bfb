#pragma once
// Shared by the HUD widgets: built-in sprites and small angle helpers.
#include <memory>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace engine::hud {

// A white arrow head pointing up (icons are tinted by their colour).
std::shared_ptr<Sprite> arrowSprite();

// Sets a UI object's z rotation (degrees, counter-clockwise) without touching
// its other axes.
void setUiRotation(GameObject& g, float degrees);
// The UI z rotation that turns an up-pointing sprite to point along d (y up).
float rotationToward(Vec2 d);

}  // namespace engine::hud

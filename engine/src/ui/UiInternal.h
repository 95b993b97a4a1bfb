#pragma once
// Helpers shared by the UI sources.
#include <memory>
#include <string>

#include "engine/Registry.h"
#include "engine/render/Texture.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Color multiply(Color a, Color b, float alpha);
Vec2 applyAffine(const Affine2& m, Vec2 p);
void drawRect(MeshBuilder& mesh, const Texture* tex, const Affine2& m, Vec2 lo, Vec2 hi, Vec4 uv, Color c);
std::shared_ptr<Sprite> roundedSprite();
// Screen pixels per canvas unit along x of a frame matrix.
inline float frameScale(const Affine2& m) { return glm::length(Vec2(m[0][0], m[0][1])); }

// Reads an enumeration written as a number or as one of `names` (any case).
bool readNamedEnum(int& out, const Json& j, const char* const* names, int count, std::string& err);

}  // namespace engine::ui

#pragma once
// Shared pieces of the render module that are not public.
#include <map>
#include <string>

#include "engine/render/GL.h"
#include "engine/render/Material.h"

namespace engine::render {

// A linked GL program with its uniform locations cached by name.
struct Program {
  GLuint id = 0;
  std::map<std::string, GLint, std::less<>> uniforms;
  GLint loc(const char* name);
};

enum class Pass { Forward, Shadow, Sky, UI };

// The program for a shader (with the material's keywords) in a pass; built on
// first use in the current context. nullptr when it does not compile.
// `pointLights`: a forward program that also adds the frame's point and spot
// lights (u_PointCount and its arrays exist only in that build).
Program* programFor(const ShaderInfo& shader, const Material* material, Pass pass, bool pointLights = false);
// Forgets every program (the context they lived in is gone).
void resetPrograms();
// A stable key of the program a material draws with (for sorting).
std::string variantKey(const ShaderInfo& shader, const Material* material);

}  // namespace engine::render

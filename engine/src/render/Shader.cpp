// The built-in shaders: one GLSL source each, compiled for GL 3.3 core or
// GLES 3.0 by putting the context's version line (and precisions) in front.
#include <vector>

#include "Internal.h"
#include "engine/Log.h"

namespace engine::render {
namespace {

// Locations 0 to 3 come from the mesh, while 4 to 7 are the columns of the instance matrix that
// bindInstances sets up, so the numbers must change together. v_Shadow carries the same world
// point in the light's clip space for the shadow lookup.
const char* kMeshVS = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_M0;
layout(location = 5) in vec4 a_M1;
layout(location = 6) in vec4 a_M2;
layout(location = 7) in vec4 a_M3;
uniform mat4 u_ViewProj;
uniform mat4 u_LightViewProj;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_Shadow;
void main() {
  mat4 model = mat4(a_M0, a_M1, a_M2, a_M3);
  vec4 world = model * vec4(a_Position, 1.0);
  v_World = world.xyz;
  // Inverse transpose keeps normals right under non-uniform scale.
  v_Normal = transpose(inverse(mat3(model))) * a_Normal;
  v_UV = a_UV;
  v_Color = a_Color;
  v_Shadow = u_LightViewProj * world;
  gl_Position = u_ViewProj * world;
}
)";

// Keeps the locations of kMeshVS, so the same instance setup serves both. For shadowLight's
// comparison to hold, u_ViewProj here must be the matrix that kMeshVS receives as u_LightViewProj.
const char* kShadowVS = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_M0;
layout(location = 5) in vec4 a_M1;
layout(location = 6) in vec4 a_M2;
layout(location = 7) in vec4 a_M3;
uniform mat4 u_ViewProj;
void main() {
  gl_Position = u_ViewProj * (mat4(a_M0, a_M1, a_M2, a_M3) * vec4(a_Position, 1.0));
}
)";

// The shadow framebuffer has its draw buffers set to none, so this colour goes nowhere and only
// depth is kept.
const char* kShadowFS = R"(
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

// One fragment source for every mesh shader; features come from defines.
const char* kMeshFS = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Shadow;
out vec4 o_Color;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform float u_Time;
uniform vec3 u_CameraPos;
uniform vec4 u_Fog;       // mode (0 none, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 u_FogColor;
#ifdef LIT
uniform float _Glossiness;
uniform vec3 u_LightDir;  // towards the light
uniform vec3 u_LightColor;
// Ambient facing up, sideways and down (every ambient mode comes to this).
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientEquator;
uniform vec3 u_AmbientGround;
#ifdef POINT_LIGHTS
// Point and spot lights of this camera's frame.
#define MAX_POINT_LIGHTS 8
uniform int u_PointCount;
uniform vec4 u_PointPos[MAX_POINT_LIGHTS];    // position, 1 / range
uniform vec4 u_PointColor[MAX_POINT_LIGHTS];  // colour x intensity, spot cos inner (2: point)
uniform vec4 u_PointSpot[MAX_POINT_LIGHTS];   // spot direction, cos outer (-2: point)
#endif
uniform sampler2DShadow u_ShadowMap;
uniform float u_ShadowStrength;  // 0: no shadow map
uniform vec2 u_ShadowTexel;
#endif
#ifdef _EMISSION
uniform vec4 _EmissionColor;
uniform sampler2D _EmissionMap;
uniform vec4 _EmissionMap_ST;
#endif
#ifdef RIM
uniform vec4 _RimColor;
uniform float _RimPower;
#endif
#ifdef WATER
uniform vec4 _ScrollSpeed;
#endif
#ifdef _ALPHATEST
uniform float _Cutoff;
#endif

float fogFactor(float d) {
  if (u_Fog.x < 0.5) return 1.0;
  if (u_Fog.x < 1.5) return clamp((u_Fog.w - d) / max(u_Fog.w - u_Fog.z, 0.001), 0.0, 1.0);
  if (u_Fog.x < 2.5) return clamp(exp(-u_Fog.y * d), 0.0, 1.0);
  float k = u_Fog.y * d;
  return clamp(exp(-k * k), 0.0, 1.0);
}

#ifdef LIT
float shadowLight() {
  if (u_ShadowStrength <= 0.0) return 1.0;
  vec3 p = v_Shadow.xyz / v_Shadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(u_ShadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_ShadowTexel, p.z - 0.0015));
  return 1.0 - u_ShadowStrength * (1.0 - sum / 9.0);
}
#endif

void main() {
  vec2 uv = v_UV * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef WATER
  vec4 tex = mix(texture(_MainTex, uv + u_Time * _ScrollSpeed.xy), texture(_MainTex, uv * 1.37 + u_Time * _ScrollSpeed.zw), 0.5);
#else
  vec4 tex = texture(_MainTex, uv);
#endif
  vec4 albedo = tex * _Color * v_Color;
#ifdef _ALPHATEST
  // Cut-out foliage and fences: texels below the cutoff are holes.
  if (albedo.a < _Cutoff) discard;
  albedo.a = 1.0;
#endif
  vec3 color = albedo.rgb;
  vec3 V = normalize(u_CameraPos - v_World);
#ifdef LIT
  vec3 N = normalize(v_Normal);
  float lightAmount = max(dot(N, u_LightDir), 0.0) * shadowLight();
  vec3 H = normalize(u_LightDir + V);
  float specular = pow(max(dot(N, H), 0.0), mix(8.0, 160.0, _Glossiness)) * _Glossiness;
  vec3 ambient = N.y >= 0.0 ? mix(u_AmbientEquator, u_AmbientSky, N.y) : mix(u_AmbientEquator, u_AmbientGround, -N.y);
  color = albedo.rgb * (ambient + u_LightColor * lightAmount) + u_LightColor * specular * lightAmount * 0.5;
#ifdef POINT_LIGHTS
  float shininess = mix(8.0, 160.0, _Glossiness);
  for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
    if (i >= u_PointCount) break;
    vec3 toLight = u_PointPos[i].xyz - v_World;
    float dist = length(toLight);
    vec3 L = toLight / max(dist, 1e-4);
    // Falls smoothly to exactly nothing at the range.
    float x = dist * u_PointPos[i].w;
    float fall = clamp(1.0 - x * x, 0.0, 1.0);
    fall *= fall;
    if (u_PointSpot[i].w > -1.5) fall *= smoothstep(u_PointSpot[i].w, u_PointColor[i].w, dot(-L, u_PointSpot[i].xyz));
    float ndl = max(dot(N, L), 0.0) * fall;
    float specular = pow(max(dot(N, normalize(L + V)), 0.0), shininess) * _Glossiness;
    color += u_PointColor[i].rgb * (albedo.rgb * ndl + specular * ndl * 0.5);
  }
#endif
#endif
#ifdef _EMISSION
  color += (texture(_EmissionMap, v_UV * _EmissionMap_ST.xy + _EmissionMap_ST.zw) * _EmissionColor).rgb;
#endif
#ifdef RIM
  float rim = pow(1.0 - clamp(dot(normalize(v_Normal), V), 0.0, 1.0), _RimPower);
  color += _RimColor.rgb * _RimColor.a * rim;
#endif
  float alpha = albedo.a;
#ifdef WATER
  // Grazing views reflect more of the sky and look less see-through.
  float fresnel = pow(1.0 - clamp(dot(normalize(v_Normal), V), 0.0, 1.0), 3.0);
  color = mix(color, u_FogColor, fresnel * 0.4);
  alpha = mix(alpha, 1.0, fresnel * 0.6);
#endif
  color = mix(u_FogColor, color, fogFactor(length(v_World - u_CameraPos)));
  o_Color = vec4(color, alpha);
}
)";

// One triangle that covers the screen, made from the vertex number alone: 0, 1 and 2 become
// (-1,-1), (3,-1) and (-1,3). It reads no attributes, though core GL still wants a vertex array
// bound. The depth of 0.9999 sits just inside the far plane, so the sky passes a less-than test
// against a cleared buffer and stays behind nearly everything.
const char* kSkyVS = R"(
out vec2 v_NDC;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_NDC = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Takes the pixel back to world space on the near and far planes, and the difference is the view
// direction. Exponents below 1 make the colour leave the horizon quickly: at d.y = 0.1 the sky is
// already 28% of the way to u_SkyTop. The power of 900 draws a tight disc and the power of 12 a
// wide glow. u_SunDir must have unit length, or these powers blow up or vanish.
const char* kSkyFS = R"(
in vec2 v_NDC;
out vec4 o_Color;
uniform mat4 u_InvViewProj;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform float u_Sun;
void main() {
  vec4 a = u_InvViewProj * vec4(v_NDC, -1.0, 1.0);
  vec4 b = u_InvViewProj * vec4(v_NDC, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y > 0.0 ? mix(u_SkyHorizon, u_SkyTop, pow(d.y, 0.55)) : mix(u_SkyHorizon, u_SkyGround, pow(-d.y, 0.35));
  float s = max(dot(d, u_SunDir), 0.0);
  c += u_Sun * u_SunColor * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.18);
  o_Color = vec4(c, 1.0);
}
)";

// The locations match the position, uv and colour pointers that ensureGL records in vao2d.
const char* kUIVS = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
// Framebuffer pixels (top-left origin) to clip space for overlays; a
// canvas's plane to clip space for world-space UI.
uniform mat4 u_Transform;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = u_Transform * vec4(a_Position, 0.0, 1.0);
}
)";

// The texture multiplies the vertex colour, so untextured shapes need a white texture bound.
const char* kUIFS = R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform sampler2D _MainTex;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
)";

// Returns 0 on failure, after logging which stage failed and deleting the shader. GL copies the
// source during glShaderSource, so the string need not outlive the call. A driver message longer
// than the buffer is cut short.
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error("Render", "Shader ", name, (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"), " does not compile: ", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program name, or 0 after logging. The header goes first because GLSL allows nothing
// but comments and blanks before the version line, and the defines must precede the code that
// tests them. Both stages are compiled before either is checked, so one run reports the errors of
// both.
GLuint link(const char* vs, const char* fs, const std::string& defines, const std::string& name) {
  std::string head = std::string(gl::shaderHeader()) + defines;
  GLuint v = compile(GL_VERTEX_SHADER, head + vs, name);
  GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, name);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached, so this only marks them; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::error("Render", "Shader ", name, " does not link: ", log);
    glDeleteProgram(p);
    return 0;
  }
  // Samplers sit on fixed units: main texture 0, emission 1, shadow map 2.
  glUseProgram(p);
  if (GLint l = glGetUniformLocation(p, "_MainTex"); l >= 0) glUniform1i(l, 0);
  if (GLint l = glGetUniformLocation(p, "_EmissionMap"); l >= 0) glUniform1i(l, 1);
  // Samplers of different types must not share a unit when drawing, so the shadow sampler needs
  // its own, even in a frame without shadows. Since glUniform needs a current program, link leaves
  // this one in use.
  if (GLint l = glGetUniformLocation(p, "u_ShadowMap"); l >= 0) glUniform1i(l, 2);
  return p;
}

// Programs by key, valid for one context generation. Map entries stay put as others are added,
// which lets programFor hand out pointers into it.
struct Cache {
  unsigned generation = 0;
  std::map<std::string, Program> programs;
};
Cache& cache() {
  static Cache c;
  return c;
}

// Turns a shader's name into the switches of kMeshFS. An unknown name gives an empty string,
// meaning unlit. variantKey and programFor look for the text LIT in the result to decide whether
// keywords and point lights apply, so a new define containing those letters would count as lit
// too.
std::string defineFor(const ShaderInfo& s) {
  if (s.name == "Lit" || s.name == "Transparent") return "#define LIT\n";
  if (s.name == "RimGlow") return "#define LIT\n#define RIM\n";
  if (s.name == "Water") return "#define LIT\n#define WATER\n";
  return "";
}
}  // namespace

// Remembers -1 as well, so a uniform that the compiler removed is looked up just once. The answers
// live in the Program and go with it.
GLint Program::loc(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  GLint l = glGetUniformLocation(id, name);
  uniforms.emplace(name, l);
  return l;
}

// Keywords are added in a fixed order, so equal settings give equal text: a Lit material with both
// becomes Lit+_EMISSION+_ALPHATEST. Without a material, or for an unlit shader, the key is the
// bare name. collect sorts by this key and programFor reads the keywords back out of it.
std::string variantKey(const ShaderInfo& shader, const Material* material) {
  std::string key = shader.name;
  // Only keywords the shader knows make a different program.
  if (material && defineFor(shader).find("LIT") != std::string::npos) {
    if (material->isKeywordEnabled("_EMISSION")) key += "+_EMISSION";
    if (material->isKeywordEnabled("_ALPHATEST")) key += "+_ALPHATEST";
  }
  return key;
}

// Finds or builds the program for a pass; a GL context must be current. Outside the Forward pass
// the shader, material and pointLights play no part. The cache owns the result, which stays valid
// until the context changes or resetPrograms runs, so callers should not hold on to it. Null means
// the program did not build.
Program* programFor(const ShaderInfo& shader, const Material* material, Pass pass, bool pointLights) {
  Cache& c = cache();
  if (c.generation != gl::generation()) {
    c.programs.clear();
    c.generation = gl::generation();
  }
  // Forward programs are keyed by their defines, so shaders that compile to
  // the same source (Lit and Transparent differ only in blending, which is
  // not part of a program) share one. Every program costs the driver its
  // compiled code and the compiler's tables for as long as it lives.
  std::string key, defines;
  switch (pass) {
    case Pass::Shadow:
      key = "#shadow";
      break;
    case Pass::Sky:
      key = "#sky";
      break;
    case Pass::UI:
      key = "#ui";
      break;
    case Pass::Forward: {
      defines = defineFor(shader);
      std::string variant = variantKey(shader, material);
      if (variant.find("+_EMISSION") != std::string::npos) defines += "#define _EMISSION\n";
      if (variant.find("+_ALPHATEST") != std::string::npos) defines += "#define _ALPHATEST\n";
      // The point and spot light loop is most of a lit program's code, and
      // most scenes have no such light: without one in view a frame draws
      // with the build that leaves the loop out.
      if (pointLights && defines.find("LIT") != std::string::npos) defines += "#define POINT_LIGHTS\n";
      // Lit and Transparent, each with emission and point lights, both arrive at LIT, _EMISSION
      // and POINT_LIGHTS in that order, and so at one key. Adding the defines in another order on
      // some path would split them into two programs.
      key = "#forward\n" + defines;
      break;
    }
  }
  auto it = c.programs.find(key);
  // A failed build is kept with id 0, so it is not compiled and logged again on every draw.
  if (it != c.programs.end()) return it->second.id ? &it->second : nullptr;
  Program prog;
  switch (pass) {
    case Pass::Shadow:
      prog.id = link(kShadowVS, kShadowFS, "", "shadow");
      break;
    case Pass::Sky:
      prog.id = link(kSkyVS, kSkyFS, "", "sky");
      break;
    case Pass::UI:
      prog.id = link(kUIVS, kUIFS, "", "UI");
      break;
    case Pass::Forward:
      // The name only serves error messages. A shared program is reported under the shader that
      // asked for it first.
      prog.id = link(kMeshVS, kMeshFS, defines, variantKey(shader, material) + (pointLights ? " with point lights" : ""));
      break;
  }
  auto& stored = c.programs[key] = std::move(prog);
  return stored.id ? &stored : nullptr;
}

// Pointers from programFor are dead after this. The generation stays as it is, and the next
// request compiles again.
void resetPrograms() {
  cache().programs.clear();
}

}  // namespace engine::render

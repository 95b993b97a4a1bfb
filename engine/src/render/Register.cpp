// Registers the render module's components, resource loaders, options and
// the render system.
#include <filesystem>

#include "Platform.h"
#include "engine/Application.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skidmarks.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

// The MeshFilter's "params" are free-form JSON (checked when the mesh is built).
template <>
struct FieldCodec<Json> {
  // Registering the MeshFilter's params field relies on this specialization, so it has to be
  // declared above register_render. Only the outer shape is checked: an array, number or null is
  // refused, while the keys inside pass through unexamined.
  static bool read(Json& out, const Json& j, LoadContext&, std::string& err) {
    if (!j.is_object()) {
      err = "expected an object";
      return false;
    }
    // Reached only for an object, so a refused value leaves the field as it was.
    out = j;
    return true;
  }
  static Json write(const Json& j) { return j; }
  static const char* name() { return "object"; }
};

namespace modules {

namespace {
// Failure is signalled by an empty Image, never by an exception raised here, and both ways of
// failing are logged on the spot. Callers therefore test empty() and need no message of their own.
Image decodeFile(const std::filesystem::path& file) {
  std::string why;
  auto bytes = ContentFiles::read(file, &why);
  if (!bytes) {
    Log::error("Render", "Cannot read image ", file.string(), ": ", why);
    return {};
  }
  Image img = Image::decode(bytes->data(), bytes->size());
  if (img.empty()) Log::error("Render", "Cannot read image ", file.string());
  return img;
}

// The refill callback outlives this call, so it holds its own copy of the path. It goes through
// decodeFile again, which means a file that has vanished by then logs an error and yields an empty
// Image.
std::shared_ptr<Resource> loadTexture(const std::filesystem::path& file, const std::string&) {
  Image img = decodeFile(file);
  if (img.empty()) return nullptr;
  // The pixels are moved into the texture, so img must not be read after this line.
  auto texture = std::make_shared<Texture>(std::move(img));
  // Shipped pictures are read again on the rare occasions their pixels are
  // wanted after upload (a heightmap lookup, a new GL context).
  texture->freePixelsAfterUpload([file] { return decodeFile(file); });
  return texture;
}

// Turns the parser's exceptions into a logged message and an empty optional, so the loaders below
// can treat a bad file as an ordinary null result.
std::optional<Json> readJson(const std::filesystem::path& file) {
  try {
    return SceneLoader::parseFile(file);
  } catch (const std::exception& e) {
    Log::error("Render", e.what());
    return std::nullopt;
  }
}

// Two kinds of file arrive here: a .json document that names a texture and may cut a rect out of
// it, or a picture that becomes a sprite as a whole. Either way the texture comes from
// Resources::load, not from decoding the file here.
std::shared_ptr<Resource> loadSprite(const std::filesystem::path& file, const std::string& path) {
  auto sprite = std::make_shared<Sprite>();
  if (file.extension() == ".json") {
    auto j = readJson(file);
    // The optional is tested first because is_object() may only be asked of a document that
    // parsed.
    if (!j || !j->is_object()) {
      Log::error("Render", "Sprite ", file.string(), ": expected an object");
      return nullptr;
    }
    // Without a "texture" key the sprite's own resource path is looked up again, this time as a
    // Texture.
    std::string texPath = j->value("texture", path);
    sprite->texture = Resources::load<Texture>(texPath);
    if (!sprite->texture) {
      Log::error("Render", "Sprite ", file.string(), ": texture not found: ", texPath);
      return nullptr;
    }
    // Copies exactly n numbers from an optional array. A missing key counts as success and keeps
    // the default, while a wrong length or a non-number fails. A failure may come after some
    // elements are written, which does no harm because the caller then drops the whole sprite.
    auto vec = [&](const char* key, int n, float* out) {
      auto it = j->find(key);
      if (it == j->end()) return true;
      if (!it->is_array() || int(it->size()) != n) return false;
      for (int i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
      }
      return true;
    };
    // The default has to be set before vec runs, since an absent "rect" leaves it alone: a 256 by
    // 128 texture gives {0, 0, 256, 128}.
    sprite->rect = {0, 0, float(sprite->texture->width()), float(sprite->texture->height())};
    // Each call passes the address of the first component and writes on from there, so rect and
    // border must keep four floats in a row and pivot two, in the order the JSON lists them.
    if (!vec("rect", 4, &sprite->rect.x) || !vec("border", 4, &sprite->border.x) || !vec("pivot", 2, &sprite->pivot.x)) {
      Log::error("Render", "Sprite ", file.string(), ": rect/border take 4 numbers, pivot 2");
      return nullptr;
    }
    sprite->pixelsPerUnit = j->value("pixelsPerUnit", 100.f);
    return sprite;
  }
  auto tex = Resources::load<Texture>(path);
  if (!tex) return nullptr;
  return Sprite::fromTexture(tex);
}

// A null material is returned as it is after logging; the reason comes from fromJson through err.
std::shared_ptr<Resource> loadMaterial(const std::filesystem::path& file, const std::string&) {
  auto j = readJson(file);
  if (!j) return nullptr;
  std::string err;
  auto m = Material::fromJson(*j, err);
  if (!m) Log::error("Render", file.string(), ": ", err);
  return m;
}

std::shared_ptr<Resource> loadModel(const std::filesystem::path& file, const std::string& path) {
  auto j = readJson(file);
  if (!j) return nullptr;
  std::string err;
  auto m = Model::fromJson(*j, err);
  // Unlike loadMaterial, this must return early, because the model is written to below.
  if (!m) {
    Log::error("Render", file.string(), ": ", err);
    return nullptr;
  }
  // Stores the resource path the model was asked for, not the file on disk it was read from.
  m->path = path;
  return m;
}
}  // namespace

// Hands types, loaders, options and factories to the engine's registries. No window or renderer is
// made here: those are built when the factories at the end are called.
void register_render() {
  // Each string is the name a field is found by at run time, and it need not match the C++ member.
  // Renaming a member is harmless, but changing a string breaks whatever looks the field up by it.
  registerType<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("clearFlags", &Camera::clearFlags)
      .field("depth", &Camera::depth)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("rect", &Camera::rect)
      .field("cullingMask", &Camera::cullingMask)
      .field("renderShadows", &Camera::renderShadows)
      .field("lowDetail", &Camera::lowDetail);
  // The type member goes by the name "lightType" here.
  registerType<Light>("Light")
      .field("lightType", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength)
      .field("shadowDistance", &Light::shadowDistance)
      .field("ambient", &Light::ambient);
  registerType<RenderSettings>("RenderSettings")
      .field("fog", &RenderSettings::fog)
      .field("fogColor", &RenderSettings::fogColor)
      .field("fogMode", &RenderSettings::fogMode)
      .field("fogDensity", &RenderSettings::fogDensity)
      .field("fogStartDistance", &RenderSettings::fogStartDistance)
      .field("fogEndDistance", &RenderSettings::fogEndDistance)
      .field("skyTopColor", &RenderSettings::skyTopColor)
      .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
      .field("skyGroundColor", &RenderSettings::skyGroundColor)
      .field("sun", &RenderSettings::sun)
      .field("ambientMode", &RenderSettings::ambientMode)
      .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
      .field("ambientEquatorColor", &RenderSettings::ambientEquatorColor)
      .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
      .field("ambientIntensity", &RenderSettings::ambientIntensity)
      .method("SetAmbientMode", &RenderSettings::setAmbientMode);
  registerType<TrailRenderer>("TrailRenderer")
      .field("time", &TrailRenderer::time)
      .field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .field("startWidth", &TrailRenderer::startWidth)
      .field("endWidth", &TrailRenderer::endWidth)
      .field("startColor", &TrailRenderer::startColor)
      .field("endColor", &TrailRenderer::endColor)
      .field("alignment", &TrailRenderer::alignment)
      .field("emitting", &TrailRenderer::emitting)
      .field("material", &TrailRenderer::trailMaterial)
      .method("Clear", &TrailRenderer::Clear)
      .method("SetEmitting", &TrailRenderer::setEmitting);
  registerType<Skidmarks>("Skidmarks")
      .field("capacity", &Skidmarks::capacity)
      .field("width", &Skidmarks::width)
      .field("lift", &Skidmarks::lift)
      .field("color", &Skidmarks::color)
      .field("material", &Skidmarks::skidMaterial)
      .method("Clear", &Skidmarks::Clear);
  // MeshFilter::mesh() reads these once and remembers the result, so writing them afterwards does
  // not rebuild the mesh by itself. When both are set, "model" wins over "mesh".
  registerType<MeshFilter>("MeshFilter")
      .field("mesh", &MeshFilter::meshName)
      .field("params", &MeshFilter::params)
      .field("model", &MeshFilter::modelPath);
  registerType<MeshRenderer>("MeshRenderer")
      .field("materials", &MeshRenderer::materials)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows);
  registerType<ParticleSystem>("ParticleSystem")
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("looping", &ParticleSystem::looping)
      .field("duration", &ParticleSystem::duration)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("bursts", &ParticleSystem::bursts)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .field("startColor", &ParticleSystem::startColor)
      .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .field("direction", &ParticleSystem::direction)
      .field("coneAngle", &ParticleSystem::coneAngle)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("gravity", &ParticleSystem::gravity)
      .field("drag", &ParticleSystem::drag)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("additive", &ParticleSystem::additive)
      .field("material", &ParticleSystem::particleMaterial)
      .field("seed", &ParticleSystem::seed)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::Stop)
      .method("Clear", &ParticleSystem::Clear)
      .method("Emit", &ParticleSystem::Emit);

  Resources::registerLoader<Texture>({".png", ".jpg", ".jpeg", ".tga", ".bmp"}, loadTexture);
  // loadSprite branches on .json and treats every other extension as a picture. A .tga or .bmp is
  // not listed, but can still serve a sprite through the "texture" key of a .json document.
  Resources::registerLoader<Sprite>({".json", ".png", ".jpg", ".jpeg"}, loadSprite);
  // Materials, models and sprites share the .json extension, so the requested type, not the file
  // name, decides which loader reads a document.
  Resources::registerLoader<Material>({".json"}, loadMaterial);
  Resources::registerLoader<Model>({".json"}, loadModel);
  // Scene warm-up: pictures load as textures (a sprite of a picture wraps
  // the texture), a document with a shader is a material, one of parts a model.
  // The scene's own objects load their materials and models when first drawn.
  // Pictures decode side by side: their loader only reads and decodes.
  Resources::registerWarmUp<Texture>(
      [](const std::string&, const std::string& ext, const Json*) {
        // Keep this list in step with the extensions of the Texture loader above; the dot is part
        // of the compared text.
        return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".bmp";
      },
      {.concurrent = true});
  // The document pointer can be null, so it is tested before its contents. A sprite document with
  // neither "shader" nor "parts" is picked by neither of these two rules.
  Resources::registerWarmUp<Material>([](const std::string&, const std::string&, const Json* doc) {
    return doc && doc->is_object() && doc->contains("shader");
  }, {.spawnedOnly = true});
  Resources::registerWarmUp<Model>([](const std::string&, const std::string&, const Json* doc) {
    return doc && doc->is_object() && doc->contains("parts");
  }, {.spawnedOnly = true});

  Application::addOption({"screenshot", "FILE@FRAME", "save a PNG of frame FRAME (repeatable; without @FRAME: on quit)",
                          [](const std::string& v, const EngineConfig&) -> std::string {
                            auto at = v.rfind('@');
                            // An @ in first place means there is no file name, as in "@12".
                            if (at == 0 || v.empty()) return "expected FILE or FILE@FRAME";
                            if (at != std::string::npos && !parseWholeInteger(std::string_view(v).substr(at + 1), 0, INT32_MAX))
                              return "FRAME must be a whole frame number from 0";
                            // An empty string means the value is accepted; other text is the error
                            // message.
                            return "";
                          }});
  Application::addOption({"window", "WxH", "window size (and the layout size of headless runs), default 1280x720",
                          [](const std::string& v, const EngineConfig&) -> std::string {
                            auto x = v.find('x');
                            // For "1280x720" the x is at index 4, giving "1280" and "720". The
                            // missing-x test must come first, or both substr calls would take the
                            // entire text.
                            if (x == std::string::npos || !parseWholeInteger(std::string_view(v).substr(0, x), 1, 16384) ||
                                !parseWholeInteger(std::string_view(v).substr(x + 1), 1, 16384))
                              return "expected WIDTHxHEIGHT, each from 1 to 16384";
                            return "";
                          }});
  // makeWindowPlatform reads the "window" option itself when it runs, and falls back to
  // Window::size() if the option is absent.
  Application::setWindowedPlatformFactory(render::makeWindowPlatform);
  // Each call builds a new Renderer for the world it is given, and the caller owns it.
  World::registerSystemFactory([](World& w) { return std::make_unique<Renderer>(w); });
}

}  // namespace modules
}  // namespace engine

/*
 * Makes Animation and Animator usable from scene files and teaches Resources to load their clips
 * and controllers from JSON. register_anim runs the registrations; the two loaders share one
 * template that reads, parses and builds, and yields null with a logged error when a step fails.
 * Each world also gets its own AnimationSystem through a factory.
 */
#include <memory>

#include "AnimationSystem.h"
#include "engine/ContentFiles.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {
void registerMaterialAnimationBinder();

namespace {
template <class T>
std::shared_ptr<Resource> loadJsonResource(const std::filesystem::path& file, const std::string& path,
                                           std::shared_ptr<T> (*parse)(const Json&, std::string&)) {
  std::string why;
  auto text = ContentFiles::read(file, &why);
  if (!text) {
    Log::error("Animation", file.string(), ": cannot read the file (", why, ")");
    return nullptr;
  }
  Json j;
  try {
    // Malformed JSON arrives as an exception, while a well-formed document with the wrong content
    // comes back from parse as null plus a reason, so both need handling.
    j = parseJsonBounded(*text, file.string());
  } catch (const JsonReadError& e) {
    Log::error("Animation", e.what());
    return nullptr;
  }
  std::string error;
  auto r = parse(j, error);
  if (!r) {
    Log::error("Animation", file.string(), ": ", error);
    return nullptr;
  }
  // Set here because parse receives only the JSON and never learns the resource path.
  r->path = path;
  return r;
}
}  // namespace

namespace modules {

void register_anim() {
  // The cast on stop selects the signature without arguments for scene events to call.
  registerType<Animation>("Animation")
      .field("clip", &Animation::clip)
      .field("clips", &Animation::clips)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("wrapMode", &Animation::wrapMode)
      .field("unscaledTime", &Animation::unscaledTime)
      .method("Play", &Animation::playNamed)
      .method("Stop", static_cast<void (Animation::*)()>(&Animation::stop));
  registerType<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("unscaledTime", &Animator::unscaledTime)
      .method("Play", &Animator::playState)
      .method("SetTrigger", &Animator::setTrigger)
      .method("ResetTrigger", &Animator::resetTrigger);

  Resources::registerLoader<AnimationClip>({".json"}, [](const std::filesystem::path& file, const std::string& path) {
    auto r = loadJsonResource<AnimationClip>(file, path, &AnimationClip::fromJson);
    // A clip whose JSON gives no name takes the file's stem, so Walk.json becomes "Walk". After a
    // failed load the cast yields null and the step is skipped.
    if (auto clip = std::dynamic_pointer_cast<AnimationClip>(r); clip && clip->name.empty())
      clip->name = file.stem().string();
    return r;
  });
  Resources::registerLoader<AnimatorController>({".json"}, [](const std::filesystem::path& file, const std::string& path) {
    return loadJsonResource<AnimatorController>(file, path, &AnimatorController::fromJson);
  });

  // Scene warm-up: a controller lists states, a clip curves.
  Resources::registerWarmUp<AnimatorController>([](const std::string&, const std::string&, const Json* doc) {
    return doc && doc->is_object() && doc->contains("states");
  });
  Resources::registerWarmUp<AnimationClip>([](const std::string&, const std::string&, const Json* doc) {
    return doc && doc->is_object() && doc->contains("curves");
  });
  registerMaterialAnimationBinder();
  World::registerSystemFactory([](World& w) { return std::make_unique<AnimationSystem>(w); });
}

}  // namespace modules
}  // namespace engine

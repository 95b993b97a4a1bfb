// Scene and prefab files: any text is either refused with a SceneLoadError
// naming the file, or builds object trees that are then thrown away.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World& world = fuzz::world();
  try {
    engine::Json doc = engine::SceneLoader::parseText(fuzz::text(data, size), "fuzz.json");
    if (doc.is_object() && doc.contains("objects")) {
      engine::Scene scratch;
      auto roots = engine::SceneLoader::buildScene(doc, "fuzz.json", scratch);
      world.suspendLifecycle();
      for (engine::GameObject* g : roots) world.destroyImmediate(g);
      world.resumeLifecycle();
    } else {
      world.suspendLifecycle();
      engine::GameObject* g = nullptr;
      try {
        g = engine::SceneLoader::buildPrefab(doc, "fuzz.json", nullptr);
      } catch (...) {
        world.resumeLifecycle();
        throw;
      }
      if (g) world.destroyImmediate(g);
      world.resumeLifecycle();
    }
  } catch (const engine::SceneLoadError& e) {
    if (std::string(e.what()).find("fuzz.json") == std::string::npos) std::abort();  // errors name the file
  }
  return 0;
}

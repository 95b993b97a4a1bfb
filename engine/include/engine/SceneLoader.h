#pragma once
// Builds objects from scene and prefab JSON. Errors name the file, the
// object path and the field: "content/scenes/Splash.json: Canvas/Start:
// Button.onClick: no object at path 'Canvas/Menu'".
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Registry.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

struct SceneLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Shared by the field codecs during one load.
class LoadContext {
 public:
  std::string file;
  std::string objectPath;
  std::string field;
  // Roots that reference paths start from (scene roots, or the prefab root).
  std::vector<GameObject*> roots;
  bool prefabScope = false;
  std::map<std::string, GameObject*> ids;
  // Live objects by instance id (when copying live trees).
  std::map<uint64_t, Object*> liveRemap;
  struct Fixup {
    std::string where;  // file: object: field for messages
    Json ref;
    std::type_index type;
    std::function<bool(Object*)> accepts;
    std::function<void(Object*)> assign;
  };
  std::vector<Fixup> fixups;
  std::string where() const;
};

class SceneLoader {
 public:
  // Builds every root object of a scene document into `scene`. Throws
  // SceneLoadError; nothing is left behind on failure.
  static std::vector<GameObject*> buildScene(const Json& doc, const std::string& file, Scene& scene);
  // Builds one object tree (a prefab document) under `parent`.
  static GameObject* buildPrefab(const Json& doc, const std::string& file, Transform* parent);
  // Parses a file's JSON; throws SceneLoadError with the file and position.
  static Json parseFile(const std::filesystem::path& file);
  static Json parseText(const std::string& text, const std::string& file);
  // Checks a scene or prefab file without keeping anything (content check).
  static void check(const std::filesystem::path& file);
  // Serialises a live object tree into the same form (references as
  // {"live": instanceId}; with withLiveIds each object and component also
  // carries "_live" so a copy can map references into itself).
  static Json serialize(const GameObject& root, bool withLiveIds = false);
  // What one walk of a live tree writes, for copies and for the state dump.
  struct WriteOptions {
    // Each object and component carries "_live" (its instance id).
    bool liveIds = false;
    // The state dump's view: every object's flags whether or not they are
    // the defaults, its activeInHierarchy and world "position", each
    // component's "enabled", and empty lists written out.
    bool liveState = false;
  };
  static Json serialize(const GameObject& root, const WriteOptions& options);
  // Layer names in scene files ("layer": "Stones") resolve through this.
  static void setLayerResolver(std::function<int(const std::string&)> resolver);
};

}  // namespace engine

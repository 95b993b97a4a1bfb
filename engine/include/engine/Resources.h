#pragma once
// Resources by path with a type: Resources::load<Texture>("Textures/Dumper_1")
// finds the file under content/resources or the generated resources folder,
// trying the extensions the type's loader accepts, and caches the result.
// Core types: TextAsset (text and binary data) and Prefab (a scene-file
// object tree to instantiate). Modules register loaders for their types.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Math.h"
#include "engine/Registry.h"

namespace engine {

class GameObject;
class Transform;

// Base of every loadable resource.
class Resource {
 public:
  Resource() : serial_(nextSerial()) {}
  // A copy is a resource of its own, made later: it gets its own serial.
  Resource(const Resource& other) : path(other.path), serial_(nextSerial()) {}
  Resource& operator=(const Resource& other) {
    path = other.path;
    return *this;
  }
  virtual ~Resource() = default;
  std::string path;  // resource path it was loaded by
  // Creation order within the process: a key for orders that must not hang
  // on where the allocator happened to put things (draw sorting).
  uint64_t serial() const { return serial_; }

 private:
  // In the header, so that modules which only describe resources (the nav
  // mesh baker) need not link the resource loader.
  static uint64_t nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t serial_;
};

class TextAsset : public Resource {
 public:
  std::string text;  // the file's bytes (also for binary data)
  const std::string& bytes() const { return text; }
};

class Prefab : public Resource {
 public:
  Json document;  // the root object
  std::filesystem::path file;
  // Builds a copy (awake and enabled as its flags say) under `parent`.
  GameObject* instantiate(Transform* parent = nullptr) const;
  GameObject* instantiate(const Vec3& position, const Quat& rotation, Transform* parent = nullptr) const;
};

// How a scene warm-up treats a resource type (Resources::registerWarmUp).
struct WarmUpOptions {
  bool spawnedOnly = false;
  bool concurrent = false;
};

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Resource>(const std::filesystem::path& file, const std::string& path)>;
  static void registerLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
  template <class T>
  static void registerLoader(std::vector<std::string> extensions, Loader loader) {
    registerLoader(typeid(T), std::move(extensions), std::move(loader));
  }

  template <class T>
  static std::shared_ptr<T> load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(loadTyped(typeid(T), path));
  }
  static std::shared_ptr<Resource> loadTyped(std::type_index type, const std::string& path);
  // The file a path resolves to for a type (without loading), or empty.
  static std::filesystem::path locate(std::type_index type, const std::string& path);
  // Resource paths (no extension) of a type under a folder, sorted.
  static std::vector<std::string> list(std::type_index type, const std::string& folder);
  static void clearCache();

  // Warm-up: makes resident, at scene load, every resource a scene's objects,
  // templates and prefabs can spawn, so that nothing is read or decoded once
  // play has begun. Resource paths are found as the strings of the document
  // that name a file under a resource folder; every JSON file found is
  // walked in turn (a prefab's models, a model's materials, a material's
  // textures). Which type a found file loads as is said by the modules:
  // `claims` gets the resource path, the file's extension and, for JSON
  // files, the parsed document (null otherwise); the first type that claims
  // a file loads it. A file nobody claims is still walked, not loaded.
  // A type that the scene's own objects load when they are first drawn
  // (materials, models: the first frame draws them) is `spawnedOnly`: warmed
  // when a prefab names it, left to the first frame when the scene does.
  // A type whose loader may run on another thread (it only reads content and
  // decodes it) is `concurrent`: a warm-up decodes those side by side.
  using Claim = std::function<bool(const std::string& path, const std::string& extension, const Json* doc)>;
  static void registerWarmUp(std::type_index type, Claim claims, WarmUpOptions options = {});
  template <class T>
  static void registerWarmUp(Claim claims, WarmUpOptions options = {}) {
    registerWarmUp(typeid(T), std::move(claims), options);
  }
  // Warms what a scene document names. Returns how many resources it loaded
  // (ones already resident not counted).
  static int warmUp(const Json& sceneDoc);
  // Loads the prefab at `path` and warms what it names.
  static int warmUpPrefab(const std::string& path);
  // The same for resources that code names by a path it builds (a bank of
  // sound clips, one template per vehicle): every resource of `type` directly
  // in `folder`, and for a prefab what it names in turn.
  static int warmUpFolder(std::type_index type, const std::string& folder);
  template <class T>
  static int warmUpFolder(const std::string& folder) {
    return warmUpFolder(typeid(T), folder);
  }
};

// A field that names a resource by path; loaded on first use.
template <class T>
struct ResourceRef {
  std::string path;
  mutable std::shared_ptr<T> cached;
  std::shared_ptr<T> get() const {
    if (!cached && !path.empty()) cached = Resources::load<T>(path);
    return cached;
  }
  explicit operator bool() const { return !path.empty(); }
};
template <class T>
struct FieldCodec<ResourceRef<T>> {
  static bool read(ResourceRef<T>& out, const Json& j, LoadContext&, std::string& err) {
    if (j.is_null()) {
      out = {};
      return true;
    }
    if (!j.is_string()) {
      err = "expected a resource path string";
      return false;
    }
    out.path = j.get<std::string>();
    out.cached.reset();
    return true;
  }
  static Json write(const ResourceRef<T>& r) { return r.path.empty() ? Json(nullptr) : Json(r.path); }
  static const char* name() { return "resource"; }
};

// Instantiates a copy of a live object tree (fields copied through the
// registry; references inside the tree point into the copy).
GameObject* instantiate(GameObject* original, Transform* parent = nullptr);

}  // namespace engine

#include "engine/Resources.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/FrameMarks.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

namespace engine {

namespace {
struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};
struct ResourceState {
  std::map<std::type_index, LoaderEntry> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Resource>> cache;
  const World* cacheWorld = nullptr;
  bool builtins = false;
};
ResourceState& state() {
  static ResourceState s;
  return s;
}

void registerBuiltins() {
  ResourceState& s = state();
  if (s.builtins) return;
  s.builtins = true;
  s.loaders[typeid(TextAsset)] = {{".txt", ".json", ".bytes", ".bin", ".plist", ".xml", ".csv", ".md", ""},
                                  [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Resource> {
                                    auto text = ContentFiles::read(file);
                                    if (!text) return nullptr;
                                    auto t = std::make_shared<TextAsset>();
                                    t->text = std::move(*text);
                                    return t;
                                  }};
  s.loaders[typeid(Prefab)] = {{".json"}, [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Resource> {
                                 try {
                                   auto p = std::make_shared<Prefab>();
                                   p->document = SceneLoader::parseFile(file);
                                   p->file = file;
                                   return p;
                                 } catch (const std::exception& e) {
                                   Log::error("Resources", e.what());
                                   return nullptr;
                                 }
                               }};
}
}  // namespace

void Resources::registerLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  registerBuiltins();
  state().loaders[type] = {std::move(extensions), std::move(loader)};
}

std::filesystem::path Resources::locate(std::type_index type, const std::string& path) {
  registerBuiltins();
  auto it = state().loaders.find(type);
  if (it == state().loaders.end()) return {};
  auto safe = [&](const std::filesystem::path& root) { return Files::safeJoin(root, path); };
  for (auto& root : Paths::resourceRoots()) {
    auto base = safe(root);
    if (!base) return {};
    for (auto& ext : it->second.extensions) {
      std::filesystem::path f = *base;
      f += ext;
      if (ContentFiles::isFile(f)) return f;
    }
  }
  return {};
}

std::shared_ptr<Resource> Resources::loadTyped(std::type_index type, const std::string& path) {
  registerBuiltins();
  ResourceState& s = state();
  World* w = World::currentOrNull();
  if (s.cacheWorld != w) {
    // Resources belong to one world's content folders.
    s.cache.clear();
    s.cacheWorld = w;
  }
  auto key = std::make_pair(type, path);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto lit = s.loaders.find(type);
  if (lit == s.loaders.end()) {
    Log::error("Resources", "no loader for the type asked for '", path, "'");
    return nullptr;
  }
  auto file = locate(type, path);
  if (file.empty()) {
    Log::warning("Resources", "resource not found: ", path);
    return nullptr;
  }
  auto started = std::chrono::steady_clock::now();
  auto res = lit->second.loader(file, path);
  FrameMarks::note(FrameMarkKind::AssetLoad, path,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  if (!res) {
    Log::error("Resources", "could not load ", file.string());
    return nullptr;
  }
  res->path = path;
  s.cache[key] = res;
  return res;
}

std::vector<std::string> Resources::list(std::type_index type, const std::string& folder) {
  registerBuiltins();
  std::vector<std::string> out;
  auto lit = state().loaders.find(type);
  if (lit == state().loaders.end()) return out;
  for (auto& root : Paths::resourceRoots()) {
    auto dir = folder.empty() ? std::optional<std::filesystem::path>(root) : Files::safeJoin(root, folder);
    if (!dir) continue;
    for (const std::string& name : ContentFiles::list(*dir)) {
      std::filesystem::path file(name);
      std::string ext = file.extension().string();
      auto& exts = lit->second.extensions;
      if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
      std::string p = (folder.empty() ? "" : folder + "/") + file.stem().string();
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Resources::clearCache() { state().cache.clear(); }

namespace {
// Builds a prefab's tree, lets `place` position it, then wakes it.
GameObject* buildAndWake(const Prefab& p, Transform* parent, const std::function<void(GameObject*)>& place) {
  GameObject* g = nullptr;
  try {
    g = SceneLoader::buildPrefab(p.document, p.file.string(), parent);
  } catch (const std::exception& e) {
    Log::error("Resources", e.what());
    return nullptr;
  }
  if (place) place(g);
  World::current().activateTree(g);
  return g;
}
}  // namespace

GameObject* Prefab::instantiate(Transform* parent) const { return buildAndWake(*this, parent, nullptr); }

GameObject* Prefab::instantiate(const Vec3& position, const Quat& rotation, Transform* parent) const {
  return buildAndWake(*this, parent, [&](GameObject* g) {
    g->transform().setPosition(position);
    g->transform().setRotation(rotation);
  });
}

GameObject* instantiate(GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  World& w = World::current();
  Json doc = SceneLoader::serialize(*original, true);
  GameObject* g = nullptr;
  try {
    g = SceneLoader::buildPrefab(doc, "copy of " + original->name(), parent);
  } catch (const std::exception& e) {
    Log::error("Resources", e.what());
    return nullptr;
  }
  g->setName(original->name() + "(Clone)");
  if (!parent) {
    g->transform().setPosition(original->transform().position());
    g->transform().setRotation(original->transform().rotation());
  }
  w.activateTree(g);
  return g;
}

}  // namespace engine

/*
 * Finds, loads and caches content by type and extensionless path, and reads ahead what a scene or
 * prefab names. A load goes from the path through the resource roots and the type's extensions to
 * a file, then through the type's loader into a cache that belongs to one world. A warm-up walks
 * JSON documents for strings that lead to files, lets the registered claims decide the type, and
 * loads what it collected, partly on worker threads. Loaders, claims and cache share one state
 * that has no lock, so these functions belong on one thread; only the loaders of concurrent types
 * run elsewhere. The last part turns prefabs and copies of live objects into new object trees,
 * which are woken only once they are complete.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <thread>
#include <chrono>
#include <mutex>

#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/FrameMarks.h"
#include "engine/GameObject.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

namespace engine {

namespace {
// The order of the extensions is the order of the search: with the built-in text loader, "notes"
// finds notes.txt before notes.json in the same root.
struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};
// Loaders and claims last as long as the process, while the cache is emptied whenever the current
// world changes.
struct ResourceState {
  std::map<std::type_index, LoaderEntry> loaders;
  struct WarmUpClaim {
    std::type_index type;
    Resources::Claim claims;
    WarmUpOptions options;
  };
  // Asked in the order of registration; the first that accepts a file settles its type.
  std::vector<WarmUpClaim> claims;
  // The type is part of the key because one .json file can be loaded both as a TextAsset and as a
  // Prefab.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Resource>> cache;
  // Only ever compared, never followed, so it may outlive the world it points to.
  const World* cacheWorld = nullptr;
  bool builtins = false;
};
ResourceState& state() {
  static ResourceState s;
  return s;
}

void registerBuiltins() {
  // registerLoader comes through here first, so a game's own loader for a built-in type replaces
  // the built-in one instead of being overwritten by it later.
  ResourceState& s = state();
  if (s.builtins) return;
  s.builtins = true;
  // The empty extension lets a caller name a file in full, such as "data/level.dat". It stands
  // last, so the known extensions are tried before it.
  s.loaders[typeid(TextAsset)] = {{".txt", ".json", ".bytes", ".bin", ".plist", ".xml", ".csv", ".md", ""},
                                  [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Resource> {
                                    auto text = ContentFiles::read(file);
                                    if (!text) return nullptr;
                                    auto t = std::make_shared<TextAsset>();
                                    t->text = std::move(*text);
                                    return t;
                                  }};
  s.loaders[typeid(Prefab)] = {{".json"}, [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Resource> {
                                 // A parse failure becomes a null result, which is how loadTyped
                                 // learns that a loader failed.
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
  // An object tree: what scene files and prefabs are made of.
  s.claims.push_back({typeid(Prefab), [](const std::string&, const std::string&, const Json* doc) {
                         // The document is null for files that are not .json, so a claim has to
                         // check it before looking inside.
                         return doc && doc->is_object() && (doc->contains("components") || doc->contains("children"));
                       },
                       {}});
}
}  // namespace

void Resources::registerLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  registerBuiltins();
  state().loaders[type] = {std::move(extensions), std::move(loader)};
}

// An earlier root wins over a later one, and within a root the extensions are tried in order. A
// path that safeJoin refuses ends the whole search with an empty result, as does a type without a
// loader.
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
      // Appending keeps dots in the name: "hero.v2" becomes "hero.v2.png", where replacing the
      // extension would give "hero.png".
      f += ext;
      if (ContentFiles::isFile(f)) return f;
    }
  }
  return {};
}

// Callers asking for the same type and path share one object until the cache is cleared. Failures
// are not remembered, so asking again searches again and logs again.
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
  // Only the loader is timed; the search for the file is already over.
  auto started = std::chrono::steady_clock::now();
  auto res = lit->second.loader(file, path);
  FrameMarks::note(FrameMarkKind::AssetLoad, path,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  if (!res) {
    Log::error("Resources", "could not load ", file.string());
    return nullptr;
  }
  // The path is filled in after the loader returns, so a loader has to use its own argument, not
  // this field.
  res->path = path;
  s.cache[key] = res;
  return res;
}

// Returns paths that can be passed straight back to a load: "button.png" in folder "ui" is listed
// as "ui/button".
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
      // The same name in two roots, or with two extensions, is listed once; locate decides which
      // file it stands for.
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
  }
  // Sorted, so the result does not depend on the order in which roots and folders were read.
  std::sort(out.begin(), out.end());
  return out;
}

// Drops only the cache's own references. A resource that someone still holds lives on, but the
// next load makes a second one.
void Resources::clearCache() { state().cache.clear(); }

// Claims are appended after the built-in Prefab claim, so a JSON object with "components" or
// "children" is a prefab before any later claim is asked.
void Resources::registerWarmUp(std::type_index type, Claim claims, WarmUpOptions options) {
  registerBuiltins();
  state().claims.push_back({type, std::move(claims), options});
}

namespace {

// One warm-up: the paths seen so far and which first path parts are resource
// folders, so most strings (names, object paths, texts) cost a lookup.
class WarmUp {
 public:
  WarmUp() : roots_(Paths::resourceRoots()) {
    // Gathers the extensions of all loaders without repeats. The empty one is left out, so a
    // string counts only if adding a known extension leads to a file.
    for (auto& [type, entry] : state().loaders)
      for (auto& ext : entry.extensions)
        if (!ext.empty() && std::find(extensions_.begin(), extensions_.end(), ext) == extensions_.end())
          extensions_.push_back(ext);
    // The common kinds first: most lookups end at the first try.
    auto front = [&](const char* ext) {
      auto it = std::find(extensions_.begin(), extensions_.end(), ext);
      if (it != extensions_.end()) std::rotate(extensions_.begin(), it, it + 1);
    };
    // Each call moves its extension to the very front, so the list ends up starting with .json,
    // .png, .wav; the others keep their order.
    for (const char* ext : {".wav", ".png", ".json"}) front(ext);
  }

  // Walks a prefab's document: everything it names can appear later.
  void walkPrefab(const Json& j) {
    // A counter and not a flag, because prefabs nest: when the walk of an inner prefab ends, the
    // outer one is still being walked.
    ++inPrefab_;
    walk(j);
    --inPrefab_;
  }

  // Visits every string value at any depth. Object keys are not looked at.
  void walk(const Json& j) {
    switch (j.type()) {
      case Json::value_t::object:
        for (auto& [k, v] : j.items()) walk(v);
        break;
      case Json::value_t::array:
        for (auto& v : j) walk(v);
        break;
      case Json::value_t::string:
        visit(j.get_ref<const std::string&>());
        break;
      default:
        break;
    }
  }

  int loaded = 0;

 private:
  // A cheap filter before any file search. "sprites/hero" passes if some root has a folder
  // "sprites"; text without a slash, with a leading slash, with a line break or longer than 512
  // bytes is turned away without touching the disk.
  bool inResourceFolder(const std::string& s) {
    size_t slash = s.find('/');
    if (slash == std::string::npos || slash == 0 || s.size() > 512 || s.find('\n') != std::string::npos) return false;
    std::string head = s.substr(0, slash);
    auto it = folders_.find(head);
    if (it != folders_.end()) return it->second;
    bool any = false;
    for (auto& root : roots_)
      if (auto dir = Files::safeJoin(root, head); dir && ContentFiles::isFolder(*dir)) any = true;
    // A "no" is remembered as well, so each first path part is looked up on disk only once per
    // warm-up.
    folders_[head] = any;
    return any;
  }

  void visit(const std::string& path) {
    // Remembering paths also ends cycles: two prefabs that name each other are each walked once.
    if (!inResourceFolder(path) || !seen_.insert(path).second) return;
    std::filesystem::path file;
    std::string ext;
    for (auto& root : roots_) {
      auto base = Files::safeJoin(root, path);
      if (!base) return;
      for (auto& e : extensions_) {
        std::filesystem::path f = *base;
        f += e;
        if (ContentFiles::isFile(f)) {
          file = f;
          ext = e;
          break;
        }
      }
      if (!file.empty()) break;
    }
    if (file.empty()) return;
    ResourceState& s = state();
    // A prefab made already (the scene spawned one at its load) is walked
    // from its document, not read again.
    if (auto it = s.cache.find({typeid(Prefab), path}); it != s.cache.end()) {
      walkPrefab(static_cast<const Prefab&>(*it->second).document);
      return;
    }
    std::optional<Json> doc;
    // Only JSON is read at this point, because claims may need its contents; other files are
    // judged by path and extension.
    if (ext == ".json") {
      auto text = ContentFiles::read(file);
      if (!text) return;
      try {
        doc = SceneLoader::parseText(*text, file.string());
      } catch (const std::exception&) {
        return;  // its own loader reports it when it is asked for
      }
    }
    for (auto& [type, claims, options] : s.claims) {
      if (!claims(path, ext, doc ? &*doc : nullptr)) continue;
      // Already resident, so nothing is queued, but a document that was read is still walked below
      // for what it names.
      if (s.cache.find({type, path}) != s.cache.end()) break;
      if (options.spawnedOnly && !inPrefab_) {
        // The scene's own objects load it (and what it names) as they are
        // first drawn; a prefab that names it later still warms it.
        seen_.erase(path);
        return;
      }
      if (type == typeid(Prefab)) {
        // Read once: the prefab keeps the document just parsed.
        auto p = std::make_shared<Prefab>();
        p->document = std::move(*doc);
        p->file = file;
        p->path = path;
        s.cache[{type, path}] = p;
        FrameMarks::note(FrameMarkKind::AssetLoad, path);
        ++loaded;
        walkPrefab(p->document);
        // The document has been moved into the prefab, so this must not fall through to the walk
        // at the end.
        return;
      } else if (options.concurrent) {
        // Loaders of these types are called on several threads at once and must be written for
        // that.
        concurrent_.push_back({type, path, file});
      } else {
        later_.push_back({type, path, file});
      }
      break;
    }
    // A JSON file that is not a prefab can name resources too, so it is searched even when no
    // claim wanted it.
    if (doc) walk(*doc);
  }

 public:
  // Loads what the walk found: first what may decode side by side (pictures,
  // on a few threads), then the rest in the order found, here (a material
  // then finds its textures resident).
  void finish() {
    ResourceState& s = state();
    // Sized in advance so that each thread writes only to the slots of its own indexes and the
    // vectors never move; no lock is needed.
    std::vector<std::shared_ptr<Resource>> made(concurrent_.size());
    std::vector<double> took(concurrent_.size());
    // Takes every step-th file: run(1, 3) over eight files loads those at 1, 4 and 7.
    auto run = [&](size_t from, size_t step) {
      for (size_t i = from; i < concurrent_.size(); i += step) {
        auto& p = concurrent_[i];
        auto started = std::chrono::steady_clock::now();
        // An exception leaving a thread's function would end the program, so it is logged here and
        // the slot stays null.
        try {
          made[i] = s.loaders.at(p.type).loader(p.file, p.path);
        } catch (const std::exception& e) {
          Log::error("Resources", p.file.string(), ": ", e.what());
        }
        took[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      }
    };
    // The count includes the calling thread, so there are at most three workers.
    // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1.
    size_t threads = std::min<size_t>({4, concurrent_.size(), std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::thread> workers;
    try {
      for (size_t t = 1; t < threads; ++t) workers.emplace_back(run, t, threads);
    } catch (const std::system_error&) {
      // No thread to be had: what was not handed out is read here.
    }
    run(0, workers.size() + 1);
    // The results may be read only after every worker has finished; the cache and the counter are
    // then touched by this thread alone.
    for (auto& w : workers) w.join();
    for (size_t i = 0; i < concurrent_.size(); ++i) {
      auto& p = concurrent_[i];
      FrameMarks::note(FrameMarkKind::ContentRead, p.file.filename().string());
      FrameMarks::note(FrameMarkKind::AssetLoad, p.path, took[i]);
      if (!made[i]) {
        Log::error("Resources", "could not load ", p.file.string());
        continue;
      }
      made[i]->path = p.path;
      if (s.cache.emplace(std::make_pair(p.type, p.path), made[i]).second) ++loaded;
    }
    // The cache is asked again, since loading one resource may have brought in another that was
    // waiting.
    for (auto& p : later_)
      if (s.cache.find({p.type, p.path}) == s.cache.end() && Resources::loadTyped(p.type, p.path)) ++loaded;
    concurrent_.clear();
    later_.clear();
  }

 private:
  struct Pending {
    std::type_index type;
    std::string path;
    std::filesystem::path file;
  };
  std::vector<Pending> concurrent_, later_;

  std::vector<std::filesystem::path> roots_;
  std::vector<std::string> extensions_;
  std::map<std::string, bool> folders_;
  std::set<std::string> seen_;
  int inPrefab_ = 0;  // walking a prefab's document (or what one names)
};

}  // namespace

namespace {
// The cache belongs to the current world: a warm-up makes it this one's first.
void adoptCurrentWorld() {
  World* w = World::currentOrNull();
  // The warm-up writes into the cache directly. If the cache still counted as another world's, the
  // next loadTyped would throw the fresh entries away.
  if (state().cacheWorld != w) {
    state().cache.clear();
    state().cacheWorld = w;
  }
}
}  // namespace

int Resources::warmUp(const Json& doc) {
  registerBuiltins();
  adoptCurrentWorld();
  WarmUp warm;
  warm.walk(doc);
  warm.finish();
  return warm.loaded;
}

int Resources::warmUpFolder(std::type_index type, const std::string& folder) {
  registerBuiltins();
  adoptCurrentWorld();
  int loaded = 0;
  WarmUp warm;
  for (const std::string& path : list(type, folder)) {
    // What is already resident is neither counted nor walked again.
    if (state().cache.count({type, path})) continue;
    auto res = loadTyped(type, path);
    if (!res) continue;
    ++loaded;
    if (auto* prefab = dynamic_cast<Prefab*>(res.get())) warm.walkPrefab(prefab->document);
  }
  // What the folder's prefabs name is loaded once, after the last of them has been walked.
  warm.finish();
  return loaded + warm.loaded;
}

int Resources::warmUpPrefab(const std::string& path) {
  registerBuiltins();
  adoptCurrentWorld();
  // Asked before the load, because afterwards the prefab counts as cached either way. A new prefab
  // naming two new pictures gives 3; an already cached one gives 2.
  bool had = state().cache.count({typeid(Prefab), path}) > 0;
  auto prefab = load<Prefab>(path);
  if (!prefab) return 0;
  WarmUp warm;
  warm.walkPrefab(prefab->document);
  warm.finish();
  return warm.loaded + (had ? 0 : 1);
}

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
  // Placing comes before waking, because Awake and OnEnable run inside activateTree and may read
  // the position.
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

// Copies by writing the original out as a document and building a new tree from it, so the copy
// has what serialize records and nothing else. Returns null for a null original or when the build
// throws.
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
  // Without a parent the copy takes the original's position and rotation; under a parent it stays
  // where the build put it.
  if (!parent) {
    g->transform().setPosition(original->transform().position());
    g->transform().setRotation(original->transform().rotation());
  }
  // Woken last, so callbacks already see the final name and place.
  w.activateTree(g);
  return g;
}

}  // namespace engine

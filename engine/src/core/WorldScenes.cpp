// Split of World.cpp: scene loads (now, at the end of the frame, in the background) and the scene facades.
#include <algorithm>
#include <cassert>
#include <chrono>
#include <future>

#include "WorldInternal.h"
#include "engine/Engine.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/FrameMarks.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

namespace engine {

// ---- scene loads -----------------------------------------------------------

std::shared_ptr<AsyncOperation> World::queueLoad(int index, bool background) {
  // The load is only recorded here; finishLoad builds the scene later and settles the operation. A
  // caller gets an operation in every case, so a bad index comes back as one that is already done
  // and failed, not as null.
  auto op = std::make_shared<AsyncOperation>();
  if (index < 0 || size_t(index) >= buildList_.size()) {
    Log::error("Scenes", "scene index ", index, " is not in the build list (", buildList_.size(), " scenes)");
    op->failed_ = true;
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  if (pendingLoad_) {
    Log::warning("Scenes", "a load of scene ", pendingLoad_->index, " was pending; loading ", index, " instead");
  }
  pendingLoad_ = std::make_unique<PendingLoad>();
  pendingLoad_->index = index;
  pendingLoad_->op = op;
  pendingLoad_->background = background;
  if (background) {
    // The path is copied so the worker thread never reaches into buildList_. Only the parsing runs
    // on that thread; the objects are built in finishLoad.
    auto file = buildList_[size_t(index)].file;
    pendingLoad_->parsed = std::async(std::launch::async, [file]() -> std::pair<Json, std::string> {
      try {
        return {SceneLoader::parseFile(file), ""};
      } catch (const std::exception& e) {
        // An exception travels back as the pair's second string. finishLoad takes an empty string
        // there as success.
        return {Json(), e.what()};
      }
    });
  }
  return op;
}

void World::finishLoad(PendingLoad& load) {
  const BuildEntry& entry = buildList_[size_t(load.index)];
  bool ok = false;
  if (load.background) {
    // get() waits for the worker if it is still parsing, and empties the future, so a PendingLoad
    // can be finished only once.
    auto [doc, err] = load.parsed.get();
    if (!err.empty()) {
      Log::error("Scenes", err);
    } else {
      ok = buildScene(entry.file, doc, load.index, entry.name);
    }
  } else {
    auto text = ContentFiles::read(entry.file);
    if (!text) {
      Log::error("Scenes", entry.file.string(), ": cannot read scene file");
    } else {
      ok = buildScene(entry.file, *text, load.index, entry.name);
    }
  }
  // The operation is settled after buildScene returns, so scene-loaded listeners, which run inside
  // it, still see it as not done.
  load.op->failed_ = !ok;
  load.op->progress_ = 1;
  load.op->done_ = true;
}

void World::unloadAllBut(const Scene* keep, const Scene* incoming) {
  // OnDestroy of an unloading object may make new objects (in the scene that
  // is going): they go too, in a further round.
  for (int round = 0; round < 8; ++round) {
    // The roots are gathered first because freeing objects while walking objects_ would disturb
    // the walk. They are held as weak references: an OnDestroy may take another root with it, and
    // that one then reads as null and is skipped.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
      if (!o->parent() && o->scene_ != keep && o->scene_ != incoming) roots.emplace_back(o.get());
    if (roots.empty()) return;
    for (auto& r : roots)
      if (GameObject* g = r.get()) freeObject(g);
  }
  Log::warning("Scenes", "objects kept being made while the old scene unloaded; some stay");
}

bool World::buildScene(const std::filesystem::path& file, const std::string& text, int index, const std::string& name) {
  Json doc;
  try {
    // Parse errors are caught here, before the other overload runs, so bad text leaves the active
    // scene as it was.
    doc = SceneLoader::parseText(text, file.string());
  } catch (const std::exception& e) {
    Log::error("Scenes", e.what());
    return false;
  }
  return buildScene(file, doc, index, name);
}

// The new scene is built completely before the old one is touched: a document that fails to build
// returns early and the active scene stays. After that the order is unload, swap, activate, warm
// up, notify.
bool World::buildScene(const std::filesystem::path& file, const Json& doc, int index, const std::string& name) {
  FrameMarks::note(FrameMarkKind::SceneLoad, name);
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  scene->path_ = file.string();
  scene->buildIndex_ = index;
  std::vector<GameObject*> roots;
  try {
    roots = SceneLoader::buildScene(doc, file.string(), *scene);
  } catch (const std::exception& e) {
    Log::error("Scenes", e.what());
    return false;
  }
  // The new objects already belong to this world, so their scene has to be named as incoming or
  // they would be freed with the old ones.
  unloadAllBut(keepScene_.get(), scene.get());
  // Kept for its address alone. The assignment below destroys the Scene it points to, so it may be
  // compared but not dereferenced after that.
  Scene* old = activeScene_.get();
  activeScene_ = std::move(scene);
  activeScene_->loaded_ = true;
  for (auto& o : objects_)
    if (o->scene_ == old) o->scene_ = activeScene_.get();  // stragglers made during unload
  // Set ahead of activation, so code that activateTree runs reads the time of this load and not of
  // the previous one.
  time_.levelLoadTime = time_.time;
  // Activating one root may destroy another, so the raw pointers are turned into weak references
  // before the first activation.
  std::vector<Ref<GameObject>> rootRefs(roots.begin(), roots.end());
  for (auto& r : rootRefs)
    if (GameObject* g = r.get()) activateTree(g);
  // What the scene can spawn is loaded now, not in the frame that spawns it.
  auto warmStart = std::chrono::steady_clock::now();
  int warmed = Resources::warmUp(doc);
  double warmMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - warmStart).count();
  Log::info("Scenes", "scene loaded: ", name, " (", index, "), ", warmed, " more resources made resident in ", warmMs, " ms");
  // Systems hear of the scene before the registered listeners do, and both only after its roots
  // are active.
  for (auto& s : systems_) s->sceneLoaded(*activeScene_);
  // Iterating over a copy lets a listener add or remove listeners. One removed during this pass is
  // still called in it, and one added waits for the next load.
  auto listeners = sceneLoaded_;
  for (auto& [id, fn] : listeners) fn(*activeScene_);
  return true;
}

bool World::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || size_t(buildIndex) >= buildList_.size()) {
    Log::error("Scenes", "scene index ", buildIndex, " is not in the build list");
    return false;
  }
  const BuildEntry& e = buildList_[size_t(buildIndex)];
  auto text = ContentFiles::read(e.file);
  if (!text) {
    Log::error("Scenes", e.file.string(), ": cannot read scene file");
    return false;
  }
  // Building and activating objects may go through the static facades, so this world has to be the
  // current one until buildScene returns.
  detail::CurrentWorldScope scope(*this);
  return buildScene(e.file, *text, buildIndex, e.name);
}

bool World::loadSceneNow(const std::string& name) {
  // With duplicate names the first entry in the build list wins.
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return loadSceneNow(int(i));
  Log::error("Scenes", "scene '", name, "' is not in the build list");
  return false;
}

bool World::loadSceneFile(const std::filesystem::path& file) {
  auto text = ContentFiles::read(file);
  if (!text) {
    Log::error("Scenes", file.string(), ": cannot read scene file");
    return false;
  }
  detail::CurrentWorldScope scope(*this);
  // A scene from outside the build list gets index -1 and the file's stem as its name:
  // levels/farm.json becomes "farm".
  return buildScene(file, *text, -1, file.stem().string());
}

bool World::loadSceneFromString(const std::string& json, const std::string& name) {
  detail::CurrentWorldScope scope(*this);
  // The name doubles as the file label in errors and as the scene's path.
  return buildScene(name, json, -1, name);
}

int World::addSceneLoaded(std::function<void(Scene&)> fn) {
  // Ids count up and are not reused after a removal, so a stale id cannot remove somebody else's
  // listener.
  sceneLoaded_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}
void World::removeSceneLoaded(int id) {
  std::erase_if(sceneLoaded_, [id](auto& p) { return p.first == id; });
}

// ---- Scene / SceneManager facades ------------------------------------------

std::vector<GameObject*> Scene::rootObjects() const {
  // Nothing is cached: each call walks all the world's objects, and without a current world the
  // result is empty.
  std::vector<GameObject*> out;
  World* w = World::currentOrNull();
  if (!w) return out;
  for (auto& o : w->objects())
    if (o->scene() == this && !o->parent()) out.push_back(o.get());
  return out;
}

int SceneManager::sceneCountInBuildSettings() { return int(World::current().buildList().size()); }
std::string SceneManager::sceneNameByBuildIndex(int index) {
  auto& b = World::current().buildList();
  return index >= 0 && size_t(index) < b.size() ? b[size_t(index)].name : std::string();
}
int SceneManager::buildIndexByName(const std::string& name) {
  auto& b = World::current().buildList();
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return int(i);
  return -1;
}
Scene& SceneManager::activeScene() { return World::current().activeScene(); }
// True means the load was queued, not that the scene is loaded; reading or parsing can still fail
// later.
bool SceneManager::loadScene(int buildIndex) { return !World::current().queueLoad(buildIndex, false)->failed(); }
bool SceneManager::loadScene(const std::string& name) {
  int i = buildIndexByName(name);
  if (i < 0) {
    Log::error("Scenes", "scene '", name, "' is not in the build list");
    return false;
  }
  return loadScene(i);
}
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) { return World::current().queueLoad(buildIndex, true); }
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
  int i = buildIndexByName(name);
  if (i < 0) Log::error("Scenes", "scene '", name, "' is not in the build list");
  // An unknown name passes -1 on, which queueLoad turns into a finished, failed operation.
  return World::current().queueLoad(i, true);
}
int SceneManager::addSceneLoaded(std::function<void(Scene&)> fn) { return World::current().addSceneLoaded(std::move(fn)); }
void SceneManager::removeSceneLoaded(int id) { World::current().removeSceneLoaded(id); }

}  // namespace engine

#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <future>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/SceneLoader.h"

namespace engine {

namespace {
World* gCurrent = nullptr;
std::vector<std::function<std::unique_ptr<System>(World&)>>& systemFactories() {
  static std::vector<std::function<std::unique_ptr<System>(World&)>> f;
  return f;
}
}  // namespace

const std::string* EngineConfig::option(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return nullptr;
  return &it->second.back();
}

struct World::PendingLoad {
  int index = -1;
  std::shared_ptr<AsyncOperation> op;
  bool background = false;
  std::future<std::pair<Json, std::string>> parsed;  // document, error
};

World::World(EngineConfig config) : config_(std::move(config)) {
  registerModules();
  previous_ = gCurrent;
  gCurrent = this;
  if (config_.dataDir.empty()) config_.dataDir = Paths::defaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(config_.dataDir, ec);
  prefs_ = std::make_unique<PrefStore>(config_.dataDir / "prefs.json");
  activeScene_ = std::make_unique<Scene>();
  activeScene_->name_ = "";
  activeScene_->loaded_ = true;
  keepScene_ = std::make_unique<Scene>();
  keepScene_->name_ = "DontDestroyOnLoad";
  keepScene_->loaded_ = true;
  readBuildList();
  for (auto& f : systemFactories())
    if (auto s = f(*this)) systems_.push_back(std::move(s));
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() > b->order(); });
}

World::~World() {
  World* prev = gCurrent;
  gCurrent = this;
  pendingLoad_.reset();
  // Tear down every object with OnDisable / OnDestroy so components drop
  // what they registered (single instances, systems).
  for (int round = 0; round < 4 && !objects_.empty(); ++round) {
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
      if (!o->parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
      if (GameObject* g = r.get()) freeObject(g);
  }
  ++suspend_;  // no callbacks for anything made during teardown
  for (auto& r : routines_)
    if (r->handle && !r->running) r->handle.destroy();
  routines_.clear();
  invokes_.clear();
  objects_.clear();
  // Services outlive the objects that used them; newest first, since a later
  // service may lean on an earlier one.
  while (!services_.empty()) services_.pop_back();
  // One at a time in running order (the UI before the renderer it draws
  // through), keeping the list in place: a system's destructor may still
  // look up the ones after it, and finds the freed ones empty.
  for (auto& s : systems_) s.reset();
  systems_.clear();
  Resources::clearCache();  // they came from this world's content folders
  gCurrent = (prev == this) ? previous_ : prev;
}

World& World::current() {
  assert(gCurrent && "no engine::World is running");
  return *gCurrent;
}
World* World::currentOrNull() { return gCurrent; }

void World::registerSystemFactory(std::function<std::unique_ptr<System>(World&)> factory) {
  systemFactories().push_back(std::move(factory));
}

System* World::addSystem(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
  System* raw = systems_.back().get();
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() > b->order(); });
  return raw;
}

void World::readBuildList() {
  if (config_.contentDir.empty()) return;
  auto file = config_.contentDir / "build.json";
  auto text = Files::readText(file);
  if (!text) return;
  try {
    Json doc = parseJsonBounded(*text, file.string());
    for (auto& e : doc.at("scenes")) {
      BuildEntry b;
      if (e.is_string()) {
        b.file = config_.contentDir / e.get<std::string>();
        b.name = b.file.stem().string();
      } else {
        b.file = config_.contentDir / e.at("file").get<std::string>();
        b.name = e.value("name", b.file.stem().string());
      }
      buildList_.push_back(b);
    }
  } catch (const std::exception& ex) {
    Log::error("Scenes", file.string(), ": bad build list: ", ex.what());
  }
}

// ---- objects -------------------------------------------------------------

GameObject* World::createObject(std::string name, GameObject* parent) {
  auto g = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = g.get();
  raw->worldIndex_ = objects_.size();
  raw->world_ = this;
  raw->scene_ = activeScene_.get();
  objects_.push_back(std::move(g));
  if (parent) {
    raw->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&raw->transform_);
    raw->scene_ = parent->scene_;
    raw->transform_.markDirty();
  }
  bool parentActive = parent ? parent->activeInHierarchy_ : true;
  raw->refreshActive(parentActive);
  return raw;
}

void World::hierarchyChanged(Transform& moved) {
  for (auto& s : systems_)
    if (s) s->hierarchyChanged(moved);
}

void World::activateComponent(Component* c) {
  GameObject* g = c->gameObject();
  if (!g || c->destroyed_ || c->destroyRequested_ || !g->activeInHierarchy_) return;
  g->everActive_ = true;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!g->activeInHierarchy_ || c->destroyed_) return;
  }
  if (!c->isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(c);
  if (!b->enabled_ || b->live_ || b->destroyRequested_) return;
  b->live_ = true;
  behaviourBecameLive(b);
  b->OnEnable();
  if (!b->started_ && !b->startQueued_ && b->live_) {
    b->startQueued_ = true;
    pendingStart_.emplace_back(b);
  }
}

void World::deactivateComponent(Component* c, bool objectDeactivating) {
  if (!c->isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(c);
  if (objectDeactivating) stopRoutinesOf(b);
  if (!b->live_) return;
  b->live_ = false;
  behaviourLeftLive(b);
  b->OnDisable();
}

void World::activateTree(GameObject* root) {
  if (!root) return;
  // refreshActive with lifecycle running does Awake/OnEnable in order.
  bool parentActive = root->parent() ? root->parent()->activeInHierarchy_ : true;
  if (root->activeInHierarchy_) {
    // Flags were set while suspended: run the callbacks now, parents first.
    std::vector<Ref<GameObject>> order;
    root->walk(false, [&](const GameObject& g) {
      order.emplace_back(const_cast<GameObject*>(&g));
      return true;
    });
    for (auto& r : order) {
      GameObject* g = r.get();
      if (!g || !g->activeInHierarchy_) continue;
      g->everActive_ = true;
      std::vector<Component*> comps;
      for (auto& c : g->components_) comps.push_back(c.get());
      for (Component* c : comps) {
        if (!g->activeInHierarchy_) break;
        activateComponent(c);
      }
    }
  } else {
    root->refreshActive(parentActive);
  }
}

void World::behaviourBecameLive(Behaviour* b) {
  if (!b->frameCallbacks_) return;
  b->updateIndex_ = int(live_.size());
  live_.push_back(b);
}

void World::behaviourLeftLive(Behaviour* b) {
  if (b->updateIndex_ >= 0 && size_t(b->updateIndex_) < live_.size() && live_[b->updateIndex_] == b) {
    live_[b->updateIndex_] = nullptr;
    liveHoles_ = true;
  }
  b->updateIndex_ = -1;
  // Holes are closed after the next pass over the list, not here: closing
  // them one by one made unloading large scenes quadratic.
}

void World::compactLive() {
  if (!liveHoles_ || iterating_ > 0) return;
  size_t j = 0;
  for (size_t i = 0; i < live_.size(); ++i) {
    if (!live_[i]) continue;
    live_[j] = live_[i];
    live_[j]->updateIndex_ = int(j);
    ++j;
  }
  live_.resize(j);
  liveHoles_ = false;
}

void World::requestDestroy(Object* object, float delay) {
  if (!object || object->destroyRequested_) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<Object>(object), time_.time + delay});
    return;
  }
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    // Mark the tree so finds and new callbacks skip it this frame.
    g->walk(true, [](const GameObject& o) {
      const_cast<GameObject&>(o).destroyRequested_ = true;
      return true;
    });
  }
}

void World::keepAcrossLoads(GameObject* object) {
  GameObject* root = object;
  while (root->parent()) root = root->parent();
  if (root != object) Log::warning("Scenes", "dontDestroyOnLoad works on root objects; keeping root '", root->name(), "' of '", object->name(), "'");
  root->walk(true, [this](const GameObject& g) {
    const_cast<GameObject&>(g).scene_ = keepScene_.get();
    return true;
  });
}

void World::assignScene(GameObject* root, Scene* scene) {
  root->walk(true, [scene](const GameObject& g) {
    const_cast<GameObject&>(g).scene_ = scene;
    return true;
  });
}

void World::destroyImmediate(Object* object) {
  if (!object) return;
  if (auto* g = dynamic_cast<GameObject*>(object))
    freeObject(g);
  else if (auto* c = dynamic_cast<Component*>(object))
    freeComponent(c);
}

void World::freeComponent(Component* c) {
  GameObject* g = c->gameObject();
  if (!g || c->destroyed_) return;
  c->destroyRequested_ = true;
  deactivateComponent(c, true);
  if (c->awoken_ && suspend_ == 0) c->OnDestroy();
  c->destroyed_ = true;
  auto& v = g->components_;
  auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
  if (it != v.end()) v.erase(it);
}

void World::freeObject(GameObject* g) {
  // Gather the whole tree first; callbacks below may touch it.
  std::vector<Ref<GameObject>> tree;
  g->walk(true, [&](const GameObject& o) {
    tree.emplace_back(const_cast<GameObject*>(&o));
    return true;
  });
  for (auto& r : tree)
    if (GameObject* o = r.get()) o->destroyRequested_ = true;
  // OnDisable for everything live, then OnDestroy, children after parents.
  for (auto& r : tree) {
    GameObject* o = r.get();
    if (!o) continue;
    bool wasActive = o->activeInHierarchy_;
    o->activeInHierarchy_ = false;
    if (wasActive) {
      std::vector<Component*> comps;
      for (auto& c : o->components_) comps.push_back(c.get());
      for (Component* c : comps) deactivateComponent(c, true);
    }
  }
  for (auto& r : tree) {
    GameObject* o = r.get();
    if (!o) continue;
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (c->isBehaviour_) stopRoutinesOf(static_cast<Behaviour*>(c));
      if (c->awoken_ && !c->destroyed_ && suspend_ == 0) c->OnDestroy();
      c->destroyed_ = true;
    }
  }
  if (GameObject* root = tree.front().get()) root->transform_.detachFromParent();
  // Unlink the whole tree before freeing any of it, so no transform is read
  // after its object is gone.
  for (auto& r : tree) {
    if (GameObject* o = r.get()) {
      o->transform_.children_.clear();
      o->transform_.parent_ = nullptr;
    }
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = it->get();
    if (!o) continue;
    size_t idx = o->worldIndex_;
    assert(idx < objects_.size() && objects_[idx].get() == o);
    std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();
    doomed.reset();
  }
}

// ---- routines and invokes -------------------------------------------------

RoutineHandle World::startRoutine(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto st = routine.release();
  if (owner && (!owner->gameObject() || !owner->gameObject()->activeInHierarchy())) {
    Log::error("Core", "startCoroutine on inactive object '", owner ? owner->name() : "", "' ignored");
    st->handle.destroy();
    st->handle = {};
    return {};
  }
  st->owner = owner;
  st->ownerLife = owner ? owner->lifeToken() : std::weak_ptr<void>{};
  st->id = nextRoutineId_++;
  st->frameStarted = time_.frameCount;
  routines_.push_back(st);
  resumeRoutine(st);
  return RoutineHandle(st);
}

void World::resumeRoutine(const std::shared_ptr<RoutineState>& r) {
  if (r->done || r->stopped || !r->handle) return;
  r->running = true;
  r->wait = RoutineState::Wait::None;
  r->handle.resume();
  r->running = false;
  if (r->error) {
    try {
      std::rethrow_exception(r->error);
    } catch (const std::exception& e) {
      Log::error("Core", "routine of '", r->owner ? r->owner->name() : "", "' failed: ", e.what());
    } catch (...) {
      Log::error("Core", "routine failed with an unknown exception");
    }
    r->error = nullptr;
    r->done = true;
  }
  r->frameStarted = time_.frameCount;
}

void World::stopRoutine(const RoutineHandle& handle) {
  if (auto s = handle.lock()) {
    s->stopped = true;
    if (s->child) s->child->stopped = true;
  }
}

void World::stopRoutinesOf(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r->owner == owner) r->stopped = true;
}

void World::resumeRoutines(RoutineState::Wait kind) {
  // Snapshot: resumed routines may start others.
  std::vector<std::shared_ptr<RoutineState>> list = routines_;
  for (auto& r : list) {
    if (r->done || r->stopped) continue;
    if (r->owner && r->ownerLife.expired()) {
      r->stopped = true;
      continue;
    }
    bool go = false;
    switch (r->wait) {
      case RoutineState::Wait::None: go = kind == RoutineState::Wait::Frame && r->frameStarted < time_.frameCount; break;
      case RoutineState::Wait::Scaled: go = kind == RoutineState::Wait::Frame && time_.time >= r->resumeAt - 1e-9; break;
      case RoutineState::Wait::Realtime:
        go = kind == RoutineState::Wait::Frame && time_.unscaledTime >= r->resumeAt - 1e-9;
        break;
      case RoutineState::Wait::Frame: go = kind == RoutineState::Wait::Frame && r->frameStarted < time_.frameCount; break;
      case RoutineState::Wait::Fixed: go = kind == RoutineState::Wait::Fixed; break;
      case RoutineState::Wait::EndOfFrame: go = kind == RoutineState::Wait::EndOfFrame; break;
      case RoutineState::Wait::Until: go = kind == RoutineState::Wait::Frame && r->predicate && r->predicate(); break;
      case RoutineState::Wait::While: go = kind == RoutineState::Wait::Frame && !(r->predicate && r->predicate()); break;
      case RoutineState::Wait::Child:
        go = !r->child || r->child->done || r->child->stopped;
        break;
      case RoutineState::Wait::Done: break;
    }
    if (go) resumeRoutine(r);
  }
  // Drop finished routines and free their frames.
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::shared_ptr<RoutineState>& r) {
    if ((r->done || r->stopped) && !r->running) {
      if (r->handle) r->handle.destroy();
      r->handle = {};
      r->done = true;
      return true;
    }
    return false;
  });
  routines_.erase(it, routines_.end());
}

void World::addInvoke(Behaviour* target, std::string method, float delay, float repeat) {
  if (!target) return;
  const MethodInfo* m = target->typeInfo().findMethod(method);
  if (!m) {
    Log::error("Core", "Invoke: ", target->typeName(), " has no callable method '", method, "'");
    return;
  }
  invokes_.push_back({Ref<Behaviour>(target), std::move(method), time_.time + std::max(0.f, delay), repeat, nextInvokeOrder_++});
}

void World::cancelInvokes(const Behaviour* target, std::string_view method) {
  std::erase_if(invokes_, [&](const InvokeEntry& e) {
    return e.target.get() == target && (method.empty() || e.method == method);
  });
}

bool World::hasInvoke(const Behaviour* target, std::string_view method) const {
  for (auto& e : invokes_)
    if (e.target.get() == target && (method.empty() || e.method == method)) return true;
  return false;
}

void World::runInvokes() {
  std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
  // Due calls in time order; repeating ones may fire several times in a long frame.
  for (int guard = 0; guard < 10000; ++guard) {
    InvokeEntry* next = nullptr;
    for (auto& e : invokes_)
      if (e.target && e.at <= time_.time + 1e-9 && (!next || e.at < next->at || (e.at == next->at && e.order < next->order)))
        next = &e;
    if (!next) break;
    Ref<Behaviour> target = next->target;
    std::string method = next->method;
    if (next->repeat < 0) {
      next->target = nullptr;
    } else {
      next->at += std::max(next->repeat, time_.deltaTime > 0 ? 1e-4f : 1.f);
      if (next->repeat == 0) next->at = time_.time + 1e-6;
    }
    if (Behaviour* b = target.get()) callMethod(*b, method);
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
  }
}

// ---- loop -------------------------------------------------------------------

void World::runPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Behaviour>> list;
    list.swap(pendingStart_);
    for (auto& r : list) {
      Behaviour* b = r.get();
      if (!b) continue;
      b->startQueued_ = false;
      if (b->started_) continue;
      if (!b->live_) continue;  // queued again when it is next enabled
      b->started_ = true;
      b->Start();
    }
  }
}

void World::step(double unscaledDt) {
  World* prev = gCurrent;
  gCurrent = this;
  if (unscaledDt < 0) unscaledDt = 0;
  ++time_.frameCount;
  for (auto& s : systems_) s->beginFrame();

  float capped = float(std::min<double>(unscaledDt, time_.maximumDeltaTime));
  time_.unscaledDeltaTime = float(unscaledDt);
  time_.deltaTime = capped * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDt;
  time_.realtime += unscaledDt;
  time_.accumulator += time_.deltaTime;

  // Fixed steps from the accumulator; the cap on deltaTime bounds the catch-up.
  int maxSteps = std::max(1, int(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime)) + 1);
  int steps = 0;
  while (time_.accumulator + 1e-7 >= time_.fixedDeltaTime && steps < maxSteps) {
    time_.inFixedStep = true;
    float savedDelta = time_.deltaTime;
    time_.deltaTime = time_.fixedDeltaTime;
    runPendingStarts();
    ++iterating_;
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = live_[i];
      if (b && b->live_ && b->started_) b->FixedUpdate();
    }
    --iterating_;
    compactLive();
    for (auto& s : systems_) s->fixedStep(time_.fixedDeltaTime);
    time_.fixedTime += time_.fixedDeltaTime;
    time_.accumulator -= time_.fixedDeltaTime;
    time_.inFixedStep = false;
    time_.deltaTime = savedDelta;
    resumeRoutines(RoutineState::Wait::Fixed);
    ++steps;
  }
  if (steps == maxSteps && time_.accumulator > time_.fixedDeltaTime) time_.accumulator = 0;

  runPendingStarts();
  ++iterating_;
  size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->live_ && b->started_) b->Update();
  }
  --iterating_;
  compactLive();

  resumeRoutines(RoutineState::Wait::Frame);
  runInvokes();
  for (auto& s : systems_) s->update();

  ++iterating_;
  n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->live_ && b->started_) b->LateUpdate();
  }
  --iterating_;
  compactLive();
  for (auto& s : systems_) s->lateUpdate();
  ++iterating_;
  n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->live_ && b->started_) b->OnGUI();
  }
  --iterating_;
  compactLive();
  for (auto& s : systems_) s->render();
  resumeRoutines(RoutineState::Wait::EndOfFrame);

  endOfFrame();
  for (auto& s : systems_) s->endFrame();
  gCurrent = prev ? prev : this;
}

void World::endOfFrame() {
  // Delayed destroys that are due join the queue.
  for (auto& d : delayedDestroys_)
    if (d.object && d.at <= time_.time + 1e-9) {
      Object* o = d.object.get();
      d.object = nullptr;
      requestDestroy(o, 0);
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });

  // Destroys may queue more destroys (OnDestroy of one destroying another).
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    std::vector<Ref<Object>> q;
    q.swap(destroyQueue_);
    for (auto& r : q) {
      Object* o = r.get();
      if (!o) continue;
      destroyImmediate(o);
    }
  }

  if (pendingLoad_) {
    PendingLoad& p = *pendingLoad_;
    if (!p.background) {
      auto load = std::move(pendingLoad_);
      finishLoad(*load);
    } else if (p.parsed.valid() && p.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      p.op->progress_ = 0.9f;
      if (p.op->allowSceneActivation) {
        auto load = std::move(pendingLoad_);
        finishLoad(*load);
      }
    }
  }
}

std::shared_ptr<AsyncOperation> World::queueLoad(int index, bool background) {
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
    auto file = buildList_[size_t(index)].file;
    pendingLoad_->parsed = std::async(std::launch::async, [file]() -> std::pair<Json, std::string> {
      try {
        return {SceneLoader::parseFile(file), ""};
      } catch (const std::exception& e) {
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
    auto [doc, err] = load.parsed.get();
    if (!err.empty()) {
      Log::error("Scenes", err);
    } else {
      ok = buildScene(entry.file, doc, load.index, entry.name);
    }
  } else {
    auto text = Files::readText(entry.file);
    if (!text) {
      Log::error("Scenes", entry.file.string(), ": cannot read scene file");
    } else {
      ok = buildScene(entry.file, *text, load.index, entry.name);
    }
  }
  load.op->failed_ = !ok;
  load.op->progress_ = 1;
  load.op->done_ = true;
}

void World::unloadAllBut(Scene* keep) {
  (void)keep;
  std::vector<Ref<GameObject>> roots;
  for (GameObject* g : activeScene_->rootObjects()) roots.emplace_back(g);
  for (auto& r : roots)
    if (GameObject* g = r.get()) freeObject(g);
}

bool World::buildScene(const std::filesystem::path& file, const std::string& text, int index, const std::string& name) {
  Json doc;
  try {
    doc = SceneLoader::parseText(text, file.string());
  } catch (const std::exception& e) {
    Log::error("Scenes", e.what());
    return false;
  }
  return buildScene(file, doc, index, name);
}

bool World::buildScene(const std::filesystem::path& file, const Json& doc, int index, const std::string& name) {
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
  unloadAllBut(keepScene_.get());
  Scene* old = activeScene_.get();
  activeScene_ = std::move(scene);
  activeScene_->loaded_ = true;
  for (auto& o : objects_)
    if (o->scene_ == old) o->scene_ = activeScene_.get();  // stragglers made during unload
  time_.levelLoadTime = time_.time;
  std::vector<Ref<GameObject>> rootRefs(roots.begin(), roots.end());
  for (auto& r : rootRefs)
    if (GameObject* g = r.get()) activateTree(g);
  Log::info("Scenes", "scene loaded: ", name, " (", index, ")");
  for (auto& s : systems_) s->sceneLoaded(*activeScene_);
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
  auto text = Files::readText(e.file);
  if (!text) {
    Log::error("Scenes", e.file.string(), ": cannot read scene file");
    return false;
  }
  World* prev = gCurrent;
  gCurrent = this;
  bool ok = buildScene(e.file, *text, buildIndex, e.name);
  gCurrent = prev ? prev : this;
  return ok;
}

bool World::loadSceneNow(const std::string& name) {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return loadSceneNow(int(i));
  Log::error("Scenes", "scene '", name, "' is not in the build list");
  return false;
}

bool World::loadSceneFile(const std::filesystem::path& file) {
  auto text = Files::readText(file);
  if (!text) {
    Log::error("Scenes", file.string(), ": cannot read scene file");
    return false;
  }
  return buildScene(file, *text, -1, file.stem().string());
}

bool World::loadSceneFromString(const std::string& json, const std::string& name) {
  World* prev = gCurrent;
  gCurrent = this;
  bool ok = buildScene(name, json, -1, name);
  gCurrent = prev ? prev : this;
  return ok;
}

int World::addSceneLoaded(std::function<void(Scene&)> fn) {
  sceneLoaded_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}
void World::removeSceneLoaded(int id) {
  std::erase_if(sceneLoaded_, [id](auto& p) { return p.first == id; });
}

void World::quit() {
  if (quitDone_) return;
  quitDone_ = true;
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationQuit();
  prefs_->save();
}

void World::setFocus(bool focused) {
  if (focused == applicationFocused_) return;
  applicationFocused_ = focused;
  if (!focused) prefs_->save();
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationFocus(focused);
}

void World::setPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  if (paused) prefs_->save();
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationPause(paused);
}

// ---- Scene / SceneManager / Time facades -------------------------------------

std::vector<GameObject*> Scene::rootObjects() const {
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
  return World::current().queueLoad(i, true);
}
int SceneManager::addSceneLoaded(std::function<void(Scene&)> fn) { return World::current().addSceneLoaded(std::move(fn)); }
void SceneManager::removeSceneLoaded(int id) { World::current().removeSceneLoaded(id); }

float Time::deltaTime() { return World::current().time().deltaTime; }
float Time::unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
void Time::setFixedDeltaTime(float s) {
  if (s > 0) World::current().time().fixedDeltaTime = s;
}
float Time::timeScale() { return World::current().time().timeScale; }
void Time::setTimeScale(float s) {
  if (s < 0 || !std::isfinite(s)) {
    Log::error("Core", "time scale must be 0 or more, got ", s);
    return;
  }
  World::current().time().timeScale = s;
}
float Time::maximumDeltaTime() { return World::current().time().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float s) {
  if (s > 0) World::current().time().maximumDeltaTime = s;
}
double Time::time() {
  auto& t = World::current().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::timeSinceLevelLoad() {
  auto& t = World::current().time();
  return t.time - t.levelLoadTime;
}
double Time::unscaledTime() { return World::current().time().unscaledTime; }
double Time::fixedTime() { return World::current().time().fixedTime; }
double Time::realtimeSinceStartup() { return World::current().time().realtime; }
int Time::frameCount() { return World::current().time().frameCount; }
bool Time::inFixedStep() { return World::current().time().inFixedStep; }

}  // namespace engine

/*
 * Owns the objects, scenes, systems and saved preferences of a running game and moves them forward
 * one frame at a time. step does the fixed steps first, then Start and Update, coroutines and
 * timed calls, LateUpdate, OnGUI and rendering, and last the queued destroys, scene loads and
 * saves. Callbacks may create or remove things at any moment, so a behaviour that leaves the live
 * list leaves a hole until the pass is over, ordinary destroys wait for the end of the frame, and
 * many loops keep Ref handles that they check again before use. A world makes itself current while
 * it is built, stepped or torn down, and the static Time functions read from the current one.
 */
#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <future>

#include "engine/Engine.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/SaveWriter.h"
#include "engine/SceneLoader.h"
#include "WorldInternal.h"

namespace engine {

namespace detail {
// Returns a reference to the pointer, so callers both read and replace the current world through
// it.
World*& currentWorld() {
  static World* current = nullptr;
  return current;
}
}  // namespace detail

namespace {
std::vector<std::function<std::unique_ptr<System>(World&)>>& systemFactories() {
  static std::vector<std::function<std::unique_ptr<System>(World&)>> f;
  return f;
}
}  // namespace

// When an option was given several times the last value wins; null means it was not given. The
// pointer leads into the config and holds only while the options stay unchanged.
const std::string* EngineConfig::option(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return nullptr;
  return &it->second.back();
}


World::World(EngineConfig config) : config_(std::move(config)) {
  registerModules();
  // Worlds can be nested: the one that was current is remembered so that the destructor can bring
  // it back.
  previous_ = detail::currentWorld();
  // Set before the systems are made, so their constructors can already use World::current().
  detail::currentWorld() = this;
  if (config_.dataDir.empty()) config_.dataDir = Paths::defaultDataDir();
  std::error_code ec;
  // The preferences live in this folder, so it is created before the store opens. With the error
  // code, a failure does not throw.
  std::filesystem::create_directories(config_.dataDir, ec);
  prefs_ = std::make_unique<PrefStore>(config_.dataDir / "prefs.json");
  // New root objects go into the active scene; the second scene holds those that keepAcrossLoads
  // has set apart.
  activeScene_ = std::make_unique<Scene>();
  activeScene_->name_ = "";
  activeScene_->loaded_ = true;
  keepScene_ = std::make_unique<Scene>();
  keepScene_->name_ = "DontDestroyOnLoad";
  keepScene_->loaded_ = true;
  readBuildList();
  // A factory may return null, and the world then runs without that system.
  for (auto& f : systemFactories())
    if (auto s = f(*this)) systems_.push_back(std::move(s));
  // Higher order() runs first, and systems with equal order keep the order of their factories.
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() > b->order(); });
}

World::~World() {
  // Callbacks during the teardown must find this world as the current one, even if another is
  // current now.
  World* prev = detail::currentWorld();
  detail::currentWorld() = this;
  // A world that ends without quitting (tests, tools) keeps its last frame's changes.
  flushSavesAndWait();
  pendingLoad_.reset();
  // Tear down every object with OnDisable / OnDestroy so components drop
  // what they registered (single instances, systems).
  for (int round = 0; round < 4 && !objects_.empty(); ++round) {
    // Roots are held by Ref because destroying one may free another. Callbacks may also create new
    // objects, hence the repeated but limited rounds.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
      if (!o->parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
      if (GameObject* g = r.get()) freeObject(g);
  }
  ++suspend_;  // no callbacks for anything made during teardown
  // Destroying a coroutine that is not suspended is undefined behaviour, so one that is running is
  // left alone.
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
  // If this world was the current one, the world before it takes over; otherwise the current one
  // stays.
  detail::currentWorld() = (prev == this) ? previous_ : prev;
}

// Needs a running world, which is asserted. Use currentOrNull where there may be none.
World& World::current() {
  assert(detail::currentWorld() && "no engine::World is running");
  return *detail::currentWorld();
}
World* World::currentOrNull() { return detail::currentWorld(); }

// Only worlds constructed after this call get the system.
void World::registerSystemFactory(std::function<std::unique_ptr<System>(World&)> factory) {
  systemFactories().push_back(std::move(factory));
}

// The returned pointer survives the sort, since only the owning pointers change places. Adding can
// reallocate the list, so this must not be called from inside a loop over the systems.
System* World::addSystem(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
  System* raw = systems_.back().get();
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() > b->order(); });
  return raw;
}

void World::readBuildList() {
  if (config_.contentDir.empty()) return;
  auto file = config_.contentDir / "build.json";
  auto text = ContentFiles::read(file);
  if (!text) return;
  try {
    Json doc = parseJsonBounded(*text, file.string());
    // An entry is either a path or an object: "scenes/menu.json" gets the name "menu", while an
    // object gives "file" and may give its own "name". An error keeps the entries read before it.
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
  // The object's own slot in objects_, which lets freeObject remove it without a search.
  raw->worldIndex_ = objects_.size();
  raw->world_ = this;
  raw->scene_ = activeScene_.get();
  objects_.push_back(std::move(g));
  if (parent) {
    raw->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&raw->transform_);
    // A child belongs to its parent's scene, which need not be the active one.
    raw->scene_ = parent->scene_;
    raw->transform_.markDirty();
  }
  // A root counts as having an active parent. The object must be linked before refreshActive.
  bool parentActive = parent ? parent->activeInHierarchy_ : true;
  raw->refreshActive(parentActive);
  return raw;
}

void World::hierarchyChanged(Transform& moved) {
  // The destructor empties the system slots one by one while the list stays in place, so a slot
  // can be null.
  for (auto& s : systems_)
    if (s) s->hierarchyChanged(moved);
}

// Brings a component to life as far as its state allows: Awake once, then OnEnable for an enabled
// behaviour, then a place in the queue for Start. Calling it again for a live one does nothing.
void World::activateComponent(Component* c) {
  GameObject* g = c->gameObject();
  if (!g || c->destroyed_ || c->destroyRequested_ || !g->activeInHierarchy_) return;
  g->everActive_ = true;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have switched the object off or destroyed the component, so both are looked at
    // again before OnEnable.
    if (!g->activeInHierarchy_ || c->destroyed_) return;
  }
  if (!c->isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(c);
  if (!b->enabled_ || b->live_ || b->destroyRequested_) return;
  // Set before OnEnable runs, so a behaviour that disables itself in there still goes through
  // OnDisable.
  b->live_ = true;
  behaviourBecameLive(b);
  b->OnEnable();
  // Start is not queued when OnEnable turned the behaviour off, nor twice when it is switched off
  // and on before the queue runs.
  if (!b->started_ && !b->startQueued_ && b->live_) {
    b->startQueued_ = true;
    pendingStart_.emplace_back(b);
  }
}

void World::deactivateComponent(Component* c, bool objectDeactivating) {
  if (!c->isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(c);
  // Switching off the whole object ends its coroutines, while disabling just the behaviour leaves
  // them running. This comes before the live check because a disabled behaviour can still have
  // some.
  if (objectDeactivating) stopRoutinesOf(b);
  if (!b->live_) return;
  // Cleared before OnDisable, so a second call from inside the callback returns early.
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
      // An earlier callback in this loop may have freed or switched off this object.
      if (!g || !g->activeInHierarchy_) continue;
      g->everActive_ = true;
      // Taken as a copy because Awake may add components, which can reallocate the object's own
      // list.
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
  // Behaviours without frame callbacks stay out of the list, so they cost nothing in the passes of
  // step.
  if (!b->frameCallbacks_) return;
  b->updateIndex_ = int(live_.size());
  live_.push_back(b);
}

void World::behaviourLeftLive(Behaviour* b) {
  // The slot is checked to hold this very behaviour before it is emptied; a running pass skips the
  // null.
  if (b->updateIndex_ >= 0 && size_t(b->updateIndex_) < live_.size() && live_[b->updateIndex_] == b) {
    live_[b->updateIndex_] = nullptr;
    liveHoles_ = true;
  }
  b->updateIndex_ = -1;
  // Holes are closed after the next pass over the list, not here: closing
  // them one by one made unloading large scenes quadratic.
}

// Closes the holes and keeps the order: A, null, B becomes A, B, and B's index goes from 2 to 1.
// It waits while any pass is running, since a pass counts by index and would miss entries that
// moved.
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

// Queues an object for the end of the frame; repeated requests are ignored.
void World::requestDestroy(Object* object, float delay) {
  if (!object || object->destroyRequested_) return;
  // Due times are in scaled game time: a delay of 2.5 at time 10 falls due at 12.5. Until then the
  // object is not marked, so an immediate request can still overtake this one.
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

// Moves a whole tree into the kept scene. Given a child, it climbs to the root and keeps that,
// because a tree is kept as a whole.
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

// Frees at once instead of at the end of the frame, so the caller's pointer is dead on return.
// Null is ignored.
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
  // OnDestroy pairs with Awake: a component that was never woken does not get it, nor does any
  // while callbacks are suspended.
  if (c->awoken_ && suspend_ == 0) c->OnDestroy();
  c->destroyed_ = true;
  // Must come before the erase, because the index reads the type from the living component.
  unindexComponent(c);
  auto& v = g->components_;
  // Searched only now, because the callbacks above may have changed the list.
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
  // The whole tree is marked before the first callback, so from then on activateComponent refuses
  // every component that is marked itself and requestDestroy ignores these objects.
  for (auto& r : tree)
    if (GameObject* o = r.get()) o->destroyRequested_ = true;
  // OnDisable for everything live, then OnDestroy, children after parents.
  for (auto& r : tree) {
    GameObject* o = r.get();
    if (!o) continue;
    bool wasActive = o->activeInHierarchy_;
    // Cleared before the OnDisable calls, so activateComponent refuses to wake anything on this
    // object again.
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
      // Objects that were already inactive skipped the loop above, so their coroutines are stopped
      // here.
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
  // Runs backwards through the gathered tree, so the objects gathered last are freed first.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = it->get();
    if (!o) continue;
    size_t idx = o->worldIndex_;
    assert(idx < objects_.size() && objects_[idx].get() == o);
    // Every component leaves the lists, also one added by an OnDestroy above.
    for (auto& c : o->components_) unindexComponent(c.get());
    // The last object fills the gap, so removal costs the same in any world size: with five
    // objects, freeing slot 1 moves the one from slot 4 there and updates its index.
    std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();
    // The object's destructor runs only after objects_ is consistent again.
    doomed.reset();
  }
}

// ---- components by type ------------------------------------------------------

void World::indexComponent(Component* c) {
  // Sorted under the concrete class, not a base, so the component must be fully constructed when
  // it gets here.
  std::type_index type(typeid(*c));
  TypeBucket*& bucket = bucketOf_[type];
  if (!bucket) {
    // Buckets are allocated one by one, so the pointers kept in the map and in the queries stay
    // valid while the list grows.
    buckets_.push_back(std::make_unique<TypeBucket>());
    bucket = buckets_.back().get();
  }
  c->typeSlot_ = int(bucket->members.size());
  bucket->members.push_back(c);
}

void World::unindexComponent(Component* c) {
  // A slot of -1 means not listed, which makes a second call harmless.
  if (c->typeSlot_ < 0) return;
  auto it = bucketOf_.find(std::type_index(typeid(*c)));
  assert(it != bucketOf_.end());
  auto& m = it->second->members;
  size_t slot = size_t(c->typeSlot_);
  assert(slot < m.size() && m[slot] == c);
  // The last member moves into the gap, so a bucket keeps no order; componentsOfType sorts its
  // result for that reason.
  if (slot + 1 != m.size()) {
    m[slot] = m.back();
    m[slot]->typeSlot_ = int(slot);
  }
  m.pop_back();
  c->typeSlot_ = -1;
}

std::vector<Component*> World::componentsOfType(std::type_index type, bool (*isA)(const Component*), bool includeInactive,
                                                bool checkEnabled) {
  // Remembers for each queried type which buckets match, so isA is not asked again for every
  // component.
  TypeQuery& q = queries_[type];
  // A bucket's members share one concrete type, so one member tells for all.
  auto sort = [&](TypeBucket* b) {
    if (b->members.empty()) return false;
    if (isA(b->members.front())) q.matching.push_back(b);
    return true;
  };
  // Buckets that were empty last time had no member to ask; those that have one now are settled
  // and leave the waiting list.
  std::erase_if(q.pending, sort);
  // Only buckets added since the last query are examined: with 40 seen and 42 present, just two.
  for (; q.seen < buckets_.size(); ++q.seen)
    if (!sort(buckets_[q.seen].get())) q.pending.push_back(buckets_[q.seen].get());

  std::vector<Component*> out;
  for (TypeBucket* b : q.matching)
    for (Component* c : b->members) {
      if (c->destroyed_) continue;
      // Inactive objects are left out on request; checkEnabled additionally leaves out disabled
      // behaviours, while plain components have no such switch.
      if (!includeInactive) {
        if (!c->gameObject_->activeInHierarchy_) continue;
        if (checkEnabled && c->isBehaviour_ && !static_cast<Behaviour*>(c)->enabled_) continue;
      }
      out.push_back(c);
    }
  // The order of the world's objects, then of the components on each (the
  // order in which they were added).
  std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) {
    size_t ia = a->gameObject_->worldIndex_, ib = b->gameObject_->worldIndex_;
    return ia != ib ? ia < ib : a->instanceId() < b->instanceId();
  });
  return out;
}

// ---- loop -------------------------------------------------------------------

void World::runPendingStarts() {
  // A Start may create objects whose own Start is then due as well, so this repeats until the
  // queue is empty. Swapping the list out keeps it from growing while it is walked.
  while (!pendingStart_.empty()) {
    std::vector<Ref<Behaviour>> list;
    list.swap(pendingStart_);
    for (auto& r : list) {
      Behaviour* b = r.get();
      if (!b) continue;
      // Cleared even if Start does not run now, so that the next enabling can queue it again.
      b->startQueued_ = false;
      if (b->started_) continue;
      if (!b->live_) continue;  // queued again when it is next enabled
      b->started_ = true;
      b->Start();
    }
  }
}

void World::step(double unscaledDt) {
  World* prev = detail::currentWorld();
  detail::currentWorld() = this;
  if (unscaledDt < 0) unscaledDt = 0;
  ++time_.frameCount;
  for (auto& s : systems_) s->beginFrame();

  // The cap applies to game time only: with a maximum of 0.1, a hitch of 0.5 seconds advances time
  // by 0.1 times the scale, but unscaledTime by the full 0.5.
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
  // The small tolerance lets a sum that rounding left just short still count as a full step. With
  // a maximum of 0.1 and a fixed step of 0.03 the limit is 4 + 1 = 5 steps.
  while (time_.accumulator + 1e-7 >= time_.fixedDeltaTime && steps < maxSteps) {
    time_.inFixedStep = true;
    // Within a fixed step deltaTime reads as the fixed length; the frame's own value is put back
    // afterwards.
    float savedDelta = time_.deltaTime;
    time_.deltaTime = time_.fixedDeltaTime;
    // Run before every fixed step, because FixedUpdate is called only on behaviours that have
    // started.
    runPendingStarts();
    ++iterating_;
    // The length is taken beforehand, so a behaviour that becomes live during the pass waits for
    // the next one. The loop goes by index since live_ may reallocate.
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
  // A high time scale can owe more steps than the limit allows. The rest is dropped, so the debt
  // does not grow from frame to frame.
  if (steps == maxSteps && time_.accumulator > time_.fixedDeltaTime) time_.accumulator = 0;

  // Needed here too, for behaviours made during the fixed steps and for frames that had no fixed
  // step.
  runPendingStarts();
  ++iterating_;
  size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->live_ && b->started_) b->Update();
  }
  --iterating_;
  compactLive();

  // Coroutines and timed calls come after every Update and before the systems, so the systems work
  // with this frame's final values from both.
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

  // Destroys wait until rendering and the end-of-frame coroutines are done, so a doomed object is
  // still there for them.
  endOfFrame();
  // After the destroys and scene changes, whose callbacks may change saved values too.
  flushSaves();
  for (auto& s : systems_) s->endFrame();
  detail::currentWorld() = prev ? prev : this;
}

void World::saveAtEndOfFrame(std::weak_ptr<void> owner, std::function<void()> flush) {
  // Neither owner ordering before the other means they are the same owner, which holds even after
  // it has died. The first request stays and later ones are discarded, so an owner is flushed once
  // per round.
  for (auto& p : pendingSaves_)
    if (!p.owner.owner_before(owner) && !owner.owner_before(p.owner)) return;
  pendingSaves_.push_back({std::move(owner), std::move(flush)});
}

void World::flushSaves() {
  // A flush may ask for another (a correction saved while saving); those run too.
  for (int round = 0; round < 4 && !pendingSaves_.empty(); ++round) {
    std::vector<PendingSave> due;
    due.swap(pendingSaves_);
    // The lock keeps the owner alive during its flush; an owner that is already gone is skipped.
    for (auto& p : due)
      if (auto alive = p.owner.lock()) p.flush();
  }
  // Last, so that preferences set by the flushes above go out in the same snapshot.
  if (prefs_) prefs_->flush();
}

// For moments after which the process may not run again: returns only when the background writer
// has nothing left to do.
void World::flushSavesAndWait() {
  flushSaves();
  SaveWriter::waitIdle();
}

void World::endOfFrame() {
  // Delayed destroys that are due join the queue.
  for (auto& d : delayedDestroys_)
    if (d.object && d.at <= time_.time + 1e-9) {
      Object* o = d.object.get();
      // The entry is emptied and removed after the loop, as are entries whose object has died in
      // the meantime.
      d.object = nullptr;
      requestDestroy(o, 0);
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });

  // Destroys may queue more destroys (OnDestroy of one destroying another).
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    std::vector<Ref<Object>> q;
    // Each round works on its own copy, while callbacks fill the queue anew. Whatever is left
    // after the last round waits for the next frame.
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
      // Moved out first, so the slot is free when code run by finishLoad asks for another load.
      auto load = std::move(pendingLoad_);
      // Waiting for zero seconds only asks whether parsing is done and never holds up the frame.
      finishLoad(*load);
    } else if (p.parsed.valid() && p.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      // Progress stays at 0.9 until the scene is allowed to activate, which is looked at again
      // every frame.
      p.op->progress_ = 0.9f;
      if (p.op->allowSceneActivation) {
        auto load = std::move(pendingLoad_);
        finishLoad(*load);
      }
    }
  }
}

void World::quit() {
  // A second call does nothing, so the quit callbacks run once.
  if (quitDone_) return;
  quitDone_ = true;
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationQuit();
  // After the callbacks, so what they saved is included, and before the systems are told to quit.
  flushSavesAndWait();
  for (auto& s : systems_) s->applicationQuit();
}

void World::setFocus(bool focused) {
  if (focused == applicationFocused_) return;
  applicationFocused_ = focused;
  // Losing focus writes everything pending to disk before any callback runs.
  if (!focused) flushSavesAndWait();
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationFocus(focused);
}

void World::setPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  // As with focus, pausing writes the saves out first; resuming does not.
  if (paused) flushSavesAndWait();
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationPause(paused);
}

// ---- Time facades -------------------------------------

float Time::deltaTime() { return World::current().time().deltaTime; }
// The frame's length measured in frames of 1/60 second: 1/30 gives 2. Values within 0.001 of 1
// become exactly 1, so rounding noise at 60 frames per second does not creep into sums.
float Time::referenceFrames() {
  float k = World::current().time().deltaTime * 60.f;
  return std::abs(k - 1.f) < 1e-3f ? 1.f : k;
}
float Time::unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
void Time::setFixedDeltaTime(float s) {
  // Values of zero or less are ignored, because step divides by this length and subtracts it until
  // the accumulator runs out.
  if (s > 0) World::current().time().fixedDeltaTime = s;
}
float Time::timeScale() { return World::current().time().timeScale; }
void Time::setTimeScale(float s) {
  // Zero is allowed and stops game time, and with it the fixed steps; unscaled time goes on.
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
  // During a fixed step the fixed clock is reported, so code in FixedUpdate sees time advance by
  // one fixed step per call.
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::timeSinceLevelLoad() {
  auto& t = World::current().time();
  return t.time - t.levelLoadTime;
}
double Time::unscaledTime() { return World::current().time().unscaledTime; }
double Time::fixedTime() { return World::current().time().fixedTime; }
// Advanced only by step, so it does not move within a frame.
double Time::realtimeSinceStartup() { return World::current().time().realtime; }
int Time::frameCount() { return World::current().time().frameCount; }
bool Time::inFixedStep() { return World::current().time().inFixedStep; }

}  // namespace engine

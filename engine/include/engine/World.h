#pragma once
// The running game: every loaded object, the scenes, time, the frame loop,
// routines and delayed calls, and the engine systems (physics, rendering,
// audio, input, ...) that plug into the loop. One World is current at a time;
// tests make their own, headless.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

class PrefStore;
class SceneLoader;

struct EngineConfig {
  // Folder with build.json, scenes/, resources/, streaming/.
  std::filesystem::path contentDir;
  // Extra resource roots searched after contentDir/resources (generated assets).
  std::vector<std::filesystem::path> extraResourceDirs;
  // Writable per-user folder; empty: SDL's preference path.
  std::filesystem::path dataDir;
  // No window, GL or audio device.
  bool headless = true;
  // Options for modules (e.g. "play", "screenshot", "level"), each possibly repeated.
  std::map<std::string, std::vector<std::string>> options;

  const std::string* option(const std::string& name) const;
};

// A piece of the engine that takes part in the frame loop. Every hook has an
// empty default.
class System {
 public:
  virtual ~System() = default;
  // Start of a frame, before time advances (input).
  virtual void beginFrame() {}
  // After the behaviours' FixedUpdate of one fixed step (physics).
  virtual void fixedStep(float /*dt*/) {}
  // After Update, routines and delayed calls (animation, tweens, particles).
  virtual void update() {}
  // After LateUpdate (layout, audio listener, cameras).
  virtual void lateUpdate() {}
  virtual void render() {}
  // After destroys and scene changes at the end of the frame (screenshots).
  virtual void endFrame() {}
  // The game is quitting (World::quit), after the behaviours heard of it:
  // the last moment to write what the run leaves behind.
  virtual void applicationQuit() {}
  virtual void sceneLoaded(Scene& /*scene*/) {}
  // A transform got a new parent (its children moved with it). Called only
  // when that happens, so systems that care keep no per-frame check.
  virtual void hierarchyChanged(Transform& /*moved*/) {}
  // Higher runs first within each hook.
  virtual int order() const { return 0; }
};

class World {
 public:
  explicit World(EngineConfig config);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static World* currentOrNull();

  const EngineConfig& config() const { return config_; }
  bool headless() const { return config_.headless; }

  // ---- systems ----
  // Modules register factories once per process; every World builds one of each.
  static void registerSystemFactory(std::function<std::unique_ptr<System>(World&)> factory);
  System* addSystem(std::unique_ptr<System> system);
  template <class S>
  S* system() const {
    for (auto& s : systems_)
      if (auto p = s ? dynamic_cast<S*>(s.get()) : nullptr) return p;
    return nullptr;
  }

  // ---- per-world services ----
  // State that belongs to one running game rather than to the process: a
  // mission's clock, a match's score, the registry of single instances. The
  // first call makes a T (default-constructed, or from the world when T has a
  // constructor taking World&); the world destroys its services after its
  // objects, newest first, so a throw-away test world leaves nothing behind.
  template <class T>
  T& service() {
    if (T* existing = findService<T>()) return *existing;
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, World&>)
      made = std::make_unique<T>(*this);
    else
      made = std::make_unique<T>();
    T* raw = made.get();
    services_.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(std::move(made))});
    return *raw;
  }
  // The service if one was made, else null; never makes one.
  template <class T>
  T* findService() const {
    for (auto& s : services_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
    return nullptr;
  }

  // ---- loop ----
  // One frame with the given real elapsed time.
  void step(double unscaledDt);
  // Loads a scene now (start of the game, tests). False on failure.
  bool loadSceneNow(int buildIndex);
  bool loadSceneNow(const std::string& name);
  // Loads a scene file that is not in the build list (fixtures).
  bool loadSceneFile(const std::filesystem::path& file);
  // Builds a scene from JSON text (tests). False and an error line on failure.
  bool loadSceneFromString(const std::string& json, const std::string& name = "Test");
  // Calls OnApplicationQuit on every live component.
  void quit();
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }
  // Reports focus and pause changes to every behaviour, each change once.
  // Losing focus or going to the background also writes every pending save
  // (a phone may end a background app without warning); while paused the
  // main loop runs no frames, and the first frame after it counts no time.
  void setFocus(bool focused);
  void setPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }
  bool applicationFocused() const { return applicationFocused_; }

  // ---- saving ----
  // Saved documents (the preferences, the player's state) gather the changes
  // of a frame and are written once, when the frame ends: the keys of one
  // record (a purchase, a match's pay, a mission's result) change in one
  // frame, so they reach disk in one atomic write, whole or not at all.
  // `flush` runs at the end of the current frame (or at once on pause, focus
  // loss and quit), once however often it is asked for, and not at all once
  // `owner` has expired.
  void saveAtEndOfFrame(std::weak_ptr<void> owner, std::function<void()> flush);
  // Hands every pending change to the background writer now (the end of
  // each frame does this without waiting for the disk).
  void flushSaves();
  // The same, then waits until all of it is on disk (quit, pause, focus
  // loss, the end of a world).
  void flushSavesAndWait();

  TimeState& time() { return time_; }
  PrefStore& prefs() { return *prefs_; }
  Scene& activeScene() { return *activeScene_; }
  Scene& dontDestroyScene() { return *keepScene_; }

  // ---- build list ----
  struct BuildEntry {
    std::string name;
    std::filesystem::path file;
  };
  const std::vector<BuildEntry>& buildList() const { return buildList_; }

  // ---- objects (used by GameObject and friends) ----
  GameObject* createObject(std::string name, GameObject* parent);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  void requestDestroy(Object* object, float delay);
  void keepAcrossLoads(GameObject* object);
  // Moves a root object and its children into a scene.
  void assignScene(GameObject* root, Scene* scene);
  // Lifecycle is held while a file is being built, then run for the whole tree.
  bool lifecycleSuspended() const { return suspend_ > 0; }
  void suspendLifecycle() { ++suspend_; }
  void resumeLifecycle() { --suspend_; }
  // Awake / OnEnable for a tree that has just become active.
  void activateTree(GameObject* root);
  // Awake (once) and OnEnable for one component of an active object.
  void activateComponent(Component* c);
  // OnDisable for a live behaviour; routines stop when its object goes inactive.
  void deactivateComponent(Component* c, bool objectDeactivating);
  // Frees a tree now (scene unloads, failed loads), with OnDisable and OnDestroy.
  void destroyImmediate(Object* object);
  // Tells the systems a transform was re-parented.
  void hierarchyChanged(Transform& moved);

  // ---- routines and delayed calls ----
  RoutineHandle startRoutine(Behaviour* owner, Routine routine);
  void stopRoutine(const RoutineHandle& handle);
  void stopRoutinesOf(const Behaviour* owner);
  struct InvokeEntry {
    Ref<Behaviour> target;
    std::string method;
    double at;
    float repeat;  // < 0: once
    uint64_t order;
  };
  void addInvoke(Behaviour* target, std::string method, float delay, float repeat);
  void cancelInvokes(const Behaviour* target, std::string_view method);  // empty: all
  bool hasInvoke(const Behaviour* target, std::string_view method) const;

  // ---- scene loads ----
  std::shared_ptr<AsyncOperation> queueLoad(int buildIndex, bool background);
  int addSceneLoaded(std::function<void(Scene&)> fn);
  void removeSceneLoaded(int id);

  // Internal bookkeeping of behaviours that run callbacks.
  void behaviourBecameLive(Behaviour* b);
  void behaviourLeftLive(Behaviour* b);

  // ---- components by type ----
  // Lists of the components of each concrete type, kept as components come
  // and go; queries for a type (or a base or interface of it) visit only the
  // lists of the types that are one. See GameObject::findObjectsOfType.
  void indexComponent(Component* c);
  void unindexComponent(Component* c);
  std::vector<Component*> componentsOfType(std::type_index type, bool (*isA)(const Component*), bool includeInactive,
                                           bool checkEnabled);

 private:
  friend class GameObject;
  friend class Behaviour;
  struct PendingLoad;
  void readBuildList();
  void runPendingStarts();
  void resumeRoutines(RoutineState::Wait kind);
  void resumeRoutine(const std::shared_ptr<RoutineState>& r);
  void runInvokes();
  void endOfFrame();
  void freeObject(GameObject* g);
  void freeComponent(Component* c);
  void finishLoad(PendingLoad& load);
  // Frees every root object outside `keep` (objects kept across loads) and
  // `incoming` (the scene being built).
  void unloadAllBut(const Scene* keep, const Scene* incoming);
  void compactLive();
  bool buildScene(const std::filesystem::path& file, const std::string& text, int index, const std::string& name);
  bool buildScene(const std::filesystem::path& file, const Json& doc, int index, const std::string& name);

  EngineConfig config_;
  TimeState time_;
  std::unique_ptr<PrefStore> prefs_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<BuildEntry> buildList_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> keepScene_;
  std::vector<Behaviour*> live_;
  bool liveHoles_ = false;
  int iterating_ = 0;
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 1;
  std::vector<InvokeEntry> invokes_;
  uint64_t nextInvokeOrder_ = 1;
  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<Object>> destroyQueue_;
  std::unique_ptr<PendingLoad> pendingLoad_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoaded_;
  int nextListener_ = 1;
  int suspend_ = 0;
  bool quitRequested_ = false;
  bool quitDone_ = false;
  struct PendingSave {
    std::weak_ptr<void> owner;
    std::function<void()> flush;
  };
  std::vector<PendingSave> pendingSaves_;
  bool applicationPaused_ = false;
  bool applicationFocused_ = true;
  World* previous_ = nullptr;
  struct ServiceSlot {
    std::type_index type;
    std::shared_ptr<void> object;  // holds T's deleter
  };
  std::vector<ServiceSlot> services_;
  struct TypeBucket {
    std::vector<Component*> members;
  };
  std::vector<std::unique_ptr<TypeBucket>> buckets_;
  std::map<std::type_index, TypeBucket*> bucketOf_;
  // What each asked-for type matched so far: buckets [0, seen) are sorted
  // into `matching` or, when they were empty at the time, left `pending`.
  struct TypeQuery {
    std::vector<TypeBucket*> matching;
    std::vector<TypeBucket*> pending;
    size_t seen = 0;
  };
  std::map<std::type_index, TypeQuery> queries_;
};

}  // namespace engine

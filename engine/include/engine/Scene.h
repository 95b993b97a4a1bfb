#pragma once
// Scenes and the build list (content/build.json). Loads happen at the end of
// the frame (single mode: every object not kept by dontDestroyOnLoad is
// destroyed) or in the background (the file is read and parsed on a worker
// thread; the objects are made on the main thread when it is done and
// activation is allowed).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& path() const { return path_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> rootObjects() const;

 private:
  friend class World;
  friend class SceneManager;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  bool loaded_ = false;
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  // 0..0.9 while reading, 0.9 while waiting for activation, 1 when done.
  float progress() const { return progress_; }
  bool allowSceneActivation = true;
  bool failed() const { return failed_; }

 private:
  friend class World;
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0;
};

class SceneManager {
 public:
  static int sceneCountInBuildSettings();
  // Name of a build-list scene, or "" when out of range.
  static std::string sceneNameByBuildIndex(int index);
  static int buildIndexByName(const std::string& name);
  static Scene& activeScene();
  // Queue a single load for the end of this frame. False (and an error line)
  // when the scene is not in the build list.
  static bool loadScene(int buildIndex);
  static bool loadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  // Called after each scene finished loading (all its objects awake).
  static int addSceneLoaded(std::function<void(Scene&)> fn);
  static void removeSceneLoaded(int id);
};

}  // namespace engine

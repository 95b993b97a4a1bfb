#pragma once
// Plays a VideoClip onto a UI Image (the one on this object unless
// `targetImage` names another) and/or the main texture of a renderer's
// material. Time runs unscaled by default, so a clip keeps playing while the
// game is paused with timeScale 0; set `unscaledTime` false to follow game
// time instead. Headless runs advance and count frames the same way.
//
//   {"type": "VideoPlayer", "clip": "Videos/TutorialFlag", "playOnAwake": false,
//    "loopPointReached": [{"target": "Tutorial", "method": "ClipDone"}]}
//
// States: stopped (time 0, frame 0), playing, paused (time kept). A clip that
// is not looping holds its last frame when it ends and stops playing; Play()
// then starts it again from the beginning. `loopPointReached` is raised each
// time the end is reached (once per pass for a looping clip, at most once a
// frame).
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Resources.h"
#include "engine/video/VideoClip.h"

namespace engine {

class MeshRenderer;
namespace ui {
class Image;
}

class VideoPlayer : public Behaviour {
 public:
  ResourceRef<VideoClip> clip;
  // Starts playing whenever the player is enabled with a clip.
  bool playOnAwake = true;
  // Loops back to the start at the end (a clip marked "loop" always loops).
  bool isLooping = false;
  // Advances with real time (true) or with scaled game time (false).
  bool unscaledTime = true;
  float playbackSpeed = 1.f;
  Ref<ui::Image> targetImage;       // null: a UI Image on this object, if any
  Ref<MeshRenderer> targetRenderer;  // optional: shows frames on its own material
  std::string targetMaterialProperty = "_MainTex";
  SceneEvent loopPointReached;

  void Play();
  // Back to time 0 and frame 0 (shown), not playing.
  void Stop();
  // Holds the current frame; Play() continues from here.
  void Pause();
  // A new clip starts from its beginning; a playing player plays it at once.
  void setClip(std::shared_ptr<VideoClip> c);
  void setClipPath(std::string path);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool looping() const;
  // Seconds into the clip and the frame shown for that time.
  double time() const { return time_; }
  void setTime(double seconds);
  int frame() const { return frame_; }
  void setFrame(int frame);
  int frameCount() const;
  // Seconds of the current clip (0 without one).
  double length() const;
  std::shared_ptr<VideoClip> currentClip() const { return clip.get(); }
  // How many times a new frame went to the screen (or would have, headless).
  int framesPresented() const { return presented_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Picks up a clip changed through the field; true when there is one.
  bool syncClip();
  std::shared_ptr<VideoClip> resolve() const;
  void present(bool force);
  ui::Image* image() const;

  std::shared_ptr<VideoClip> current_;
  double time_ = 0;
  int frame_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  int playFrame_ = -1;  // the frame Play() was called in: no time passes in it
  const Sprite* shown_ = nullptr;
  int presented_ = 0;
  mutable std::string failedPath_;
};

}  // namespace engine

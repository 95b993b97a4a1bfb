#pragma once
// A short silent clip for tutorials and menus: pictures at a fixed frame rate,
// loaded by path like any resource (Resources::load<VideoClip>("Videos/TutorialSteer")).
//
// On disk a clip is a JSON sidecar and its pictures, either one sprite sheet
// (frames left to right, then top to bottom):
//   {"fps": 12, "frameCount": 48, "frameSize": [256, 144], "loop": false,
//    "atlas": "Videos/TutorialSteer", "columns": 8}
// ("atlas" defaults to the clip's own path, "columns" to as many frames as fit
// across the sheet), or numbered pictures, one file per frame:
//   {"fps": 15, "frameCount": 30, "frames": "Videos/Intro/frame_", "digits": 3, "first": 0}
// (Videos/Intro/frame_000.png, frame_001.png, ...; "frameSize" is optional
// there and, when given, must match every picture).
#include <memory>
#include <string>
#include <vector>

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"

namespace engine {

class VideoClip : public Resource {
 public:
  float fps() const { return fps_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }
  // Marked in its sidecar as a clip that always loops (backgrounds).
  bool loop() const { return loop_; }
  // Seconds: frameCount / fps.
  double length() const { return fps_ > 0 ? frames_.size() / double(fps_) : 0.0; }
  // The frame on screen `seconds` after the start, clamped to the clip.
  int frameAt(double seconds) const;

  // Frame i as a UI sprite (a rectangle of the sheet, or a whole picture).
  std::shared_ptr<Sprite> frame(int i) const;
  // The copy of frame i's pixels (for tests and thumbnails).
  engine::Image framePixels(int i) const;

  // Builds a clip; on a bad description returns null and sets `error`.
  static std::shared_ptr<VideoClip> fromAtlas(std::shared_ptr<Texture> atlas, int frameWidth, int frameHeight,
                                              int frameCount, int columns, float fps, bool loop, std::string& error);
  static std::shared_ptr<VideoClip> fromFrames(std::vector<std::shared_ptr<Texture>> frames, float fps, bool loop,
                                               std::string& error);
  // Reads a sidecar; the pictures it names are loaded through Resources.
  // `path` is the clip's own resource path (the default sheet).
  static std::shared_ptr<VideoClip> fromJson(const Json& j, const std::string& path, std::string& error);

 private:
  float fps_ = 0;
  bool loop_ = false;
  int frameWidth_ = 0, frameHeight_ = 0;
  std::vector<std::shared_ptr<Sprite>> frames_;
};

}  // namespace engine

// Registers the video player for scene files and the clip loader.
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace engine::modules {

// The strings are the names scene files use, so changing one breaks files that carry it. "SetClip"
// is bound to the overload-free setClipPath, which takes a path, and not to setClip, which takes a
// loaded clip.
void register_video() {
  registerType<VideoPlayer>("VideoPlayer")
      .field("clip", &VideoPlayer::clip)
      .field("playOnAwake", &VideoPlayer::playOnAwake)
      .field("isLooping", &VideoPlayer::isLooping)
      .field("unscaledTime", &VideoPlayer::unscaledTime)
      .field("playbackSpeed", &VideoPlayer::playbackSpeed)
      .field("targetImage", &VideoPlayer::targetImage)
      .field("targetRenderer", &VideoPlayer::targetRenderer)
      .field("targetMaterialProperty", &VideoPlayer::targetMaterialProperty)
      .field("loopPointReached", &VideoPlayer::loopPointReached)
      .method("Play", &VideoPlayer::Play)
      .method("Stop", &VideoPlayer::Stop)
      .method("Pause", &VideoPlayer::Pause)
      .method("SetClip", &VideoPlayer::setClipPath);

  // Both ways to fail, a file that does not parse and a description that is rejected, end in one
  // log line and a null resource. The exception from parsing is caught here and does not reach
  // whoever asked for the clip.
  Resources::registerLoader<VideoClip>({".json"}, [](const std::filesystem::path& file, const std::string& path)
                                                      -> std::shared_ptr<Resource> {
    Json j;
    try {
      j = SceneLoader::parseFile(file);
    } catch (const std::exception& e) {
      Log::error("Video", "Clip ", file.string(), ": ", e.what());
      return nullptr;
    }
    std::string error;
    auto clip = VideoClip::fromJson(j, path, error);
    if (!clip) {
      Log::error("Video", "Clip ", file.string(), ": ", error);
      return nullptr;
    }
    // fromJson leaves the path unset. VideoPlayer::setClip copies it into its own reference, so it
    // has to be filled in before the clip is handed out.
    clip->path = path;
    return clip;
  });
}

}  // namespace engine::modules

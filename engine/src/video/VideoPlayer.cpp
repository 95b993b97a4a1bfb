/*
 * Plays a clip by advancing a clock and swapping the sprite of a UI image, the texture of a
 * material, or both, when the frame changes. Controls and the update step first compare the
 * resolved clip with the one in use and rewind if it differs, so a clip changed from outside is
 * picked up. Stopped means that neither the playing nor the paused flag is set.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Either flag is enough, so the player cannot switch off looping for a clip that asks for it.
bool VideoPlayer::looping() const {
  if (isLooping) return true;
  auto c = resolve();
  return c && c->loop();
}

double VideoPlayer::length() const {
  auto c = resolve();
  return c ? c->length() : 0.0;
}

int VideoPlayer::frameCount() const {
  auto c = resolve();
  return c ? c->frameCount() : 0;
}

std::shared_ptr<VideoClip> VideoPlayer::resolve() const {
  // A clip set from code may have no path, so the cached pointer is returned as it is, null
  // included.
  if (clip.cached || clip.path.empty()) return clip.cached;
  // Asked every frame: try a path that failed once only until it changes.
  if (clip.path == failedPath_) return nullptr;
  auto c = clip.get();
  if (!c) {
    failedPath_ = clip.path;
    Log::error("Video", gameObject() ? gameObject()->name() : std::string("VideoPlayer"), ": cannot play clip '",
               clip.path, "' (missing or unreadable)");
  }
  return c;
}

// On a change the clock goes back to zero and the first frame is shown at once, even when not
// playing. Returns whether there is a clip to work with, which callers check before using
// current_.
bool VideoPlayer::syncClip() {
  auto c = resolve();
  if (c != current_) {
    current_ = std::move(c);
    time_ = 0;
    frame_ = 0;
    shown_ = nullptr;
    if (current_) present(true);
  }
  return current_ != nullptr;
}

// Swapping clips during playback goes on playing the new one from its start; only ending up
// without a clip stops the player.
void VideoPlayer::setClip(std::shared_ptr<VideoClip> c) {
  clip.path = c ? c->path : std::string();
  clip.cached = std::move(c);
  syncClip();
  if (!current_) playing_ = paused_ = false;
}

void VideoPlayer::setClipPath(std::string path) {
  clip.path = std::move(path);
  clip.cached.reset();
  syncClip();
  if (!current_) playing_ = paused_ = false;
}

void VideoPlayer::Play() {
  if (!syncClip()) return;
  if (playing_) return;
  // A clip that ran to its end starts over.
  if (!paused_ && !looping() && time_ >= current_->length()) {
    time_ = 0;
    frame_ = 0;
  }
  playing_ = true;
  paused_ = false;
  // Update skips the engine frame in which Play was called, so time that passed before the call is
  // not counted.
  playFrame_ = Time::frameCount();
  present(false);
}

void VideoPlayer::Stop() {
  playing_ = paused_ = false;
  time_ = 0;
  frame_ = 0;
  if (syncClip()) present(false);
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::setTime(double seconds) {
  if (!syncClip()) return;
  time_ = std::clamp(seconds, 0.0, current_->length());
  frame_ = current_->frameAt(time_);
  present(false);
}

void VideoPlayer::setFrame(int f) {
  if (!syncClip()) return;
  f = std::clamp(f, 0, current_->frameCount() - 1);
  // Goes through the clock so that time and frame agree; the slack in frameAt brings f / fps back
  // to frame f.
  setTime(f / double(current_->fps()));
}

void VideoPlayer::OnEnable() {
  if (playOnAwake && syncClip()) {
    Stop();
    Play();
  }
}

// Only the state is reset; the last picture stays on its targets.
void VideoPlayer::OnDisable() {
  playing_ = paused_ = false;
  time_ = 0;
  frame_ = 0;
}

void VideoPlayer::Update() {
  if (!syncClip()) {
    playing_ = paused_ = false;
    return;
  }
  if (!playing_ || playFrame_ == Time::frameCount()) return;
  // Real time is not capped by the engine; a long hitch (the app coming back
  // from the background) should not skip a tutorial, so cap it like game time.
  double dt = unscaledTime ? std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime()) : Time::deltaTime();
  time_ += dt * playbackSpeed;
  double len = current_->length();
  if (time_ >= len - 1e-9) {
    if (looping()) {
      // The overshoot carries into the next round: with a 2 s clip, 2.05 becomes 0.05 and 5
      // becomes 1. The max covers a time just short of the end, which the tolerance lets in.
      time_ = len > 0 ? std::fmod(std::max(time_ - len, 0.0), len) : 0.0;
    } else {
      time_ = len;
      playing_ = false;
    }
    frame_ = looping() ? current_->frameAt(time_) : current_->frameCount() - 1;
    present(false);
    // Called last, after state and picture are settled, so a listener may call Stop or change the
    // clip without being overwritten. It fires once per update, even if the time spans several
    // rounds.
    loopPointReached.invoke();
    return;
  }
  frame_ = current_->frameAt(time_);
  present(false);
}

ui::Image* VideoPlayer::image() const {
  if (auto* img = targetImage.get()) return img;
  return gameObject() ? gameObject()->getComponent<ui::Image>() : nullptr;
}

void VideoPlayer::present(bool force) {
  if (!current_) return;
  auto sprite = current_->frame(frame_);
  // An unchanged sprite is not sent again unless forced, which spares the targets needless
  // updates.
  if (!sprite || (!force && sprite.get() == shown_)) return;
  shown_ = sprite.get();
  ++presented_;
  if (auto* img = image()) img->setSprite(sprite);
  if (auto* r = targetRenderer.get()) {
    auto m = r->material();
    if (m && sprite->texture) {
      float w = float(sprite->texture->width()), h = float(sprite->texture->height());
      m->setTexture(targetMaterialProperty, sprite->texture);
      // Pixels become fractions of the sheet: a rectangle of 64.5, 64.5, 63, 63 on a 256x256
      // texture gives scale 0.246 and offset 0.252 on both axes.
      m->setTextureScale(targetMaterialProperty, {sprite->rect.z / w, sprite->rect.w / h});
      m->setTextureOffset(targetMaterialProperty, {sprite->rect.x / w, sprite->rect.y / h});
    }
  }
}

}  // namespace engine

/*
 * Builds picture-sequence clips, lists of equally sized sprites shown at a fixed rate, and maps a
 * time to a frame. A JSON description is checked first and then handed to one of two builders, one
 * cutting cells out of a single sheet and one taking a separate texture for each frame. The
 * builders check their own arguments too, so they can be called directly. A failure gives a null
 * clip and a text in the error argument.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

// At 10 fps, ten steps of 0.1 s sum to 0.9999999999999999, which would floor to frame 9; the slack
// makes it 10. Times before the start give frame 0 and times past the end give the last frame. The
// clamp is done in double, before the cast, so a huge time cannot overflow the int.
int VideoClip::frameAt(double seconds) const {
  if (frames_.empty()) return 0;
  // A hair of slack so that time summed from frame steps (1/fps each) lands
  // on the frame it should rather than the one before.
  double f = std::floor(seconds * fps_ + 1e-6);
  return static_cast<int>(std::clamp(f, 0.0, double(frames_.size() - 1)));
}

std::shared_ptr<Sprite> VideoClip::frame(int i) const {
  if (i < 0 || i >= frameCount()) return nullptr;
  return frames_[size_t(i)];
}

// Copies one frame out of the texture's pixel data into an image of its own. An index out of range
// or a sprite without a texture gives an empty image.
Image VideoClip::framePixels(int i) const {
  auto s = frame(i);
  if (!s || !s->texture) return {};
  const Image& src = s->texture->image();
  // Sheet rectangles are inset by half a pixel (see fromAtlas); round back out.
  int x0 = int(std::floor(s->rect.x)), y0 = int(std::floor(s->rect.y));
  // Sized from the stored frame size and not from the sprite rectangle, which is one pixel smaller
  // each way on a sheet.
  Image out(frameWidth_, frameHeight_);
  for (int y = 0; y < frameHeight_; ++y)
    for (int x = 0; x < frameWidth_; ++x) {
      // Rows follow each other at 4 bytes a pixel: on a 256 px wide sheet, pixel (64, 2) starts at
      // (2 * 256 + 64) * 4 = 2304.
      size_t from = (size_t(y0 + y) * size_t(src.width) + size_t(x0 + x)) * 4;
      size_t to = (size_t(y) * size_t(frameWidth_) + size_t(x)) * 4;
      std::copy_n(src.rgba.begin() + std::ptrdiff_t(from), 4, out.rgba.begin() + std::ptrdiff_t(to));
    }
  return out;
}

namespace {
bool checkRate(float fps, std::string& error) {
  // NaN fails neither comparison, so only the isfinite test keeps it out.
  if (!std::isfinite(fps) || fps <= 0 || fps > 240) {
    error = "fps must be a number in (0, 240], not " + std::to_string(fps);
    return false;
  }
  return true;
}
}  // namespace

std::shared_ptr<VideoClip> VideoClip::fromAtlas(std::shared_ptr<Texture> atlas, int frameWidth, int frameHeight,
                                                int frameCount, int columns, float fps, bool loop, std::string& error) {
  if (!checkRate(fps, error)) return nullptr;
  if (!atlas || atlas->width() <= 0) {
    error = "no sprite sheet";
    return nullptr;
  }
  if (frameWidth <= 0 || frameHeight <= 0) {
    error = "frameSize must be two positive numbers";
    return nullptr;
  }
  if (frameCount <= 0) {
    error = "frameCount must be at least 1";
    return nullptr;
  }
  // Only whole frames count: a 1000 px sheet holds 3 frames of 300 px. A column count of zero or
  // less means as many as fit.
  int fit = atlas->width() / frameWidth;
  if (columns <= 0) columns = fit;
  // A frame wider than the sheet makes fit 0, and the zero column count is caught here before it
  // is used as a divisor below.
  if (columns <= 0 || columns > fit) {
    error = "a " + std::to_string(atlas->width()) + " px wide sheet holds " + std::to_string(fit) + " frames of " +
            std::to_string(frameWidth) + " px across, not " + std::to_string(columns);
    return nullptr;
  }
  // Rounds up so a partly filled last row counts: 10 frames in 4 columns give (10 + 3) / 4 = 3
  // rows.
  int rows = (frameCount + columns - 1) / columns;
  if (rows * frameHeight > atlas->height()) {
    error = std::to_string(frameCount) + " frames in " + std::to_string(columns) + " columns need " +
            std::to_string(rows * frameHeight) + " px of sheet height, it has " + std::to_string(atlas->height());
    return nullptr;
  }
  // Frames sit edge to edge on the sheet; sampling stays clear of the
  // neighbours by filtering without mipmaps and insetting each rectangle by
  // half a pixel.
  atlas->filter = TextureFilter::Bilinear;
  // Filter and wrap belong to the shared texture, so they change for its other users too.
  atlas->wrap = TextureWrap::Clamp;
  auto clip = std::make_shared<VideoClip>();
  clip->fps_ = fps;
  clip->loop_ = loop;
  clip->frameWidth_ = frameWidth;
  clip->frameHeight_ = frameHeight;
  for (int i = 0; i < frameCount; ++i) {
    auto s = std::make_shared<Sprite>();
    s->texture = atlas;
    // Frames run left to right, then down. With 64x64 frames in 4 columns, frame 5 is column 1,
    // row 1, and its rectangle is 64.5, 64.5, 63, 63.
    s->rect = {float((i % columns) * frameWidth) + 0.5f, float((i / columns) * frameHeight) + 0.5f,
               float(frameWidth) - 1.f, float(frameHeight) - 1.f};
    clip->frames_.push_back(std::move(s));
  }
  return clip;
}

std::shared_ptr<VideoClip> VideoClip::fromFrames(std::vector<std::shared_ptr<Texture>> frames, float fps, bool loop,
                                                 std::string& error) {
  if (!checkRate(fps, error)) return nullptr;
  if (frames.empty()) {
    error = "no frames";
    return nullptr;
  }
  auto clip = std::make_shared<VideoClip>();
  clip->fps_ = fps;
  clip->loop_ = loop;
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& t = frames[i];
    if (!t || t->width() <= 0) {
      error = "frame " + std::to_string(i) + " is missing";
      return nullptr;
    }
    // The first frame sets the size of the clip and each later one must match it exactly.
    if (i == 0) {
      clip->frameWidth_ = t->width();
      clip->frameHeight_ = t->height();
    } else if (t->width() != clip->frameWidth_ || t->height() != clip->frameHeight_) {
      error = "frame " + std::to_string(i) + " is " + std::to_string(t->width()) + "x" + std::to_string(t->height()) +
              ", frame 0 is " + std::to_string(clip->frameWidth_) + "x" + std::to_string(clip->frameHeight_);
      return nullptr;
    }
    t->filter = TextureFilter::Bilinear;
    t->wrap = TextureWrap::Clamp;
    clip->frames_.push_back(Sprite::fromTexture(t));
  }
  return clip;
}

std::shared_ptr<VideoClip> VideoClip::fromJson(const Json& j, const std::string& path, std::string& error) {
  if (!j.is_object()) {
    error = "expected an object";
    return nullptr;
  }
  // Reads a numeric key. An absent optional key succeeds and leaves the default in out; an absent
  // required key or a wrong type sets the error and fails.
  auto number = [&](const char* key, double& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) error = std::string("\"") + key + "\" is missing";
      return !required;
    }
    if (!it->is_number()) {
      error = std::string("\"") + key + "\" must be a number";
      return false;
    }
    out = it->get<double>();
    return true;
  };
  double fps = 0, count = 0, columns = 0, digits = 3, first = 0;
  if (!number("fps", fps, true) || !number("frameCount", count, true) || !number("columns", columns, false) ||
      !number("digits", digits, false) || !number("first", first, false))
    return nullptr;
  // Checked while still a double, so the cast to int below is exact and the number of pictures to
  // load is bounded.
  if (count < 1 || count > 100000 || count != std::floor(count)) {
    error = "frameCount must be a whole number of at least 1";
    return nullptr;
  }
  bool loop = false;
  if (auto it = j.find("loop"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "\"loop\" must be true or false";
      return nullptr;
    }
    loop = it->get<bool>();
  }
  int fw = 0, fh = 0;
  bool hasSize = false;
  if (auto it = j.find("frameSize"); it != j.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() || !(*it)[1].is_number_integer()) {
      error = "\"frameSize\" must be [width, height] in pixels";
      return nullptr;
    }
    fw = (*it)[0].get<int>();
    fh = (*it)[1].get<int>();
    hasSize = true;
  }
  auto text = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
      error = std::string("\"") + key + "\" must be a resource path";
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  // Without an "atlas" key the sheet is looked up under the clip's own resource path.
  std::string atlasPath = path, framesPrefix;
  if (!text("atlas", atlasPath) || !text("frames", framesPrefix)) return nullptr;

  // A non-empty "frames" prefix wins over a sheet, and "atlas" is then not used.
  if (!framesPrefix.empty()) {
    if (digits < 1 || digits > 9) {
      error = "\"digits\" must be 1 to 9";
      return nullptr;
    }
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < int(count); ++i) {
      char num[16];
      // The number is padded to at least digits places: prefix "run_", digits 3 and first 1 give
      // "run_001", "run_002" and so on. A longer number is not cut. The limit of 9 digits keeps
      // the text within the buffer.
      std::snprintf(num, sizeof num, "%0*d", int(digits), int(first) + i);
      std::string p = framesPrefix + num;
      auto t = Resources::load<Texture>(p);
      if (!t) {
        error = "frame picture not found: " + p;
        return nullptr;
      }
      pictures.push_back(std::move(t));
    }
    auto clip = fromFrames(std::move(pictures), float(fps), loop, error);
    // With separate pictures frameSize is optional and serves only as a cross-check against the
    // real size.
    if (clip && hasSize && (clip->frameWidth_ != fw || clip->frameHeight_ != fh)) {
      error = "frames are " + std::to_string(clip->frameWidth_) + "x" + std::to_string(clip->frameHeight_) +
              ", frameSize says " + std::to_string(fw) + "x" + std::to_string(fh);
      return nullptr;
    }
    return clip;
  }
  // A sheet does not tell where its cells end, so here the size is required.
  if (!hasSize) {
    error = "a sprite sheet clip needs \"frameSize\"";
    return nullptr;
  }
  auto atlas = Resources::load<Texture>(atlasPath);
  if (!atlas) {
    error = "sprite sheet not found: " + atlasPath;
    return nullptr;
  }
  return fromAtlas(std::move(atlas), fw, fh, int(count), int(columns), float(fps), loop, error);
}

}  // namespace engine

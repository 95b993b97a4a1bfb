#pragma once
// Input scripts: timed player input (taps, holds, drags on named widgets or
// screen points, keys, axes, tilt, waits) replayed frame by frame. The format
// is documented in docs/input-scripts.md. `--play FILE` runs one; tests load
// one with ScriptPlayer::load.
//
// A step that names a widget that does not exist (or a malformed step) logs
// an error and counts as a failure; the program then exits non-zero.
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"

namespace engine::ui {

class ScriptPlayer final : public System {
 public:
  explicit ScriptPlayer(World& world);
  ~ScriptPlayer() override;
  static ScriptPlayer* current();

  // Starts a script (JSON text); `name` is used in messages. False (and an
  // error line, and a failure) when it cannot be parsed.
  bool load(const std::string& text, const std::string& name = "script");
  // A file larger than kMaxScriptBytes is refused before it is read (a
  // million steps take about 12 MB).
  bool loadFile(const std::string& file);
  static constexpr size_t kMaxScriptBytes = size_t(64) << 20;

  bool running() const;
  bool finished() const { return loaded_ && !running(); }
  int failures() const { return failures_; }
  // Frames run since the script started.
  int frames() const { return frames_; }

  void beginFrame() override;
  int order() const override { return 1100; }  // before input (1000) takes the frame's events

  struct Action;

 private:
  friend struct Action;
  void fail(const std::string& message);
  void finish();

  World& world_;
  std::string name_;
  std::vector<std::unique_ptr<Action>> sequence_;
  size_t next_ = 0;
  std::unique_ptr<Action> current_;
  std::vector<std::unique_ptr<Action>> background_;
  bool loaded_ = false;
  bool reported_ = false;
  int failures_ = 0;
  int frames_ = 0;
  // Fingers left down by "press" steps, by target, for "release".
  std::vector<std::pair<std::string, int>> pressed_;
};

}  // namespace engine::ui

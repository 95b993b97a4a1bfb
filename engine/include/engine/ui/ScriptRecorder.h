#pragma once
// Records what a player does into an input script (docs/input-scripts.md)
// that --play replays: fingers on widgets become holds and drags at the same
// point of the widget, keys become key presses and releases, all at the
// frames they happened. `--record FILE` runs one; the file is written when
// the game quits (or the world ends), and a file that cannot be written
// fails the run with one line.
//
// Replays match the session frame for frame when both run with the same
// fixed frame time (`--fixed-dt 0.016667`, the headless default); a drag is
// replayed as an even move from where the finger went down to where it came
// up.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine::ui {

class ScriptRecorder final : public System {
 public:
  explicit ScriptRecorder(World& world);
  ~ScriptRecorder() override;

  // Starts recording into `file` (written by save() or when the world ends).
  void start(std::filesystem::path file);
  bool recording() const { return !file_.empty(); }
  // The script so far, as JSON text.
  std::string script() const;
  bool save();

  void update() override;
  void applicationQuit() override;
  int order() const override { return 1200; }

 private:
  struct Finger {
    int startFrame = 0;
    std::string path;  // widget under the finger, or empty
    Vec2 at{0.5f, 0.5f};
    Vec2 down{0, 0};
    Vec2 last{0, 0};
  };
  void fingerUp(int id, int frame);

  World& world_;
  std::filesystem::path file_;
  bool saved_ = false;
  int frame_ = 0;
  std::map<int, Finger> fingers_;
  std::multimap<int, Json> steps_;  // by the frame they start in
};

}  // namespace engine::ui

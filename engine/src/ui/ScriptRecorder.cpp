/*
 * Records pointer, key and back input frame by frame and writes it out as a JSON input script.
 * update() keeps each finger in fingers_ from its down to its up, when fingerUp() turns it into
 * one tap, hold or drag step. Steps are filed in steps_ under the frame they began in, and
 * script() walks them, putting waits in the gaps; this relies on steps_ being sorted by frame and
 * taking several steps per frame. save() runs from applicationQuit() or else from the destructor,
 * and saved_ keeps it from running twice.
 */
#include "engine/ui/ScriptRecorder.h"

#include <fstream>

#include "engine/Application.h"
#include "engine/Files.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

constexpr const char* kLog = "script";

// The keys a player of this game uses: letters, digits, arrows and the usual
// specials, in SDL's names.
const std::vector<std::string>& watchedKeys() {
  // Built once, on the first call, since update() asks for the list every frame. Keys not listed
  // here are not recorded.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (char c = 'A'; c <= 'Z'; ++c) k.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) k.emplace_back(1, c);
    for (const char* s : {"Left", "Right", "Up", "Down", "Space", "Return", "Tab", "Backspace", "Left Shift", "Right Shift",
                          "Left Ctrl", "Right Ctrl", "Home", "End", "F1", "F2", "F3", "F4"})
      k.emplace_back(s);
    return k;
  }();
  return keys;
}

// Turns y around: on a screen 1080 high, 1000 becomes 80.
Vec2 toScript(Vec2 p) { return {p.x, Input::screenSize().y - p.y}; }
double round2(float v) { return std::round(double(v) * 100.0) / 100.0; }
double round3(float v) { return std::round(double(v) * 1000.0) / 1000.0; }

}  // namespace

ScriptRecorder::ScriptRecorder(World& world) : world_(world) {
  if (auto* file = world.config().option("record")) start(*file);
}

ScriptRecorder::~ScriptRecorder() {
  if (recording() && !saved_) save();
}

void ScriptRecorder::start(std::filesystem::path file) {
  file_ = std::move(file);
  frame_ = 0;
  fingers_.clear();
  steps_.clear();
  Log::info(kLog, "recording input into ", file_.string());
}

void ScriptRecorder::update() {
  if (!recording()) return;
  for (const auto& e : Input::pointerEvents()) {
    switch (e.kind) {
      case PointerEventRecord::Kind::Down: {
        Finger f;
        f.startFrame = frame_;
        f.down = f.last = e.position;
        if (auto* es = EventSystem::current()) {
          if (Graphic* hit = es->raycast(e.position)) {
            RectTransform* rt = nullptr;
            for (GameObject* o = hit->gameObject(); o && !rt; o = o->parent()) rt = o->getComponent<RectTransform>();
            if (rt) {
              const Rect& r = rt->rect();
              Vec2 local = rt->screenToLocal(e.position);
              f.path = hit->transform().path();
              // Fractions from the left and top edges: in a 200x50 rectangle at 0, 0 the local
              // point 50, 40 gives 0.25, 0.2. The lower bound avoids dividing by a zero size.
              f.at = {(local.x - r.x) / std::max(r.width, 1e-3f), 1.f - (local.y - r.y) / std::max(r.height, 1e-3f)};
            }
          }
        }
        fingers_[e.fingerId] = f;
        break;
      }
      case PointerEventRecord::Kind::Move:
        if (auto it = fingers_.find(e.fingerId); it != fingers_.end()) it->second.last = e.position;
        break;
      case PointerEventRecord::Kind::Up:
      case PointerEventRecord::Kind::Cancel:
        // Stored before fingerUp(), which measures the move from it.
        if (auto it = fingers_.find(e.fingerId); it != fingers_.end()) it->second.last = e.position;
        fingerUp(e.fingerId, frame_);
        break;
    }
  }
  for (const auto& k : watchedKeys()) {
    if (Input::getKeyDown(k)) steps_.emplace(frame_, Json{{"keyDown", k}});
    if (Input::getKeyUp(k)) steps_.emplace(frame_, Json{{"keyUp", k}});
  }
  if (Input::backPressed()) steps_.emplace(frame_, Json{{"back", true}});
  ++frame_;
}

void ScriptRecorder::fingerUp(int id, int frame) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  const Finger& f = it->second;
  // A finger that was down for N frames of a hold or drag comes up in the
  // frame after them; a tap comes up in the next frame.
  int frames = std::max(1, frame - f.startFrame - 1);
  Vec2 by = toScript(f.last) - toScript(f.down);
  // Only the end points count, so a finger that wanders off and returns to within 2 units has not
  // moved.
  bool moved = glm::length(by) > 2.f;
  Json step;
  bool tap = !moved && frame - f.startFrame <= 1;
  if (!f.path.empty()) {
    step[moved ? "drag" : tap ? "tap" : "hold"] = f.path;
    step["at"] = Json::array({round3(f.at.x), round3(f.at.y)});
  } else {
    Vec2 p = toScript(f.down);
    step[moved ? "dragAt" : tap ? "tapAt" : "holdAt"] = Json::array({round2(p.x), round2(p.y)});
  }
  if (moved) step["by"] = Json::array({round2(by.x), round2(by.y)});
  // Down in frame 10 and up in frame 15 gives 15 - 10 - 1 = 4.
  if (!tap) step["frames"] = frames;
  step["async"] = true;
  steps_.emplace(f.startFrame, step);
  fingers_.erase(it);
}

std::string ScriptRecorder::script() const {
  // Fingers still down end where the recording ends.
  auto self = const_cast<ScriptRecorder*>(this);
  // The ids are copied first, because fingerUp() erases from fingers_ and would break a loop over
  // it.
  std::vector<int> open;
  for (auto& [id, f] : fingers_) open.push_back(id);
  for (int id : open) self->fingerUp(id, frame_);
  std::string out = "[\n";
  int at = 0;
  bool first = true;
  auto line = [&](const Json& j) {
    out += std::string(first ? "" : ",\n") + "  " + j.dump();
    first = false;
  };
  for (auto& [frame, step] : steps_) {
    // Steps at frames 5, 5 and 12 come out as wait 5, two steps, wait 7, step.
    if (frame > at) line(Json{{"wait", frame - at}});
    at = std::max(at, frame);
    line(step);
  }
  if (frame_ > at) line(Json{{"wait", frame_ - at}});
  out += "\n]\n";
  return out;
}

bool ScriptRecorder::save() {
  // Set before the write, so a failed save is not tried again by the destructor.
  saved_ = true;
  std::string why;
  if (!Files::writeOutput(file_, script(), &why)) {
    Log::error(kLog, "--record ", file_.string(), ": cannot write the recording: ", why);
    return false;
  }
  Log::info(kLog, "recorded ", frame_, " frames into ", file_.string());
  return true;
}

void ScriptRecorder::applicationQuit() {
  if (recording() && !saved_ && !save()) Application::setExitCode(1);
}

}  // namespace engine::ui

/*
 * Collects what the main thread did during a frame that may have taken time, such as loads and
 * saves, and turns it into one line of text. Notes from other threads are dropped; the rest gather
 * in one shared set until take hands it over and starts an empty one. The mutex lets take be
 * called from another thread.
 */
#include "engine/FrameMarks.h"

#include <mutex>
#include <thread>

#include <cstdio>

namespace engine {

namespace {
// Static initialisation runs on the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();
std::mutex gMutex;
FrameMarkSet gCurrent;
}  // namespace

bool FrameMarkSet::empty() const {
  for (int c : counts)
    if (c) return false;
  return true;
}

// Groups the marks by kind: two saves, the second timed, give "save x2: a.sav, b.sav (1.50 ms)".
std::string FrameMarkSet::describe() const {
  std::string out;
  for (size_t k = 0; k < kFrameMarkKinds; ++k) {
    if (!counts[k]) continue;
    if (!out.empty()) out += "; ";
    out += FrameMarks::name(FrameMarkKind(k));
    if (counts[k] > 1) out += " x" + std::to_string(counts[k]);
    std::string items;
    for (const FrameMark& m : marks) {
      if (size_t(m.kind) != k) continue;
      if (!items.empty()) items += ", ";
      items += m.what;
      if (m.ms > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " (%.2f ms)", m.ms);
        items += buf;
      }
    }
    if (!items.empty()) out += ": " + items;
  }
  return out;
}

void FrameMarks::note(FrameMarkKind kind, std::string_view what, double ms) {
  if (std::this_thread::get_id() != gMainThread) return;
  std::lock_guard lock(gMutex);
  ++gCurrent.counts[size_t(kind)];
  // The count above rises even when the list is full, so a total can exceed the names shown.
  if (gCurrent.marks.size() < FrameMarkSet::kMaxKept) gCurrent.marks.push_back({kind, std::string(what), ms});
}

FrameMarkSet FrameMarks::take() {
  std::lock_guard lock(gMutex);
  FrameMarkSet out = std::move(gCurrent);
  // A moved-from set may keep its old counts, so it is reset explicitly.
  gCurrent = {};
  return out;
}

const char* FrameMarks::name(FrameMarkKind kind) {
  switch (kind) {
    case FrameMarkKind::SceneLoad: return "scene load";
    case FrameMarkKind::Save: return "save";
    case FrameMarkKind::ContentRead: return "content read";
    case FrameMarkKind::AssetLoad: return "asset load";
  }
  return "?";
}

}  // namespace engine

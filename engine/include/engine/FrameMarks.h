#pragma once
// Marks left by work that can stall a frame: a scene load, a save, a content
// file read, a resource decoded. The benchmarks name their worst frame by the
// marks it holds, and tests see whether anything was read once play began.
// Only the main thread's work is marked: a writer thread does not hold up the
// frame, so what it does belongs to no frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FrameMarkKind : uint8_t { SceneLoad, Save, ContentRead, AssetLoad };
inline constexpr size_t kFrameMarkKinds = 4;

struct FrameMark {
  FrameMarkKind kind;
  std::string what;  // the scene, file or resource path
  double ms = 0;     // wall time it took, when known
};

// What one frame (or any stretch between two takes) left behind.
struct FrameMarkSet {
  std::vector<FrameMark> marks;  // the first few, in order (kMaxKept)
  std::array<int, kFrameMarkKinds> counts{};
  static constexpr size_t kMaxKept = 16;
  bool empty() const;
  int count(FrameMarkKind kind) const { return counts[size_t(kind)]; }
  // "asset load x3: Models/Boulder (0.4 ms), ...; save: prefs.json", or "".
  std::string describe() const;
};

class FrameMarks {
 public:
  static void note(FrameMarkKind kind, std::string_view what, double ms = 0);
  // The marks since the last take, cleared.
  static FrameMarkSet take();
  static const char* name(FrameMarkKind kind);
};

}  // namespace engine

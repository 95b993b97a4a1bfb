#pragma once
// Per-frame timings of a played stretch, wall clock and process CPU side by
// side, with what each slow frame did (the marks the engine leaves: scene
// load, save, content read, asset load). Reports the median, the 99th
// percentile and the worst frame of each clock as benchmark counters, and
// names the worst wall-clock frame and why in the benchmark's label.
// BENCH_LIST_MARKS=1 lists every frame that left a mark on standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/FrameMarks.h"

namespace bench_support {

class FrameRecorder {
 public:
  // Process CPU, so work moved onto another thread is still counted.
  static double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
  }
  static double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  // Drops marks left before the first measured frame (the scene load).
  void begin() { engine::FrameMarks::take(); }

  // Times one frame; `number` is the frame's number as the game counts it.
  template <class F>
  void frame(int number, F&& run) {
    double c0 = processCpuMs(), w0 = wallMs();
    run();
    double w = wallMs() - w0, c = processCpuMs() - c0;
    engine::FrameMarkSet marks = engine::FrameMarks::take();
    wall_.push_back(w);
    cpu_.push_back(c);
    bool save = marks.count(engine::FrameMarkKind::Save) > 0;
    if (!marks.empty()) ++marked_;
    if (!marks.empty() && listMarks_) std::fprintf(stderr, "frame %d: %.3f ms wall: %s\n", number, w, marks.describe().c_str());
    if (save) {
      ++saveFrames_;
      if (w > worstSaveWall_) worstSaveWall_ = w, worstSaveFrame_ = number;
    } else if (w > worstOtherWall_) {
      worstOtherWall_ = w;
      worstOtherCpu_ = c;
      worstOtherFrame_ = number;
      worstOtherWhy_ = marks.describe();
    }
    if (w > worstWall_) {
      worstWall_ = w;
      worstWallCpu_ = c;
      worstWallFrame_ = number;
      worstWhy_ = marks.describe();
    }
    if (c > worstCpu_) worstCpu_ = c, worstCpuFrame_ = number;
  }

  size_t frames() const { return wall_.size(); }
  const std::vector<double>& cpu() const { return cpu_; }

  static double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
  }

  // Counters: median_ms, p99_ms, worst_ms, worst_frame (CPU); wall_median_ms,
  // wall_p99_ms, wall_worst_ms, wall_worst_frame; save_frames and the worst
  // of them (save_worst_wall_ms); the worst wall frame without a save
  // (nosave_worst_wall_ms, nosave_worst_frame); frames holding any mark.
  void report(benchmark::State& state) const {
    state.counters["median_ms"] = percentile(cpu_, 0.5);
    state.counters["p99_ms"] = percentile(cpu_, 0.99);
    state.counters["worst_ms"] = worstCpu_;
    state.counters["worst_frame"] = worstCpuFrame_;
    state.counters["over_1ms"] = double(std::count_if(cpu_.begin(), cpu_.end(), [](double v) { return v > 1.0; }));
    state.counters["wall_median_ms"] = percentile(wall_, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall_, 0.99);
    state.counters["wall_worst_ms"] = worstWall_;
    state.counters["wall_worst_frame"] = worstWallFrame_;
    state.counters["wall_over_1ms"] = double(std::count_if(wall_.begin(), wall_.end(), [](double v) { return v > 1.0; }));
    state.counters["save_frames"] = saveFrames_;
    state.counters["save_worst_wall_ms"] = worstSaveWall_;
    state.counters["save_worst_frame"] = worstSaveFrame_;
    state.counters["nosave_worst_wall_ms"] = worstOtherWall_;
    state.counters["nosave_worst_frame"] = worstOtherFrame_;
    state.counters["marked_frames"] = marked_;
    // Wall and CPU time of a frame side by side tell work (both high) from
    // the process waiting: on the disk, or for a core on a busy machine.
    auto times = [](double wall, double cpu) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " (%.3f ms wall, %.3f ms CPU)", wall, cpu);
      return std::string(buf);
    };
    std::string label = "worst wall frame " + std::to_string(worstWallFrame_) + times(worstWall_, worstWallCpu_) + ": " +
                        (worstWhy_.empty() ? "no marks" : worstWhy_);
    if (worstOtherFrame_ != worstWallFrame_)
      label += " | worst without a save, frame " + std::to_string(worstOtherFrame_) + times(worstOtherWall_, worstOtherCpu_) +
               ": " + (worstOtherWhy_.empty() ? "no marks" : worstOtherWhy_);
    state.SetLabel(label);
  }

 private:
  std::vector<double> wall_, cpu_;
  double worstWall_ = 0, worstCpu_ = 0, worstSaveWall_ = 0, worstOtherWall_ = 0, worstWallCpu_ = 0, worstOtherCpu_ = 0;
  int worstWallFrame_ = 0, worstCpuFrame_ = 0, worstSaveFrame_ = 0, worstOtherFrame_ = 0;
  int saveFrames_ = 0, marked_ = 0;
  std::string worstWhy_, worstOtherWhy_;
  bool listMarks_ = [] {
    const char* v = std::getenv("BENCH_LIST_MARKS");
    return v && *v == '1';
  }();
};

}  // namespace bench_support

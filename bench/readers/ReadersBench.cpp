// The readers of outside data at 10,000, 100,000 and 1,000,000 items: an
// input script of that many steps (parsed and built into steps), a JSON list
// of that many empty objects and one object of that many keys (the shapes a
// hostile preferences file takes). Goal: linear in the input; the reported
// complexity is fitted over the three sizes, and the time per item should
// stay flat from one size to the next.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/JsonRead.h"
#include "engine/ui/InputScript.h"

using namespace engine;

namespace {

std::string steps(int64_t n) {
  std::string s = "[";
  for (int64_t i = 0; i < n; ++i) s += i ? ", {\"wait\": 1}" : "{\"wait\": 1}";
  return s + "]";
}

std::string emptyObjects(int64_t n) {
  std::string s = "[";
  for (int64_t i = 0; i < n; ++i) s += i ? ", {}" : "{}";
  return s + "]";
}

std::string manyKeys(int64_t n) {
  std::string s = "{\"int\": {";
  for (int64_t i = 0; i < n; ++i) s += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": {}";
  return s + "}}";
}

void report(benchmark::State& state, size_t bytes) {
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["ns_per_item"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InputScriptSteps(benchmark::State& state) {
  const std::string text = steps(state.range(0));
  EngineConfig c;
  c.contentDir = EXCAVATOR_CONTENT_DIR;
  c.dataDir = std::filesystem::temp_directory_path() / "readers-bench";
  World world(c);
  auto* player = world.system<ui::ScriptPlayer>();
  for (auto _ : state) benchmark::DoNotOptimize(player->load(text, "bench.json"));
  report(state, text.size());
}
BENCHMARK(BM_InputScriptSteps)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_JsonEmptyObjects(benchmark::State& state) {
  const std::string text = emptyObjects(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(parseJsonBounded(text, "bench.json"));
  report(state, text.size());
}
BENCHMARK(BM_JsonEmptyObjects)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_JsonObjectKeys(benchmark::State& state) {
  const std::string text = manyKeys(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(parseJsonBounded(text, "prefs.json"));
  report(state, text.size());
}
BENCHMARK(BM_JsonObjectKeys)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

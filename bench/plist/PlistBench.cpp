// Reading and writing a 5 MB catalogue-shaped property list.
// Goals: parse at most 15 ms, write at most 20 ms. BM_ReadDocumentCatalogue5MB
// reads it as a read-only document (what plist-tool does), freeing included.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/plist/Document.h"
#include "engine/plist/Plist.h"

namespace {

// Loads the catalogue once and keeps the text for the whole process, so the parse and write
// benchmarks work from memory while the file benchmark opens the document anew in each iteration.
// Both reading benchmarks pause the clock to release the parsed tree, and the writing one parses a
// single tree up front and serialises it repeatedly.
const std::string& catalogueText() {
  static const std::string text = [] {
    std::ifstream in(std::string(EXCAVATOR_CORPORA_DIR) + "/plist/generated/catalogue_5MB.plist", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

void BM_ParseCatalogue5MB(benchmark::State& state) {
  const std::string& text = catalogueText();
  // A file that cannot be opened leaves the text empty, so this check catches a missing corpus.
  if (text.empty()) {
    state.SkipWithError("catalogue_5MB.plist not found");
    return;
  }
  for (auto _ : state) {
    auto r = engine::plist::read(text);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
    // Freeing the tree is not part of reading it.
    state.PauseTiming();
    r = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCatalogue5MB)->Unit(benchmark::kMillisecond);

// The read-only document: a few blocks to take and give back, so freeing it
// is timed too.
void BM_ReadDocumentCatalogue5MB(benchmark::State& state) {
  const std::string& text = catalogueText();
  if (text.empty()) {
    state.SkipWithError("catalogue_5MB.plist not found");
    return;
  }
  for (auto _ : state) {
    auto d = engine::plist::readDocument(std::string_view(text));
    if (!d.ok()) state.SkipWithError(d.error.c_str());
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocumentCatalogue5MB)->Unit(benchmark::kMillisecond);

// The same through the file, as start-up reads its documents.
void BM_ReadFileCatalogue5MB(benchmark::State& state) {
  const std::string path = std::string(EXCAVATOR_CORPORA_DIR) + "/plist/generated/catalogue_5MB.plist";
  for (auto _ : state) {
    auto r = engine::plist::readFile(path);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    // Assigning an empty result frees the tree while the clock is stopped.
    r = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadFileCatalogue5MB)->Unit(benchmark::kMillisecond);

void BM_WriteCatalogue5MB(benchmark::State& state) {
  auto r = engine::plist::read(catalogueText());
  if (!r.ok()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  std::string out;
  for (auto _ : state) {
    engine::plist::write(*r.value, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts the bytes written, whose number is known only after the loop.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_WriteCatalogue5MB)->Unit(benchmark::kMillisecond);

}  // namespace

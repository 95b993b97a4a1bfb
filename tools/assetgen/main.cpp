// assetgen OUTDIR                 writes every generated resource and OUTDIR/manifest.json
// assetgen --contact-sheet FILE   also (or only) writes one PNG with every image on it
// Options: --jobs N (results never depend on it); --only PREFIX (repeatable)
// limits the contact sheet to resource paths starting with PREFIX.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/Generator.h"

namespace fs = std::filesystem;

// Parses the arguments and then takes one of two routes to a list of built assets: with OUTDIR,
// generate does the whole job, and without it only the non-audio assets are built in memory for
// the contact sheet. Both routes share the later steps, which filter by prefix, encode the sheet
// if one was asked for and report totals. Bad arguments exit with 2 and a caught exception with 1.
static int usage() {
  std::fprintf(stderr, "usage: assetgen [--jobs N] [--contact-sheet FILE.png [--only PREFIX]...] [OUTDIR]\n");
  return 2;
}

int main(int argc, char** argv) {
  std::string outDir, sheetFile;
  std::vector<std::string> only;
  assetgen::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last, without its value, fails the i + 1 test, falls through to the '-'
    // branch and ends in usage.
    if (a == "--contact-sheet" && i + 1 < argc) {
      sheetFile = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only.push_back(argv[++i]);
    } else if (a == "--jobs" && i + 1 < argc) {
      options.jobs = std::atoi(argv[++i]);
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (outDir.empty()) {
      outDir = a;
    } else {
      return usage();
    }
  }
  if (outDir.empty() && sheetFile.empty()) return usage();
  options.keepPreviews = !sheetFile.empty();
  auto start = std::chrono::steady_clock::now();
  try {
    std::vector<assetgen::Built> built;
    if (!outDir.empty()) {
      built = assetgen::generate(outDir, options);
    } else {
      std::vector<assetgen::Asset> assets;
      for (const assetgen::Asset& a : assetgen::allAssets())
        if (a.kind != assetgen::Kind::Audio) assets.push_back(a);
      // The vector gets its full size before the threads start, because workers store results by
      // index and must not cause a reallocation.
      built.resize(assets.size());
      std::vector<std::thread> pool;
      unsigned n = std::max(1u, std::thread::hardware_concurrency());
      for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&, t] {
          // Worker t takes every n-th asset: with n = 4, worker 1 builds 1, 5, 9 and so on. No two
          // workers share a slot, so no lock is needed.
          for (size_t i = t; i < assets.size(); i += n) built[i] = assetgen::build(assets[i], true);
        });
      for (auto& th : pool) th.join();
    }
    if (!only.empty()) {
      std::vector<assetgen::Built> kept;
      for (auto& b : built)
        for (const std::string& prefix : only)
          if (b.file.rfind(prefix, 0) == 0) {
            kept.push_back(std::move(b));
            // The entry has just been moved from, so a second matching prefix must not push it
            // again.
            break;
          }
      built = std::move(kept);
    }
    size_t total = 0;
    for (const auto& b : built) total += b.bytes.size();
    if (!sheetFile.empty()) {
      std::vector<uint8_t> png = assetgen::encodePng(assetgen::contactSheet(built), 3);
      if (fs::path(sheetFile).has_parent_path()) fs::create_directories(fs::path(sheetFile).parent_path());
      std::ofstream(sheetFile, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "assetgen: %zu files, %.1f MB in %.2f s\n", built.size(), double(total) / 1e6, secs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}

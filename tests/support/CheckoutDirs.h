#pragma once
// Folders of this checkout for the test, benchmark and fuzz programs, found
// at run time from the build folder the program sits in (its CMakeCache.txt
// names the source folder). Compiled test code then holds no absolute path,
// so the compiler cache serves every clone of the repository (CI builds a
// fresh clone in another folder). Force-included by the build.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace checkout {

struct Dirs {
  std::string source, binary, content, corpora;
};

inline const Dirs& dirs() {
  static const Dirs d = [] {
    Dirs out;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (; !ec && !dir.empty(); dir = dir.parent_path()) {
      std::ifstream cache(dir / "CMakeCache.txt");
      if (cache) {
        const std::string sourceKey = "Excavator_SOURCE_DIR:STATIC=", corporaKey = "EXCAVATOR_CORPORA_DIR:PATH=";
        for (std::string line; std::getline(cache, line);) {
          if (line.rfind(sourceKey, 0) == 0) out.source = line.substr(sourceKey.size());
          if (line.rfind(corporaKey, 0) == 0) out.corpora = line.substr(corporaKey.size());
        }
        out.binary = dir.string();
        break;
      }
      if (dir == dir.root_path()) break;
    }
    if (out.source.empty()) {
      std::fprintf(stderr, "this program must run from inside its build folder (no CMakeCache.txt above it)\n");
      std::abort();
    }
    out.content = out.source + "/content";
    if (out.corpora.empty()) out.corpora = out.source + "/tests/corpora";
    return out;
  }();
  return d;
}

}  // namespace checkout

// A program whose build still hands a folder in on the command line keeps it.
#ifndef EXCAVATOR_SOURCE_DIR
#define EXCAVATOR_SOURCE_DIR (::checkout::dirs().source.c_str())
#endif
#ifndef EXCAVATOR_BINARY_DIR
#define EXCAVATOR_BINARY_DIR (::checkout::dirs().binary.c_str())
#endif
#ifndef EXCAVATOR_CONTENT_DIR
#define EXCAVATOR_CONTENT_DIR (::checkout::dirs().content.c_str())
#endif
#ifndef EXCAVATOR_CORPORA_DIR
#define EXCAVATOR_CORPORA_DIR (::checkout::dirs().corpora.c_str())
#endif

// navbake: turns arena files (content/arenas/*.json) into the nav
// mesh resources, waypoint prefabs and geometry prefabs the arena scenes
// load by path. The geometry prefab is written from the same parsed layout
// the mesh is baked from, so the two always agree.
//
//   navbake --out <resources dir> [--stamp <file>] arena.json...
//
// Each arena is checked before anything is written: its waypoints must lie
// on the mesh and be reachable from one another. Any failure names the file
// and exits non-zero, so a broken arena stops the build.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "arenalayout/ArenaLayout.h"
#include "engine/nav/NavMeshBuilder.h"

namespace fs = std::filesystem;

namespace {

bool writeText(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool bake(const fs::path& file, const fs::path& out, std::vector<std::string>& written, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot open";
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  arenas::ArenaLayout layout;
  if (!arenas::parseArenaLayout(doc, layout, error)) return false;
  auto start = std::chrono::steady_clock::now();
  auto mesh = engine::buildNavMesh(layout.geometry(), layout.settings, error);
  if (!mesh) return false;
  if (!arenas::checkArenaPaths(layout, *mesh, error)) return false;
  fs::path meshFile = out / (layout.navMeshPath + ".bin");
  if (!mesh->save(meshFile, error)) return false;
  written.push_back(meshFile.string());
  if (!layout.waypointsPath.empty()) {
    std::string root = fs::path(layout.waypointsPath).filename().string();
    fs::path wpFile = out / (layout.waypointsPath + ".json");
    if (!writeText(wpFile, arenas::waypointPrefab(layout, root).dump(2) + "\n", error)) return false;
    written.push_back(wpFile.string());
  }
  if (!layout.prefabPath.empty()) {
    std::string root = fs::path(layout.prefabPath).filename().string();
    fs::path prefabFile = out / (layout.prefabPath + ".json");
    if (!writeText(prefabFile, arenas::arenaPrefab(layout, root).dump(1) + "\n", error)) return false;
    written.push_back(prefabFile.string());
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::cout << "navbake: " << file.filename().string() << " -> " << layout.navMeshPath << " (" << mesh->polygonCount()
            << " polygons in " << mesh->tiles.size() << " tile(s), " << layout.boxes.size() << " boxes, " << layout.paths.size()
            << " paths, " << ms << " ms)\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, stamp;
  std::vector<fs::path> arenas;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--stamp" && i + 1 < argc) {
      stamp = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "navbake: unknown option " << a << "\n";
      return 2;
    } else {
      arenas.emplace_back(a);
    }
  }
  if (out.empty()) {
    std::cerr << "usage: navbake --out <resources dir> [--stamp <file>] arena.json...\n";
    return 2;
  }
  std::vector<std::string> written;
  int failures = 0;
  for (auto& f : arenas) {
    std::string error;
    if (!bake(f, out, written, error)) {
      std::cerr << "navbake: " << f.string() << ": " << error << "\n";
      ++failures;
    }
  }
  if (failures) return 1;
  if (!stamp.empty()) {
    std::string text;
    for (auto& w : written) text += w + "\n";
    std::string error;
    if (!writeText(stamp, text, error)) {
      std::cerr << "navbake: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

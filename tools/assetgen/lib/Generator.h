#pragma once
// Runs the recipes and writes their files, a manifest and a contact sheet.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Recipes.h"

namespace assetgen {

struct Built {
  std::string file;  // relative to the output folder, with extension
  Kind kind = Kind::Texture;
  bool tiles = false;
  bool loop = false;
  int width = 0, height = 0, channels = 0;  // images
  size_t samples = 0;                       // sounds
  std::vector<uint8_t> bytes;
  std::array<int, 4> border{0, 0, 0, 0};
  std::string sidecarFile;  // 9-slice sprites: the sprite sidecar JSON beside the PNG
  std::vector<uint8_t> sidecar;
  Image preview;  // images only, kept for the contact sheet when asked
};

Built build(const Asset& asset, bool keepPreview = false);

struct Options {
  int jobs = 0;  // 0: one per hardware thread; results do not depend on it
  bool keepPreviews = false;
};

// Builds everything (in parallel; output order and bytes are fixed), writes
// each file whose bytes changed, removes files an older manifest listed that
// no recipe makes any more, and writes manifest.json.
std::vector<Built> generate(const std::filesystem::path& outDir, const Options& options);
std::string manifestJson(const std::vector<Built>& built);

// All images on labelled tiles of `cell` pixels, over a checkerboard.
Image contactSheet(const std::vector<Built>& built, int cell = 160);

}  // namespace assetgen

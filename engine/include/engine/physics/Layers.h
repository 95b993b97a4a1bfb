#pragma once
// Physics layers 0..31 by name, and which layer pairs collide. The names and
// the matrix come from content/layers.json when a world starts:
//
//   {"layers": {"8": "Stones", "9": "Trees"},
//    "ignore": [["PlayerTrailCollider", "PlayerTrailCollider"]]}
//
// Layers 0 "Default", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are always
// named. Each world keeps its own table, so a test that changes it leaves the
// next world untouched.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = uint32_t;

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr LayerMask kAll = 0xFFFFFFFFu;
  // Every layer but "Ignore Raycast": what a raycast sees by default.
  static constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);

  // The layer named `name`, or -1.
  static int nameToLayer(std::string_view name);
  // The name of a layer, or "" when it has none (or is out of range).
  static std::string layerToName(int layer);
  // A mask of the named layers; unknown names are logged and left out.
  static LayerMask getMask(std::initializer_list<std::string_view> names);
  // Names a layer at run time (layers 8..31; the built-in ones are fixed).
  static bool setName(int layer, std::string_view name);
  // Reads names and ignored pairs from a layers file into the current world's
  // table. False (and an error line) when the file is missing or malformed.
  static bool loadFile(const std::filesystem::path& file);
};

}  // namespace engine

#pragma once
// Baked walkable surface of one arena: Detour tile data kept as plain bytes,
// in the arena's own coordinates. It is a resource ("ZPK/0_0/navmesh_0_0"
// loads resources/ZPK/0_0/navmesh_0_0.bin); placing it in the world makes a
// live copy (NavMesh::add), so one baked mesh can stand in several places.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Resources.h"

namespace engine {

class NavMeshData : public Resource {
 public:
  struct Tile {
    int x = 0;
    int y = 0;
    std::vector<uint8_t> bytes;  // one Detour tile, as dtCreateNavMeshData made it
  };

  // Tile grid: where tile (0, 0) starts and how large a tile is, in local units.
  Vec3 origin{0.f};
  float tileWidth = 0;
  float tileDepth = 0;
  int maxTiles = 1;
  int maxPolysPerTile = 1;
  // The agent the mesh was baked for (walls are kept this far away).
  float agentRadius = 0;
  float agentHeight = 0;
  float agentMaxClimb = 0;
  // Recast puts surfaces up to one cell height above the geometry (exactly
  // one for a floor at the bottom of the bake); placing the mesh lowers it by
  // this much so agents stand on the floor rather than above it.
  float heightOffset = 0;
  Vec3 boundsMin{0.f};
  Vec3 boundsMax{0.f};
  std::vector<Tile> tiles;

  int polygonCount() const;

  // File form: a small header, then each tile's bytes. Little-endian, like
  // every device the game ships on.
  std::vector<uint8_t> serialize() const;
  // Null (and a reason in `error`) for anything that is not a well-formed
  // mesh file; tiles are checked so that Detour never reads outside them.
  static std::shared_ptr<NavMeshData> deserialize(const uint8_t* data, size_t size, std::string& error);
  bool save(const std::filesystem::path& file, std::string& error) const;
  static std::shared_ptr<NavMeshData> load(const std::filesystem::path& file, std::string& error);

  // Sizes and indices of every tile stay inside its bytes.
  bool validate(std::string& error) const;
};

}  // namespace engine

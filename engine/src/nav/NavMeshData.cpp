/*
 * Checks baked nav mesh data and moves it to and from a flat binary file. Saving serializes the
 * fields in a fixed order and swaps the finished file into place; loading reads the same order
 * back and hands out the data only after validation. Validation covers the tile grid and limits
 * first, then goes through the bytes of each tile, because Detour later follows the indices in
 * them as they are. The writing and reading code share no description of the layout, so a field
 * added to one must be added to the other at the same place.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

namespace engine {

static_assert(std::endian::native == std::endian::little, "nav mesh files are little-endian");

namespace {

constexpr char kMagic[4] = {'X', 'N', 'A', 'V'};
// Deserialize refuses any other number, so a change to the layout needs a new one here.
constexpr uint32_t kVersion = 1;
// Far beyond any arena; keeps size arithmetic well inside 64 bits.
constexpr int64_t kMaxCount = 1 << 22;

// Appends the bytes of a value just as they lie in memory, so it suits plain numbers and not types
// with pointers or padding.
class Writer {
 public:
  std::vector<uint8_t> out;
  template <class T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
  }
  // Written by component, so the file holds 12 bytes whatever the layout of Vec3.
  void putVec(const Vec3& v) {
    put(v.x);
    put(v.y);
    put(v.z);
  }
};

// Walks over bytes it does not own, so the buffer must outlive it. pos_ never passes size_, which
// keeps the subtractions from wrapping. A failed single read leaves both the position and the
// target unchanged.
class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : data_(d), size_(n) {}
  template <class T>
  bool get(T& v) {
    if (size_ - pos_ < sizeof(T)) return false;
    std::memcpy(&v, data_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool getVec(Vec3& v) { return get(v.x) && get(v.y) && get(v.z); }
  bool bytes(std::vector<uint8_t>& v, size_t n) {
    // Checked before the vector grows, so a huge length in a short file fails without a huge
    // allocation.
    if (size_ - pos_ < n) return false;
    v.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }
  size_t remaining() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Rounds up to a multiple of 4, as Detour pads its sections: 13 becomes 16 and 12 stays 12.
int64_t align4(int64_t n) {
  return (n + 3) & ~int64_t(3);
}

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Mirrors the layout dtNavMesh::addTile lays over the bytes, and checks
// every index Detour follows without checking it itself.
bool validateTile(const NavMeshData::Tile& tile, int maxPolys, std::string& error) {
  const auto& b = tile.bytes;
  if (b.size() < sizeof(dtMeshHeader)) {
    error = "tile shorter than its header";
    return false;
  }
  dtMeshHeader h;
  std::memcpy(&h, b.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
    error = "tile is not Detour data of this version";
    return false;
  }
  // Detour places a tile by its header, while the duplicate check in validate uses the outer x and
  // y, so the two must agree.
  if (h.x != tile.x || h.y != tile.y || h.layer != 0) {
    error = "tile coordinates disagree with its header";
    return false;
  }
  // Widened to 64 bits before any multiplication. A negative count would also shift the sections
  // after it backwards.
  const int64_t counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                            h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int64_t c : counts) {
    if (c < 0 || c > kMaxCount) {
      error = "tile has a count out of range";
      return false;
    }
  }
  // At least one link is required because Detour writes to the last link when it sets up the
  // tile's free list.
  if (h.polyCount < 1 || h.maxLinkCount < 1 || h.polyCount > maxPolys) {
    error = "tile has no polygons, no links or more polygons than the mesh allows";
    return false;
  }
  // With no connections, the size sum below needs no section for them.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) {
    error = "tile has off-mesh connections, which the baker never makes";
    return false;
  }
  // Detour looks up the detail mesh by polygon index, so there must be one for each polygon.
  if (h.detailMeshCount != h.polyCount) {
    error = "tile's detail meshes do not match its polygons";
    return false;
  }
  const int64_t headerSize = align4(sizeof(dtMeshHeader));
  const int64_t vertsSize = align4(int64_t(sizeof(float)) * 3 * h.vertCount);
  const int64_t polysSize = align4(int64_t(sizeof(dtPoly)) * h.polyCount);
  const int64_t linksSize = align4(int64_t(sizeof(dtLink)) * h.maxLinkCount);
  const int64_t detailMeshesSize = align4(int64_t(sizeof(dtPolyDetail)) * h.detailMeshCount);
  const int64_t detailVertsSize = align4(int64_t(sizeof(float)) * 3 * h.detailVertCount);
  const int64_t detailTrisSize = align4(int64_t(4) * h.detailTriCount);
  const int64_t bvSize = align4(int64_t(sizeof(dtBVNode)) * h.bvNodeCount);
  const int64_t total =
      headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + bvSize;
  // An exact match means the sections located below from these sizes all lie inside the buffer.
  if (total != int64_t(b.size())) {
    error = "tile size " + std::to_string(b.size()) + " does not match its header (" + std::to_string(total) + ")";
    return false;
  }
  const uint8_t* base = b.data();
  const uint8_t* polys = base + headerSize + vertsSize;
  const uint8_t* detail = polys + polysSize + linksSize;
  const uint8_t* tris = detail + detailMeshesSize + detailVertsSize;
  const uint8_t* bv = tris + detailTrisSize;
  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly p;
    // Copied out because a byte buffer promises no alignment for the struct.
    std::memcpy(&p, polys + sizeof(dtPoly) * i, sizeof p);
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND) {
      error = "polygon " + std::to_string(i) + " is malformed";
      return false;
    }
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) {
        error = "polygon " + std::to_string(i) + " uses a vertex out of range";
        return false;
      }
      unsigned short n = p.neis[j];
      // 0 means no neighbour and DT_EXT_LINK marks an edge on the tile border. Other values are a
      // polygon index plus one, so with 10 polygons 10 is valid (polygon 9) and 11 is not.
      if (n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount) {
        error = "polygon " + std::to_string(i) + " has a neighbour out of range";
        return false;
      }
    }
    dtPolyDetail pd;
    std::memcpy(&pd, detail + sizeof(dtPolyDetail) * i, sizeof pd);
    // The bases are unsigned 32-bit values from the file; added in 64 bits, a large one cannot
    // wrap round to a small sum.
    if (int64_t(pd.vertBase) + pd.vertCount > h.detailVertCount || int64_t(pd.triBase) + pd.triCount > h.detailTriCount) {
      error = "detail mesh " + std::to_string(i) + " is out of range";
      return false;
    }
    for (int t = 0; t < pd.triCount; ++t) {
      // Four bytes per triangle: three indices and a flag byte, which is not checked.
      const uint8_t* tri = tris + 4 * (int64_t(pd.triBase) + t);
      for (int k = 0; k < 3; ++k) {
        // Low indices mean the polygon's own vertices and the rest its detail vertices, so 5 and 2
        // of them allow 0 to 6.
        if (tri[k] >= p.vertCount + pd.vertCount) {
          error = "detail triangle of polygon " + std::to_string(i) + " uses a vertex out of range";
          return false;
        }
      }
    }
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode n;
    std::memcpy(&n, bv + sizeof(dtBVNode) * i, sizeof n);
    // A value of 0 or more is a leaf's polygon. A negative one says how many nodes to skip: with 7
    // nodes, node 3 holding -4 leads to 7, just past the end, which is allowed. INT32_MIN is
    // refused because Detour negates the value and that would overflow an int.
    bool ok = n.i >= 0 ? n.i < h.polyCount : (n.i != INT32_MIN && int64_t(i) - n.i <= h.bvNodeCount);
    if (!ok) {
      error = "bounding-volume node " + std::to_string(i) + " is out of range";
      return false;
    }
  }
  return true;
}

}  // namespace

// Adds up the counts in the tile headers. Tiles too short to hold one are passed over, so it can
// be called on data that has not been validated.
int NavMeshData::polygonCount() const {
  int n = 0;
  for (auto& t : tiles) {
    if (t.bytes.size() < sizeof(dtMeshHeader)) continue;
    dtMeshHeader h;
    std::memcpy(&h, t.bytes.data(), sizeof h);
    n += h.polyCount;
  }
  return n;
}

// Stops at the first problem and leaves error alone when there is none.
bool NavMeshData::validate(std::string& error) const {
  if (!finite(origin) || !finite(boundsMin) || !finite(boundsMax) || !std::isfinite(heightOffset) || !std::isfinite(tileWidth) ||
      !std::isfinite(tileDepth) || tileWidth <= 0 || tileDepth <= 0) {
    error = "bad tile grid";
    return false;
  }
  if (maxTiles < 1 || maxTiles > kMaxCount || maxPolysPerTile < 1 || maxPolysPerTile > kMaxCount) {
    error = "bad tile or polygon limits";
    return false;
  }
  // Detour packs salt, tile and polygon into 32 bits and wants 10 for the salt.
  auto bits = [](int v) { return int(std::bit_width(std::bit_ceil(unsigned(v))) - 1); };
  // 5 tiles need 3 bits and 300 polygons need 9, so 12 of the 22 are used.
  if (bits(maxTiles) + bits(maxPolysPerTile) > 22) {
    error = "too many tiles and polygons for 32-bit polygon references";
    return false;
  }
  if (tiles.empty() || int(tiles.size()) > maxTiles) {
    error = "no tiles, or more tiles than the mesh allows";
    return false;
  }
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < tiles.size(); ++i) {
    // The layer must be 0 in each tile, so x and y alone identify the place.
    if (!seen.insert({tiles[i].x, tiles[i].y}).second) {
      error = "two tiles at the same place";
      return false;
    }
    std::string why;
    if (!validateTile(tiles[i], maxPolysPerTile, why)) {
      error = "tile " + std::to_string(i) + ": " + why;
      return false;
    }
  }
  return true;
}

// After the header fields, each tile is a 12-byte entry of x, y and length followed by its bytes.
// The casts fix the width of each integer in the file.
std::vector<uint8_t> NavMeshData::serialize() const {
  Writer w;
  w.out.insert(w.out.end(), kMagic, kMagic + 4);
  w.put(kVersion);
  w.putVec(origin);
  w.put(tileWidth);
  w.put(tileDepth);
  w.put(int32_t(maxTiles));
  w.put(int32_t(maxPolysPerTile));
  w.put(agentRadius);
  w.put(agentHeight);
  w.put(agentMaxClimb);
  w.put(heightOffset);
  w.putVec(boundsMin);
  w.putVec(boundsMax);
  w.put(uint32_t(tiles.size()));
  for (auto& t : tiles) {
    w.put(int32_t(t.x));
    w.put(int32_t(t.y));
    w.put(uint32_t(t.bytes.size()));
    w.out.insert(w.out.end(), t.bytes.begin(), t.bytes.end());
  }
  // The vector is a member of a local, which a plain return would copy.
  return std::move(w.out);
}

std::shared_ptr<NavMeshData> NavMeshData::deserialize(const uint8_t* data, size_t size, std::string& error) {
  Reader r(data, size);
  char magic[4];
  uint32_t version = 0;
  if (!r.get(magic) || std::memcmp(magic, kMagic, 4) != 0) {
    error = "not a nav mesh file";
    return nullptr;
  }
  // If the file ends before the version, the message reports 0.
  if (!r.get(version) || version != kVersion) {
    error = "unsupported nav mesh file version " + std::to_string(version);
    return nullptr;
  }
  auto d = std::make_shared<NavMeshData>();
  int32_t maxTiles = 0, maxPolys = 0;
  uint32_t count = 0;
  // Reading stops at the first field that does not fit, so one check covers them all.
  bool ok = r.getVec(d->origin) && r.get(d->tileWidth) && r.get(d->tileDepth) && r.get(maxTiles) && r.get(maxPolys) &&
            r.get(d->agentRadius) && r.get(d->agentHeight) && r.get(d->agentMaxClimb) && r.get(d->heightOffset) &&
            r.getVec(d->boundsMin) && r.getVec(d->boundsMax) && r.get(count);
  if (!ok) {
    error = "nav mesh file is truncated";
    return nullptr;
  }
  d->maxTiles = maxTiles;
  d->maxPolysPerTile = maxPolys;
  // Each tile takes at least its 12-byte entry, so a huge count cannot pass.
  if (count > r.remaining() / 12) {
    error = "nav mesh file is truncated";
    return nullptr;
  }
  d->tiles.resize(count);
  for (auto& t : d->tiles) {
    int32_t x = 0, y = 0;
    uint32_t n = 0;
    if (!r.get(x) || !r.get(y) || !r.get(n) || !r.bytes(t.bytes, n)) {
      error = "nav mesh file is truncated";
      return nullptr;
    }
    t.x = x;
    t.y = y;
  }
  // The tiles must end exactly where the file does; leftover bytes mean the lengths and the
  // content disagree.
  if (r.remaining() != 0) {
    error = "nav mesh file has trailing bytes";
    return nullptr;
  }
  if (!d->validate(error)) return nullptr;
  return d;
}

// Writes a temporary file beside the target and then renames it, so a failed write leaves an
// existing file as it was.
bool NavMeshData::save(const std::filesystem::path& file, std::string& error) const {
  auto bytes = serialize();
  std::error_code ec;
  // The result is not looked at here: if the directory is missing, opening the temporary file
  // fails and is reported below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing brings out errors still waiting in the buffer, such as a full disk, and also
    // catches a file that never opened. The stream closes at the end of this block, before the
    // rename, which Windows may refuse for an open file.
    if (!out.flush()) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Reads the whole file into memory first. An empty file opens normally and is then refused for its
// missing magic.
std::shared_ptr<NavMeshData> NavMeshData::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return deserialize(bytes.data(), bytes.size(), error);
}

}  // namespace engine

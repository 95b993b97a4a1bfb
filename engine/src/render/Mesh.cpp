/*
 * Builds triangle meshes in memory and uploads them to OpenGL when a draw first asks for them. The
 * shape functions fill parallel arrays of positions, normals and texture coordinates plus an index
 * list, then call changed(), which refreshes the bounds and marks the GPU copy stale.
 * glVertexArray() creates the GL objects when needed and sends the data again while that mark is
 * set. Meshes requested by name and JSON parameters pass through a cache of weak pointers, so
 * equal requests share one mesh while somebody holds it. Code that edits the arrays directly must
 * call changed() itself.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/GL.h"
#include "engine/render/Texture.h"

namespace engine {

// ---- Bounds ------------------------------------------------------------------

void Bounds::encapsulate(const Vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

Bounds Bounds::transformed(const Mat4& m) const {
  // Centre and extents through the matrix's absolute values: exact for boxes,
  // and cheaper than eight corners.
  Vec3 c = Vec3(m * Vec4(center(), 1.f));
  Vec3 e = extents();
  Vec3 r;
  // m[k][i] is column k, row i, so each result axis adds up what the three source axes contribute
  // to it. Extents (1, 2, 3) turned 90 degrees about Y give (3, 2, 1). Without abs, negative
  // entries would shrink the box.
  for (int i = 0; i < 3; ++i) r[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
  return {c - r, c + r};
}

// Points on the faces count as inside.
bool Bounds::contains(const Vec3& p) const {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// ---- Mesh ------------------------------------------------------------------

Mesh::~Mesh() {
  // The names are deleted only in the context generation that made them. After a context loss the
  // same numbers may belong to other objects, and deleting them would destroy those.
  if (vao_ && generation_ == gl::generation() && gl::ready()) {
    GLuint b[2] = {vbo_, ibo_};
    glDeleteBuffers(2, b);
    GLuint a = vao_;
    glDeleteVertexArrays(1, &a);
  }
}

void Mesh::changed() {
  recalculateBounds();
  dirty_ = true;
}

void Mesh::recalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  // Starts from the first vertex, not from zero, since a zero box would force the origin into the
  // bounds of a mesh that lies away from it.
  bounds = {positions[0], positions[0]};
  for (const Vec3& p : positions) bounds.encapsulate(p);
}

// Replaces the normals with smooth ones: each vertex sums the normals of the triangles that use
// it. Vertices must be shared between triangles for the smoothing to reach across an edge. The
// indices have to be in range.
void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // The cross product is left unnormalized on purpose: its length is twice the triangle's area,
    // so large triangles weigh more in the sum than slivers.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    float l = glm::length(n);
    // Vertices without a usable triangle, or whose normals cancel out, get straight up instead of
    // a division by almost zero.
    n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
  }
  dirty_ = true;
}

// Adds a transformed copy of `other` behind the present vertices. Its indices are shifted by
// `base`: with 10 vertices already here, its index 3 becomes 13.
void Mesh::append(const Mesh& other, const Mat4& matrix, Color tint) {
  uint32_t base = static_cast<uint32_t>(positions.size());
  // Normals need the inverse transpose, because under uneven scaling the plain matrix would tilt
  // them off the surface.
  Mat3 nm = glm::transpose(glm::inverse(Mat3(matrix)));
  bool hadColors = !colors.empty() || tint != Color::white() || !other.colors.empty();
  // Colours are optional, but once either side has them the array must line up with positions.
  // Vertices already here are therefore filled with white before the new ones follow.
  if (hadColors && colors.size() < positions.size()) colors.resize(positions.size(), Color::white());
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(matrix * Vec4(other.positions[i], 1.f)));
    Vec3 n = i < other.normals.size() ? nm * other.normals[i] : Vec3(0, 1, 0);
    float l = glm::length(n);
    normals.push_back(l > 0 ? n / l : Vec3(0, 1, 0));
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
    if (hadColors) {
      Color c = i < other.colors.size() ? other.colors[i] : Color::white();
      colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
  }
  // A mirroring matrix turns the winding inside out; undo that.
  bool mirrored = glm::determinant(Mat3(matrix)) < 0;
  // For a mirrored copy the second and third corner swap places: with base 10, triangle (0, 1, 2)
  // is stored as (10, 12, 11).
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[i + (mirrored ? 2 : 1)]);
    indices.push_back(base + other.indices[i + (mirrored ? 1 : 2)]);
  }
  changed();
}

namespace {
// Appends vertices and triangles to a mesh it refers to but does not own. Each vertex() call
// extends the three arrays together, which keeps them the same length, and returns the index to
// pass to tri() and quad().
struct Builder {
  Mesh& m;
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  // Adds a triangle, flipping it if needed so it faces along `outward`.
  void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // The corners must follow the outline in order, either way round. The cut runs from a to c, and
  // tri() fixes the facing of each half.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
    tri(a, b, c, outward);
    tri(a, c, d, outward);
  }
};
}  // namespace

// Makes 24 vertices, not 8: each face has four of its own so that its normal stays flat and the
// edges look sharp.
std::shared_ptr<Mesh> Mesh::box(const Vec3& size) {
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 n(0);
      n[axis] = float(sign);
      // The two other axes in cyclic order; for axis 1 (Y) they are u = 2 (Z) and v = 0 (X). The
      // sign tables below walk round the face in outline order, as quad() needs.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      uint32_t idx[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        Vec3 p(0);
        p[axis] = sign * h[axis];
        p[u] = su[k] * h[u];
        p[v] = sv[k] * h[v];
        // Texture scale follows the face's size so stretched boxes keep square texels.
        idx[k] = b.vertex(p, n, Vec2((su[k] * 0.5f + 0.5f) * size[u], (sv[k] * 0.5f + 0.5f) * size[v]));
      }
      b.quad(idx[0], idx[1], idx[2], idx[3], n);
    }
  }
  mesh->changed();
  return mesh;
}

namespace {
// Lathe: a profile of (radius, y, normal radial, normal y) rings around Y.
void lathe(Builder& b, const std::vector<Vec4>& ring, const std::vector<float>& vcoord, int segments) {
  // `vcoord` needs one entry per ring. Neighbouring rings are joined in the order given, and
  // indices count from `start` because the mesh may already hold vertices.
  uint32_t start = static_cast<uint32_t>(b.m.positions.size());
  for (size_t r = 0; r < ring.size(); ++r) {
    // Runs to `segments` inclusive: the last vertex lies on the first but has u = 1 instead of 0.
    // Without this duplicate the final strip would squeeze the whole texture backwards into one
    // segment.
    for (int s = 0; s <= segments; ++s) {
      float a = 2.f * math::kPi * float(s) / float(segments);
      float ca = std::cos(a), sa = std::sin(a);
      Vec3 p(ring[r].x * ca, ring[r].y, ring[r].x * sa);
      Vec3 n = glm::normalize(Vec3(ring[r].z * ca, ring[r].w, ring[r].z * sa));
      b.vertex(p, n, Vec2(float(s) / float(segments), vcoord[r]));
    }
  }
  uint32_t row = segments + 1;
  for (size_t r = 0; r + 1 < ring.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // `a` lies on ring r and `c` straight across from it on the next ring. With 24 segments a
      // row has 25 vertices, so r = 1, s = 2 gives a = start + 27 and c = start + 52.
      uint32_t a = start + uint32_t(r) * row + s, c = a + row;
      // The facing comes from the normals of two opposite corners added together. If they cancel
      // out, the normal of `a` alone decides.
      Vec3 out = (b.m.normals[a] + b.m.normals[c + 1]);
      if (glm::length(out) < 1e-6f) out = b.m.normals[a];
      // Degenerate triangles at the poles are skipped.
      Vec3 pa = b.m.positions[a], pb = b.m.positions[a + 1], pc = b.m.positions[c + 1], pd = b.m.positions[c];
      if (glm::length(glm::cross(pb - pa, pc - pa)) > 1e-12f) b.tri(a, a + 1, c + 1, out);
      if (glm::length(glm::cross(pc - pa, pd - pa)) > 1e-12f) b.tri(a, c + 1, c, out);
    }
  }
}

// A flat fan at height y. `ny` is 1 or -1 and serves both as the normal and as the side the
// triangles face. The texture is laid on as a circle centred at (0.5, 0.5).
void disc(Builder& b, float radius, float y, float ny, int segments) {
  uint32_t centre = b.vertex(Vec3(0, y, 0), Vec3(0, ny, 0), Vec2(0.5f));
  uint32_t first = static_cast<uint32_t>(b.m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2.f * math::kPi * float(s) / float(segments);
    b.vertex(Vec3(radius * std::cos(a), y, radius * std::sin(a)), Vec3(0, ny, 0),
             Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
  }
  for (int s = 0; s < segments; ++s) b.tri(centre, first + s, first + s + 1, Vec3(0, ny, 0));
}
}  // namespace

// The wall and the two caps have separate vertices along the rims, since their normals differ by
// 90 degrees there. The shape is centred on the origin, and fewer than 3 segments are raised to 3.
std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  float h = height * 0.5f;
  lathe(b, {Vec4(radius, -h, 1, 0), Vec4(radius, h, 1, 0)}, {0.f, 1.f}, segments);
  disc(b, radius, h, 1, segments);
  disc(b, radius, -h, -1, segments);
  mesh->changed();
  return mesh;
}

// `rings` counts the bands between the poles, so one more vertex ring than that is made. At least
// 2 are needed, or both rings would be poles with no surface between them.
std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  std::vector<Vec4> ring;
  std::vector<float> v;
  for (int r = 0; r <= rings; ++r) {
    // Latitude from -90 to 90 degrees; with 16 rings, r = 8 is the equator. Its cosine and sine
    // give both the position and the unit normal.
    float phi = math::kPi * float(r) / float(rings) - math::kPi * 0.5f;
    ring.push_back(Vec4(radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)));
    v.push_back(float(r) / float(rings));
  }
  lathe(b, ring, v, segments);
  mesh->changed();
  return mesh;
}

// `height` is the full length including both round ends, so it is raised to the diameter when
// smaller; the result is then a sphere.
std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  height = std::max(height, 2.f * radius);
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  // Distance from the middle to each cap's centre. Radius 0.5 and height 2 give 0.5, so the caps
  // are centred at y = -0.5 and 0.5 and the tips reach -1 and 1.
  float half = height * 0.5f - radius;
  int capRings = std::max(segments / 4, 2);
  std::vector<Vec4> ring;
  std::vector<float> v;
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
    float phi = -math::kPi * 0.5f + math::kPi * 0.5f * float(r) / float(capRings);
    ring.push_back(Vec4(radius * std::cos(phi), -half + radius * std::sin(phi), std::cos(phi), std::sin(phi)));
  }
  // Starts with a second equator ring. The band between it and the last ring of the bottom cap
  // becomes the straight wall; when `half` is 0 the two coincide and lathe() adds no triangles
  // there.
  for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
    float phi = math::kPi * 0.5f * float(r) / float(capRings);
    ring.push_back(Vec4(radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi), std::sin(phi)));
  }
  // v follows the real height, so the texture is not squeezed on the wall: at radius 0.5 and
  // height 2 the wall covers 0.25 to 0.75.
  for (const Vec4& r : ring) v.push_back((r.y + height * 0.5f) / height);
  lathe(b, ring, v, segments);
  mesh->changed();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::plane(const Vec2& size, int subdivisions) {
  return terrain(size, std::max(subdivisions, 1), [](float, float) { return 0.f; });
}

// Samples `height` on a grid centred on the origin, with x and z in mesh units. `resolution`
// counts cells per side and is held to 1..1024, so there are at most 1025 x 1025 vertices.
std::shared_ptr<Mesh> Mesh::terrain(const Vec2& size, int resolution, const std::function<float(float, float)>& height) {
  resolution = std::clamp(resolution, 1, 1024);
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  int row = resolution + 1;
  std::vector<float> hs(size_t(row) * row);
  auto px = [&](int i) { return -size.x * 0.5f + size.x * float(i) / float(resolution); };
  auto pz = [&](int j) { return -size.y * 0.5f + size.y * float(j) / float(resolution); };
  // Heights are stored first, so the callback runs once per grid point even though each normal
  // below reads up to four neighbours.
  for (int j = 0; j < row; ++j)
    for (int i = 0; i < row; ++i) hs[size_t(j) * row + i] = height(px(i), pz(j));
  // Clamping lets vertices on the border ask for a neighbour outside the grid; they get the border
  // height itself.
  auto hAt = [&](int i, int j) {
    i = std::clamp(i, 0, resolution);
    j = std::clamp(j, 0, resolution);
    return hs[size_t(j) * row + i];
  };
  // Cell sizes turn height differences into slopes. If the ground rises from 1 to 3 between the
  // left and right neighbours and dx is 1, the normal's x is (1 - 3) / 2 = -1, leaning away from
  // the climb.
  float dx = size.x / float(resolution), dz = size.y / float(resolution);
  for (int j = 0; j < row; ++j) {
    for (int i = 0; i < row; ++i) {
      // Central differences give smooth normals without a second pass.
      Vec3 n = glm::normalize(Vec3((hAt(i - 1, j) - hAt(i + 1, j)) / (2 * dx), 1.f, (hAt(i, j - 1) - hAt(i, j + 1)) / (2 * dz)));
      b.vertex(Vec3(px(i), hAt(i, j), pz(j)), n, Vec2(float(i) / resolution, float(j) / resolution));
    }
  }
  for (int j = 0; j < resolution; ++j)
    for (int i = 0; i < resolution; ++i) {
      // `a` is the corner at (i, j), and a + row is one step further along z. quad() cuts each
      // cell from (i, j) to (i + 1, j + 1), the other diagonal from the one heightfield() uses.
      uint32_t a = j * row + i;
      b.quad(a, a + 1, a + row + 1, a + row, Vec3(0, 1, 0));
    }
  mesh->changed();
  return mesh;
}

// `heights` is stored row by row, with x running fastest, and is scaled by size.y. Unlike
// terrain(), the mesh begins at the origin and extends to (size.x, size.z). Returns null when the
// count does not match or a side has fewer than two samples.
std::shared_ptr<Mesh> Mesh::heightfield(const std::vector<float>& heights, int columns, int rows, const Vec3& size) {
  if (columns < 2 || rows < 2 || heights.size() != size_t(columns) * size_t(rows)) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  // There is one gap fewer than there are samples: 3 columns over 10 units stand 5 apart, at x =
  // 0, 5 and 10.
  float dx = size.x / float(columns - 1), dz = size.z / float(rows - 1);
  auto hAt = [&](int i, int j) {
    i = std::clamp(i, 0, columns - 1);
    j = std::clamp(j, 0, rows - 1);
    return heights[size_t(j) * size_t(columns) + size_t(i)] * size.y;
  };
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      Vec3 n = glm::normalize(Vec3((hAt(i - 1, j) - hAt(i + 1, j)) / (2 * dx), 1.f, (hAt(i, j - 1) - hAt(i, j + 1)) / (2 * dz)));
      // uv spans 0..1 once, as on the other ground meshes; materials set the tiling.
      b.vertex(Vec3(float(i) * dx, hAt(i, j), float(j) * dz), n, Vec2(float(i) / float(columns - 1), float(j) / float(rows - 1)));
    }
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i + 1 < columns; ++i) {
      uint32_t a = uint32_t(j * columns + i), r = a + 1, u = a + uint32_t(columns), ur = u + 1;
      // Split along (x+1, z) – (x, z+1), as the collider does.
      b.tri(a, r, u, Vec3(0, 1, 0));
      b.tri(r, ur, u, Vec3(0, 1, 0));
    }
  mesh->changed();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::terrainFromImage(const Image& image, const Vec3& size, int resolution) {
  if (image.empty()) return terrain({size.x, size.z}, resolution, [](float, float) { return 0.f; });
  return terrain({size.x, size.z}, resolution, [&](float x, float z) {
    // Bilinear sample; image row 0 is the far edge (+Z).
    float u = std::clamp(x / size.x + 0.5f, 0.f, 1.f) * (image.width - 1);
    // z is negated so that z = size.z / 2 gives row 0 and z = -size.z / 2 the last row. The clamp
    // guards against rounding just past the edge.
    float v = std::clamp(0.5f - z / size.z, 0.f, 1.f) * (image.height - 1);
    // In an image 5 pixels wide, x = size.x / 8 gives u = 2.5, halfway between columns 2 and 3. On
    // the last column x1 is held at x0, so nothing is read beyond the image.
    int x0 = int(u), y0 = int(v);
    int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    float fx = u - x0, fy = v - y0;
    auto lum = [&](int px, int py) {
      Color c = image.pixel(px, py);
      return (c.r + c.g + c.b) / 3.f;
    };
    float top = math::lerp(lum(x0, y0), lum(x1, y0), fx), bottom = math::lerp(lum(x0, y1), lum(x1, y1), fx);
    return math::lerp(top, bottom, fy) * size.y;
  });
}

// ---- noise -----------------------------------------------------------------

namespace {
// Gives each whole-number grid point a repeatable value from 0 to 1. Unsigned arithmetic wraps, so
// negative coordinates and overflow are well defined. The low 24 bits are kept because a float
// holds such integers exactly.
float hash2(int x, int z, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xffffff) / float(0xffffff);
}
}  // namespace

// Blends the hash values at the four corners of the cell around the point. floor is needed for
// negative input: x = -0.25 belongs to cell -1 at fraction 0.75, whereas a plain cast would pick
// cell 0.
float valueNoise2D(float x, float z, uint32_t seed) {
  int x0 = int(std::floor(x)), z0 = int(std::floor(z));
  float fx = x - x0, fz = z - z0;
  // Eases the fraction so that the slope is zero at the cell borders and no creases show there;
  // 0.25 becomes 0.15625.
  fx = fx * fx * (3 - 2 * fx);
  fz = fz * fz * (3 - 2 * fz);
  float a = math::lerp(hash2(x0, z0, seed), hash2(x0 + 1, z0, seed), fx);
  float b = math::lerp(hash2(x0, z0 + 1, seed), hash2(x0 + 1, z0 + 1, seed), fx);
  return math::lerp(a, b, fz);
}

// Adds layers of noise, each twice as fine and half as strong as the one before. Dividing by the
// summed strengths keeps the result within 0..1 for any octave count: two layers weigh 0.5 and
// 0.25 and are divided by 0.75.
float fractalNoise2D(float x, float z, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0, f = 1;
  for (int o = 0; o < std::max(octaves, 1); ++o) {
    // Each layer gets its own seed; otherwise all of them would have the same value at the origin.
    sum += amp * valueNoise2D(x * f, z * f, seed + o * 101u);
    norm += amp;
    amp *= 0.5f;
    f *= 2.f;
  }
  return sum / norm;
}

// ---- named primitives --------------------------------------------------------

namespace {
// The type of `fallback` selects what is read. An absent or null key gives the fallback, and a
// lone number fills a whole vector, so "size": 2 means (2, 2, 2). Wrong types throw, so call this
// inside the try block of primitive().
template <class T>
T param(const Json& p, const char* key, T fallback) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return fallback;
  if constexpr (std::is_same_v<T, Vec3>) {
    if (it->is_array() && it->size() == 3) return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    if (it->is_number()) return Vec3(it->get<float>());
    throw std::runtime_error(std::string(key) + ": expected [x, y, z]");
  } else if constexpr (std::is_same_v<T, Vec2>) {
    if (it->is_array() && it->size() == 2) return Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    if (it->is_number()) return Vec2(it->get<float>());
    throw std::runtime_error(std::string(key) + ": expected [x, y]");
  } else {
    if (!it->is_number()) throw std::runtime_error(std::string(key) + ": expected a number");
    return it->get<T>();
  }
}
}  // namespace

// Returns a mesh shared by everyone who asks with the same name and parameters, so editing it
// changes it for all of them. Problems are logged and give null.
std::shared_ptr<Mesh> Mesh::primitive(const std::string& name, const Json& params) {
  static std::mutex m;
  static std::map<std::string, std::weak_ptr<Mesh>> cache;
  const Json& p = params.is_object() ? params : Json::object();
  // The raw text is the key. "Box" and "Cube" build the same shape but are cached apart, and so
  // are a default left out and the same value written out.
  std::string key = name + p.dump();
  {
    // The lock is released before building so that a slow terrain does not hold up other requests.
    // Two threads may then build the same mesh; both results are usable and the later one stays in
    // the cache.
    std::lock_guard lock(m);
    if (auto it = cache.find(key); it != cache.end())
      if (auto mesh = it->second.lock()) return mesh;
  }
  std::shared_ptr<Mesh> mesh;
  try {
    if (name == "Box" || name == "Cube") {
      mesh = box(param(p, "size", Vec3(1)));
    } else if (name == "Cylinder") {
      mesh = cylinder(param(p, "radius", 0.5f), param(p, "height", 2.f), param(p, "segments", 24));
    } else if (name == "Sphere") {
      mesh = sphere(param(p, "radius", 0.5f), param(p, "segments", 24), param(p, "rings", 16));
    } else if (name == "Capsule") {
      mesh = capsule(param(p, "radius", 0.5f), param(p, "height", 2.f), param(p, "segments", 24));
    } else if (name == "Plane") {
      mesh = plane(param(p, "size", Vec2(10)), param(p, "subdivisions", 1));
    } else if (name == "Quad") {
      Vec2 s = param(p, "size", Vec2(1));
      mesh = plane(s, 1);
      // Stand the plane up in XY, facing -Z (towards a default camera).
      Mesh turned;
      turned.append(*mesh, glm::mat4_cast(math::angleAxis(-90.f, Vec3(1, 0, 0))));
      mesh = std::make_shared<Mesh>(std::move(turned));
    } else if (name == "Terrain") {
      Vec3 size = param(p, "size", Vec3(100, 10, 100));
      int res = param(p, "resolution", 64);
      if (auto hm = p.find("heightmap"); hm != p.end() && hm->is_string()) {
        auto tex = Resources::load<Texture>(hm->get<std::string>());
        if (!tex) {
          Log::error("Render", "Terrain heightmap not found: ", hm->get<std::string>());
          return nullptr;
        }
        mesh = terrainFromImage(tex->image(), size, res);
      } else {
        uint32_t seed = uint32_t(param(p, "seed", 1));
        float freq = param(p, "frequency", 0.02f);
        int octaves = param(p, "octaves", 4);
        float flat = param(p, "flatRadius", 0.f);
        mesh = terrain({size.x, size.z}, res, [=](float x, float z) {
          float h = fractalNoise2D(x * freq, z * freq, seed, octaves) * size.y;
          if (flat > 0) {
            // A level area around the origin (where the play happens), easing into the hills.
            float d = std::sqrt(x * x + z * z);
            // With flatRadius 10 the ground is level up to distance 10, has half its height at 15
            // and its full height from 20 on.
            float t = std::clamp((d - flat) / flat, 0.f, 1.f);
            h *= t * t * (3 - 2 * t);
          }
          return h;
        });
      }
    } else if (name == "Heightfield") {
      std::vector<float> heights;
      if (auto h = p.find("heights"); h != p.end() && h->is_array())
        for (const auto& v : *h) {
          if (!v.is_number()) throw std::runtime_error("heights: expected numbers");
          heights.push_back(v.get<float>());
        }
      int columns = param(p, "columns", 0), rows = param(p, "rows", 0);
      mesh = heightfield(heights, columns, rows, param(p, "size", Vec3(10, 1, 10)));
      // Throwing hands the message to the catch below, which adds the mesh name and logs it.
      // Absent "heights" end up here too, as an empty list.
      if (!mesh) throw std::runtime_error("needs columns × rows heights, at least 2 × 2 (has " + std::to_string(heights.size()) + " for " +
                                          std::to_string(columns) + " × " + std::to_string(rows) + ")");
    } else {
      Log::error("Render", "Unknown mesh '", name, "' (Box, Cylinder, Sphere, Capsule, Plane, Quad, Terrain, Heightfield)");
      return nullptr;
    }
  } catch (const std::exception& e) {
    Log::error("Render", "Mesh ", name, ": ", e.what());
    return nullptr;
  }
  mesh->path = name;
  std::lock_guard lock(m);
  // Also overwrites an expired entry under this key. The weak pointer leaves the lifetime to the
  // users of the mesh.
  cache[key] = mesh;
  return mesh;
}

// ---- GL ----------------------------------------------------------------------

unsigned Mesh::glVertexArray() const {
  // Call with the GL context current. Leaves this mesh's vertex array bound on return, or returns
  // 0 and binds nothing when GL is not ready.
  if (!gl::ready()) return 0;
  if (generation_ != gl::generation()) {
    // The old names went away with their context, so they are forgotten rather than deleted.
    // Setting dirty_ makes the vertex data go up again from the arrays kept in memory.
    vao_ = vbo_ = ibo_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
    generation_ = gl::generation();
    dirty_ = true;
  }
  if (!vao_) {
    GLuint a = 0, bufs[2] = {0, 0};
    glGenVertexArrays(1, &a);
    glGenBuffers(2, bufs);
    vao_ = a;
    vbo_ = bufs[0];
    ibo_ = bufs[1];
    // The vertex array must be bound first, because it records the index buffer and the attribute
    // layout set up below. Each attribute also remembers the buffer bound to GL_ARRAY_BUFFER at
    // the time of its call.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // One vertex is 12 floats, 48 bytes: position at byte 0, normal at 12, texture coordinate at
    // 24 and colour at 32. The insert order in the upload below must match.
    const GLsizei stride = sizeof(float) * 12;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 6));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 8));
    dirty_ = true;
  } else {
    glBindVertexArray(vao_);
  }
  if (dirty_) {
    std::vector<float> data;
    data.reserve(positions.size() * 12);
    // Positions decide the vertex count. Shorter arrays are filled up with an upward normal, zero
    // texture coordinates and white, so a mesh without colours works with the same layout.
    for (size_t i = 0; i < positions.size(); ++i) {
      const Vec3& p = positions[i];
      Vec3 n = i < normals.size() ? normals[i] : Vec3(0, 1, 0);
      Vec2 t = i < uvs.size() ? uvs[i] : Vec2(0);
      Color c = i < colors.size() ? colors[i] : Color::white();
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t vbytes = data.size() * sizeof(float), ibytes = indices.size() * sizeof(uint32_t);
    // Whole-buffer uploads: the driver hands out fresh storage instead of
    // waiting for draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), data.data(), usage);
    // The index buffer binding belongs to the bound vertex array, so this must run while vao_ is
    // bound, as both branches above ensure.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), indices.data(), usage);
    vboCapacity_ = vbytes;
    iboCapacity_ = ibytes;
    dirty_ = false;
  }
  return vao_;
}

}  // namespace engine

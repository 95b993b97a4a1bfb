#pragma once
// Triangle meshes kept on the CPU (uploaded to GL lazily, like textures) and
// the procedural shapes the game is built from. Shapes are centred on the
// origin unless noted; triangles wind so that cross(b - a, c - a) points out
// of the surface.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace engine {

struct Image;

// An axis-aligned box.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void encapsulate(const Vec3& p);
  // The box around this box after a transform.
  Bounds transformed(const Mat4& m) const;
  bool contains(const Vec3& p) const;
};

class Mesh : public Resource {
 public:
  Mesh() = default;
  ~Mesh() override;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;  // optional; white when empty
  std::vector<uint32_t> indices;
  Bounds bounds;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  // Call after editing the arrays: refreshes bounds and re-uploads on next draw.
  void changed();
  void recalculateBounds();
  // Smooth normals from the triangles.
  void recalculateNormals();
  // Adds another mesh's triangles, transformed (static batches, models).
  void append(const Mesh& other, const Mat4& matrix, Color tint = Color::white());

  // ---- shapes ----
  static std::shared_ptr<Mesh> box(const Vec3& size = {1, 1, 1});
  // Along Y.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along Y; `height` is the total height, caps included.
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f, int segments = 24);
  // In XZ, facing +Y, divided into a grid of `subdivisions` squares a side.
  static std::shared_ptr<Mesh> plane(const Vec2& size = {10, 10}, int subdivisions = 1);
  // A heightfield over XZ (size.x by size.y), `resolution` squares a side,
  // with y = height(x, z) at each vertex; uv spans 0..1 once.
  static std::shared_ptr<Mesh> terrain(const Vec2& size, int resolution, const std::function<float(float x, float z)>& height);
  // A heightfield from an image's brightness: size.y is the height of white.
  static std::shared_ptr<Mesh> terrainFromImage(const Image& image, const Vec3& size, int resolution);
  // The surface of a grid of `columns` × `rows` heights (row by row along z),
  // spanning size.x by size.z from the origin, each height scaled by size.y:
  // the layout and triangle split of a heightfield collider, so what is drawn
  // is what the wheels touch. Empty when the grid does not add up.
  static std::shared_ptr<Mesh> heightfield(const std::vector<float>& heights, int columns, int rows, const Vec3& size);

  // A named shape with parameters, shared by everyone asking for the same one
  // (so renderers using it batch). Names: Box {size}, Cylinder {radius, height,
  // segments}, Sphere {radius, segments, rings}, Capsule {radius, height,
  // segments}, Plane {size: [x, z], subdivisions}, Quad {size: [x, y]} (in XY
  // facing -Z), Terrain {size: [x, height, z], resolution, heightmap | seed,
  // frequency, octaves, flatRadius}, Heightfield {heights, columns, rows,
  // size: [x, height, z]}. Logs and returns nullptr on bad data.
  static std::shared_ptr<Mesh> primitive(const std::string& name, const Json& params = Json::object());

  // GL vertex array for drawing (0 without a context). Internal to the renderer.
  unsigned glVertexArray() const;
  // Marks the mesh as rewritten every frame (particles): uploads stream.
  bool dynamic = false;

 private:
  mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  mutable unsigned generation_ = 0;
  mutable bool dirty_ = true;
  mutable size_t vboCapacity_ = 0, iboCapacity_ = 0;
};

// Smooth value noise in 0..1 for terrains and generated content.
float valueNoise2D(float x, float z, uint32_t seed);
// Fractal sum of octaves of valueNoise2D, in about 0..1.
float fractalNoise2D(float x, float z, uint32_t seed, int octaves);

}  // namespace engine

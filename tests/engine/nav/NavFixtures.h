#pragma once
// Small baked meshes shared by the navigation tests (baked once per run).
#include <gtest/gtest.h>

#include <memory>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"

namespace nav_test {

inline engine::NavMeshBuildSettings fineSettings() {
  engine::NavMeshBuildSettings s;
  s.agentRadius = 0.5f;
  s.cellSize = 0.2f;
  s.cellHeight = 0.1f;
  return s;
}

// A 30 x 20 yard (x -15..15, z -10..10) split by a wall along x = 0 from the
// south edge to z = 5; the only way across is the gap at the north end.
inline engine::NavMeshGeometry wallYardGeometry() {
  engine::NavMeshGeometry g;
  g.addGround(engine::Vec3(0), engine::Vec2(30, 20));
  g.addBox(engine::Vec3(0, 1.5f, -2.5f), engine::Vec3(1, 3, 15));
  return g;
}
constexpr float kWallHalfThickness = 0.5f;
constexpr float kWallNorthEnd = 5.f;

inline std::shared_ptr<engine::NavMeshData> bake(const engine::NavMeshGeometry& g,
                                                 const engine::NavMeshBuildSettings& s = fineSettings()) {
  std::string error;
  auto data = engine::buildNavMesh(g, s, error);
  EXPECT_TRUE(data) << error;
  return data;
}

inline const engine::NavMeshData& wallYard() {
  static std::shared_ptr<engine::NavMeshData> data = bake(wallYardGeometry());
  return *data;
}

// Two 10 x 10 floors with a 6 m gap between them (x -13..-3 and 3..13).
inline const engine::NavMeshData& islands() {
  static std::shared_ptr<engine::NavMeshData> data = [] {
    engine::NavMeshGeometry g;
    g.addGround(engine::Vec3(-8, 0, 0), engine::Vec2(10, 10));
    g.addGround(engine::Vec3(8, 0, 0), engine::Vec2(10, 10));
    return bake(g);
  }();
  return *data;
}

// True when a point at floor level stands inside the wall (grown by `margin`).
inline bool inWall(const engine::Vec3& p, float margin) {
  return std::abs(p.x) < kWallHalfThickness + margin && p.z < kWallNorthEnd + margin;
}

// Whether the segment a-b crosses the wall line x = 0 south of its end.
inline bool crossesWall(const engine::Vec3& a, const engine::Vec3& b) {
  if ((a.x < 0) == (b.x < 0) || a.x == b.x) return false;
  float t = a.x / (a.x - b.x);
  float z = a.z + (b.z - a.z) * t;
  return z < kWallNorthEnd;
}

}  // namespace nav_test

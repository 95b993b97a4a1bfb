// The arena's geometry as a prefab: the same floor and boxes the nav mesh is
// baked from, so what riders collide with is what the agents walk round.
#include <charconv>
#include <cstdlib>

#include "arenalayout/ArenaLayout.h"

namespace arenas {

using namespace engine;

namespace {

using ojson = nlohmann::ordered_json;

// The shortest text that reads back as the same float, so the prefab holds
// exactly the baked numbers without 17-digit noise (0.1f is written 0.1).
ojson num(float f) {
  if (f == 0) return 0;  // no "-0" in the file
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

ojson vec(const Vec3& v) {
  return ojson::array({num(v.x), num(v.y), num(v.z)});
}
ojson vec(const Vec2& v) {
  return ojson::array({num(v.x), num(v.y)});
}

ojson renderer(const std::string& material, bool shadows) {
  ojson r = {{"type", "MeshRenderer"}, {"materials", ojson::array({material})}};
  if (!shadows) {
    r["castShadows"] = false;
    r["receiveShadows"] = false;
  }
  return r;
}

// Height of the floor slab under y = 0: thick enough that a fast bike
// pressed into the floor by a landing cannot pass through it in one step.
constexpr float kFloorThickness = 2.f;
// The glowing cap on a box: this thick, standing out this far past its faces.
constexpr float kTrimHeight = 0.15f;
constexpr float kTrimOverhang = 0.05f;

ojson boxObject(const ArenaLayout::Box& b, const std::string& name, const ArenaLayout::Look& look) {
  ojson transform = {{"position", vec(b.center)}};
  if (b.yaw != 0) transform["rotation"] = vec(Vec3(0, b.yaw, 0));
  ojson components = ojson::array({{{"type", "BoxCollider"}, {"size", vec(b.size)}}});
  if (!look.block.empty()) {
    components.push_back({{"type", "MeshFilter"}, {"mesh", "Box"}, {"params", {{"size", vec(b.size)}}}});
    components.push_back(renderer(look.block, true));
  }
  ojson obj = {{"name", name}, {"transform", std::move(transform)}, {"components", std::move(components)}};
  const bool wallLike = b.kind == ArenaLayout::Kind::Boundary || b.kind == ArenaLayout::Kind::Wall;
  const std::string& trim = wallLike ? look.wallTrim : look.obstacleTrim;
  if (!trim.empty()) {
    // Drawn only, with no collider: the solid box stays the baked one.
    Vec3 size(b.size.x + 2 * kTrimOverhang, kTrimHeight, b.size.z + 2 * kTrimOverhang);
    obj["children"] =
        ojson::array({{{"name", "Trim"},
                       {"transform", {{"position", vec(Vec3(0, (b.size.y + kTrimHeight) * 0.5f, 0))}}},
                       {"components", ojson::array({{{"type", "MeshFilter"}, {"mesh", "Box"}, {"params", {{"size", vec(size)}}}},
                                                    renderer(trim, false)})}}});
  }
  return obj;
}

}  // namespace

ojson arenaPrefab(const ArenaLayout& layout, const std::string& rootName) {
  ojson floorComponents = ojson::array({{{"type", "BoxCollider"},
                                         {"size", vec(Vec3(layout.floorSize.x, kFloorThickness, layout.floorSize.y))},
                                         {"center", vec(Vec3(0, -kFloorThickness * 0.5f, 0))}}});
  if (!layout.look.floor.empty()) {
    floorComponents.push_back({{"type", "MeshFilter"}, {"mesh", "Plane"}, {"params", {{"size", vec(layout.floorSize)}}}});
    floorComponents.push_back(renderer(layout.look.floor, true));
  }
  ojson children = ojson::array({{{"name", "Floor"}, {"components", std::move(floorComponents)}}});

  struct Group {
    ArenaLayout::Kind kind;
    const char* name;
    const char* item;
  };
  for (const Group& g :
       {Group{ArenaLayout::Kind::Boundary, "Boundary", "Boundary"}, Group{ArenaLayout::Kind::Wall, "Walls", "Wall"},
        Group{ArenaLayout::Kind::Obstacle, "Obstacles", "Obstacle"}, Group{ArenaLayout::Kind::Scatter, "Cover", "Cover"}}) {
    ojson items = ojson::array();
    for (auto& b : layout.boxes)
      if (b.kind == g.kind) items.push_back(boxObject(b, std::string(g.item) + " " + std::to_string(items.size()), layout.look));
    if (!items.empty()) children.push_back({{"name", g.name}, {"children", std::move(items)}});
  }
  return {{"name", rootName}, {"children", std::move(children)}};
}

}  // namespace arenas

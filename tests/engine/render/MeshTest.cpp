// The procedural shapes: bounds, normals that point out, triangles that wind
// the way the renderer culls, and the composite models built from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Checks geometry as numbers, without drawing anything: first single meshes, then the models
// assembled from them. One rule runs through the mesh tests: the cross product of a triangle's
// edges, taken in index order, must point to the same side as its normals, even after a mirroring
// transform. Expected bounds and counts are worked out by hand from the shape parameters. The
// model tests then check that parts sharing a material are merged, and that the coarse set of
// submeshes lines up slot by slot with the full one.
struct Shape {
  const char* name;
  const char* params;
  Vec3 min, max;
  bool convex;  // normals point away from the centre
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Shape. Failed cases then show the shape and its parameters instead of raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name << " " << s.params;
}

class Shapes : public ::testing::TestWithParam<Shape> {};

TEST_P(Shapes, HaveTheirBoundsAndOutwardNormalsAndWinding) {
  const Shape& s = GetParam();
  auto mesh = Mesh::primitive(s.name, Json::parse(s.params));
  ASSERT_TRUE(mesh);
  ASSERT_GT(mesh->triangleCount(), 0u);
  // These size checks are ASSERTs because the loops below index the normals by vertex number.
  ASSERT_EQ(mesh->normals.size(), mesh->vertexCount());
  ASSERT_EQ(mesh->uvs.size(), mesh->vertexCount());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(mesh->bounds.min[i], s.min[i], 1e-4f) << "axis " << i;
    EXPECT_NEAR(mesh->bounds.max[i], s.max[i], 1e-4f) << "axis " << i;
  }
  Vec3 centre = mesh->bounds.center();
  for (size_t v = 0; v < mesh->vertexCount(); ++v) {
    ASSERT_NEAR(glm::length(mesh->normals[v]), 1.f, 1e-4f);
    // Flat shapes are left out because their centre lies in their own plane: for the plane's
    // corner (5, 0, 3) with normal (0, 1, 0) the dot product is 0, which would fail.
    if (s.convex) {
      ASSERT_GT(glm::dot(mesh->normals[v], mesh->positions[v] - centre), 0.f) << "vertex " << v;
    }
  }
  for (size_t t = 0; t < mesh->indices.size(); t += 3) {
    uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
    // Must come before the positions are read, since a bad index would reach past the end of the
    // array.
    ASSERT_LT(std::max({a, b, c}), mesh->vertexCount());
    // The length of this vector is twice the triangle's area, so a collapsed triangle gives 0 and
    // fails as well. Only the sign counts, so neither the face vector nor the summed normals need
    // normalising.
    Vec3 face = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
    Vec3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
    ASSERT_GT(glm::dot(face, n), 0.f) << "triangle " << t / 3 << " winds against its normals";
  }
}

// Heights are total heights: the capsule of height 3 ends at 1.5 with its round caps included.
// Twelve cylinder segments place a vertex every 30 degrees, which lets both X and Z reach the full
// radius of 0.5. A count not divisible by four would miss one of them.
INSTANTIATE_TEST_SUITE_P(
    Primitives, Shapes,
    ::testing::Values(
        Shape{"Box", R"({"size": [2, 1, 4]})", {-1, -0.5f, -2}, {1, 0.5f, 2}, true},
        Shape{"Sphere", R"({"radius": 1.5})", {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, true},
        Shape{"Cylinder", R"({"radius": 0.5, "height": 3, "segments": 12})", {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true},
        Shape{"Capsule", R"({"radius": 0.5, "height": 3})", {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true},
        Shape{"Plane", R"({"size": [10, 6], "subdivisions": 3})", {-5, 0, -3}, {5, 0, 3}, false},
        Shape{"Quad", R"({"size": [2, 1]})", {-1, -0.5f, 0}, {1, 0.5f, 0}, false}));

TEST(Meshes, CountsOfTheSimpleShapes) {
  auto box = Mesh::box({1, 1, 1});
  EXPECT_EQ(box->vertexCount(), 24u) << "four corners per face, so faces stay flat-shaded";
  EXPECT_EQ(box->triangleCount(), 12u);
  // Four subdivisions give 5 x 5 = 25 vertices and 4 x 4 cells of two triangles, so 32.
  auto plane = Mesh::plane({4, 4}, 4);
  EXPECT_EQ(plane->vertexCount(), 25u);
  EXPECT_EQ(plane->triangleCount(), 32u);
  for (const Vec3& n : plane->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
  EXPECT_NEAR(glm::distance(Mesh::primitive("Quad")->normals[0], Vec3(0, 0, -1)), 0.f, 1e-5f) << "a quad faces a default camera";
}

TEST(Meshes, SameShapeIsSharedAndUnknownOnesAreRefused) {
  auto a = Mesh::primitive("Box", Json::parse(R"({"size": [1, 2, 3]})"));
  auto b = Mesh::primitive("Box", Json::parse(R"({"size": [1, 2, 3]})"));
  EXPECT_EQ(a, b) << "renderers of one shape must batch";
  // The parameters are part of the identity, not just the name, or differently sized boxes would
  // share one mesh.
  EXPECT_NE(a, Mesh::primitive("Box"));
  Log::setQuiet(true);
  Log::Capture log;
  EXPECT_FALSE(Mesh::primitive("Teapot"));
  // A known shape with a bad parameter is refused with a null mesh too, rather than falling back
  // to its default size.
  EXPECT_FALSE(Mesh::primitive("Box", Json::parse(R"({"size": "big"})")));
  Log::setQuiet(false);
  EXPECT_TRUE(log.contains("Unknown mesh 'Teapot'"));
  EXPECT_TRUE(log.contains("size"));
}

TEST(Meshes, TerrainFollowsItsHeightFunctionWithSlopedNormals) {
  // A ramp rising 1 m per metre along +X.
  auto t = Mesh::terrain({10, 10}, 10, [](float x, float) { return x; });
  // Ten cells per side make 11 x 11 = 121 vertices. X runs from -5 to 5 and the height equals X,
  // which gives the bounds below.
  EXPECT_EQ(t->vertexCount(), 121u);
  EXPECT_NEAR(t->bounds.min.y, -5.f, 1e-4f);
  EXPECT_NEAR(t->bounds.max.y, 5.f, 1e-4f);
  // Index 60 is 5 * 11 + 5, the middle vertex whether the grid is stored by rows or by columns.
  // For the ramp y = x the normal is (-1, 1, 0) divided by the square root of 2, about (-0.707,
  // 0.707, 0).
  Vec3 mid = t->normals[60];  // centre vertex
  EXPECT_NEAR(mid.x, -std::sqrt(0.5f), 1e-3f) << "leans away from the rise";
  EXPECT_NEAR(mid.y, std::sqrt(0.5f), 1e-3f);

  // From an image: white is the full height, black the floor.
  Image img(2, 2, Color::black());
  // Pixel row 0 maps to the far +Z edge, so the image lies on the ground as seen from above with
  // +Z up the picture.
  img.setPixel(1, 0, Color::white());  // far (+Z) right (+X) corner
  // The terrain spans -4 to 4 in steps of 2, so the 3.9 limits below pick out just the two
  // opposite corner vertices.
  auto fromImage = Mesh::terrainFromImage(img, {8, 3, 8}, 4);
  EXPECT_NEAR(fromImage->bounds.max.y, 3.f, 1e-4f);
  for (size_t i = 0; i < fromImage->vertexCount(); ++i) {
    const Vec3& p = fromImage->positions[i];
    if (p.x > 3.9f && p.z > 3.9f) {
      EXPECT_NEAR(p.y, 3.f, 1e-4f);
    }
    if (p.x < -3.9f && p.z < -3.9f) {
      EXPECT_NEAR(p.y, 0.f, 1e-4f);
    }
  }
}

TEST(Meshes, NoiseTerrainIsRepeatableAndFlatWhereAsked) {
  Json p = Json::parse(R"({"size": [100, 12, 100], "resolution": 32, "seed": 7, "flatRadius": 20})");
  auto a = Mesh::primitive("Terrain", p);
  ASSERT_TRUE(a);
  // A flat terrain of equal size and resolution serves only as the reference for the vertex count.
  Mesh b = *Mesh::terrain({100, 100}, 32, [](float, float) { return 0.f; });
  EXPECT_EQ(a->vertexCount(), b.vertexCount());
  for (size_t i = 0; i < a->vertexCount(); ++i)
    if (glm::length(Vec2(a->positions[i].x, a->positions[i].z)) < 20.f) {
      // The distance is measured in the ground plane, leaving height out, so a hill inside the
      // radius can't escape the check by being tall.
      ASSERT_NEAR(a->positions[i].y, 0.f, 1e-5f);
    }
  EXPECT_GT(a->bounds.max.y, 3.f) << "hills outside the flat area";
  EXPECT_EQ(fractalNoise2D(3.5f, 1.25f, 9, 4), fractalNoise2D(3.5f, 1.25f, 9, 4));
}

TEST(Meshes, AppendTransformsAndKeepsWindingUnderMirroring) {
  Mesh merged;
  auto box = Mesh::box({1, 1, 1});
  merged.append(*box, glm::translate(Mat4(1.f), Vec3(5, 0, 0)));
  // A negative scale on one axis turns every triangle inside out. Unless append reverses the index
  // order for such a transform, the faces would wind against their normals.
  merged.append(*box, glm::scale(Mat4(1.f), Vec3(-1, 1, 1)));  // mirrored
  EXPECT_EQ(merged.vertexCount(), 48u);
  EXPECT_NEAR(merged.bounds.max.x, 5.5f, 1e-5f);
  for (size_t t = 0; t < merged.indices.size(); t += 3) {
    uint32_t a = merged.indices[t], b = merged.indices[t + 1], c = merged.indices[t + 2];
    Vec3 face = glm::cross(merged.positions[b] - merged.positions[a], merged.positions[c] - merged.positions[a]);
    // One vertex normal is enough here, since a box's corners aren't shared between faces and all
    // three normals of a triangle are equal.
    ASSERT_GT(glm::dot(face, merged.normals[a]), 0.f) << "triangle " << t / 3;
  }
}

// Turned by 45 degrees, the corners reach the square root of 2, about 1.414, along both X and Z,
// so the X maximum is 11.414. All corners must be transformed: rotating just min and max would
// leave one horizontal axis with no extent.
TEST(Bounds, TransformedBoxHoldsTheRotatedCorners) {
  Bounds b{{-1, -1, -1}, {1, 1, 1}};
  Mat4 m = glm::translate(Mat4(1.f), Vec3(10, 0, 0)) * glm::mat4_cast(math::angleAxis(45.f, Vec3(0, 1, 0)));
  Bounds t = b.transformed(m);
  EXPECT_NEAR(t.max.x, 10 + std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(t.min.z, -std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(t.max.y, 1.f, 1e-4f);
}

class Models : public ::testing::Test {
 protected:
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
};

// Body and Cab spell out equal materials separately, and these must still count as one for the
// merge. The parts list itself stays at three entries.
TEST_F(Models, PartsWithOneMaterialMergeIntoOneSubmesh) {
  std::string err;
  auto model = Model::fromJson(Json::parse(R"({"parts": [
      {"name": "Body", "mesh": "Box", "params": {"size": [2, 1, 3]}, "position": [0, 1, 0],
       "material": {"shader": "Lit", "properties": {"_Color": [1, 0.8, 0]}}},
      {"name": "Cab", "mesh": "Box", "position": [0, 2, -0.5],
       "material": {"shader": "Lit", "properties": {"_Color": [1, 0.8, 0]}}},
      {"name": "Wheel", "mesh": "Cylinder", "params": {"radius": 0.5, "height": 0.3}, "position": [1.2, 0.5, 1], "rotation": [0, 0, 90],
       "material": {"shader": "Lit", "properties": {"_Color": [0.1, 0.1, 0.1]}}}]})"),
                               err);
  ASSERT_TRUE(model) << err;
  EXPECT_EQ(model->parts.size(), 3u);
  ASSERT_EQ(model->submeshes().size(), 2u);
  // Two boxes of 24 vertices each.
  EXPECT_EQ(model->submeshes()[0].mesh->vertexCount(), 48u);
  Bounds b = model->bounds();
  EXPECT_NEAR(b.max.y, 2.5f, 1e-4f);
  // The turn lays the cylinder's 0.3 height along X, so it reaches 1.2 + 0.15 = 1.35. Without the
  // rotation its radius would take it to 1.7.
  EXPECT_NEAR(b.max.x, 1.35f, 1e-4f) << "the wheel turned on its side";
  EXPECT_NEAR(b.min.z, -1.5f, 1e-4f);
}

TEST_F(Models, CoarseShapesKeepTheSubmeshesWithAboutAQuarterOfTheTriangles) {
  auto pine = Resources::load<Model>("Models/Pine");
  ASSERT_TRUE(pine);
  const auto& full = pine->submeshes();
  const auto& coarse = pine->submeshes(true);
  // Equal counts are asserted first because the loop pairs the two lists by index.
  ASSERT_EQ(coarse.size(), full.size());
  size_t fullTris = 0, coarseTris = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    EXPECT_EQ(coarse[i].material, full[i].material) << "material slot " << i;
    EXPECT_EQ(coarse[i].castShadows, full[i].castShadows) << i;
    fullTris += full[i].mesh->triangleCount();
    coarseTris += coarse[i].mesh->triangleCount();
    // The same size: a coarse crown still covers what the full one does.
    EXPECT_NEAR(coarse[i].mesh->bounds.size().x, full[i].mesh->bounds.size().x, 0.15f * full[i].mesh->bounds.size().x) << i;
    // The top is held much tighter than the width. Fewer segments can narrow a round shape, a
    // hexagon across its flats being about 13% narrower than its circle, but they needn't lower
    // it.
    EXPECT_NEAR(coarse[i].mesh->bounds.max.y, full[i].mesh->bounds.max.y, 1e-3f) << i;
  }
  // Together the two limits keep the coarse total between a sixth and a third of the full one: for
  // 1200 triangles, more than 200 and fewer than 400.
  EXPECT_LT(coarseTris * 3, fullTris);
  EXPECT_GT(coarseTris * 6, fullTris);

  // Only round shapes have coarse forms, never below a hexagon; a model of
  // boxes draws its one set of meshes either way.
  std::string err;
  auto crate = Model::fromJson(Json::parse(R"({"parts": [{"mesh": "Box"}, {"mesh": "Box", "position": [0, 1, 0]}]})"), err);
  ASSERT_TRUE(crate) << err;
  // Addresses are compared, not contents, so a second identical list would fail.
  EXPECT_EQ(&crate->submeshes(true), &crate->submeshes());
  auto rods = Model::fromJson(Json::parse(R"({"parts": [{"mesh": "Cylinder", "params": {"segments": 8}},
      {"mesh": "Cylinder", "params": {"segments": 6}, "position": [2, 0, 0]}]})"), err);
  ASSERT_TRUE(rods) << err;
  // Eight segments drop to six, not to a quarter of eight, so the lower limit wins over the
  // reduction.
  EXPECT_EQ(rods->parts[0].coarseMesh->triangleCount(), Mesh::cylinder(0.5f, 2.f, 6)->triangleCount());
  EXPECT_EQ(rods->parts[1].coarseMesh, nullptr) << "a hexagon is as coarse as it gets";
}

TEST_F(Models, EveryShippedModelFileLoads) {
  auto dir = std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "resources" / "Models";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  Log::Capture log;
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    auto model = Resources::load<Model>("Models/" + e.path().stem().string());
    // ASSERT stops at the first file that fails, since the lines below dereference the model.
    ASSERT_TRUE(model) << e.path();
    EXPECT_FALSE(model->submeshes().empty()) << e.path();
    EXPECT_GT(model->bounds().size().y, 0.f) << e.path();
    ++count;
  }
  EXPECT_GT(count, 0);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.entries().empty() ? "" : log.entries().front().message);
}

TEST_F(Models, BadPartsAreNamedInTheError) {
  Log::setQuiet(true);
  std::string err;
  EXPECT_FALSE(Model::fromJson(Json::parse(R"({"parts": [{"mesh": "Box"}, {"mesh": "Blob"}]})"), err));
  // Parts are numbered from zero: the valid Box is parts[0] and the unknown shape is parts[1].
  EXPECT_THAT(err, ::testing::HasSubstr("parts[1]"));
  EXPECT_FALSE(Model::fromJson(Json::parse(R"({"parts": [{"mesh": "Box", "position": [1, 2]}]})"), err));
  EXPECT_THAT(err, ::testing::HasSubstr("position"));
  EXPECT_FALSE(Model::fromJson(Json::parse(R"({"pieces": []})"), err));
  Log::setQuiet(false);
}

}  // namespace

// Heightfields, meshes, capsules and the collider data that cannot make a
// shape (logged, skipped).
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Builds heightfield, mesh and capsule colliders and checks them through what touches them: rays
// cast straight down, and bodies that land, slide or fall. The shared heightfield is placed by its
// corner, so its 40 m square is centred on the origin and its bump stands at x = 0, z = 0.
// Expected heights come from sampleHeight or from the shape's dimensions, and bad data is judged
// by the logged errors and by a body falling on.
class ShapeTest : public PhysicsWorldTest {
 protected:
  // A 9 × 9 grid over 40 × 40 m rising towards +x, with a bump.
  HeightfieldCollider* hills() {
    GameObject* g = GameObject::create("Hills");
    g->transform().setPosition(Vec3(-20, 0, -20));
    auto* h = g->addComponent<HeightfieldCollider>();
    std::vector<float> heights;
    // Samples go row by row, x fastest, 5 m apart (40 m over 8 cells). Heights are scaled by the
    // size's y of 2, so the bump at (4, 4) reaches (1 + 1) * 2 = 4 m.
    for (int z = 0; z < 9; ++z)
      for (int x = 0; x < 9; ++x) heights.push_back(0.25f * float(x) + ((x == 4 && z == 4) ? 1.f : 0.f));
    h->setHeights(heights, 9, 9);
    h->setSize(Vec3(40, 2, 40));
    return h;
  }
};

TEST_F(ShapeTest, HeightfieldSurfaceMatchesItsSamples) {
  HeightfieldCollider* h = hills();
  step();
  // The last point falls at grid (4.2, 4.3), in a cell touching the bump. There the height depends
  // on which diagonal splits the cell, so sampleHeight and the collision shape must split it
  // alike.
  for (Vec3 p : {Vec3(0, 0, 0), Vec3(-17, 0, 3), Vec3(12.5f, 0, -8.2f), Vec3(1, 0, 1.5f)}) {
    SCOPED_TRACE(p.x);
    float expect = h->sampleHeight(p);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(p + Vec3(0, 50, 0), Vec3(0, -1, 0), &hit));
    EXPECT_EQ(hit.collider, h);
    EXPECT_NEAR(hit.point.y, expect, 2e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
  }
  // Corners: height x * 0.25 * 2 at x = 0 and x = 8.
  EXPECT_NEAR(h->sampleHeight(Vec3(-20, 0, -20)), 0.f, 1e-5f);
  EXPECT_NEAR(h->sampleHeight(Vec3(20, 0, 20)), 4.f, 1e-5f);
  // Outside the field the height is NaN, which compares false with everything, so callers must
  // test for it with isnan.
  EXPECT_TRUE(std::isnan(h->sampleHeight(Vec3(30, 0, 0))));
}

TEST_F(ShapeTest, BallRestsOnTheHeightfield) {
  HeightfieldCollider* h = hills();
  GameObject* ball = sphere("Ball", Vec3(-15, 10, 10), 0.5f, 1);
  // With x and z frozen the ball cannot roll down the slope. The slope is only 0.1, so resting on
  // it lifts the centre barely more than the radius above the ground below.
  ball->getComponent<Rigidbody>()->setConstraints(FreezePositionX | FreezePositionZ);
  step(150);
  float ground = h->sampleHeight(ball->transform().position());
  EXPECT_NEAR(ball->transform().position().y, ground + 0.5f, 0.1f);
}

TEST_F(ShapeTest, BoxSlidesDownAStaticMeshRamp) {
  // A 30-degree ramp falling towards -x, with no friction on its face.
  GameObject* ramp = GameObject::create("Ramp");
  auto* m = ramp->addComponent<MeshCollider>();
  float h = std::tan(30.f * math::kDeg2Rad) * 10.f;
  // Two triangles share the diagonal from vertex 0 to vertex 2, both wound so that their normals
  // point up.
  m->setMesh({Vec3(0, 0, -5), Vec3(0, 0, 5), Vec3(10, h, 5), Vec3(10, h, -5)}, {0, 1, 2, 0, 2, 3});
  m->setFriction(0);
  // At x = 8 the ramp is 0.8 * h high, about 4.62 m. One metre more lets the crate's uphill edge
  // clear the face at the start.
  GameObject* crate = box("Crate", Vec3(8, h * 0.8f + 1.f, 0), Vec3(1, 1, 1), 1);
  crate->getComponent<BoxCollider>()->setFriction(0);
  step(60);
  EXPECT_LT(crate->transform().position().x, 6.f);
}

TEST_F(ShapeTest, CapsuleStandsOnItsEnd) {
  ground();
  GameObject* g = GameObject::create("Post");
  g->transform().setPosition(Vec3(0, 3, 0));
  auto* r = g->addComponent<Rigidbody>();
  // Without this the capsule could tip over on its round end.
  r->setFreezeRotation(true);
  auto* c = g->addComponent<CapsuleCollider>();
  c->setRadius(0.25f);
  // The height includes both round ends, so the centre rests at 1.0; if they came on top of it, it
  // would be 1.25.
  c->setHeight(2.f);
  step(100);
  EXPECT_NEAR(g->transform().position().y, 1.f, 0.05f);
}

TEST_F(ShapeTest, UnusableDataIsLoggedAndSkipped) {
  Log::Capture log;
  Log::setQuiet(true);
  ground();
  GameObject* bad = GameObject::create("BadHills");
  // A 2 × 2 grid needs four heights, but only three are given.
  bad->addComponent<HeightfieldCollider>()->setHeights({1, 2, 3}, 2, 2);
  GameObject* rock = GameObject::create("Rock");
  rock->transform().setPosition(Vec3(5, 2, 0));
  rock->addComponent<Rigidbody>();
  rock->addComponent<MeshCollider>()->setMesh({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {0, 1, 2});
  GameObject* broken = GameObject::create("Broken");
  // Index 7 points past the single vertex.
  broken->addComponent<MeshCollider>()->setMesh({Vec3(0, 0, 0)}, {0, 1, 7});
  step(100);
  Log::setQuiet(false);
  EXPECT_TRUE(log.contains(LogLevel::Error, "HeightfieldCollider needs columns"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "cannot move with a dynamic Rigidbody"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "uses a vertex out of range"));
  // The rock's concave mesh was skipped: it fell through nothing but air.
  EXPECT_LT(rock->transform().position().y, -10.f);
  // A convex one works.
  rock->transform().setPosition(Vec3(5, 2, 0));
  // The fourth vertex gives the shape volume. Its lowest points are at local y = 0, so on the
  // ground the object's own height ends near 0.
  rock->getComponent<MeshCollider>()->setMesh({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}, {0, 1, 2});
  rock->getComponent<MeshCollider>()->setConvex(true);
  // Clears the speed gained during the long fall, so the second drop starts from rest.
  rock->getComponent<Rigidbody>()->setVelocity(Vec3(0));
  step(100);
  EXPECT_NEAR(rock->transform().position().y, 0.f, 0.1f);
}

}  // namespace
}  // namespace physics_test

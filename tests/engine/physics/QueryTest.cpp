// Raycasts (masks, triggers, unlimited length, all hits) and sphere overlaps.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Rays and spheres are checked against a fixed row of boxes along +z, with one more box raised to
// y = 5. The boxes are centred on their positions, so a ray from the origin meets a 1 m box half a
// metre before its centre: the one at 10 is hit at 9.5. Layers, trigger flags and distances are
// chosen so that each filter changes which box is found first. Moving a box in SetUp therefore
// changes the numbers expected throughout.
class QueryTest : public PhysicsWorldTest {
 protected:
  // Along +z from the origin: a trigger at 3, a box on "Ignore Raycast" at
  // 5, a box on layer 8 at 10, a body's child box on layer 9 at 15, and a
  // far wall on layer 0 at 1000.
  void SetUp() override {
    // The base SetUp creates the world, so it must run before any object is made.
    PhysicsWorldTest::SetUp();
    GameObject* zone = box("Zone", Vec3(0, 0, 3), Vec3(1, 1, 1));
    zone->getComponent<BoxCollider>()->setTrigger(true);
    box("Hidden", Vec3(0, 0, 5), Vec3(1, 1, 1))->setLayer(2);
    box("Stone", Vec3(0, 0, 10), Vec3(1, 1, 1))->setLayer(8);
    GameObject* cart = GameObject::create("Cart");
    cart->transform().setPosition(Vec3(0, 0, 14));
    auto* r = cart->addComponent<Rigidbody>();
    r->setIsKinematic(true);
    // Cargo and Bin have mass 0 and so no Rigidbody of their own; they belong to Cart's body.
    // Their positions are in world space, and Cargo sits above the row where rays at y = 0 miss
    // it.
    box("Cargo", Vec3(0, 5, 14), Vec3(1, 1, 1), 0, cart);
    box("Bin", Vec3(0, 0, 15), Vec3(1, 1, 1), 0, cart)->setLayer(9);
    box("Wall", Vec3(0, 0, 1000), Vec3(50, 50, 1));
    step();
  }
};

// When `hit` is null the test stops after checking that nothing was found, and `distance` is not
// read.
struct RayCase {
  const char* name;
  LayerMask mask;
  QueryTriggerInteraction triggers;
  float maxDistance;
  const char* hit;  // nullptr: nothing
  float distance;
};

class RaycastTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, ClosestHit) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  // The direction has length 2 on purpose: distances must still come out in metres. Zone has to be
  // reported at 2.5, not at 1.25 as a multiple of the direction.
  bool found = Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 2), &hit, c.maxDistance, c.mask, c.triggers);
  if (!c.hit) {
    // The message is only evaluated when the expectation fails, which means something was hit and
    // the collider is set.
    EXPECT_FALSE(found) << hit.collider->gameObject()->name();
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->gameObject()->name(), c.hit);
  EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  EXPECT_NEAR(hit.point.z, c.distance, 2e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
}

constexpr LayerMask kAll = Layers::kAll;
constexpr LayerMask kDefault = Layers::kDefaultRaycastLayers;
using Q = QueryTriggerInteraction;

// Each name becomes part of a test name, so it must be unique and hold only letters, digits or
// underscores. TooShort stops at 500, well before the wall's face at 999.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(RayCase{"TriggersByDefault", kDefault, Q::UseGlobal, Physics::kInfinity, "Zone", 2.5f},
                      RayCase{"TriggersIgnored", kDefault, Q::Ignore, Physics::kInfinity, "Stone", 9.5f},
                      RayCase{"IgnoreRaycastSeenWithAllLayers", kAll, Q::Ignore, Physics::kInfinity, "Hidden", 4.5f},
                      RayCase{"MaskPicksLayer9OnABody", 1u << 9, Q::Collide, Physics::kInfinity, "Bin", 14.5f},
                      RayCase{"UnlimitedReachesFarWall", 1u << 0, Q::Ignore, Physics::kInfinity, "Wall", 999.5f},
                      RayCase{"TooShort", 1u << 0, Q::Ignore, 500.f, nullptr, 0},
                      RayCase{"EmptyMask", 0u, Q::Collide, Physics::kInfinity, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, HitOnABodyNamesTheMemberAndTheBody) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Cargo");
  // The hit reports the child that was struck as collider and transform, but the parent's body as
  // rigidbody.
  EXPECT_EQ(hit.rigidbody(), GameObject::find("Cart")->getComponent<Rigidbody>());
  EXPECT_EQ(hit.transform(), &GameObject::find("Cart/Cargo")->transform());
}

TEST_F(QueryTest, AllHitsNearestFirst) {
  auto hits = Physics::raycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), Physics::kInfinity, kAll, Q::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Hidden", "Stone", "Bin", "Wall"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  // Within 8 m lie only Zone, dropped as a trigger, and Hidden, which the default mask leaves out;
  // Stone begins at 9.5.
  EXPECT_EQ(Physics::raycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), 8.f, kDefault, Q::Ignore).size(), 0u);
}

TEST_F(QueryTest, DegenerateRaysHitNothing) {
  // Zone would be hit at 2.5 by a valid ray, so these fail because of the zero direction or the
  // length. The null hit pointer is allowed.
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 0)));
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), nullptr, 0.f));
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), nullptr, -3.f));
}

TEST_F(QueryTest, GlobalTriggerSetting) {
  Physics::setQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Stone");
  // An explicit Collide overrides the global setting, which only applies to queries left at
  // UseGlobal.
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, Physics::kInfinity, kDefault, Q::Collide));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Zone");
}

TEST_F(QueryTest, ColliderEnabledThisFrameIsSeenAtOnce) {
  // No step runs between creating the box and the query. Its near face at 1.0 lies in front of
  // Zone's at 2.5.
  box("New", Vec3(0, 0, 1.5f), Vec3(1, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "New");
}

TEST_F(QueryTest, OverlapSphere) {
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name());
    // Sorted so that the comparison does not depend on the order in which overlaps are returned.
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere spans z 2.8 to 5.2 and reaches both boxes. Unlike a raycast's default mask, the
  // overlap's default includes Hidden's layer 2.
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 0, 4), 1.2f)), (std::vector<std::string>{"Hidden", "Zone"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 0, 4), 1.2f, kAll, Q::Ignore)), (std::vector<std::string>{"Hidden"}));
  // Bin and Cargo are both 2.0 m from the centre, inside the radius of 2.2, so the mask alone
  // picks between two colliders of one body.
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 2.5f, 14.5f), 2.2f, 1u << 9)), (std::vector<std::string>{"Bin"}));
  EXPECT_TRUE(Physics::overlapSphere(Vec3(0, 0, 7.5f), 1.f).empty());
}

}  // namespace
}  // namespace physics_test

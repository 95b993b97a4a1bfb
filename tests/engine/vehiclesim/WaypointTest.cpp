// Linked waypoints: a chain links its children in order and loops (keeping
// waypoints a scene already set up), links again after changes, and a small
// driver using nothing but the vehicle's inputs, read-backs and the links
// takes a real truck round a square, visiting every corner in order.
#include <algorithm>

#include "VehicleFixture.h"

namespace vehiclesim_test {
namespace {

std::vector<std::string> namesOf(const std::vector<VehicleWaypoint*>& points) {
  std::vector<std::string> out;
  for (VehicleWaypoint* p : points) out.push_back(p->gameObject()->name());
  return out;
}

// The names met walking nextPoint from `from`, stopping after `limit` steps
// or at the end of the chain.
std::vector<std::string> walk(VehicleWaypoint* from, int limit) {
  std::vector<std::string> out;
  for (VehicleWaypoint* p = from; p && int(out.size()) < limit; p = p->nextPoint.get()) out.push_back(p->gameObject()->name());
  return out;
}

using Names = std::vector<std::string>;

TEST_F(VehicleTest, AChainFromASceneLinksItsChildrenInOrderAndLoops) {
  ASSERT_TRUE(world->loadSceneFromString(R"({"objects": [
    {"name": "Loop", "components": [{"type": "VehicleWaypointChain"}], "children": [
      {"name": "C", "transform": {"position": [3, 0, 0]}},
      {"name": "A", "transform": {"position": [1, 0, 0]},
       "components": [{"type": "VehicleWaypoint", "speed": 0.3, "radius": 2}]},
      {"name": "B", "transform": {"position": [2, 0, 0]}},
      {"name": "D", "transform": {"position": [4, 0, 0]}, "children": [
        {"name": "Below", "components": [{"type": "VehicleWaypoint"}]}]}]},
    {"name": "Open", "components": [{"type": "VehicleWaypointChain", "loop": false}], "children": [
      {"name": "P"}, {"name": "Q"}]},
    {"name": "Hand", "components": [{"type": "VehicleWaypoint", "nextPoint": "Loop/A", "speed": 0.5}]}]})"));
  auto* loop = GameObject::find("Loop")->getComponent<VehicleWaypointChain>();
  // Child order, not names or places; only direct children.
  EXPECT_EQ(namesOf(loop->points()), (Names{"C", "A", "B", "D"}));
  EXPECT_EQ(walk(loop->points().front(), 6), (Names{"C", "A", "B", "D", "C", "A"}));
  EXPECT_EQ(GameObject::find("Loop/D/Below")->getComponent<VehicleWaypoint>()->nextPoint.get(), nullptr);
  // The waypoint the scene set up is kept with its values; the rest get defaults.
  auto* a = GameObject::find("Loop/A")->getComponent<VehicleWaypoint>();
  EXPECT_EQ(GameObject::find("Loop/A")->getComponents<VehicleWaypoint>().size(), 1u);
  EXPECT_FLOAT_EQ(a->speed, 0.3f);
  EXPECT_FLOAT_EQ(a->radius, 2.f);
  auto* b = GameObject::find("Loop/B")->getComponent<VehicleWaypoint>();
  EXPECT_FLOAT_EQ(b->speed, 1.f);
  EXPECT_FLOAT_EQ(b->radius, 10.f);

  auto* open = GameObject::find("Open")->getComponent<VehicleWaypointChain>();
  EXPECT_EQ(walk(open->points().front(), 5), (Names{"P", "Q"}));

  // A waypoint linked by hand in the scene.
  auto* hand = GameObject::find("Hand")->getComponent<VehicleWaypoint>();
  EXPECT_EQ(hand->nextPoint.get(), a);
  EXPECT_FLOAT_EQ(hand->speed, 0.5f);
}

TEST_F(VehicleTest, RelinkTakesInChangedChildren) {
  GameObject* path = GameObject::create("Path");
  for (const char* n : {"A", "B", "C"}) GameObject::create(n, path);
  auto* chain = path->addComponent<VehicleWaypointChain>();
  EXPECT_EQ(walk(chain->points().front(), 4), (Names{"A", "B", "C", "A"}));
  GameObject::create("D", path);
  GameObject::find("Path/A")->transform().setParent(nullptr);
  chain->Relink();
  EXPECT_EQ(walk(chain->points().front(), 4), (Names{"B", "C", "D", "B"}));
}

TEST_F(VehicleTest, LinkWaypointsSkipsMissingObjects) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  auto points = linkWaypoints({a, nullptr, b}, true);
  EXPECT_EQ(namesOf(points), (Names{"A", "B"}));
  EXPECT_EQ(walk(points.front(), 3), (Names{"A", "B", "A"}));
  points = linkWaypoints({a}, false);
  EXPECT_EQ(points.front()->nextPoint.get(), nullptr);
  EXPECT_TRUE(linkWaypoints({}, true).empty());
}

// Drives towards its target waypoint at the waypoint's speed and moves on to
// the next one once inside its radius, like the game's computer drivers.
class SquareDriver : public Behaviour {
 public:
  VehicleWaypoint* target = nullptr;
  std::vector<std::string> visited;
  float topSpeed = 10.f;  // m/s at waypoint speed 1

  void FixedUpdate() override {
    auto* v = getComponent<VehicleParent>();
    if (!target || !v) return;
    Vec3 to = target->transform().position() - transform().position();
    to.y = 0;
    if (glm::dot(to, to) <= target->radius * target->radius) {
      visited.push_back(target->gameObject()->name());
      target = target->nextPoint.get();
      if (!target) return;
      to = target->transform().position() - transform().position();
      to.y = 0;
    }
    Vec3 dir = glm::normalize(to);
    float lookDot = glm::dot(v->forwardDir(), dir);
    float steerDot = glm::dot(v->rightDir(), dir);
    v->SetSteer(lookDot < 0 ? (steerDot < 0 ? -1.f : 1.f) : std::clamp(steerDot * 2.f, -1.f, 1.f));
    float forward = v->localVelocity().z;
    float wanted = topSpeed * target->speed * (lookDot > 0.7f ? 1.f : 0.5f);
    bool grounded = v->groundedWheels() > 0;
    v->SetAccel(grounded && forward < wanted ? 1.f : 0.f);
    v->SetBrake(forward > wanted + 2.f ? 0.5f : 0.f);
  }
};

TEST_F(VehicleTest, ADriverFollowsTheLinkedWaypointsRoundASquare) {
  ground();
  GameObject* path = GameObject::create("Square");
  const Vec3 corners[] = {Vec3(0, 0, 30), Vec3(30, 0, 30), Vec3(30, 0, 0), Vec3(0, 0, 0)};
  const char* names[] = {"N", "NE", "E", "Home"};
  for (int i = 0; i < 4; ++i) GameObject::create(names[i], path)->transform().setPosition(corners[i]);
  auto* chain = path->addComponent<VehicleWaypointChain>();
  for (VehicleWaypoint* p : chain->points()) {
    p->radius = 5;
    p->speed = 0.7f;
  }
  VehicleParent* v = truck(Vec3(0, 0.8f, 5));
  auto* assist = v->gameObject()->addComponent<VehicleAssist>();
  auto* driver = v->gameObject()->addComponent<SquareDriver>();
  driver->target = chain->points().front();
  bool everRolled = false;
  for (int i = 0; i < 3000 && driver->visited.size() < 9; ++i) {
    step();
    everRolled = everRolled || assist->rolledOver();
  }
  // Two laps and back to the first corner, in order.
  EXPECT_EQ(driver->visited, (Names{"N", "NE", "E", "Home", "N", "NE", "E", "Home", "N"}));
  EXPECT_FALSE(everRolled);
  EXPECT_EQ(v->groundedWheels(), 4);
}

}  // namespace
}  // namespace vehiclesim_test

// The bike camera chasing a bike through views, walls and a crash, stepped
// frame by frame at different frame rates.
#include <gtest/gtest.h>

#include "MotorbikeFixture.h"
#include "engine/Log.h"

namespace motorbike_test {
namespace {

// Moves its object along a path that is a function of game time, facing
// along it, so the path is the same at every frame rate.
class Glide : public Behaviour {
 public:
  float speed = 15.f;
  float radius = 0;  // 0: straight along +x; else a circle round the origin
  void Update() override {
    float t = float(Time::time());
    if (radius <= 0) {
      transform().setPosition(Vec3(speed * t, 0, 0));
      transform().setEulerAngles(Vec3(0, 90, 0));
    } else {
      float a = speed * t / radius;  // radians
      transform().setPosition(Vec3(radius * std::sin(a), 0, radius * std::cos(a)));
      transform().setRotation(math::lookRotation(Vec3(std::cos(a), 0, -std::sin(a))));
    }
  }
};

class BikeCameraTest : public MotorbikeTest {
 protected:
  GameObject* glider(float speed, float radius = 0) {
    GameObject* g = GameObject::create("Glider");
    auto* glide = g->addComponent<Glide>();
    glide->speed = speed;
    glide->radius = radius;
    return g;
  }
  // Where the current view rests behind an upright object.
  static Vec3 restingPlace(const BikeCamera& cam, const GameObject& bike) {
    const BikeCameraView& v = cam.currentView();
    const Transform& t = bike.transform();
    Vec3 back = t.forward();
    back.y = 0;
    return t.position() - glm::normalize(back) * v.distance + Vec3(0, v.height, 0);
  }
  static float lookError(const BikeCamera& cam, const Vec3& point) {
    return 1.f - glm::dot(cam.transform().forward(), glm::normalize(point - cam.transform().position()));
  }
};

struct Start {
  const char* name;
  Vec3 offset;  // from the bike's start
};

TEST_F(BikeCameraTest, SettlesBehindAMovingBikeFromAnyStartAtAnyFrameRate) {
  const Start starts[] = {{"behind", {-10, 3, 0}},      {"ahead", {12, 2, 0}},       {"beside", {0, 1, 9}},
                          {"high above", {0, 40, 0}},    {"on the bike", {0, 0, 0}},  {"far away", {-300, 50, 400}}};
  for (double fps : {30.0, 144.0}) {
    for (const Start& s : starts) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(fps)) + " fps");
      makeWorld("");
      GameObject* bike = glider(15);
      BikeCamera* cam = makeCamera(s.offset);
      cam->target = bike;
      run(6.0, fps);
      Vec3 rest = restingPlace(*cam, *bike);
      EXPECT_LT(glm::distance(cam->transform().position(), rest), 0.05f);
      EXPECT_LT(lookError(*cam, bike->transform().position() + Vec3(0, cam->currentView().lookHeight, 0)), 1e-4f);
      EXPECT_NEAR(cam->camera()->fieldOfView, cam->currentView().fieldOfView, 0.01f);
    }
  }
}

TEST_F(BikeCameraTest, TakesTheSamePathAt30And144Fps) {
  // A bike circling, a view change half way: the camera's place at each
  // whole second must not depend on how many frames led there.
  auto trace = [&](double fps) {
    makeWorld("");
    GameObject* bike = glider(12, 25);
    BikeCamera* cam = makeCamera(Vec3(30, 6, 10));
    cam->target = bike;
    std::vector<Vec3> at;
    for (int second = 1; second <= 6; ++second) {
      if (second == 3) cam->NextView();
      run(1.0, fps);
      at.push_back(cam->transform().position());
    }
    return at;
  };
  std::vector<Vec3> slow = trace(30), fast = trace(144);
  ASSERT_EQ(slow.size(), fast.size());
  for (size_t i = 0; i < slow.size(); ++i) {
    SCOPED_TRACE("second " + std::to_string(i + 1));
    EXPECT_LT(glm::distance(slow[i], fast[i]), 0.1f);
  }
  // It really was moving and turning, not resting.
  EXPECT_GT(glm::distance(slow.front(), slow.back()), 10.f);
}

TEST_F(BikeCameraTest, CameraButtonCyclesThroughDistinctViews) {
  GameObject* bike = GameObject::create("Bike");
  bike->transform().setPosition(Vec3(3, 0, 4));
  BikeCamera* cam = makeCamera();
  cam->setTarget(bike);
  ASSERT_GE(cam->views.size(), 3u);
  std::vector<Vec3> offsets;
  for (size_t i = 0; i <= cam->views.size(); ++i) {
    SCOPED_TRACE("view " + std::to_string(cam->view));
    run(5.0, 60);
    Vec3 offset = cam->transform().position() - bike->transform().position();
    const BikeCameraView& v = cam->currentView();
    EXPECT_NEAR(offset.z, -v.distance, 0.02f);
    EXPECT_NEAR(offset.y, v.height, 0.02f);
    EXPECT_NEAR(offset.x, 0.f, 0.02f);
    offsets.push_back(offset);
    // The HUD's camera button goes through the registered method.
    ASSERT_TRUE(callMethod(*cam, "NextView"));
  }
  // Every view sits elsewhere, and the last press came back round to the first.
  for (size_t i = 0; i + 1 < cam->views.size(); ++i)
    for (size_t j = i + 1; j < cam->views.size(); ++j) EXPECT_GT(glm::distance(offsets[i], offsets[j]), 0.5f);
  EXPECT_LT(glm::distance(offsets.front(), offsets.back()), 0.02f);

  Log::Capture log;
  Log::setQuiet(true);
  cam->setView(7);
  Log::setQuiet(false);
  EXPECT_EQ(cam->view, 1);
  EXPECT_TRUE(log.contains(LogLevel::Error, "view 7"));
}

TEST_F(BikeCameraTest, AWallBetweenCameraAndBikePullsTheCameraInFrontOfIt) {
  ground();
  makeBike();
  driver->riding = false;
  BikeCamera* cam = makeCamera();
  cam->setTarget(bike);
  cam->snap();
  run(1.0, 60);
  const float free = glm::distance(cam->transform().position(), bike->transform().position());
  ASSERT_LT(cam->transform().position().z, -4.f);

  // Things that move never pull it in: a loose ball floating through the view.
  sphere("Ball", Vec3(0, 1.95f, -3), 0.4f, 1)->getComponent<Rigidbody>()->setUseGravity(false);
  run(0.1, 60);
  EXPECT_NEAR(glm::distance(cam->transform().position(), bike->transform().position()), free, 0.01f);

  // A wall rises 3 m behind the bike: in front of it at once, in the same frame.
  GameObject* wall = box("Wall", Vec3(0, 2, -3), Vec3(10, 4, 0.4f));
  run(1.0 / 60, 60);
  const Vec3 p = cam->transform().position();
  EXPECT_GT(p.z, -3.f + 0.2f) << "the camera stays in front of the wall";
  const Vec3 look = bike->transform().position() + Vec3(0, cam->currentView().lookHeight, 0);
  EXPECT_LT(lookError(*cam, look), 1e-4f);
  RaycastHit hit;
  bool blocked = Physics::raycast(p, look - p, &hit, glm::distance(p, look), Layers::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore) &&
                 hit.collider->gameObject() == wall;
  EXPECT_FALSE(blocked);
  run(1.0, 60);
  const float pulled = glm::distance(cam->transform().position(), bike->transform().position());
  EXPECT_GT(cam->transform().position().z, -3.f + 0.2f) << "and stays there";

  // The wall goes: the camera eases back out to its view's distance.
  wall->setActive(false);
  run(3.0 / 60, 60);
  const float easing = glm::distance(cam->transform().position(), bike->transform().position());
  EXPECT_GT(easing, pulled + 0.05f);
  EXPECT_LT(easing, (pulled + free) / 2) << "eases out, no jump";
  run(5.0, 60);
  EXPECT_NEAR(glm::distance(cam->transform().position(), bike->transform().position()), free, 0.02f);
}

// With keepClear set, a wall behind the bike that would pull the camera
// close lifts it over the wall instead: it stays that far from the point it
// looks at, sees the bike past the wall, keeps off the wall's face, and
// settles back down behind the bike once the wall is gone.
TEST_F(BikeCameraTest, WithKeepClearAWallLiftsTheCameraOverItInsteadOfIntoTheBike) {
  ground();
  makeBike();
  driver->riding = false;
  BikeCamera* cam = makeCamera();
  cam->keepClear = 3.5f;
  cam->setTarget(bike);
  cam->snap();
  run(1.0, 60);
  const Vec3 free = cam->transform().position();
  const Vec3 look = bike->transform().position() + Vec3(0, cam->currentView().lookHeight, 0);
  EXPECT_FLOAT_EQ(cam->lift(), 0.f);

  // A wall 2.4 m high rises 2.5 m behind the bike: pulling in would put the
  // camera 2 m from the look point, at the rider's back.
  GameObject* wall = box("Wall", Vec3(0, 1.2f, -2.5f), Vec3(10, 2.4f, 0.4f));
  run(1.0 / 60, 60);
  const Vec3 p = cam->transform().position();
  EXPECT_GT(cam->lift(), 0.f);
  EXPECT_GE(glm::distance(p, look), 3.5f - 1e-3f) << "as far from the look point as asked";
  EXPECT_GT(p.y, free.y) << "lifted";
  RaycastHit hit;
  bool blocked = Physics::raycast(p, look - p, &hit, glm::distance(p, look), Layers::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore) &&
                 hit.collider->gameObject() == wall;
  EXPECT_FALSE(blocked) << "sees the bike over the wall";
  for (Collider* c : Physics::overlapSphere(p, cam->wallPadding * 0.9f)) EXPECT_NE(c->gameObject(), wall);

  // The wall goes: the camera settles back to its place behind the bike.
  wall->setActive(false);
  run(5.0, 60);
  EXPECT_NEAR(cam->lift(), 0.f, 0.05f);
  EXPECT_NEAR(glm::distance(cam->transform().position(), free), 0.f, 0.05f);
}

TEST_F(BikeCameraTest, WatchesTheRidersHeadOnlyOnceTheRiderIsDown) {
  ground();
  makeBike();
  BikeCamera* cam = makeCamera(Vec3(0, 3, -8));
  // As the spawner does: the head point for slow motion, the bike as target.
  cam->slowMoToFollow = headFollow;
  cam->target = bike;
  run(3.0, 60);
  // Riding: the head point is set, but the camera chases the bike.
  EXPECT_FALSE(cam->followingSlowMo());
  EXPECT_LT(glm::distance(cam->transform().position(), restingPlace(*cam, *bike)), 0.05f);

  // The crash, as the rider's death does it: the rider falls off, the bike
  // is stopped and thrown aside.
  rider->makeDie();
  driver->riding = false;
  bikeBody->setVelocity(Vec3(0));
  bike->transform().setPosition(bike->transform().position() + Vec3(40, 0, 0));
  EXPECT_TRUE(cam->followingSlowMo());
  Vec3 before = cam->transform().position();
  run(1.0 / 60, 60);
  EXPECT_LT(glm::distance(cam->transform().position(), before), 0.5f) << "drifts after the head, no cut";
  run(10.0, 60);
  Vec3 headAt = headFollow->transform().position();
  EXPECT_LT(headAt.y, 0.6f) << "the head is on the ground";
  EXPECT_LT(lookError(*cam, headAt), 2e-3f);
  Vec3 off = cam->transform().position() - headAt;
  EXPECT_NEAR(glm::length(Vec3(off.x, 0, off.z)), cam->slowMoDistance, 0.3f);
  EXPECT_NEAR(off.y, cam->slowMoHeight, 0.3f);

  // Back on the bike: chasing again.
  rider->reset();
  EXPECT_FALSE(cam->followingSlowMo());
  run(5.0, 60);
  EXPECT_LT(glm::distance(cam->transform().position(), restingPlace(*cam, *bike)), 0.05f);
}

TEST_F(BikeCameraTest, WithoutARiderTheSlowMotionPointIsFollowedOnceSet) {
  GameObject* bike = glider(10);
  GameObject* point = GameObject::create("Point");
  point->transform().setPosition(Vec3(0, 0, 30));
  BikeCamera* cam = makeCamera();
  cam->target = bike;
  run(1.0, 60);
  EXPECT_FALSE(cam->followingSlowMo());
  cam->slowMoToFollow = point;
  Vec3 before = cam->transform().position();
  run(1.0 / 60, 60);
  EXPECT_TRUE(cam->followingSlowMo());
  EXPECT_LT(glm::distance(cam->transform().position(), before), 1.f) << "slowly, no cut";
  run(8.0, 60);
  auto watching = [&] {
    EXPECT_LT(lookError(*cam, point->transform().position()), 1e-3f);
    Vec3 off = cam->transform().position() - point->transform().position();
    EXPECT_NEAR(glm::length(Vec3(off.x, 0, off.z)), cam->slowMoDistance, 0.05f);
    EXPECT_NEAR(off.y, cam->slowMoHeight, 0.05f);
  };
  watching();
  // The bike going away changes nothing.
  destroy(bike);
  run(1.0, 60);
  EXPECT_TRUE(cam->followingSlowMo());
  watching();
}

TEST_F(BikeCameraTest, HasABikeWhileItsTargetCarriesTheBikeController) {
  makeBike();
  GameObject* cart = GameObject::create("Cart");
  BikeCamera* cam = makeCamera();
  EXPECT_FALSE(cam->hasBike());
  cam->setTarget(bike);
  EXPECT_TRUE(cam->hasBike());
  EXPECT_EQ(cam->bike<StandInBike>(), driver);
  EXPECT_EQ(cam->rider.get(), rider);
  cam->target = cart;  // a plain field write, as game code does it
  run(1.0 / 60, 60);
  EXPECT_FALSE(cam->hasBike());
  EXPECT_EQ(cam->rider.get(), nullptr);
  // Name tags face the camera it drives.
  EXPECT_EQ(cam->camera(), cam->getComponent<Camera>());
}

TEST_F(BikeCameraTest, BuiltFromASceneFile) {
  StandInBike::registerOnce();
  ASSERT_TRUE(world->loadSceneFromString(R"({"objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Bike", "transform": {"position": [0, 0.41, 0]},
     "components": [{"type": "Rigidbody", "mass": 200, "constraints": 112},
                    {"type": "BoxCollider", "size": [0.6, 0.8, 2]},
                    {"type": "BikeControl", "speed": 8}],
     "children": [{"name": "Rider", "transform": {"position": [0, 0.4, 0]},
                   "components": [{"type": "RiderAnimation", "tumble": 3, "ragdollLayer": 9}],
                   "children": [{"name": "Body", "transform": {"position": [0, 0.8, 0]},
                                 "components": [{"type": "BoxCollider", "size": [0.4, 0.9, 0.3]}],
                                 "children": [{"name": "Head", "id": "head", "transform": {"position": [0, 0.6, 0]}}]}]}]},
    {"name": "Camera", "transform": {"position": [0, 4, -12]},
     "components": [{"type": "Camera"},
                    {"type": "BikeCamera", "target": "Bike", "slowMoToFollow": "#head", "view": 1,
                     "views": [{"distance": 4, "height": 1.5}, {"distance": 8, "height": 3, "fieldOfView": 55}]}]}
  ]})"));
  auto* cam = GameObject::find("Camera")->getComponent<BikeCamera>();
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(cam->views.size(), 2u);
  EXPECT_FLOAT_EQ(cam->views[0].lookHeight, BikeCameraView{}.lookHeight);
  run(5.0, 60);
  EXPECT_TRUE(cam->hasBike());
  GameObject* bike = GameObject::find("Bike");
  Vec3 off = cam->transform().position() - bike->transform().position();
  EXPECT_NEAR(off.z, -8.f, 0.05f);
  EXPECT_NEAR(off.y, 3.f, 0.1f);
  EXPECT_NEAR(cam->camera()->fieldOfView, 55.f, 0.01f);
  // The crash by name, as the rider's death calls it.
  ASSERT_TRUE(callMethod(*GameObject::find("Bike/Rider")->getComponent<RiderAnimation>(), "makeDie"));
  run(0.1, 60);
  EXPECT_TRUE(cam->followingSlowMo());
  EXPECT_EQ(GameObject::find("Body")->layer(), 9);
}

}  // namespace
}  // namespace motorbike_test

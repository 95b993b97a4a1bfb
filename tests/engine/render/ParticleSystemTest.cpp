// The particle emitter, simulated headless step by step.
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Tests drive a single emitter at (0, 2, 0), built from JSON fields that load() splices into a
// scene. Time then moves either through the world, which also runs rate and burst emission, or
// through simulate() after an explicit Emit(). Ranges are given equal ends, so lifetimes, speeds
// and sizes are known exactly. The last test loads its own scene with a camera and checks rendered
// pixels.
class Particles : public ::testing::Test {
 protected:
  // The fields follow a comma already in the JSON, so they must be non-empty and must not end in
  // one.
  ParticleSystem* load(const std::string& fields) {
    EXPECT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "Dust", "transform": {"position": [0, 2, 0]},
        "components": [{"type": "ParticleSystem", )" +
                                          fields + "}]}]}"));
    return GameObject::find("Dust")->getComponent<ParticleSystem>();
  }
  // Declared before the world, which uses its path: members are destroyed in reverse, so the
  // directory outlives the world.
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
};

TEST_F(Particles, RateEmitsSteadilyAndLifetimeEndsThem) {
  auto* p = load(R"("emissionRate": 20, "startLifetime": [0.5, 0.5], "duration": 10)");
  ASSERT_TRUE(p->isPlaying()) << "plays on awake";
  // 20 a second for 0.25 s gives 5 births, none yet 0.5 s old; the tolerance covers births on a
  // step boundary.
  testing_support::stepSeconds(world, 0.25, 0.05);
  EXPECT_NEAR(p->particleCount(), 5, 1);
  testing_support::stepSeconds(world, 1.0, 0.05);
  EXPECT_NEAR(p->particleCount(), 10, 1) << "births balance deaths after one lifetime";
  p->Stop();
  testing_support::stepSeconds(world, 0.6, 0.05);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isAlive());
}

TEST_F(Particles, BurstsFireOncePerCycleAtTheirTime) {
  auto* p = load(R"("emissionRate": 0, "startLifetime": [10, 10], "duration": 1, "looping": true,
                    "bursts": [{"time": 0, "count": 30}, {"time": 0.5, "count": 5}])");
  world.step(0.1);
  EXPECT_EQ(p->particleCount(), 30);
  // At 0.6 s the burst at 0.5 has added 5 to the 30.
  testing_support::stepSeconds(world, 0.5, 0.1);
  EXPECT_EQ(p->particleCount(), 35);
  // At 1.1 s the 1 s cycle has wrapped, so the burst at 0 fires again: 35 + 30. The 10 s lifetime
  // keeps deaths out of the counts.
  testing_support::stepSeconds(world, 0.5, 0.1);
  EXPECT_EQ(p->particleCount(), 65) << "the next cycle starts with its burst";
}

TEST_F(Particles, NonLoopingSystemStopsAfterItsDurationAndPlayRestartsIt) {
  auto* p = load(R"("emissionRate": 10, "startLifetime": [0.2, 0.2], "duration": 0.5, "looping": false, "playOnAwake": false)");
  EXPECT_FALSE(p->isPlaying());
  testing_support::stepSeconds(world, 0.3, 0.05);
  EXPECT_EQ(p->particleCount(), 0);
  p->Play();
  testing_support::stepSeconds(world, 0.6, 0.05);
  EXPECT_FALSE(p->isPlaying());
  // Births end by 0.5 s and live 0.2 s, so 0.9 s after Play() none is left.
  testing_support::stepSeconds(world, 0.3, 0.05);
  EXPECT_EQ(p->particleCount(), 0);
  p->Emit(7);
  EXPECT_EQ(p->particleCount(), 7) << "explicit emits work while stopped";
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(Particles, MoveWithSpeedWithinTheConeAndFallWithGravity) {
  auto* p = load(R"("emissionRate": 0, "startLifetime": [5, 5], "startSpeed": [4, 4], "coneAngle": 10,
                    "direction": [0, 1, 0], "gravity": 1, "playOnAwake": false, "maxParticles": 50)");
  p->Emit(80);
  EXPECT_EQ(p->particleCount(), 50) << "capped at maxParticles";
  for (const auto& q : p->particles()) {
    EXPECT_NEAR(glm::length(q.velocity), 4.f, 1e-4f);
    // The cone angle is measured from the axis, with half a degree of slack: 4 * cos(10.5°) is
    // about 3.93.
    EXPECT_GT(q.velocity.y, 4.f * std::cos(glm::radians(10.5f)));
    EXPECT_EQ(q.position, Vec3(0, 2, 0));
  }
  p->simulate(1.0f);
  for (const auto& q : p->particles()) EXPECT_LT(q.velocity.y, 4.f - 9.f) << "pulled down";
}

TEST_F(Particles, SizeAndColourFollowTheirLife) {
  auto* p = load(R"("emissionRate": 0, "startLifetime": [1, 1], "startSize": [2, 2], "sizeOverLifetime": [1, 3],
                    "startSpeed": [0, 0], "startColor": [1, 0.5, 0, 1], "colorOverLifetime": [[1, 1, 1, 1], [1, 1, 1, 0]],
                    "playOnAwake": false)");
  p->Emit(1);
  Mesh mesh;
  p->buildMesh(mesh, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(mesh.vertexCount(), 4u);
  EXPECT_NEAR(mesh.bounds.size().x, 2.f, 1e-4f);
  EXPECT_EQ(mesh.colors[0], (Color{1, 0.5f, 0, 1}));
  // At three quarters of its life the size factor is 1 + (3 - 1) * 0.75 = 2.5 and alpha is 1 -
  // 0.75 = 0.25. Green stays 0.5 because the start colour is multiplied by the lifetime colour.
  p->simulate(0.75f);
  p->buildMesh(mesh, {1, 0, 0}, {0, 1, 0});
  EXPECT_NEAR(mesh.bounds.size().x, 2.f * 2.5f, 1e-3f);
  EXPECT_NEAR(mesh.colors[0].a, 0.25f, 1e-3f);
  EXPECT_NEAR(mesh.colors[0].g, 0.5f, 1e-3f);
}

TEST_F(Particles, DrawAsOneCallPerEmitterAndShowInThePicture) {
  REQUIRE_GL();
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -6]},
     "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "emissionRate": 0, "startLifetime": [5, 5],
       "startSpeed": [0, 0], "startSize": [3, 3], "startColor": [1, 0.6, 0.1, 1], "colorOverLifetime": [[1, 1, 1, 1]],
       "additive": true, "bursts": [{"time": 0, "count": 3}]}]}]})"));
  // One step is enough to fire the burst at time 0, and zero start speed leaves the three sparks
  // on one spot.
  world.step(1.0 / 60.0);
  Image img = Renderer::current()->renderToImage(64, 64);
  EXPECT_EQ(Renderer::current()->stats().drawCalls, 1);
  Color c = img.pixel(32, 32);
  EXPECT_GT(c.r, 0.9f) << "three additive sparks on one spot saturate";
  EXPECT_GT(c.g, 0.5f);
  EXPECT_EQ(img.pixel(1, 1), (Color{0, 0, 0, 1}));
}

}  // namespace

// Tweens on UI widgets and materials, and clip curves on materials: the
// shortcuts against the real widget and material types.
#include <gtest/gtest.h>

#include <cctype>

#include "engine/Engine.h"
#include "engine/anim/Animation.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MaterialTweens.h"
#include "engine/ui/Tweens.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Runs tweens and animation clips against real widgets, materials and renderers, then compares the
// properties they drive with values worked out by hand. The tests create objects in the fixture's
// world, start tweens or clips on them, and call frames to move time on, 0.1 s a step unless told
// otherwise. Nothing moves between steps except through calls that act at once, such as complete.
// The world is built on the temporary directory's path, so the directory is declared first and
// destroyed last.
class PresentationTweenTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  World world{testing_support::testConfig(dir.path)};
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
};

TEST_F(PresentationTweenTest, WidgetFadesFillsAndTexts) {
  GameObject* g = GameObject::create("Bar");
  auto* image = g->addComponent<ui::Image>();
  auto* group = g->addComponent<ui::CanvasGroup>();
  GameObject* label = GameObject::create("Label");
  auto* text = label->addComponent<ui::Text>();
  image->setFillAmount(0);
  image->setColor({1, 0, 0, 1});
  tween::fillAmount(*image, 1.f, 1.f).setEase(Ease::Linear);
  tween::fade(*image, 0.f, 1.f).setEase(Ease::Linear);
  // setUpdate(true) puts this fade on unscaled time, so the half-speed clock set below slows its
  // neighbours but not this one.
  tween::fade(*group, 0.5f, 1.f).setEase(Ease::Linear).setUpdate(true);
  tween::text(*text, "1250", 1.f, ScrambleMode::Numerals);
  world.time().timeScale = 0.5f;
  // Four frames are 0.4 s of real time but 0.2 s at scale 0.5: the fill reaches 0.2 and the
  // image's alpha drops from 1 to 0.8, with red left alone.
  frames(4);
  EXPECT_NEAR(image->getFillAmount(), 0.2f, 1e-4);
  EXPECT_NEAR(image->getColor().a, 0.8f, 1e-4);
  EXPECT_FLOAT_EQ(image->getColor().r, 1.f);
  EXPECT_NEAR(group->alpha, 0.8f, 1e-4);  // unscaled: 0.4 of the way to 0.5
  ASSERT_EQ(text->getText().size(), 4u);  // scrambled digits until typed
  for (char c : text->getText()) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << text->getText();
  world.time().timeScale = 1;
  // One more second at full speed brings the scaled tweens to 1.2 s, past their 1 s length.
  frames(10);
  EXPECT_FLOAT_EQ(image->getFillAmount(), 1.f);
  EXPECT_EQ(text->getText(), "1250");
}

TEST_F(PresentationTweenTest, WidgetIsTheTarget) {
  GameObject* g = GameObject::create("Panel");
  auto* image = g->addComponent<ui::Image>();
  auto* rect = g->getComponent<ui::RectTransform>();
  if (!rect) rect = g->addComponent<ui::RectTransform>();
  Tween a = tween::fade(*image, 0.f, 1.f);
  Tween b = tween::anchorPos(*rect, {100, 40}, 1.f, true).setEase(Ease::Linear);
  // 12.3% of the way to (100, 40) is (12.3, 4.92), which the snapping flag rounds to (12, 5).
  frames(1, 0.123);
  EXPECT_EQ(rect->anchoredPosition, Vec2(12, 5));
  b.pause();  // the shake alone moves it now
  tween::ShakeOptions o;
  o.seed = 3;
  o.snapping = true;
  Tween shake = tween::shakeAnchorPos(*rect, 0.5f, {10, 10}, o);
  frames(1, 0.05);
  EXPECT_NE(rect->anchoredPosition, Vec2(12, 5));
  EXPECT_EQ(rect->anchoredPosition, glm::round(rect->anchoredPosition));
  shake.complete();
  EXPECT_EQ(rect->anchoredPosition, Vec2(12, 5));  // back where the shake began
  // The fade is filed under the image, so killing by that pointer ends one tween and leaves the
  // move of the rect on the same object alone.
  EXPECT_EQ(tween::kill(image), 1);
  EXPECT_FALSE(a.isActive());
  EXPECT_TRUE(b.isActive());
  // The move is still paused here; losing its target ends it all the same.
  destroy(rect);
  frames(2);
  EXPECT_FALSE(b.isActive());
}

TEST_F(PresentationTweenTest, MaterialColourFadeAndOffset) {
  auto m = std::make_shared<Material>("Lit");
  m->setColor("_Color", {1, 1, 1, 1});
  tween::color(m, {0, 0, 1, 1}, 1.f).setEase(Ease::Linear);
  // The delay makes the fade overlap the colour tween: it starts at 0.5 s and ends at 1.5 s, and
  // the colour tween's own alpha of 1 must not win over it.
  tween::fade(m, 0.f, 1.f, "_Color").setDelay(0.5f).setEase(Ease::Linear);
  tween::textureOffset(m, {0, 2}, 1.f).setEase(Ease::Linear);
  frames(5);
  EXPECT_NEAR(m->getColor("_Color").r, 0.5f, 1e-4);
  EXPECT_NEAR(m->getTextureOffset("_MainTex").y, 1.f, 1e-4);
  frames(5);
  EXPECT_NEAR(m->getColor("_Color").b, 1.f, 1e-4);
  EXPECT_NEAR(m->getColor("_Color").a, 0.5f, 1e-4);  // the fade is half way
  // After 1 s the colour and offset tweens have finished, so the fade is the one left to kill. The
  // raw pointer finds tweens that were started with the shared one.
  EXPECT_EQ(tween::kill(m.get()), 1);
}

TEST_F(PresentationTweenTest, ClipsAnimateTheRenderersOwnMaterial) {
  auto shared = std::make_shared<Material>("RimGlow");
  GameObject* a = GameObject::create("Rock");
  GameObject* b = GameObject::create("OtherRock");
  auto* ra = a->addComponent<MeshRenderer>();
  auto* rb = b->addComponent<MeshRenderer>();
  ra->setSharedMaterial(shared);
  rb->setSharedMaterial(shared);
  std::string err;
  auto clip = AnimationClip::fromJson(Json::parse(R"({"wrap": "pingpong", "length": 1, "curves": [
      {"property": "material._RimPower", "keys": [[0, 0], [1, 6]]},
      {"property": "material._Color.g", "keys": [[0, 1], [1, 0]]},
      {"property": "material._MainTex.offset.y", "keys": [[0, 0], [1, 1]]}]})"),
                                      err);
  ASSERT_TRUE(clip) << err;
  auto* anim = a->addComponent<Animation>();
  anim->addClip(clip, "Glow");
  anim->play("Glow");
  frames(15);  // 1.5 s: on the way back
  // At 1.5 s the ping-pong clip is back at 0.5 s, giving 3, 0.5 and 0.5. The values must sit on
  // this renderer's own material, not on the shared one.
  auto own = ra->material();
  EXPECT_NEAR(own->getFloat("_RimPower"), 3.f, 1e-3);
  EXPECT_NEAR(own->getColor("_Color").g, 0.5f, 1e-3);
  EXPECT_NEAR(own->getTextureOffset("_MainTex").y, 0.5f, 1e-3);
  EXPECT_EQ(rb->sharedMaterial(), shared);  // the other renderer is untouched
  EXPECT_NE(own, shared);
}

}  // namespace

namespace {

struct TaskEnder : Behaviour {
  int calls = 0;
  void ChangeTask() { ++calls; }
};

TEST_F(PresentationTweenTest, ParkingBarClipFillsTheBarAndEndsTheTask) {
  // The static flag keeps registration to once per process, even if the test body runs again. The
  // type must be registered before the scene below names it.
  static bool registered = false;
  if (!registered) {
    registerType<TaskEnder>("TaskEnder").method("ChangeTask", &TaskEnder::ChangeTask);
    registered = true;
  }
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "ParkingBar", "components": [
      {"type": "TaskEnder"},
      {"type": "Animation", "clip": "Animations/ParkingBarFill"}],
     "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}]}]})"));
  GameObject* bar = GameObject::find("ParkingBar");
  auto* fill = bar->transform().find("Fill")->gameObject()->getComponent<ui::Image>();
  auto* ender = bar->getComponent<TaskEnder>();
  // No play call is needed: the clip runs from loading. At 1.5 s the bar is half full and the task
  // still open; at 3.1 s the bar is full and ChangeTask has run exactly once.
  frames(15);
  EXPECT_NEAR(fill->getFillAmount(), 0.5f, 1e-3);
  EXPECT_EQ(ender->calls, 0);
  frames(16);
  EXPECT_FLOAT_EQ(fill->getFillAmount(), 1.f);
  EXPECT_EQ(ender->calls, 1);
  EXPECT_FALSE(bar->getComponent<Animation>()->isPlaying());
}

}  // namespace

// Material properties and the shared-versus-instance rule of renderers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Exercises materials through scene loading, through objects built in code and through parsing
// JSON. The renderer tests compare pointers as well as colours, because only identity shows
// whether two renderers draw with one material or with separate ones. Call order matters there:
// material() swaps the renderer over to its own copy, so the shared pointer is read first and kept
// for later comparison. Malformed JSON runs as a table through one parameterised test, while the
// closing tests follow failures and shipped files through the loaders and the log.
class Materials : public ::testing::Test {
 protected:
  testing_support::TempDir data;
  // Built from data.path, so it has to stay below data: members are constructed in declaration
  // order and destroyed in reverse, which also ends the world before the directory object.
  World world{testing_support::testConfig(data.path)};
};

TEST_F(Materials, InstanceCopyIsolatesOneRendererFromTheSharedMaterial) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshFilter", "mesh": "Box"},
      {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0, 1, 0]}}]}]},
    {"name": "B", "components": [{"type": "MeshFilter", "mesh": "Box"},
      {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0, 1, 0]}}]}]}]})"));
  auto* a = GameObject::find("A")->getComponent<MeshRenderer>();
  auto* b = GameObject::find("B")->getComponent<MeshRenderer>();
  auto shared = a->sharedMaterial();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared, b->sharedMaterial()) << "equal inline materials are one shared material";

  auto instance = a->material();
  EXPECT_NE(instance, shared);
  EXPECT_EQ(instance, a->material()) << "the instance is made once";
  EXPECT_EQ(a->sharedMaterial(), instance) << "the renderer now draws with its instance";
  EXPECT_EQ(instance->color(), (Color{0, 1, 0, 1})) << "the copy starts with the shared values";

  // Isolation is checked both ways. A turns red while B must stay green, then the shared material
  // turns blue, which B must follow while A stays red. Colours given with three values compare
  // equal to ones with alpha 1.
  instance->setColor({1, 0, 0});
  EXPECT_EQ(b->sharedMaterial()->color(), (Color{0, 1, 0, 1}));
  shared->setColor({0, 0, 1});
  EXPECT_EQ(b->sharedMaterial()->color(), (Color{0, 0, 1, 1})) << "editing the shared material reaches every sharer";
  EXPECT_EQ(a->material()->color(), (Color{1, 0, 0, 1}));

  // Handing the renderer a shared material again drops the instance.
  a->setSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  // After the reset A must copy again when asked. Getting shared itself back would let later edits
  // to A's material reach B.
  EXPECT_NE(a->material(), shared);
}

TEST_F(Materials, CopiesOfAnObjectShareItsMaterialsEvenOnesMadeInCode) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshFilter", "mesh": "Box"}, {"type": "MeshRenderer", "materials": ["Materials/Stone"]}]}]})"));
  GameObject* a = GameObject::find("A");
  auto* ra = a->getComponent<MeshRenderer>();
  auto fromFile = ra->sharedMaterial();
  ASSERT_TRUE(fromFile);
  GameObject* b = instantiate(a);
  EXPECT_EQ(b->getComponent<MeshRenderer>()->sharedMaterial(), fromFile);

  // This material has no file or scene text behind it, so a copied object can get it only through
  // the pointer its source holds.
  auto glow = std::make_shared<Material>("RimGlow");
  ra->setSharedMaterial(glow);
  GameObject* c = instantiate(a);
  EXPECT_EQ(c->getComponent<MeshRenderer>()->sharedMaterial(), glow);
  // A's private instance counts as a shared material for the copy: d starts on the same pointer,
  // but asking d for material() must split it off, so an instance belongs to the renderer that
  // made it.
  auto own = ra->material();
  GameObject* d = instantiate(a);
  EXPECT_EQ(d->getComponent<MeshRenderer>()->sharedMaterial(), own);
  EXPECT_NE(d->getComponent<MeshRenderer>()->material(), own) << "the copy makes its own instance when it asks";
}

// Which properties exist depends on the shader: RimGlow has _RimColor but no _EmissionMap, and a
// value that was never set reads as the shader's default.
TEST_F(Materials, PropertiesFallBackToShaderDefaultsAndKeepTextureTransforms) {
  Material rim("RimGlow");
  EXPECT_TRUE(rim.hasProperty("_RimColor"));
  EXPECT_TRUE(rim.hasProperty("_RimPower"));
  EXPECT_TRUE(rim.hasProperty("_MainTex"));
  EXPECT_FALSE(rim.hasProperty("_EmissionMap"));
  EXPECT_GT(rim.getFloat("_RimPower"), 0.f) << "the shader's default";

  Material lit("Lit");
  EXPECT_EQ(lit.color(), Color::white());
  EXPECT_EQ(lit.getTextureScale("_MainTex"), Vec2(1, 1));
  EXPECT_EQ(lit.getTextureOffset("_MainTex"), Vec2(0, 0));
  lit.setTextureOffset("_MainTex", {0.25f, 0.5f});
  // No texture is given to _EmissionMap in this test, yet its scale must read back, so a transform
  // doesn't depend on a texture being set.
  lit.setTextureScale("_EmissionMap", {4, 2});
  auto tex = Texture::solid({1, 0, 0, 1});
  lit.setTexture("_MainTex", tex);
  EXPECT_EQ(lit.getTextureOffset("_MainTex"), Vec2(0.25f, 0.5f)) << "setting the texture keeps its offset";
  EXPECT_EQ(lit.mainTexture(), tex);
  EXPECT_EQ(lit.getTextureScale("_EmissionMap"), Vec2(4, 2));
  EXPECT_EQ(lit.getTextureScale("_MainTex"), Vec2(1, 1)) << "each texture property has its own transform";

  // Only growth is required of the version, not a step of exactly one.
  uint64_t v = lit.version();
  lit.enableKeyword("_EMISSION");
  EXPECT_TRUE(lit.isKeywordEnabled("_EMISSION"));
  EXPECT_GT(lit.version(), v);
  lit.disableKeyword("_EMISSION");
  EXPECT_FALSE(lit.isKeywordEnabled("_EMISSION"));

  auto copy = lit.clone();
  // The original must keep 0.2, which nothing here has set, while the copy still carries the
  // offset set before cloning.
  copy->setFloat("_Glossiness", 0.9f);
  EXPECT_FLOAT_EQ(lit.getFloat("_Glossiness"), 0.2f);
  EXPECT_EQ(copy->getTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
}

// Covers a hex string, a number array, a plain number and a texture object. The texture is null on
// purpose: offset and scale must be read even so.
TEST(MaterialJson, ReadsEveryPropertyForm) {
  std::string err;
  auto m = Material::fromJson(Json::parse(R"({"shader": "Lit", "keywords": ["_EMISSION"],
      "properties": {"_Color": "#FF8000", "_EmissionColor": [0.5, 0.25, 0, 1], "_Glossiness": 0.7,
                     "_MainTex": {"texture": null, "offset": [0.5, 0], "scale": [8, 4]}}})"),
                              err);
  ASSERT_TRUE(m) << err;
  // Hex 80 is 128, and 128 / 255 is about 0.502. The tight tolerance means the digits are taken as
  // a plain fraction, with no gamma conversion.
  EXPECT_NEAR(m->color().g, 128 / 255.f, 1e-3f);
  EXPECT_EQ(m->getColor("_EmissionColor"), (Color{0.5f, 0.25f, 0, 1}));
  EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.7f);
  EXPECT_EQ(m->getTextureScale("_MainTex"), Vec2(8, 4));
  EXPECT_EQ(m->getTextureOffset("_MainTex"), Vec2(0.5f, 0));
  EXPECT_TRUE(m->isKeywordEnabled("_EMISSION"));
}

// One row of the table: the text to parse and a fragment that the error must contain. The wording
// around the fragment is free to change.
struct BadMaterial {
  const char* json;
  const char* error;
};
class MaterialJsonErrors : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(MaterialJsonErrors, AreReportedWithTheirCause) {
  std::string err;
  EXPECT_FALSE(Material::fromJson(Json::parse(GetParam().json), err));
  EXPECT_THAT(err, ::testing::HasSubstr(GetParam().error));
}

// Several rows leave out the shader so that the error has to come from the bad value itself, such
// as a colour with two numbers or a scale that is a single number instead of a pair.
INSTANTIATE_TEST_SUITE_P(Cases, MaterialJsonErrors,
                         ::testing::Values(BadMaterial{R"({"shader": "Chrome"})", "unknown shader 'Chrome'"},
                                           BadMaterial{R"({"shader": "Lit", "colour": [1, 0, 0]})", "unknown key 'colour'"},
                                           BadMaterial{R"({"properties": {"_Color": "red"}})", "_Color"},
                                           BadMaterial{R"({"properties": {"_Color": [1, 0]}})", "_Color"},
                                           BadMaterial{R"({"properties": {"_Glossiness": "high"}})", "expected a number"},
                                           BadMaterial{R"({"properties": {"_MainTex": {"scale": 4}}})", "scale"},
                                           BadMaterial{R"({"keywords": "_EMISSION"})", "keywords"},
                                           BadMaterial{R"([1, 2])", "a material is an object"}));

TEST_F(Materials, BadInlineMaterialFailsTheSceneLoad) {
  Log::setQuiet(true);
  Log::Capture log;
  // EXPECT rather than ASSERT matters here: a failed ASSERT would return at once and leave the log
  // quiet for later tests. The capture must still record messages while output is quiet.
  EXPECT_FALSE(world.loadSceneFromString(R"({"objects": [{"name": "A", "components": [
      {"type": "MeshRenderer", "materials": [{"shader": "Nope"}]}]}]})"));
  Log::setQuiet(false);
  EXPECT_TRUE(log.contains("unknown shader 'Nope'"));
}

TEST_F(Materials, EveryShippedMaterialFileLoads) {
  auto dir = std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "resources" / "Materials";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  int count = 0;
  Log::Capture log;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    // Resource names carry no extension, so a file Stone.json is loaded as "Materials/Stone".
    std::string path = "Materials/" + e.path().stem().string();
    EXPECT_TRUE(Resources::load<Material>(path)) << path;
    ++count;
  }
  // Without this, a directory holding no JSON files would pass with nothing checked.
  EXPECT_GT(count, 0);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.entries().empty() ? "" : log.entries().front().message);
}

}  // namespace

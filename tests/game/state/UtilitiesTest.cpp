/*
 * Checks four small utilities: a read-only view over a map, a two-key dictionary, JSON conversion
 * of arrays and a singleton that expires. The first three tests work on plain values, while the
 * singleton test needs a running world, because destruction is carried out by stepping it. Score
 * gives the JSON test an element type with its own conversions, and Tracker gives the singleton
 * template a concrete class.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "LoadingHelpers.h"
#include "state/ExpiringSingleton.h"
#include "state/JsonHelper.h"
#include "state/MultiKeyDictionary.h"
#include "state/ReadOnlyDictionary.h"

using namespace game;

namespace {
struct Score {
  std::string name;
  int points = 0;
  bool operator==(const Score&) const = default;
};
// Found by argument-dependent lookup, so both conversions must stay in the same namespace as
// Score. The default json object sorts its keys, which is why name precedes points in the expected
// text.
void to_json(nlohmann::json& j, const Score& s) { j = {{"name", s.name}, {"points", s.points}}; }
void from_json(const nlohmann::json& j, Score& s) {
  // at() throws when a key is missing, so an incomplete object does not turn silently into a
  // default score.
  j.at("name").get_to(s.name);
  j.at("points").get_to(s.points);
}

class Tracker : public ExpiringSingleton<Tracker> {};
}  // namespace

TEST(ReadOnlyDictionary, ReadsPassThroughAndChangesFail) {
  std::map<std::string, int> inner{{"a", 1}, {"b", 2}};
  ReadOnlyDictionary<std::string, int> ro(inner);
  EXPECT_TRUE(ro.IsReadOnly());
  EXPECT_EQ(ro.Count(), 2u);
  EXPECT_TRUE(ro.ContainsKey("a"));
  EXPECT_EQ(ro["b"], 2);
  EXPECT_THROW(ro["z"], std::out_of_range);
  int v = 0;
  EXPECT_TRUE(ro.TryGetValue("a", v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(ro.TryGetValue("z", v));
  EXPECT_EQ(ro.Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ro.Values(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(ro.Contains({"a", 1}));
  EXPECT_FALSE(ro.Contains({"a", 2}));
  std::vector<std::pair<std::string, int>> copy(1);
  // Index 1 equals the vector's size, so the copy has to grow it: one existing element plus two
  // entries gives 3, and "b" lands at index 2.
  ro.CopyTo(copy, 1);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[2].second, 2);
  inner["c"] = 3;  // a view, not a copy
  EXPECT_EQ(ro.Count(), 3u);
  try {
    ro.Add("d", 4);
    FAIL();
  } catch (const NotSupportedError& e) {
    EXPECT_STREQ(e.what(), "This dictionary is read-only");
  }
  EXPECT_THROW(ro.Remove("a"), NotSupportedError);
  EXPECT_THROW(ro.Set("a", 9), NotSupportedError);
  EXPECT_THROW(ro.Clear(), NotSupportedError);
  EXPECT_EQ(inner.size(), 3u);
}

TEST(MultiKeyDictionary, InnerDictionariesAppearOnFirstRead) {
  MultiKeyDictionary<std::string, int, float> m;
  EXPECT_FALSE(m.ContainsKey("a", 1));
  EXPECT_TRUE(m["a"].empty());
  // The failed lookup and the read through operator[] leave one outer key between them, made by
  // the read.
  EXPECT_EQ(m.size(), 1u);
  m["a"][1] = 2.5f;
  EXPECT_TRUE(m.ContainsKey("a", 1));
  EXPECT_FALSE(m.ContainsKey("a", 2));
  EXPECT_FALSE(m.ContainsKey("b", 1));
}

TEST(JsonHelper, ArraysTravelInsideAnItemsObject) {
  std::vector<Score> scores{{"Kade", 3}, {"Rhea", 5}};
  std::string text = JsonHelper::ToJson(scores);
  EXPECT_EQ(text, R"({"Items":[{"name":"Kade","points":3},{"name":"Rhea","points":5}]})");
  EXPECT_EQ(JsonHelper::FromJson<Score>(text), scores);
  EXPECT_NE(JsonHelper::ToJson(scores, true).find("\n    \"Items\""), std::string::npos);
  EXPECT_TRUE(JsonHelper::FromJson<Score>(R"({"Items":[]})").empty());
  EXPECT_THROW(JsonHelper::FromJson<Score>("[1,2]"), nlohmann::json::exception);
}

TEST(ExpiringSingleton, FindsOrMakesOneAndExpiresWhenDestroyed) {
  testing_support::TempDir data;
  {
    engine::World world(testing_support::testConfig(data.path));
    Tracker* made = Tracker::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name().rfind("(singleton) ", 0), 0u);
    EXPECT_EQ(Tracker::Instance(), made);
    // The world must step before the expiry is checked.
    engine::destroy(made->gameObject());
    world.step(0.02);
    EXPECT_TRUE(Tracker::Expired());
    EXPECT_EQ(Tracker::Instance(), nullptr) << "nothing is made again once it expired";
  }
  // A new world starts afresh and finds the one placed in it.
  engine::World world(testing_support::testConfig(data.path));
  EXPECT_FALSE(Tracker::Expired());
  engine::GameObject* holder = engine::GameObject::create("Holder");
  Tracker* placed = holder->addComponent<Tracker>();
  // The capture has to exist before Instance() runs, since the message is logged during that
  // lookup.
  engine::Log::Capture capture;
  EXPECT_EQ(Tracker::Instance(), placed);
  EXPECT_TRUE(capture.contains("[Singleton] Using instance already created: Holder"));
  engine::destroy(holder);
  world.step(0.02);
  EXPECT_TRUE(Tracker::Expired());
  EXPECT_EQ(Tracker::Instance(), nullptr);
}

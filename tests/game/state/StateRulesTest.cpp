/*
 * Pins down how text from the state and catalogue documents turns into numbers, key parts and
 * flags, and how table lookups behave on a miss. The parsers are strict and throw StateError on
 * text they cannot use. Lookups through HashTableDB log a miss and return nothing, while the typed
 * reads built for required values throw.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "state/HashTableDB.h"
#include "state/Hashtable.h"
#include "state/LoadingPasses.h"
#include "StateFixtures.h"

using namespace game;

TEST(StateRules, NumberTextIsStrictDecimal) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading zeros do not mean octal: "0012" is 12. The smallest int is written as -2147483647 - 1
  // because 2147483648 alone does not fit an int literal.
  for (Case c : {Case{"0", 0}, Case{"-300", -300}, Case{"+5", 5}, Case{"0012", 12}, Case{"2147483647", 2147483647},
                 Case{"-2147483648", -2147483647 - 1}})
    EXPECT_EQ(state::parseIntText(c.text), c.value) << c.text;
  for (const char* bad : {"", "-", "1.5", "ten", " 5", "5 ", "0x10", "2147483648", "1e3"})
    EXPECT_THROW(state::parseIntText(bad), StateError) << bad;
}

// The index is the number after the underscore and the section the number before it: "2_10" gives
// 10 and 2. A missing underscore, or a part that is empty or not a number, throws.
TEST(StateRules, IndexAndSectionPartsOfKeys) {
  struct Case {
    const char* key;
    int index;
  };
  for (Case c : {Case{"vehicle_3", 3}, Case{"Skin_0", 0}, Case{"2_10", 10}, Case{"3_0", 0}, Case{"weapon_12", 12}})
    EXPECT_EQ(state::indexPart(c.key), c.index) << c.key;
  EXPECT_EQ(state::sectionPart("2_10"), 2);
  EXPECT_EQ(state::sectionPart("13_0"), 13);
  for (const char* bad : {"vehicle", "vehicle_", "vehicle_x", "_"}) EXPECT_THROW(state::indexPart(bad), StateError) << bad;
  EXPECT_THROW(state::sectionPart("levelone"), StateError);
  EXPECT_THROW(state::sectionPart("a_1"), StateError);
}

// The first character is used up as the sign: '+' gives a positive value and any other character
// tried here a negative one, so "x3" is -3 and " 7" is -7. The rest must be a number without a
// sign of its own, which rules out "+-5".
TEST(StateRules, UpgradeStatsFollowTheSignRule) {
  struct Case {
    const char* text;
    float value;
  };
  for (Case c : {Case{"+5", 5.f}, Case{"-2.5", -2.5f}, Case{"x3", -3.f}, Case{"+0.25", 0.25f}, Case{" 7", -7.f}})
    EXPECT_FLOAT_EQ(state::signedNumberText(c.text), c.value) << c.text;
  for (const char* bad : {"", "+", "+abc", "++5", "+-5"}) EXPECT_THROW(state::signedNumberText(bad), StateError) << bad;
}

TEST(StateRules, BooleanTextIgnoresCaseAndBlanks) {
  EXPECT_TRUE(loading::parseBoolText("true"));
  EXPECT_TRUE(loading::parseBoolText(" TRUE "));
  EXPECT_FALSE(loading::parseBoolText("False"));
  EXPECT_THROW(loading::parseBoolText("yes"), StateError);
}

TEST(HashTableDB, LooksUpExactKeysAndLogsMisses) {
  Hashtable t = state_test::dictFrom("<key>gold</key><string>5</string><key>isBought</key><dict/>");
  engine::Log::Capture capture;
  auto gold = HashTableDB::getValueForKey(t, "gold");
  ASSERT_TRUE(gold);
  EXPECT_EQ(gold->asString(), "5");
  EXPECT_TRUE(capture.entries().empty());

  // Letter case matters: "Gold" is not "gold".
  EXPECT_FALSE(HashTableDB::getValueForKey(t, "Gold"));
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].message, "Key : Goldnot found when parsing some table");
  // A null table counts as a miss and is logged like one, so callers need no check of their own.
  EXPECT_FALSE(HashTableDB::getValueForKey(nullptr, "gold"));
  EXPECT_TRUE(capture.contains("Key : goldnot found when parsing some table"));
}

// The two number reads do not convert for each other: one takes integer elements, the other text.
// 3000000000 parses as an integer element but exceeds 2147483647, so it is refused and not
// wrapped.
TEST(HashTableDB, TypedReadsReportMissingKeysAndWrongTypes) {
  Hashtable t = state_test::dictFrom(
      "<key>price</key><integer>5</integer><key>lives</key><string>3</string><key>big</key><integer>3000000000</integer>");
  EXPECT_EQ(state::integer(t, "price"), 5);
  EXPECT_EQ(state::numberText(t, "lives"), 3);
  engine::Log::Capture capture;
  EXPECT_THROW(state::integer(t, "lives"), StateError);     // number text where an integer is expected
  EXPECT_THROW(state::numberText(t, "price"), StateError);  // an integer where number text is expected
  EXPECT_THROW(state::integer(t, "big"), StateError);       // does not fit in 32 bits
  EXPECT_THROW(state::text(t, "missing"), StateError);
  // Optional covers absence only; a value of the wrong type still throws, as the next line shows.
  EXPECT_FALSE(state::optionalText(t, "missing"));
  EXPECT_THROW(state::optionalText(t, "price"), StateError);
}

TEST(HashTableDB, PrintsEntriesForDebugging) {
  Hashtable t = state_test::dictFrom("<key>gold</key><string>5</string>");
  engine::Log::Capture capture;
  HashTableDB::printHashTable(t);
  HashTableDB::printHashTable(nullptr);
  EXPECT_TRUE(capture.contains("gold   5"));
  // One entry in total: the null table printed nothing and did not fail.
  EXPECT_EQ(capture.entries().size(), 1u);
}

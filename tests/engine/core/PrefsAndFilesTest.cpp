// The preference store across restarts and corrupt files; atomic writes;
// joining untrusted relative paths; web requests of local files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::testConfig;

namespace {

// These tests run the preference store, the file helpers and web requests against real files,
// mostly in a temporary folder of their own. Building a second `World` over the same data folder
// stands for a restart of the game. Tests that damage or inspect `prefs.json` go to the file
// directly, so its name and layout are part of what is checked.
TEST(Prefs, ValuesSurviveARestartInTheDocumentedFile) {
  TempDir data;
  {
    // The inner block ends this world before the file is read, so whatever it writes on the way
    // out is on disk by then.
    World w(testConfig(data.path, {}));
    Prefs::setInt("LevelsUnlocked", 3);
    Prefs::setFloat("Volume", 0.5f);
    // The quotes inside the name check that text is escaped when written and restored when read.
    Prefs::setString("Name", "Ada \"the\" digger");
    Prefs::setInt("Gone", 1);
    Prefs::deleteKey("Gone");
  }
  auto text = Files::readText(data.path / "prefs.json");
  ASSERT_TRUE(text);
  Json doc = Json::parse(*text);
  EXPECT_EQ(doc["int"]["LevelsUnlocked"], 3);
  EXPECT_EQ(doc["float"]["Volume"], 0.5);
  EXPECT_EQ(doc["string"]["Name"], "Ada \"the\" digger");
  // A key set and then deleted in the same session must leave no trace in the file.
  EXPECT_FALSE(doc["int"].contains("Gone"));
  World w(testConfig(data.path, {}));
  EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), 3);
  EXPECT_FLOAT_EQ(Prefs::getFloat("Volume"), 0.5f);
  EXPECT_EQ(Prefs::getString("Name"), "Ada \"the\" digger");
  EXPECT_FALSE(Prefs::hasKey("Gone"));
  EXPECT_EQ(Prefs::getInt("Missing", 42), 42);
}

TEST(Prefs, AKeyHoldsOneKindOfValue) {
  World w(testConfig({}, {}));
  Prefs::setInt("k", 1);
  Prefs::setString("k", "text");
  // Storing text under `k` drops the number, so the integer lookup falls back to its default of
  // -1.
  EXPECT_EQ(Prefs::getInt("k", -1), -1);
  EXPECT_EQ(Prefs::getString("k"), "text");
  Prefs::deleteAll();
  EXPECT_FALSE(Prefs::hasKey("k"));
}

TEST(Prefs, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  for (const char* bad : {"{not json", R"({"int": {"a": "x"}})", R"({"int": {"a": 1e20}})", R"([1, 2])", R"({"other": {}})"}) {
    TempDir data;
    std::ofstream(data.path / "prefs.json") << bad;
    Log::Capture cap;
    World w(testConfig(data.path, {}));
    EXPECT_TRUE(cap.contains(LogLevel::Warning, "moved aside")) << bad;
    EXPECT_FALSE(Prefs::hasKey("a"));
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(data.path))
      if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
        ++aside;
        EXPECT_EQ(*Files::readText(e.path()), bad) << "the bad file is kept as it was";
      }
    EXPECT_EQ(aside, 1) << bad;
    Prefs::setInt("a", 2);
    w.step(1.0 / 60);  // handed to the writer when the frame ends
    SaveWriter::waitIdle();
    World again(testConfig(data.path, {}));
    EXPECT_EQ(Prefs::getInt("a"), 2);
  }
}

// The end of a frame hands the changes to the background writer and does
// not wait; pausing, losing focus and quitting return only once they are on
// disk (a phone may end a paused game without a word).
TEST(Prefs, PauseFocusLossAndQuitReturnWithTheChangesOnDisk) {
  const std::function<void(World&)> events[] = {
      [](World& w) { w.setPaused(true); },
      [](World& w) { w.setFocus(false); },
      [](World& w) { w.quit(); },
  };
  for (size_t i = 0; i < std::size(events); ++i) {
    SCOPED_TRACE(i);
    TempDir data;
    World w(testConfig(data.path, {}));
    Prefs::setInt("StarLevel3", 2);
    Prefs::setInt("BestTimeValue3", 41);
    events[i](w);
    auto text = Files::readText(data.path / "prefs.json");
    ASSERT_TRUE(text);
    Json doc = Json::parse(*text);
    EXPECT_EQ(doc["int"]["StarLevel3"], 2);
    EXPECT_EQ(doc["int"]["BestTimeValue3"], 41);
  }
}

// Snapshots reach disk in the order they were handed over; a newer one of
// the file last in line replaces the waiting one.
TEST(SaveWriter, WritesInOrderAndEachFileEndsWithItsNewestSnapshot) {
  TempDir dir;
  const auto a = dir.path / "a.json", b = dir.path / "b.json";
  for (int i = 0; i < 20; ++i) {
    SaveWriter::write(a, "a" + std::to_string(i));
    SaveWriter::write(b, "b" + std::to_string(i));
  }
  SaveWriter::write(a, "a-last");
  SaveWriter::write(a, "a-very-last");
  SaveWriter::waitIdle();
  EXPECT_EQ(SaveWriter::pending(), 0u);
  EXPECT_EQ(*Files::readText(a), "a-very-last");
  EXPECT_EQ(*Files::readText(b), "b19");
  for (auto& e : std::filesystem::directory_iterator(dir.path))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(Files, AtomicWritesReplaceWholeAndLeaveNoTemporaries) {
  TempDir dir;
  auto f = dir.path / "sub" / "save.txt";
  // The folder `sub` does not exist yet; the write has to create it.
  ASSERT_TRUE(Files::writeAtomic(f, "one"));
  // A reader that opened the old file keeps reading the old one whole: the
  // save puts a new file in its place instead of rewriting it in place,
  // where a crash between truncating and writing would leave it torn.
  std::ifstream reader(f, std::ios::binary);
  ASSERT_TRUE(Files::writeAtomic(f, "two"));
  std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "one");
  EXPECT_EQ(*Files::readText(f), "two");
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(f.parent_path())) (void)e, ++n;
  // Only `save.txt` may remain after two saves.
  EXPECT_EQ(n, 1);
  // No folder can be made under `/proc`, and the failure must come back as false.
  EXPECT_FALSE(Files::writeAtomic("/proc/nope/file", "x"));
}

TEST(Files, SafeJoinRefusesPathsThatLeaveTheFolder) {
  std::filesystem::path base = "/data/promo";
  struct Case {
    const char* rel;
    const char* expect;  // nullptr: refused
  } cases[] = {{"a/b.png", "/data/promo/a/b.png"}, {"./a//b", "/data/promo/a/b"}, {"../x", nullptr}, {"a/../../x", nullptr},
               {"/etc/passwd", nullptr},         {"C:\\x", nullptr},             {"a\\..\\..\\x", nullptr}, {"", nullptr},
               {".", nullptr}};
  // In `a/../../x` the first `..` cancels `a` and the second leaves the base. Backslashes and
  // drive letters are refused even where the platform takes them as ordinary name characters. An
  // empty path and `.` name the folder itself, not something inside it, and are refused too.
  for (auto& c : cases) {
    auto got = Files::safeJoin(base, c.rel);
    if (!c.expect)
      EXPECT_FALSE(got) << c.rel;
    else {
      ASSERT_TRUE(got) << c.rel;
      EXPECT_EQ(got->string(), c.expect);
    }
  }
}

TEST(WebRequests, LocalFilesAreFetchedAndMissingOnesFail) {
  TempDir dir;
  std::ofstream(dir.path / "doc.txt") << "payload";
  auto ok = WebRequest::get("file://" + (dir.path / "doc.txt").string());
  // `get` hands back a request that may still be running, so it is waited for; `fetch` below is
  // already done when it returns.
  ok->wait();
  EXPECT_TRUE(ok->succeeded());
  EXPECT_EQ(ok->body(), "payload");
  auto missing = WebRequest::fetch("file://" + (dir.path / "nope.txt").string());
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_FALSE(missing->error().empty());
  // With a second path the body goes to that file, and its missing folder `copy` is made on the
  // way.
  auto toFile = WebRequest::fetch("file://" + (dir.path / "doc.txt").string(), dir.path / "copy" / "doc.txt");
  EXPECT_TRUE(toFile->succeeded());
  EXPECT_EQ(*Files::readText(dir.path / "copy" / "doc.txt"), "payload");
  // An unsupported scheme gives a failed request, not a null one or an exception.
  auto refused = WebRequest::fetch("ftp://127.0.0.1/x");
  EXPECT_FALSE(refused->succeeded());
}

}  // namespace

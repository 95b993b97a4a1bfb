// Outside and saved data as a hostile tester hands it over: documents nested
// deeper than any reader walks, folders and FIFOs where files belong, bad
// preference entries, runaway log lines, numbers with trailing letters, and
// servers that misbehave or never answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneLoader.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "engine/plist/Plist.h"
#include "engine/ui/InputScript.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using testing_support::TempDir;

namespace {

// Only the wrappers count towards depth here: nested(2) gives "[[1]]", two levels. An inner text
// that is itself a container adds one more, which callers must subtract when they aim at an exact
// limit. An empty close leaves the document unfinished.
std::string nested(int depth, const char* open = "[", const char* close = "]", const std::string& inner = "1") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// Binary mode keeps the bytes exactly as given. The stream closes on return, so a reader opened
// next sees the whole text. The parent folder must already exist.
void writeFile(const fs::path& f, const std::string& text) {
  std::ofstream out(f, std::ios::binary);
  out << text;
}

// The steady clock never goes backwards, so a change of the system time cannot upset the time
// limits checked below.
double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(BoundedJson, NestingPastTheLimitIsRefusedWithTheSourceNamed) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  // Pairs on both sides of the limit catch an error of one level. In the object cases the inner
  // "[]" or "{}" is a level too, so kMaxJsonDepth - 1 objects around "[]" land exactly on the
  // limit. The unclosed text is only ten deep: it must fail on its syntax, yet with the same
  // exception type.
  const Case cases[] = {
      {"arrays at the limit", nested(kMaxJsonDepth), true},
      {"objects at the limit", nested(kMaxJsonDepth - 1, "{\"a\":", "}", "[]"), true},
      {"arrays one past", nested(kMaxJsonDepth + 1), false},
      {"objects one past", nested(kMaxJsonDepth, "{\"a\":", "}", "{}"), false},
      {"twenty thousand deep", nested(20000), false},
      {"unclosed", nested(10, "[", ""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ok) {
      EXPECT_NO_THROW(parseJsonBounded(c.text, "doc.json"));
      continue;
    }
    try {
      parseJsonBounded(c.text, "doc.json");
      ADD_FAILURE() << "accepted";
    } catch (const JsonReadError& e) {
      // rfind with position 0 matches only at the very start, so the source name has to lead the
      // message, not merely occur in it.
      EXPECT_EQ(std::string(e.what()).rfind("doc.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(BoundedJson, SceneFilesAndInputScriptsRefuseDeepNestingWithoutCrashing) {
  // Objects whose children nest deeply, a deeply nested field value, and
  // "together" steps nested deeply.
  std::string children = nested(20000, "{\"name\": \"n\", \"children\": [", "]}", "{\"name\": \"leaf\"}");
  // The depth sits in a component's field value, so the objects around it are ordinary and only
  // the value passes the limit.
  std::string deepField = "{\"objects\": [{\"name\": \"a\", \"components\": [{\"type\": \"Transform\", \"x\": " + nested(30000) + "}]}]}";
  // Each wrap adds an object and an array, so 20000 wraps make 40000 levels.
  std::string together = nested(20000, "{\"together\": [", "]}", "{\"wait\": 0.1}");

  Log::Capture cap;
  Log::setQuiet(true);
  TempDir data;
  World w(testing_support::testConfig(data.path));
  // World reports a refused scene by returning false and logging the reason, while
  // SceneLoader::parseText, called below, throws. Both ways out are checked.
  EXPECT_FALSE(w.loadSceneFromString("{\"objects\": [" + children + "]}", "DeepChildren"));
  EXPECT_FALSE(w.loadSceneFromString(deepField, "DeepField"));
  EXPECT_TRUE(cap.contains("nesting deeper than 256 levels"));
  EXPECT_THROW(SceneLoader::parseText(nested(5000), "scenes/Deep.json"), SceneLoadError);

  auto* player = w.system<ui::ScriptPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->load("[" + together + "]", "deep-script.json"));
  EXPECT_TRUE(cap.contains(LogLevel::Error, "deep-script.json: nesting deeper than 256 levels"));
  Log::setQuiet(false);
  // The exit code belongs to the whole process, so it is put back to 0 after the failures provoked
  // here.
  Application::setExitCode(0);
}

TEST(DataFiles, FoldersAndFifosAreRefusedAtOnceWithTheReason) {
  TempDir dir;
  fs::create_directories(dir.path / "folder");
  // Nothing ever opens this FIFO for writing. A plain blocking open for reading would wait for a
  // writer, so the reader has to look at the file type first.
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"folder", "is a folder"}, Case{"fifo", "not a regular file"}, Case{"missing", "No such file"}}) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    std::string why;
    EXPECT_FALSE(Files::readText(dir.path / c.name, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_LT(secondsSince(start), 2.0) << "a FIFO must not block the reader";
  }
  // The property-list reader too (a folder used to end in std::bad_alloc).
  EXPECT_NE(plist::readFile(dir.path / "folder").error.find("is a folder"), std::string::npos);
  EXPECT_NE(plist::readFile(dir.path / "fifo").error.find("not a regular file"), std::string::npos);
}

TEST(PropertyListWriter, NeverWritesWhatTheReaderRefuses) {
  // Each pass wraps the value so far in a new array, so deep(n) is n arrays plus the string, n + 1
  // levels: deep(2) is [["x"]], three levels.
  auto deep = [](int levels) {
    plist::Value v = plist::Value::string("x");
    for (int i = 0; i < levels; ++i) {
      auto a = std::make_shared<plist::Array>();
      a->push_back(v);
      v = plist::Value(a);
    }
    return v;
  };
  std::string out, error;
  // 255 arrays around a string: the string is the 256th level, as deep as the reader goes.
  ASSERT_TRUE(plist::write(deep(plist::kMaxDepth - 1), out, &error)) << error;
  EXPECT_TRUE(plist::read(out).ok());
  // One array more than above puts the string at level 257, and the writer must refuse it with a
  // reason.
  EXPECT_FALSE(plist::write(deep(plist::kMaxDepth), out, &error));
  EXPECT_NE(error.find("nesting deeper than 256"), std::string::npos) << error;
  EXPECT_FALSE(plist::write(deep(300), out, &error));
}

// Each test gets its own folder, but the cases inside one test share it, so their loops clear what
// the case before left behind.
class PartialPrefs : public ::testing::Test {
 protected:
  fs::path file() { return dir.path / "prefs.json"; }
  // The paths are gathered before they are returned, so callers can delete them without changing a
  // folder that is still being walked. Their order is unspecified.
  std::vector<fs::path> asideCopies() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().starts_with("prefs.json.corrupt-")) out.push_back(e.path());
    return out;
  }
  TempDir dir;
};

TEST_F(PartialPrefs, OneBadEntryKeepsEveryWellTypedKey) {
  struct Case {
    const char* name;
    const char* bad;   // spliced into the "int" section
    const char* why;   // in the log line
  };
  // 4294967296 is 2^32, well past the 32-bit maximum of 2147483647; cutting it to 32 bits would
  // quietly give 0. The real 1.5 must not be rounded to an integer either.
  const Case cases[] = {
      {"text for an integer", R"("Consent": "yes")", "int \"Consent\" is not a 32-bit integer"},
      {"integer past 32 bits", R"("Consent": 4294967296)", "int \"Consent\" is not a 32-bit integer"},
      {"real for an integer", R"("Consent": 1.5)", "int \"Consent\" is not a 32-bit integer"},
      {"nested value", R"("Consent": {"a": 1})", "int \"Consent\" is not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy left by the case before would break the count of exactly one below.
    for (auto& p : asideCopies()) fs::remove(p);
    // The bad entry goes between two good ones, as in {"int": {"LevelsUnlocked": 7, "Consent":
    // 1.5, "Stars3": 2}, ...}. Keys before it, after it and in later sections must all survive, so
    // reading cannot stop at the first error.
    writeFile(file(), std::string(R"({"int": {"LevelsUnlocked": 7, )") + c.bad +
                          R"(, "Stars3": 2}, "float": {"Volume": 0.5}, "string": {"Name": "Ada"}, "bogus": 1})");
    Log::Capture cap;
    Log::setQuiet(true);
    PrefStore store(file());
    Log::setQuiet(false);
    EXPECT_EQ(store.getInt("LevelsUnlocked"), 7);
    EXPECT_EQ(store.getInt("Stars3"), 2);
    EXPECT_FLOAT_EQ(store.getFloat("Volume"), 0.5f);
    EXPECT_EQ(store.getString("Name"), "Ada");
    EXPECT_FALSE(store.hasKey("Consent"));
    EXPECT_TRUE(cap.contains(LogLevel::Warning, c.why));
    EXPECT_TRUE(cap.contains(LogLevel::Warning, "unknown section \"bogus\""));
    // This must be an ASSERT, because the next line indexes the first copy.
    ASSERT_EQ(asideCopies().size(), 1u) << "the original is kept aside";
    EXPECT_NE(Files::readText(asideCopies()[0])->find(c.bad), std::string::npos);
    // The live file now holds the kept keys and reads back cleanly.
    Log::Capture again;
    // The first store is still alive and save() was not called, so the repaired file has to be on
    // disk already. No warnings means that both the bad entry and the "bogus" section are gone
    // from it.
    PrefStore reread(file());
    EXPECT_EQ(reread.getInt("LevelsUnlocked"), 7);
    EXPECT_EQ(again.count(LogLevel::Warning), 0u);
  }
}

TEST_F(PartialPrefs, UnreadableFilesAreMovedAsideWithTheReasonAndTemporariesCleared) {
  struct Case {
    const char* name;
    // A function rather than a text, since two cases need a FIFO or a folder at the path. It
    // returns void because ASSERT_EQ needs that; a failure there leaves only the lambda, not the
    // test.
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"broken JSON", [&] { writeFile(file(), "{\"int\": {"); }, "malformed JSON"},
      {"deep nesting", [&] { writeFile(file(), "{\"int\": " + nested(20000) + "}"); }, "nesting deeper than 256"},
      {"not an object", [&] { writeFile(file(), "[1, 2]"); }, "not an object"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0); }, "not a regular file"},
      {"a folder", [&] { fs::create_directories(file()); }, "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& p : asideCopies()) fs::remove_all(p);
    // The case before ended with a saved prefs.json. Left in place, it would make mkfifo and
    // create_directories fail.
    fs::remove_all(file());
    c.make();
    // Stands for a save that was cut off midway; opening the store must remove it.
    writeFile(dir.path / "prefs.json.tmp-123-0", "half a save");
    Log::Capture cap;
    Log::setQuiet(true);
    auto start = std::chrono::steady_clock::now();
    PrefStore store(file());
    Log::setQuiet(false);
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_TRUE(cap.contains(LogLevel::Warning, c.why));
    EXPECT_TRUE(cap.contains(LogLevel::Warning, "moved aside to"));
    EXPECT_EQ(asideCopies().size(), 1u);
    EXPECT_FALSE(fs::exists(dir.path / "prefs.json.tmp-123-0"));
    // Saving needs the path to be free again, which holds only if the FIFO or folder was really
    // moved and not just skipped.
    store.setInt("LevelsUnlocked", 2);
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(fs::is_regular_file(file())) << "saving works again";
  }
}

TEST(LogFile, IsCappedAndRotatedAndLongLinesAreCut) {
  TempDir dir;
  auto file = dir.path / "game.log";
  Log::setQuiet(true);
  Log::setMaxFileBytes(10000);
  Log::setFile(file.string());
  // The x's alone come to 25000 bytes against a cap of 10000, so the file rotates at least twice
  // and an older copy has to be dropped.
  for (int i = 0; i < 500; ++i) Log::info("Test", "line ", i, " ", std::string(50, 'x'));
  // At 1048576 bytes this line is over a hundred times the cap, so rotation alone cannot make it
  // fit and the line itself must be cut. Written last, it leaves its cut mark in the live file,
  // not in the old copy.
  Log::info("Test", "huge ", std::string(1 << 20, 'y'));
  Log::setFile("");
  // The cap and the quiet flag are shared by the whole process. They are restored before the first
  // ASSERT, which could end the test early.
  Log::setMaxFileBytes(Log::kDefaultMaxFileBytes);
  Log::setQuiet(false);
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(dir.path.string() + "/game.log.1"));
  EXPECT_LE(fs::file_size(file), 10000u);
  EXPECT_LE(fs::file_size(dir.path.string() + "/game.log.1"), 10000u);
  std::string last = *Files::readText(file);
  EXPECT_NE(last.find("more bytes not logged"), std::string::npos);
  size_t files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(files, 2u) << "one old copy is kept, no more";
}

TEST(StrictNumbers, TheWholeTextIsTheNumberAndInRange) {
  struct IntCase {
    const char* text;
    bool ok;
  };
  // "101" is a good number outside the range 0 to 100, and the twenty nines overflow even 64 bits.
  // The others fail on form: trailing letters, a leading space, a hex prefix or no digits at all.
  for (const IntCase& c : {IntCase{"12", true}, IntCase{"0", true}, IntCase{"12abc", false}, IntCase{"", false},
                           IntCase{"-1", false}, IntCase{" 3", false}, IntCase{"99999999999999999999", false},
                           IntCase{"101", false}, IntCase{"0x10", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseWholeInteger(c.text, 0, 100).has_value(), c.ok);
  }
  // "nan" needs a check of its own, since comparing it with either bound gives false. "1e400" is
  // beyond the largest double, about 1.8e308.
  for (const IntCase& c : {IntCase{"0.5", true}, IntCase{"2", true}, IntCase{"nan", false}, IntCase{"inf", false},
                           IntCase{"1e400", false}, IntCase{"-0.1", false}, IntCase{"1.5s", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseFiniteNumber(c.text, 0, 10).has_value(), c.ok);
  }
}

TEST(Downloads, EveryFailureSaysWhy) {
  testing_support::LoopbackServer server;
  server.reply("/missing", testing_support::LoopbackServer::status(404, "gone"));
  server.reply("/broken", testing_support::LoopbackServer::status(500));
  server.reply("/big", testing_support::LoopbackServer::status(200, std::string(5000, 'z')));
  server.reply("/elsewhere", testing_support::LoopbackServer::redirect("ftp://127.0.0.1/x.zip"));
  server.reply("/tofile", testing_support::LoopbackServer::redirect("file:///etc/hostname"));
  // The target is the path itself, so following it would never end without a limit on redirects.
  server.reply("/loop", testing_support::LoopbackServer::redirect(server.url("/loop")));
  server.reply("/ok", testing_support::LoopbackServer::status(200, "fine"));
  struct Case {
    const char* path;
    const char* why;
  };
  WebRequest::Limits limits;
  limits.maxBytes = 1000;
  for (const Case& c : {Case{"/missing", "HTTP status 404"}, Case{"/broken", "HTTP status 500"}, Case{"/big", "larger than 1000 bytes"},
                        Case{"/elsewhere", "redirected"}, Case{"/tofile", "redirected"}, Case{"/loop", "redirect"}}) {
    SCOPED_TRACE(c.path);
    // fetch returns a finished request, so the result is read without wait(); get, used in the
    // next test, returns while the transfer is still running.
    auto r = WebRequest::fetch(server.url(c.path), {}, limits);
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find(c.why), std::string::npos) << r->error();
  }
  // The same limits apply, so this shows that they let a small body of four bytes through.
  auto ok = WebRequest::fetch(server.url("/ok"), {}, limits);
  EXPECT_TRUE(ok->succeeded()) << ok->error();
  EXPECT_EQ(ok->body(), "fine");
}

TEST(Downloads, DroppingAStalledRequestAbortsItAtOnce) {
  testing_support::LoopbackServer server;
  server.stall("/stall");
  auto r = WebRequest::get(server.url("/stall"));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits until the server holds the connection, so that abort() meets a transfer under way and
  // not one that has yet to start. The five-second bound keeps a failed connection from hanging
  // the test.
  while (server.stalledConnections() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(server.stalledConnections(), 1);
  EXPECT_FALSE(r->isDone());
  auto start = std::chrono::steady_clock::now();
  r->abort();
  // The time taken covers abort() and wait() together, because the request counts as ended only
  // once wait() returns.
  r->wait();
  double took = secondsSince(start);
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "aborted");
  // Generous: the transfer's own timeout is 30 s.
  EXPECT_LT(took, 5.0);
  std::printf("[ figure ] a stalled request ended %.4f s after abort()\n", took);
}

TEST(BoundedJson, APrefabThatContainsItselfIsRefused) {
  TempDir content;
  fs::create_directories(content.path / "resources" / "Hostile");
  // The file lies at the very path its child names, so each expansion asks for the same prefab
  // again.
  writeFile(content.path / "resources" / "Hostile" / "SelfLoop.json",
            R"({"name": "Loop", "children": [{"prefab": "Hostile/SelfLoop"}]})");
  Log::Capture cap;
  Log::setQuiet(true);
  TempDir data;
  World w(testing_support::testConfig(data.path, content.path));
  // Each document here is only a few levels deep, so the JSON nesting limit never applies. The
  // loop is stopped by the separate limit of 32 nested prefabs.
  EXPECT_FALSE(w.loadSceneFromString(R"({"objects": [{"prefab": "Hostile/SelfLoop"}]})", "Looping"));
  Log::setQuiet(false);
  EXPECT_TRUE(cap.contains("prefabs nest deeper than 32"));
}

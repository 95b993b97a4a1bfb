// The files a run writes because the command line named them: a recording
// (--record) and a state dump (--dump-state). Whatever stands at the named
// place, the game never turns a device, a pipe or a link into a plain file,
// and a file it cannot write ends the run with one clear line and a non-zero
// status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "GameRun.h"
#include "support/TestWorld.h"

namespace {

using namespace app_test;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct OutputFiles : ::testing::Test {
  void SetUp() override { seed(data); }
  GameRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--scene", "Splash", "--frames", "5"});
    return runGame(data, args, -1);
  }
  testing_support::TempDir dir;
  fs::path data = dir.path / "data";
};

// Names that cannot take the file are refused before the run starts.
TEST_F(OutputFiles, UnwritablePlacesAreRefusedBeforeTheRun) {
  const fs::path script = dir.path / "play.json";
  const std::string scriptText = R"([{"wait": 2}])";
  std::ofstream(script) << scriptText;
  fs::create_directories(dir.path / "folder");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"--record", (dir.path / "folder").string()}, "is a folder"},
      {{"--record", (dir.path / "missing/rec.json").string()}, "does not exist"},
      {{"--play", script.string(), "--record", script.string()}, "is the --play script"},
      {{"--dump-state", (dir.path / "folder").string()}, "is a folder"},
      {{"--dump-state", (dir.path / "missing/state.json").string()}, "does not exist"},
      {{"--data-dir", ""}, "--data-dir \"\": an empty folder name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    GameRun r = run(c.args);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 2) << r.output;
    EXPECT_EQ(count(r.output, c.line), 1) << r.output;
  }
  EXPECT_EQ(readAll(script), scriptText) << "the script played is never overwritten";
  EXPECT_TRUE(fs::is_directory(dir.path / "folder"));
}

// A device, a pipe or a link is written into as it is and stays what it was.
TEST_F(OutputFiles, DevicesPipesAndLinksAreWrittenInPlaceNeverReplaced) {
  const fs::path toNull = dir.path / "null", toFull = dir.path / "full", fifo = dir.path / "fifo";
  fs::create_symlink("/dev/null", toNull);
  fs::create_symlink("/dev/full", toFull);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

  // Into /dev/null through a link: works, the link stays a link.
  for (const char* option : {"--dump-state", "--record"}) {
    GameRun r = run({option, toNull.string()});
    EXPECT_TRUE(r.exitedCleanly()) << option << "\n" << r.output;
    EXPECT_TRUE(fs::is_symlink(toNull)) << option;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // Into a pipe that someone reads: the reader gets the dump, the pipe stays.
  // A reader is there before the game starts (the game does not wait for
  // one), and the one that takes the text blocks until the game writes.
  const int keeper = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(keeper, 0);
  std::string read;
  std::thread reader([&] { read = readAll(fifo); });
  GameRun piped = run({"--dump-state", fifo.string()});
  // Should the game not have written, this ends the reader's wait.
  if (int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); w >= 0) ::close(w);
  reader.join();
  ::close(keeper);
  EXPECT_TRUE(piped.exitedCleanly()) << piped.output;
  EXPECT_NE(read.find("\"scene\""), std::string::npos) << read;
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A full device: one clear line, a non-zero status, and the link and the
  // device as they were.
  for (const char* option : {"--dump-state", "--record"}) {
    SCOPED_TRACE(option);
    GameRun r = run({option, toFull.string()});
    ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
    EXPECT_EQ(count(r.output, std::string(option) + " " + toFull.string() + ": cannot write"), 1) << r.output;
    EXPECT_NE(r.output.find("No space left on device"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_symlink(toFull));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A plain file, or none yet, is written whole.
TEST_F(OutputFiles, ARecordingAndADumpAreWrittenToPlainFiles) {
  const fs::path rec = dir.path / "rec.json", dump = dir.path / "state.json";
  std::ofstream(rec) << "old";
  GameRun r = run({"--record", rec.string(), "--dump-state", dump.string()});
  EXPECT_TRUE(r.exitedCleanly()) << r.output;
  EXPECT_EQ(readAll(rec).find("old"), std::string::npos);
  EXPECT_NE(readAll(rec).find("wait"), std::string::npos) << readAll(rec);
  EXPECT_NE(readAll(dump).find("\"scene\""), std::string::npos);
  for (auto& e : fs::directory_iterator(dir.path))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace

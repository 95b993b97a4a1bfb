// Runs the built plist-tool as a person or a build check would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/plist/Plist.h"

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the pipe cannot be opened or the shell is killed by a signal, which no
// test can mistake for the tool's own 0, 1 or 2.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// The command goes through the shell and args is pasted in as it is, so a caller must quote a path
// that may hold spaces. popen carries one stream only: standard output comes back through the
// pipe, while standard error goes to a file named after this process.
ToolRun runTool(const std::string& args) {
  fs::path errFile = fs::temp_directory_path() / ("plist-tool-err-" + std::to_string(::getpid()));
  std::string cmd = std::string(EXCAVATOR_BINARY_DIR) + "/plist-tool " + args + " 2>" + errFile.string();
  ToolRun run{-1, "", ""};
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return run;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  // pclose waits for the command to end, so the error file is complete when it is read below. It
  // returns a wait status, from which the exit code must be extracted.
  int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  fs::remove(errFile);
  return run;
}

// The process id in the name keeps test processes that run side by side apart. The caller removes
// the file.
fs::path writeTemp(const std::string& name, const std::string& text) {
  fs::path p = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

}  // namespace

TEST(PlistTool, PrintsJsonInDocumentOrder) {
  fs::path file = writeTemp("a.plist",
                            "<plist version=\"1.0\"><dict><key>z</key><integer>-3</integer><key>a</key>"
                            "<real>2.0</real><key>m</key><array><true/><string>q\"</string></array></dict></plist>");
  ToolRun r = runTool(file.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // ordered_json keeps the keys as they were printed. Plain json would sort them to a, m, z and
  // the order check below could not work.
  auto j = nlohmann::ordered_json::parse(r.out);
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_TRUE(j["z"].is_number_integer());
  EXPECT_EQ(j["z"].get<int>(), -3);
  // The real 2.0 has to be printed as a float; a bare 2 would parse as an integer.
  EXPECT_TRUE(j["a"].is_number_float());
  EXPECT_EQ(j["m"][0], true);
  EXPECT_EQ(j["m"][1], "q\"");

  ToolRun quiet = runTool("--quiet " + file.string());
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_TRUE(quiet.out.empty());
  fs::remove(file);
}

TEST(PlistTool, RefusedDocumentsGiveTheReasonAndExitOne) {
  fs::path file = writeTemp("bad.plist", "<plist><dict><key>a</key></dict></plist>");
  // The space after --quiet separates the flag from the path that is appended to it.
  for (const char* flag : {"", "--quiet "}) {
    ToolRun r = runTool(flag + file.string());
    EXPECT_EQ(r.exitCode, 1) << flag;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("key \"a\" has no value"), std::string::npos) << r.err;
  }
  // A call without arguments exits with 2, which tells wrong usage from a refused document's 1.
  EXPECT_EQ(runTool("").exitCode, 2);
  fs::remove(file);
}

TEST(PlistTool, WritesPropertyListsFromJson) {
  // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, so it survives only
  // if it is carried as unsigned.
  fs::path json = writeTemp("in.json", R"({"gold":"100","n":7,"big":18446744073709551615,"r":0.5,"ok":false,
    "list":[{"k":"v"},[]],"empty":{}})");
  fs::path out = fs::temp_directory_path() / (std::to_string(::getpid()) + "-out.plist");
  ToolRun w = runTool("--write-from-json " + json.string() + " " + out.string());
  ASSERT_EQ(w.exitCode, 0) << w.err;
  auto r = engine::plist::readFile(out);
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& d = *r.value->asDict();
  // Sorted keys would put "big" first, so this also shows that the order of the JSON text is kept.
  EXPECT_EQ(d.entryAt(0).key, "gold");
  EXPECT_EQ(d.find("gold")->asString(), "100");
  EXPECT_EQ(d.find("n")->asInt32(), 7);
  EXPECT_EQ(d.find("big")->asUInt64(), UINT64_MAX);
  EXPECT_EQ(d.find("r")->asReal(), 0.5);
  EXPECT_FALSE(d.find("ok")->asBool());
  EXPECT_EQ(d.find("list")->asArray()->at(0).asDict()->find("k")->asString(), "v");

  // And back: the JSON printed from it is the same document.
  ToolRun back = runTool(out.string());
  ASSERT_EQ(back.exitCode, 0);
  // Plain json objects compare without regard to key order, so this checks the values alone.
  EXPECT_EQ(nlohmann::json::parse(back.out), nlohmann::json::parse(std::ifstream(json)));

  fs::path nulls = writeTemp("null.json", R"({"a":null})");
  ToolRun bad = runTool("--write-from-json " + nulls.string() + " " + out.string());
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("null"), std::string::npos);
  fs::remove(json);
  fs::remove(out);
  fs::remove(nulls);
}

// The tool gives the same verdicts as the reader (whose agreement with the
// corpus index is checked in PlistCorpusTest), file by file.
TEST(PlistTool, GivesTheReadersVerdictOnEveryCorpusFile) {
  fs::path corpus = fs::path(EXCAVATOR_CORPORA_DIR) / "plist";
  std::ifstream index(corpus / "VERDICTS.tsv");
  ASSERT_TRUE(index.is_open()) << "no corpus index at " << corpus / "VERDICTS.tsv";
  std::string line;
  // The first line of the index is read and dropped; the verdict rows start after it.
  std::getline(index, line);
  size_t files = 0;
  while (std::getline(index, line)) {
    // The path is the text before the first tab. A line without a tab is taken whole, because
    // substr accepts npos as a length.
    fs::path file = corpus / line.substr(0, line.find('\t'));
    bool readerAccepts = engine::plist::readFile(file).ok();
    // The single quotes make the shell pass a name with spaces as one argument.
    ToolRun r = runTool("--quiet '" + file.string() + "'");
    EXPECT_EQ(r.exitCode, readerAccepts ? 0 : 1) << file;
    EXPECT_EQ(r.err.empty(), readerAccepts) << file;
    ++files;
  }
  // Without this bound an index cut short would pass, since the loop would have little or nothing
  // to compare.
  EXPECT_GT(files, 200u);
}

TEST(PlistTool, RefusesDeepJsonFoldersAndFifosWithAMessage) {
  // nested(2) gives [[1]], so depth is the number of arrays around the number.
  auto nested = [](int depth) {
    std::string s(static_cast<size_t>(depth), '[');
    s += "1";
    s.append(static_cast<size_t>(depth), ']');
    return s;
  };
  fs::path dir = fs::temp_directory_path() / ("plist-tool-hostile-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder");
  ::mkfifo((dir / "fifo").c_str(), 0644);
  std::ofstream(dir / "deep.json") << nested(20000);
  std::ofstream(dir / "300.json") << nested(300);
  std::ofstream(dir / "255.json") << nested(255);
  struct Case {
    std::string args;
    std::string why;
  };
  const fs::path out = dir / "out.plist";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // tool must therefore look at the file type first, or these cases would hang instead of failing.
  const Case cases[] = {
      {"--write-from-json " + (dir / "deep.json").string() + " " + out.string(), "deep.json: nesting deeper than 256 levels"},
      {"--write-from-json " + (dir / "300.json").string() + " " + out.string(), "nesting deeper than 256 levels"},
      {"--write-from-json " + (dir / "folder").string() + " " + out.string(), "is a folder, not a file"},
      {"--write-from-json " + (dir / "fifo").string() + " " + out.string(), "is not a regular file"},
      {(dir / "folder").string(), "is a folder, not a file"},
      {(dir / "fifo").string(), "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    // The cases share one output path, so a file left by one would fail the later ones too. The
    // successful write has to come after the loop.
    EXPECT_FALSE(fs::exists(out)) << "nothing is written";
  }
  // Within the limit: written, and the tool reads back what it wrote.
  ToolRun w = runTool("--write-from-json " + (dir / "255.json").string() + " " + out.string());
  EXPECT_EQ(w.exitCode, 0) << w.err;
  EXPECT_EQ(runTool("--quiet " + out.string()).exitCode, 0);
  fs::remove_all(dir);
}

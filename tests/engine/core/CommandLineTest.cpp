// The command line read into a run configuration: every built-in option, the
// options modules add (with a value, as a flag, as --name=value), --help, and
// the lines refused before anything starts, each with its one reason.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Application.h"
#include "engine/Random.h"

using namespace engine;

namespace {

// Feeds command lines written as plain strings to Application::parseArgs and checks the
// configuration, the help flag and the error text it returns. Each line is split at whitespace
// with no regard for quotes, so a value in these tests can't contain a space. The module options
// are registered before each parse, which lets every test run alone or in any order. Parsing only
// returns a result; the tests start no application.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Module options as a module adds them; adding the same name again is ignored.
void addModuleOptions() {
  // The second field decides the kind: with a value name, --probe at the end of a line is an
  // error, while an empty one makes a flag that can stand alone.
  Application::addOption({"probe", "VALUE", "a module's option with a value", nullptr});
  Application::addOption({"probe-flag", "", "a module's flag", nullptr});
}

Application::ParsedArgs parse(const std::string& line) {
  addModuleOptions();
  return Application::parseArgs(words(line));
}

}  // namespace

TEST(CommandLine, EveryOptionLandsInTheRunConfiguration) {
  auto none = parse("");
  ASSERT_EQ(none.error, "");
  EXPECT_FALSE(none.help);
  EXPECT_FALSE(none.config.engine.headless) << "a window unless asked otherwise";
  EXPECT_EQ(none.config.scene, "");
  // -1 means not given. Zero can't serve for that, since --frames 0 and --seconds 0 are accepted
  // below.
  EXPECT_EQ(none.config.frames, -1);
  EXPECT_EQ(none.config.seconds, -1);
  EXPECT_EQ(none.config.fixedDt, -1);
  EXPECT_FALSE(none.config.seed);
  EXPECT_FALSE(none.config.offline);
  EXPECT_TRUE(none.config.engine.contentDir.empty()) << "found later, beside the program or in the build";

  // Taken before a line with --seed is parsed, to be compared with the generator's seed
  // afterwards.
  const uint64_t seedBefore = Random::seed();
  auto all = parse(
      "--headless --content C --data-dir D --scene Arena --frames 120 --seconds 2.5 --fixed-dt 0.02 --log L.log "
      "--dump-state S.json --seed 18446744073709551615 --offline --probe one --probe=two --probe-flag");
  ASSERT_EQ(all.error, "");
  const Application::RunConfig& c = all.config;
  EXPECT_TRUE(c.engine.headless);
  EXPECT_EQ(c.engine.contentDir, "C");
  EXPECT_EQ(c.engine.dataDir, "D");
  EXPECT_EQ(c.scene, "Arena");
  EXPECT_EQ(c.frames, 120);
  EXPECT_DOUBLE_EQ(c.seconds, 2.5);
  EXPECT_DOUBLE_EQ(c.fixedDt, 0.02);
  EXPECT_EQ(c.logFile, "L.log");
  EXPECT_EQ(c.dumpFile, "S.json");
  // The largest 64-bit value has to survive exactly; a detour through a double would round it.
  EXPECT_EQ(c.seed, 18446744073709551615ULL);
  EXPECT_TRUE(c.offline);
  // A repeated option keeps all its values in the order given, whether written with a space or
  // with an equals sign.
  EXPECT_EQ(c.engine.options.at("probe"), (std::vector<std::string>{"one", "two"}));
  // A bare flag is stored as one empty string, so its key shows that it was given.
  EXPECT_EQ(c.engine.options.at("probe-flag"), (std::vector<std::string>{""}));
  EXPECT_EQ(Random::seed(), seedBefore) << "reading the line changes nothing; the run applies the seed";

  // The smallest values that are allowed.
  auto least = parse("--frames 0 --seconds 0 --seed 0 --fixed-dt 0.000001");
  ASSERT_EQ(least.error, "");
  EXPECT_EQ(least.config.frames, 0);
  EXPECT_EQ(least.config.seed, 0u);
  // A flag given a value keeps it.
  EXPECT_EQ(parse("--probe-flag=x").config.engine.options.at("probe-flag"), (std::vector<std::string>{"x"}));
}

TEST(CommandLine, HelpStopsTheReadingButNotAnEarlierFault) {
  // Nothing after the help option is read: neither the unknown --bogus nor the --frames without a
  // value turns into an error.
  for (const char* line : {"--help", "-h", "--frames 3 --help --bogus", "--help --frames"}) {
    SCOPED_TRACE(line);
    auto p = parse(line);
    EXPECT_TRUE(p.help);
    EXPECT_EQ(p.error, "");
  }
  // Reading goes from left to right, so a fault ahead of --help ends it and help stays false.
  auto p = parse("--bogus --help");
  EXPECT_FALSE(p.help);
  EXPECT_EQ(p.error, "unknown option --bogus (see --help)");
}

TEST(CommandLine, BadLinesAreRefusedWithTheFirstFault) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Numbers must use up the whole word, so 10abc fails instead of giving 10. Overflow is refused,
  // not clamped: 1e400 doesn't become infinity, and a seed one above the 64-bit maximum doesn't
  // wrap. NaN needs its own care, as a plain "less than 0" test would let it through. The frame
  // limit lies below what a signed 32-bit integer can hold, so 2000000001 is refused although it
  // would fit.
  const Case cases[] = {
      {"--frames", "--frames needs a value (see --help)"},
      {"--headless --scene", "--scene needs a value (see --help)"},
      {"--content", "--content needs a value (see --help)"},
      {"--probe", "--probe needs a value (see --help)"},
      {"--frames -1", "--frames -1: expected a whole number of frames from 0 (see --help)"},
      {"--frames 10abc", "--frames 10abc: expected a whole number of frames from 0 (see --help)"},
      {"--frames 2000000001", "--frames 2000000001: expected a whole number of frames from 0 (see --help)"},
      {"--seconds nan", "--seconds nan: expected a number of seconds from 0 (see --help)"},
      {"--seconds 1e400", "--seconds 1e400: expected a number of seconds from 0 (see --help)"},
      {"--fixed-dt 0", "--fixed-dt 0: expected a step in seconds above 0 and at most 1 (see --help)"},
      {"--fixed-dt 1.5", "--fixed-dt 1.5: expected a step in seconds above 0 and at most 1 (see --help)"},
      {"--seed -1", "--seed -1: expected a whole number from 0 to 18446744073709551615 (see --help)"},
      {"--seed 18446744073709551616", "--seed 18446744073709551616: expected a whole number from 0 to 18446744073709551615 (see --help)"},
      {"--bogus", "unknown option --bogus (see --help)"},
      {"--bogus=1", "unknown option --bogus=1 (see --help)"},
      {"stray", "unexpected argument stray (see --help)"},
      {"--frames x --bogus", "--frames x: expected a whole number of frames from 0 (see --help)"},
      {"--headless --frames 5 stray --frames -1", "unexpected argument stray (see --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto p = parse(c.line);
    // The whole text is compared, so it must name the offending word as typed and report one fault
    // only: "--frames x --bogus" speaks of x and says nothing of --bogus.
    EXPECT_EQ(p.error, c.error);
    EXPECT_FALSE(p.help);
  }
}

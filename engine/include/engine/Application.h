#pragma once
// The program around the world: command line, platform (window or headless),
// the main loop, quitting, opening URLs, the state dump.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"

namespace engine {

class FramePacer;

// What runs the loop's outside: events, presenting frames, the clock.
class Platform {
 public:
  virtual ~Platform() = default;
  // Polls events; false when the player closed the game.
  virtual bool beginFrame(World& world) = 0;
  virtual void endFrame(World& world) { (void)world; }
  virtual void openURL(const std::string& url);
  virtual std::string name() const = 0;
};

// How the device can reach the internet right now (a hint for showing
// offline messages, not a promise that a request will work).
enum class NetworkReachability { NotReachable = 0, ViaCarrierData = 1, ViaLocalArea = 2 };

class Application {
 public:
  // A module that can open a window registers how (the render module).
  using PlatformFactory = std::function<std::unique_ptr<Platform>(World&, std::string& error)>;
  static void setWindowedPlatformFactory(PlatformFactory factory);
  static bool hasWindowedPlatform();

  // Extra command-line options that modules understand ("--play FILE").
  struct OptionInfo {
    std::string name;  // without dashes
    std::string valueName;  // empty: a flag
    std::string help;
    // Checks one value before the run starts: "" when it is good, else why
    // not (the program then stops with that line and exit status 2).
    std::function<std::string(const std::string& value, const EngineConfig& config)> check;
  };
  static void addOption(OptionInfo info);

  // What a command line asks of a run.
  struct RunConfig {
    EngineConfig engine;  // window or headless, content and data folders, module options
    std::string scene;    // --scene: a build-list name or index, or a FILE.json; empty: scene 0
    std::string logFile;  // empty: excavator.log in the data folder
    std::string dumpFile;
    long frames = -1;
    double seconds = -1;
    double fixedDt = -1;
    std::optional<uint64_t> seed;
    bool offline = false;
  };
  struct ParsedArgs {
    RunConfig config;
    bool help = false;  // --help: show the options and stop (exit status 0)
    std::string error;  // not empty: why the command line is refused (exit status 2)
  };
  // Reads a command line (without the program's name) against the built-in
  // options and those the modules added. Values are checked for their form
  // only: a module's own check and the scene index need the content folder.
  static ParsedArgs parseArgs(const std::vector<std::string>& args);

  // Parses the command line, builds the world, runs scene 0 (or --scene) and
  // the loop. Returns the process exit code.
  static int run(int argc, char** argv);

  // The main loop over a world: frames until the platform closes, the world
  // asks to quit or a limit is reached. Each frame's time is what the pacer's
  // clock measured (or fixedDt when that is above 0); with `paced`, frames
  // start at targetFrameRate(). Returns the number of frames run.
  struct LoopLimits {
    long frames = -1;
    double seconds = -1;
    double fixedDt = -1;
    bool paced = true;
  };
  static long runLoop(World& world, Platform& platform, FramePacer& pacer, const LoopLimits& limits);

  static void quit();
  static void openURL(const std::string& url);
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static bool isHeadless();
  // Builds for developers (not release builds): extra logging and checks.
  static bool isDevelopmentBuild();
  // From the system's routing table on desktop; --offline (or a test) forces
  // NotReachable.
  static NetworkReachability internetReachability();
  // Peak resident memory of this process in KiB (0 where the system cannot tell).
  static long peakResidentKb();
  static void setReachabilityOverride(std::optional<NetworkReachability> value);
  // A module that found the run failed (a play script step that could not
  // run) makes the program exit with this code.
  static void setExitCode(int code);
  static Platform* platform();

  // The JSON state dump of a world (scene, time, prefs, every object).
  static Json dumpState(World& world);
};

// Strict number parsing for command lines and settings: the whole text must
// be the number, and it must lie in [min, max]; nullopt otherwise.
std::optional<long long> parseWholeInteger(std::string_view text, long long min, long long max);
// Finite decimal numbers only (no NaN, no infinity).
std::optional<double> parseFiniteNumber(std::string_view text, double min, double max);

}  // namespace engine

#include "engine/Application.h"

#include <time.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>

#include "Host.h"
#include "engine/ContentFiles.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/JsonRead.h"
#include "engine/Random.h"

namespace engine {

namespace {
// State behind the static Application functions. The platform pointer does not own: run() holds
// the object and resets the pointer before it returns.
struct AppState {
  Application::PlatformFactory windowed;
  std::vector<Application::OptionInfo> options;
  Platform* platform = nullptr;
  int targetFrameRate = 60;
  bool headless = true;
  int exitCode = 0;
  std::chrono::steady_clock::time_point runStarted = std::chrono::steady_clock::now();
  double cpuAfterFirstFrame = 0;
};
// Built on first use, so options and the window factory can be registered even while other static
// objects are being initialised.
AppState& app() {
  static AppState s;
  return s;
}

class HeadlessPlatform : public Platform {
 public:
  // Always true, so a headless run ends only through a frame or time limit or a quit request.
  bool beginFrame(World&) override { return true; }
  std::string name() const override { return "headless"; }
  // No screen, so no browser: the request is only logged.
  void openURL(const std::string& url) override { Log::info("App", "open URL: ", url); }
};

// Where shipped content is looked for when no --content is given: beside the
// program, then where the build left it. Inside an Android package the
// program has no folder and content is the package's "content" and
// "generated/resources" assets.
std::vector<std::filesystem::path> contentCandidates() {
  std::filesystem::path beside = host::programFolder();
  // An empty program folder means the relative asset path is the only candidate. Order matters in
  // both lists, as run() takes the first that exists.
  if (beside.empty()) return {"content"};
  return {beside / "content", std::filesystem::path(EXCAVATOR_DEFAULT_CONTENT)};
}
std::vector<std::filesystem::path> generatedCandidates() {
  std::filesystem::path beside = host::programFolder();
  if (beside.empty()) return {std::filesystem::path("generated") / "resources"};
  return {beside / "generated" / "resources", std::filesystem::path(EXCAVATOR_DEFAULT_GENERATED)};
}

void printHelp() {
  std::cout << "usage: excavator [options]\n"
               "  --help                 show this text\n"
               "  --headless             no window, GL or audio device\n"
               "  --content DIR          content folder (build.json, scenes, resources, streaming)\n"
               "  --data-dir DIR         writable data folder (preferences, saves, logs)\n"
               "  --scene NAME|INDEX     start in this scene instead of scene 0 (or a scene FILE.json)\n"
               "  --frames N             stop after N frames\n"
               "  --seconds S            stop after S seconds of unscaled game time\n"
               "  --fixed-dt S           advance every frame by S seconds instead of the clock\n"
               "                         (headless runs use 1/60 unless given)\n"
               "  --log FILE             also write the log here (default: DATA/excavator.log)\n"
               "  --dump-state FILE      write the game state as JSON when the run ends\n"
               "  --seed N               start the random sequence at N (the same seed plays the same)\n"
               "  --offline              report no internet connection to the game\n";
  for (auto& o : app().options) {
    std::string left = "  --" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    // Help texts start at column 25 to line up with the fixed list above; a longer name gets a
    // single space instead.
    if (left.size() < 25) left.resize(25, ' ');
    else left += " ";
    std::cout << left << o.help << "\n";
  }
}

// CPU time used by all threads of the process, not time passed, so sleeping between frames does
// not count.
double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

std::optional<long long> parseWholeInteger(std::string_view text, long long min, long long max) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be the number: "12x" stops before the x and is refused, as are an empty
  // text, a leading space or plus sign, and a value too large for long long.
  if (text.empty() || ec != std::errc() || p != end || v < min || v > max) return std::nullopt;
  return v;
}

std::optional<double> parseFiniteNumber(std::string_view text, double min, double max) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars accepts "nan" and "inf". NaN is neither below min nor above max, so without the
  // finite check it would pass the range test.
  if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v < min || v > max) return std::nullopt;
  return v;
}

void Platform::openURL(const std::string& url) {
  Log::info("App", "open URL: ", url);
  // With CI set in the environment the request is only logged, so automated runs open no browser.
  if (std::getenv("CI")) return;
  host::openUrl(url);
}

void Application::setWindowedPlatformFactory(PlatformFactory f) { app().windowed = std::move(f); }
bool Application::hasWindowedPlatform() { return bool(app().windowed); }
void Application::addOption(OptionInfo info) {
  // The first registration of a name wins, so registering modules again adds no duplicates and
  // option lookups find at most one match.
  for (auto& o : app().options)
    if (o.name == info.name) return;
  app().options.push_back(std::move(info));
}
namespace {
std::optional<NetworkReachability>& reachabilityOverride() {
  static std::optional<NetworkReachability> v;
  return v;
}
}  // namespace

void Application::setReachabilityOverride(std::optional<NetworkReachability> value) { reachabilityOverride() = value; }

// An override, such as the one set by --offline, wins over what the host reports.
NetworkReachability Application::internetReachability() {
  if (reachabilityOverride()) return *reachabilityOverride();
  return host::reachability();
}

long Application::peakResidentKb() { return host::peakResidentKb(); }

bool Application::isDevelopmentBuild() {
#ifdef EXCAVATOR_RELEASE_BUILD
  return false;
#else
  return true;
#endif
}

void Application::quit() {
  // Only asks: the loop finishes the current frame and then stops. Without a world it does
  // nothing.
  if (auto* w = World::currentOrNull()) w->requestQuit();
}
void Application::openURL(const std::string& url) {
  if (app().platform)
    app().platform->openURL(url);
  else
    Log::info("App", "open URL: ", url);
}
int Application::targetFrameRate() { return app().targetFrameRate; }
// Read again at each frame's wait, so a change takes effect without restarting the loop.
void Application::setTargetFrameRate(int fps) { app().targetFrameRate = fps; }
bool Application::isHeadless() { return app().headless; }
Platform* Application::platform() { return app().platform; }
void Application::setExitCode(int code) {
  // Zero is ignored, so a later success cannot hide a failure already recorded; among failures the
  // last one wins.
  if (code != 0) app().exitCode = code;
}

namespace {
// How often a paused game looks at its events.
constexpr double kPausedPoll = 0.05;
}  // namespace

// Steps the world until the platform, a limit or the game ends it, and returns the number of
// frames stepped. Negative limits mean none. Limits are tested after a frame is complete, so the
// last frame has also been through endFrame.
long Application::runLoop(World& world, Platform& platform, FramePacer& pacer, const LoopLimits& limits) {
  long frame = 0;
  while (true) {
    // Runs while paused too, since this is where the platform handles the events that can bring
    // the game back.
    if (!platform.beginFrame(world)) break;
    if (world.applicationPaused()) {
      // In the background: no frames (a phone gives no surface to draw on),
      // only the platform's events until the game comes back; that wait is
      // not game time.
      pacer.restart();
      pacer.clock().sleepUntil(pacer.clock().now() + kPausedPoll);
      continue;
    }
    const double measured = pacer.beginFrame();
    // A positive fixed step replaces the measured time, which makes a run's game time independent
    // of how fast the machine is.
    world.step(limits.fixedDt > 0 ? limits.fixedDt : measured);
    platform.endFrame(world);
    ++frame;
    if (frame == 1) {
      // The baseline for the CPU figure that run() logs at the end; taken here, it leaves start-up
      // and the first frame out.
      app().cpuAfterFirstFrame = processCpuSeconds();
      Log::info("App", "first frame after ",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - app().runStarted).count(),
                " ms");
    }
    if (limits.frames >= 0 && frame >= limits.frames) break;
    // The small allowance covers rounding: sixty steps of 1/60 may add up to slightly less than 1,
    // and --seconds 1 would then run a 61st frame.
    if (limits.seconds >= 0 && world.time().unscaledTime + 1e-9 >= limits.seconds) break;
    if (world.quitRequested()) break;
    // After the stop checks, so the last frame does not wait. Headless runs are not paced and go
    // as fast as they can.
    if (limits.paced) pacer.waitForNextFrame(app().targetFrameRate);
  }
  return frame;
}

// Collects scene, times, preferences and the root objects of both the active scene and the one
// that survives scene changes. Each object carries its scene's name, as both sets end up in one
// list.
Json Application::dumpState(World& world) {
  Json d = Json::object();
  d["scene"] = {{"name", world.activeScene().name()}, {"index", world.activeScene().buildIndex()}};
  d["timeScale"] = world.time().timeScale;
  d["frame"] = world.time().frameCount;
  d["time"] = world.time().time;
  d["unscaledTime"] = world.time().unscaledTime;
  d["prefs"] = world.prefs().toJson();
  Json objs = Json::array();
  for (Scene* s : {&world.activeScene(), &world.dontDestroyScene()})
    for (GameObject* g : s->rootObjects()) {
      Json o = SceneLoader::serialize(*g, SceneLoader::WriteOptions{.liveState = true});
      o["scene"] = s->name();
      objs.push_back(o);
    }
  d["objects"] = objs;
  return d;
}

Application::ParsedArgs Application::parseArgs(const std::vector<std::string>& args) {
  ParsedArgs out;
  RunConfig& run = out.config;
  run.engine.headless = false;
  // The first fault found is the one reported; the loop stops there.
  auto refuse = [&](std::string why) {
    if (out.error.empty()) out.error = std::move(why);
  };
  auto need = [&](size_t& i, const std::string& flag) -> std::string {
    if (i + 1 >= args.size()) {
      refuse(flag + " needs a value (see --help)");
      return {};
    }
    return args[++i];
  };
  // A bad number stops the run before anything starts: a negative frame
  // count or a NaN time would otherwise run forever.
  auto bad = [&](const std::string& flag, const std::string& value, const char* want) {
    refuse(flag + " " + value + ": expected " + want + " (see --help)");
  };
  auto integer = [&](size_t& i, const std::string& flag, long long min, long long max, const char* want) -> long long {
    std::string v = need(i, flag);
    if (!out.error.empty()) return 0;
    auto n = parseWholeInteger(v, min, max);
    if (!n) bad(flag, v, want);
    return n.value_or(0);
  };
  auto number = [&](size_t& i, const std::string& flag, double min, double max, const char* want) -> double {
    std::string v = need(i, flag);
    if (!out.error.empty()) return 0;
    auto n = parseFiniteNumber(v, min, max);
    if (!n) bad(flag, v, want);
    return n.value_or(0);
  };
  // About a year of frames or seconds: more is a typo.
  constexpr long long kMaxFrames = 2'000'000'000LL;
  constexpr double kMaxSeconds = 3.2e7;
  for (size_t i = 0; i < args.size() && out.error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
      return out;
    } else if (a == "--headless") {
      run.engine.headless = true;
    } else if (a == "--content") {
      run.engine.contentDir = need(i, a);
    } else if (a == "--data-dir") {
      run.engine.dataDir = need(i, a);
      if (out.error.empty() && run.engine.dataDir.empty())
        refuse(a + " \"\": an empty folder name would put the saves in the working folder (see --help)");
    } else if (a == "--scene") {
      run.scene = need(i, a);
    } else if (a == "--frames") {
      run.frames = long(integer(i, a, 0, kMaxFrames, "a whole number of frames from 0"));
    } else if (a == "--seconds") {
      run.seconds = number(i, a, 0, kMaxSeconds, "a number of seconds from 0");
    } else if (a == "--fixed-dt") {
      run.fixedDt = number(i, a, 1e-6, 1.0, "a step in seconds above 0 and at most 1");
    } else if (a == "--log") {
      run.logFile = need(i, a);
    } else if (a == "--dump-state") {
      run.dumpFile = need(i, a);
      if (std::string why = out.error.empty() ? Files::outputProblem(run.dumpFile) : ""; !why.empty())
        refuse(a + " " + run.dumpFile + ": " + why + " (see --help)");
    } else if (a == "--offline") {
      run.offline = true;
    } else if (a == "--seed") {
      std::string v = need(i, a);
      if (!out.error.empty()) break;
      uint64_t seed = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size())
        bad(a, v, "a whole number from 0 to 18446744073709551615");
      else
        run.seed = seed;
    } else if (a.rfind("--", 0) == 0) {
      std::string name = a.substr(2), value;
      auto eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      const OptionInfo* info = nullptr;
      for (auto& o : app().options)
        if (o.name == name) info = &o;
      if (!info) {
        refuse("unknown option " + a + " (see --help)");
        break;
      }
      if (!info->valueName.empty() && eq == std::string::npos) value = need(i, a);
      if (out.error.empty()) run.engine.options[name].push_back(value);
    } else {
      refuse("unexpected argument " + a + " (see --help)");
    }
  }
  return out;
}

namespace {

// Finds the content and generated folders when the command line gave none,
// then checks what needs them: build.json is there, each module's option
// values are good, a scene index names a scene of the build list. Returns
// why the run cannot start, or "".
std::string resolveContent(Application::RunConfig& run) {
  EngineConfig& cfg = run.engine;
  if (cfg.contentDir.empty()) {
    auto candidates = contentCandidates();
    cfg.contentDir = candidates.back();
    for (auto& d : candidates)
      if (ContentFiles::isFile(d / "build.json")) {
        cfg.contentDir = d;
        break;
      }
  }
  for (auto& d : generatedCandidates())
    if (ContentFiles::isFolder(d)) {
      cfg.extraResourceDirs.push_back(d);
      break;
    }
  if (!ContentFiles::isFile(cfg.contentDir / "build.json")) {
    std::ostringstream why;  // the folder quoted as a path prints
    why << "no content at " << cfg.contentDir << " (give --content DIR)";
    return why.str();
  }
  // Each module checks its own options' values, now that the content folder is known.
  for (auto& [name, values] : cfg.options) {
    const Application::OptionInfo* info = nullptr;
    for (auto& o : app().options)
      if (o.name == name) info = &o;
    if (!info || !info->check) continue;
    for (auto& v : values)
      if (std::string why = info->check(v, cfg); !why.empty()) return "--" + name + " " + v + ": " + why + " (see --help)";
  }
  const std::string& scene = run.scene;
  if (!scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos) {
    // A scene index must name a scene of the build list.
    size_t count = 0;
    try {
      auto text = ContentFiles::read(cfg.contentDir / "build.json");
      if (text) count = parseJsonBounded(*text, "build.json").at("scenes").size();
    } catch (const std::exception&) {
    }
    auto n = parseWholeInteger(scene, 0, count == 0 ? 0 : static_cast<long long>(count) - 1);
    if (!n || count == 0)
      return "--scene " + scene + ": the build list has scenes 0 to " + std::to_string(count == 0 ? 0 : count - 1) +
             " (see --help)";
  }
  return "";
}

// The headless platform, or the window the render module opens. Null when
// there is none, with the exit status in `code` (the reason is printed).
std::unique_ptr<Platform> makePlatform(World& world, const EngineConfig& cfg, int& code) {
  if (cfg.headless) return std::make_unique<HeadlessPlatform>();
  if (!app().windowed) {
    std::cerr << "excavator: this build cannot open a window; run with --headless\n";
    code = 2;
    return nullptr;
  }
  std::string err;
  auto platform = app().windowed(world, err);
  if (!platform) {
    std::cerr << "excavator: cannot open a window: " << err
              << "\n  On a machine without a display run `excavator --headless`, or render offscreen with "
                 "SDL_VIDEODRIVER=offscreen, or start it under `xvfb-run`.\n";
    code = 3;
  }
  return platform;
}

// Scene 0, or the one --scene names: a build-list name or index, or a scene
// file outside the build list (demos, fixtures), relative to the content
// folder or absolute.
bool startScene(World& world, const Application::RunConfig& run) {
  const std::string& scene = run.scene;
  if (scene.empty()) return world.loadSceneNow(0);
  if (scene.size() > 5 && scene.ends_with(".json")) {
    std::filesystem::path f = scene;
    if (f.is_relative() && !ContentFiles::isFile(f)) f = run.engine.contentDir / f;
    return world.loadSceneFile(f);
  }
  bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
  return numeric ? world.loadSceneNow(int(*parseWholeInteger(scene, 0, INT32_MAX))) : world.loadSceneNow(scene);
}

}  // namespace

int Application::run(int argc, char** argv) {
  // Start-up is measured from here to the end of the first frame (the
  // benchmark command reads the log line).
  app().runStarted = std::chrono::steady_clock::now();
  registerModules();
  ParsedArgs parsed = parseArgs(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "excavator: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.help) {
    printHelp();
    return 0;
  }
  RunConfig run = std::move(parsed.config);
  if (run.offline) Application::setReachabilityOverride(NetworkReachability::NotReachable);
  if (run.seed) Random::setSeed(*run.seed);
  if (std::string why = resolveContent(run); !why.empty()) {
    std::cerr << "excavator: " << why << "\n";
    return 2;
  }

  EngineConfig& cfg = run.engine;
  if (cfg.dataDir.empty()) cfg.dataDir = Paths::defaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(cfg.dataDir, ec);
  // One copy of the game per data folder: two would overwrite each other's
  // saves. The lock is the folder's own (no file to create, so a read-only
  // folder locks too) and goes with the process, however it ends.
  if (!host::lockDataFolder(cfg.dataDir)) {
    std::cerr << "excavator: the data folder " << cfg.dataDir.string()
              << " is in use by another copy of the game; close it first, or give this one another --data-dir\n";
    return 1;
  }
  Log::setFile(run.logFile.empty() ? (cfg.dataDir / "excavator.log").string() : run.logFile);
  app().headless = cfg.headless;
  if (cfg.headless && run.fixedDt <= 0) run.fixedDt = 1.0 / 60.0;
  // In the log, so a run seen going wrong can be played again with --seed.
  Log::info("App", "random seed ", Random::seed());

  World world(cfg);
  int platformCode = 0;
  std::unique_ptr<Platform> platform = makePlatform(world, cfg, platformCode);
  if (!platform) return platformCode;
  app().platform = platform.get();
  Log::info("App", "starting (", platform->name(), "), content ", cfg.contentDir.string(), ", data ", cfg.dataDir.string(),
            ContentFiles::viaSdl() ? ", content read through SDL" : "");

  if (!startScene(world, run)) {
    Log::error("App", "could not start scene ", run.scene.empty() ? "0" : run.scene);
    app().platform = nullptr;
    return 1;
  }

  SteadyFrameClock clock;
  FramePacer pacer(clock);
  const long frame = runLoop(world, *platform, pacer, {run.frames, run.seconds, run.fixedDt, !cfg.headless});
  world.quit();
  if (!run.dumpFile.empty()) {
    std::string why;
    if (!Files::writeOutput(run.dumpFile, dumpState(world).dump(2) + "\n", &why)) {
      Log::error("App", "--dump-state ", run.dumpFile, ": cannot write the state: ", why);
      app().exitCode = 1;
    }
  }
  Log::info("App", "stopped after ", frame, " frames");
  // Figures for the benchmark command: the loop's CPU per frame after the
  // first (start-up excluded) and the process's peak resident memory.
  if (frame > 1)
    Log::info("App", "CPU per frame after the first: ", (processCpuSeconds() - app().cpuAfterFirstFrame) * 1e3 / double(frame - 1), " ms");
  if (long kb = host::peakResidentKb(); kb > 0) Log::info("App", "peak resident memory: ", double(kb) / 1024.0, " MB");
  app().platform = nullptr;
  int code = app().exitCode;
  Log::setFile("");
  return code;
}

}  // namespace engine

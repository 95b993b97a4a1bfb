// Downloaded cross-promotion content: a real archive served over loopback
// HTTP, unpacked into the data folder, shown on the ad button; failures that
// keep the old content; the weekly refresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "GameTypes.h"
#include "ZipMaker.h"
#include "support/LoopbackServer.h"
#include "engine/render/Texture.h"
#include "services/CPPlugin.h"
#include "services/CPPluginInitializer.h"
#include "services/ProductSettings.h"
#include "services/UpdateManager.h"
#include "engine/ui/Graphic.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using game::CPPlugin;
using game::CPPluginInitializer;
using game::ProductSettings;
using game::UpdateManager;
using testing_support::LoopbackServer;
using testing_support::makeZip;
using testing_support::stepFrames;
using testing_support::stepSeconds;
using testing_support::TempDir;
using testing_support::testConfig;
using testing_support::ZipEntry;

namespace {

// Follows cross-promotion content from a server to the ad button. archive packs files into zip
// bytes, a LoopbackServer hands them out, and start opens a world whose settings point there;
// CPPluginInitializer then downloads and unpacks into the CP Plugin folder, from which CPPlugin
// picks a picture when its object is activated. UpdateManager compares a stored day with today and
// asks for a new download. The data folder belongs to the fixture, so a second start in a test
// acts as the next launch, with the files and preferences of the first.
std::string pngBytes(Color c) {
  TempDir t;
  engine::Image img(8, 8, c);
  img.savePng(t.path / "p.png");
  return testing_support::readBytes(t.path / "p.png");
}

// The zip is written to a temporary folder that goes when the function returns, so the bytes are
// read back first. EXPECT_TRUE is used since the ASSERT macros need a void function.
std::string archive(const std::vector<ZipEntry>& entries) {
  TempDir t;
  EXPECT_TRUE(makeZip(t.path / "a.zip", entries));
  return testing_support::readBytes(t.path / "a.zip");
}

// The menu's promotion objects: the initializer with its update manager,
// and the ad button with its picture.
const char* kScene = R"({"objects": [
  {"name": "CP", "components": [
    {"type": "UpdateManager", "redownload": [{"target": "CP", "type": "CPPluginInitializer", "method": "DeleteAndRedownload"}]},
    {"type": "CPPluginInitializer", "bundleID": "com.example.digger", "loadInSequence": true}]},
  {"name": "Promo", "active": false, "components": [{"type": "CPPlugin", "adButton": "Promo/Button", "adImage": "Promo/Button/Picture"}],
   "children": [{"name": "Button", "children": [{"name": "Picture", "components": [{"type": "Image"}]}]}]}]})";

class CrossPromotion : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGameTypes();
    // The hook reads the member through this, so a test moves the date by assigning today.
    // TearDown has to clear it, because the static function would otherwise point at a destroyed
    // fixture.
    UpdateManager::today = [this] { return today; };
  }
  void TearDown() override {
    UpdateManager::today = nullptr;
    ProductSettings::reload();
  }
  // Stands for one launch of the game. The settings are reloaded, then overridden, and the scene
  // is loaded last, so its components find the changed values. tweak runs after the server is set
  // and may override that as well.
  std::unique_ptr<World> start(const std::string& server, std::function<void(ProductSettings&)> tweak = {}) {
    auto w = std::make_unique<World>(testConfig(data.path));
    ProductSettings::reload();
    ProductSettings::mutableSettings().crossPromotion.server = server;
    if (tweak) tweak(ProductSettings::mutableSettings());
    EXPECT_TRUE(w->loadSceneFromString(kScene, "Menu"));
    return w;
  }
  CPPluginInitializer* init() { return CPPluginInitializer::instance.get(); }
  fs::path folder() { return data.path / "CP Plugin"; }

  TempDir data;
  UpdateManager::Day today{12, 5, 2026};
};

// Also inactive objects (GameObject::find sees active ones only).
GameObject* findAny(const std::string& name) {
  // The first object with the name wins, so names in kScene have to be unique.
  for (GameObject* g : GameObject::allObjects())
    if (g->name() == name) return g;
  return nullptr;
}

}  // namespace

TEST_F(CrossPromotion, DownloadsUnpacksAndShowsAPictureThatOpensItsStorePage) {
  LoopbackServer server;
  // The initializer asks for the server address followed by its bundleID and .zip, so the path has
  // to match both kScene and the address given to start.
  server.set("/cp/com.example.digger.zip",
             {200, archive({{"com.example.towtruck.png", pngBytes(Color(1, 0, 0))}, {"com.example.crane.jpg", "not really a jpeg"},
                            {"readme.txt", "ignored"}})});
  Log::Capture cap;
  auto w = start(server.url("/cp/"));
  testing_support::stepUntil(*w, [&] { return init()->downloadedSuccessfully; });
  ASSERT_TRUE(init()->downloadedSuccessfully);
  EXPECT_TRUE(cap.contains("************* CP Plugin: Downloading"));
  EXPECT_TRUE(cap.contains("************* CP Plugin: Download Complete"));
  EXPECT_TRUE(fs::is_regular_file(folder() / "com.example.towtruck.png"));
  EXPECT_TRUE(fs::is_regular_file(folder() / "com.example.digger.zip")) << "the archive is kept as the mark of a download";
  EXPECT_FALSE(fs::exists(data.path / "CP Plugin.staging"));

  // The menu panel opens: the pictures are collected and one is shown.
  findAny("Promo")->setActive(true);
  CPPlugin* plugin = CPPlugin::instance.get();
  ASSERT_NE(plugin, nullptr);
  // Files are taken by extension and sorted by name: the text file is left out, while the crane's
  // jpg counts though its bytes are no picture. That puts the tow truck at index 1.
  EXPECT_THAT(plugin->fileNames, ::testing::ElementsAre("com.example.crane.jpg", "com.example.towtruck.png"));
  EXPECT_TRUE(plugin->filesLoadedAndReady);
  EXPECT_FALSE(findAny("Button")->activeSelf()) << "hidden until asked for";
  plugin->ShowAdButton();
  EXPECT_TRUE(findAny("Button")->activeSelf());
  // In sequence from a fresh start: picture 1, the tow truck.
  EXPECT_EQ(plugin->random, 1);
  auto* picture = findAny("Picture")->getComponent<engine::ui::Image>();
  ASSERT_TRUE(picture && picture->currentSprite() && picture->currentSprite()->texture);
  EXPECT_EQ(picture->currentSprite()->texture->pixel(4, 4), Color(1, 0, 0)) << "the red tow truck picture";
  cap.clear();
  // The store page comes from the file name: com.example.towtruck.png without .png is the id added
  // to the prefix.
  plugin->OpenURL();
  EXPECT_TRUE(cap.contains("open URL: " + ProductSettings::get().appDetailsPrefix + "com.example.towtruck"));
}

TEST_F(CrossPromotion, PicturesInSequenceRunOneTwoZeroOne) {
  LoopbackServer server;
  server.set("/com.example.digger.zip", {200, archive({{"a.one.png", "1"}, {"b.two.png", "2"}, {"c.three.png", "3"}})});
  auto w = start(server.url("/"));
  testing_support::stepUntil(*w, [&] { return init()->downloadedSuccessfully; });
  ASSERT_TRUE(init()->downloadedSuccessfully);
  GameObject* promo = findAny("Promo");
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    // Activating the object moves to the next picture: (0 + 1) mod 3 = 1, then 2, 0 and 1. The
    // position is kept in the preferences.
    promo->setActive(true);
    shown.push_back(CPPlugin::instance->random);
    promo->setActive(false);
  }
  EXPECT_THAT(shown, ::testing::ElementsAre(1, 2, 0, 1));
  EXPECT_EQ(Prefs::getInt("adImageLoadSequence"), 1);
}

TEST_F(CrossPromotion, WithoutNetworkItRetriesEveryMinuteAndTheButtonNeverShows) {
  // A port nobody listens on.
  testing_support::RefusingPort refusing;
  const std::string dead = refusing.url("/");
  // Listen before starting: on a fast machine the refused connection and the
  // retry notice can both happen while the scene is still being set up.
  Log::Capture cap;
  Log::setQuiet(true);
  auto w = start(dead);
  stepFrames(*w, 30);
  testing_support::stepUntil(*w, [&] { return cap.contains("Retrying in 60 seconds"); }, 10.0);
  EXPECT_TRUE(cap.contains("************* CP Plugin: Retrying in 60 seconds"));
  EXPECT_EQ(init()->attempts(), 1);
  // 59 s stay inside the interval; with the next 1.5 s the total is 60.5 and the second try is
  // made.
  stepSeconds(*w, 59);
  EXPECT_EQ(init()->attempts(), 1) << "no second try before the minute is up";
  stepSeconds(*w, 1.5);
  EXPECT_EQ(init()->attempts(), 2);
  Log::setQuiet(false);
  findAny("Promo")->setActive(true);
  CPPlugin::instance->ShowAdButton();
  EXPECT_FALSE(CPPlugin::instance->filesLoadedAndReady);
  EXPECT_FALSE(findAny("Button")->activeSelf());
  EXPECT_FALSE(fs::exists(folder() / "com.example.digger.zip"));
}

TEST_F(CrossPromotion, AFailedOrHostileRefreshLeavesThePreviousContent) {
  LoopbackServer server;
  const std::string path = "/com.example.digger.zip";
  server.set(path, {200, archive({{"com.example.old.png", "old"}})});
  auto w = start(server.url("/"));
  testing_support::stepUntil(*w, [&] { return init()->downloadedSuccessfully; });
  ASSERT_TRUE(fs::is_regular_file(folder() / "com.example.old.png"));

  struct Bad {
    const char* what;
    LoopbackServer::Reply reply;
  };
  std::string good = archive({{"com.example.new.png", std::string(5000, 'n')}});
  // In the last two archives a good picture comes before the entry that gets them refused. Had
  // entries gone straight into the live folder, com.example.new.png would remain there as a trace.
  std::vector<Bad> bad = {
      {"server error", {500, "oops"}},
      {"cut off mid-download", {200, good, good.size() / 2}},
      {"not a zip", {200, "<html>captive portal</html>"}},
      {"path traversal", {200, archive({{"com.example.new.png", "n"}, {"../../escape.png", "x"}})}},
      {"symbolic link", {200, archive({{"com.example.new.png", "n"}, {"link", "/", 0120777}})}},
  };
  Log::setQuiet(true);
  for (auto& b : bad) {
    // The last refresh is over (a refresh asked for while one is on its way
    // is not started again).
    for (int i = 0; i < 600 && init()->downloading(); ++i) {
      w->step(1.0 / 60);
      // The transfer runs in real time while step advances game time, so the short sleep lets it
      // progress. 600 rounds are 10 s of game time and at least 1.2 s of real time.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(init()->downloading()) << b.what;
    server.set(path, b.reply);
    // The count is taken before the refresh is asked for; a higher one later proves that this
    // reply was requested.
    int before = server.requests(path);
    init()->DeleteAndRedownload();
    for (int i = 0; i < 600 && server.requests(path) == before; ++i) {
      w->step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The refresh reached the server: otherwise the old content stays for
    // want of trying and nothing below is tested.
    EXPECT_GT(server.requests(path), before) << b.what;
    stepFrames(*w, 30);
    // New content replaces the old after a good download and unpacking, so a failure leaves the
    // old file, no new one and no staging folder.
    EXPECT_TRUE(fs::is_regular_file(folder() / "com.example.old.png")) << b.what;
    EXPECT_FALSE(fs::exists(folder() / "com.example.new.png")) << b.what;
    EXPECT_FALSE(fs::exists(data.path / "escape.png")) << b.what;
    EXPECT_FALSE(fs::exists(data.path / "CP Plugin.staging")) << b.what;
  }
  Log::setQuiet(false);
}

TEST_F(CrossPromotion, WeeklyRefreshReplacesTheContent) {
  LoopbackServer server;
  const std::string path = "/com.example.digger.zip";
  server.set(path, {200, archive({{"com.example.first.png", "1"}})});
  {
    // Leaving the block destroys the world, which ends this launch before the next one opens the
    // same folder.
    auto w = start(server.url("/"));
    testing_support::stepUntil(*w, [&] { return init()->downloadedSuccessfully; });
    ASSERT_TRUE(init()->downloadedSuccessfully);
  }
  // Next launch, same day: the archive is there, the counter starts.
  server.set(path, {200, archive({{"com.example.second.png", "2"}})});
  {
    auto w = start(server.url("/"));
    stepFrames(*w, 10);
    EXPECT_EQ(Prefs::getInt("DailyCounter", -1), 0);
    // The stored value is the day of the month alone, here 12, without month or year.
    EXPECT_EQ(Prefs::getInt("weeklyUpdate"), 12);
    EXPECT_EQ(server.requests(path), 1);
  }
  // Six days later: nothing; seven days later: fetched again and swapped in.
  today = {18, 5, 2026};
  {
    auto w = start(server.url("/"));
    stepFrames(*w, 30);
    // 18 - 12 = 6 days is one short, so the count stays at the first launch's single request.
    EXPECT_EQ(server.requests(path), 1);
  }
  today = {19, 5, 2026};
  {
    auto w = start(server.url("/"));
    testing_support::stepUntil(*w, [&] { return init()->downloadedSuccessfully; });
    EXPECT_EQ(server.requests(path), 2);
    EXPECT_TRUE(fs::is_regular_file(folder() / "com.example.second.png"));
    EXPECT_FALSE(fs::exists(folder() / "com.example.first.png"));
    // DailyCounter counts refreshes, not days: seven days passed and it went from 0 to 1.
    EXPECT_EQ(Prefs::getInt("DailyCounter"), 1);
    EXPECT_EQ(Prefs::getInt("weeklyUpdate"), 19);
  }
}

// The stored value is a bare day of the month, so one later than today's day belongs to the
// previous month, and that month's length is needed. Stored 28 on 4 February gives 31 - 28 + 4 = 7
// days and a refresh; stored 25 on 2 March 2028 gives 29 - 25 + 2 = 6 and none.
TEST(WeeklyUpdate, DaysCountAcrossTheMonthsEnd) {
  struct Case {
    int stored;
    UpdateManager::Day today;
    bool refetch;
    const char* why;
  };
  std::vector<Case> cases = {
      {3, {9, 6, 2026}, false, "six days"},
      {3, {10, 6, 2026}, true, "seven days"},
      {28, {4, 2, 2026}, true, "28 January to 4 February"},
      {28, {3, 2, 2026}, false, "six days across January's end"},
      {25, {4, 3, 2026}, true, "25 February to 4 March (28-day February)"},
      {25, {2, 3, 2028}, false, "leap year: six days"},
      {31, {31, 1, 2026}, false, "fetched today on the month's last day"},
      {30, {7, 5, 2026}, true, "30 April to 7 May"},
      {30, {6, 5, 2026}, false, "30 April to 6 May"},
      {45, {6, 5, 2026}, true, "a damaged day (no month has a 45th) refreshes at once"},
      {-3, {6, 5, 2026}, true, "a negative day refreshes at once"},
  };
  TempDir data;
  game::registerGameTypes();
  World w(testConfig(data.path));
  ASSERT_TRUE(w.loadSceneFromString(R"({"objects": [{"name": "U", "components": [{"type": "UpdateManager"}]}]})"));
  auto* u = GameObject::find("U")->getComponent<UpdateManager>();
  int fired = 0;
  u->redownload.addListener([&] { ++fired; });
  for (auto& c : cases) {
    fired = 0;
    // Starting at 6 makes a refresh wrap the counter: (6 + 1) mod 7 = 0.
    Prefs::setInt("DailyCounter", 6);
    Prefs::setInt("weeklyUpdate", c.stored);
    UpdateManager::today = [&] { return c.today; };
    u->CheckForDayUpdate();
    EXPECT_EQ(fired, c.refetch ? 1 : 0) << c.why;
    EXPECT_EQ(Prefs::getInt("DailyCounter"), c.refetch ? 0 : 6) << c.why << ": counts modulo 7";
    EXPECT_EQ(Prefs::getInt("weeklyUpdate"), c.refetch ? c.today.day : c.stored) << c.why;
    // A second check on the same day never fetches again.
    fired = 0;
    u->CheckForDayUpdate();
    EXPECT_EQ(fired, 0) << c.why;
  }
  // The lambda refers to a row of cases, which is gone once the test ends, and there is no
  // TearDown here to clear the hook.
  UpdateManager::today = nullptr;
}

TEST_F(CrossPromotion, EveryFailedDownloadIsLoggedWithItsReason) {
  testing_support::LoopbackServer server;
  const std::string zip = "com.example.digger.zip";
  server.reply("/status/" + zip, testing_support::LoopbackServer::status(503, "busy"));
  server.reply("/big/" + zip, testing_support::LoopbackServer::status(200, std::string(4096, 'z')));
  // The target uses a scheme other than HTTP. It is not followed, and the redirect's own status,
  // 302, becomes the reason.
  server.reply("/scheme/" + zip, testing_support::LoopbackServer::redirect("ftp://127.0.0.1/" + zip));
  // Redirects to itself, so the download ends only if the client limits how often it follows.
  server.reply("/loop/" + zip, testing_support::LoopbackServer::redirect(server.url("/loop/" + zip)));
  struct Case {
    const char* prefix;
    const char* why;
  };
  for (const Case& c : {Case{"/status/", "HTTP status 503"}, Case{"/big/", "larger than 1000 bytes"},
                        Case{"/scheme/", "redirected with status 302"}, Case{"/loop/", "redirect"}}) {
    SCOPED_TRACE(c.prefix);
    // A fresh capture for each case keeps one reason from passing for the next: the last one's
    // text, redirect, would also match the message of the case before it.
    Log::Capture cap;
    Log::setQuiet(true);
    auto w = start(server.url(c.prefix), [](ProductSettings& s) { s.crossPromotion.maxArchiveBytes = 1000; });
    testing_support::stepUntil(*w, [&] { return cap.contains("Retrying in"); }, 10.0);
    Log::setQuiet(false);
    EXPECT_TRUE(cap.contains(LogLevel::Error, std::string("failed: ")));
    EXPECT_TRUE(cap.contains(LogLevel::Error, c.why));
    EXPECT_FALSE(init()->downloadedSuccessfully);
    // The world goes before its folder is deleted, and the next case then starts without content.
    w.reset();
    fs::remove_all(data.path / "CP Plugin");
  }
}

TEST_F(CrossPromotion, RetriesCountRealTimeAndTakeTheirIntervalFromTheSettings) {
  testing_support::RefusingPort refusing;
  const std::string dead = refusing.url("/");
  Log::Capture cap;
  Log::setQuiet(true);
  auto w = start(dead, [](ProductSettings& s) { s.crossPromotion.retrySeconds = 2; });
  w->time().timeScale = 0;  // a paused game still retries
  testing_support::stepUntil(*w, [&] { return cap.contains("Retrying in 2 seconds"); }, 10.0);
  EXPECT_EQ(init()->attempts(), 1);
  // 1.5 s is short of the 2 s interval; 1.5 + 1.0 = 2.5 s is past it.
  stepSeconds(*w, 1.5);
  EXPECT_EQ(init()->attempts(), 1);
  stepSeconds(*w, 1.0);
  EXPECT_EQ(init()->attempts(), 2);
  Log::setQuiet(false);
}

TEST_F(CrossPromotion, NegativeOrZeroLimitsInTheSettingsAreRefused) {
  Log::Capture cap;
  Log::setQuiet(true);
  // fromJson needs no world or file. A refused value leaves its field at the default: -1 and -5
  // are negative, 1.5 is not whole, and the retry time and the ratio may not be 0 either.
  ProductSettings s = ProductSettings::fromJson(Json::parse(R"({"crossPromotion": {
      "maxArchiveBytes": -1, "maxEntries": -5, "maxTotalBytes": 1.5, "retrySeconds": -10, "maxRatio": 0}})"));
  Log::setQuiet(false);
  ProductSettings defaults;
  EXPECT_EQ(s.crossPromotion.maxArchiveBytes, defaults.crossPromotion.maxArchiveBytes);
  EXPECT_EQ(s.crossPromotion.maxEntries, defaults.crossPromotion.maxEntries);
  EXPECT_EQ(s.crossPromotion.maxTotalBytes, defaults.crossPromotion.maxTotalBytes);
  EXPECT_EQ(s.crossPromotion.retrySeconds, defaults.crossPromotion.retrySeconds);
  EXPECT_EQ(s.crossPromotion.maxRatio, defaults.crossPromotion.maxRatio);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "'maxArchiveBytes' must be a whole number from 0"));
  EXPECT_TRUE(cap.contains(LogLevel::Error, "'retrySeconds' must be above 0"));
}

TEST_F(CrossPromotion, QuittingDuringAStalledDownloadDoesNotWaitForIt) {
  // A server that takes the connection and never answers.
  testing_support::LoopbackServer server;
  server.stall("/com.example.digger.zip");
  auto w = start(server.url("/"));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.stalledConnections() == 0 && std::chrono::steady_clock::now() < until) stepFrames(*w, 1);
  // The server must be holding the connection before the game quits, otherwise the test would time
  // the end of an idle game.
  ASSERT_EQ(server.stalledConnections(), 1);
  ASSERT_TRUE(init()->downloading());
  auto begin = std::chrono::steady_clock::now();
  w->quit();
  // Destroying the world is part of the measured time, as a wait for the transfer could sit there.
  w.reset();  // the game's end: the world and its routines go
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // Generous (the transfer's own timeout is 30 s); the figure is printed.
  EXPECT_LT(took, 5.0);
  std::printf("[ figure ] the world ended %.4f s after quit with a download stalled\n", took);
}

#include "state/GlobalDataHandler.h"

#include <filesystem>
#include <system_error>

#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "engine/WebRequest.h"
#include "state/GlobalGameManager.h"
#include "state/HashTableDB.h"
#include "state/LoadingPasses.h"
#include "state/StateChecks.h"

namespace game {

namespace fs = std::filesystem;
using engine::Log;

namespace {
bool isUrl(const std::string& path) { return path.find("://") != std::string::npos; }

// Adds a slash only where one is needed: "data" and "a.plist" give "data/a.plist". An empty file
// name gives the folder with a closing slash, which fetch relies on.
std::string join(const std::string& folder, const std::string& file) {
  if (folder.empty()) return file;
  if (folder.back() == '/') return folder + file;
  return folder + "/" + file;
}
}  // namespace

// Returns an empty string for a usable document, otherwise the first problem found. The table must
// not be null.
std::string checkStateDocument(const Hashtable& state) {
  // Loading corrects each of these on its own (state/StateChecks.h); this
  // says whether a saved document needed none of that.
  for (const char* key : {"isBought", "Available", "upgradedCars", "unlockedLevels"}) {
    const PlistValue* v = state->find(key);
    if (!v) return std::string("no \"") + key + "\"";
    if (!v->isDict()) return std::string("\"") + key + "\" is not a dictionary";
  }
  return "";
}

void GlobalDataHandler::Awake() { gameObject()->setName("GlobalDataHandler"); }

std::string GlobalDataHandler::streamingFolder() const {
  // A path set on the component wins; the engine's own folder is used only when it is empty.
  // persistentFolder follows the same rule.
  return streamingAssetsPath.empty() ? engine::Paths::streamingAssets().string() : streamingAssetsPath;
}
std::string GlobalDataHandler::persistentFolder() const {
  return persistentDataPath.empty() ? engine::Paths::persistentData().string() : persistentDataPath;
}
std::string GlobalDataHandler::liveStatePath() const { return join(persistentFolder(), gameStateFileName); }
std::string GlobalDataHandler::shippedStatePath() const { return join(streamingFolder(), gameStateFileName); }
std::string GlobalDataHandler::cataloguePath() const { return join(streamingFolder(), staticDataFileName); }

// The flag stays set until the next initGlobalDataHandler, and the awaiting steps stop on it. A
// later failure would replace the message.
void GlobalDataHandler::fail(const std::string& message) {
  loadFailed = true;
  loadError = message;
  Log::error("State", message);
}

// Reads a whole document: through a web request when the path is a URL,
// as shipped content when it lies in the streaming-assets folder (inside an
// Android package that is an asset), from the saved file otherwise. A failed
// request is a failure, never an empty document.
engine::Routine GlobalDataHandler::fetch(std::string path, std::string* out, bool* ok) {
  *ok = false;
  out->clear();
  if (isUrl(path)) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(path);
    while (!request->isDone()) co_await engine::NextFrame{};
    if (!request->succeeded()) {
      *out = "request for " + path + " failed: " +
             (request->error().empty() ? "status " + std::to_string(request->status()) : request->error());
      co_return;
    }
    *out = request->body();
    *ok = true;
    co_return;
  }
  const std::string shippedPrefix = streamingFolder().empty() ? std::string() : join(streamingFolder(), "");
  const bool isShipped = !shippedPrefix.empty() && path.rfind(shippedPrefix, 0) == 0;
  std::string why;
  std::optional<std::string> text =
      isShipped ? engine::ContentFiles::read(path, &why) : engine::Files::readText(path, &why, kMaxStateBytes);
  if (!text) {
    *out = "cannot read " + path + " (" + why + ")";
    co_return;
  }
  *out = std::move(*text);
  *ok = true;
}

engine::Routine GlobalDataHandler::copyGameStateFileToPersistentData() {
  std::string bytes;
  bool ok = false;
  std::string from = shippedStatePath();
  co_await fetch(from, &bytes, &ok);
  if (!ok) {
    // On failure bytes holds fetch's error text, not file content.
    fail("cannot copy the shipped state: " + bytes);
    co_return;
  }
  std::error_code ec;
  // The error code is not examined, because a folder that could not be made shows up as a failed
  // write just below.
  fs::create_directories(persistentFolder(), ec);
  std::string to = liveStatePath();
  if (!engine::Files::writeAtomic(to, bytes)) {
    // A full or read-only data folder: play on from the shipped state, held
    // in memory; the next save that works writes the live copy.
    liveCopyMissing_ = true;
    // Deliberately not fail(): loading goes on, and parseGameStateData sees liveCopyMissing_ and
    // reads the shipped file instead.
    Log::warning("State", "no live copy of the state at ", to, "; playing from the shipped state in memory");
    co_return;
  }
  liveCopyMissing_ = false;
  Log::info("State", "copied the shipped state to ", to);
}

engine::Routine GlobalDataHandler::readStateData(std::string filePath) {
  stateReadFailed_ = false;
  stateReadError_.clear();
  std::string text;
  bool ok = false;
  co_await fetch(filePath, &text, &ok);
  if (!ok) {
    stateReadFailed_ = true;
    stateReadError_ = text;
    co_return;
  }
  engine::plist::ReadResult result = engine::plist::readInPlace(std::move(text), {.requireDictRoot = true});
  if (!result) {
    stateReadFailed_ = true;
    stateReadError_ = filePath + ": " + result.error;
    co_return;
  }
  // A table of the wrong type is corrected after the read, keeping the rest.
  const Hashtable& parsed = result.value->asDict();
  if (!gameStateTable) gameStateTable = state::newTable();
  *gameStateTable = std::move(*parsed);
}

engine::Routine GlobalDataHandler::readStaticData(std::string filePath) {
  std::string text;
  bool ok = false;
  co_await fetch(filePath, &text, &ok);
  if (!ok) {
    // There is no second source for the catalogue, so a failed read ends the loading at once.
    fail("cannot read the catalogue: " + text);
    co_return;
  }
  Hashtable catalogue;
  {
    engine::plist::ReadResult result = engine::plist::readInPlace(std::move(text), {.requireDictRoot = true});
    if (!result) {
      fail("cannot read the catalogue: " + filePath + ": " + result.error);
      co_return;
    }
    // This handle keeps the dictionary alive once the read result goes out of scope at the end of
    // the block.
    catalogue = result.value->asDict();
  }
  // A key the catalogue holds twice is reported against this file.
  if (GlobalGameManager* gm = GlobalGameManager::Instance()) {
    // Must come before the passes below, since the factories name this file in the warning about a
    // key met twice.
    for (std::string* source : {&gm->carFactory->source, &gm->playerFactory->source, &gm->levelFactory->source,
                                &gm->sectionFactory->source, &gm->WeaponFactory->source})
      *source = filePath;
  }
  // Collected while the catalogue is still in memory; correctStateValues needs the keys after it
  // has been released.
  catalogueKeys_ = state::catalogueKeys(catalogue);
  auto section = [&](const char* key, bool required) -> Hashtable {
    // An absent optional table is skipped silently. One that is present but not a dictionary still
    // fails the load, the same as a missing required table.
    if (!required && !catalogue->contains(key)) return nullptr;
    auto v = HashTableDB::getValueForKey(catalogue, key);
    if (!v || !v->isDict()) {
      fail(std::string("the catalogue has no \"") + key + "\" dictionary");
      return nullptr;
    }
    return v->asDict();
  };
  Hashtable cars = section("Cars", true);
  if (!cars) co_return;
  co_await parseCarModels(cars);
  // A pass cannot return its result through the co_await, so its failure is seen only in this
  // flag.
  if (loadFailed) co_return;
  Hashtable players = section("Players", true);
  if (!players) co_return;
  co_await parsePlayerModels(players);
  if (loadFailed) co_return;

  // The arena's own tables: levels, sections, weapons and experience levels.
  if (Hashtable t = section(kLevelsKey, false)) co_await parseLevelModels(t);
  // Catches a failed level pass as well as a level table of the wrong type, for which section()
  // returned null and set the flag.
  if (loadFailed) co_return;
  // Runs after the levels because section records answer their questions from the level factory.
  if (Hashtable t = section(kSectionsKey, false)) co_await parseSectionModel(t);
  if (loadFailed) co_return;
  if (Hashtable t = section(kWeaponsKey, false)) co_await parseWeaponsModels(t);
  if (loadFailed) co_return;
  // No check follows, as the awaiting initGlobalDataHandler tests loadFailed itself.
  if (Hashtable t = section(kXpLevelsKey, false)) co_await parseXpModels(t);
  // The catalogue dictionary goes here; the records keep their own parts.
}

engine::Routine GlobalDataHandler::parseGameStateData() {
  // Chosen before the co_await: GCC 12 frees a conditional's temporary twice
  // inside one.
  std::string path = liveStatePath();
  // Set when the shipped state could not be written to the data folder, in which case there is no
  // live file to read.
  if (liveCopyMissing_) path = shippedStatePath();
  co_await readStateData(path);
}

engine::Routine GlobalDataHandler::parseStaticData() { co_await readStaticData(cataloguePath()); }

namespace {
GlobalGameManager* manager() { return GlobalGameManager::Instance(); }
}  // namespace

// Defines one loading pass: find the manager, run the builder, then give the engine a frame before
// the next pass. An exception from a builder becomes a load failure carrying the pass's label. The
// builder call is the variadic part so that its own commas are accepted, and it can use the names
// table and gm from the generated body.
#define STATE_PASS(NAME, LABEL, ...)                                   \
  engine::Routine GlobalDataHandler::NAME(Hashtable table) {           \
    GlobalGameManager* gm = manager();                                 \
    if (!gm) {                                                         \
      fail(LABEL " pass: no GlobalGameManager is registered");         \
      co_return;                                                       \
    }                                                                  \
    try {                                                              \
      __VA_ARGS__;                                                     \
    } catch (const std::exception& e) {                                \
      fail(std::string(LABEL " pass: ") + e.what());                   \
      co_return;                                                       \
    }                                                                  \
    co_await engine::NextFrame{};                                      \
  }

// Builders receive the raw manager parts, so the manager must outlive the records. Sections get
// the level factory in place of the state table, and the experience pass fills the controller
// itself rather than a factory.
STATE_PASS(parseCarModels, "vehicle",
           loading::buildCarModels(table, gameStateTable, *gm->carFactory, gm->gameStateController.get()))
STATE_PASS(parsePlayerModels, "rider",
           loading::buildPlayerModels(table, gameStateTable, *gm->playerFactory, gm->gameStateController.get()))
STATE_PASS(parseLevelModels, "level",
           loading::buildLevelModels(table, gameStateTable, *gm->levelFactory, gm->gameStateController.get()))
STATE_PASS(parseSectionModel, "section",
           loading::buildSectionModels(table, *gm->sectionFactory, gm->levelFactory.get()))
STATE_PASS(parseWeaponsModels, "weapon",
           loading::buildWeaponModels(table, gameStateTable, *gm->WeaponFactory, gm->gameStateController.get()))
STATE_PASS(parseXpModels, "experience", loading::buildXpModels(table, *gm->gameStateController))
#undef STATE_PASS

engine::Routine GlobalDataHandler::initGlobalDataHandler() {
  isReady = false;
  loadFailed = false;
  loadError.clear();
  liveCopyMissing_ = false;
  loadingBarValue = 0;
  fileName = liveStatePath();
  gameStateTable = state::newTable();

  // Temporary files of saves cut short by a crash or a kill are never the
  // live document; clear them so they do not pile up.
  {
    std::error_code ec;
    const std::string prefix = gameStateFileName + ".tmp-";
    for (const auto& entry : fs::directory_iterator(persistentFolder(), ec))
      if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path(), ec);
  }

  if (!fs::exists(fileName)) {
    co_await copyGameStateFileToPersistentData();
    if (loadFailed) co_return;
  }
  co_await parseGameStateData();
  if (stateReadFailed_) {
    // Keep the unreadable file for recovery, then start from the shipped state.
    Log::error("State", "the saved state cannot be read (", stateReadError_, ")");
    fs::path moved = engine::Files::moveAside(fileName);
    if (moved.empty()) {
      fail("the unreadable state " + fileName + " could not be moved aside; it is left untouched");
      co_return;
    }
    Log::error("State", "moved the unreadable state to ", moved.string(), " and starting from the shipped state");
    co_await copyGameStateFileToPersistentData();
    if (loadFailed) co_return;
    co_await parseGameStateData();
    if (stateReadFailed_) {
      fail("the shipped state cannot be read either: " + stateReadError_);
      co_return;
    }
  }

  GlobalGameManager* gm = manager();
  if (!gm) {
    fail("loading: no GlobalGameManager is registered");
    co_return;
  }
  // A bad table or entry is replaced alone, before any pass reads it; the
  // rest of the player's progress stays.
  // Read here rather than in a routine of its own, so that loading takes no
  // more frames than before.
  shippedState_ = nullptr;
  std::string shippedPath = shippedStatePath();
  co_await fetch(shippedPath, &shippedText_, &shippedRead_);
  if (shippedRead_) {
    engine::plist::ReadResult shipped = engine::plist::readInPlace(std::move(shippedText_), {.requireDictRoot = true});
    if (shipped) shippedState_ = shipped.value->asDict();
  }
  shippedText_.clear();
  stateFixes_ = state::correctStateTables(gameStateTable, shippedState_);
  for (const auto& line : stateFixes_) Log::error("State", fileName, ": ", line);
  // Like every loading pass, the correction pass ends with a frame.
  co_await engine::NextFrame{};
  gm->gameStateController->assignStateModel(gameStateTable);
  loadingBarValue = 0.75f;

  co_await parseStaticData();
  if (loadFailed) co_return;
  co_await correctStateValues();
  co_await engine::NextFrame{};
  isReady = true;
  co_await engine::WaitForSeconds{5.f};
  loadingBarValue = 1.f;
  if (myDelegate) myDelegate();
}

engine::Routine GlobalDataHandler::correctStateValues() {
  std::vector<std::string> fixes = state::correctStateValues(gameStateTable, shippedState_, catalogueKeys_);
  for (const auto& line : fixes) Log::error("State", fileName, ": ", line);
  // The corrected document replaces the bad one at once, so the next start
  // does not meet the same values.
  if (!fixes.empty() || !stateFixes_.empty()) saveGameState(gameStateTable);
  stateFixes_.clear();
  shippedState_ = nullptr;
  co_return;  // a step of the loading sequence, run and waited for like the others
}

bool GlobalDataHandler::saveGameStateInBackground(const Hashtable& stateTable) {
  std::string text, error;
  if (!stateTable) {
    Log::error("State", "saveGameState: no state to save");
    return false;
  }
  if (!engine::plist::write(PlistValue(stateTable), text, &error)) {
    Log::error("State", "could not save the player state to ", liveStatePath(), ": ", error);
    return false;
  }
  engine::SaveWriter::write(liveStatePath(), std::move(text));
  return true;
}

bool GlobalDataHandler::saveGameState(const Hashtable& stateTable) {
  std::string path = liveStatePath();
  std::string error;
  engine::SaveWriter::waitIdle();  // after the snapshots handed over before
  if (!stateTable) {
    Log::error("State", "saveGameState: no state to save");
    return false;
  }
  std::string text;
  if (!engine::plist::write(PlistValue(stateTable), text, &error)) {
    Log::error("State", "could not save the player state to ", path, ": ", error);
    return false;
  }
  // A full or read-only folder is reported once by Files; the state stays in memory.
  if (!engine::Files::writeAtomic(path, text)) return false;
  liveCopyMissing_ = false;
  return true;
}

}  // namespace game

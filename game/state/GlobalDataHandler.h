#pragma once
// The property-list store: finds, reads, copies and writes the catalogue
// ("StaticData.plist", shipped, read-only) and the player's state
// ("GameStateData.plist": a shipped copy, and the live copy in the persistent
// data folder that every change rewrites), and runs the start-up loading
// sequence that fills the game manager's records.
//
// No progress is lost: every save replaces the whole live document
// atomically, and a live document that cannot be read is moved aside
// ("GameStateData.plist.corrupt-<time>") with an error line before the
// shipped copy is copied again, so nothing recoverable is overwritten. A
// document that parses keeps every well-typed value: a bad table, entry or
// counter is replaced alone by the shipped one, with an error line.
#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "state/Hashtable.h"
#include "state/StateChecks.h"
#include "state/Singleton.h"

namespace game {

using MyDelegate = std::function<void()>;

class GlobalDataHandler : public Singleton<GlobalDataHandler> {
 public:
  Hashtable gameStateTable;
  bool isReady = false;
  float loadingBarValue = 0;
  std::string gameStateFileName = "GameStateData.plist";
  std::string staticDataFileName = "StaticData.plist";
  MyDelegate myDelegate;
  // Full path of the live state document, recorded by the loading sequence.
  static inline std::string fileName;

  // Set when a step of the loading sequence failed; isReady then stays false
  // and loadError says why (for the splash to show).
  bool loadFailed = false;
  std::string loadError;

  // Folder overrides (tests, tools); empty means the platform's folders.
  std::string streamingAssetsPath;
  std::string persistentDataPath;

  void Awake() override;

  // ---- the loading sequence and its steps (timed routines) ----
  engine::Routine initGlobalDataHandler();
  engine::Routine copyGameStateFileToPersistentData();
  engine::Routine readStateData(std::string filePath);
  engine::Routine readStaticData(std::string filePath);
  engine::Routine parseGameStateData();
  engine::Routine parseStaticData();
  engine::Routine parseCarModels(Hashtable table);
  engine::Routine parsePlayerModels(Hashtable table);
  engine::Routine parseLevelModels(Hashtable table);
  engine::Routine parseSectionModel(Hashtable table);
  engine::Routine parseWeaponsModels(Hashtable table);
  engine::Routine parseXpModels(Hashtable table);
  // Replaces unusable values of the loaded state with the shipped ones (read
  // by the loading sequence).
  engine::Routine correctStateValues();

  // Writes `stateTable` as the whole live document, atomically; false (and an
  // error line) when it could not be written. The file keeps its old content
  // on failure.
  bool saveGameState(const Hashtable& stateTable);
  // Hands a snapshot of `stateTable` to the background writer (the end of a
  // frame saves this way); false when it could not even be serialised.
  bool saveGameStateInBackground(const Hashtable& stateTable);

  // A saved state document larger than this (the game's own are a few
  // kilobytes) is refused before it is read, and moved aside like any
  // unreadable one.
  static constexpr size_t kMaxStateBytes = size_t(4) << 20;

  // The folders and the documents' paths (joined with "/" also for URLs).
  std::string streamingFolder() const;
  std::string persistentFolder() const;
  std::string liveStatePath() const;
  std::string shippedStatePath() const;
  std::string cataloguePath() const;

  // Top-level catalogue keys of the tables the arena needs beyond vehicles
  // and riders.
  static constexpr const char* kLevelsKey = "Levels";
  static constexpr const char* kSectionsKey = "Sections";
  static constexpr const char* kWeaponsKey = "Weapons";
  static constexpr const char* kXpLevelsKey = "XpLevels";

 private:
  engine::Routine fetch(std::string path, std::string* out, bool* ok);
  void fail(const std::string& message);
  state::CatalogueKeys catalogueKeys_;
  bool stateReadFailed_ = false;
  // The first copy of the state could not be written: read the shipped one.
  bool liveCopyMissing_ = false;
  std::string stateReadError_;
  Hashtable shippedState_;
  std::string shippedText_;
  bool shippedRead_ = false;
  std::vector<std::string> stateFixes_;
};

// Whether a state document has the tables every operation relies on, with
// their types (loading corrects any that are not). Empty when it is fine.
std::string checkStateDocument(const Hashtable& state);

}  // namespace game

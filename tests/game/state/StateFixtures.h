#pragma once
// Small state and catalogue documents for the state tests, and a player
// state whose saves are captured in memory.
#include <gtest/gtest.h>

#include <string>

#include "engine/plist/Plist.h"
#include "state/GameStateController.h"
#include "state/Hashtable.h"

namespace state_test {

// A dictionary from the body of a <dict> element.
inline game::Hashtable dictFrom(const std::string& body) {
  auto r = engine::plist::read("<plist version=\"1.0\"><dict>" + body + "</dict></plist>");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? r.value->asDict() : game::state::newTable();
}

inline const char* kStateBody = R"(
  <key>gold</key><string>200</string>
  <key>fuel</key><string>200</string>
  <key>lives</key><string>3</string>
  <key>selectedLevel</key><string>2_4</string>
  <key>equippedCar</key><string>vehicle_3</string>
  <key>equippedPlayer</key><string>player_1</string>
  <key>equippedWeapon</key><string>weapon_2</string>
  <key>isBought</key><dict><key>vehicle_0</key><string>true</string></dict>
  <key>Available</key><dict/>
  <key>upgradedCars</key><dict/>
  <key>unlockedLevels</key><dict/>)";

// A player state over an in-memory table; every save is written to text.
// Without a running world nothing ends a frame: commit() writes what the
// changes since the last one asked for, as the end of a frame would.
struct MemoryState {
  game::Hashtable table = dictFrom(kStateBody);
  game::GameStateController gs;
  int saves = 0;
  std::string saved;  // the document of the last save

  MemoryState() {
    gs.Init();
    gs.assignStateModel(table);
    gs.saver = [this](const game::Hashtable& t) {
      ++saves;
      saved = engine::plist::write(game::PlistValue(t));
      return true;
    };
  }
  // Ends the "frame": writes the pending changes; the saves made so far.
  int commit() {
    gs.flushSave();
    return saves;
  }
  // The last saved document, read back.
  game::Hashtable savedTable() {
    commit();
    auto r = engine::plist::read(saved);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.ok() ? r.value->asDict() : nullptr;
  }
  std::string text(const std::string& key) const { return table->find(key)->asString(); }
};

}  // namespace state_test

#pragma once
// Values of the live state document that the game cannot use are replaced by
// the shipped ones at load, each with a log line, so they never reach the
// game: a counter (gold, fuel, lives, experience) that is not a whole number
// from 0 that fits in 32 bits, an equipped vehicle, rider or weapon that the
// catalogue does not list, an equipped vehicle that is not bought, and a
// selected level that is not one of the catalogue's levels.
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "state/Hashtable.h"

namespace game::state {

// The item keys the catalogue lists; an empty set is not checked against
// (a catalogue without that table).
struct CatalogueKeys {
  std::set<std::string> cars, players, weapons, levels;
};

// The campaign's first level among the keys `each` visits ("section_level"):
// the lowest section, then the lowest level number; "" when there is none.
template <class Each>
std::string firstLevelKey(Each each) {
  std::string best;
  std::pair<int, int> bestAt{0, 0};
  each([&](const std::string& key) {
    try {
      std::pair<int, int> at{sectionPart(key), indexPart(key)};
      if (best.empty() || at < bestAt) {
        best = key;
        bestAt = at;
      }
    } catch (const StateError&) {
    }
  });
  return best;
}
CatalogueKeys catalogueKeys(const Hashtable& catalogue);

// Corrects the layout of `live` in place before anything reads it, keeping
// every well-typed value: a table ("isBought", "Available", "upgradedCars",
// "unlockedLevels") that is missing or not a dictionary becomes the shipped
// one (or an empty one); in "upgradedCars" an item entry that is not a
// dictionary, its "BoughtSkins" when not a dictionary and its "equippedSkin"
// when not text become the shipped ones, or are dropped so that the game
// fills in its defaults; an "unlockedLevels" value that is not "true" or
// "false" becomes the shipped one, or "false" (open, not won). Returns one
// line per correction.
std::vector<std::string> correctStateTables(const Hashtable& live, const Hashtable& shipped);

// Corrects `live` in place from `shipped` (falling back to "0" or leaving the
// key alone when the shipped copy has no usable value either). Returns one
// line per correction.
std::vector<std::string> correctStateValues(const Hashtable& live, const Hashtable& shipped, const CatalogueKeys& keys);

}  // namespace game::state

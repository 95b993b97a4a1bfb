#pragma once
// Values of the live state document that the game cannot use are replaced by
// the shipped ones at load, each with a log line, so they never reach the
// game: a counter (gold, fuel, lives, experience) that is not a whole number
// from 0 that fits in 32 bits, and an equipped vehicle, rider or weapon that
// the catalogue does not list.
#include <set>
#include <string>
#include <vector>

#include "state/Hashtable.h"

namespace game::state {

// The item keys the catalogue lists; an empty set is not checked against
// (a catalogue without that table).
struct CatalogueKeys {
  std::set<std::string> cars, players, weapons;
};
CatalogueKeys catalogueKeys(const Hashtable& catalogue);

// Corrects `live` in place from `shipped` (falling back to "0" or leaving the
// key alone when the shipped copy has no usable value either). Returns one
// line per correction.
std::vector<std::string> correctStateValues(const Hashtable& live, const Hashtable& shipped, const CatalogueKeys& keys);

}  // namespace game::state

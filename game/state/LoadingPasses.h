#pragma once
// The passes that turn catalogue tables into records and register them in
// the factories, with the bought / available / unlocked flags taken from the
// player state. Plain functions: the loading routine runs them one per frame.
// Each throws StateError when the data is not as the records need it.
#include "state/ArenaCatalogue.h"
#include "state/GameStateController.h"
#include "state/VehicleCatalogue.h"

namespace game::loading {

// `table` is the catalogue's "Cars" dictionary (holding "allCars").
void buildCarModels(const Hashtable& table, const Hashtable& state, CarFactory& factory, GameStateController* gs);
// `table` is "Players" (holding "allplayers").
void buildPlayerModels(const Hashtable& table, const Hashtable& state, PlayerFactory& factory,
                       GameStateController* gs);
// Section key to (level number key to level dict).
void buildLevelModels(const Hashtable& table, const Hashtable& state, LevelFactory& factory, GameStateController* gs);
// Section key to section dict.
void buildSectionModels(const Hashtable& table, SectionFactory& factory, const LevelFactory* levels);
// Any key to weapon dict.
void buildWeaponModels(const Hashtable& table, const Hashtable& state, WeaponFactory& factory,
                       GameStateController* gs);
// Any key to a threshold as number text.
void buildXpModels(const Hashtable& table, GameStateController& gs);

// "true" / " TRUE " -> true; "false" -> false; anything else is an error.
bool parseBoolText(const std::string& text);

}  // namespace game::loading

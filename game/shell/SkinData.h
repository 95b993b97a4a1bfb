#pragma once
// One skin of a selectable machine: its price, whether it must still be
// bought, and the sprite of its button (kept as a resource path, which is
// what the skin data file stores).
#include <string>

#include "engine/Registry.h"

namespace game {

struct SkinData {
  int price = 0;
  bool isLocked = true;
  std::string skin;

  engine::Json toJson() const { return {{"price", price}, {"isLocked", isLocked}, {"skin", skin}}; }
  // False (and `error`) for anything but an object of those three keys.
  static bool fromJson(const engine::Json& j, SkinData& out, std::string& error);
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::SkinData> {
  static bool read(game::SkinData& out, const Json& j, LoadContext&, std::string& err) { return game::SkinData::fromJson(j, out, err); }
  static Json write(const game::SkinData& v) { return v.toJson(); }
  static const char* name() { return "SkinData"; }
};
}  // namespace engine

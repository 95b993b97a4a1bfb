/*
 * Parses one skin record strictly: an unknown key or a wrong type fails the whole record.
 */
#include "shell/SkinData.h"

namespace game {

bool SkinData::fromJson(const engine::Json& j, SkinData& out, std::string& error) {
  if (!j.is_object()) {
    error = "a skin record is an object {price, isLocked, skin}";
    return false;
  }
  // Built apart from out, so a failure halfway leaves the caller's record untouched. Keys that are
  // absent keep their defaults: price 0, locked, no sprite.
  SkinData d;
  for (auto& [k, v] : j.items()) {
    if (k == "price" && v.is_number_integer()) {
      auto p = v.get<long long>();
      if (p < 0 || p > 1000000000) {
        error = "price out of range";
        return false;
      }
      // The range check above keeps the narrowing to int lossless.
      d.price = static_cast<int>(p);
    } else if (k == "isLocked" && v.is_boolean()) {
      d.isLocked = v.get<bool>();
    } else if (k == "skin" && (v.is_string() || v.is_null())) {
      d.skin = v.is_string() ? v.get<std::string>() : std::string();
    } else {
      error = "unexpected key or type '" + k + "' in a skin record";
      return false;
    }
  }
  out = d;
  return true;
}

}  // namespace game

#pragma once
// Where a bike's and a rider's skin textures live, one rule for the garage's
// display and for the match: vehicle v in skin s wears "BikesTex/Textures/v/s"
// on its body (also its glow) and "BodyTex/Textures/v/s" on its trim; rider r
// in skin s wears "PlayersTex/Textures/r/s".
#include <string>

namespace game::skins {

inline std::string bikeBodyTexture(int vehicle, int skin) {
  return "BikesTex/Textures/" + std::to_string(vehicle) + "/" + std::to_string(skin);
}
inline std::string bikeTrimTexture(int vehicle, int skin) {
  return "BodyTex/Textures/" + std::to_string(vehicle) + "/" + std::to_string(skin);
}
inline std::string riderTexture(int rider, int skin) {
  return "PlayersTex/Textures/" + std::to_string(rider) + "/" + std::to_string(skin);
}
inline std::string bikeThumbnail(int vehicle, int skin) {
  return "BikesTex/Thumbnail/" + std::to_string(vehicle) + "/" + std::to_string(skin);
}
inline std::string riderThumbnail(int rider, int skin) {
  return "PlayersTex/Thumbnail/" + std::to_string(rider) + "/" + std::to_string(skin);
}

}  // namespace game::skins

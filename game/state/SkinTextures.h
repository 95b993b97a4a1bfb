#pragma once
// Where a bike's and a rider's skin textures live: texture set s of vehicle v
// is "BikesTex/Textures/v/s" (body) and "BodyTex/Textures/v/s" (trim); rider r
// in skin s wears "PlayersTex/Textures/r/s". The match and the garage wear a
// bike's set in different slots (docs/skins.md).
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

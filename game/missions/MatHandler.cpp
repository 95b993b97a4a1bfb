/*
 * Both lookups turn an out-of-range or negative index into 0, so a caller cannot tell a miss from
 * a stored 0.
 */
#include "missions/MatHandler.h"

namespace game {

int MatHandler::GetTireMaterialIndex(int matIndex) const {
  if (matIndex >= 0 && !tireMaterialIndex.empty() && matIndex < static_cast<int>(tireMaterialIndex.size()) - 1)
    return tireMaterialIndex[matIndex];
  return 0;
}

int MatHandler::GetColorIndex(int colIndex) const {
  if (colIndex < 0 || colIndex >= static_cast<int>(colorOrder.size())) return 0;
  return colorOrder[colIndex];
}

}  // namespace game

/*
 * Looks up materials and tints by position with a fallback in place of an out-of-range read;
 * tintFor chains two tables, so with colorOrder {2, 0} position 0 gives colors[2], while position
 * 5 falls back to colors[0].
 */
#include "state/MatHandler.h"

namespace game {

int MatHandler::GetTireMaterialIndex(int matIndex) const {
  const int n = static_cast<int>(tireMaterialIndex.size());
  if (matIndex >= 0 && n > 0 && matIndex < n - 1) return tireMaterialIndex[static_cast<size_t>(matIndex)];
  return 0;
}

int MatHandler::GetColorIndex(int colIndex) const {
  if (colIndex < 0 || colIndex >= static_cast<int>(colorOrder.size())) return 0;
  return colorOrder[static_cast<size_t>(colIndex)];
}

engine::Color MatHandler::tintFor(int colIndex) const {
  const int c = GetColorIndex(colIndex);
  if (c < 0 || c >= static_cast<int>(colors.size())) return engine::Color::white();
  return colors[static_cast<size_t>(c)];
}

}  // namespace game

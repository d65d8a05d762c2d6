/*
 * Looks the percentage up in a fixed table.
 */
#include "preview/logic/zoom_level.h"

#include <utility>

namespace lira {

int ZoomPercentToLevel(int percent) {
  static constexpr std::pair<int, int> kLevels[] = {
      {25, -6}, {33, -5}, {50, -4}, {67, -3}, {75, -2}, {90, -1}, {110, 1},
      {125, 2}, {150, 3}, {175, 4}, {200, 5}, {250, 6}, {300, 7}, {400, 8},
  };
  // Matches exactly, without rounding: 110 gives 1, while 100 and 120 are not listed and give 0.
  for (const auto& [p, level] : kLevels)
    if (p == percent) return level;
  return 0;
}

}  // namespace lira

/*
 * Checks that fourteen menu percentages map to the levels -6 to -1 and 1 to 8, and that other
 * values give level 0.
 */
#include "preview/logic/zoom_level.h"

#include <gtest/gtest.h>

#include <utility>

namespace lira {
namespace {

TEST(ZoomPercentToLevel, MapsTheClientsZoomMenu) {
  const std::pair<int, int> kTable[] = {
      {25, -6}, {33, -5}, {50, -4}, {67, -3}, {75, -2}, {90, -1}, {110, 1},
      {125, 2}, {150, 3}, {175, 4}, {200, 5}, {250, 6}, {300, 7}, {400, 8},
  };
  for (const auto& [percent, level] : kTable)
    EXPECT_EQ(ZoomPercentToLevel(percent), level) << percent;
}

TEST(ZoomPercentToLevel, AnyOtherPercentIsNormalSize) {
  // Near misses such as 24 or 101 are not rounded to a neighbour. The last value is the smallest
  // int, written as a subtraction because 2147483648 does not fit an int.
  for (int percent : {100, 0, -25, 24, 26, 80, 99, 101, 111, 500, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(ZoomPercentToLevel(percent), 0) << percent;
  }
}

}  // namespace
}  // namespace lira

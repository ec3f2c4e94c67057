// SPDX-License-Identifier: GPL-3.0-or-later
// Division toward minus infinity, for int and for the 64-bit marker sums.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/floordiv.h"

namespace {

// Runs each row through the 64-bit call and, where the value fits, the int call too, against one
// expected quotient.
TEST(FloorDiv, RoundsTowardMinusInfinityWhateverTheSigns) {
  struct Case {
    long long value, by, quotient;
  };
  // -9 / 8 is -1.125, so truncation would give -1 where the floor is -2; the exact -8 / 8 stays
  // -1.
  const Case cases[] = {
      {7, 2, 3},   {6, 2, 3},   {0, 3, 0},    {-1, 2, -1},  {-3, 2, -2},  {-4, 2, -2},
      {-5, 8, -1}, {-8, 8, -1}, {-9, 8, -2},  {7, -2, -4},  {-7, -2, 3},  {-6, -2, 3},
      {-12000000000LL, 7, -1714285715LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " / " << c.by);
    EXPECT_EQ(FloorDiv(c.value, c.by), c.quotient);
    // Only the value is tested, so a new row's divisor must itself fit an int.
    if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
      EXPECT_EQ(FloorDiv(static_cast<int>(c.value), static_cast<int>(c.by)), c.quotient);
    }
  }
}

}  // namespace

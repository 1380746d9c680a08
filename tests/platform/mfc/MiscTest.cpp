/*
 * Checks that MulDiv rounds halves away from zero and returns -1 for a zero divisor or a result
 * outside int, so -1 may also be a true quotient.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/mfc/AfxTypes.h"

namespace {

TEST(MulDivTest, RoundsHalfAwayFromZeroAndReportsFailure) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  // 10 * 1 / 4 is 2.5 and gives 3, while 9 / 4 is 2.25 and gives 2.
  const Case cases[] = {
      {10, 1, 4, 3},
      {-10, 1, 4, -3},
      {10, -1, 4, -3},
      {-10, -1, -4, -3},
      {9, 1, 4, 2},
      {11, 1, 4, 3},
      {-11, 1, 4, -3},
      {5, 3, 2, 8},
      {12, 96, 72, 16},
      {7, 1, 0, -1},
      {0, 5, 0, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1},  // does not fit
      {INT_MAX, 2, 1, -1},   // does not fit
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {1, 1, INT_MIN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

}  // namespace

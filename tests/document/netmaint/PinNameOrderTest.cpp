/*
 * Checks the pin name comparison in two steps: fixed pairs pin down which name comes first, then
 * every triple from a mixed list shows that the order is sound enough to sort by.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sheet/Sheet.h"

namespace {

struct PinOrderCase {
  const char* a;
  const char* b;
  int expected;  // sign of ComparePinNames(a, b)
};

// Reduces a result of any size to -1, 0 or 1, so only its direction counts: -5 gives 0 - 1 = -1.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(PinNameOrder, ComparesNumbersByValueAndTextsAsTexts) {
  // "1A" must precede "10", though plain text order says otherwise: with 9 < 10 by value, text
  // order for mixed pairs would close the cycle 9 < 10 < 1A < 9.
  const PinOrderCase cases[] = {
      {"9", "10", -1},  {"10", "9", 1},  {"07", "7", 0},  {"7", "07", 0},     {"A1", "B", -1},
      {"B", "A1", 1},   {"12", "12", 0}, {"2", "10", -1}, {"1A", "9", -1},    {"9", "10", -1},
      {"1A", "10", -1}, {"10", "1A", 1}, {"A", "1", 1},   {"GND", "VCC", -1},
  };
  for (const PinOrderCase& c : cases)
    EXPECT_EQ(Sign(CSheet::ComparePinNames(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
}

// Sorting needs a strict weak order: antisymmetric and transitive, with
// equivalence transitive too, over names that mix numbers and texts.
TEST(PinNameOrder, IsAStrictWeakOrder) {
  // "07" and "7", "01" and "1", "0" and "00" supply differently spelled equals for the equivalence
  // check.
  const std::vector<CString> names = {"1A", "9",  "10", "07", "7", "A1", "B",  "1",
                                      "01", "1B", "A",  "",   "0", "00", "10A"};
  auto less = [](const CString& x, const CString& y) { return CSheet::ComparePinNames(x, y) < 0; };
  auto same = [&](const CString& x, const CString& y) { return !less(x, y) && !less(y, x); };
  for (const CString& x : names) {
    EXPECT_FALSE(less(x, x)) << x.GetString();
    for (const CString& y : names) {
      EXPECT_EQ(Sign(CSheet::ComparePinNames(x, y)), -Sign(CSheet::ComparePinNames(y, x)))
          << x.GetString() << " / " << y.GetString();
      for (const CString& z : names) {
        if (less(x, y) && less(y, z))
          EXPECT_TRUE(less(x, z)) << x.GetString() << " < " << y.GetString() << " < "
                                  << z.GetString();
        if (same(x, y) && same(y, z))
          EXPECT_TRUE(same(x, z)) << x.GetString() << " ~ " << y.GetString() << " ~ "
                                  << z.GetString();
      }
    }
  }
  std::vector<CString> sorted = names;
  // std::sort has undefined behaviour unless less is a strict weak order.
  std::sort(sorted.begin(), sorted.end(), less);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), less));
}

}  // namespace

/*
 * Scales an integer by a fraction, working on magnitudes and putting the sign back last. An answer
 * of -1 can also be a true result.
 */
#include "platform/mfc/AfxTypes.h"

#include <limits>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long n = static_cast<long long>(number) * numerator;  // fits: 31 + 31 bits
  long long d = denominator;
  const bool negative = (n < 0) != (d < 0);
  // Magnitudes as unsigned so that INT_MIN * INT_MIN and a denominator of
  // INT_MIN cannot overflow.
  const unsigned long long un =
      n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const unsigned long long ud =
      d < 0 ? 0ull - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
  // Adds one when the remainder is at least half the divisor: 5 * 1 / 2 gives 2 remainder 1, so 3,
  // and -5 gives -3.
  const unsigned long long q = un / ud + ((un % ud) * 2 >= ud ? 1 : 0);
  constexpr unsigned long long kMaxPos = std::numeric_limits<int>::max();
  if (!negative && q > kMaxPos) return -1;
  // The negative side reaches one further, so 2147483648 passes as INT_MIN.
  if (negative && q > kMaxPos + 1) return -1;
  return negative ? static_cast<int>(-static_cast<long long>(q)) : static_cast<int>(q);
}

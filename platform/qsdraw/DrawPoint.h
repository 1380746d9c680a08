// One point of a drawing object: two 32-bit design coordinates.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"

// Gives a plain POINT a zero start, equality and conversions without adding any data, so points
// pass to and from code that works with POINT or CPoint without a cast.
class CDrawPoint : public POINT {
 public:
  constexpr CDrawPoint() : POINT{0, 0} {}
  constexpr CDrawPoint(LONG x_, LONG y_) : POINT{x_, y_} {}
  constexpr CDrawPoint(const POINT& p) : POINT(p) {}

  CDrawPoint& operator=(const POINT& p) {
    x = p.x;
    y = p.y;
    return *this;
  }
  constexpr bool operator==(const CDrawPoint& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const CDrawPoint& o) const { return !(*this == o); }
  constexpr operator CPoint() const { return CPoint(x, y); }
};

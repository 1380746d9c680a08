/*
 * Answers hit, crossing, overlap and distance questions about one line in design coordinates, and
 * draws it directly or through a batch. HitTest and IntersectSegment call each other: a slanted
 * hit test sends out two lenient probes, and a strict crossing is checked with a hit test. Lenient
 * crossings skip that check, which is what ends the recursion. Nearest point, overlap and slanted
 * containment build on HitTest and so inherit its tolerance.
 */
#include "model/VlLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/VlPrimitive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlLine, CLine, VERSIONABLE_SCHEMA | vl_primitive::kSchema)

namespace {

// Products of design coordinates: 64-bit, so that no intermediate overflows
// for any 32-bit input; 128-bit where two such products are combined.
using Wide = __int128;

// The bounds may come in either order and both count as inside, so callers need not sort the ends
// of a line.
bool Between(LONGLONG v, LONGLONG a, LONGLONG b) {
  return std::min(a, b) <= v && v <= std::max(a, b);
}

// Nearest integer, halves upward.
LONG RoundHalfUp(double v) {
  // Floor keeps the direction the same on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A
  // plain cast would truncate toward zero instead.
  return static_cast<LONG>(std::floor(v + 0.5));
}

}  // namespace

CVlLine::CVlLine() {
  Set(0, 0, 1, 1);
}

CVlLine::CVlLine(const CDrawObject& other) {
  Init(other);
}

CVlLine::CVlLine(int x1, int y1, int x2, int y2) {
  Set(x1, y1, x2, y2);
}

void CVlLine::Serialize(CArchive& ar) {
  vl_primitive::SerializeBaseTag(ar, RUNTIME_CLASS(CLine));
  CLine::Serialize(ar);
}

void CVlLine::Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                   int code) const {
  // The copy takes the transform, so a const line can be shown elsewhere without being moved.
  CVlLine copy(*this);
  copy.TransformObject(before, after, code);
  copy.Draw(draw, selState);
}

void CVlLine::Draw(CDraw& draw, int selState) const {
  if (CSchemaDraw* batch = vl_primitive::BatchingContext(draw)) {
    vl_primitive::AddToBatch(*batch, std::make_unique<CLine>(*this));
    return;
  }
  CLine::Draw(draw, selState);
}

BOOL CVlLine::ValidObject() const {
  return GetPointCount() == 2;
}

void CVlLine::TransformObject(const CPoint& before, const CPoint& after, int code) {
  vl_primitive::Transform(*this, before, after, code, false);
}

bool CVlLine::IsVertical() const {
  return GetPoint(0).x == GetPoint(1).x;
}

bool CVlLine::IsHorizontal() const {
  return GetPoint(0).y == GetPoint(1).y;
}

BOOL CVlLine::HitTest(int x, int y, BOOL useWidth) const {
  const CDrawPoint& p0 = GetPoint(0);
  const CDrawPoint& p1 = GetPoint(1);
  // Half the width, rounded up: width 3 gives 2, width 1 gives 1 and width 0 gives 0, an exact
  // test.
  const LONGLONG widthTolerance = (LONGLONG(GetLineWidth()) + 1) / 2;
  if (IsVertical()) {
    const bool across = useWidth ? std::llabs(LONGLONG(x) - p0.x) <= widthTolerance : x == p0.x;
    return across && Between(y, p0.y, p1.y);
  }
  if (IsHorizontal()) {
    const bool across = useWidth ? std::llabs(LONGLONG(y) - p0.y) <= widthTolerance : y == p0.y;
    return across && Between(x, p0.x, p1.x);
  }
  // Slanted: both a horizontal and a vertical probe of half-length t must
  // cross the segment.
  const int t = static_cast<int>(useWidth ? widthTolerance : 2);
  // For the line (0,0)-(10,10) and t = 2, the point (5,7) hits: its horizontal probe (3,7)-(7,7)
  // just reaches the line at (7,7), its vertical one at (5,5). The point (5,8) misses, because the
  // probe ends at x = 7 and the line is at x = 8. The probes go in hx, hy and vx, vy because the
  // crossing is written over them.
  int hx = x - t, hy = y;
  if (!IntersectSegment(hx, hy, x + t, y, TRUE)) return FALSE;
  int vx = x, vy = y - t;
  return IntersectSegment(vx, vy, x, y + t, TRUE);
}

BOOL CVlLine::IntersectSegment(int& x1, int& y1, int x2, int y2, BOOL lenient) const {
  const CDrawPoint p0 = GetPoint(0);
  const CDrawPoint p1 = GetPoint(1);

  // Axis-parallel pairs: the crossing is known exactly.
  if (IsVertical() && y1 == y2) {
    // Only x changes, as the segment's y is already that of the crossing. HitTest does not depend
    // on this lenient shortcut, since it settles vertical and horizontal lines before probing.
    if ((Between(p0.x, x1, x2) && Between(y1, p0.y, p1.y)) || lenient) {
      x1 = p0.x;
      return TRUE;
    }
    return FALSE;
  }
  if (IsHorizontal() && x1 == x2) {
    if ((Between(p0.y, y1, y2) && Between(x1, p0.x, p1.x)) || lenient) {
      y1 = p0.y;
      return TRUE;
    }
    return FALSE;
  }

  // A shared end point is the crossing, even for parallel segments.
  for (const CDrawPoint& end : {p0, p1}) {
    // Must come before the parallel test below, which would turn down two collinear segments that
    // merely touch end to end.
    if ((end.x == x1 && end.y == y1) || (end.x == x2 && end.y == y2)) {
      x1 = end.x;
      y1 = end.y;
      return TRUE;
    }
  }

  const LONGLONG dx = LONGLONG(p1.x) - p0.x;
  const LONGLONG dy = LONGLONG(p1.y) - p0.y;
  const LONGLONG sx = LONGLONG(x2) - x1;
  const LONGLONG sy = LONGLONG(y2) - y1;
  // The cross product of the two directions: 0 when they are parallel or either one has no length.
  // Collinear segments that overlap without a common end thus count as not crossing; GetOverlap is
  // the test for those.
  const Wide denominator = Wide(dy) * sx - Wide(dx) * sy;
  if (denominator == 0) return FALSE;

  const Wide numerator = Wide(dx) * (LONGLONG(y1) - p0.y) - Wide(dy) * (LONGLONG(x1) - p0.x);
  // u is the crossing's place along the segment, 0 at (x1, y1) and 1 at (x2, y2). For the line
  // (0,0)-(10,10) and the segment (0,4)-(8,4), numerator 40 over denominator 80 gives u = 0.5, so
  // the crossing is (4,4).
  const double u = double(numerator) / double(denominator);
  if (u < 0.0 || u > 1.0) return FALSE;

  // t is the same place measured along this line, 0.4 in that example. Dividing by dy is sound
  // when dx is 0, because a line with both at 0 has already left with a zero denominator.
  const double t = dx != 0 ? (double(sx) * u + double(x1) - double(p0.x)) / double(dx)
                           : (double(sy) * u + double(y1) - double(p0.y)) / double(dy);
  if (t < 0.0 || t > 1.0) return FALSE;

  const LONG cx = RoundHalfUp(double(x1) + double(sx) * u);
  const LONG cy = RoundHalfUp(double(y1) + double(sy) * u);
  x1 = cx;
  y1 = cy;
  // Rounding has moved the point by up to half a unit on each axis, so strict mode asks again
  // whether it is on the line.
  if (!lenient && !HitTest(cx, cy, FALSE)) return FALSE;
  return TRUE;
}

CPoint CVlLine::GetNearestPoint(int x, int y) const {
  // On a slanted line a point within the tolerance comes back unmoved, so the result need not lie
  // exactly on the line.
  if (HitTest(x, y, FALSE)) return CPoint(x, y);
  const CDrawPoint& p0 = GetPoint(0);
  const CDrawPoint& p1 = GetPoint(1);
  const LONGLONG dx = LONGLONG(p1.x) - p0.x;
  const LONGLONG dy = LONGLONG(p1.y) - p0.y;
  // The dot product places the foot of the perpendicular: d / length is its fraction of the way
  // from p0 to p1. For (0,0)-(10,0) and the point (4,7), 40 / 100 gives 0.4 and the result (4,0).
  // Values outside 0 to 1 fall to the nearer end.
  const Wide d = Wide(LONGLONG(x) - p0.x) * dx + Wide(LONGLONG(y) - p0.y) * dy;
  const Wide length = Wide(dx) * dx + Wide(dy) * dy;
  // A line of length 0 has no direction: its one point is the nearest.
  if (d < 0 || length == 0) return CPoint(p0);
  if (d > length) return CPoint(p1);
  const double f = double(d) / double(length);
  return CPoint(RoundHalfUp(double(p0.x) + double(dx) * f),
                RoundHalfUp(double(p0.y) + double(dy) * f));
}

BOOL CVlLine::GetOverlap(int& x1, int& y1, int& x2, int& y2) const {
  const CDrawPoint& p0 = GetPoint(0);
  const CDrawPoint& p1 = GetPoint(1);
  const int lineMinX = std::min(p0.x, p1.x), lineMaxX = std::max(p0.x, p1.x);
  const int lineMinY = std::min(p0.y, p1.y), lineMaxY = std::max(p0.y, p1.y);
  const int segMinX = std::min(x1, x2), segMaxX = std::max(x1, x2);
  const int segMinY = std::min(y1, y2), segMaxY = std::max(y1, y2);
  const bool segHorizontal = y1 == y2;
  const bool segVertical = x1 == x2;

  if (IsHorizontal() && segHorizontal) {
    if (y1 != p0.y || segMaxX < lineMinX || lineMaxX < segMinX) return FALSE;
    x1 = std::max(segMinX, lineMinX);
    x2 = std::min(segMaxX, lineMaxX);
    return TRUE;
  }
  if (IsVertical() && segVertical) {
    if (x1 != p0.x || segMaxY < lineMinY || lineMaxY < segMinY) return FALSE;
    y1 = std::max(segMinY, lineMinY);
    y2 = std::min(segMaxY, lineMaxY);
    return TRUE;
  }
  if (IsHorizontal() || IsVertical() || segHorizontal || segVertical) return FALSE;

  // Both slanted: same direction of slope and the same steepness.
  const bool lineRising = (p1.x > p0.x) == (p1.y > p0.y);
  const bool segRising = (x2 > x1) == (y2 > y1);
  if (lineRising != segRising) return FALSE;
  const LONGLONG segW = LONGLONG(segMaxX) - segMinX, segH = LONGLONG(segMaxY) - segMinY;
  const LONGLONG lineW = LONGLONG(lineMaxX) - lineMinX, lineH = LONGLONG(lineMaxY) - lineMinY;
  // Compares the steepness by cross-multiplying, which stays exact where a division would round: 4
  // by 2 and 10 by 5 match, as 4 * 5 equals 2 * 10.
  if (Wide(segW) * lineH != Wide(segH) * lineW) return FALSE;
  if (HitTest(x1, y1, FALSE) || HitTest(x2, y2, FALSE)) return TRUE;
  // When the segment reaches past both ends of this line, neither of its own ends hits, so the
  // roles are exchanged. Slanted coordinates are left as they were passed in.
  const CVlLine segment(x1, y1, x2, y2);
  return segment.HitTest(p0.x, p0.y, FALSE) || segment.HitTest(p1.x, p1.y, FALSE);
}

BOOL CVlLine::ContainsSegment(int x1, int y1, int x2, int y2) const {
  const CDrawPoint& p0 = GetPoint(0);
  const CDrawPoint& p1 = GetPoint(1);
  if (IsHorizontal())
    return y1 == y2 && std::min(x1, x2) >= std::min(p0.x, p1.x) &&
           std::max(x1, x2) <= std::max(p0.x, p1.x);
  if (IsVertical())
    return x1 == x2 && std::min(y1, y2) >= std::min(p0.y, p1.y) &&
           std::max(y1, y2) <= std::max(p0.y, p1.y);
  return HitTest(x1, y1, FALSE) || HitTest(x2, y2, FALSE);
}

LONGLONG CVlLine::GetSquaredDistance(int x, int y) const {
  const CDrawPoint& p0 = GetPoint(0);
  const CDrawPoint& p1 = GetPoint(1);
  const LONGLONG dx = LONGLONG(p1.x) - p0.x;
  const LONGLONG dy = LONGLONG(p1.y) - p0.y;
  const LONGLONG ex = LONGLONG(x) - p0.x;
  const LONGLONG ey = LONGLONG(y) - p0.y;
  const Wide d = Wide(ex) * dx + Wide(ey) * dy;
  const Wide length = Wide(dx) * dx + Wide(dy) * dy;
  auto clamp = [](Wide v) { return v > Wide(kFarAway) ? kFarAway : LONGLONG(v); };
  // The foot of the perpendicular lies before p0, so the distance is that to p0 itself; the next
  // case does the same beyond p1.
  if (d < 0) return clamp(Wide(ex) * ex + Wide(ey) * ey);
  if (d > length) {
    const LONGLONG fx = LONGLONG(x) - p1.x, fy = LONGLONG(y) - p1.y;
    return clamp(Wide(fx) * fx + Wide(fy) * fy);
  }
  // The cross product is the perpendicular distance times the line's length. For (0,0)-(10,0) and
  // the point (4,3) it is -30, and 900 / 100 gives the squared distance 9; the division drops any
  // fraction.
  const Wide c = Wide(ex) * dy - Wide(ey) * dx;
  // A line of length 0 has d = 0 and passes both end cases, so it must be caught here before the
  // division by length.
  if (length == 0 || c < -2147483647 || c > 2147483646) return kFarAway;
  return LONGLONG(c * c / length);
}

/*
 * Checks the integer geometry of a line through tables: hit test, crossing with a segment, nearest
 * point, overlap, containment and squared distance. Each row builds a line, makes one call and
 * compares the result. IntersectSegment and GetOverlap also take coordinates by reference: on
 * success they may rewrite them, on failure they leave them as given. The tests therefore pass
 * copies of a row's numbers and check the copies in both cases.
 */
#include <gtest/gtest.h>

#include "model/VlLine.h"

namespace {

// The width matters only to the hit test here; the other tables keep the default of 1.
CVlLine Line(int x1, int y1, int x2, int y2, int width = 1) {
  CVlLine line(x1, y1, x2, y2);
  line.SetLineWidth(width);
  return line;
}

// The tolerances fit (width + 1) / 2 in integers: 3 gives 2, and 5 gives 3, so y = 10 still hits
// the line at y = 7. On straight lines it applies across the line only, which is why a point one
// past the end misses even with width.
TEST(VlLineHitTest, Table) {
  struct Case {
    CVlLine line;
    int x, y;
    BOOL useWidth, hit;
  };
  // In the slanted rows of width 9, an offset of 4 along x hits and 6 misses. Measured at right
  // angles 6 is only about 4.24, so a perpendicular limit of 5 would wrongly accept that point.
  // For a single point the width counts along x alone, as for a vertical line.
  const Case cases[] = {
      // Vertical, width 3: tolerance 2 with width, exact without.
      {Line(0, 0, 0, 100, 3), 1, 50, TRUE, TRUE},
      {Line(0, 0, 0, 100, 3), -2, 50, TRUE, TRUE},
      {Line(0, 0, 0, 100, 3), 3, 50, TRUE, FALSE},
      {Line(0, 0, 0, 100, 3), 0, 101, TRUE, FALSE},
      {Line(0, 0, 0, 100, 3), 0, -1, FALSE, FALSE},
      {Line(0, 0, 0, 100, 3), 0, 100, FALSE, TRUE},
      {Line(0, 0, 0, 100, 3), 1, 50, FALSE, FALSE},
      // Widths 0 and 1 give tolerances 0 and 1.
      {Line(0, 0, 0, 100, 0), 1, 50, TRUE, FALSE},
      {Line(0, 0, 0, 100, 1), 1, 50, TRUE, TRUE},
      {Line(0, 0, 0, 100, 1), 2, 50, TRUE, FALSE},
      // Horizontal, ends reversed.
      {Line(100, 7, 0, 7, 5), 50, 10, TRUE, TRUE},
      {Line(100, 7, 0, 7, 5), 50, 10, FALSE, FALSE},
      {Line(100, 7, 0, 7, 5), 50, 7, FALSE, TRUE},
      {Line(100, 7, 0, 7, 5), 101, 7, TRUE, FALSE},
      // Slanted: tolerance 2 without width.
      {Line(0, 0, 100, 100), 51, 50, FALSE, TRUE},
      {Line(0, 0, 100, 100), 53, 50, FALSE, FALSE},
      {Line(0, 0, 100, 100), 100, 100, FALSE, TRUE},
      {Line(0, 0, 100, 100), 103, 103, FALSE, FALSE},
      {Line(0, 0, 100, 100, 9), 54, 50, TRUE, TRUE},
      {Line(0, 0, 100, 100, 9), 56, 50, TRUE, FALSE},
      {Line(0, 100, 100, 0), 50, 51, FALSE, TRUE},
      // A single point counts as vertical.
      {Line(5, 5, 5, 5), 5, 5, FALSE, TRUE},
      {Line(5, 5, 5, 5, 3), 6, 5, TRUE, TRUE},
      {Line(5, 5, 5, 5, 3), 5, 6, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    // Rows have no names, so the trace spells out the line, the point and the mode.
    SCOPED_TRACE(testing::Message() << c.line.GetPoint(0).x << "," << c.line.GetPoint(0).y << "-"
                                    << c.line.GetPoint(1).x << "," << c.line.GetPoint(1).y << " w"
                                    << c.line.GetLineWidth() << " at " << c.x << "," << c.y
                                    << " useWidth " << c.useWidth);
    EXPECT_EQ(c.line.HitTest(c.x, c.y, c.useWidth), c.hit);
  }
}

// Strict mode wants the crossing on both the line and the segment. Lenient mode extends both: a
// segment from x = 20 to 30 meets the line at x = 10, and a segment at x = 140 meets a line that
// ends at x = 100. Parallel lines fail in either mode unless they share an end point.
TEST(VlLineIntersect, Table) {
  struct Case {
    CVlLine line;
    int x1, y1, x2, y2;
    BOOL lenient, result;
    int outX, outY;  // expected references afterwards
  };
  // In the general rows that fail, the diagonals would cross at (50, 50): once the segment stops
  // at x = 40, once the line stops at x = 10.
  const Case cases[] = {
      // Vertical line with a horizontal segment that misses it.
      {Line(10, 0, 10, 100), 20, 50, 30, 50, FALSE, FALSE, 20, 50},
      {Line(10, 0, 10, 100), 20, 50, 30, 50, TRUE, TRUE, 10, 50},
      {Line(10, 0, 10, 100), 0, 50, 30, 50, FALSE, TRUE, 10, 50},
      {Line(10, 0, 10, 100), 0, 150, 30, 150, FALSE, FALSE, 0, 150},
      // Horizontal line with a vertical segment.
      {Line(0, 10, 100, 10), 40, 0, 40, 30, FALSE, TRUE, 40, 10},
      {Line(0, 10, 100, 10), 140, 0, 140, 30, FALSE, FALSE, 140, 0},
      {Line(0, 10, 100, 10), 140, 0, 140, 30, TRUE, TRUE, 140, 10},
      // Shared end points win over the parallel test, in both modes.
      {Line(0, 0, 100, 0), 100, 0, 200, 0, FALSE, TRUE, 100, 0},
      {Line(0, 0, 50, 50), 100, 100, 50, 50, FALSE, TRUE, 50, 50},
      {Line(0, 0, 50, 50), 0, 0, -10, 0, TRUE, TRUE, 0, 0},
      // Parallel and collinear without a shared end point never meet.
      {Line(0, 0, 100, 0), 50, 0, 150, 0, FALSE, FALSE, 50, 0},
      {Line(0, 0, 100, 100), 0, 10, 100, 110, TRUE, FALSE, 0, 10},
      // General crossings.
      {Line(0, 0, 100, 100), 0, 100, 100, 0, FALSE, TRUE, 50, 50},
      {Line(0, 0, 100, 100), 0, 100, 40, 60, FALSE, FALSE, 0, 100},
      {Line(0, 0, 10, 10), 0, 100, 100, 0, FALSE, FALSE, 0, 100},
      // Crossing at (2.5, 2.5) rounds up to (3, 3), which is on the line.
      {Line(0, 0, 10, 10), 0, 5, 5, 0, FALSE, TRUE, 3, 3},
      // Negative halves round upward: -2.5 gives -2, -2.75 gives -3.
      {Line(-10, -10, 0, 0), -5, 0, 0, -5, FALSE, TRUE, -2, -2},
      {Line(-3, 0, -3, 0), 0, 0, 0, 0, FALSE, FALSE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << c.x1 << "," << c.y1 << "-" << c.x2 << ","
                                    << c.y2 << " lenient " << c.lenient);
    // Going in, x and y are the segment's first end; on success they come back as the crossing.
    // The second end is input only.
    int x = c.x1, y = c.y1;
    EXPECT_EQ(c.line.IntersectSegment(x, y, c.x2, c.y2, c.lenient), c.result);
    EXPECT_EQ(x, c.outX);
    EXPECT_EQ(y, c.outY);
  }
}

// Rounding follows floor(v + 0.5) on each axis: -2.5 becomes floor(-2.0) = -2 and -2.75 becomes
// floor(-2.25) = -3. Rounding halves away from zero would give -3 for both.
TEST(VlLineIntersect, RoundsCrossingsHalvesUpward) {
  struct Case {
    CVlLine line;
    int sx1, sy1, sx2, sy2;
    int outX, outY;
  };
  // In the first row the line is x + y = -2 and the segment y = x + 3, so 2x = -5 and the crossing
  // is (-2.5, 0.5). In the second, y = 4x at y = -11 gives x = -2.75.
  const Case cases[] = {
      // Crossing at (-2.5, 0.5) gives (-2, 1).
      {Line(-5, 3, 0, -2), -10, -7, 5, 8, -2, 1},
      // Crossing at (-2.75, -11) gives (-3, -11).
      {Line(-10, -11, 10, -11), -4, -16, 0, 0, -3, -11},
      // Crossing at (2.5, 7.5) gives (3, 8).
      {Line(0, 5, 5, 10), 0, 10, 5, 5, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outX << "," << c.outY);
    int x = c.sx1, y = c.sy1;
    // Lenient, so the rounding is tested without the strict limits of line and segment.
    EXPECT_TRUE(c.line.IntersectSegment(x, y, c.sx2, c.sy2, TRUE));
    EXPECT_EQ(x, c.outX);
    EXPECT_EQ(y, c.outY);
  }
}

// The coordinate differences reach 2000000, and the product of two of them is 4000000000000, while
// a 32-bit int ends near 2147000000.
TEST(VlLineIntersect, LargeCoordinatesDoNotOverflow) {
  // Products here exceed 32 bits by far; the crossing is still exact.
  const CVlLine line = Line(-1000000, -1000000, 1000000, 1000000);
  int x = -1000000, y = 1000000;
  EXPECT_TRUE(line.IntersectSegment(x, y, 1000000, -1000000, FALSE));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Both must be set again, as the first call overwrote them with the crossing. This one lies near
  // the line's end, where lost digits would show.
  x = 999000;
  y = -1000000;
  EXPECT_TRUE(line.IntersectSegment(x, y, 999000, 1000000, FALSE));
  EXPECT_EQ(x, 999000);
  EXPECT_EQ(y, 999000);
}

// The point is projected onto the line and held between its ends, so (-10, 5) gives the end (0,
// 0). For (0, 50) and the line to (100, 50) the share is 50 * 50 / 12500 = 0.2, which gives (20,
// 10). A line of zero length returns its one point.
TEST(VlLineNearest, Table) {
  struct Case {
    CVlLine line;
    int x, y;
    CPoint nearest;
  };
  // (51, 50) projects to (50.5, 50.5), yet the expected answer is the point itself and not (51,
  // 51).
  const Case cases[] = {
      {Line(0, 0, 100, 0), 50, 30, {50, 0}},    {Line(0, 0, 100, 0), -10, 5, {0, 0}},
      {Line(0, 0, 100, 0), 150, -5, {100, 0}},  {Line(0, 0, 100, 100), 0, 100, {50, 50}},
      {Line(0, 0, 100, 100), 100, 0, {50, 50}}, {Line(0, 0, 100, 100), 51, 50, {51, 50}},
      {Line(0, 0, 0, 100), 7, 120, {0, 100}},   {Line(0, 0, 100, 50), 0, 50, {20, 10}},
      {Line(20, 20, 20, 20), 50, 70, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.line.GetNearestPoint(c.x, c.y), c.nearest);
  }
}

// Horizontal and vertical segments are clipped to the line and come back in ascending order, even
// when given backwards: 150 to -50 becomes 0 to 100. Touching at one point counts and leaves a
// segment of zero length.
TEST(VlLineOverlap, Table) {
  struct Case {
    CVlLine line;
    int x1, y1, x2, y2;
    BOOL result;
    int ox1, oy1, ox2, oy2;  // the segment afterwards
  };
  const Case cases[] = {
      {Line(0, 0, 100, 0), 50, 0, 150, 0, TRUE, 50, 0, 100, 0},
      {Line(0, 0, 100, 0), 100, 0, 200, 0, TRUE, 100, 0, 100, 0},
      {Line(0, 0, 100, 0), 150, 0, -50, 0, TRUE, 0, 0, 100, 0},
      {Line(0, 0, 100, 0), 50, 1, 150, 1, FALSE, 50, 1, 150, 1},
      {Line(0, 0, 100, 0), 101, 0, 200, 0, FALSE, 101, 0, 200, 0},
      {Line(0, 100, 0, 0), 0, 50, 0, 150, TRUE, 0, 50, 0, 100},
      {Line(0, 100, 0, 0), 0, -20, 0, 20, TRUE, 0, 0, 0, 20},
      {Line(0, 100, 0, 0), 1, 50, 1, 150, FALSE, 1, 50, 1, 150},
      // One horizontal, one vertical; one axis-parallel and one slanted.
      {Line(0, 0, 100, 0), 0, 0, 0, 100, FALSE, 0, 0, 0, 100},
      {Line(0, 0, 100, 0), 0, 0, 100, 100, FALSE, 0, 0, 100, 100},
      // Slanted: along the line (not clipped), opposite slope, other
      // steepness, same slope but apart.
      {Line(0, 0, 100, 100), 50, 50, 150, 150, TRUE, 50, 50, 150, 150},
      {Line(0, 0, 100, 100), -50, -50, 200, 200, TRUE, -50, -50, 200, 200},
      {Line(0, 0, 10, 30), 0, 0, -10, 30, FALSE, 0, 0, -10, 30},
      {Line(0, 0, 100, 100), 0, 0, 100, 50, FALSE, 0, 0, 100, 50},
      {Line(0, 0, 100, 100), 0, 50, 50, 100, FALSE, 0, 50, 50, 100},
      {Line(0, 0, 100, 100), 120, 120, 101, 101, FALSE, 120, 120, 101, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(c.line.GetOverlap(x1, y1, x2, y2), c.result);
    // CRect serves as a bundle of four numbers here. It does not sort its corners, so the order of
    // the ends is checked too.
    EXPECT_EQ(CRect(x1, y1, x2, y2), CRect(c.ox1, c.oy1, c.ox2, c.oy2));
  }
}

// A horizontal or vertical segment must lie within the line with both ends, in either direction. A
// slanted one need only run along the line and share a stretch with it: 40 to 300 passes on a line
// that ends at 100, while 200 to 300 fails.
TEST(VlLineContains, Table) {
  struct Case {
    CVlLine line;
    int x1, y1, x2, y2;
    BOOL result;
  };
  const Case cases[] = {
      {Line(0, 0, 100, 0), 10, 0, 90, 0, TRUE},
      {Line(0, 0, 100, 0), 90, 0, 0, 0, TRUE},
      {Line(0, 0, 100, 0), 10, 0, 101, 0, FALSE},
      {Line(0, 0, 100, 0), 10, 0, 10, 5, FALSE},
      {Line(0, 0, 0, 100), 0, 100, 0, 0, TRUE},
      {Line(0, 0, 0, 100), 0, -1, 0, 50, FALSE},
      {Line(0, 0, 100, 100), 40, 40, 300, 300, TRUE},
      {Line(0, 0, 100, 100), 200, 200, 300, 300, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    EXPECT_EQ(c.line.ContainsSegment(c.x1, c.y1, c.x2, c.y2), c.result);
  }
}

// Beside the line the result is c * c / L, where c is the cross product and L the squared length:
// for (0, 100) and the diagonal, 10000 * 10000 / 20000 = 5000. Past an end it is the squared
// distance to that end: (106, -8) gives 36 + 64 = 100.
TEST(VlLineDistance, Table) {
  struct Case {
    CVlLine line;
    int x, y;
    LONGLONG squared;
  };
  // A line of zero length is far away even from its own point. In the row with y = 30000, c is
  // 100000 * 30000 = 3000000000, above the 32-bit limit of 2147483647, so the far value replaces
  // the true 900000000.
  const Case cases[] = {
      {Line(0, 0, 100, 0), 50, 30, 900},
      {Line(0, 0, 100, 0), -3, 4, 25},
      {Line(0, 0, 100, 0), 106, -8, 100},
      {Line(0, 0, 100, 100), 0, 100, 5000},
      {Line(0, 0, 100, 100), 50, 50, 0},
      {Line(0, 0, 3, 0), 1, 2, 4},
      // c^2 / L in integer division: c = 10, L = 200 -> 0.
      {Line(0, 0, 10, 10), 5, 6, 0},
      {Line(7, 7, 7, 7), 7, 7, CVlLine::kFarAway},
      {Line(7, 7, 7, 7), 100, 100, CVlLine::kFarAway},
      // c beyond the 32-bit range is out of reach.
      {Line(0, 0, 100000, 0), 50000, 30000, CVlLine::kFarAway},
      // Far end points stay exact in 64 bits.
      {Line(0, 0, 1, 0), -2000000000, 0, 4000000000000000000LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.line.GetSquaredDistance(c.x, c.y), c.squared);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include "model/VlRect.h"

namespace {

TEST(VlRect, ConstructionAndExtents) {
  const CVlRect fresh;
  EXPECT_EQ(fresh.GetPointCount(), 4);
  EXPECT_EQ(fresh.GetRect(), CRect(0, 0, 1, 1));

  CVlRect r(100, -20, -50, 80);
  EXPECT_EQ(r.GetWidth(), 150);
  EXPECT_EQ(r.GetHeight(), 100);
  EXPECT_EQ(CPoint(r.GetPoint(0)), CPoint(100, -20));
  r.Normalize();
  EXPECT_EQ(CPoint(r.GetPoint(0)), CPoint(-50, -20));
  EXPECT_EQ(CPoint(r.GetPoint(1)), CPoint(100, -20));
  EXPECT_EQ(CPoint(r.GetPoint(2)), CPoint(100, 80));
  EXPECT_EQ(CPoint(r.GetPoint(3)), CPoint(-50, 80));
}

TEST(VlRect, CenterTruncatesTowardZero) {
  struct Case {
    CVlRect rect;
    CPoint center;
  };
  const Case cases[] = {
      {CVlRect(0, 0, 10, 10), {5, 5}},        // (20 + 2) / 4 = 5
      {CVlRect(0, 0, 1, 1), {1, 1}},          // (2 + 2) / 4 = 1
      {CVlRect(-1, -1, 0, 0), {0, 0}},        // (-2 + 2) / 4 = 0
      {CVlRect(-2, 0, 0, 0), {0, 0}},         // (-4 + 2) / 4 = -0.5, truncated to 0
      {CVlRect(-10, -10, -3, -3), {-6, -6}},  // (-26 + 2) / 4 = -6
      {CVlRect(-3, -7, -2, -6), {-2, -6}},    // (-10 + 2) / 4 = -2, (-26 + 2) / 4 = -6
  };
  for (const Case& c : cases) EXPECT_EQ(c.rect.GetCenter(), c.center);
}

TEST(VlRect, PointAndSegmentTests) {
  // Corners given the "wrong" way round: the tests read the extents.
  const CVlRect r(100, 100, 0, 0);
  struct PointCase {
    int x, y;
    BOOL inside;
  };
  const PointCase points[] = {{0, 0, TRUE},     {100, 100, TRUE}, {50, 100, TRUE},
                              {101, 50, FALSE}, {50, -1, FALSE},  {-1, -1, FALSE}};
  for (const PointCase& c : points) EXPECT_EQ(r.ContainsPoint(c.x, c.y), c.inside);

  struct SegmentCase {
    int x1, y1, x2, y2;
    BOOL meets;
  };
  const SegmentCase segments[] = {
      {50, 50, 500, 500, TRUE},     // one end inside
      {-50, 50, 150, 50, TRUE},     // straight through
      {-50, 50, 50, -50, TRUE},     // cuts a corner
      {-50, 120, 120, -50, TRUE},   // cuts across the corner region
      {-50, 260, 260, -50, FALSE},  // passes beyond the far corner
      {200, 0, 300, 100, FALSE},    // extent misses
      {-10, 101, 110, 101, FALSE},  // just above
      {-10, 100, 110, 100, TRUE},   // along the border
  };
  for (const SegmentCase& c : segments) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    EXPECT_EQ(r.IntersectsSegment(c.x1, c.y1, c.x2, c.y2), c.meets);
  }
}

TEST(VlRect, RectangleRelations) {
  const CVlRect r(0, 0, 100, 100);
  struct Case {
    CRect other;
    BOOL touches, overlaps, contains;
  };
  const Case cases[] = {
      {{10, 10, 90, 90}, TRUE, TRUE, TRUE},        // inside
      {{0, 0, 100, 100}, TRUE, TRUE, TRUE},        // same
      {{90, 90, 10, 10}, TRUE, TRUE, TRUE},        // inside, reversed corners
      {{50, 50, 150, 150}, TRUE, TRUE, FALSE},     // partial
      {{100, 0, 200, 100}, TRUE, TRUE, FALSE},     // shares an edge
      {{-50, -50, 150, 150}, FALSE, TRUE, FALSE},  // encloses: no edge meets
      {{101, 0, 200, 100}, FALSE, FALSE, FALSE},   // apart
      {{-20, 40, 120, 60}, TRUE, TRUE, FALSE},     // band across
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.other.left << "," << c.other.top << "-" << c.other.right
                                    << "," << c.other.bottom);
    const CRect& o = c.other;
    EXPECT_EQ(r.TouchesRect(o.left, o.top, o.right, o.bottom), c.touches);
    EXPECT_EQ(r.Overlaps(o.left, o.top, o.right, o.bottom), c.overlaps);
    EXPECT_EQ(r.ContainsRect(o.left, o.top, o.right, o.bottom), c.contains);
  }
}

TEST(VlRect, ArcTouches) {
  const CVlRect r(0, 0, 100, 100);
  // An end inside.
  EXPECT_TRUE(r.ArcTouches(-200, -200, 200, 200, 50, 50, 300, 300));
  // The upper half of a circle of radius 100 about (50, -120) stays below
  // y = -20: misses; the lower half of one about (50, 150) reaches y = 50.
  EXPECT_FALSE(r.ArcTouches(-50, -220, 150, -20, 150, -120, -50, -120));
  EXPECT_TRUE(r.ArcTouches(-50, 50, 150, 250, -50, 150, 150, 150));
  // Counterclockwise from the left end to the right end of a circle about
  // (50, 150) is the lower half; the other way round the upper half misses.
  EXPECT_FALSE(r.ArcTouches(-50, 50, 150, 250, 150, 150, -50, 150));
}

}  // namespace

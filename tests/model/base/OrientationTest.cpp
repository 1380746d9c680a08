/*
 * Checks the eight orientation codes, four quarter turns and their mirrored forms, as exact
 * integer mappings. The matrix tables are first tied to known results and to each other, and point
 * transforms, inverses and combinations are then compared with them. Placements, directions and
 * whole drawing primitives build on the same codes, so a changed table row would show in several
 * tests at once.
 */
#include <gtest/gtest.h>

#include "model/Orientation.h"
#include "model/VlLine.h"
#include "model/VlPolyline.h"

namespace {

// Sample points: axes, diagonals, asymmetric and negative coordinates.
const CPoint kPoints[] = {{0, 0},   {1, 0},       {0, 1},         {1, 2},
                          {-3, 7},  {250, -125},  {-1000, -2000}, {123456, 654321},
                          {-7, -7}, {2000000, 3}, {5, -2000000}};

// This is the matrix product after * first, so the second argument acts on the point first and
// swapping the arguments changes the result. Composing the quarter turn {0, -1, 1, 0} with itself
// gives {-1, 0, 0, -1}, the half turn.
OrientationMatrix Compose(const OrientationMatrix& after, const OrientationMatrix& first) {
  return {after.a * first.a + after.b * first.c, after.a * first.b + after.b * first.d,
          after.c * first.a + after.d * first.c, after.c * first.b + after.d * first.d};
}

bool Same(const OrientationMatrix& m, const OrientationMatrix& n) {
  return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d;
}

// The point (1, 2) has unequal, nonzero coordinates, so all eight codes give different results and
// no two rows can be confused.
TEST(Orientation, ForwardTableMapsAsDescribed) {
  // What each code does to (x, y) = (1, 2).
  const CPoint expected[8] = {{1, 2},  {-2, 1}, {-1, -2}, {2, -1},
                              {-1, 2}, {2, 1},  {1, -2},  {-2, -1}};
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(TransformPoint(1, 2, code), expected[code]);
  }
  EXPECT_EQ(TransformPoint(10, 0, 1), CPoint(0, 10));
  EXPECT_EQ(TransformPoint(1, 2, 5), CPoint(2, 1));
  EXPECT_EQ(TransformPoint(1, 2, 6), CPoint(1, -2));
}

// Rows 1 and 4 generate the rest. For row 5 the turn takes (1, 2) to (-2, 1) and the mirror then
// negates x, giving (2, 1). A fourth turn must lead back to the identity.
TEST(Orientation, TableIsBuiltFromQuarterTurnAndMirror) {
  const OrientationMatrix identity{1, 0, 0, 1};
  OrientationMatrix turns = identity;
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(Same(kForwardOrientation[r], turns));
    // Row 4 + r is the mirror applied after row r.
    EXPECT_TRUE(Same(kForwardOrientation[4 + r], Compose(kForwardOrientation[4], turns)));
    turns = Compose(kForwardOrientation[1], turns);
  }
  EXPECT_TRUE(Same(turns, identity));
}

// Both orders are tried, forward then inverse and the reverse. The large sample coordinates come
// back exactly because the transforms merely exchange and negate coordinates.
TEST(Orientation, InverseUndoesForwardForEveryCodeAndPoint) {
  const OrientationMatrix identity{1, 0, 0, 1};
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(Same(Compose(kInverseOrientation[code], kForwardOrientation[code]), identity));
    EXPECT_TRUE(Same(kInverseOrientation[code], kForwardOrientation[InverseOrientation(code)]));
    for (const CPoint& p : kPoints) {
      const CPoint t = TransformPoint(p.x, p.y, code);
      EXPECT_EQ(InverseTransformPoint(t.x, t.y, code), p);
      const CPoint i = InverseTransformPoint(p.x, p.y, code);
      EXPECT_EQ(TransformPoint(i.x, i.y, code), p);
    }
  }
  // The two quarter turns 1 and 3 undo each other; the other codes, all mirrored ones included,
  // undo themselves.
  const int inverse[8] = {0, 3, 2, 1, 4, 5, 6, 7};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(InverseOrientation(code), inverse[code]);
}

TEST(Orientation, CombinationIsTheRowAppliedAfterTheStoredOne) {
  for (int stored = 0; stored < 8; ++stored) {
    for (int applied = 0; applied < 8; ++applied) {
      SCOPED_TRACE(testing::Message() << stored << " then " << applied);
      const int n = CombineOrientation(stored, applied);
      ASSERT_TRUE(IsValidOrientation(n));
      EXPECT_TRUE(Same(kForwardOrientation[n],
                       Compose(kForwardOrientation[applied], kForwardOrientation[stored])));
      for (const CPoint& p : kPoints) {
        const CPoint once = TransformPoint(p.x, p.y, stored);
        EXPECT_EQ(TransformPoint(once.x, once.y, applied), TransformPoint(p.x, p.y, n));
      }
    }
  }
  struct Case {
    int stored, applied, result;
  };
  // The order counts. Code 5 takes (1, 2) to (2, 1) and code 1 takes that to (-1, 2), which is
  // code 4; applying 1 before 5 would give (1, -2), code 6.
  const Case cases[] = {{1, 1, 2}, {5, 1, 4}, {4, 4, 0}, {3, 1, 0}, {6, 3, 7}, {0, 5, 5}};
  for (const Case& c : cases) EXPECT_EQ(CombineOrientation(c.stored, c.applied), c.result);
}

// The first offset is added before the turn and the second after it. With code 1, (1, 0) becomes
// (-39, 15), then (-15, -39), then (985, -289).
TEST(Orientation, PlacementAndItsInverseAreExact) {
  const CPoint before(-40, 15), after(1000, -250);
  for (int code = 0; code < 8; ++code) {
    for (const CPoint& p : kPoints) {
      const CPoint q = TransformPlacement(p, before, after, code);
      const CPoint turned = TransformPoint(p.x + before.x, p.y + before.y, code);
      EXPECT_EQ(q, CPoint(turned.x + after.x, turned.y + after.y));
      EXPECT_EQ(InverseTransformPlacement(q, before, after, code), p);
    }
  }
  // Turning about p1 and moving p1 onto p2.
  const CPoint p1(100, 50), p2(0, 0);
  EXPECT_EQ(TransformPointAbout(p1.x, p1.y, -p1, p2, 1), p2);
  EXPECT_EQ(TransformPointAbout(110, 50, -p1, p2, 1), CPoint(0, 10));
}

// Negative codes wrap upwards: -1 stands for 7, whereas the % operator of C++ would leave -1 and
// index outside the table.
TEST(Orientation, CodesOutsideTheTableAreTakenModuloEight) {
  EXPECT_FALSE(IsValidOrientation(-1));
  EXPECT_FALSE(IsValidOrientation(8));
  EXPECT_EQ(TransformPoint(1, 2, 9), TransformPoint(1, 2, 1));
  EXPECT_EQ(InverseTransformPoint(1, 2, 13), InverseTransformPoint(1, 2, 5));
  EXPECT_EQ(TransformPoint(1, 2, -1), TransformPoint(1, 2, 7));
}

TEST(Orientation, DirectionOfAUnitStep) {
  struct Case {
    int own, placement, direction;
  };
  // Under a plain turn the codes add modulo 4, so own 1 with placement 2 gives 3. The mirror of
  // code 4 negates x, so it turns 0 into 2 but leaves 1 alone.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 2, 2}, {1, 2, 3},
                        {0, 4, 2}, {1, 4, 1}, {2, 5, 3}, {3, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << "/" << c.placement);
    EXPECT_EQ(TransformDirection(c.own, c.placement), c.direction);
  }
}

TEST(Orientation, PrimitivePointOperations) {
  CVlLine line(1, 2, -30, 40);
  line.SetLineWidth(7);
  RotateDrawObject(line, 1);
  EXPECT_EQ(CPoint(line.GetPoint(0)), CPoint(-2, 1));
  EXPECT_EQ(CPoint(line.GetPoint(1)), CPoint(-40, -30));
  EXPECT_EQ(line.GetLineWidth(), 7);
  OffsetDrawObject(line, 5, -5);
  EXPECT_EQ(CPoint(line.GetPoint(0)), CPoint(3, -4));
  EXPECT_EQ(CPoint(line.GetPoint(1)), CPoint(-35, -35));

  const CVlLine copy(line);
  // A zero offset must leave the line equal to its copy.
  OffsetDrawObject(line, 0, 0);
  EXPECT_TRUE(line.IsEqual(copy));

  // Without points both operations must do nothing, rather than touch a first point that does not
  // exist.
  CVlPolyline empty;
  RotateDrawObject(empty, 3);
  OffsetDrawObject(empty, 10, 10);
  EXPECT_EQ(empty.GetPointCount(), 0);
}

}  // namespace

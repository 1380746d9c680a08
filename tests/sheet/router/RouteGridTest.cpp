#include <gtest/gtest.h>

#include "RouterFixture.h"

namespace {

using RouteGridTest = RouterTest;

TEST_F(RouteGridTest, GeometryFromTheNormalisedFrame) {
  CRouteGrid grid;
  EXPECT_FALSE(grid.IsValid());
  // Corners given the wrong way round; a pitch below 25 is raised.
  ASSERT_TRUE(grid.Create(CVlRect(5346, 3634, 100, 100), 10, CPoint(0, 0)));
  EXPECT_TRUE(grid.IsValid());
  EXPECT_EQ(grid.GetPitch(), 25);
  EXPECT_EQ(grid.GetWidth(), 209);
  EXPECT_EQ(grid.GetHeight(), 141);
  EXPECT_EQ(grid.GetOrigin(), CPoint(100, 100));

  struct Case {
    int x, y, cx, cy;
  };
  const Case cases[] = {
      {100, 100, 0, 0},  // the frame's smallest corner falls on the ring
      {112, 100, 0, 0},  // rounds to the nearest cell
      {113, 138, 1, 2},         {-5000, 200, 0, 4},  // beyond the smallest x
      {99999, 99999, 209, 141},  // beyond the largest: the last cell inside the ring
      {5346, 3634, 209, 141},
  };
  for (const Case& c : cases) {
    int cx = -1, cy = -1;
    grid.PointToCell(c.x, c.y, cx, cy);
    EXPECT_EQ(cx, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(cy, c.cy) << c.x << "," << c.y;
  }
  CPoint p;
  grid.CellToPoint(3, 4, p);
  EXPECT_EQ(p, CPoint(175, 200));

  // The ring is blocked, the inside free.
  EXPECT_EQ(grid.GetCell(0, 5), CellBlocked);
  EXPECT_EQ(grid.GetCell(210, 5), CellBlocked);
  EXPECT_EQ(grid.GetCell(5, 142), CellBlocked);
  EXPECT_EQ(grid.GetCell(209, 141), CellFree);
  EXPECT_EQ(grid.GetCell(-1, 3), 0);  // outside the array
  grid.Release();
  EXPECT_FALSE(grid.IsValid());
}

TEST_F(RouteGridTest, NarrowFrameIsTwoRingColumns) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 20, 100), 25, CPoint(0, 0)));
  EXPECT_EQ(grid.GetWidth(), 0);
  int cx, cy;
  grid.PointToCell(500, 50, cx, cy);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(grid.GetCell(0, 2), CellBlocked);
  EXPECT_EQ(grid.GetCell(1, 2), CellBlocked);
  // Nothing to find, nothing to step outside of.
  CPoint start(10, 50), end(10, 75);
  grid.SetStart(start, FALSE);
  EXPECT_EQ(grid.Search(&end), 1);
  std::vector<CPoint> path;
  grid.GetPath(end, path);
  EXPECT_FALSE(path.empty());
}

TEST_F(RouteGridTest, HugeFrameIsRefusedNotAllocated) {
  CRouteGrid grid;
  EXPECT_FALSE(
      grid.Create(CVlRect(-2000000000, -2000000000, 2000000000, 2000000000), 25, CPoint(0, 0)));
  EXPECT_FALSE(grid.IsValid());
  grid.MarkPoint(CPoint(0, 0));  // harmless
}

TEST_F(RouteGridTest, KindsCombineByTheTable) {
  struct Case {
    BYTE first, second, result;
  };
  const Case cases[] = {
      {CellWireH, CellBlocked, CellBlocked},      {CellBlocked, CellWireV, CellBlocked},
      {CellWireH, CellWireV, CellPoint},          {CellWireV, CellWireH, CellPoint},
      {CellOutline, CellWireH, CellOutline},      {CellOutline, CellWireV, CellWireV},
      {CellPoint, CellPinExitH, CellPinExitH},    {CellPinExitH, CellPinExitV, CellPinExitV},
      {CellPinExitV, CellPinExitH, CellPinExitH}, {CellWireH, CellWireH, CellWireH},
      {CellPinExitV, CellPoint, CellPinExitV},    {CellFree, CellOutline, CellOutline},
  };
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  for (const Case& c : cases) {
    grid.ClearAll();
    const CVlLine cell(50, 50, 50, 50);
    grid.MarkSegment(cell, c.first);
    grid.MarkSegment(cell, c.second);
    EXPECT_EQ(grid.GetCell(2, 2) & kRouteKindMask, c.result)
        << int(c.first) << " then " << int(c.second);
  }
  // Marking keeps the target bit.
  grid.ClearAll();
  grid.MarkTarget(CPoint(50, 50));
  grid.MarkPoint(CPoint(50, 50));
  EXPECT_EQ(grid.GetCell(2, 2), kRouteTargetBit | CellPoint);
}

TEST_F(RouteGridTest, LinesAndRectanglesMarkTheirCells) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  auto kinds = [&grid]() {
    std::vector<std::string> rows;
    for (int y = 1; y <= 10; ++y) {
      std::string row;
      for (int x = 1; x <= 10; ++x) row += char('0' + (grid.GetCell(x, y) & kRouteKindMask));
      rows.push_back(row);
    }
    return rows;
  };
  // A slanted line: longer axis x, the error term moves y every other step.
  grid.MarkSegment(CVlLine(25, 25, 125, 75), CellOutline);
  // A slanted wire: an outline plus its two end points.
  grid.MarkWire(CVlLine(25, 200, 75, 250));
  // A rectangle border and a filled one (corners 0 and 2).
  grid.MarkRectangle(CVlRect(175, 25, 250, 100), CellBlocked, FALSE);
  grid.MarkRectangle(CVlRect(200, 175, 225, 200), CellWireV, TRUE);
  const std::vector<std::string> expected = {
      "2200001111",  //
      "0022001001",  //
      "0000201001",  //
      "0000001111",  //
      "0000000000",  //
      "0000000000",  //
      "0000000440",  //
      "5000000440",  //
      "0200000000",  //
      "0050000000",  //
  };
  EXPECT_EQ(kinds(), expected);

  // Clearing takes the same cells, whatever they hold.
  grid.ClearSegment(CVlLine(25, 25, 125, 75));
  grid.ClearWire(CVlLine(25, 200, 75, 250));
  grid.ClearRectangle(CVlRect(175, 25, 250, 100), FALSE);
  grid.ClearRectangle(CVlRect(225, 200, 200, 175), TRUE);
  EXPECT_EQ(kinds(), std::vector<std::string>(10, "0000000000"));
}

TEST_F(RouteGridTest, ClearingSparesTheBorderRing) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  // An object on the frame's smallest edges lies on ring cells.
  grid.ClearRectangle(CVlRect(0, 0, 100, 100), TRUE);
  grid.ClearSegment(CVlLine(0, 150, 0, 250));
  grid.ClearPoint(CPoint(-100, -100));
  for (int i = 0; i <= 11; ++i) {
    EXPECT_EQ(grid.GetCell(0, i), CellBlocked) << i;
    EXPECT_EQ(grid.GetCell(i, 0), CellBlocked) << i;
  }
  EXPECT_EQ(grid.GetCell(1, 1), CellFree);
}

TEST_F(RouteGridTest, TargetsNotOnTheRingNorOnTheStart) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  CPoint start(100, 100);
  grid.SetStart(start, FALSE);
  grid.MarkTarget(CPoint(0, 100));    // column 0
  grid.MarkTarget(CPoint(100, -50));  // row 0
  grid.MarkTarget(start);
  grid.MarkSegment(CVlLine(50, 100, 150, 100), kRouteMarkTarget);
  EXPECT_EQ(grid.GetCell(0, 4), CellBlocked);
  EXPECT_EQ(grid.GetCell(4, 0), CellBlocked);
  EXPECT_EQ(grid.GetCell(4, 4), kRouteStartBit);
  EXPECT_EQ(grid.GetCell(2, 4), kRouteTargetBit);
  EXPECT_EQ(grid.GetCell(3, 4), kRouteTargetBit);
  EXPECT_EQ(grid.GetCell(5, 4), kRouteTargetBit);
  EXPECT_EQ(grid.GetCell(6, 4), kRouteTargetBit);

  // Targets and starts go with their kind; the other cells stay.
  grid.MarkPoint(CPoint(50, 100));
  grid.MarkPoint(CPoint(200, 200));
  grid.ClearTargets();
  EXPECT_EQ(grid.GetCell(2, 4), 0);
  EXPECT_EQ(grid.GetCell(4, 4), kRouteStartBit);
  EXPECT_EQ(grid.GetCell(8, 8), CellPoint);
  grid.ClearStarts();
  EXPECT_EQ(grid.GetCell(4, 4), 0);
}

TEST_F(RouteGridTest, BusyGridRefusesClearReleaseAndReplacement) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  grid.MarkPoint(CPoint(50, 50));
  grid.MarkTarget(CPoint(100, 100));
  {
    CRouteGridBusyScope busy(grid);
    grid.ClearAll();
    grid.ClearTargets();
    grid.Release();
    CRouteGrid other;
    EXPECT_FALSE(other.Create(CVlRect(0, 0, 500, 500), 25, CPoint(0, 0)));
    EXPECT_FALSE(other.IsValid());
    // Marking goes on: the feed itself runs while busy.
    grid.MarkPoint(CPoint(75, 75));
  }
  EXPECT_FALSE(grid.IsBusy());
  EXPECT_TRUE(grid.IsValid());
  EXPECT_EQ(grid.GetCell(2, 2), CellPoint);
  EXPECT_EQ(grid.GetCell(4, 4), kRouteTargetBit);
  EXPECT_EQ(grid.GetCell(3, 3), CellPoint);
  grid.ClearAll();
  EXPECT_EQ(grid.GetCell(2, 2), 0);
}

TEST_F(RouteGridTest, ReleaseAskedDuringASearchIsIgnored) {
  CRouteGrid grid;
  // 120 x 100 cells: a flood takes more than 10,002 nodes and pumps.
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 3000, 2500), 25, CPoint(0, 0)));
  int refused = 0;
  m_shell.m_onPump = [&]() {
    grid.Release();
    grid.ClearAll();
    CRouteGrid other;
    if (!other.Create(CVlRect(0, 0, 100, 100), 25, CPoint(0, 0))) ++refused;
  };
  grid.SetFlood(TRUE);
  CPoint start(1500, 1250);
  grid.SetStart(start, FALSE);
  grid.Search(nullptr);
  EXPECT_GE(m_shell.m_pumpCalls, 1);
  EXPECT_EQ(refused, m_shell.m_pumpCalls);
  ASSERT_TRUE(grid.IsValid());
  // The flood finished: a far corner has a path.
  CPoint end(25, 25);
  std::vector<CPoint> path;
  grid.GetPath(end, path);
  EXPECT_EQ(path.front(), CPoint(25, 25));
  EXPECT_EQ(path.back(), CPoint(1500, 1250));
}

TEST_F(RouteGridTest, MessagesRunEvery1002Operations) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  for (int i = 0; i < 1001; ++i) grid.MarkPoint(CPoint(50, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 0);
  grid.MarkPoint(CPoint(50, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 1);
  // A wire counts three.
  for (int i = 0; i < 333; ++i) grid.MarkWire(CVlLine(25, 25, 75, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 1);
  grid.MarkWire(CVlLine(25, 25, 75, 50));
  grid.MarkWire(CVlLine(25, 25, 75, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 2);  // the 1,002nd was inside the 334th wire
  // With pumping off the counter only starts again.
  grid.SetPumping(FALSE);
  for (int i = 0; i < 999; ++i) grid.ClearPoint(CPoint(50, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 2);
  grid.SetPumping(TRUE);
  for (int i = 0; i < 1001; ++i) grid.ClearPoint(CPoint(50, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 2);
  grid.ClearPoint(CPoint(50, 50));
  EXPECT_EQ(m_shell.m_pumpCalls, 3);
}

TEST_F(RouteGridTest, ReplacedGridStopsWorking) {
  CRouteGrid first;
  ASSERT_TRUE(first.Create(CVlRect(0, 0, 2500, 2500), 25, CPoint(0, 0)));
  CRouteGrid second;
  ASSERT_TRUE(second.Create(CVlRect(0, 0, 100, 100), 25, CPoint(0, 0)));
  EXPECT_FALSE(first.IsValid());
  // The first grid's cells lie far outside the second's array.
  first.MarkRectangle(CVlRect(0, 0, 2500, 2500), CellBlocked, TRUE);
  first.Release();
  EXPECT_TRUE(second.IsValid());
  EXPECT_EQ(second.GetCell(2, 2), CellFree);
}

}  // namespace

#include <gtest/gtest.h>

#include "RouterFixture.h"
#include "sheet/RouteSearch.h"

namespace {

using RouteSearchTest = RouterTest;

struct Costs {
  int corner = 30, cross = 20, xStep = 2, yStep = 2, ortho = 1, maxCorners = 3;
};

struct PathCase {
  const char* name;
  std::vector<std::string> picture;
  Costs costs;
  CPoint end;                    // the end point handed to the search, as a cell
  std::vector<CPoint> expected;  // cells, end first
  CPoint movedEnd;               // where the search leaves the end point
};

TEST_F(RouteSearchTest, ChoosesTheCheapestPath) {
  const PathCase cases[] = {
      // A first move in y from a free start pays the pin-exit corner, so
      // the path runs in x first.
      {"x first",
       {"S....",  //
        ".....",  //
        ".....",  //
        "....T"},
       {},
       {5, 4},
       {{5, 4}, {5, 1}, {1, 1}},
       {5, 4}},
      // Around a body that closes the top: three corners, the cheapest turn
      // down being the last column before the body.
      {"around a body",
       {"...###....",  //
        "...###....",  //
        "S..###...T",  //
        "...###....",  //
        "..........",  //
        ".........."},
       {},
       {10, 3},
       {{10, 3}, {10, 5}, {3, 5}, {3, 3}, {1, 3}},
       {10, 3}},
      // Crossing the wire costs 22 (34 with the first corner), the detour
      // 88: straight across.
      {"cross the wire",
       {".S......",  //
        "........",  //
        "------..",  //
        "........",  //
        ".T......"},
       {},
       {2, 5},
       {{2, 5}, {2, 1}},
       {2, 5}},
      // At cross-path cost 50 the detour is cheaper.
      {"detour round the wire",
       {".S......",  //
        "........",  //
        "------..",  //
        "........",  //
        ".T......"},
       {30, 50, 2, 2, 1, 3},
       {2, 5},
       {{2, 5}, {7, 5}, {7, 1}, {2, 1}},
       {2, 5}},
      // Leaving a pin across its exit direction costs 23 more than a
      // corner here: the path leaves it along its exit first.
      {"pin exit cost",
       {"......",  //
        "##....",  //
        "##H...",  //
        "##....",  //
        "......",  //
        "..T..."},
       {2, 50, 1, 10, 1, 3},
       {3, 6},
       {{3, 6}, {4, 6}, {4, 3}, {3, 3}},
       {3, 6}},
      // Without the 90-degree pin exit cost it goes straight down.
      {"plain pin corner",
       {"......",  //
        "##....",  //
        "##H...",  //
        "##....",  //
        "......",  //
        "..T..."},
       {2, 50, 1, 10, 0, 3},
       {3, 6},
       {{3, 6}, {3, 3}},
       {3, 6}},
      // Never through a connection point, never along a wire: it crosses
      // beside the point.
      {"not through a point",
       {"S.......",  //
        "----*---",  //
        "....T..."},
       {},
       {5, 3},
       {{5, 3}, {4, 3}, {4, 1}, {1, 1}},
       {5, 3}},
      // A whole wire of targets: the search ends on the first one reached
      // and moves the end point there.
      {"wire of targets",
       {".......T",  //
        "S......T",  //
        ".......T",  //
        ".......T"},
       {},
       {8, 4},
       {{8, 2}, {1, 2}},
       {8, 2}},
      // Two targets at equal cost: +x is tried before -x.
      {"equal targets",
       {".....",  //
        ".....",  //
        "T.S.T",  //
        ".....",  //
        "....."},
       {},
       {1, 3},
       {{5, 3}, {3, 3}},
       {5, 3}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetRouterCosts(c.costs.corner, c.costs.cross, c.costs.xStep, c.costs.yStep, c.costs.ortho,
                   c.costs.maxCorners);
    CRouteGrid grid;  // loads the costs, so the queue is sized from them
    Build(grid, c.picture);
    CPoint start = m_start;
    CPoint end = At(c.end.x, c.end.y);
    grid.SetStart(start, FALSE);
    EXPECT_EQ(start, m_start);
    EXPECT_EQ(grid.Search(&end), 1);
    EXPECT_EQ(end, At(c.movedEnd.x, c.movedEnd.y));
    std::vector<CPoint> path;
    grid.GetPath(end, path);
    for (CPoint& p : path) p = CellOf(p);
    EXPECT_EQ(PathText(path), PathText(c.expected));
  }
}

TEST_F(RouteSearchTest, UnreachableTargetGivesThePartialPath) {
  CRouteGrid grid;
  Build(grid, {".........",  //
               ".........",  //
               "....###..",  //
               "S...#T#..",  //
               "....###..",  //
               ".........",  //
               "........."});
  CPoint start = m_start;
  CPoint end = At(6, 4);
  grid.SetStart(start, FALSE);
  EXPECT_EQ(grid.Search(&end), 1);
  EXPECT_EQ(end, At(6, 4));  // not reached: left where it was
  std::vector<CPoint> path;
  grid.GetPath(end, path);
  for (CPoint& p : path) p = CellOf(p);
  // Reached cells at distance 2 on every side; below wins, being nearer the
  // start's row than the left one is to its column.
  EXPECT_EQ(CellOf(end), CPoint(6, 6));
  EXPECT_EQ(PathText(path), PathText({{6, 6}, {4, 6}, {4, 4}, {1, 4}}));
}

TEST_F(RouteSearchTest, MaxCornersStopsSpreading) {
  const std::vector<std::string> maze = {
      "S.#....",  //
      "#.#.#..",  //
      "#...#.T",  //
      "####...",  //
      ".......",
  };
  // The only way needs five corners.
  SetRouterCosts(30, 20, 2, 2, 1, 5);
  {
    CRouteGrid grid;
    Build(grid, maze);
    const std::vector<CPoint> path = Route(grid, m_start, At(7, 3));
    EXPECT_EQ(PathText(path), PathText({{7, 3}, {7, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 1}, {1, 1}}));
  }
  // With three, the node after the fourth corner settles but spreads no
  // further: the path ends at the nearest reached cell of the target's row.
  SetRouterCosts(30, 20, 2, 2, 1, 3);
  CRouteGrid grid;
  Build(grid, maze);
  CPoint end = At(7, 3);
  CPoint start = m_start;
  grid.SetStart(start, FALSE);
  grid.Search(&end);
  EXPECT_EQ(end, At(7, 3));
  EXPECT_NE(grid.GetCell(5, 1) & kRouteArrivalMask, 0);  // settled
  EXPECT_EQ(grid.GetCell(6, 1) & kRouteArrivalMask, 0);  // never queued
  std::vector<CPoint> path;
  grid.GetPath(end, path);
  for (CPoint& p : path) p = CellOf(p);
  EXPECT_EQ(PathText(path), PathText({{4, 3}, {2, 3}, {2, 1}, {1, 1}}));
}

TEST_F(RouteSearchTest, FloodThenPathsToAnyPoint) {
  const std::vector<std::string> picture = {
      "S.......",  //
      "---*----",  //
      "........",  //
      "..###...",
  };
  struct Case {
    CPoint end;
    std::vector<CPoint> expected;
  };
  const Case flooded[] = {
      {{6, 1}, {{6, 1}, {1, 1}}},
      {{4, 2}, {{4, 2}, {4, 1}, {1, 1}}},  // a point cell is entered while flooding
      {{4, 3}, {{4, 3}, {3, 3}, {3, 1}, {1, 1}}},
      {{4, 4}, {{4, 3}, {3, 3}, {3, 1}, {1, 1}}},  // in a body: the nearest reached cell
      {{1, 1}, {{1, 1}, {1, 1}}},                  // at the start
      {{-3, -3}, {{1, 1}, {1, 1}}},                // beyond the frame
  };
  CRouteGrid grid;
  Build(grid, picture);
  grid.SetFlood(TRUE);
  CPoint start = m_start;
  grid.SetStart(start, FALSE);
  grid.Search(nullptr);
  for (const Case& c : flooded) {
    CPoint end = At(c.end.x, c.end.y);
    std::vector<CPoint> path;
    grid.GetPath(end, path);
    EXPECT_EQ(CellOf(end), c.expected.front());
    for (CPoint& p : path) p = CellOf(p);
    EXPECT_EQ(PathText(path), PathText(c.expected)) << c.end.x << "," << c.end.y;
  }

  // With a dear first move in y the flood comes round to the start again
  // from the side; the start still ends a path as two equal points.
  for (const int yStep : {2, 10}) {
    SetRouterCosts(2, 2, 1, yStep, 1, 3);
    CRouteGrid open;
    Build(open, {".....", ".....", "..S..", ".....", "....."});
    open.SetFlood(TRUE);
    CPoint seed = m_start;
    open.SetStart(seed, FALSE);
    open.Search(nullptr);
    CPoint end = m_start;
    std::vector<CPoint> path;
    open.GetPath(end, path);
    EXPECT_EQ(PathText(path), PathText({m_start, m_start}));
  }

  SetRouterCosts(30, 20, 2, 2, 1, 3);

  // Without flooding the point cell is not entered: the end moves to the
  // reached cell above it, nearer the start's row than the one below.
  CRouteGrid plain;
  Build(plain, picture);
  start = m_start;
  plain.SetStart(start, FALSE);
  plain.Search(nullptr);
  CPoint end = At(4, 2);
  std::vector<CPoint> path;
  plain.GetPath(end, path);
  for (CPoint& p : path) p = CellOf(p);
  EXPECT_EQ(PathText(path), PathText({{4, 1}, {1, 1}}));
}

TEST_F(RouteSearchTest, StartMovesToTheNearestUsableCell) {
  CRouteGrid grid;
  Build(grid, {"......",  //
               ".###..",  //
               ".###..",  //
               ".#h#..",  //
               ".###..",  //
               "......"});
  struct Case {
    CPoint from, to;
  };
  const Case cases[] = {
      {{3, 2}, {3, 1}},  // in a body with the row blocked: along the column
      {{3, 3}, {1, 3}},  // left before right when equally far
      {{4, 3}, {5, 3}},  // right is nearer
      {{3, 4}, {1, 4}},  // a pin with no way out is no start
      {{5, 5}, {5, 5}},  // free
      {{0, 3}, {1, 3}},  // on the ring
  };
  for (const Case& c : cases) {
    CPoint p = At(c.from.x, c.from.y);
    grid.SetStart(p, TRUE);
    EXPECT_EQ(CellOf(p), c.to) << c.from.x << "," << c.from.y;
    EXPECT_EQ(grid.GetStartCell(), c.to);
  }
  EXPECT_FALSE(grid.IsUsableStartCell(3, 4, TRUE));
  grid.ClearPoint(At(3, 5));  // open the pin's way down
  EXPECT_TRUE(grid.IsUsableStartCell(3, 4, TRUE));
  EXPECT_FALSE(grid.IsUsableStartCell(3, 4, FALSE));  // only as the point's own cell

  // Nothing usable on either axis: the point keeps its own cell.
  CRouteGrid closed;
  Build(closed, {"###", "#h#", "###"});
  CPoint p = At(2, 2);
  closed.SetStart(p, TRUE);
  EXPECT_EQ(p, At(2, 2));
}

TEST_F(RouteSearchTest, SecondSearchClearsTheFirstOnesMarks) {
  CRouteGrid grid;
  Build(grid, {"S.......",  //
               "........",  //
               "........"});
  // The first search settles cells up to the last column and row.
  grid.SetFlood(TRUE);
  CPoint start = m_start;
  grid.SetStart(start, FALSE);
  grid.Search(nullptr);
  EXPECT_NE(grid.GetCell(8, 3) & kRouteArrivalMask, 0);
  // A second search from the other corner must not meet stale codes.
  grid.ClearStarts();
  grid.MarkTarget(At(1, 1));
  start = At(8, 3);
  grid.SetStart(start, FALSE);
  CPoint end = At(1, 1);
  grid.Search(&end);
  std::vector<CPoint> path;
  grid.GetPath(end, path);
  for (CPoint& p : path) p = CellOf(p);
  EXPECT_EQ(PathText(path), PathText({{1, 1}, {1, 3}, {8, 3}}));
}

class StepView : public CRouteDiagnosticsView {
 public:
  BOOL IsShowRouting() const override { return TRUE; }
  BOOL IsStepRouting() const override { return m_step; }
  void SetStepRouting(BOOL step) override { m_step = step; }
  int GetRouteSkipCount() const override { return m_skip; }
  void SetRouteSkipCount(int count) override { m_skip = count; }
  void ShowRoutingGridNow() override { ++m_shown; }
  BOOL m_step = TRUE;
  int m_skip = 0;
  int m_shown = 0;
};

TEST_F(RouteSearchTest, StepDiagnosticsAskAfterEachExpansion) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 500, 500), 25, CPoint(0, 0)));
  grid.SetFlood(TRUE);
  CPoint start(250, 250);
  grid.SetStart(start, FALSE);
  StepView view;
  m_shell.QueueAnswer(IDYES);
  m_shell.QueueAnswer(IDNO);
  m_shell.QueueAnswer(IDCANCEL);
  grid.Search(nullptr, &view);
  // Yes, No (then 100 skipped), Cancel: three boxes, then no more.
  ASSERT_EQ(m_shell.Boxes().size(), 3u);
  EXPECT_EQ(std::string(m_shell.Boxes()[0].text),
            "YES = Do next\nNO = skip 100\nCANCEL = Skip rest");
  EXPECT_EQ(view.m_shown, 3);
  EXPECT_FALSE(view.m_step);
  EXPECT_EQ(view.m_skip, 0);
}

TEST_F(RouteSearchTest, CostsComeClampedFromThePreferences) {
  struct Case {
    Costs in;
    DWORD corner, cross, xStep, yStep, pinExit;
    int maxCorners;
    DWORD buckets;
  };
  const Case cases[] = {
      {{}, 30, 20, 2, 2, 35, 3, 35},
      {{30, 20, 2, 2, 0, 3}, 30, 20, 2, 2, 30, 3, 30},
      {{2, 50, 1, 10, 1, 50}, 2, 50, 1, 10, 23, 50, 50},
      // Stored values beyond the options page's ranges.
      {{-5, 1000, 0, 99, 1, 127}, 2, 50, 1, 10, 23, 50, 50},
      {{500, -1, -7, 0, 7, 0}, 50, 2, 1, 1, 53, 3, 53},
  };
  for (const Case& c : cases) {
    SetRouterCosts(c.in.corner, c.in.cross, c.in.xStep, c.in.yStep, c.in.ortho, c.in.maxCorners);
    const RouteCosts costs = RouteCostsFromPreferences(m_shell.Preferences());
    EXPECT_EQ(costs.corner, c.corner);
    EXPECT_EQ(costs.crossPath, c.cross);
    EXPECT_EQ(costs.xStep, c.xStep);
    EXPECT_EQ(costs.yStep, c.yStep);
    EXPECT_EQ(costs.pinExitCorner, c.pinExit);
    EXPECT_EQ(costs.maxCorners, c.maxCorners);
    EXPECT_EQ(RouteBucketCount(costs), c.buckets);
  }
}

TEST_F(RouteSearchTest, BucketCountIsTakenBeforeCreateReloads) {
  CRouteGrid grid;  // defaults: 35 buckets
  SetRouterCosts(50, 20, 2, 2, 1, 3);
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  EXPECT_EQ(TheRouteEngine().queue.GetBucketCount(), 35u);
  EXPECT_EQ(TheRouteEngine().costs.corner, 50u);
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  EXPECT_EQ(TheRouteEngine().queue.GetBucketCount(), 55u);
}

TEST(RouteQueue, EqualCostsLeaveInOrderAndHighCostsClamp) {
  CRouteQueue queue;
  queue.SetBucketCount(35);
  queue.Add(1, 0, 0, 1, 0, 40);  // queued as 34
  queue.Add(2, 0, 0, 1, 0, 34);
  queue.Add(3, 0, 0, 1, 0, 33);
  queue.Add(4, 0, 0, 1, 0, 0);
  queue.Add(5, 0, 0, 1, 0, 0);
  std::vector<int> order;
  while (RouteNode* node = queue.Take()) {
    order.push_back(node->x);
    // Taken at bucket 33, a cost of 5 wraps past the end of the ring.
    if (node->x == 3) queue.Add(6, 0, 0, 1, 0, 5);
    queue.Recycle(node);
  }
  EXPECT_EQ(order, (std::vector<int>{4, 5, 3, 1, 2, 6}));
  EXPECT_TRUE(queue.IsEmpty());

  // Nodes come from blocks of 200 and go back to the pool.
  for (int i = 0; i < 450; ++i) queue.Add(i, 0, 0, 1, 0, i % 7);
  EXPECT_EQ(queue.GetBlockCount(), 3);
  queue.Empty();
  EXPECT_EQ(queue.GetCurrentIndex(), 0u);
  for (int i = 0; i < 600; ++i) queue.Add(i, 0, 0, 1, 0, 1);
  EXPECT_EQ(queue.GetBlockCount(), 3);
  queue.FreeAll();
  EXPECT_EQ(queue.Take(), nullptr);
}

}  // namespace

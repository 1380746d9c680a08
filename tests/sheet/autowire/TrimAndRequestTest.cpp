// The driver's bookkeeping: trimming the ends new wires left dangling, the
// request list as document edits change points under it, and the grid
// picture of the route diagnostics.
#include <tuple>

#include "AutoWireFixture.h"
#include "platform/gdi/MemoryDC.h"

namespace autowire_test {
namespace {

struct Line {
  int x0, y0, x1, y1;
  bool operator<(const Line& o) const {
    return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
  }
  bool operator==(const Line& o) const { return !(*this < o) && !(o < *this); }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ")";
}

struct TrimCase {
  const char* name;
  std::vector<Line> wires;
  const char* labelOn;  // label on the last wire when set
  std::vector<CPoint> trimAt;
  std::vector<Line> expected;  // sorted, each from its smaller end
};

void PrintTo(const TrimCase& c, std::ostream* os) {
  *os << c.name;
}

class TrimTest : public AutoWireTest, public ::testing::WithParamInterface<TrimCase> {
 protected:
  std::vector<Line> SortedWires() const {
    std::vector<Line> lines;
    for (CWire* wire : Wires()) {
      Line l{wire->GetStart().x, wire->GetStart().y, wire->GetEnd().x, wire->GetEnd().y};
      if (std::tie(l.x1, l.y1) < std::tie(l.x0, l.y0)) l = Line{l.x1, l.y1, l.x0, l.y0};
      lines.push_back(l);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_P(TrimTest, DanglingEndsAreTrimmedByTheRules) {
  const TrimCase& c = GetParam();
  for (size_t i = 0; i < c.wires.size(); ++i) {
    const Line& l = c.wires[i];
    const bool last = i + 1 == c.wires.size();
    DrawWire(CPoint(l.x0, l.y0), CPoint(l.x1, l.y1), last ? c.labelOn : nullptr);
  }
  m_sheet->SetTransactionHandle(-2);
  m_autoWire.Init(m_sheet, &m_view, m_grid.get());
  m_autoWire.TrimDanglingWires(c.trimAt);
  NetPass();

  EXPECT_EQ(SortedWires(), c.expected);
  ExpectConsistentSheet();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TrimTest,
    ::testing::Values(
        // A stub off a wire, open at its far end: it goes.
        TrimCase{
            "stub", {{0, 0, 500, 0}, {250, 0, 250, 300}}, nullptr, {{250, 300}}, {{0, 0, 500, 0}}},
        // The same stub carrying a net label stays.
        TrimCase{"labelled",
                 {{0, 0, 500, 0}, {250, 0, 250, 300}},
                 "L",
                 {{250, 300}},
                 {{0, 0, 500, 0}, {250, 0, 250, 300}}},
        // A wire open at one end is cut back to its nearest junction.
        TrimCase{"cut back",
                 {{0, 0, 500, 0}, {250, 0, 250, 300}, {500, 0, 500, 300}},
                 nullptr,
                 {{0, 0}},
                 {{250, 0, 250, 300}, {250, 0, 500, 0}, {500, 0, 500, 300}}},
        // Both ends open: left alone.
        TrimCase{"both open", {{0, 0, 500, 0}}, nullptr, {{0, 0}}, {{0, 0, 500, 0}}},
        // Only open ends at the given positions are cut: the open legs of
        // a corner elsewhere are the user's.
        TrimCase{"open corner",
                 {{0, 0, 500, 0}, {500, 0, 500, 300}},
                 nullptr,
                 {{500, 0}},
                 {{0, 0, 500, 0}, {500, 0, 500, 300}}},
        // A stub removed leaves the line before it open at a position
        // already walked: that end is cut too.
        TrimCase{"cascade",
                 {{0, 0, 500, 0}, {250, 300, 600, 300}, {250, 0, 250, 300}},
                 nullptr,
                 {{250, 300}, {600, 300}},
                 {{0, 0, 500, 0}}},
        // Nothing dangles in a closed loop.
        TrimCase{"closed loop",
                 {{0, 0, 500, 0}, {500, 0, 500, 300}, {500, 300, 0, 300}, {0, 300, 0, 0}},
                 nullptr,
                 {{500, 0}},
                 {{0, 0, 0, 300}, {0, 0, 500, 0}, {0, 300, 500, 300}, {500, 0, 500, 300}}}),
    [](const ::testing::TestParamInfo<TrimCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// --- Requests ---

class RequestTest : public AutoWireTest {};

TEST_F(RequestTest, AddRequestKeepsOneEntryPerRequest) {
  auto owned = std::make_unique<CRouteRequest>();
  CRouteRequest* request = owned.get();
  EXPECT_EQ(m_autoWire.AddRequest(std::move(owned)), 0);
  m_autoWire.AddRequest();
  EXPECT_EQ(m_autoWire.AddRequest(std::unique_ptr<CRouteRequest>(request)), 0)
      << "listed at index 0";
  EXPECT_EQ(m_autoWire.AddRequest(std::unique_ptr<CRouteRequest>()), -1);
  EXPECT_EQ(m_autoWire.GetRequestCount(), 2);
  EXPECT_EQ(m_autoWire.FindRequest(request), 0);
}

// MergeConnections (A, B): a request from B to A would route a point to
// itself and goes; one from C to B now ends at A.
TEST_F(RequestTest, MergedPointsKeepRequestsOnLivePoints) {
  DrawWire(CPoint(0, 0), CPoint(500, 0));
  DrawWire(CPoint(0, 300), CPoint(500, 300));
  CConnection* a = PointAt(CPoint(0, 0));
  CConnection* b = PointAt(CPoint(500, 0));
  CConnection* c = PointAt(CPoint(0, 300));
  CRouteRequest* toItself = m_autoWire.AddRequest();
  toItself->SetFrom(b);
  toItself->SetTo(a);
  CRouteRequest* followed = m_autoWire.AddRequest();
  followed->SetFrom(c);
  followed->SetTo(b);
  const int usesOfA = a->GetRouteUseCount();

  m_autoWire.MergeConnections(a, b);
  ASSERT_EQ(m_autoWire.GetRequestCount(), 1);
  EXPECT_EQ(m_autoWire.GetRequest(0), followed);
  EXPECT_EQ(followed->GetTo(), a);
  EXPECT_EQ(followed->GetFrom(), c);
  EXPECT_EQ(a->GetRouteUseCount(), usesOfA) << "one hold left the list, one came";
  EXPECT_EQ(b->GetRouteUseCount(), 0);
}

TEST_F(RequestTest, PointsAndPositions) {
  DrawWire(CPoint(0, 0), CPoint(500, 0));
  CConnection* a = PointAt(CPoint(0, 0));
  CRouteRequest request;
  EXPECT_EQ(request.GetFromPoint(), CPoint(0, 0));
  request.SetFrom(a);
  EXPECT_EQ(a->GetRouteUseCount(), 1);
  request.SetFrom(nullptr);
  EXPECT_EQ(a->GetRouteUseCount(), 0);
  EXPECT_EQ(request.GetFromPoint(), CPoint(0, 0)) << "the saved position stays";
  request.SetTo(PointAt(CPoint(500, 0)));
  request.m_bBus = 1;
  request.AddObject(std::make_unique<CVlAttribute>(Label("X")));
  request.Clear();
  EXPECT_EQ(request.GetTo(), nullptr);
  EXPECT_EQ(request.GetToPoint(), CPoint(500, 0));
  EXPECT_EQ(request.m_bBus, 0);
  EXPECT_EQ(request.GetObjectCount(), 0);
}

struct BusRouteCase {
  const char* name;
  bool fromBus, toBus, samePoint, selectOne;
  BOOL expected;
};

void PrintTo(const BusRouteCase& c, std::ostream* os) {
  *os << c.name;
}

class BusRouteTest : public AutoWireTest, public ::testing::WithParamInterface<BusRouteCase> {};

TEST_P(BusRouteTest, IsBusRoute) {
  const BusRouteCase& c = GetParam();
  // Two lines meeting at (500, 0); a second pair far away.
  CWire* first =
      c.fromBus ? DrawBus(CPoint(0, 0), CPoint(500, 0)) : DrawWire(CPoint(0, 0), CPoint(500, 0));
  CWire* second = c.toBus ? DrawBus(CPoint(500, 0), CPoint(500, 500))
                          : DrawWire(CPoint(500, 0), CPoint(500, 500));
  ASSERT_TRUE(first && second);
  CRouteRequest request;
  if (c.samePoint) {
    request.SetFrom(PointAt(CPoint(500, 0)));
    request.SetTo(PointAt(CPoint(500, 0)));
    if (c.selectOne) first->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  } else {
    request.SetFrom(PointAt(CPoint(0, 0)));
    request.SetTo(PointAt(CPoint(500, 500)));
  }
  EXPECT_EQ(request.IsBusRoute(), c.expected);
  CRouteRequest oneEnd;
  oneEnd.SetFrom(request.GetFrom());
  EXPECT_FALSE(oneEnd.IsBusRoute()) << "both points are needed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusRouteTest,
    ::testing::Values(BusRouteCase{"buses", true, true, false, false, TRUE},
                      BusRouteCase{"wireToBus", false, true, false, false, FALSE},
                      BusRouteCase{"sharedPartlySelected", true, true, true, true, TRUE},
                      BusRouteCase{"sharedNoneSelected", true, true, true, false, FALSE}),
    [](const ::testing::TestParamInfo<BusRouteCase>& info) {
      return std::string(info.param.name);
    });

// --- Diagnostics picture ---

TEST_F(RequestTest, GridPictureShowsKindsAndTargets) {
  CRouteGrid& grid = *m_grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 250, 250), 25, CPoint(0, 0)));
  grid.ClearAll();
  grid.MarkRectangle(CVlRect(100, 100, 100, 100), CellBlocked, TRUE);
  grid.MarkPoint(CPoint(50, 150));
  grid.MarkTarget(CPoint(150, 50));
  CMemoryDC dc(300, 300, 96, 96, RGB(0, 0, 0));
  CGridDebugDraw draw;
  draw.Draw(&dc, &grid);
  // Device = sheet units here; a cell is the 25-unit square round its point.
  EXPECT_EQ(dc.GetDevicePixel(100, 100), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetDevicePixel(50, 150), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetDevicePixel(150, 50), RGB(255, 255, 0));
  EXPECT_EQ(dc.GetDevicePixel(150, 150), RGB(0, 0, 0)) << "free cells stay unpainted";
  EXPECT_EQ(dc.GetDevicePixel(3, 3), RGB(255, 0, 0)) << "the border ring is blocked";

  CMemoryDC untouched(50, 50, 96, 96, RGB(0, 0, 0));
  grid.Release();
  draw.Draw(&untouched, &grid);
  draw.Draw(&untouched, nullptr);
  EXPECT_EQ(untouched.GetDevicePixel(10, 10), RGB(0, 0, 0));
}

}  // namespace
}  // namespace autowire_test

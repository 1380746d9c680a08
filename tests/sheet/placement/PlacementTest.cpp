// Drawing wire and bus segments: cut-outs, tees, merges, and that each
// drawn segment is one undo step.
#include "tests/sheet/placement/PlacementFixture.h"

namespace placement_test {
namespace {

// The rows are compared with Wires() as whole lists, so `left` has to stand in the sorted order
// that Wires() returns. An empty `left` means that nothing of the first wire remains.
struct CutCase {
  const char* what;
  Seg drawn;
  std::vector<Seg> left;
};

TEST_F(PlacementTest, DrawingOverAStretchOfAWireCutsItOut) {
  const CutCase cases[] = {
      {"middle", {300, 0, 600, 0}, {{0, 0, 300, 0}, {600, 0, 1000, 0}}},
      {"middle, drawn backwards", {600, 0, 300, 0}, {{0, 0, 300, 0}, {600, 0, 1000, 0}}},
      {"from the start", {0, 0, 400, 0}, {{400, 0, 1000, 0}}},
      {"from the end inwards", {1000, 0, 600, 0}, {{0, 0, 600, 0}}},
      {"all of it", {0, 0, 1000, 0}, {}},
      {"all of it, backwards", {1000, 0, 0, 0}, {}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one test body, while the framework calls SetUp and TearDown just once around
    // it. Rebuilding the design here gives each row an empty sheet, and the last SetUp is matched
    // by the framework's own TearDown.
    TearDown();
    SetUp();
    ASSERT_EQ(DrawWire(0, 0, 1000, 0), 1);
    // The result is 1 even when the stroke equals the wire and nothing is left, unlike an equal
    // bus, for which DrawBus gives 0.
    EXPECT_EQ(DrawWire(c.drawn.x0, c.drawn.y0, c.drawn.x1, c.drawn.y1), 1);
    EXPECT_EQ(Wires(), c.left);
    for (const Seg& s : c.left) {
      // Two missing nets would compare equal below, so the net has to be there first.
      ASSERT_NE(NetAt(s.x0, s.y0), nullptr);
      EXPECT_EQ(NetAt(s.x0, s.y0), NetAt(s.x1, s.y1)) << s;
    }
  }
}

TEST_F(PlacementTest, CutRemaindersKeepWhatWasConnectedToThem) {
  ASSERT_EQ(DrawWire(0, 0, 1000, 0, "CLK"), 1);
  ASSERT_EQ(DrawWire(200, 0, 200, 300), 1);
  ASSERT_EQ(DrawWire(800, 0, 800, 300), 1);
  // Boxes shown while the wire, its label and the tees were drawn must not count against the cut.
  m_shell.ClearBoxes();

  // The cut from 400 to 600 lies between the tees at 200 and 800, so each remainder keeps exactly
  // one of them.
  ASSERT_EQ(DrawWire(400, 0, 600, 0), 1);

  EXPECT_EQ(Wires(),
            (std::vector<Seg>{
                {0, 0, 400, 0}, {200, 0, 200, 300}, {600, 0, 1000, 0}, {800, 0, 800, 300}}));
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(200, 300), NetAt(0, 0)) << "left tee still on the left remainder";
  EXPECT_EQ(NetAt(800, 300), NetAt(1000, 0)) << "right tee still on the right remainder";
  EXPECT_NE(NetAt(0, 0), NetAt(1000, 0)) << "the cut separates the two sides";
  EXPECT_EQ(NetAt(0, 0)->GetName(), "CLK") << "the first remainder keeps the label";
  EXPECT_TRUE(m_shell.Boxes().empty()) << "remainders are placed without a question";
  EXPECT_TRUE(m_names->Requests().empty());
}

TEST_F(PlacementTest, EndingOnAWireMakesATeeWithoutSplittingIt) {
  ASSERT_EQ(DrawWire(0, 0, 1000, 0), 1);
  ASSERT_EQ(DrawWire(500, 0, 500, 500), 1);

  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 1000, 0}, {500, 0, 500, 500}}));
  // The horizontal wire stays one segment although a point now lies on it at 500. That point lists
  // both wires, which is what joins their nets.
  CConnection* tee = PointAt(500, 0);
  ASSERT_NE(tee, nullptr);
  EXPECT_EQ(PointAt(500, 0, 1), nullptr) << "one shared point";
  EXPECT_EQ(tee->GetObjectCount(), 2);
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 500));
  EXPECT_EQ(m_doc->GetNetCount(), 1);
}

struct MergeCase {
  const char* what;
  Seg first, second, merged;  // merged keeps its direction
};

TEST_F(PlacementTest, CollinearTouchingOrOverlappingWiresMergeIntoOne) {
  // Whichever way the strokes ran, the merged wire starts at the smaller x, or at the smaller y
  // when it is vertical: 200 to 100 joined with 0 to 100 gives 0 to 200.
  const MergeCase cases[] = {
      {"continuing", {0, 0, 100, 0}, {100, 0, 200, 0}, {0, 0, 200, 0}},
      {"overlapping, drawn leftwards", {0, 0, 200, 0}, {300, 0, 150, 0}, {0, 0, 300, 0}},
      {"vertical", {0, 200, 0, 100}, {0, 0, 0, 100}, {0, 0, 0, 200}},
      {"diagonal falling", {0, 100, 100, 0}, {100, 0, 200, -100}, {0, 100, 200, -100}},
      {"diagonal rising", {100, 100, 200, 200}, {0, 0, 100, 100}, {0, 0, 200, 200}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(DrawWire(c.first.x0, c.first.y0, c.first.x1, c.first.y1), 1);
    ASSERT_EQ(DrawWire(c.second.x0, c.second.y0, c.second.x1, c.second.y1), 1);
    ASSERT_EQ(Wires().size(), 1u);
    const CWire* wire = WireAt(0);
    // The ends are read from the wire itself so that swapping start and end would fail.
    EXPECT_EQ((Seg{wire->GetStart().x, wire->GetStart().y, wire->GetEnd().x, wire->GetEnd().y}),
              c.merged);
    EXPECT_EQ(wire->GetConnectionCount(), 2) << "no point left inside the merged wire";
  }
}

// The first and third strokes become one wire from 0 to 200. The point at 100 stays because the
// vertical wire ends there, and its two objects are the merged wire and the vertical one.
TEST_F(PlacementTest, AJoiningPointWhereAThirdWireMeetsSurvivesTheMerge) {
  ASSERT_EQ(DrawWire(0, 0, 100, 0), 1);
  ASSERT_EQ(DrawWire(100, 0, 100, 100), 1);
  ASSERT_EQ(DrawWire(100, 0, 200, 0), 1);
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 200, 0}, {100, 0, 100, 100}}));
  ASSERT_NE(PointAt(100, 0), nullptr);
  EXPECT_EQ(PointAt(100, 0)->GetObjectCount(), 2);
  EXPECT_EQ(NetAt(0, 0), NetAt(100, 100));
}

// One wire begins at the end of the bus and the other lies along it. Between two lines of the same
// kind the first would merge and the second would cut.
TEST_F(PlacementTest, AWireNeverMergesWithNorCutsABus) {
  ASSERT_EQ(DrawBus(0, 0, 1000, 0), 1);
  ASSERT_EQ(DrawWire(1000, 0, 1500, 0), 1);
  ASSERT_EQ(DrawWire(200, 0, 400, 0), 1);
  EXPECT_EQ(Buses(), (std::vector<Seg>{{0, 0, 1000, 0}}));
  EXPECT_EQ(Wires(), (std::vector<Seg>{{200, 0, 400, 0}, {1000, 0, 1500, 0}}));
}

TEST_F(PlacementTest, BusDrawnOverABusCutsItAndAnEqualOneIsRemovedAndRepainted) {
  ASSERT_EQ(DrawBus(0, 0, 1000, 0), 1);
  EXPECT_EQ(DrawBus(300, 0, 600, 0), 1);
  EXPECT_EQ(Buses(), (std::vector<Seg>{{0, 0, 300, 0}, {600, 0, 1000, 0}}));

  // This bus lies apart from the two remainders, so the equal one drawn next can touch nothing
  // else.
  ASSERT_EQ(DrawBus(2000, 0, 3000, 0), 1);
  m_shell.repainted.clear();
  EXPECT_EQ(DrawBus(2000, 0, 3000, 0), 0) << "an equal bus: nothing drawn";
  EXPECT_EQ(Buses(), (std::vector<Seg>{{0, 0, 300, 0}, {600, 0, 1000, 0}}));
  ASSERT_FALSE(m_shell.repainted.empty()) << "the removed bus must leave the screen";
  const CRect& area = m_shell.repainted.front();
  // The area may be larger than the bus but has to span it from 2000 to 3000.
  EXPECT_LE(area.left, 2000);
  EXPECT_GE(area.right, 3000);

  // Same ends, other direction: not equal, the zero-length rest is dropped.
  EXPECT_EQ(DrawBus(1000, 0, 600, 0), 1);
  EXPECT_EQ(Buses(), (std::vector<Seg>{{0, 0, 300, 0}}));
}

// The strokes share the stretch from 100 to 200, and the second runs on past the first, so the
// result is their union.
TEST_F(PlacementTest, ASlantedWireContinuingASlantedWireMergesInsteadOfCutting) {
  ASSERT_EQ(DrawWire(0, 0, 200, 200), 1);
  ASSERT_EQ(DrawWire(100, 100, 300, 300), 1);
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 300, 300}}));
}

TEST_F(PlacementTest, EachDrawnSegmentIsOneUndoStep) {
  ASSERT_EQ(DrawWire(0, 0, 1000, 0), 1);
  ASSERT_EQ(DrawWire(200, 0, 200, 300), 1);
  ASSERT_EQ(DrawWire(400, 0, 600, 0), 1);
  ASSERT_EQ(Wires().size(), 3u);

  // One undo has to take back the removal of the long wire and the placing of both remainders
  // together.
  m_sheet->Undo(TRUE);
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 1000, 0}, {200, 0, 200, 300}}));
  // The cut had parted the end at 1000 from the tee at 200, so undoing it must restore the common
  // net as well as the lines.
  ASSERT_NE(NetAt(1000, 0), nullptr);
  EXPECT_EQ(NetAt(1000, 0), NetAt(200, 300));

  m_sheet->Redo();
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 400, 0}, {200, 0, 200, 300}, {600, 0, 1000, 0}}));

  // The redo put the cut back, so the first undo here removes it again and the second removes the
  // vertical wire.
  m_sheet->Undo(TRUE);
  m_sheet->Undo(TRUE);
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 1000, 0}}));
  // Only the two ends are left: undoing the vertical wire also takes its tee point off the long
  // wire.
  EXPECT_EQ(m_sheet->GetPointCount(), 2);
}

TEST_F(PlacementTest, PlaceWireWithoutANetDoesNothing) {
  CWire wire;
  wire.SetLine(0, 0, 100, 0);
  // Starts out non-null so that the null found afterwards shows that PlaceWire cleared it even
  // though it placed nothing.
  CWire* placed = reinterpret_cast<CWire*>(&wire);
  EXPECT_EQ(m_sheet->PlaceWire(&wire, nullptr, &placed, FALSE), 0);
  EXPECT_EQ(placed, nullptr);
  EXPECT_EQ(m_sheet->GetObjectCount(), 0);
}

}  // namespace
}  // namespace placement_test

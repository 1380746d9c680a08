// A wire's own geometry: hit tests, boxes, directions, moves, the route
// grid, the trace text, and its storage with shared points.
#include <memory>

#include "model/VlAttribute.h"
#include "sheet/RouteGrid.h"
#include "tests/sheet/wire/WireFixture.h"

namespace wire_test {
namespace {

TEST_F(WireTest, HitTestReachesBelowElevenUnits) {
  struct Case {
    CPoint at;
    BOOL hit;
  };
  // The reach is 10 units on either side and also past the ends: (510, 0) still hits a line that
  // ends at 500, while (250, 11) and (-11, 0) miss.
  const Case cases[] = {
      {{250, 0}, TRUE}, {{250, 10}, TRUE}, {{250, -10}, TRUE}, {{250, 11}, FALSE},
      {{-10, 0}, TRUE}, {{-11, 0}, FALSE}, {{510, 0}, TRUE},   {{250, 100}, FALSE},
  };
  std::unique_ptr<CWire> wire(MakeLine<CWire>(0, 0, 500, 0));
  for (const Case& c : cases)
    EXPECT_EQ(wire->HitTest(c.at.x, c.at.y), c.hit) << c.at.x << ", " << c.at.y;
}

TEST_F(WireTest, FlatLinesGetBoxesThirtyUnitsAcross) {
  struct Case {
    CPoint a, b;
    CRect box;  // left, bottom, right, top in design units
  };
  // A flat line is widened by 15 units on each side: the vertical one at x = 100 gets 85 to 115.
  // Its ends run downwards, from 300 to -200, yet the box comes out ordered. The slanted line
  // already has an area and is not widened.
  const Case cases[] = {
      {{0, 0}, {500, 0}, {0, -15, 500, 15}},
      {{100, 300}, {100, -200}, {85, -200, 115, 300}},
      {{0, 0}, {200, 100}, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CWire> wire(MakeLine<CWire>(c.a.x, c.a.y, c.b.x, c.b.y));
    const CVlRect box = wire->GetBoundingRect();
    EXPECT_EQ(box.GetRect(), c.box) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
  }
}

TEST_F(WireTest, PositionGivesTheStartAndADirectionCode) {
  struct Case {
    CPoint a, b;
    int direction;
  };
  // The x difference decides first: an end further right gives 0 and one further left gives 2,
  // even on a slant. With equal x, an end above gives 1, and everything else gives 3, including a
  // line of no length.
  const Case cases[] = {
      {{0, 0}, {10, 0}, 0}, {{0, 0}, {10, 10}, 0}, {{0, 0}, {-10, 5}, 2},
      {{0, 0}, {0, 10}, 1}, {{0, 0}, {0, -10}, 3}, {{5, 5}, {5, 5}, 3},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CWire> wire(MakeLine<CWire>(c.a.x, c.a.y, c.b.x, c.b.y));
    CPoint at;
    // This start value is not a direction code, so a call that failed to set the direction would
    // show.
    int direction = -1;
    wire->GetPosition(at, direction);
    EXPECT_EQ(at, c.a);
    EXPECT_EQ(direction, c.direction) << c.b.x << "," << c.b.y;
  }
}

TEST_F(WireTest, TransformAndInverseTransformAreExactOpposites) {
  for (int code = 0; code < 8; ++code) {
    // The line lies off both axes and is not symmetric, so undoing the steps in the wrong order
    // would not bring it back by chance.
    std::unique_ptr<CWire> wire(MakeLine<CWire>(100, 50, 300, -75));
    wire->TransformObject(CPoint(-100, -50), CPoint(1000, 2000), code);
    wire->InverseTransformObject(CPoint(-100, -50), CPoint(1000, 2000), code);
    EXPECT_EQ(wire->GetStart(), CPoint(100, 50)) << code;
    EXPECT_EQ(wire->GetEnd(), CPoint(300, -75)) << code;
  }
  // The first offset is added before the turn and the second after it. The end goes (200, 0) to
  // (100, 0), turns to (0, 100) and lands on (100, 100); the start passes through (0, 0), so it
  // stays where it was.
  std::unique_ptr<CWire> turned(MakeLine<CWire>(100, 0, 200, 0));
  turned->TransformObject(CPoint(-100, 0), CPoint(100, 0), 1);  // quarter turn about (100, 0)
  EXPECT_EQ(turned->GetStart(), CPoint(100, 0));
  EXPECT_EQ(turned->GetEnd(), CPoint(100, 100));
}

TEST_F(WireTest, DescriptionIsRelativeToTheTraceOrigin) {
  std::unique_ptr<CWire> wire(MakeLine<CWire>(100, 200, 300, 400));
  std::unique_ptr<CBus> bus(MakeLine<CBus>(100, 200, 300, 400));
  // The trace log outlives the test, and SetUp puts its origin back to (0, 0) for the next one.
  // Here the start (100, 200) becomes (0, 100) and the end (300, 400) becomes (200, 300).
  GetTraceLog()->SetOrigin(CPoint(100, 100));
  EXPECT_STREQ(wire->GetDescription(), "Wire -> Coor : (0, 100) (200, 300)");
  EXPECT_STREQ(bus->GetDescription(), "Bus -> Coor : (0, 100) (200, 300)");
  EXPECT_STREQ(wire->GetPropertiesCaption(), "Wire properties");
  EXPECT_STREQ(bus->GetPropertiesCaption(), "Bus properties");
}

TEST_F(WireTest, RouteGridMarksHorizontalVerticalAndSlantedLines) {
  CRouteGrid grid;
  ASSERT_TRUE(grid.Create(CVlRect(0, 0, 1000, 1000), 25, CPoint(0, 0)));
  std::unique_ptr<CWire> flat(MakeLine<CWire>(100, 500, 400, 500));
  std::unique_ptr<CBus> upright(MakeLine<CBus>(700, 100, 700, 400));
  std::unique_ptr<CWire> slanted(MakeLine<CWire>(100, 100, 300, 300));
  flat->MarkOnRouteGrid(&grid);
  upright->MarkOnRouteGrid(&grid);
  slanted->MarkOnRouteGrid(&grid);
  // Finds the cell under a design position and masks off everything but its kind, so other bits
  // set in the cell do not disturb the comparison.
  auto kindAt = [&](int x, int y) {
    int cx = 0, cy = 0;
    grid.PointToCell(x, y, cx, cy);
    return grid.GetCell(cx, cy) & kRouteKindMask;
  };
  EXPECT_EQ(kindAt(250, 500), CellWireH);
  EXPECT_EQ(kindAt(700, 250), CellWireV);
  // A slanted line is marked as an outline along its length, not as a wire with a direction, and
  // its end is marked as a point.
  EXPECT_EQ(kindAt(200, 200), CellOutline);
  EXPECT_EQ(kindAt(100, 100), CellPoint);
  // Only the two straight lines are cleared again, and both must leave free cells behind.
  flat->ClearFromRouteGrid(&grid);
  upright->ClearFromRouteGrid(&grid);
  EXPECT_EQ(kindAt(250, 500), CellFree);
  EXPECT_EQ(kindAt(700, 250), CellFree);
}

TEST_F(WireTest, DifferenceCoversLineLabelsAndEndsOnlyFlag) {
  std::unique_ptr<CWire> a(MakeLine<CWire>(0, 0, 500, 0));
  std::unique_ptr<CWire> b(MakeLine<CWire>(0, 0, 500, 0));
  // Two separate wires with the same line are equal; this is the baseline for the changes below.
  EXPECT_FALSE(a->IsDifferent(b.get()));
  b->SetEndsOnly(TRUE);
  EXPECT_TRUE(a->IsDifferent(b.get()));
  // Each change is taken back before the next one, so every check has a single cause: first the
  // flag, then the line, then the label.
  b->SetEndsOnly(FALSE);
  b->SetLine(0, 0, 500, 25);
  EXPECT_TRUE(a->IsDifferent(b.get()));
  b->SetLine(0, 0, 500, 0);
  CVlAttribute label;
  label.SetKeyword("QS_NETNAME");
  label.SetText("CLK");
  b->AddAttribute(&label);
  EXPECT_TRUE(a->IsDifferent(b.get()));
}

// Two wires and a bus meeting at one point: stored and read back, they
// still share one point, which lists all three.
TEST_F(WireTest, ArchiveRoundTripKeepsSharedPoints) {
  std::unique_ptr<CWire> a(MakeLine<CWire>(0, 0, 500, 0));
  std::unique_ptr<CWire> b(MakeLine<CWire>(500, 0, 500, 500));
  std::unique_ptr<CBus> bus(MakeLine<CBus>(500, 0, 1000, 0));
  b->SetEndsOnly(TRUE);
  CVlAttribute label;
  label.SetKeyword("QS_NETNAME");
  label.SetText("DATA");
  label.SetTextType(QS_NETNAME);
  a->AddAttribute(&label);
  // No sheet is involved, so the points are made and attached by hand, as a drawn sheet would have
  // them. The test does not delete them; they go with the lines that use them.
  auto* shared = new CConnection;
  shared->SetPosition(500, 0);
  auto* end = new CConnection;
  end->SetPosition(0, 0);
  // The order counts: the free end becomes entry 0 and the shared point entry 1, and the checks
  // after reading rely on it.
  a->AddConnection(end);
  a->AddConnection(shared);
  b->AddConnection(shared);
  bus->AddConnection(shared);

  // All three go into one archive, because CArchive stores an object once and later writes only a
  // reference to it. Stored in separate archives, each line would come back with a point of its
  // own.
  const std::vector<BYTE> bytes = StoreObjects({a.get(), b.get(), bus.get()});
  std::vector<CObject*> read = LoadObjects(bytes, 3);
  // The objects come back in the order they were stored, and the cast gives null if one has the
  // wrong class.
  std::unique_ptr<CWire> ra(dynamic_cast<CWire*>(read[0]));
  std::unique_ptr<CWire> rb(dynamic_cast<CWire*>(read[1]));
  std::unique_ptr<CBus> rbus(dynamic_cast<CBus*>(read[2]));
  ASSERT_TRUE(ra && rb && rbus);
  EXPECT_EQ(ra->GetType(), QS_TYPE_WIRE);
  EXPECT_EQ(rbus->GetType(), QS_TYPE_BUS);
  EXPECT_FALSE(ra->IsDifferent(a.get()));
  EXPECT_FALSE(rb->IsDifferent(b.get()));
  EXPECT_TRUE(rb->IsEndsOnly());
  EXPECT_EQ(rbus->GetEnd(), CPoint(1000, 0));
  ASSERT_EQ(ra->GetConnectionCount(), 2);
  CConnection* readShared = ra->GetConnection(1);
  // Pointers are compared here, not positions: three equal but separate points would fail.
  EXPECT_EQ(rb->GetConnection(0), readShared);
  EXPECT_EQ(rbus->GetConnection(0), readShared);
  // Exactly three entries also means that no line was listed twice while the links were restored.
  EXPECT_EQ(readShared->GetObjectCount(), 3);
  EXPECT_TRUE(readShared->HasObject(ra.get()) && readShared->HasObject(rb.get()) &&
              readShared->HasObject(rbus.get()));
  EXPECT_EQ(readShared->GetPosition(), CPoint(500, 0));
  EXPECT_EQ(ra->GetConnection(0)->GetObjectCount(), 1);
  ASSERT_EQ(ra->GetAttributeCount(), 1);
  // The label must belong to the wire that was read, not to the one it was stored from.
  EXPECT_EQ(ra->GetAttribute(0)->GetOwner(), ra.get());
}

// Only a read starts a wire without its line; every other way of making
// one (and every bus) still gives the line (0, 0)-(1, 1), which a caller
// may draw, box or store before setting its own.
TEST_F(WireTest, AWireMadeOtherwiseThanByAReadHasTheDefaultLine) {
  // The lambdas capture nothing, so they convert to plain function pointers. That needs the exact
  // return type, which is why the ones using new cast to CObject*.
  const struct {
    const char* name;
    CObject* (*make)();
  } cases[] = {
      {"constructed wire", [] { return static_cast<CObject*>(new CWire); }},
      {"wire by runtime class", [] { return RUNTIME_CLASS(CWire)->CreateObject(); }},
      {"wire by class name", [] { return CRuntimeClass::CreateObject("CWire"); }},
      {"constructed bus", [] { return static_cast<CObject*>(new CBus); }},
      {"bus by runtime class", [] { return RUNTIME_CLASS(CBus)->CreateObject(); }},
      {"bus made for a read", [] { return RUNTIME_CLASS(CBus)->CreateForRead(); }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CObject> made(c.make());
    // A bus passes this cast as well, since CBus derives from CWire; null would mean that nothing
    // of the kind was made.
    auto* line = dynamic_cast<CWire*>(made.get());
    ASSERT_NE(line, nullptr) << c.name;
    ASSERT_EQ(line->GetLine().GetPointCount(), 2) << c.name;
    EXPECT_EQ(line->GetStart(), CPoint(0, 0)) << c.name;
    EXPECT_EQ(line->GetEnd(), CPoint(1, 1)) << c.name;
    std::unique_ptr<CSchemaPart> copy(line->CreateUndoCopy());
    // Copying and comparing must already work on a line that nobody has set.
    EXPECT_FALSE(copy->IsDifferent(line)) << c.name;
  }
  // The wire a read makes has no line until the read sets it.
  std::unique_ptr<CObject> forRead(RUNTIME_CLASS(CWire)->CreateForRead());
  ASSERT_NE(dynamic_cast<CWire*>(forRead.get()), nullptr);
  // Until the line is set there are no points to take a start or an end from. A bus made the same
  // way has its default line, as the last case above shows.
  EXPECT_EQ(static_cast<CWire*>(forRead.get())->GetLine().GetPointCount(), 0);
}

TEST_F(WireTest, DamagedArchiveIsRefusedWithoutLeaks) {
  std::unique_ptr<CWire> a(MakeLine<CWire>(0, 0, 500, 0));
  // The wire carries a point so that some cuts fall inside the data of a second object too.
  auto* point = new CConnection;
  a->AddConnection(point);
  const std::vector<BYTE> bytes = StoreObjects({a.get()});
  // The cut moves on in steps of three bytes and never reaches the full length, which would be a
  // complete archive.
  for (size_t cut = 1; cut < bytes.size(); cut += 3) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    // A cut inside the data must be refused; nothing read may leak.
    EXPECT_THROW(LoadObjects(part, 1), CException) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace wire_test

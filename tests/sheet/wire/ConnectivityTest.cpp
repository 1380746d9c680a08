// Wires and buses entering and leaving a sheet: which points they make,
// share and drop, and which nets come out of the next net pass.
#include "sheet/AutoWire.h"
#include "tests/sheet/wire/WireFixture.h"

namespace wire_test {
namespace {

TEST_F(WireTest, WireBetweenTwoEmptySpotsMakesTwoEndPointsOfOneNet) {
  CWire* wire = Wire(0, 0, 500, 0);
  // Wire() runs the net passes itself, so points and nets can be read straight away.
  ASSERT_EQ(wire->GetConnectionCount(), 2);
  EXPECT_EQ(m_sheet->GetPointCount(), 2);
  // NetAt gives null where there is no point, so without this check the comparison below would
  // also pass for two missing nets.
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 0));
  EXPECT_EQ(m_doc->GetNetCount(), 1);
  EXPECT_EQ(m_sheet->ClassifyConnection(PointAt(0, 0)), QS_CONN_OPEN_END);
}

TEST_F(WireTest, WiresMeetingAtACornerShareOnePointAndOneNet) {
  CWire* a = Wire(0, 0, 500, 0);
  CWire* b = Wire(500, 0, 500, 500);
  CConnection* corner = PointAt(500, 0);
  ASSERT_NE(corner, nullptr);
  // The third argument of PointAt counts the points at one position from 0, so index 1 asks for a
  // second point there.
  EXPECT_EQ(PointAt(500, 0, 1), nullptr) << "one point at the corner";
  EXPECT_TRUE(corner->HasObject(a));
  EXPECT_TRUE(corner->HasObject(b));
  EXPECT_EQ(m_sheet->ClassifyConnection(corner), QS_CONN_WIRE);
  // The two far ends lie on different wires, so they can only agree if the net runs through the
  // corner point.
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 500));
  EXPECT_EQ(m_doc->GetNetCount(), 1);
}

TEST_F(WireTest, TeeOnTheMiddleOfAWireConnectsWithoutSplittingIt) {
  CWire* a = Wire(0, 0, 1000, 0);
  CWire* b = Wire(500, 0, 500, 500);
  CConnection* tee = PointAt(500, 0);
  ASSERT_NE(tee, nullptr);
  EXPECT_TRUE(tee->HasObject(a)) << "the passing wire is attached";
  EXPECT_TRUE(tee->HasObject(b));
  // The three points are the two ends and the tee at (500, 0).
  EXPECT_EQ(a->GetConnectionCount(), 3);
  EXPECT_EQ(m_sheet->ClassifyConnection(tee), QS_CONN_TEE);
  // Cutting the passing wire in two would leave three objects on the sheet.
  EXPECT_EQ(m_sheet->GetObjectCount(), 2);
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 500));
  EXPECT_EQ(NetAt(1000, 0), NetAt(500, 500));
}

TEST_F(WireTest, RemovingTheTeeDropsTheMiddlePointOfThePassingWire) {
  CWire* a = Wire(0, 0, 1000, 0);
  CWire* b = Wire(500, 0, 500, 500);
  // Erase deletes the wire, so b must not be used from here on. It also runs the net passes, which
  // leaves the sheet ready for the checks.
  Erase(b);
  EXPECT_EQ(a->GetConnectionCount(), 2);
  EXPECT_EQ(PointAt(500, 0), nullptr);
  // Four points existed before: (0, 0), (500, 0), (1000, 0) and (500, 500). Both points of the
  // erased wire go, and the two ends of the passing wire stay.
  EXPECT_EQ(m_sheet->GetPointCount(), 2);
  EXPECT_EQ(NetAt(0, 0), NetAt(1000, 0));
}

TEST_F(WireTest, AHeldMiddlePointStaysUntilReleasedThenTidyingDropsIt) {
  CWire* a = Wire(0, 0, 1000, 0);
  CWire* b = Wire(500, 0, 500, 500);
  // The hold is taken while both wires are still on the point, and it sits in a unique_ptr so that
  // the test can end it at a chosen moment, before the scope closes.
  auto hold = std::make_unique<CConnectionHold>(PointAt(500, 0));
  Erase(b);
  ASSERT_NE(PointAt(500, 0), nullptr) << "a route request still uses it";
  EXPECT_EQ(a->GetConnectionCount(), 3);
  hold.reset();
  // The passing wire still lists the point, so the point is not empty; it is the tidying after the
  // release that takes it off the wire.
  m_sheet->TidyConnections();
  EXPECT_EQ(PointAt(500, 0), nullptr);
  EXPECT_EQ(a->GetConnectionCount(), 2);
}

// The point is ended through its own design even while another design is
// the current one: nothing of it stays in the first design's lists.
TEST_F(WireTest, ErasingAWireEndsItsPointsInItsOwnDesign) {
  CWire* a = Wire(0, 0, 500, 0);
  // This wire is built and added by hand because Wire() would run the net passes and empty the
  // list of waiting points that the test needs.
  CWire* b = MakeLine<CWire>(500, 0, 500, 500);
  m_sheet->SetTransactionHandle(-2);
  b->AddToSheet(m_sheet.get(), FALSE);  // its points wait for the net pass
  // If nothing were waiting here, finding the list empty at the end would prove nothing.
  ASSERT_FALSE(m_doc->GetNewConnections().empty());
  CPardoDoc other;
  // With another design current, a wire that looked for its lists through the shell would search
  // the wrong document and leave its points behind in m_doc.
  m_shell.SetActiveDocument(&other);
  b->DetachConnections(nullptr, FALSE);
  a->DetachConnections(nullptr, FALSE);
  // The other document is a local that dies at the end of the test, before TearDown runs, so the
  // shell is pointed back to m_doc first.
  m_shell.SetActiveDocument(m_doc.get());
  EXPECT_EQ(m_sheet->GetPointCount(), 0);
  EXPECT_TRUE(m_doc->GetNewConnections().empty());
  // The nets themselves may remain in the design; what matters is that none still counts a point.
  for (int i = 0; i < m_doc->GetNetCount(); ++i)
    EXPECT_EQ(m_doc->GetNet(i)->GetConnectionCount(), 0);
}

// A line whose list has a gap before the point asked for.
class GappedWire : public CWire {
 public:
  // push_back puts the null entry behind whatever the list holds at that moment, so where the gap
  // lies depends on when this is called.
  void InsertGap() { m_connections.push_back(nullptr); }
};

TEST_F(WireTest, DisconnectSkipsAGapAndStillLetsThePointGo) {
  GappedWire wire;
  CConnection* point = new CConnection;  // ended by the last wire on it
  CWire other;
  wire.AddConnection(point);
  other.AddConnection(point);  // the point survives losing `wire`
  wire.InsertGap();
  // The null second argument means that no list of dirty nets is passed; neither wire is on a
  // sheet and the point has no net.
  wire.Disconnect(point, nullptr);
  EXPECT_EQ(wire.GetConnectionCount(), 0) << "neither the gap nor the point is left";
  // The link is kept on both sides, in the wire's list and in the point's own, so both have to be
  // checked.
  EXPECT_FALSE(point->HasObject(&wire));
  EXPECT_TRUE(point->HasObject(&other));
}

TEST_F(WireTest, DetachedWireCarriesPrivatePointsAndComesBack) {
  CWire* a = Wire(0, 0, 500, 0);
  CWire* b = Wire(500, 0, 500, 500);
  CConnection* shared = PointAt(500, 0);
  // The result counts the points let go: the shared corner and the wire's own end at (500, 500).
  EXPECT_EQ(b->DetachConnections(m_doc->m_pDirtyNets, FALSE), 2);
  ASSERT_EQ(b->GetConnectionCount(), 2);
  for (int i = 0; i < 2; ++i) {
    CConnection* own = b->GetConnection(i);
    EXPECT_NE(own, shared);
    // A private point lists its own wire alone and has no net. It gets one only after the wire is
    // back on the sheet and the net passes have run.
    EXPECT_EQ(own->GetObjectCount(), 1);
    EXPECT_EQ(own->GetNet(), nullptr);
  }
  EXPECT_FALSE(shared->HasObject(b));
  EXPECT_TRUE(shared->HasObject(a));
  b->AddToSheet(m_sheet.get(), TRUE);
  // AddToSheet is called directly here, not through Draw, so the net passes have to be run by hand
  // before points and nets are compared.
  NetPass();
  EXPECT_EQ(PointAt(500, 0, 1), nullptr) << "the private point merged back";
  EXPECT_TRUE(PointAt(500, 0)->HasObject(b));
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 500));
}

TEST_F(WireTest, DetachForRouteRetargetsRequestsStartingThere) {
  Wire(0, 0, 500, 0);
  CWire* b = Wire(500, 0, 500, 500);
  CConnection* shared = PointAt(500, 0);
  CConnection* far = PointAt(0, 0);
  CAutoWire autoWire;
  // The two requests use the shared corner from opposite sides, one as its start and one as its
  // target, so the test can tell which side the detaching changes.
  CRouteRequest* starts = autoWire.AddRequest();
  starts->SetFrom(shared);
  starts->SetTo(far);
  CRouteRequest* ends = autoWire.AddRequest();
  ends->SetFrom(far);
  ends->SetTo(shared);
  b->DetachConnectionsForRoute(&autoWire, m_doc->m_pDirtyNets);
  EXPECT_NE(starts->GetFrom(), shared);
  // The new start lies where the old one did, but it is the point the detached wire now carries,
  // as the next check shows.
  EXPECT_EQ(starts->GetFrom()->GetPosition(), CPoint(500, 0));
  EXPECT_TRUE(starts->GetFrom()->HasObject(b));
  EXPECT_EQ(ends->GetTo(), shared) << "the to side is not touched";
}

TEST_F(WireTest, UndoCopyRefersToPointsNobodyElseKnows) {
  Wire(0, 0, 500, 0);
  CWire* b = Wire(500, 0, 500, 500);
  // The test owns the copy. The cast is needed because CreateUndoCopy returns the base type.
  std::unique_ptr<CWire> copy(static_cast<CWire*>(b->CreateUndoCopy()));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->GetConnectionCount(), b->GetConnectionCount());
  for (int i = 0; i < copy->GetConnectionCount(); ++i) {
    CConnection* own = copy->GetConnection(i);
    // The copy keeps the order of the points, so entry i of one list can be compared with entry i
    // of the other: same position, different object.
    EXPECT_NE(own, b->GetConnection(i));
    EXPECT_EQ(own->GetPosition(), b->GetConnection(i)->GetPosition());
    EXPECT_EQ(own->GetSheet(), nullptr);
    EXPECT_EQ(own->GetNet(), nullptr);
  }
  // The comparison says the two are equal although every point is a different object, so the
  // identity of the points does not count as a difference.
  EXPECT_FALSE(b->IsDifferent(copy.get()));
  // Destroying the copy must leave the drawn wire and the sheet alone. The three points left are
  // (0, 0), (500, 0) and (500, 500).
  copy.reset();
  EXPECT_EQ(b->GetConnectionCount(), 2);
  EXPECT_EQ(m_sheet->GetPointCount(), 3);
}

TEST_F(WireTest, SwapWithTheStoredCopyUndoesAMove) {
  Wire(0, 0, 500, 0);
  CWire* b = Wire(500, 0, 500, 500);
  // The copy has to be taken before the move, as it is the state that the swap brings back.
  std::unique_ptr<CWire> stored(static_cast<CWire*>(b->CreateUndoCopy()));
  b->TransformObject(CPoint(0, 0), CPoint(1000, 0), 0);  // away from the corner
  // The transform changes the line, from (500, 0)-(500, 500) to (1500, 0)-(1500, 500). The repair
  // then brings the points into step, and it must come before the net pass so that the nets are
  // built from the new points.
  b->RepairConnections(m_sheet.get());
  NetPass();
  // The point itself is still there, since the first wire ends on it; only the moved wire has
  // left.
  EXPECT_FALSE(PointAt(500, 0)->HasObject(b));
  EXPECT_NE(NetAt(0, 0), NetAt(1500, 500));

  // The swap works both ways: the wire takes the stored state and the copy takes the moved one.
  b->SwapContents(stored.get(), m_sheet.get());
  NetPass();
  EXPECT_EQ(b->GetStart(), CPoint(500, 0));
  EXPECT_EQ(stored->GetStart(), CPoint(1500, 0)) << "the copy holds the moved state";
  EXPECT_TRUE(PointAt(500, 0)->HasObject(b));
  EXPECT_EQ(NetAt(0, 0), NetAt(500, 500));
  EXPECT_EQ(PointAt(1500, 0), nullptr);
}

TEST_F(WireTest, SwapWithoutMoveKeepsTheSamePoints) {
  Wire(0, 0, 500, 0);
  CWire* b = Wire(500, 0, 500, 500);
  std::unique_ptr<CWire> stored(static_cast<CWire*>(b->CreateUndoCopy()));
  // The pointers are kept from before the swap so that the checks below compare the objects
  // themselves. A swap that ended the points and made new ones at the same places would fail.
  CConnection* corner = PointAt(500, 0);
  CConnection* end = PointAt(500, 500);
  b->SwapContents(stored.get(), m_sheet.get());
  NetPass();
  EXPECT_EQ(PointAt(500, 0), corner);
  EXPECT_EQ(PointAt(500, 500), end);
  EXPECT_TRUE(corner->HasObject(b));
  EXPECT_EQ(m_sheet->GetPointCount(), 3);
}

// --- Buses ---

TEST_F(WireTest, FreeBusHasNoPoints) {
  CBus* bus = Bus(0, 0, 1000, 0);
  // A wire makes a point at each free end, but a bus that touches nothing makes none.
  EXPECT_EQ(bus->GetConnectionCount(), 0);
  EXPECT_EQ(m_sheet->GetPointCount(), 0);
}

TEST_F(WireTest, BusEndOnAWireJoinsTheWiresNet) {
  CWire* wire = Wire(0, 0, 0, 1000);
  // The bus starts on the middle of the vertical wire, not at one of its ends.
  CBus* bus = Bus(0, 500, 1000, 500);
  CConnection* point = PointAt(0, 500);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->HasObject(bus));
  EXPECT_TRUE(point->HasObject(wire));
  // The net at the far end of the wire is used for comparison, which shows that the bus point
  // joined the net the wire already had.
  EXPECT_EQ(point->GetNet(), NetAt(0, 0));
  EXPECT_EQ(m_sheet->ClassifyConnection(point), QS_CONN_BUS_TEE);
}

TEST_F(WireTest, SelectingABusSelectsItsEntriesOnly) {
  CBus* bus = Bus(0, 0, 1000, 0);
  // This wire leaves the bus on a slant, 50 units across and 50 up, and counts as a bus entry; the
  // vertical one below does not.
  CWire* entry = Wire(500, 0, 550, 50);
  CWire* straight = Wire(800, 0, 800, 300);
  // Both wires must really have a point on the bus, or the straight one staying unselected would
  // prove nothing.
  ASSERT_TRUE(PointAt(550 - 50, 0) && PointAt(800, 0));
  EXPECT_TRUE(entry->IsBusEntry());
  EXPECT_FALSE(straight->IsBusEntry());
  bus->SetState(CSchemaPart::stateSelected, nullptr, TRUE);
  EXPECT_EQ(entry->GetState(), CSchemaPart::stateSelected);
  EXPECT_EQ(straight->GetState(), CSchemaPart::stateNone);
}

TEST_F(WireTest, RemovingABusMarksTheNetsOfItsPointsDirty) {
  Wire(0, 0, 0, 1000);
  CBus* bus = Bus(0, 500, 1000, 500);
  CNet* net = NetAt(0, 0);
  ASSERT_NE(net, nullptr);
  CNetNumberList dirty;
  // The bus is taken off directly and no net pass follows, so the net looked up above is still
  // there and its number can be searched for in the list.
  bus->RemoveFromSheet(m_sheet.get(), &dirty);
  EXPECT_TRUE(dirty.Contains(net->GetNumber()));
}

// --- The sheet's repair ---

// A sheet repaired as a load leaves it, with the long wire (0,0)-(200,0)
// and its points out of step: the wire ends with exactly the points on it.
struct SheetRepairCase {
  const char* name;
  bool endsOnly;   // the long wire counts its two ends only
  bool tee;        // a wire ends on the long wire's middle, neither knowing the other
  bool moveEnd;    // the corner point at (200,0) is moved down the corner wire, still listed
  int points;      // the long wire's points after the repair
  bool teeJoined;  // the tee's point then holds the long wire
};

// In the last case the long wire loses its point at (200, 50), takes a new one at (200, 0) and
// gains the tee at (100, 0). With (0, 0) that makes three points.
const SheetRepairCase kSheetRepairCases[] = {
    {"PlainWireKeepsItsEnds", false, false, false, 2, false},
    {"UnknownTeeIsTaken", false, true, false, 3, true},
    {"EndsOnlyWireLeavesTheTeeAlone", true, true, false, 2, false},
    {"EndMovedAwayIsLetGoForOneWhereTheCornerPasses", false, false, true, 2, false},
    {"EverythingAtOnce", false, true, true, 3, true},
};

class SheetRepairTest : public WireTest, public ::testing::WithParamInterface<SheetRepairCase> {};

TEST_P(SheetRepairTest, EachWireEndsWithThePointsOnIt) {
  const SheetRepairCase& c = GetParam();
  CWire* line = Wire(0, 0, 200, 0);
  // The flag has to be set before the tee is drawn, so that the tee's arrival already meets an
  // ends-only wire.
  if (c.endsOnly) line->SetEndsOnly(TRUE);
  CWire* corner = Wire(200, 0, 200, 100);
  CConnection* teePoint = nullptr;
  if (c.tee) {
    Wire(100, 0, 100, 100);
    teePoint = PointAt(100, 0);
    ASSERT_NE(teePoint, nullptr);
    // Drawing the tee may already have attached the long wire. The link is then cut on both sides,
    // so that neither knows the other when the repair starts.
    if (teePoint->HasObject(line)) {
      teePoint->DropObject(line);
      line->RemoveConnection(teePoint);
    }
  }
  // Position (200, 50) is on the corner wire but off the long one. Both still list the point, and
  // nothing is left at (200, 0).
  if (c.moveEnd) PointAt(200, 0)->SetPosition(200, 50);

  m_sheet->RepairConnections(m_sheet.get());
  NetPass();

  ASSERT_EQ(line->GetConnectionCount(), c.points);
  for (int i = 0; i < line->GetConnectionCount(); ++i) {
    const CConnection* point = line->GetConnection(i);
    EXPECT_TRUE(point->HasObject(line)) << i;
    // Being listed is not enough: the point must also lie on the line, which a point left at (200,
    // 50) would not.
    EXPECT_TRUE(CWire::HitsLine(line->GetLine(), point->GetX(), point->GetY())) << i;
  }
  // Each end must have exactly one point, and the long wire must be on it; a second point there
  // would mean that the repair left a duplicate.
  for (const CPoint end : {CPoint(0, 0), CPoint(200, 0)}) {
    CConnection* point = PointAt(end.x, end.y);
    ASSERT_NE(point, nullptr) << end.x;
    EXPECT_TRUE(point->HasObject(line)) << end.x;
    EXPECT_EQ(PointAt(end.x, end.y, 1), nullptr) << end.x;
  }
  EXPECT_TRUE(PointAt(200, 0)->HasObject(corner));
  EXPECT_EQ(NetAt(0, 0), NetAt(200, 100));
  if (teePoint != nullptr) {
    // HasObject gives a BOOL, so it is turned into a bool before it is compared with the expected
    // one.
    EXPECT_EQ(teePoint->HasObject(line) != FALSE, c.teeJoined);
    // The far end of the tee wire shares the long wire's net exactly when the two are joined;
    // otherwise they are separate nets.
    EXPECT_EQ(NetAt(100, 100) == NetAt(0, 0), c.teeJoined);
  }
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SheetRepairTest, ::testing::ValuesIn(kSheetRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wire_test

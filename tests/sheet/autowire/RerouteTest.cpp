// Moving a part away from its wires, as the user meets it: the driver draws
// the connections again around what is in the way.
#include <cmath>
#include <limits>

#include "AutoWireFixture.h"

namespace autowire_test {
namespace {

// Whether two positions are joined over lines of one type, point to point.
bool JoinedOver(CSheet* sheet, const CPoint& a, const CPoint& b, BYTE type) {
  CConnection* start = sheet->FindConnection(a.x, a.y, 0);
  if (!start) return false;
  std::vector<CConnection*> seen{start};
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i]->GetPosition() == b) return true;
    for (int k = 0; k < seen[i]->GetObjectCount(); ++k) {
      CSchemaAttributePart* object = seen[i]->GetObject(k);
      if (!object || object->GetType() != type) continue;
      for (int c = 0; c < object->GetConnectionCount(); ++c) {
        CConnection* next = object->GetConnection(c);
        if (next && std::find(seen.begin(), seen.end(), next) == seen.end()) seen.push_back(next);
      }
    }
  }
  return false;
}

double Distance(const CWire* line, const CPoint& p) {
  return std::sqrt(static_cast<double>(line->GetLine().GetSquaredDistance(p.x, p.y)));
}

class RerouteTest : public AutoWireTest {
 protected:
  // R1 and R2 joined by a wire labelled DATA, the label half way; R3 put
  // over the wire's row afterwards (its pins off the wire), so that a
  // straight way back is blocked once R2 moves further right.
  void BuildBlockedRow() {
    m_r1 = Place("R1", 0, 0);
    m_r2 = Place("R2", 1000, 0);
    const CPoint labelAt(600, 50);
    DrawWire(PinAt(m_r1, 1), PinAt(m_r2, 0), "DATA", &labelAt);
    m_r3 = Place("R3", 600, -10);
    ASSERT_EQ(Wires().size(), 1u);
    ASSERT_NE(PinNet(m_r1, 1), nullptr);
    ASSERT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));
    ASSERT_EQ(PinNet(m_r3, 0), nullptr) << "the obstacle stays off the wire";
    ASSERT_EQ(PinNet(m_r1, 1)->GetName(), CString("DATA"));
  }

  CSymbolPart* m_r1 = nullptr;
  CSymbolPart* m_r2 = nullptr;
  CSymbolPart* m_r3 = nullptr;
};

TEST_F(RerouteTest, AMovedPartIsRewiredAroundAnObstacleInOneNamedNet) {
  BuildBlockedRow();
  MoveAndReroute(m_r2, 500, 0);

  ASSERT_EQ(PinAt(m_r2, 0), CPoint(1500, 50));
  const std::vector<CWire*> wires = Wires();
  ASSERT_GE(wires.size(), 3u) << "a way around needs corners";
  EXPECT_TRUE(JoinedOver(m_sheet, PinAt(m_r1, 1), PinAt(m_r2, 0), QS_TYPE_WIRE));
  for (CWire* wire : wires)
    for (CSymbolPart* part : {m_r1, m_r2, m_r3})
      EXPECT_FALSE(Crosses(wire, Body(part))) << Seg{wire->GetStart(), wire->GetEnd()};

  CNet* net = PinNet(m_r1, 1);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(PinNet(m_r2, 0), net);
  EXPECT_EQ(net->GetName(), CString("DATA"));
  for (CWire* wire : wires) EXPECT_EQ(wire->GetConnection(0)->GetNet(), net);
  EXPECT_EQ(PinNet(m_r3, 0), nullptr);
  EXPECT_EQ(PinNet(m_r3, 1), nullptr);

  // The label went onto the segment nearest where it was, onto its line.
  const CPoint old(600, 50);
  CWire* labelled = nullptr;
  for (CWire* wire : wires)
    if (NetLabelOf(wire) == "DATA") {
      EXPECT_EQ(labelled, nullptr) << "one label, one segment";
      labelled = wire;
    }
  ASSERT_NE(labelled, nullptr);
  const CVlAttribute* label = labelled->FindAttributeByType(QS_NETNAME);
  EXPECT_TRUE(labelled->GetLine().HitTest(label->GetX(), label->GetY(), FALSE));
  for (CWire* wire : wires) EXPECT_LE(Distance(labelled, old), Distance(wire, old));

  ExpectNoDanglingWireEnds();
  ExpectConsistentSheet();
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(m_autoWire.GetRequestCount(), 0) << "the run deletes its requests";
  EXPECT_FALSE(m_shell.m_repainted.empty()) << "each new segment repaints its area";
}

TEST_F(RerouteTest, UndoTakesTheMoveAndTheNewWiresBackInOneStep) {
  BuildBlockedRow();
  MoveAndReroute(m_r2, 500, 0);
  ASSERT_GE(Wires().size(), 3u);

  m_sheet->Undo(TRUE);
  EXPECT_EQ(PinAt(m_r2, 0), CPoint(1000, 50));
  const std::vector<CWire*> wires = Wires();
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(NetLabelOf(wires[0]), CString("DATA"));
  ASSERT_NE(PinNet(m_r1, 1), nullptr);
  EXPECT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));
  EXPECT_EQ(PinNet(m_r1, 1)->GetName(), CString("DATA"));
  ExpectConsistentSheet();

  m_sheet->Redo();
  EXPECT_EQ(PinAt(m_r2, 0), CPoint(1500, 50));
  EXPECT_GE(Wires().size(), 3u);
  EXPECT_TRUE(JoinedOver(m_sheet, PinAt(m_r1, 1), PinAt(m_r2, 0), QS_TYPE_WIRE));
  ExpectConsistentSheet();
}

TEST_F(RerouteTest, ShownRoutingWaitsAfterEachSearch) {
  BuildBlockedRow();
  m_view.m_showRouting = TRUE;
  MoveAndReroute(m_r2, 500, 0);
  ASSERT_EQ(m_shell.Boxes().size(), 1u) << "one request, one search";
  EXPECT_EQ(m_shell.Boxes()[0].text, CString("Waiting"));
  EXPECT_EQ(m_view.m_gridShown, 1);
}

// R2 hangs off an unmoved labelled wire by a tee. Moved down, it is joined
// to that wire again wherever the way is shortest, at a right angle, not
// back at the old tee.
TEST_F(RerouteTest, AMovedPinMayLandAnywhereOnAnUnmovedWire) {
  CWire* spine = DrawWire(CPoint(600, -300), CPoint(600, 400), "DATA");
  ASSERT_NE(spine, nullptr);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  DrawWire(CPoint(600, 50), PinAt(r2, 0));
  ASSERT_EQ(PinNet(r2, 0), spine->GetConnection(0)->GetNet());

  MoveAndReroute(r2, 0, 300);

  const CPoint pin = PinAt(r2, 0);
  ASSERT_EQ(pin, CPoint(1000, 350));
  CNet* net = PinNet(r2, 0);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->GetName(), CString("DATA"));
  EXPECT_EQ(spine->GetConnection(0)->GetNet(), net);
  std::vector<CWire*> added;
  for (CWire* wire : Wires())
    if (wire != spine) added.push_back(wire);
  ASSERT_EQ(added.size(), 1u) << "one straight segment onto the wire";
  EXPECT_TRUE(added[0]->GetLine().IsHorizontal());
  const CPoint far = added[0]->GetStart() == pin ? added[0]->GetEnd() : added[0]->GetStart();
  EXPECT_EQ(far, CPoint(600, 350));
  ASSERT_NE(PointAt(far), nullptr);
  EXPECT_TRUE(PointAt(far)->HasObject(spine)) << "a tee on the unmoved wire";
  ExpectNoDanglingWireEndsBut({CPoint(600, -300), CPoint(600, 400)});
  ExpectConsistentSheet();
}

// The moved side already has a net of its own (a moved wire): the way is
// searched back from the unmoved pin to anywhere on the moved wire, so it
// lands straight across instead of at the wire's far end.
TEST_F(RerouteTest, AMovedSideWithItsOwnNetIsSearchedFromTheOtherEnd) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CWire* moved = DrawWire(CPoint(1000, -200), CPoint(1000, 300));
  ASSERT_NE(moved, nullptr);
  moved->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  ASSERT_NE(moved->GetConnection(0)->GetNet(), nullptr);

  CRouteRequest* request = m_autoWire.AddRequest();
  request->SetFrom(PointAt(CPoint(1000, 300)));
  request->SetTo(r1->GetPartPin(1)->GetConnectionPoint());
  Reroute();

  std::vector<CWire*> added;
  for (CWire* wire : Wires())
    if (wire != moved) added.push_back(wire);
  ASSERT_EQ(added.size(), 1u);
  const Seg seg{added[0]->GetStart(), added[0]->GetEnd()};
  EXPECT_TRUE((seg.a == CPoint(200, 50) && seg.b == CPoint(1000, 50)) ||
              (seg.b == CPoint(200, 50) && seg.a == CPoint(1000, 50)))
      << seg;
  EXPECT_EQ(PinNet(r1, 1), moved->GetConnection(0)->GetNet());
  ExpectConsistentSheet();
  EXPECT_TRUE(m_shell.Boxes().empty());
}

// A route that would join two differently named nets asks first; Cancel
// skips the segment (and frees it), OK joins them into the request's net.
struct JoinCase {
  const char* name;
  int answer;
  size_t newWires;
  bool joined;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
  *os << c.name;
}

class JoinNamedNetsTest : public RerouteTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinNamedNetsTest, TheNetQuestionDecides) {
  const JoinCase& c = GetParam();
  CWire* stayed = DrawWire(CPoint(0, -200), CPoint(0, 300), "A");
  CWire* moved = DrawWire(CPoint(1000, -200), CPoint(1000, 300), "B");
  moved->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  m_shell.ClearBoxes();
  m_shell.QueueAnswer(c.answer);

  CRouteRequest* request = m_autoWire.AddRequest();
  request->SetFrom(PointAt(CPoint(1000, 300)));
  request->SetTo(PointAt(CPoint(0, 300)));
  request->m_strNetName = "B";
  request->m_labelNames.Add("B");
  Reroute();

  ASSERT_EQ(m_shell.Boxes().size(), 1u);
  EXPECT_EQ(Wires().size(), 2 + c.newWires);
  CNet* a = stayed->GetConnection(0)->GetNet();
  CNet* b = moved->GetConnection(0)->GetNet();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a == b, c.joined);
  ExpectConsistentSheet();
}

INSTANTIATE_TEST_SUITE_P(Answers, JoinNamedNetsTest,
                         ::testing::Values(JoinCase{"Cancel", IDCANCEL, 0, false},
                                           JoinCase{"Ok", IDOK, 1, true}),
                         [](const ::testing::TestParamInfo<JoinCase>& info) {
                           return std::string(info.param.name);
                         });

// R2 sits between R1 (net A) and R3 (net B) and moves down to the left:
// two requests, and the second must not run into the first.
TEST_F(RerouteTest, TwoRequestsOfDifferentNetsDoNotShort) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  CSymbolPart* r3 = Place("R3", 1600, 0);
  DrawWire(PinAt(r1, 1), PinAt(r2, 0), "A");
  DrawWire(PinAt(r2, 1), PinAt(r3, 0), "B");
  ASSERT_NE(PinNet(r1, 1), PinNet(r3, 0));

  MoveAndReroute(r2, -1100, -700);

  CNet* a = PinNet(r1, 1);
  CNet* b = PinNet(r3, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(PinNet(r2, 0), a);
  EXPECT_EQ(PinNet(r2, 1), b);
  EXPECT_EQ(a->GetName(), CString("A"));
  EXPECT_EQ(b->GetName(), CString("B"));
  EXPECT_TRUE(JoinedOver(m_sheet, PinAt(r1, 1), PinAt(r2, 0), QS_TYPE_WIRE));
  EXPECT_TRUE(JoinedOver(m_sheet, PinAt(r2, 1), PinAt(r3, 0), QS_TYPE_WIRE));
  EXPECT_FALSE(JoinedOver(m_sheet, PinAt(r1, 1), PinAt(r3, 0), QS_TYPE_WIRE));
  ExpectNoDanglingWireEnds();
  ExpectConsistentSheet();
  EXPECT_TRUE(m_shell.Boxes().empty());
}

// The to pin lies under another part's body: no way reaches it. The path
// that ends next to it touches nothing there and is trimmed away.
TEST_F(RerouteTest, AWalledInTargetLeavesNoStrayWires) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  DrawWire(PinAt(r1, 1), PinAt(r2, 0));
  Place("R3", 175, -25);  // its body covers R1's pin 2

  MoveAndReroute(r2, 0, 600);

  EXPECT_TRUE(Wires().empty());
  EXPECT_GT(m_view.m_invalidated, 0) << "the trimmed wires' areas were repainted";
  EXPECT_TRUE(PinNet(r1, 1) == nullptr || PinNet(r1, 1) != PinNet(r2, 0));
  ExpectConsistentSheet();
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(m_autoWire.GetRequestCount(), 0);
}

// A bus lifted between two buses is rebuilt as buses, around a part, and
// no net is asked for.
TEST_F(RerouteTest, ABusRequestBuildsBuses) {
  DrawBus(CPoint(0, 0), CPoint(0, 500));
  DrawBus(CPoint(1000, 0), CPoint(1000, 500));
  CWire* lifted = DrawBus(CPoint(0, 500), CPoint(1000, 500));
  ASSERT_NE(lifted, nullptr);
  m_sheet->SetTransactionHandle(-2);
  m_sheet->RemoveObject(lifted, m_doc->GetDirtyNets());
  NetPass();
  CSymbolPart* r = Place("R1", 400, 450);
  const int netsBefore = m_doc->GetNetCount();

  CRouteRequest* request = m_autoWire.AddRequest();
  request->SetFrom(PointAt(CPoint(1000, 500)));
  request->SetTo(PointAt(CPoint(0, 500)));
  ASSERT_TRUE(request->IsBusRoute());
  request->m_bBus = 1;
  Reroute();

  EXPECT_TRUE(Wires().empty());
  ASSERT_GT(Buses().size(), 2u);
  // Joined from the far ends, since a new bus may run on from an old one.
  EXPECT_TRUE(JoinedOver(m_sheet, CPoint(0, 0), CPoint(1000, 0), QS_TYPE_BUS));
  // The open ends the user drew stay.
  EXPECT_NE(PointAt(CPoint(0, 0)), nullptr);
  EXPECT_NE(PointAt(CPoint(1000, 0)), nullptr);
  for (CWire* bus : Buses()) EXPECT_FALSE(Crosses(bus, Body(r)));
  EXPECT_EQ(m_doc->GetNetCount(), netsBefore);
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_TRUE(m_names->Requests().empty());
  ExpectConsistentSheet();
}

// The ends of the request already share a net: nothing is built and the
// carried label is dropped, not leaked.
TEST_F(RerouteTest, ARequestWithinOneNetBuildsNothing) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  DrawWire(PinAt(r1, 1), PinAt(r2, 0), "N");
  const size_t before = Wires().size();

  CRouteRequest* request = m_autoWire.AddRequest();
  request->SetFrom(r2->GetPartPin(0)->GetConnectionPoint());
  request->SetTo(r1->GetPartPin(1)->GetConnectionPoint());
  request->AddObject(std::make_unique<CVlAttribute>(Label("N")));
  Reroute();

  EXPECT_EQ(Wires().size(), before);
  EXPECT_EQ(NetLabelOf(Wires()[0]), CString("N"));
  EXPECT_EQ(Wires()[0]->GetAttributeCount(), 1);
  ExpectConsistentSheet();
}

}  // namespace
}  // namespace autowire_test

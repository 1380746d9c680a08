#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlaceFixture.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace place_test {
namespace {

class CheckTest : public PlaceFixture {
 protected:
  // Every point of the sheet with the objects on it.
  std::vector<std::vector<CSchemaAttributePart*>> Snapshot() const {
    std::vector<std::vector<CSchemaAttributePart*>> points;
    for (int i = 0; i < m_sheet->GetPointCount(); ++i) {
      std::vector<CSchemaAttributePart*> objects;
      const CConnection* point = m_sheet->GetPoint(i);
      for (int k = 0; k < point->GetObjectCount(); ++k) objects.push_back(point->GetObject(k));
      points.push_back(objects);
    }
    return points;
  }
};

// An output pin dropped onto a net that an output drives already.
struct RuleCase {
  const char* name;
  int realTime;
  int expected;
};

class RuleCheckMoveTest : public CheckTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleCheckMoveTest, OnlyTheRuleCheckRefusesTheMove) {
  const RuleCase& c = GetParam();
  CSymbolPart* d1 = Part("U1", 0, 0, m_drv);
  const CPoint out = PinAt(d1, 1);
  Wire(out.x, out.y, 1000, out.y);
  CSymbolPart* d2 = Part("U2", 3000, 3000, m_drv);
  const CPoint grip = PinAt(d2, 0);
  m_shell.Preferences().RealTimeCheck = c.realTime;
  m_shell.ClearBoxes();

  EXPECT_EQ(Move({d2}, grip, CPoint(1000, out.y)), c.expected);

  // The rule check's refusal shows no placement message of its own.
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(PinAt(d2, 0), c.expected ? CPoint(1000, out.y) : grip);
  EXPECT_EQ(PinPoint(d2, 0)->GetNet() == PinPoint(d1, 1)->GetNet(), c.expected == 1);
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(RealTimeCheck, RuleCheckMoveTest,
                         ::testing::Values(RuleCase{"On", 1, 0}, RuleCase{"Off", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The trial reaches a pin both through its own point and through the
// check's copy of that point, or the moving point it was tried on; the rule
// check must still see it once, or a lone output fights itself.
struct OwnPinCase {
  const char* name;
  bool movePart;  // else a wire is moved onto the driver's output
};

class OwnPinTest : public CheckTest, public ::testing::WithParamInterface<OwnPinCase> {};

TEST_P(OwnPinTest, ALoneOutputPassesTheRuleCheck) {
  m_shell.Preferences().RealTimeCheck = 1;
  CSymbolPart* driver = Part("U1", 0, 0, m_drv);
  const CPoint out = PinAt(driver, 1);
  CSymbolPart* load = Part("R1", 2000, 2000);
  CWire* wire = Wire(3000, 3000, 3000, 3500);
  int result = 0;
  if (GetParam().movePart) {
    // The resistor's pin 0 onto the output.
    result = Move({load}, PinAt(load, 0), out);
    EXPECT_EQ(PinPoint(load, 0)->GetNet(), PinPoint(driver, 1)->GetNet());
  } else {
    result = Move({wire}, CPoint(3000, 3000), out);
    EXPECT_EQ(wire->GetConnection(0)->GetNet(), PinPoint(driver, 1)->GetNet());
  }
  EXPECT_EQ(result, 1);
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Moves, OwnPinTest,
                         ::testing::Values(OwnPinCase{"Part", true}, OwnPinCase{"Wire", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two nets, A = WA (0, 0)-(500, 0) labelled VCC, and B = WB (0, 1000)-
// (1000, 1000) with an optional label. The moved wires M1 (hanging on A at
// (500, 0)) and M2 (hanging on B at (1000, 1000)) each leave a route request
// behind. Moved by (200, 600), M1's lower end lands on WB: one trace then
// reaches both requests' nets, on a moved wire.
struct JoinCase {
  const char* name;
  const char* labelB;
  BOOL renameAllowed;
  int expected;
  const char* orderName;  // when free
  int orderNames;
};

class JoinNetsTest : public CheckTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinNetsTest, RefusesOrRenamesNetsThatWouldJoin) {
  const JoinCase& c = GetParam();
  Wire(0, 0, 500, 0, "VCC");
  Wire(0, 1000, 1000, 1000, c.labelB);
  CWire* m1 = Wire(500, 0, 500, 400);
  CWire* m2 = Wire(1000, 1000, 1000, 1300);
  ASSERT_EQ(m_doc->GetNetCount(), 2);

  CAutoWire routes;
  Lift({m1, m2}, &routes);
  ASSERT_EQ(routes.GetRequestCount(), 2);
  const CString nameB = NetAt(0, 1000)->GetName();
  const auto before = Snapshot();
  const CObArray list = ListOf({m1, m2});
  CObArray orders;
  const int result = m_sheet->CheckPlacement(CPoint(0, 0), CPoint(200, 600), 0, orders, &list,
                                             &routes, c.renameAllowed);
  EXPECT_EQ(result, c.expected);
  // The trial is gone again: the sheet's points hold what they held.
  EXPECT_EQ(Snapshot(), before);
  if (c.expected == CSheet::kPlacementFree) {
    ASSERT_EQ(orders.GetSize(), 1);
    const auto* order = static_cast<const CNetRename*>(orders[0]);
    EXPECT_EQ(order->m_strName, CString(c.orderName));
    EXPECT_EQ(order->m_names.GetSize(), c.orderNames);
    EXPECT_TRUE(order->HasName("VCC"));
    EXPECT_TRUE(order->HasName(nameB));
  } else {
    EXPECT_EQ(orders.GetSize(), 0);
  }
  for (INT_PTR i = 0; i < orders.GetSize(); ++i) delete orders[i];

  // The move itself: refused with its message, or placed and renamed.
  m_shell.ClearBoxes();
  const int moved =
      m_sheet->MoveSelection(CPoint(0, 0), CPoint(200, 600), list, 0, &routes, c.renameAllowed);
  EXPECT_EQ(moved, c.expected == CSheet::kPlacementFree ? 1 : 0);
  if (c.expected == CSheet::kPlacementConflict) {
    ASSERT_EQ(m_shell.Boxes().size(), 1u);
    EXPECT_EQ(m_shell.Boxes()[0].text, CString(VlLookupString(IDS_MOVE_DESTINATION_OCCUPIED)));
    EXPECT_EQ(m_shell.Boxes()[0].caption, CString("Place error."));
    m_sheet->Undo(FALSE);
    EXPECT_EQ(m1->GetStart(), CPoint(500, 0));
    EXPECT_NE(NetAt(0, 0), NetAt(0, 1000));
  } else {
    EXPECT_TRUE(m_shell.Boxes().empty());
    m_doc->UpdateNets(TRUE);
    EXPECT_EQ(m1->GetEnd(), CPoint(700, 1000));
    EXPECT_EQ(NetAt(700, 1000), NetAt(0, 1000));
  }
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    Names, JoinNetsTest,
    ::testing::Values(
        JoinCase{"MovedLineNoRename", nullptr, FALSE, CSheet::kPlacementConflict, "", 0},
        // One user-given name: it wins, the order names both nets.
        JoinCase{"RenameToTheGivenName", nullptr, TRUE, CSheet::kPlacementFree, "VCC", 2},
        // Two user-given names cannot be settled.
        JoinCase{"TwoGivenNames", "GND", TRUE, CSheet::kPlacementConflict, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a moved line on the trace, rename becomes allowed: a part hanging
// on net A (pin 0) and net B (pin 1) is moved so that pin 0 lands on WB.
TEST_F(CheckTest, APartJoiningNetsIsSettledByRenameEvenWhenRenameWasNotAllowed) {
  Wire(-500, 50, 0, 50, "VCC");
  Wire(200, 50, 800, 50);
  CSymbolPart* part = Part("R1", 0, 0);
  Wire(0, 1000, 1000, 1000);
  ASSERT_NE(NetAt(0, 50), NetAt(200, 50));

  CAutoWire routes;
  Lift({part}, &routes);
  ASSERT_EQ(routes.GetRequestCount(), 2);
  const CString other = NetAt(200, 50)->GetName();
  const CObArray list = ListOf({part});
  CObArray orders;
  // Pin 0 from (0, 50) to (500, 1000), in the middle of WB; pin 1 to
  // (700, 1000) on WB too.
  EXPECT_EQ(
      m_sheet->CheckPlacement(CPoint(0, 0), CPoint(500, 950), 0, orders, &list, &routes, FALSE),
      CSheet::kPlacementFree);
  ASSERT_GE(orders.GetSize(), 1);
  const auto* order = static_cast<const CNetRename*>(orders[0]);
  EXPECT_EQ(order->m_strName, CString("VCC"));
  EXPECT_TRUE(order->HasName(other));
  for (INT_PTR i = 0; i < orders.GetSize(); ++i) delete orders[i];
  m_sheet->Undo(FALSE);
  ExpectConsistent();
}

// Three moved wires, none in line with another, meet at (500, 500); lifted, each has a point of its
// own there. Two of them share theirs (as a check's merge leaves them), so
// that point is listed for both: merging it into the third's point must
// drop every entry of it, not just one.
TEST_F(CheckTest, ASharedMovingPointIsMergedOnceAndLeavesNoStaleEntry) {
  CWire* w2 = Wire(500, 500, 1000, 500);
  CWire* w3 = Wire(500, 500, 800, 1000);
  CWire* w4 = Wire(500, 500, 500, 0);
  Lift({w4, w2, w3});
  auto pointAt = [](CWire* wire, CPoint at) -> CConnection* {
    for (int i = 0; i < wire->GetConnectionCount(); ++i)
      if (wire->GetConnection(i)->GetPosition() == at) return wire->GetConnection(i);
    return nullptr;
  };
  CConnection* shared = pointAt(w2, CPoint(500, 500));
  CConnection* own = pointAt(w3, CPoint(500, 500));
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(own, shared);
  ASSERT_TRUE(shared->MergeWith(own, nullptr));
  CConnection::Destroy(own);
  ASSERT_EQ(pointAt(w3, CPoint(500, 500)), shared);
  ASSERT_NE(pointAt(w4, CPoint(500, 500)), shared);

  const CObArray list = ListOf({w4, w2, w3});
  ASSERT_EQ(m_sheet->MoveSelection(CPoint(0, 0), CPoint(1000, 0), list, 0, nullptr, TRUE), 1);
  m_doc->UpdateNets(TRUE);

  CConnection* meeting = PointAt(1500, 500);
  ASSERT_NE(meeting, nullptr);
  EXPECT_EQ(m_sheet->FindConnection(1500, 500, 1), nullptr);
  EXPECT_TRUE(meeting->HasObject(w2));
  EXPECT_TRUE(meeting->HasObject(w3));
  EXPECT_TRUE(meeting->HasObject(w4));
  EXPECT_EQ(m_doc->GetNetCount(), 1);
  ExpectConsistent();
}

}  // namespace
}  // namespace place_test

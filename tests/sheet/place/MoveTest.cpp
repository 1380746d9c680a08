#include <gtest/gtest.h>

#include <vector>

#include "PlaceFixture.h"
#include "model/Orientation.h"
#include "sheet/Bus.h"

namespace place_test {
namespace {

class MoveTest : public PlaceFixture {};

// The part is gripped at its pin 0 and dropped at `after`, turned by
// `orientation`: pin 0 lands on the drop point, where wire A ends; pin 1
// lands wherever the turn takes it, where wire B ends.
struct PartMoveCase {
  const char* name;
  int orientation;
  CPoint after;
};

class PartMoveTest : public MoveTest, public ::testing::WithParamInterface<PartMoveCase> {};

TEST_P(PartMoveTest, LandsAtTheGripPointAndJoinsTheWiresEndingThere) {
  const PartMoveCase& c = GetParam();
  CSymbolPart* part = Part("R1", 0, 0);
  const CPoint grip = PinAt(part, 0);
  const CPoint pin1Before = PinAt(part, 1);
  const CPoint pin1After =
      CSheet::PlacePoint(pin1Before, CPoint(-grip.x, -grip.y), c.after, c.orientation);
  CWire* a = Wire(c.after.x, c.after.y, c.after.x - 300, c.after.y - 400, "A");
  CWire* b = Wire(pin1After.x, pin1After.y, pin1After.x + 300, pin1After.y + 500);
  CNet* netA = NetAt(c.after.x, c.after.y);
  ASSERT_NE(netA, nullptr);
  const int objects = m_sheet->GetObjectCount();

  ASSERT_EQ(Move({part}, grip, c.after, c.orientation), 1);

  EXPECT_EQ(PinAt(part, 0), c.after);
  EXPECT_EQ(PinAt(part, 1), pin1After);
  EXPECT_EQ(part->GetOrientation(), CombineOrientation(0, c.orientation));
  EXPECT_EQ(m_sheet->GetObjectCount(), objects);
  // Each pin shares the point where its wire ends, and the nets joined.
  ASSERT_NE(PinPoint(part, 0), nullptr);
  EXPECT_TRUE(PinPoint(part, 0)->HasObject(a));
  EXPECT_TRUE(PinPoint(part, 1)->HasObject(b));
  EXPECT_EQ(PinPoint(part, 0)->GetSheet(), m_sheet);
  ASSERT_NE(PinPoint(part, 0)->GetNet(), nullptr);
  EXPECT_EQ(PinPoint(part, 0)->GetNet()->GetName(), CString("A"));
  EXPECT_EQ(PinPoint(part, 0)->GetNet(), a->GetConnection(0)->GetNet());
  EXPECT_EQ(PinPoint(part, 1)->GetNet(), b->GetConnection(0)->GetNet());
  EXPECT_NE(PinPoint(part, 0)->GetNet(), PinPoint(part, 1)->GetNet());
  ExpectConsistent();

  // One undo step takes the whole move back.
  m_sheet->Undo(TRUE);
  EXPECT_EQ(PinAt(part, 0), grip);
  EXPECT_EQ(part->GetOrientation(), 0);
  ASSERT_NE(PinPoint(part, 0), nullptr);
  EXPECT_FALSE(PinPoint(part, 0)->HasObject(a));
  EXPECT_EQ(PinPoint(part, 0)->GetPosition(), grip);
  EXPECT_EQ(PointAt(c.after.x, c.after.y)->GetObjectCount(), 1);
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Orientations, PartMoveTest,
                         ::testing::Values(PartMoveCase{"Straight", 0, CPoint(1000, 1000)},
                                           PartMoveCase{"Turned", 1, CPoint(-500, 2000)},
                                           PartMoveCase{"UpsideDown", 2, CPoint(2000, -500)},
                                           PartMoveCase{"Mirrored", 4, CPoint(1500, 1500)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wire of the selection dropped by `delta` near the sheet wire
// (0, 0)-(1000, 0).
struct WireMoveCase {
  const char* name;
  int x0, y0, x1, y1;  // the moved wire before the move
  CPoint delta;
  int wiresAfter;
  int netsAfter;
  // Where to look, and what meets there.
  CPoint at;
  int objectsThere;
  BYTE classThere;
};

class WireMoveTest : public MoveTest, public ::testing::WithParamInterface<WireMoveCase> {};

TEST_P(WireMoveTest, TiesTheSheetLinesAtTheDestination) {
  const WireMoveCase& c = GetParam();
  Wire(0, 0, 1000, 0);
  CWire* moved = Wire(c.x0, c.y0, c.x1, c.y1);
  ASSERT_EQ(m_doc->GetNetCount(), 2);
  ASSERT_EQ(Move({moved}, CPoint(0, 0), c.delta), 1);

  EXPECT_EQ(CountType(QS_TYPE_WIRE), c.wiresAfter);
  EXPECT_EQ(m_doc->GetNetCount(), c.netsAfter);
  CConnection* point = PointAt(c.at.x, c.at.y);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetObjectCount(), c.objectsThere);
  EXPECT_EQ(CConnection::Classify(point), c.classThere);
  // Every wire end has a point on the sheet.
  for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
    auto* wire = dynamic_cast<CWire*>(m_sheet->GetObjectAt(i));
    if (wire == nullptr) continue;
    EXPECT_NE(PointAt(wire->GetStart().x, wire->GetStart().y), nullptr);
    EXPECT_NE(PointAt(wire->GetEnd().x, wire->GetEnd().y), nullptr);
  }
  ExpectConsistent();

  m_sheet->Undo(TRUE);
  EXPECT_EQ(CountType(QS_TYPE_WIRE), 2);
  EXPECT_EQ(m_doc->GetNetCount(), 2);
  EXPECT_EQ(PointAt(c.at.x, c.at.y) ? PointAt(c.at.x, c.at.y)->GetObjectCount() : 0,
            c.at == CPoint(1000, 0) ? 1 : 0);
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Destinations, WireMoveTest,
                         ::testing::Values(
                             // Its end lands in the middle of the sheet wire: a tee.
                             WireMoveCase{"Tee", 0, 500, 0, 800, CPoint(500, -500), 2, 1,
                                          CPoint(500, 0), 2, QS_CONN_TEE},
                             // Its end lands on the sheet wire's end: a corner.
                             WireMoveCase{"Corner", 0, 500, 0, 800, CPoint(1000, -500), 2, 1,
                                          CPoint(1000, 0), 2, QS_CONN_WIRE},
                             // In line with the sheet wire and touching it: the two become one.
                             WireMoveCase{"Collinear", 0, 500, 500, 500, CPoint(1000, -500), 1, 1,
                                          CPoint(1500, 0), 1, QS_CONN_OPEN_END},
                             // Nothing there: ends of its own, its own net.
                             WireMoveCase{"Alone", 0, 500, 0, 800, CPoint(3000, 3000), 2, 2,
                                          CPoint(3000, 3500), 1, QS_CONN_OPEN_END}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace place_test

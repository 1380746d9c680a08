// The class of what meets at a point of a sheet, as the painting and the
// view read it, and the lookups at a position.
#include <initializer_list>

#include "tests/sheet/wire/WireFixture.h"

namespace wire_test {
namespace {

struct Line {
  BYTE type;
  int x0, y0, x1, y1;
};

// The list of lines does not own its elements. They live as long as the table they are written in,
// so a case has to be spelled out in place.
struct JunctionCase {
  const char* name;
  std::initializer_list<Line> lines;
  CPoint at;
  BYTE cls;
};

// Short names keep each case of the table below on one line.
constexpr BYTE W = QS_TYPE_WIRE;
constexpr BYTE B = QS_TYPE_BUS;

TEST_F(WireTest, JunctionClassOfWhatMeets) {
  // The order of drawing must not matter: "tee drawn first" lays the passing wire over an end that
  // is already there and gets the same class. Two bus ends meeting give QS_CONN_BUS, but a bus end
  // on the middle of another bus, or on a wire, gives QS_CONN_BUS_TEE.
  const JunctionCase cases[] = {
      {"open wire end", {{W, 0, 0, 500, 0}}, {0, 0}, QS_CONN_OPEN_END},
      {"two wire ends", {{W, 0, 0, 500, 0}, {W, 500, 0, 500, 500}}, {500, 0}, QS_CONN_WIRE},
      {"tee on a wire", {{W, 0, 0, 1000, 0}, {W, 500, 0, 500, 500}}, {500, 0}, QS_CONN_TEE},
      {"tee drawn first", {{W, 500, 0, 500, 500}, {W, 0, 0, 1000, 0}}, {500, 0}, QS_CONN_TEE},
      {"three wire ends",
       {{W, 0, 0, 500, 0}, {W, 500, 0, 500, 500}, {W, 500, 0, 500, -500}},
       {500, 0},
       QS_CONN_TEE},
      {"wire end on a bus", {{B, 0, 0, 1000, 0}, {W, 500, 0, 550, 50}}, {500, 0}, QS_CONN_BUS_TEE},
      {"two bus ends", {{B, 0, 0, 500, 0}, {B, 500, 0, 500, 500}}, {500, 0}, QS_CONN_BUS},
      {"bus end on a bus", {{B, 0, 0, 1000, 0}, {B, 500, 0, 500, 500}}, {500, 0}, QS_CONN_BUS_TEE},
      {"bus end on a wire", {{W, 0, 0, 0, 1000}, {B, 0, 500, 500, 500}}, {0, 500}, QS_CONN_BUS_TEE},
  };
  for (const JunctionCase& c : cases) {
    // Each case gets an empty sheet, because several of them use the same positions and lines left
    // over would change the class. The new sheet has to be given the document again before
    // anything is drawn.
    m_sheet = std::make_unique<CSheet>();
    m_sheet->SetDocument(m_doc.get());
    for (const Line& line : c.lines) {
      if (line.type == B)
        Bus(line.x0, line.y0, line.x1, line.y1);
      else
        Wire(line.x0, line.y0, line.x1, line.y1);
    }
    CConnection* point = PointAt(c.at.x, c.at.y);
    ASSERT_NE(point, nullptr) << c.name;
    EXPECT_EQ(PointAt(c.at.x, c.at.y, 1), nullptr) << c.name << ": one point there";
    EXPECT_EQ(m_sheet->ClassifyConnection(point), c.cls) << c.name;
    // The class is asked for through the pointer already held, since a lookup by position passes
    // over inactive points.
    point->SetActive(FALSE);
    EXPECT_EQ(m_sheet->ClassifyConnection(point), QS_CONN_NONE) << c.name << ", inactive";
    point->SetActive(TRUE);
  }
  EXPECT_EQ(m_sheet->ClassifyConnection(nullptr), QS_CONN_NONE);
}

TEST_F(WireTest, FindConnectionAtReportsNetAndClassAtAPosition) {
  CWire* connected = Wire(0, 0, 1000, 0);
  // MakeLine and AddObject are used in place of Wire(), which would give the line its points.
  auto* loose = MakeLine<CWire>(0, 500, 1000, 500);
  m_sheet->AddObject(loose);  // in the store, but without points
  Bus(0, 1000, 1000, 1000);
  CNet* net = connected->GetConnection(0)->GetNet();
  ASSERT_NE(net, nullptr);

  struct Case {
    CPoint at;
    BYTE cls;
    CNet* net;
  };
  // Position (500, 500) lies on the wire without points, and such a wire is reported like a bus,
  // with no net. Position (500, 250) is on no line at all.
  const Case cases[] = {
      {{0, 0}, QS_CONN_OPEN_END, net},  // a point of its own
      {{500, 0}, QS_CONN_WIRE, net},    // along a wire with points
      {{500, 500}, QS_CONN_BUS, nullptr},  {{500, 1000}, QS_CONN_BUS, nullptr},
      {{500, 250}, QS_CONN_NONE, nullptr},
  };
  for (const Case& c : cases) {
    // Both results start with values that no case expects, so a lookup that leaves them untouched
    // fails. The pointer is only compared, never followed.
    CNet* found = reinterpret_cast<CNet*>(1);
    BYTE cls = 0xFF;
    m_sheet->FindConnectionAt(c.at, found, cls);
    EXPECT_EQ(cls, c.cls) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(found, c.net) << c.at.x << ", " << c.at.y;
    // The two shorter lookups must agree with the full one at every position.
    EXPECT_EQ(m_sheet->GetNetAt(c.at), c.net);
    EXPECT_EQ(m_sheet->GetConnectionCodeAt(c.at), c.cls);
  }
  EXPECT_TRUE(m_sheet->IsBusAt(CPoint(500, 1000)));
  EXPECT_FALSE(m_sheet->IsBusAt(CPoint(500, 0)));
}

TEST_F(WireTest, FindConnectionCountsActivePointsInListOrder) {
  Wire(0, 0, 500, 0);
  CConnection* first = PointAt(0, 0);
  // A second point is laid on the wire's end by hand, which drawing would not leave behind, as the
  // net passes merge points at one place.
  auto* second = new CConnection;
  second->SetPosition(0, 0);
  m_sheet->AddConnection(second);
  CWire holder;
  holder.AddConnection(second);  // not empty, so no lookup drops it
  // A negative index acts like 0 and gives the first point; an index past the last one gives null.
  EXPECT_EQ(m_sheet->FindConnection(0, 0, -3), first);
  EXPECT_EQ(m_sheet->FindConnection(0, 0, 1), second);
  EXPECT_EQ(m_sheet->FindConnection(0, 0, 2), nullptr);
  first->SetActive(FALSE);
  // The inactive point is not counted, so index 0 now means the second one.
  EXPECT_EQ(m_sheet->FindConnection(0, 0, 0), second);
  first->SetActive(TRUE);

  // Whichever point remains must take over the lines of the other, so the holder is still found on
  // it.
  m_sheet->MergeDuplicateConnections();
  EXPECT_EQ(m_sheet->FindConnection(0, 0, 1), nullptr) << "merged into one";
  EXPECT_TRUE(m_sheet->FindConnection(0, 0, 0)->HasObject(&holder));
}

TEST_F(WireTest, LookupEndsPointsNothingUses) {
  Wire(0, 0, 500, 0);
  auto* empty = new CConnection;
  empty->SetPosition(2000, 2000);
  m_sheet->AddConnection(empty);
  // The point is entered in both the sheet and the document, so both lists have to let go of it.
  m_doc->AddConnection(empty);
  // The count is read before the lookup under test: the two ends of the wire plus the empty point.
  ASSERT_EQ(m_sheet->GetPointCount(), 3);
  // The lookup is at (0, 0), far from the empty point at (2000, 2000), so the dropping is not
  // limited to the position asked for.
  EXPECT_EQ(m_sheet->GetNetAt(CPoint(0, 0)), PointAt(0, 0)->GetNet());
  EXPECT_EQ(m_sheet->GetPointCount(), 2);
  EXPECT_TRUE(m_doc->GetNewConnections().empty());
}

TEST_F(WireTest, CollectBusNetsGivesEachNetOnce) {
  CWire* wire = Wire(0, 0, 0, 1000);
  CBus* left = Bus(0, 500, 1000, 500);
  // The second bus starts where the first one ends, so the two buses are joined while the wire's
  // net is the only one to be found.
  Bus(1000, 500, 1000, 1500);
  std::vector<CNet*> nets;
  m_sheet->CollectBusNets(left, nets);
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(nets[0], wire->GetConnection(0)->GetNet());
  CWire* alone = Wire(3000, 0, 3500, 0);
  // The vector still holds the net from the first call, so finding it empty shows that the call
  // clears it first.
  m_sheet->CollectBusNets(alone, nets);
  EXPECT_TRUE(nets.empty());
}

TEST_F(WireTest, RepairReconnectsMovedLines) {
  CWire* a = Wire(0, 0, 1000, 0);
  CWire* b = Wire(2000, 0, 2000, 500);
  // The shift by -1500 takes the wire from (2000, 0)-(2000, 500) to (500, 0)-(500, 500), so its
  // start now lies on the middle of the first wire.
  b->TransformObject(CPoint(0, 0), CPoint(-1500, 0), 0);  // now a tee on a
  m_sheet->RepairConnections(m_sheet.get());
  NetPass();
  CConnection* tee = PointAt(500, 0);
  ASSERT_NE(tee, nullptr);
  EXPECT_TRUE(tee->HasObject(a) && tee->HasObject(b));
  // Nothing uses the two old positions any more, so their points must not stay behind.
  EXPECT_EQ(PointAt(2000, 0), nullptr);
  EXPECT_EQ(PointAt(2000, 500), nullptr);
  EXPECT_EQ(tee->GetNet(), NetAt(0, 0));
}

}  // namespace
}  // namespace wire_test

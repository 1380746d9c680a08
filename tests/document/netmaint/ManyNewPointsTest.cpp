// Many new points merged in one pass, as after loading or a large paste:
// coincident points become one and each connected group one net, whatever
// the order the points came in.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support/NetFixture.h"

namespace netmaint_test {
namespace {

class ManyNewPoints : public NetFixture {
 protected:
  // A wire as a load leaves it: on the sheet with a point of its own at
  // each end, the points new to the document and coincident with others.
  CWire* Quiet(int x0, int y0, int x1, int y1) {
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    m_sheet->SetTransactionHandle(-2);
    m_sheet->AddObject(wire);
    for (const CPoint end : {CPoint(x0, y0), CPoint(x1, y1)}) {
      auto* point = new CConnection;
      point->SetPosition(end.x, end.y);
      point->SetActive(TRUE);
      m_sheet->AddConnection(point);
      wire->AddConnection(point);
      m_doc->AddConnection(point);
    }
    return wire;
  }
  // A zigzag of `wires` wires from (x, 0), no two collinear.
  void Chain(int x, int wires) {
    int y = 0;
    for (int w = 0; w < wires; ++w) {
      if (w % 2 == 0)
        Quiet(x, y, x + 50, y);
      else
        Quiet(x + 50, y, x, y + 50);
      if (w % 2 == 1) y += 50;
    }
  }
  void ExpectOnePointPerPosition() const {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < m_sheet->GetPointCount(); ++i) {
      const CConnection* point = m_sheet->GetPoint(i);
      EXPECT_TRUE(seen.insert({point->GetX(), point->GetY()}).second)
          << "two points at " << point->GetX() << "," << point->GetY();
    }
  }
};

TEST_F(ManyNewPoints, ChainsAndAStarMergeIntoOneNetEach) {
  constexpr int kChains = 6, kWires = 7;
  for (int c = 0; c < kChains; ++c) Chain(c * 200, kWires);
  // Four wires meeting at one point, each entered apart.
  const std::vector<CWire*> star = {Quiet(2000, 1000, 2100, 1000), Quiet(2100, 900, 2100, 1000),
                                    Quiet(2200, 1100, 2100, 1000), Quiet(2100, 1000, 2000, 1100)};
  NetPass(TRUE);

  ExpectOnePointPerPosition();
  ExpectConsistentNets();
  std::set<const CNet*> chainNets;
  for (int c = 0; c < kChains; ++c) {
    const CNet* first = NetAt(c * 200, 0);
    ASSERT_NE(first, nullptr) << "chain " << c;
    EXPECT_EQ(NetAt(c * 200, 150), first) << "chain " << c << " end";  // seventh wire's end
    EXPECT_TRUE(chainNets.insert(first).second) << "chains " << c << " share a net";
  }
  const CConnection* hub = PointAt(2100, 1000);
  ASSERT_NE(hub, nullptr);
  for (const CWire* wire : star) EXPECT_TRUE(hub->HasObject(wire));
  EXPECT_EQ(NetAt(2000, 1000), NetAt(2200, 1100));
  EXPECT_EQ(chainNets.count(NetAt(2100, 900)), 0u);
  EXPECT_EQ(m_doc->GetNetCount(), kChains + 1);
}

// Rebuilding from scratch keeps which objects share a net.
TEST_F(ManyNewPoints, RebuildKeepsTheGroups) {
  for (int c = 0; c < 4; ++c) Chain(c * 200, 5);
  NetPass(TRUE);
  const int nets = m_doc->GetNetCount();
  m_doc->RebuildAllNets();
  ExpectOnePointPerPosition();
  ExpectConsistentNets();
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  for (int c = 0; c < 4; ++c) {
    ASSERT_NE(NetAt(c * 200, 0), nullptr);
    EXPECT_EQ(NetAt(c * 200, 0), NetAt(c * 200 + 50, 100)) << "chain " << c;
    for (int d = c + 1; d < 4; ++d) EXPECT_NE(NetAt(c * 200, 0), NetAt(d * 200, 0));
  }
}

}  // namespace
}  // namespace netmaint_test

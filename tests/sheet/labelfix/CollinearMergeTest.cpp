// Drawing a wire collinear with wires it touches merges them into one
// line that keeps a point at each of its ends, even where an absorbed
// wire's end point held nothing but that wire.
#include "tests/sheet/labelfix/LabelFixFixture.h"

namespace labelfix_test {
namespace {

struct MergeCase {
  const char* what;
  std::vector<Seg> before;  // drawn first, one edit each
  Seg drawn;
  Seg merged;
};

TEST_F(LabelFixTest, DrawingAlongTouchingWiresKeepsAPointAtEachEndOfTheMergedLine) {
  const MergeCase cases[] = {
      {"after a wire", {{0, 0, 100, 0}}, {100, 0, 200, 0}, {0, 0, 200, 0}},
      {"before a wire", {{100, 0, 200, 0}}, {0, 0, 100, 0}, {0, 0, 200, 0}},
      {"drawn backwards", {{0, 0, 100, 0}}, {200, 0, 100, 0}, {0, 0, 200, 0}},
      {"vertical", {{0, 0, 0, 100}}, {0, 100, 0, 300}, {0, 0, 0, 300}},
      {"between two wires", {{0, 0, 100, 0}, {200, 0, 300, 0}}, {100, 0, 200, 0}, {0, 0, 300, 0}},
      {"slanted", {{0, 0, 100, 100}}, {100, 100, 200, 200}, {0, 0, 200, 200}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (const Seg& s : c.before) ASSERT_NE(DrawWire(s.x0, s.y0, s.x1, s.y1), nullptr) << s;
    // The merged line's ends that the drawn segment does not reach are
    // the lone end points of absorbed wires: the very points must stay.
    const CPoint drawnEnds[] = {{c.drawn.x0, c.drawn.y0}, {c.drawn.x1, c.drawn.y1}};
    std::vector<CPoint> lone;
    for (const CPoint end : {CPoint(c.merged.x0, c.merged.y0), CPoint(c.merged.x1, c.merged.y1)})
      if (end != drawnEnds[0] && end != drawnEnds[1]) lone.push_back(end);
    ASSERT_FALSE(lone.empty());
    for (size_t i = 0; i < lone.size(); ++i) {
      CConnection* point = PointAt(lone[i].x, lone[i].y);
      ASSERT_NE(point, nullptr);
      ASSERT_EQ(point->GetObjectCount(), 1) << "a lone end";
      point->SetStoreNumber(static_cast<DWORD>(4711 + i));  // tells the point apart
    }
    ASSERT_NE(DrawWire(c.drawn.x0, c.drawn.y0, c.drawn.x1, c.drawn.y1), nullptr);
    for (size_t i = 0; i < lone.size(); ++i) {
      CConnection* point = PointAt(lone[i].x, lone[i].y);
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->GetStoreNumber(), static_cast<DWORD>(4711 + i))
          << "the end point at " << lone[i].x << "," << lone[i].y << " was lost";
    }

    ASSERT_EQ(Wires(), std::vector<Seg>{c.merged});
    CWire* line = static_cast<CWire*>(m_sheet->GetObjectAt(0));
    for (const CPoint end : {CPoint(c.merged.x0, c.merged.y0), CPoint(c.merged.x1, c.merged.y1)}) {
      CConnection* point = PointAt(end.x, end.y);
      ASSERT_NE(point, nullptr) << "no point at " << end.x << "," << end.y;
      EXPECT_EQ(PointAt(end.x, end.y, 1), nullptr) << "one point per place";
      EXPECT_TRUE(point->HasObject(line));
    }
    ASSERT_NE(NetAt(c.merged.x0, c.merged.y0), nullptr);
    EXPECT_EQ(NetAt(c.merged.x0, c.merged.y0), NetAt(c.merged.x1, c.merged.y1));
    // Its two ends, and no point at the old joints inside it.
    EXPECT_EQ(line->GetConnectionCount(), 2);
    EXPECT_EQ(m_sheet->GetPointCount(), 2);
    ExpectNetsOnlyHoldSheetPoints();

    // One edit: undo gives back the wires as they were.
    m_sheet->Undo(TRUE);
    std::vector<Seg> before;
    for (Seg s : c.before) {
      if (std::tie(s.x1, s.y1) < std::tie(s.x0, s.y0)) s = Seg{s.x1, s.y1, s.x0, s.y0};
      before.push_back(s);
    }
    std::sort(before.begin(), before.end());
    EXPECT_EQ(Wires(), before);
    m_sheet->Redo();
    EXPECT_EQ(Wires(), std::vector<Seg>{c.merged});
  }
}

}  // namespace
}  // namespace labelfix_test

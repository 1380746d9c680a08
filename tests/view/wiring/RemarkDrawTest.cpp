// Remark lines, rectangles, circles and arcs drawn by clicks land on the
// sheet exactly as clicked; a floating move is taken back by one undo.
#include <string>
#include <vector>

#include "resources/Resource.h"
#include "sheet/SheetArc.h"
#include "sheet/SheetLine.h"
#include "sheet/SheetRect.h"
#include "tests/view/editing/ViewFixture.h"

namespace view_test {
namespace {

struct RemarkCase {
  const char* name;
  UINT command;
  std::vector<CPoint> clicks;
  BYTE type;
  // The shape's points as drawn: line ends, rectangle corners 0 and 2, or
  // the arc's start, end and centre.
  std::vector<CPoint> points;
};

class RemarkDrawTest : public ViewTest, public ::testing::WithParamInterface<RemarkCase> {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    OpenView(521, CPoint(-150, 350));
  }
  void ClickAt(CPoint sheet) {
    vltest::MouseMove(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
    vltest::Click(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
  }
};

std::vector<CPoint> PointsOf(const CDrawObject& shape, std::vector<int> indexes) {
  std::vector<CPoint> points;
  for (int i : indexes) points.emplace_back(shape.GetPoint(i).x, shape.GetPoint(i).y);
  return points;
}

TEST_P(RemarkDrawTest, ClicksPlaceTheShapeAsDrawn) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  m_shell.Preferences().LineMode = CPardoView::kDrawAnyAngle;
  Command(GetParam().command);
  for (const CPoint& p : GetParam().clicks) ClickAt(p);
  Command(IDM_WIRE_CANCEL);
  ASSERT_EQ(m_sheet->GetObjectCount(), 1);
  CSchemaPart* object = m_sheet->GetObjectAt(0);
  ASSERT_EQ(object->GetType(), GetParam().type);
  std::vector<CPoint> points;
  if (auto* line = dynamic_cast<CSheetLine*>(object)) points = PointsOf(line->GetLine(), {0, 1});
  if (auto* rect = dynamic_cast<CSheetRect*>(object)) points = PointsOf(rect->GetRect(), {0, 2});
  if (auto* arc = dynamic_cast<CSheetArc*>(object)) points = PointsOf(arc->GetArc(), {0, 1, 2});
  ASSERT_EQ(points.size(), GetParam().points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, GetParam().points[i].x) << i;
    EXPECT_EQ(points[i].y, GetParam().points[i].y) << i;
  }
  m_view->Invalidate(FALSE);
  vltest::PumpUntilIdle();
  SavePng(std::string("remark_") + GetParam().name);
  Command(IDM_EDIT_UNDO);
  EXPECT_EQ(m_sheet->GetObjectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RemarkDrawTest,
    ::testing::Values(
        RemarkCase{"Line", IDM_PLACE_LINE, {{0, 0}, {200, 100}}, QS_TYPE_SHEETLINE, {{0, 0}, {200, 100}}},
        RemarkCase{"Rectangle", IDM_PLACE_RECTANGLE, {{0, 0}, {200, 100}}, QS_TYPE_SHEETRECT,
                   {{0, 0}, {200, 100}}},
        // Around the first click through the second.
        RemarkCase{"Circle", IDM_PLACE_CIRCLE, {{100, 100}, {200, 100}}, QS_TYPE_SHEETARC,
                   {{200, 100}, {200, 100}, {100, 100}}},
        // Start and end on one height: the centre below the chord's middle,
        // at the bulge click's height.
        RemarkCase{"Arc", IDM_PLACE_ARC, {{0, 100}, {200, 100}, {100, 0}}, QS_TYPE_SHEETARC,
                   {{0, 100}, {200, 100}, {100, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace view_test

// A drag reroutes the wires that hung on the dragged part; whatever path
// the router finds, no piece of the old wiring is left with a loose end.
#include <string>
#include <vector>

#include "model/SymbolPart.h"
#include "resources/Resource.h"
#include "sheet/Connection.h"
#include "sheet/Wire.h"
#include "tests/view/editing/ViewFixture.h"

namespace view_test {
namespace {

class RerouteStubTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    CShape* shape = AddResistorShape();
    m_r1 = PlaceShape(shape, "R1", 100, 0);
    m_r2 = PlaceShape(shape, "R2", -300, -100);
    // R1's left pin runs left, down round a corner and left again to R2.
    const CPoint p = PinAt(m_r1, 0), q = PinAt(m_r2, 1);
    AddWire(m_sheet, p.x, p.y, 0, p.y);
    AddWire(m_sheet, 0, p.y, 0, q.y);
    AddWire(m_sheet, 0, q.y, q.x, q.y);
    OpenView(521, CPoint(-150, 200));
  }

  // Wire ends that nothing else meets: not a pin, not another line.
  std::vector<std::string> LooseEnds() const {
    std::vector<std::string> loose;
    for (CWire* wire : LinesOfType(QS_TYPE_WIRE))
      for (const CPoint& end : {wire->GetStart(), wire->GetEnd()}) {
        const CConnection* point = PointAt(end.x, end.y);
        if (point == nullptr || point->GetObjectCount() < 2)
          loose.push_back(std::to_string(end.x) + "," + std::to_string(end.y));
      }
    return loose;
  }

  void DragPartBy(CSymbolPart* part, CPoint by) {
    Command(IDM_SELECT_MODE);
    const CPoint body = Dev(part->GetPlacedOutline().GetRect().CenterPoint());
    vltest::Click(m_view, body);
    vltest::PumpUntilIdle();
    vltest::MouseDown(m_view, body);
    vltest::PumpUntilIdle();
    vltest::MouseMove(m_view, body + CPoint(40, 0), MK_LBUTTON);
    vltest::PumpUntilIdle();
    vltest::MouseMove(m_view, body + by, MK_LBUTTON);
    vltest::PumpUntilIdle();
    ASSERT_EQ(m_view->GetDrawMode(), CPardoView::kDrawFloating) << "the drag started";
    vltest::MouseUp(m_view, body + by);
    vltest::PumpUntilIdle();
  }

  CSymbolPart* m_r1 = nullptr;
  CSymbolPart* m_r2 = nullptr;
};

TEST_F(RerouteStubTest, NoOldWireIsLeftWithALooseEnd) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  ASSERT_TRUE(LooseEnds().empty());
  struct Case {
    const char* name;
    CPoint by;  // pixels, a unit each
  };
  const Case cases[] = {
      {"up", CPoint(0, -100)}, {"down", CPoint(0, 150)},     {"right", CPoint(200, 0)},
      {"left and up", CPoint(-150, -100)}, {"down past the corner", CPoint(-50, 150)},
      // Nearer the middle of the far wire than its corner: the route meets
      // the net there, and the piece up to the corner is left over.
      {"below the far wire", CPoint(-150, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CPoint before = m_r1->GetPartPosition();
    DragPartBy(m_r1, c.by);
    ASSERT_NE(m_r1->GetPartPosition(), before) << "the part moved";
    EXPECT_EQ(LooseEnds(), std::vector<std::string>{});
    ASSERT_NE(PinNet(m_r1, 0), nullptr);
    EXPECT_EQ(PinNet(m_r1, 0), PinNet(m_r2, 1)) << "still one net";
    m_view->Invalidate(TRUE);
    vltest::PumpUntilIdle();
    SavePng(std::string("reroute_stub_") + c.name);
    Command(IDM_EDIT_UNDO);
    ASSERT_EQ(m_r1->GetPartPosition(), before);
  }
}

}  // namespace
}  // namespace view_test

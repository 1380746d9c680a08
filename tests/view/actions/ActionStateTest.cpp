// State the wire and move actions leave behind: the XOR start mark of a
// segment switched between wire and bus, and the clash renaming a move
// switches off while it floats.
#include <vector>

#include "app/settings/Preferences.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "resources/Resource.h"
#include "sheet/Bus.h"
#include "sheet/Sheet.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/NetNameDlg.h"

namespace view_test {
namespace {

class ActionStateTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    m_shape = AddResistorShape();
    m_r1 = PlaceShape(m_shape, "R1", 0, 0);
    OpenView(521, CPoint(-150, 350));
  }

  void ClickAt(CPoint sheet) {
    vltest::MouseMove(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
    vltest::Click(m_view, Dev(sheet));
    vltest::PumpUntilIdle();
  }

  CShape* m_shape = nullptr;
  CSymbolPart* m_r1 = nullptr;
};

// At a bus end a wire's start mark is wire-sized and a bus's bus-sized:
// switching draws the one in place of the other, switching back restores
// the picture exactly.
TEST_F(ActionStateTest, SwitchingWireAndBusRedrawsTheStartMarkInXor) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  m_shell.Preferences().AutoJunctionPlacement = 1;
  auto* bus = new CBus;
  bus->SetLine(-100, 200, 100, 200);
  m_sheet->SetTransactionHandle(-2);
  bus->AddToSheet(m_sheet, FALSE);
  NetPass();
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  const CPoint start(100, 200);
  ASSERT_EQ(m_sheet->GetConnectionCodeAt(start), 2);
  m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
  Command(IDM_PLACE_WIRE);
  ClickAt(start);
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActWire);
  // Between the wire-sized (10) and the bus-sized (15) half widths, on
  // the side away from the bus and the segment under way.
  const CPoint ring = Dev(start) + CPoint(0, -12);
  const DWORD before = vltest::PixelAt(m_view, ring.x, ring.y);
  Command(IDM_KEY_ROTATE);
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActBus);
  const DWORD switched = vltest::PixelAt(m_view, ring.x, ring.y);
  EXPECT_NE(switched, before) << "the bus-sized mark covers the ring";
  Command(IDM_KEY_ROTATE);
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActWire);
  EXPECT_EQ(vltest::PixelAt(m_view, ring.x, ring.y), before) << "XOR twice restores the picture";
  Command(IDM_WIRE_CANCEL);
}

// From the lift to the end of a move the net updates skip clash renaming;
// whichever way the move ends, later edits rename clashes again.
TEST_F(ActionStateTest, AMoveEndedAnyWaySwitchesClashRenamingBackOn) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  struct Case {
    const char* name;
    bool cancel;
  };
  const Case cases[] = {{"placed by the mouse", false}, {"cancelled with Esc", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Command(IDM_SELECT_MODE);
    const CPoint body = Dev(m_r1->GetPlacedOutline().GetRect().CenterPoint());
    vltest::Click(m_view, body);
    vltest::PumpUntilIdle();
    vltest::MouseDown(m_view, body);
    vltest::MouseMove(m_view, body + CPoint(40, 0), MK_LBUTTON);
    vltest::MouseMove(m_view, body + CPoint(100, 0), MK_LBUTTON);
    vltest::PumpUntilIdle();
    ASSERT_EQ(m_view->GetDrawMode(), CPardoView::kDrawFloating);
    EXPECT_TRUE(m_doc->m_bClashRenamingOff) << "off while the selection floats";
    if (c.cancel) Command(IDM_CANCEL_ACTION);
    vltest::MouseUp(m_view, body + CPoint(100, 0));
    vltest::PumpUntilIdle();
    EXPECT_FALSE(m_doc->m_bClashRenamingOff);
  }
}

// Near a pin end the status bar names the pin, its symbol and pin type.
TEST_F(ActionStateTest, SnapTextNamesThePinAtThePoint) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  m_r1->GetOwner()->GetRefText().SetText("R1");
  m_r1->GetPartPin(1)->GetSymbolPin()->SetPinType(4);
  m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
  Command(IDM_PLACE_WIRE);
  ViewFrame().m_lastStatusText.Empty();
  vltest::MouseMove(m_view, Dev(PinAt(m_r1, 1) + CPoint(3, 4)));
  vltest::PumpUntilIdle();
  EXPECT_EQ(ViewFrame().m_lastStatusText,
            CString("Net not found , Pin : 2 of symbol : R1, Pintype = Bidirectional"));
  Command(IDM_WIRE_CANCEL);
}

// A wire onto a bus takes its net's label at the midpoint, then the label
// floats: the next click puts it down and the wire tool goes on.
TEST_F(ActionStateTest, TheBusTapLabelFloatsUntilTheNextClick) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  auto* bus = new CBus;
  bus->SetLine(400, -50, 400, 300);
  m_sheet->SetTransactionHandle(-2);
  bus->AddToSheet(m_sheet, FALSE);
  NetPass();
  m_view->m_strLastBusTap = "DATA7";
  vltest::AnswerNextDialog([&](CDialog& d) { static_cast<CNetNameDlg&>(d).OnOK(); });
  m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
  Command(IDM_PLACE_WIRE);
  ClickAt(PinAt(m_r1, 1));
  ClickAt(CPoint(400, 50));
  const std::vector<CWire*> wires = LinesOfType(QS_TYPE_WIRE);
  ASSERT_EQ(wires.size(), 1u);
  ASSERT_EQ(wires[0]->GetAttributeCount(), 1);
  CVlText* label = wires[0]->GetAttribute(0);
  EXPECT_EQ(label->GetText(), "DATA8");
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActDrag);
  EXPECT_EQ(m_view->GetDrawMode(), CPardoView::kDrawFloating);
  EXPECT_NE(label->GetState(), 0) << "the label alone is selected";
  EXPECT_TRUE(Selected().empty());
  const CPoint before = label->GetAnchor();
  vltest::MouseMove(m_view, Dev(CPoint(300, 150)));
  vltest::PumpUntilIdle();
  vltest::MouseDown(m_view, Dev(CPoint(300, 150)));
  vltest::MouseUp(m_view, Dev(CPoint(300, 150)));
  vltest::PumpUntilIdle();
  EXPECT_NE(label->GetAnchor(), before) << "put down where clicked";
  EXPECT_EQ(LabelOf(wires[0]), "DATA8");
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActWire) << "the wire tool goes on";
  Command(IDM_WIRE_CANCEL);
}

// While an attribute is placed, the object it would go to is highlighted,
// and only while the pointer is over it.
TEST_F(ActionStateTest, AttributePlacementHighlightsTheObjectUnderThePointer) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  CWire* wire = AddWire(m_sheet, -100, 250, 200, 250);
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  m_view->SetAction(CPardoView::kActPlaceAttribute);
  const CPoint body = Dev(m_r1->GetPlacedOutline().GetRect().CenterPoint());
  const CPoint empty = Dev(CPoint(-100, 150));
  struct Step {
    const char* name;
    CPoint at;
    int part, wire;
  };
  const Step steps[] = {
      {"over the part", body, 1, 0},
      {"over the wire", Dev(CPoint(50, 250)), 0, 1},
      {"over nothing", empty, 0, 0},
      {"back over the part", body, 1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    vltest::MouseMove(m_view, s.at);
    vltest::PumpUntilIdle();
    EXPECT_EQ(m_r1->GetNetColor() != 0, s.part != 0);
    EXPECT_EQ(wire->GetNetColor() != 0, s.wire != 0);
  }
  m_view->ResetEditMode();
  EXPECT_EQ(m_r1->GetNetColor(), 0) << "the end of the placement takes the highlight away";
}

}  // namespace
}  // namespace view_test

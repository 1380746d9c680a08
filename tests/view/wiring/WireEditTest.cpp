// Undo and redo of drawn wires, delete, copy and paste, and wire taps on a
// bus through the net-name dialog, all through the view's commands.
#include <string>
#include <vector>

#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "platform/qsgen/UndoStorArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "resources/Resource.h"
#include "sheet/Bus.h"
#include "sheet/Net.h"
#include "sheet/Wire.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/NetNameDlg.h"

namespace view_test {
namespace {

using design_test::Seg;

// Pin 1 of R1 lies at (200, 50) and pin 0 of R2 at (300, 200); the coordinates expected in the
// tests follow from these two places.
class WireEditTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    m_shape = AddResistorShape();
    m_r1 = PlaceShape(m_shape, "R1", 0, 0);
    m_r2 = PlaceShape(m_shape, "R2", 300, 150);
    OpenView(521, CPoint(-150, 350));
  }

  // The modifiers go with the move as well as the click, so both messages describe the same
  // keyboard state.
  void ClickAt(CPoint sheet, UINT mods = vltest::kNone) {
    vltest::MouseMove(m_view, Dev(sheet), 0, mods);
    vltest::PumpUntilIdle();
    vltest::Click(m_view, Dev(sheet), MK_LBUTTON, mods);
    vltest::PumpUntilIdle();
  }

  // The closing cancel ends the wire action, so the commands a test sends next, such as undo or
  // select, do not meet a wire still being drawn.
  void DrawOrtho(std::vector<CPoint> clicks) {
    m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
    Command(IDM_PLACE_WIRE);
    for (const CPoint& p : clicks) ClickAt(p);
    Command(IDM_WIRE_CANCEL);
  }


  CShape* m_shape = nullptr;
  CSymbolPart* m_r1 = nullptr;
  CSymbolPart* m_r2 = nullptr;
};

// The extra click at (200, 100) lies on the way up to (200, 200), so the legs of two clicks merge
// into one wire. Undo must still go back click by click.
TEST_F(WireEditTest, UndoTakesBackTheLastClickAndRedoRestoresTheSharedNet) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  const CPoint from = PinAt(m_r1, 1), to = PinAt(m_r2, 0);
  DrawOrtho({from, CPoint(200, 100), to});
  const std::vector<Seg> all{{200, 50, 200, 200}, {200, 200, 300, 200}};
  ASSERT_EQ(SegsOfType(QS_TYPE_WIRE), all);
  // The null check comes first because two pins without a net would also compare equal.
  ASSERT_NE(PinNet(m_r1, 1), nullptr);
  ASSERT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));

  Command(IDM_EDIT_UNDO);
  // The first click's leg stays (merged legs split back as they were drawn).
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), (std::vector<Seg>{{200, 50, 200, 100}}));
  // R1 keeps its net through the leg still attached to it, while R2 is cut off.
  EXPECT_NE(PinNet(m_r1, 1), nullptr);
  EXPECT_EQ(PinNet(m_r2, 0), nullptr);
  Command(IDM_EDIT_UNDO);
  EXPECT_TRUE(SegsOfType(QS_TYPE_WIRE).empty());
  EXPECT_EQ(PinNet(m_r1, 1), nullptr);

  // There is one redo for each undo above; together they must rebuild the merged wire and the net
  // that both pins share.
  Command(IDM_EDIT_REDO);
  Command(IDM_EDIT_REDO);
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), all);
  ASSERT_NE(PinNet(m_r1, 1), nullptr);
  EXPECT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));
  ExpectNetsNameTheirPoints();
  ExpectUniqueNetNumbers();
}

TEST_F(WireEditTest, DeleteThenUndoBringsTheWireAndItsNetBack) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  // The middle click makes the corner, giving one horizontal leg to (300, 50) and one vertical leg
  // to R2. They cannot merge, so one can be deleted alone.
  DrawOrtho({PinAt(m_r1, 1), CPoint(300, 50), PinAt(m_r2, 0)});
  const std::vector<Seg> drawn = SegsOfType(QS_TYPE_WIRE);
  ASSERT_EQ(drawn, (std::vector<Seg>{{200, 50, 300, 50}, {300, 50, 300, 200}}));
  ASSERT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));
  Command(IDM_SELECT_MODE);
  // The point is halfway along the vertical leg, away from its ends, so the click picks that wire
  // and neither the corner nor the pin.
  ClickAt(CPoint(300, 125));
  ASSERT_EQ(Selected().size(), 1u);
  Command(IDM_EDIT_DELETE);
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), (std::vector<Seg>{{200, 50, 300, 50}}));
  // The deleted leg was the only link to R2, so its pin must lose the net at once.
  EXPECT_EQ(PinNet(m_r2, 0), nullptr);
  Command(IDM_EDIT_UNDO);
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), drawn);
  ASSERT_NE(PinNet(m_r2, 0), nullptr);
  EXPECT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));
  ExpectNetsNameTheirPoints();
}

TEST_F(WireEditTest, CopyAndPastePlaceARenamedPartWhereClicked) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  Command(IDM_SELECT_MODE);
  vltest::Click(m_view, Dev(m_r1->GetPlacedOutline().GetRect().CenterPoint()));
  vltest::PumpUntilIdle();
  ASSERT_EQ(Selected().size(), 1u);
  const int before = m_sheet->GetObjectCount();
  Command(IDM_EDIT_COPY);
  Command(IDM_EDIT_PASTE);
  // Paste only hangs the copy on the pointer; the click that follows puts it on the sheet.
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActPlace);
  ClickAt(CPoint(-100, 250));
  EXPECT_EQ(m_sheet->GetObjectCount(), before + 1);
  std::vector<CString> refs;
  // Designators are gathered in object order, so the pasted part, added last, is refs[2].
  for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
    if (auto* p = dynamic_cast<CSymbolPart*>(m_sheet->GetObjectAt(i)); p && p->GetOwner())
      refs.push_back(p->GetOwner()->GetRefdes());
  ASSERT_EQ(refs.size(), 3u);
  // The grip (a pin end) lands on the click.
  auto* copy = static_cast<CSymbolPart*>(m_sheet->GetObjectAt(m_sheet->GetObjectCount() - 1));
  // Either pin may be the grip, so the test accepts both and prints where pin 0 went if neither
  // matches.
  EXPECT_TRUE(PinAt(copy, 0) == CPoint(-100, 250) || PinAt(copy, 1) == CPoint(-100, 250))
      << PinAt(copy, 0).x << "," << PinAt(copy, 0).y;
  EXPECT_NE(refs[2], "R1");
  EXPECT_NE(refs[2], "R2");
  // A single undo has to remove the whole paste, back to the count taken before the copy.
  Command(IDM_EDIT_UNDO);
  EXPECT_EQ(m_sheet->GetObjectCount(), before);
}

// The undo arrives while the part still hangs on the pointer. It must put back the part and its
// wires, leave the move action and not touch the earlier wire step.
TEST_F(WireEditTest, UndoDuringAFloatingMoveTakesBackTheMoveOnly) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  DrawOrtho({PinAt(m_r1, 1), PinAt(m_r2, 0)});
  const std::vector<Seg> drawn = SegsOfType(QS_TYPE_WIRE);
  ASSERT_FALSE(drawn.empty());
  // The pin's place is kept to prove that the part returns exactly to where it was lifted.
  const CPoint pin = PinAt(m_r2, 0);
  Command(IDM_SELECT_MODE);
  vltest::Click(m_view, Dev(m_r2->GetPlacedOutline().GetRect().CenterPoint()));
  vltest::PumpUntilIdle();
  ASSERT_EQ(Selected().size(), 1u);
  Command(IDM_EDIT_MOVE);
  ASSERT_EQ(m_view->GetAction(), CPardoView::kActMove);
  ASSERT_EQ(m_view->GetDrawMode(), CPardoView::kDrawFloating);
  // There is no click after this move, so the part is still in the air when undo is sent.
  vltest::MouseMove(m_view, Dev(CPoint(100, 250)));
  vltest::PumpUntilIdle();
  Command(IDM_EDIT_UNDO);
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_EQ(PinAt(m_r2, 0), pin);
  EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), drawn);
  ASSERT_NE(PinNet(m_r2, 0), nullptr);
  EXPECT_EQ(PinNet(m_r1, 1), PinNet(m_r2, 0));
  // Nothing of the lift is left to redo; the wire is still the step to undo.
  EXPECT_FALSE(m_sheet->GetStore().CanRedo());
  // This second undo reaches the wire drawn at the start, so the cancelled move has left no step
  // of its own in between.
  Command(IDM_EDIT_UNDO);
  EXPECT_TRUE(SegsOfType(QS_TYPE_WIRE).empty());
}

struct TapCase {
  const char* name;
  const char* last;
  const char* typed;   // null: take the proposal; "" or blanks: refused, then Cancel
  bool accept;
  const char* net;     // the tap's net name; null for none
};

class BusTapTest : public WireEditTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(BusTapTest, AWireOntoABusAsksForItsNet) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  // The bus stands upright at x 400, level with R1's pin at y 50, so a straight wire from the pin
  // meets it at (400, 50).
  auto bus = std::make_unique<CBus>();
  bus->SetLine(400, -50, 400, 300);
  m_sheet->SetTransactionHandle(-2);
  bus.release()->AddToSheet(m_sheet, FALSE);
  // The bus was added without any drawing command, so the nets are brought up to date here before
  // a wire is joined to it.
  NetPass();
  // The dialog builds its proposal from this last name, so it is set before the wire is drawn.
  m_view->m_strLastBusTap = GetParam().last;
  CString proposed;
  std::vector<CString> shown;
  // The answer is registered before the click that opens the dialog. It runs inside that click and
  // writes to the local variables by reference, so they can be checked once ClickAt returns.
  vltest::AnswerNextDialog([&](CDialog& d) {
    auto& dialog = static_cast<CNetNameDlg&>(d);
    proposed = dialog.GetDlgItem(IDC_NET_NAME_COMBO)->GetWindowText();
    if (GetParam().typed != nullptr) {
      dialog.GetDlgItem(IDC_NET_NAME_COMBO)->SetWindowText(GetParam().typed);
      dialog.OnOK();  // refused: the dialog stays
      // The messages are copied while the dialog is still open, so they belong to the refused OK
      // and not to anything after it.
      for (const auto& box : m_shell.Boxes()) shown.push_back(box.text);
    }
    // Cases with a refused name come through here too and leave by Cancel, which shows that the
    // dialog survived the refusal.
    if (GetParam().accept)
      dialog.OnOK();
    else
      dialog.EndDialog(IDCANCEL);
  });
  m_shell.Preferences().LineMode = CPardoView::kDrawOrtho;
  Command(IDM_PLACE_WIRE);
  ClickAt(PinAt(m_r1, 1));
  ClickAt(CPoint(400, 50));
  EXPECT_STREQ(proposed.GetString(), ProposeBusTapName(GetParam().last).GetString());
  if (GetParam().typed != nullptr) {
    // A typed name is meant to be refused here; a table row that types one and also accepts it
    // would be a mistake in the table.
    ASSERT_FALSE(GetParam().accept);
    // A name with a space or tab is refused with one message box, a name without either is refused
    // silently.
    const bool blank = CString(GetParam().typed).FindOneOf(" \t") >= 0;
    EXPECT_EQ(shown.size(), blank ? 1u : 0u);
  }
  const std::vector<CWire*> wires = LinesOfType(QS_TYPE_WIRE);
  // Ended on the bus: the wire action is over either way; an accepted net's
  // label then floats for the next click.
  if (GetParam().net != nullptr)
    EXPECT_EQ(m_view->GetAction(), CPardoView::kActDrag);
  else
    EXPECT_FALSE(m_view->m_bActionStarted);
  // Without a net name the tap is dropped completely: no wire stays on the sheet.
  if (GetParam().net == nullptr) {
    EXPECT_TRUE(wires.empty());
    return;
  }
  // Pin and bus point share y 50, so the wire is one straight segment from x 200 to x 400. Its
  // label, the pin's net and the name kept for the next proposal must then all agree.
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_STREQ(LabelOf(wires[0]).GetString(), GetParam().net);
  ASSERT_NE(PinNet(m_r1, 1), nullptr);
  EXPECT_STREQ(PinNet(m_r1, 1)->GetName().GetString(), GetParam().net);
  EXPECT_STREQ(m_view->m_strLastBusTap.GetString(), GetParam().net);
  m_view->Invalidate(FALSE);
  vltest::PumpUntilIdle();
  SavePng(std::string("bus_tap_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusTapTest,
    ::testing::Values(TapCase{"NextOfData7", "DATA7", nullptr, true, "DATA8"},
                      TapCase{"Cancelled", "DATA7", nullptr, false, nullptr},
                      TapCase{"EmptyRefused", "", "", false, nullptr},
                      TapCase{"BlankRefused", "", "A B", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace view_test

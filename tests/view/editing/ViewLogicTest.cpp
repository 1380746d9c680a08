// The view's work on the sheet without a window: the click priority and
// the filter over a real design, box selection, and a drag that lifts the
// selection, reroutes its wires in one undo step, or is cancelled and
// leaves nothing to redo.
#include <cmath>

#include "app/settings/Preferences.h"
#include "model/SymbolPart.h"
#include "platform/qsgen/UndoStorArray.h"
#include "sheet/Net.h"
#include "sheet/SheetViews.h"
#include "tests/support/DesignFixture.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"

namespace {

// Runs the view's selection, hit testing and dragging directly on a sheet, with no window created.
// SetUp places one part with a wire on each pin and a third wire across its body, so that clicks
// and boxes have overlapping candidates to choose from. A drag is staged by setting the view's
// action fields in the order a real one needs, and the test then either puts the selection down or
// cancels it. Results are read back from the sheet, its undo store and the nets. The last tests
// cover the link from sheet to view, printer orientation and arc geometry.
class ViewLogicTest : public design_test::DesignTest<> {
 protected:
  void SetUp() override {
    OpenDesign(nullptr);
    m_sheet->SetFrameRect(CVlRect(0, 0, 5246, 3534));
    CShape* shape = AddResistorShape();
    m_part = PlaceShape(shape, "R1", 100, 0);
    m_pin1 = PinAt(m_part, 0);
    m_pin2 = PinAt(m_part, 1);
    // The outer ends lie 150 units from the pins and stay put during a drag, so they serve later
    // to look up the net a pin should belong to.
    m_left = AddWire(m_sheet, m_pin1.x - 150, m_pin1.y, m_pin1.x, m_pin1.y);
    m_right = AddWire(m_sheet, m_pin2.x, m_pin2.y, m_pin2.x + 150, m_pin2.y);
    m_outline = m_part->GetPlacedOutline().GetRect();
    // Runs through the body 25 units inside one edge and sticks out 25 units at both sides, so a
    // click there touches wire and part at once.
    m_across = AddWire(m_sheet, m_outline.left - 25, m_outline.top + 25, m_outline.right + 25,
                       m_outline.top + 25);
    m_view = std::make_unique<CPardoView>();
    m_view->m_pDoc = m_doc.get();
    m_view->SetSheet(m_sheet);
  }
  void TearDown() override {
    // The view goes first, while the document and sheet it points at still exist.
    m_view.reset();
    DesignTest<>::TearDown();
  }

  std::vector<CSchemaPart*> Selected() const {
    std::vector<CSchemaPart*> out;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      if (m_sheet->GetObjectAt(i)->GetState()) out.push_back(m_sheet->GetObjectAt(i));
    return out;
  }
  CSchemaPart* Hit(int x, int y) {
    // Starts as null, so a miss that leaves the argument alone still reads as nothing hit.
    CSchemaPart* object = nullptr;
    m_view->HitTestObject(x, y, object);
    return object;
  }
  // Lifts the selection as a drag does, from the grip to the place.
  void Drag(CPoint grip, CPoint place, BOOL drag = TRUE) {
    // The selection will shift by place minus grip. The action is left open: the caller must
    // finish with MoveSelection and EndAction(TRUE), or cancel with EndAction(FALSE).
    m_view->m_ptAnchor = grip;
    m_view->SetAction(drag ? CPardoView::kActDrag : CPardoView::kActMove);
    m_view->PrepareMove(drag);
    m_view->SetDrawMode(CPardoView::kDrawFloating);
    m_view->m_bActionStarted = TRUE;
    m_view->m_ptEnd = place;
  }

  std::unique_ptr<CPardoView> m_view;
  CSymbolPart* m_part = nullptr;
  CWire* m_left = nullptr;
  CWire* m_right = nullptr;
  CWire* m_across = nullptr;
  CPoint m_pin1, m_pin2;
  // Measured once in SetUp; it does not follow the part when a test moves it.
  CRect m_outline;
};

TEST_F(ViewLogicTest, HitTestPrefersWiresAndHonoursTheFilter) {
  const int x = m_outline.CenterPoint().x;
  struct Case { const char* name; int y; int* filter; CSchemaPart* expected; };
  CPreferences& prefs = m_shell.Preferences();
  // A filter of 0 hides that kind from clicks. Each case sets its filter back to 1 afterwards, so
  // the next one starts with everything clickable.
  const Case cases[] = {
      {"wire over part", m_outline.top + 25, nullptr, m_across},
      {"part body", m_outline.bottom - 10, nullptr, m_part},
      {"wires filtered: the part under the wire", m_outline.top + 25, &prefs.FilterWires, m_part},
      {"parts filtered", m_outline.bottom - 10, &prefs.FilterParts, nullptr},
  };
  for (const Case& c : cases) {
    if (c.filter) *c.filter = 0;
    EXPECT_EQ(Hit(x, c.y), c.expected) << c.name;
    if (c.filter) *c.filter = 1;
  }
  EXPECT_EQ(Hit(m_outline.right + 500, m_outline.bottom + 500), nullptr);
}

TEST_F(ViewLogicTest, BoxSelectsUnderTheFilterAndCtrlToggles) {
  using Objs = std::vector<CSchemaPart*>;
  // The larger y comes first, as top, because sheet y grows upwards while the outline's own top is
  // its smaller y.
  const CRect box(m_pin1.x - 200, m_outline.bottom + 100, m_pin2.x + 200, m_outline.top - 100);
  m_shell.Preferences().FilterWires = 0;
  m_view->SelectInRect(box.left, box.top, box.right, box.bottom, 0);
  EXPECT_EQ(Selected(), Objs{m_part});
  EXPECT_TRUE(m_view->GetHasSelection());
  m_shell.Preferences().FilterWires = 1;
  // The part is already selected and the wires are not, so toggling all of them swaps the
  // selection. The expected order is the order in which SetUp added the wires.
  m_view->SelectInRect(box.left, box.top, box.right, box.bottom, MK_CONTROL);
  EXPECT_EQ(Selected(), (Objs{m_left, m_right, m_across}));
  m_view->DeselectAllObjects();
  EXPECT_TRUE(Selected().empty());
  m_view->SelectInRect(box.left, box.top, box.right, box.bottom, 0);
  CPoint grip;
  EXPECT_TRUE(m_view->FindGripPoint(grip));
  EXPECT_EQ(grip, m_pin1) << "the leftmost pin of the selected parts";
  CRect bounds;
  m_view->GetSelectionBounds(bounds);
  EXPECT_TRUE(bounds.PtInRect(m_outline.CenterPoint()));
}

TEST_F(ViewLogicTest, NoSelectionHasNoGripPoint) {
  m_view->ResetFeedbackLists(FALSE);
  // A nonzero start shows that a failed search resets the point instead of leaving it untouched.
  CPoint grip(7, 7);
  EXPECT_FALSE(m_view->FindGripPoint(grip));
  EXPECT_EQ(grip, CPoint(0, 0));
}

TEST_F(ViewLogicTest, DragReroutesTheWiresIntoTheirNetsAsOneUndoStep) {
  m_part->SetState(1, nullptr, FALSE);
  // SetState went to the part directly, so the view has to gather its lists from the selection
  // before the drag begins.
  m_view->ResetFeedbackLists(TRUE);
  const int steps = m_sheet->GetStore().GetUndoCount();
  const int nets = m_doc->GetNetCount();
  const CPoint start = m_part->GetPartPosition();
  // The part moves by (300, 200) - (200, 0) = (100, 200).
  Drag(CPoint(200, 0), CPoint(300, 200));
  EXPECT_FALSE(ViewFrame().IsAutoSaveAllowed()) << "a lifted selection is not saved";
  // Put down as the button's release does.
  m_view->SetDrawMode(CPardoView::kDrawNone);
  m_view->MoveSelection(TRUE);
  m_view->EndAction(TRUE);
  EXPECT_TRUE(ViewFrame().IsAutoSaveAllowed());
  EXPECT_EQ(m_part->GetPartPosition(), start + CPoint(100, 200));
  // Moving the part and rerouting its wires must count as a single step, or one Undo below would
  // restore just some of it.
  EXPECT_EQ(m_sheet->GetStore().GetUndoCount(), steps + 1);
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  EXPECT_NE(PinNet(m_part, 0), nullptr);
  // The pin has moved but the wire's outer end has not, so sharing a net proves that the rerouted
  // wire still joins them.
  EXPECT_EQ(PinNet(m_part, 0), NetAt(m_pin1.x - 150, m_pin1.y));
  EXPECT_EQ(PinNet(m_part, 1), NetAt(m_pin2.x + 150, m_pin2.y));
  ExpectNetsNameTheirPoints();
  // Undone, everything is where it was.
  m_sheet->Undo(TRUE);
  EXPECT_EQ(m_part->GetPartPosition(), start);
  EXPECT_EQ(PinNet(m_part, 1), NetAt(m_pin2.x + 150, m_pin2.y));
}

TEST_F(ViewLogicTest, CancelledMoveAndDragLeaveNothingToRedo) {
  for (BOOL drag : {FALSE, TRUE}) {
    SCOPED_TRACE(drag ? "drag" : "move");
    m_part->SetState(1, nullptr, FALSE);
    m_view->ResetFeedbackLists(TRUE);
    const int steps = m_sheet->GetStore().GetUndoCount();
    const CPoint start = m_part->GetPartPosition();
    const auto wires = SegsOfType(QS_TYPE_WIRE);
    Drag(CPoint(200, 0), CPoint(300, 200), drag);
    m_view->EndAction(FALSE);
    EXPECT_EQ(m_part->GetPartPosition(), start);
    EXPECT_EQ(SegsOfType(QS_TYPE_WIRE), wires);
    EXPECT_EQ(m_sheet->GetStore().GetUndoCount(), steps);
    // Cancelling by a plain undo would leave the abandoned move available to Redo.
    EXPECT_FALSE(m_sheet->GetStore().CanRedo());
    EXPECT_EQ(PinNet(m_part, 1), NetAt(m_pin2.x + 150, m_pin2.y));
    EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
    EXPECT_TRUE(ViewFrame().IsAutoSaveAllowed());
    // The next pass selects the part again and must start from an empty selection.
    m_view->DeselectAllObjects();
  }
}

TEST_F(ViewLogicTest, TheSheetFindsItsViewUntilTheViewGoes) {
  EXPECT_EQ(m_sheet->FindView(), m_view.get());
  m_view->SetSheet(nullptr);
  EXPECT_EQ(m_sheet->FindView(), nullptr);
  m_view->SetSheet(m_sheet);
  // Destroying the view must detach it from the sheet, or FindView would return a dangling
  // pointer.
  m_view.reset();
  EXPECT_EQ(m_sheet->FindView(), nullptr);
}

TEST_F(ViewLogicTest, PrinterOrientationFollowsTheSheetsShape) {
  CPreferences& prefs = m_shell.Preferences();
  prefs.AutoOrientation = 1;
  struct Case { const char* name; int w, h; SHORT orientation; };
  // In Windows printer settings 1 is portrait and 2 is landscape; a square sheet counts as
  // portrait. The tall case stays last, so that the check after the loop starts from 1.
  const Case cases[] = {{"wide", 5246, 3534, 2}, {"square", 1000, 1000, 1}, {"tall", 3534, 5246, 1}};
  for (const Case& c : cases) {
    m_sheet->SetFrameRect(CVlRect(0, 0, c.w, c.h));
    m_view->ActivateDocument();
    EXPECT_EQ(prefs.PrinterSettings.m_orientation, c.orientation) << c.name;
    EXPECT_EQ(m_shell.GetActiveDocument(), m_doc.get());
  }
  prefs.AutoOrientation = 0;
  // A wide sheet would give 2 if the option were still on, so finding 1 shows that the setting was
  // not touched.
  m_sheet->SetFrameRect(CVlRect(0, 0, 5246, 3534));
  m_view->ActivateDocument();
  EXPECT_EQ(prefs.PrinterSettings.m_orientation, 1) << "left alone without the option";
}

TEST_F(ViewLogicTest, ArcCircleOfThreePoints) {
  // Start and end on one row: the centre is at the pointer's height.
  const CRect flat = CPardoView::GetArcCircle(CPoint(0, 0), CPoint(100, 0), CPoint(40, 30));
  EXPECT_EQ(flat.CenterPoint(), CPoint(50, 30));
  // One column: the centre follows the pointer across.
  const CRect tall = CPardoView::GetArcCircle(CPoint(0, 0), CPoint(0, 100), CPoint(-70, 5));
  EXPECT_EQ(tall.CenterPoint(), CPoint(-70, 50));
  // The radius runs from the centre (-70, 50) to the start (0, 0): 86.02, cut to 86 before
  // doubling, so the width is 172.
  EXPECT_EQ(tall.Width(), 2 * static_cast<int>(std::sqrt(70.0 * 70 + 50 * 50)));
}

}  // namespace

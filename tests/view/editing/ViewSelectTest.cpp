// Clicks, box selection under the filter, moves and drags with rerouted
// wires, cancelling, automatic scrolling and the wire's net, in a real
// window at a unit a pixel.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "model/SymbolPart.h"
#include "model/VlText.h"
#include "platform/qsgen/UndoStorArray.h"
#include "sheet/Net.h"
#include "tests/view/editing/ViewFixture.h"
#include "view/SelectionPicture.h"

namespace view_test {
namespace {

// Feeds a live view synthetic mouse, key and command messages, then compares the selection, the
// sheet, its undo store and its nets with what a user should get. SetUp lays out one resistor with
// a wire on each pin and a third wire crossing its body, and only then opens the view, so the
// first paint already shows them. The tests aim by sheet coordinates through Dev and settle the
// message queue before they read any state. Most mouse gestures are written as pixel offsets that
// double as sheet units, which is why those tests skip when a unit is not a pixel.
class ViewSelectTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    CShape* shape = AddResistorShape();
    m_part = PlaceShape(shape, "R1", 100, 0);
    m_pin1 = PinAt(m_part, 0);
    m_pin2 = PinAt(m_part, 1);
    // Each pin wire ends 150 units away from its pin. Those outer ends stay put when the part is
    // dragged, so later tests look up the net there to see whether a pin is still connected.
    m_left = AddWire(m_sheet, m_pin1.x - 150, m_pin1.y, m_pin1.x, m_pin1.y);
    m_right = AddWire(m_sheet, m_pin2.x, m_pin2.y, m_pin2.x + 150, m_pin2.y);
    // A copy taken once: it does not follow the part when a test moves it.
    m_outline = m_part->GetPlacedOutline().GetRect();
    // A wire across the body, touching no pin.
    m_across = AddWire(m_sheet, m_outline.left - 25, m_outline.top + 25, m_outline.right + 25,
                       m_outline.top + 25);
    OpenView(521, CPoint(-150, 350));
  }

  // A grid point inside the body, off the wire across it.
  CPoint Body() const {
    // Adding 25 moves off the centre line, and adding 12 before the integer division rounds to the
    // nearest multiple of 25. A centre at 60 gives 97 / 25 = 3, so y is 75; a centre at 70 gives
    // 107 / 25 = 4, so y is 100.
    const int y = ((m_outline.top + m_outline.bottom) / 2 + 25 + 12) / 25 * 25;
    return Dev(m_outline.CenterPoint().x, y);
  }
  // Sheet y grows upwards while device y grows downwards, so this point lies above the part on the
  // screen, clear of the body and the wires.
  CPoint Empty() const { return Dev(m_outline.CenterPoint().x, m_outline.bottom + 150); }

  // Pumps after the release, so the press and the release have both been handled before the caller
  // looks at the selection.
  void Click(CPoint at, UINT mods = vltest::kNone) {
    vltest::Click(m_view, at, MK_LBUTTON, mods);
    vltest::PumpUntilIdle();
  }

  CSymbolPart* m_part = nullptr;
  CWire* m_left = nullptr;
  CWire* m_right = nullptr;
  CWire* m_across = nullptr;
  CPoint m_pin1, m_pin2;
  CRect m_outline;
};

// Selected() is compared as an ordered list. The expected order is the one in which SetUp placed
// the objects, not the order of the clicks: after Ctrl puts the part back behind the wire, the
// part still comes first.
TEST_F(ViewSelectTest, ClicksSelectByPriorityAndKeys) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  using Objs = std::vector<CSchemaPart*>;
  Click(Dev(m_outline.CenterPoint().x, m_outline.top + 25));
  EXPECT_EQ(Selected(), Objs{m_across}) << "a wire over a part gives the wire";
  Click(Body());
  EXPECT_EQ(Selected(), Objs{m_part}) << "the body gives the part";
  // A press on the body leaves the view in kActDragPending until the pointer moves far enough. A
  // release without movement has to return it to kActSelect, or the next move would start a drag.
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect) << "a pending drag ends with the button";
  Click(Dev(m_outline.CenterPoint().x, m_outline.top + 25), vltest::kShift);
  EXPECT_EQ(Selected(), (Objs{m_part, m_across})) << "Shift adds";
  Click(Body(), vltest::kCtrl);
  EXPECT_EQ(Selected(), Objs{m_across}) << "Ctrl takes a selected object out";
  Click(Body(), vltest::kCtrl);
  EXPECT_EQ(Selected(), (Objs{m_part, m_across})) << "Ctrl puts it back";
  Click(Empty(), vltest::kCtrl);
  EXPECT_EQ(Selected(), (Objs{m_part, m_across})) << "Ctrl on empty space keeps";
  Click(Empty());
  EXPECT_TRUE(Selected().empty()) << "empty space deselects";
  // The view's own selection flag is checked besides the list, because the two could disagree
  // after a deselect.
  EXPECT_FALSE(m_view->GetHasSelection());
}

TEST_F(ViewSelectTest, AShiftClickHitsWhereItClicksWhileTheFeedbackIsHidden) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  using Objs = std::vector<CSchemaPart*>;
  vltest::MouseMove(m_view, Empty());
  vltest::PumpUntilIdle();
  // The key message comes before the move and the click, so the view already has its feedback
  // hidden when the pointer travels from empty space to the body. The click must use its own
  // position and not the last place where feedback was drawn.
  vltest::KeyDown(m_view, VK_SHIFT, vltest::kShift);
  vltest::PumpUntilIdle();
  EXPECT_FALSE(m_view->m_bFeedbackShown) << "Shift hides the feedback";
  vltest::MouseMove(m_view, Body(), 0, vltest::kShift);
  Click(Body(), vltest::kShift);
  EXPECT_EQ(Selected(), Objs{m_part});
  vltest::KeyUp(m_view, VK_SHIFT);
  vltest::PumpUntilIdle();
  EXPECT_TRUE(m_view->m_bFeedbackShown);
}

TEST_F(ViewSelectTest, SelectAllAndEnterClicksAtThePointer) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  using Objs = std::vector<CSchemaPart*>;
  Command(IDM_SELECT_ALL);
  EXPECT_EQ(Selected(), (Objs{m_part, m_left, m_right, m_across}));
  EXPECT_TRUE(m_view->GetHasSelection());
  vltest::MouseMove(m_view, Body());
  vltest::PumpUntilIdle();
  Click(Empty());
  EXPECT_TRUE(Selected().empty());
  vltest::MouseMove(m_view, Body());
  vltest::PumpUntilIdle();
  Command(IDM_KEY_ENTER);
  // The Enter command supplies only the button press, so the test sends the release itself;
  // without it the view would stay in a pending drag.
  vltest::MouseUp(m_view, Body());
  vltest::PumpUntilIdle();
  EXPECT_EQ(Selected(), Objs{m_part}) << "Enter presses the left button where the pointer is";
}

TEST_F(ViewSelectTest, BoxSelectsUnderTheFilterAndTheFilterReselects) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  using Objs = std::vector<CSchemaPart*>;
  // The box leaves a margin around everything: the pin wires reach 150 units from the pins and the
  // box 200, while the wire across the body stays within 25 of the outline.
  const CPoint from = Dev(m_pin1.x - 200, m_outline.bottom + 100);
  const CPoint to = Dev(m_pin2.x + 200, m_outline.top - 100);
  vltest::Drag(m_view, from, to);
  vltest::PumpUntilIdle();
  EXPECT_EQ(Selected(), (Objs{m_part, m_left, m_right, m_across}));
  // The filter button reselects inside the last box.
  Command(IDM_FILTER_WIRES);
  EXPECT_EQ(m_shell.Preferences().FilterWires, 0);
  EXPECT_EQ(Selected(), Objs{m_part});
  // Ctrl toggles inside the box; wires stay out while filtered.
  vltest::Drag(m_view, from, to, MK_LBUTTON, vltest::kCtrl);
  // Only the part was selected, so toggling it leaves nothing. Had the box still seen the wires,
  // they would have been toggled in and the list would not be empty.
  vltest::PumpUntilIdle();
  EXPECT_TRUE(Selected().empty());
  // A filtered type is not hit by a click either.
  Click(Dev(m_outline.CenterPoint().x, m_outline.top + 25));
  EXPECT_EQ(Selected(), Objs{m_part}) << "the wire is filtered out, the part is under it";
  // Wires are switched back on before symbols go off, so the click on the body misses because of
  // the symbol filter alone.
  Command(IDM_FILTER_WIRES);
  Command(IDM_FILTER_SYMBOLS);
  Click(Body());
  EXPECT_TRUE(Selected().empty());
  Command(IDM_FILTER_SYMBOLS);
  // Shift on empty space keeps the selection and starts a box.
  Click(Body());
  // The box spans 50 to 200 units right of the pin, while the wire runs from 0 to 150. It is
  // therefore only partly covered, and still selected: touching the box is enough.
  vltest::Drag(m_view, Dev(m_pin2.x + 50, m_pin2.y + 25), Dev(m_pin2.x + 200, m_pin2.y - 25),
               MK_LBUTTON, vltest::kShift);
  vltest::PumpUntilIdle();
  EXPECT_EQ(Selected(), (Objs{m_part, m_right}));
}

TEST_F(ViewSelectTest, DragStartsPastTheDistanceAndReroutesAsOneUndoStep) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  Click(Body());
  // Read after the click, so the later difference of one counts the drag alone.
  const int steps = m_sheet->GetStore().GetUndoCount();
  const CPoint start = m_part->GetPartPosition();
  const int nets = m_doc->GetNetCount();
  CNet* net1 = PinNet(m_part, 0);
  CNet* net2 = PinNet(m_part, 1);
  ASSERT_NE(net1, nullptr);
  ASSERT_NE(net2, nullptr);
  const CPoint grip = Body();
  vltest::MouseDown(m_view, grip);
  // The threshold is exclusive: an offset of exactly 25 stays pending and 26 starts the drag. Both
  // offsets are measured from the press, not from the previous move.
  vltest::MouseMove(m_view, grip + CPoint(25, 0), MK_LBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActDragPending) << "25 units do not start";
  vltest::MouseMove(m_view, grip + CPoint(26, 0), MK_LBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActDrag) << "26 do";
  EXPECT_EQ(m_view->GetDrawMode(), CPardoView::kDrawFloating);
  EXPECT_FALSE(ViewFrame().IsAutoSaveAllowed()) << "a lifted selection is not saved";
  const std::vector<DWORD> floating = Pixels();
  // Four quarter turns and two mirrors leave the ghost where it was.
  for (int i = 0; i < 4; ++i) Command(IDM_PLACE_ROTATE);
  // Four quarter turns and an even number of mirrors each add up to no change. Comparing pixels as
  // well as the orientation catches a ghost that drifts or leaves traces while it turns.
  for (int i = 0; i < 2; ++i) Command(IDM_PLACE_MIRROR);
  EXPECT_EQ(m_view->GetOrientation(), 0);
  EXPECT_EQ(Pixels(), floating);
  vltest::MouseMove(m_view, grip + CPoint(100, -100), MK_LBUTTON);
  vltest::PumpUntilIdle();
  SavePng("drag_ghost");
  vltest::MouseUp(m_view, grip + CPoint(100, -100));
  vltest::PumpUntilIdle();
  SavePng("drag_done");
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_TRUE(ViewFrame().IsAutoSaveAllowed());
  // The pointer went 100 pixels up, which is -100 in device coordinates and +100 on the sheet. The
  // shift is the whole distance from the grip, with the earlier stop at 26 not added to it.
  EXPECT_EQ(m_part->GetPartPosition(), start + CPoint(100, 100));
  EXPECT_EQ(m_sheet->GetStore().GetUndoCount(), steps + 1) << "one undo step";
  // The pins are wired into the same nets again.
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  // The old pin positions are empty now, so the nets are looked up at the outer wire ends, which
  // did not move. Equality shows that the rerouted wires still join each pin to its own side.
  EXPECT_EQ(PinNet(m_part, 0), NetAt(m_pin1.x - 150, m_pin1.y));
  EXPECT_EQ(PinNet(m_part, 1), NetAt(m_pin2.x + 150, m_pin2.y));
  ExpectNetsNameTheirPoints();
  // What shows is what a fresh paint shows.
  const std::vector<DWORD> after = Pixels();
  // The pixels saved above came from partial repaints after the drop. A full repaint must give the
  // same picture, otherwise the drop left stale or missing areas on the screen.
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  EXPECT_EQ(Pixels(), after);
}

TEST_F(ViewSelectTest, APressOnAnUnselectedPartSelectsItAndTheDragMovesIt) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  using Objs = std::vector<CSchemaPart*>;
  // Another object selected before: a plain press takes the part alone.
  Click(Dev(m_outline.CenterPoint().x, m_outline.top + 25));
  ASSERT_EQ(Selected(), Objs{m_across});
  const CPoint start = m_part->GetPartPosition();
  const CPoint grip = Body();
  vltest::MouseDown(m_view, grip);
  vltest::PumpUntilIdle();
  // Checked before any movement, since the selection has to change on the press for the drag that
  // follows to carry the part and leave the wire behind.
  EXPECT_EQ(Selected(), Objs{m_part}) << "the press selects";
  // The first move of 50 passes the drag threshold, and the second goes on to the final place.
  vltest::MouseMove(m_view, grip + CPoint(50, 0), MK_LBUTTON);
  vltest::MouseMove(m_view, grip + CPoint(100, -100), MK_LBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActDrag);
  vltest::MouseUp(m_view, grip + CPoint(100, -100));
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_part->GetPartPosition(), start + CPoint(100, 100));
  EXPECT_EQ(Selected(), Objs{m_part});
  // Shift on a press adds the unselected part to what was selected.
  Click(Dev(m_outline.CenterPoint().x, m_outline.top + 25));
  const CPoint moved = m_part->GetPartPosition();
  // The new grip is derived from the old one, because Body() still works from the outline saved in
  // SetUp and would point to where the part used to be.
  const CPoint grip2 = grip + CPoint(100, -100);
  vltest::MouseDown(m_view, grip2, MK_LBUTTON, vltest::kShift);
  vltest::PumpUntilIdle();
  EXPECT_EQ(Selected(), (Objs{m_part, m_across})) << "Shift adds on the press";
  vltest::MouseUp(m_view, grip2);
  vltest::PumpUntilIdle();
  // Press and release are at the same point, so the added part must not shift.
  EXPECT_EQ(m_part->GetPartPosition(), moved);
}

TEST_F(ViewSelectTest, ShiftMakesADragAMoveAndCancelPutsEverythingBack) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  Click(Body());
  const std::vector<DWORD> before = Pixels();
  const CPoint start = m_part->GetPartPosition();
  const int steps = m_sheet->GetStore().GetUndoCount();
  const CPoint grip = Body();
  vltest::MouseDown(m_view, grip);
  // Shift is held only for the move that crosses the threshold. The next move comes without it and
  // the action is still kActMove, so the choice between drag and move is made once, at the start.
  vltest::MouseMove(m_view, grip + CPoint(60, 0), MK_LBUTTON, vltest::kShift);
  vltest::MouseMove(m_view, grip + CPoint(80, 0), MK_LBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActMove);
  // Cancelled while the button is still down. The release that follows arrives with nothing
  // floating and must not place anything or add an undo step.
  Command(IDM_CANCEL_ACTION);
  vltest::MouseUp(m_view, grip + CPoint(80, 0));
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetAction(), CPardoView::kActSelect);
  EXPECT_EQ(m_part->GetPartPosition(), start);
  EXPECT_EQ(m_sheet->GetStore().GetUndoCount(), steps);
  // The cancelled move must not be reachable through redo either, or the user could bring back an
  // edit that never took place.
  EXPECT_FALSE(m_sheet->GetStore().CanRedo()) << "nothing to redo";
  EXPECT_EQ(PinNet(m_part, 1), NetAt(m_pin2.x + 150, m_pin2.y));
  EXPECT_TRUE(ViewFrame().IsAutoSaveAllowed());
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  EXPECT_EQ(vltest::TimerCount(), 0);
  (void)before;
}

TEST_F(ViewSelectTest, MiddleClickRotatesTheFloatingSelectionAndMiddleDragPans) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  Click(Body());
  const CPoint grip = Body();
  // An offset of 60 is past the drag threshold, so the selection is floating before the middle
  // button is used.
  const CPoint at = grip + CPoint(60, 0);
  vltest::MouseDown(m_view, grip);
  vltest::MouseMove(m_view, at, MK_LBUTTON);
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_view->GetDrawMode(), CPardoView::kDrawFloating);
  // The same button has two meanings, told apart by movement: released in place it turns the
  // selection a quarter, dragged it pans.
  vltest::MouseDown(m_view, at, MK_MBUTTON);
  vltest::MouseUp(m_view, at, MK_MBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_view->GetOrientation(), 1) << "a middle click rotates";
  const CPoint origin = m_sheet->GetScrollOrigin();
  vltest::MouseDown(m_view, at, MK_MBUTTON);
  // The left button is still down from the drag, so both button flags are passed, as a real mouse
  // would report them.
  vltest::MouseMove(m_view, at + CPoint(15, 0), MK_LBUTTON | MK_MBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_sheet->GetScrollOrigin(), origin) << "15 pixels are inside the dead zone";
  vltest::MouseMove(m_view, at + CPoint(60, 0), MK_LBUTTON | MK_MBUTTON);
  // Panning needs time to pass while the pointer rests outside the dead zone, so the test pumps
  // for a period instead of just until idle.
  vltest::PumpFor(30);
  vltest::MouseUp(m_view, at + CPoint(60, 0), MK_MBUTTON);
  vltest::PumpUntilIdle();
  EXPECT_GT(m_sheet->GetScrollOrigin().x, origin.x) << "a middle drag pans";
  // The orientation is still 1 from the earlier click; a rotation on this release would have made
  // it 2.
  EXPECT_EQ(m_view->GetOrientation(), 1) << "and does not rotate";
  Command(IDM_CANCEL_ACTION);
  vltest::MouseUp(m_view, at + CPoint(60, 0));
  vltest::PumpUntilIdle();
  EXPECT_EQ(vltest::TimerCount(), 0);
}

// Distances here are pixels from the window's edge, not sheet units, so the test needs no
// particular screen resolution.
TEST_F(ViewSelectTest, AutoScrollAtTheEdgeWithOneTimerThatStops) {
  const CPoint origin = m_sheet->GetScrollOrigin();
  // The edge zone covers x from 0 to 9: at 10 the sheet stays put and at 9 it scrolls. A y of 200
  // keeps the pointer away from the top edge.
  vltest::MouseMove(m_view, CPoint(10, 200), 0, vltest::kShift);
  vltest::PumpFor(30);
  EXPECT_EQ(m_sheet->GetScrollOrigin(), origin) << "10 pixels from the edge is inside";
  vltest::MouseMove(m_view, CPoint(9, 200), 0, vltest::kShift);
  vltest::PumpFor(60);
  EXPECT_LT(m_sheet->GetScrollOrigin().x, origin.x);
  // The pointer back inside ends the scrolling and its timer.
  vltest::MouseMove(m_view, CPoint(300, 200));
  vltest::PumpFor(60);
  vltest::KeyUp(m_view, VK_SHIFT);
  vltest::PumpFor(60);
  // Both the view's own record and the count of live timers must be zero, so a timer that was
  // started twice and stopped once would show up.
  EXPECT_EQ(m_view->GetScrollTimer(), 0);
  EXPECT_EQ(vltest::TimerCount(), 0);
  EXPECT_EQ(m_view->GetDrawMode(), CPardoView::kDrawNone);
}

TEST_F(ViewSelectTest, ScrollBarPacingKeepsAZoomWindowBox) {
  Command(IDM_ZOOM_WINDOW);
  // A delay of 200 leaves time for a mouse move while the scroll timer is pending. The check after
  // 20 falls inside the delay, and the further 300 outlasts it.
  m_shell.Preferences().ScrollDelay = 200;
  m_view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  vltest::MouseMove(m_view, CPoint(300, 200));
  vltest::PumpFor(20);
  EXPECT_EQ(m_view->GetDrawMode(), CPardoView::kDrawBox) << "the zoom window stays a box";
  vltest::PumpFor(300);
  EXPECT_EQ(m_view->GetScrollTimer(), 0);
  // Put back to zero before the cancel, so the long delay applies only to the scrolling above.
  m_shell.Preferences().ScrollDelay = 0;
  Command(IDM_CANCEL_ACTION);
}

TEST_F(ViewSelectTest, TheWiresNetIsOwnedUntilPlacedAndNamedByNumberAfter) {
  const int nets = m_doc->GetNetCount();
  // A wire starting on empty space: the view's own new net.
  m_view->SetAction(CPardoView::kActWire);
  // Action and draw mode are set directly instead of through a command, which puts the view
  // straight into wire drawing for the click.
  m_view->SetDrawMode(CPardoView::kDrawOrtho);
  Click(Empty());
  ASSERT_NE(m_view->GetCurrentNet(), nullptr);
  EXPECT_EQ(m_view->GetCurrentNet()->GetName().Left(2), CString("$$"));
  // The new net exists in the view but is not counted by the document, so cancelling has nothing
  // to take out of the document.
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  Command(IDM_CANCEL_ACTION);
  EXPECT_EQ(m_view->GetCurrentNet(), nullptr);
  EXPECT_EQ(m_doc->GetNetCount(), nets);
  // A wire starting on a net: that net, by number; once it is gone the
  // view finds none instead of a dangling one.
  m_view->SetAction(CPardoView::kActWire);
  m_view->SetDrawMode(CPardoView::kDrawOrtho);
  CNet* net = NetAt(m_pin2.x, m_pin2.y);
  ASSERT_NE(net, nullptr);
  Click(Dev(m_pin2.x, m_pin2.y));
  EXPECT_EQ(m_view->GetAnchor(), m_pin2);
  EXPECT_EQ(m_view->GetCurrentNet(), net);
  // The number is saved while the net surely exists; after the removals below the pointer may no
  // longer be valid and must not be followed.
  const int number = net->GetNumber();
  m_sheet->SetTransactionHandle(-2);
  // The removal reports the nets it touches in the dirty list, NetPass works after that, and nets
  // left empty are deleted last. A net can only be found empty once its objects are gone.
  m_sheet->RemoveObject(m_right, m_doc->GetDirtyNets());
  NetPass();
  m_doc->DeleteEmptyNets();
  // Compared with a fresh lookup and not with null, so the check holds whether or not the pin
  // keeps the net alive.
  EXPECT_EQ(m_view->GetCurrentNet(), m_doc->FindNetByNumber(number))
      << "looked up by number, never a pointer kept from before";
  Command(IDM_CANCEL_ACTION);
}

TEST_F(ViewSelectTest, CursorKeyStepsFiveUnitsOrAMultiple) {
  vltest::MouseMove(m_view, CPoint(300, 200));
  vltest::PumpUntilIdle();
  const CPoint at = m_view->GetCurrentPoint();
  Command(IDM_KEY_RIGHT);
  EXPECT_EQ(m_view->GetCurrentPoint().y, at.y);
  // Differences are in sheet units. The step may be a larger multiple of 5 on some screens, so
  // only the minimum and the divisibility are fixed.
  const int step = m_view->GetCurrentPoint().x - at.x;
  EXPECT_GE(step, 5);
  EXPECT_EQ(step % 5, 0);
  m_sheet->SetZoom(25);
  m_view->Invalidate();
  vltest::PumpUntilIdle();
  // Read again after the zoom change, so that the second step is measured from wherever the point
  // is now.
  const CPoint far = m_view->GetCurrentPoint();
  Command(IDM_KEY_RIGHT);
  const int coarse = m_view->GetCurrentPoint().x - far.x;
  EXPECT_GT(coarse, 5) << "5 units are less than 2 pixels at zoom 25";
  EXPECT_EQ(coarse % 5, 0);
}

TEST_F(ViewSelectTest, UndoRepaintsOnlyWhatTheStepTouched) {
  CloseView();
  EXPECT_EQ(m_sheet->FindView(), nullptr) << "no view once the window closed";
  OpenView(521, CPoint(-150, 350));
  EXPECT_EQ(m_sheet->FindView(), m_view);
  m_sheet->SetTransactionHandle(-2);
  m_sheet->RemoveObject(m_left, m_doc->GetDirtyNets());
  NetPass();
  // Paints away the area left by the removal, so that the update region read below comes from the
  // undo alone.
  vltest::PumpUntilIdle();
  m_sheet->Undo(TRUE);
  EXPECT_EQ(m_view->GetPendingRects()->GetSize(), 0) << "handed to the window";
  CRect invalid;
  // Read before any pumping, because painting would empty the update region.
  ASSERT_TRUE(m_view->GetUpdateRect(&invalid));
  // The saved pointer is used again after the removal and the undo, so undo has to bring back the
  // same object, not a copy.
  const CRect wire = m_view->SheetToDevice(m_left->GetBoundingRect().GetRect());
  CRect both;
  // The intersection equals the wire's rectangle only when the update area covers the wire
  // completely.
  both.IntersectRect(invalid, wire);
  EXPECT_TRUE(both == wire) << "the wire's area is repainted";
  EXPECT_LT(invalid.Width(), kWidth / 2) << "and not the whole window";
  vltest::PumpUntilIdle();
  EXPECT_FALSE(m_view->GetUpdateRect(&invalid));
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// A drag whose wires must go around another part: the wires come back in
// their nets, around the obstacle, as one undo step.
TEST_F(ViewSelectTest, DraggedPartsWiresRerouteAroundAnObstacle) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  // Take the wire across the body away; an obstacle below the left wire.
  m_sheet->SetTransactionHandle(-2);
  // Without the wire across the body, the routes depend only on the two pin wires and the
  // obstacle.
  m_sheet->RemoveObject(m_across, m_doc->GetDirtyNets());
  NetPass();
  // Above the left pin, in the way of the straight route up to it.
  CSymbolPart* obstacle = PlaceShape(m_doc->FindShape("RES"), "R2", m_pin1.x - 125, 125);
  const CRect block = obstacle->GetPlacedOutline().GetRect();
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  Click(Body());
  const int steps = m_sheet->GetStore().GetUndoCount();
  const std::string tracePath = std::string(VL_TEST_OUT_DIR) + "/reroute_trace.log";
  // An old log is deleted first, so lines from an earlier run cannot satisfy the search.
  std::remove(tracePath.c_str());
  ASSERT_TRUE(GetTraceLog()->Open(tracePath.c_str()));
  const CPoint grip = Body();
  vltest::MouseDown(m_view, grip);
  vltest::MouseMove(m_view, grip + CPoint(40, 0), MK_LBUTTON);
  vltest::MouseMove(m_view, grip + CPoint(0, -250), MK_LBUTTON);
  vltest::PumpUntilIdle();
  SavePng("reroute_ghost");
  vltest::MouseUp(m_view, grip + CPoint(0, -250));
  vltest::PumpUntilIdle();
  SavePng("reroute_done");
  // Closed before the file is read, so that the lines are complete on disk.
  GetTraceLog()->Close();
  EXPECT_EQ(m_part->GetPartPosition(), CPoint(100, 250));
  std::ifstream in(tracePath);
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CDrawPoint corner = m_sheet->GetFrameRect().GetPoint(0);
  // The anchor is still the grip point after the drop. The trace gives positions relative to the
  // frame's first corner, so the expected place is the anchor plus 250 upwards, less that corner.
  const CPoint anchor = m_view->GetAnchor();
  char place[160];
  std::snprintf(place, sizeof place,
                "      The points where : Grip (%d, %d), Place (%d, %d), Rotation : 0:",
                anchor.x - corner.x, anchor.y - corner.y, anchor.x - corner.x,
                anchor.y + 250 - corner.y);
  const char* lines[] = {"*Start drag by mouse", "   Move the current selection :", place,
                         "*Start reroute"};
  // Each line is searched for on its own, so their order in the log is not checked.
  for (const char* line : lines)
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\nin:\n" << trace;
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  SavePng("reroute_fresh");
  EXPECT_EQ(m_sheet->GetStore().GetUndoCount(), steps + 1);
  EXPECT_EQ(PinNet(m_part, 0), NetAt(m_pin1.x - 150, m_pin1.y));
  EXPECT_EQ(PinNet(m_part, 1), NetAt(m_pin2.x + 150, m_pin2.y));
  // Two failed lookups would also compare equal, so this makes sure that the first pin really has
  // a net.
  EXPECT_NE(PinNet(m_part, 0), nullptr);
  for (CWire* wire : LinesOfType(QS_TYPE_WIRE)) {
    // The outline is shrunk by one unit on each side: a wire running along the edge passes, one
    // that enters the body fails.
    CVlRect inside(block.left + 1, block.top + 1, block.right - 1, block.bottom - 1);
    EXPECT_FALSE(inside.IntersectsSegment(wire->GetStart().x, wire->GetStart().y,
                                          wire->GetEnd().x, wire->GetEnd().y))
        << "a wire runs through the obstacle";
  }
  ExpectNetsNameTheirPoints();
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// A free text: found by a click and by a box while the Attributes filter
// is on, never while it is off.
TEST_F(ViewSelectTest, TextsFollowTheAttributesFilter) {
  if (!UnitPerPixel()) GTEST_SKIP() << "screen is not 96 dpi";
  auto* text = new CVlText;
  text->SetText("HELLO");
  text->SetPosition(-100, 250);
  m_sheet->SetTransactionHandle(-2);
  text->AddToSheet(m_sheet, FALSE);
  m_view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  Click(Dev(-95, 255));
  EXPECT_NE(text->GetState(), 0) << "a click on the text selects it";
  Click(Empty());
  EXPECT_EQ(text->GetState(), 0);
  // Set in the preferences directly and not through a filter button, so nothing is reselected and
  // the following click alone decides.
  m_shell.Preferences().FilterAttributes = 0;
  Click(Dev(-95, 255));
  EXPECT_EQ(text->GetState(), 0) << "filtered, a click misses it";
  // The box runs from (-140, 320) to (0, 200) and so takes in the text's position at (-100, 250).
  // Only the filter can keep it out.
  vltest::Drag(m_view, Dev(-140, 320), Dev(0, 200));
  vltest::PumpUntilIdle();
  EXPECT_EQ(text->GetState(), 0) << "and so does a box";
  m_shell.Preferences().FilterAttributes = 1;
  vltest::Drag(m_view, Dev(-140, 320), Dev(0, 200));
  vltest::PumpUntilIdle();
  EXPECT_NE(text->GetState(), 0) << "unfiltered, the box takes it";
}

// The clipboard's picture of a selection: a PNG of what is selected, none
// for an empty selection.
TEST_F(ViewSelectTest, SelectionPictureIsAPngOfTheSelection) {
  std::vector<BYTE> png;
  EXPECT_FALSE(CViewSelectionPicture::Render(m_view, png));
  Click(Body());
  ASSERT_TRUE(CViewSelectionPicture::Render(m_view, png));
  // The size is checked with an assert, since the comparison below reads eight bytes from the
  // start of the buffer.
  ASSERT_GT(png.size(), 8u);
  const BYTE signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
}

}  // namespace
}  // namespace view_test

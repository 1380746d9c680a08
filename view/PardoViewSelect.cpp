/*
 * Runs the editing view's live feedback, hit tests and selection, and finishes or abandons moves
 * and placements. UpdatePointer drives the feedback: cross hair, rubber band and ghost are drawn
 * in XOR and erased by drawing them again from the same state. Code that changes the selection or
 * the feedback bits therefore takes the feedback down first and shows it again afterwards. The
 * selection itself is the state of the sheet's objects; the two cache arrays just list it for the
 * ghost. MoveSelection, PlaceSelection and EndAction share the anchor, end point and orientation,
 * or the action and draw mode, with the drawing code.
 */
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/services/ShellServices.h"
#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/gdi/ClientDC.h"
#include "platform/qsdraw/ColorArray.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"
#include "view/PardoView.h"
#include "view/NetTipWnd.h"
#include "view/ViewFrame.h"
#include "view/draw/SchemaDraw.h"

namespace {

// A colour missing from the table comes back as white, so callers need no check of their own.
COLORREF TableColor(int id) {
  const CColorInfo* info = Shell().Colors().GetColorByID(id);
  return info != nullptr ? info->GetColor() : RGB(255, 255, 255);
}

// In XOR mode white flips every colour bit of the pixel below it.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A draw context on the view's client area with the view's mapping, in XOR
// when asked (the feedback), the document's variant given.
class CViewDraw {
 public:
  // The DC gets the view's mapping before the draw scope is set up on it. That is why the scope is
  // optional: it cannot be built in the member list ahead of OnPrepareDC.
  CViewDraw(CPardoView* view, BOOL xorMode) : m_dc(view) {
    view->OnPrepareDC(&m_dc);
    CSheet* sheet = view->GetSheet();
    CPardoDoc* doc = sheet != nullptr ? sheet->GetDocument() : nullptr;
    m_scope.emplace(&m_dc, doc);
    m_scope->Draw().m_pActiveVariant = doc != nullptr ? doc->GetActiveVariant() : nullptr;
    if (xorMode) m_scope->Draw().SetXorMode(TRUE);
  }
  CSchemaDraw& Draw() { return m_scope->Draw(); }
  CDC& DC() { return m_dc; }

 private:
  // Declared before the scope, so it is destroyed after it: the scope refers to this DC until its
  // own end.
  CClientDC m_dc;
  std::optional<CSchemaDrawScope> m_scope;
};

}  // namespace

// --- Pointer ---

int CPardoView::SnapStep() const {
  // Fine snapping wins over the rest with a step of 1. An idle view snaps to 5, and any draw mode
  // to the sheet's grid, or to the default grid without a sheet.
  if (m_bFineSnap) return 1;
  if (m_nDrawMode == kDrawNone) return 5;
  return m_pSheet != nullptr ? m_pSheet->GetGrid() : CSheet::kGrid;
}

// This corner is the origin of both the snap grid and the coordinates in the status bar, so the
// two agree wherever the frame lies.
static CPoint FrameCorner(const CSheet* sheet) {
  if (sheet == nullptr) return CPoint(0, 0);
  const CDrawPoint& p = sheet->GetFrameRect().GetPoint(0);
  return CPoint(p.x, p.y);
}

// Mode 0 follows the pointer, mode 1 draws the feedback and mode 2 erases it. A move erases at the
// old point, changes m_ptCurrent and draws at the new one. m_bFeedbackDrawn keeps drawing and
// erasing in pairs, since a second XOR pass would undo the first.
void CPardoView::UpdatePointer(int mode, const CPoint* client) {
  if (m_pSheet == nullptr || m_hWnd == nullptr) return;
  const int step = SnapStep();
  const CPoint corner = FrameCorner(m_pSheet);
  // Hidden feedback is never drawn.
  if (mode == 1 && (m_bFeedbackDrawn || !m_bFeedbackShown)) return;
  if (mode == 2 && !m_bFeedbackDrawn) return;
  if (mode == 0 && !m_bFeedbackDrawn) {
    // The pointer follows while the feedback is hidden; only the drawing
    // waits (a Shift+click hits where it clicks).
    if (client != nullptr) {
      const CPoint snapped = viewmath::SnapPoint(DevicePointToSheet(*client), corner, step);
      if (snapped != m_ptCurrent) {
        m_ptPrevious = m_ptCurrent;
        m_ptCurrent = snapped;
      }
    }
    ViewFrame().SetStatusCoordinates(m_ptCurrent.x - corner.x, m_ptCurrent.y - corner.y);
    // Feedback a scroll took away comes back at the pointer.
    if (m_bFeedbackShown && !m_bScrolled) UpdatePointer(1, nullptr);
    return;
  }
  CRect visible;
  GetVisibleRect(visible);
  // Modes 1 and 2 ignore the client point and snap the current one again, because the step may
  // have changed with the draw mode.
  const CPoint raw = mode == 0 && client != nullptr ? DevicePointToSheet(*client) : m_ptCurrent;
  const CPoint snapped = viewmath::SnapPoint(raw, corner, step);
  // A move within the same snap cell ends here, which spares a needless erase and redraw.
  if (mode == 0 && snapped == m_ptCurrent) return;
  // Each step of the pointer hides the tip and restarts its timer, so the timer runs out once the
  // pointer has rested for 500 ms.
  if (IsWireStarted()) {
    HideNetTip(FALSE);
    SetTimer(kTimerNetTip, 500);
  }
  // Must come before m_ptCurrent changes: the placement image is erased by drawing it again, which
  // works just at the point where it was drawn.
  UpdatePlacementFeedback(TRUE);
  if (m_nFeedback & kFbPlacement) SetTimer(kTimerPlacement, 100);
  {
    // The inner block ends this XOR context before UpdateSnapTarget opens a DC of its own.
    CViewDraw view(this, TRUE);
    CSchemaDraw& draw = view.Draw();
    // After a scroll the old feedback is no longer on the screen, and drawing it "away" would put
    // it there instead.
    if ((mode == 0 || mode == 2) && !m_bScrolled) {
      DrawCrossHair(&draw, visible);
      DrawRubberBand(&draw, TRUE);
      DrawSelectionGhost(&draw);
    }
    if (mode == 2) {
      m_ptCurrent = snapped;
      m_bFeedbackDrawn = FALSE;
    } else if (!m_bScrolled) {
      m_ptPrevious = m_ptCurrent;
      m_ptCurrent = snapped;
      DrawCrossHair(&draw, visible);
      DrawRubberBand(&draw, FALSE);
      DrawSelectionGhost(&draw);
      m_bFeedbackDrawn = TRUE;
    }
  }
  ViewFrame().SetStatusCoordinates(m_ptCurrent.x - corner.x, m_ptCurrent.y - corner.y);
  // Comes after m_ptCurrent has its new value, because the search for a connection runs around
  // that point.
  if (m_nAction == kActWire || m_nAction == kActBus) UpdateSnapTarget(mode);
  if (m_nAction == kActPlaceAttribute && mode == 0) UpdateAttributeHover(0);
}

BOOL CPardoView::IsWireStarted() const {
  // Relies on the order of the draw modes: each one from kDrawAutoWire to kDrawAnyAngle counts as
  // wire drawing, so a mode added between them does too.
  return m_nDrawMode >= kDrawAutoWire && m_nDrawMode <= kDrawAnyAngle && m_bActionStarted &&
         m_nAction == kActWire;
}

// --- Showing and hiding ---

BOOL CPardoView::PointerInside() {
  // The mouse message being handled says where the pointer is; between
  // messages the last one does, until the pointer is reported gone.
  const MSG* msg = CWnd::GetCurrentMessage();
  // The messages in this range carry client coordinates. The wheel message, which follows
  // WM_MBUTTONDBLCLK, carries screen coordinates and has to stay out. The signed macros keep
  // points left of or above the window negative while the mouse is captured.
  if (msg != nullptr && msg->hwnd == m_hWnd && msg->message >= WM_MOUSEMOVE &&
      msg->message <= WM_MBUTTONDBLCLK) {
    CRect client;
    GetClientRect(&client);
    m_pointerInside = client.PtInRect(CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
  }
  return m_pointerInside ? TRUE : FALSE;
}

// A plain flag and not a counter: the first show after several hides brings the feedback back.
// While hidden, the bits are parked in m_nFeedbackSaved. A show is refused while the pointer is
// outside the window.
void CPardoView::UpdateFeedbackVisibility(BOOL show) {
  if (show) {
    if (m_bFeedbackShown || m_hWnd == nullptr || !PointerInside()) return;
    m_bFeedbackShown = TRUE;
    m_nFeedback = m_nFeedbackSaved;
    m_nFeedbackSaved = 0;
    UpdatePointer(1, nullptr);
  } else if (m_bFeedbackShown) {
    // The erase needs the bits still set, since each drawing method tests them; clearing them
    // first would leave the lines on the screen.
    UpdatePointer(2, nullptr);
    m_nFeedbackSaved = m_nFeedback;
    m_nFeedback = 0;
    m_bFeedbackShown = FALSE;
  }
}

// Erases with the old bits, changes them, then draws with the new ones. The caches are emptied in
// between, after the erase has used the same lists as the drawing before it.
void CPardoView::SetFeedbackBits(BYTE bits, BOOL on) {
  UpdatePointer(2, nullptr);
  m_selObjectsCache.RemoveAll();
  m_selTextsCache.RemoveAll();
  // While the feedback is hidden the change goes to the saved bits, so it takes effect at the next
  // show and is not lost.
  BYTE& set = m_bFeedbackShown ? m_nFeedback : m_nFeedbackSaved;
  set = on ? static_cast<BYTE>(set | bits) : static_cast<BYTE>(set & ~bits);
  if (!(m_nFeedback & kFbPlacement) && m_hWnd != nullptr) KillTimer(kTimerPlacement);
  UpdatePointer(1, nullptr);
}

// With hasSelection set, the next DrawSelectionGhost fills the emptied lists from the sheet again.
void CPardoView::ResetFeedbackLists(BOOL hasSelection) {
  m_bHasSelection = hasSelection;
  m_selObjectsCache.RemoveAll();
  m_selTextsCache.RemoveAll();
}

// Brings the view back to a neutral state between two actions. The feedback is hidden first and
// shown last, so nothing is drawn from half-changed modes.
void CPardoView::ResetEditMode() {
  UpdateFeedbackVisibility(FALSE);
  m_inPlaceEdit.Finish(TRUE);
  // Whatever ends the action ends its scrolling.
  StopScrolling();
  if (CPardoDoc* doc = GetDocument()) doc->m_bClashRenamingOff = FALSE;
  m_autoWire.ClearRequests();
  HideNetTip(FALSE);
  m_nDrawMode = kDrawNone;
  m_nSavedDrawMode = 0;
  // The hover highlight belongs to the attribute placement being reset.
  const bool placingAttribute = m_nAction == kActPlaceAttribute;
  // The two shape actions outlive the reset; all others fall back to selecting.
  if (m_nAction != kActNewShape && m_nAction != kActEditShape) m_nAction = kActSelect;
  m_bActionStarted = FALSE;
  if (placingAttribute) UpdateAttributeHover(2);
  UpdateSnapTarget(2);
  ViewFrame().SetPromptText(CString());
  // Normally the feedback is hidden here, so these bits are cleared in the saved set and the show
  // that follows restores what is left, such as the cross hair.
  SetFeedbackBits(kFbBox | kFbBand | kFbGhost | kFbPlacement, FALSE);
  UpdateFeedbackVisibility(TRUE);
}

// One wire must hold both points. Two wires that meet end to end between them do not count, and
// buses are not looked at.
BOOL CPardoView::BothOnOneWire(const CPoint& a, const CPoint& b) {
  if (m_pSheet == nullptr) return FALSE;
  for (int i = 0; i < m_pSheet->GetObjectCount(); ++i) {
    CSchemaPart* object = m_pSheet->GetObjectAt(i);
    if (object == nullptr || object->GetType() != QS_TYPE_WIRE) continue;
    const CVlLine& line = static_cast<CWire*>(object)->GetLine();
    if (CSheet::IsPointOnLine(line, a, FALSE) && CSheet::IsPointOnLine(line, b, FALSE))
      return TRUE;
  }
  return FALSE;
}

// Returns the square around the circle through start and end whose centre is the point of their
// perpendicular bisector nearest the pointer. For start (0,0), end (100,0) and pointer (30,40) the
// centre is (50,40), the radius 64 and the result (-14,-24,114,104).
CRect CPardoView::GetArcCircle(const CPoint& start, const CPoint& end, const CPoint& pointer) {
  const int a = start.x, b = start.y, c = end.x, d = end.y, e = pointer.x, f = pointer.y;
  int cx = (c + a + 1) / 2, cy = f;
  // Points at equal height take the centre straight from the pointer's y. Coinciding points go the
  // same way, which keeps them from the division below, where the squared distance would be zero.
  if (b != d) {
    const int ymid = (d + b + 1) / 2;
    if (a == c) {
      cx = e;
      cy = ymid;
    } else {
      // Projects the pointer onto the bisector. With start (0,0), end (100,100) and pointer
      // (80,0), t is -0.1 and the centre (90,10), as far from the start as from the end.
      const double dx = a - c, dy = b - d;
      const double t = (dx * ((c + a + 1) / 2 - e) + (d - b) * static_cast<double>(f - ymid)) /
                       (dx * dx + dy * dy);
      cx = e + static_cast<int>(dx * t);
      cy = f + static_cast<int>(dy * t);
    }
  }
  const double ry = static_cast<double>(cy) - b, rx = static_cast<double>(cx) - a;
  const int r = static_cast<int>(std::sqrt(ry * ry + rx * rx));
  return CRect(cx - r, cy - r, cx + r, cy + r);
}

// --- Feedback elements ---

void CPardoView::DrawCrossHair(CSchemaDraw* draw, const CRect& visible) {
  // Draws the selection box and the cross hair, each under its own bit. A cursor mode of 0 turns
  // off the cross hair but not the box.
  if (!(m_nFeedback & (kFbCross | kFbBox))) return;
  const int x = m_ptCurrent.x, y = m_ptCurrent.y;
  if (m_nFeedback & kFbBox) {
    draw->SelectPen(PS_SOLID, 1, kWhite);
    draw->MoveTo(m_ptAnchor.x, m_ptAnchor.y);
    draw->LineTo(x, m_ptAnchor.y);
    draw->LineTo(x, y);
    draw->LineTo(m_ptAnchor.x, y);
    draw->LineTo(m_ptAnchor.x, m_ptAnchor.y);
  }
  const int mode = Shell().Preferences().CursorMode;
  if (!(m_nFeedback & kFbCross) || mode == 0) return;
  // The gap around the pointer shrinks as the zoom value grows: 10000 / 100 leaves 100 units on
  // each side, 10000 / 200 leaves 50.
  const int g = 10000 / MappedZoom();
  const COLORREF cross = TableColor(VL_COLOR_CROSS_HAIR);
  draw->SelectPen(PS_SOLID, 1, cross);
  // The rectangle may come in either order on both axes, so it is sorted here. The top is the
  // larger y, as y grows upwards in these coordinates.
  const int left = visible.left < visible.right ? visible.left : visible.right;
  const int right = visible.left < visible.right ? visible.right : visible.left;
  const int top = visible.top > visible.bottom ? visible.top : visible.bottom;
  const int bottom = visible.top > visible.bottom ? visible.bottom : visible.top;
  draw->Line(left, y, x - g, y);
  draw->Line(right, y, x + g, y);
  draw->Line(x, top, x, y + g);
  draw->Line(x, bottom, x, y - g);
  // Modes 2 and 3 fill the gap: a small cross reaches a quarter of it, and white lines run from
  // there to the gap's edge. With a gap of 100 the change lies 25 from the pointer.
  if (mode == 2 || mode == 3) {
    const int h = g >> 2;
    draw->Line(x - h, y, x + h, y);
    draw->Line(x, y - h, x, y + h);
    draw->SelectPen(PS_SOLID, 1, kWhite);
    draw->Line(x, y - g, x, y - h);
    draw->Line(x, y + g, x, y + h);
    draw->Line(x - g, y, x - h, y);
    draw->Line(x + g, y, x + h, y);
  }
}

// The array holds points made with new, which RemoveAll alone would not free.
void CPardoView::ClearRubberBand() {
  for (INT_PTR i = 0; i < m_rubberBandPoints.GetSize(); ++i)
    delete static_cast<CPoint*>(m_rubberBandPoints.GetAt(i));
  m_rubberBandPoints.RemoveAll();
}

// Erasing replays the stored points instead of computing them anew, because the segment direction
// may have flipped since they were drawn.
void CPardoView::DrawRubberBand(CSchemaDraw* draw, BOOL erase) {
  if (!m_bActionStarted || !(m_nFeedback & kFbBand) || m_pSheet == nullptr) return;
  const COLORREF color = m_nAction == kActWire  ? TableColor(VL_COLOR_WIRE)
                         : m_nAction == kActBus ? TableColor(VL_COLOR_BUS)
                                                : kWhite;
  auto polyline = [&]() {
    if (m_rubberBandPoints.GetSize() < 2) return;
    draw->SelectPen(PS_DASH, 2, color);
    const CPoint* first = static_cast<CPoint*>(m_rubberBandPoints.GetAt(0));
    draw->MoveTo(first->x, first->y);
    for (INT_PTR i = 1; i < m_rubberBandPoints.GetSize(); ++i) {
      const CPoint* p = static_cast<CPoint*>(m_rubberBandPoints.GetAt(i));
      draw->LineTo(p->x, p->y);
    }
  };
  if (erase) {
    polyline();
    ClearRubberBand();
  } else {
    ClearRubberBand();
    const CPoint p = m_ptCurrent, a = m_ptAnchor;
    auto add = [&](int x, int y) { m_rubberBandPoints.Add(new CPoint(x, y)); };
    switch (m_nDrawMode) {
      // A right-angled path from the pointer back to the anchor. With the anchor at (0,0) and the
      // pointer at (100,50), direction 0 bends at (0,50) and any other at (100,0).
      case kDrawOrtho: {
        add(p.x, p.y);
        if (m_nSegmentDir == 0)
          add(a.x, p.y);
        else
          add(p.x, a.y);
        add(a.x, a.y);
        const CPoint q = m_ptPrevious;
        // Once the pointer reaches or crosses the anchor's own line, the other leg takes over as
        // the first. The points are already stored by then, so the new direction shows from the
        // next drawing on.
        if (m_nSegmentDir == 0 && ((q.y > a.y && p.y <= a.y) || (q.y < a.y && p.y >= a.y)))
          m_nSegmentDir = 1;
        else if (m_nSegmentDir == 1 && ((q.x > a.x && p.x <= a.x) || (q.x < a.x && p.x >= a.x)))
          m_nSegmentDir = 0;
        break;
      }
      case kDraw45: {
        // The diagonal is as long as the shorter offset. From (0,0) to (100,30) direction 2 runs
        // diagonally to (30,30) and then straight; the others run straight to (70,0) and finish
        // diagonally.
        const int d = std::min(std::abs(a.x - p.x), std::abs(a.y - p.y));
        const int sx = p.x > a.x ? 1 : -1, sy = p.y > a.y ? 1 : -1;
        add(p.x, p.y);
        if (m_nSegmentDir == 2)
          add(a.x + sx * d, a.y + sy * d);
        else
          add(p.x - sx * d, p.y - sy * d);
        add(a.x, a.y);
        break;
      }
      case kDrawRect:
        add(p.x, a.y);
        add(p.x, p.y);
        add(a.x, p.y);
        add(a.x, a.y);
        add(p.x, a.y);
        break;
      default:
        // Other modes get a straight line, except while placing, where the ghost alone shows the
        // position.
        if (m_nAction != kActPlace && m_nAction != kActPlaceAttribute) {
          add(p.x, p.y);
          add(a.x, a.y);
        }
        break;
    }
    if (m_rubberBandPoints.GetSize() == 1) ClearRubberBand();
    polyline();
  }
  // The circle is not stored: it is computed from the anchor and m_ptCurrent when drawn and when
  // erased, so neither may change in between. Equal start and end points make the arc a full
  // circle.
  if (m_nDrawMode == kDrawCircle) {
    const double dx = static_cast<double>(m_ptCurrent.x) - m_ptAnchor.x;
    const double dy = static_cast<double>(m_ptCurrent.y) - m_ptAnchor.y;
    const int r = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    draw->SelectPen(PS_DASH, 1, kWhite);
    draw->Arc(m_ptAnchor.x - r, m_ptAnchor.y - r, m_ptAnchor.x + r, m_ptAnchor.y + r,
              m_ptAnchor.x + r, m_ptAnchor.y, m_ptAnchor.x + r, m_ptAnchor.y);
  }
}

// Uses the negated anchor, the pointer and the orientation, as MoveSelection and PlaceSelection
// later do with m_ptEnd, so that the ghost shows where the objects will land.
CPoint CPardoView::GhostPoint(const CPoint& p) const {
  return CSheet::PlacePoint(p, -m_ptAnchor, m_ptCurrent, m_nOrientation);
}

void CPardoView::DrawSelectionGhost(CSchemaDraw* draw) {
  if (!(m_nFeedback & kFbGhost) || m_pSheet == nullptr) return;
  // The lists are filled on first need and then kept, so that erasing goes over the same objects
  // as drawing and a move need not search the sheet each time.
  if (m_bHasSelection && m_selObjectsCache.GetSize() == 0 && m_selTextsCache.GetSize() == 0)
    m_pSheet->GetSelection(&m_selObjectsCache, &m_selTextsCache);
  for (INT_PTR i = 0; i < m_selObjectsCache.GetSize(); ++i) {
    auto* object = static_cast<CSchemaPart*>(m_selObjectsCache.GetAt(i));
    if (object->GetType() == QS_TYPE_SYMBOLPART) {
      const CRect outline = static_cast<CSymbolPart*>(object)->GetPlacedOutline().GetRect();
      // Two opposite corners are enough as long as the orientation turns by right angles or
      // mirrors. Parts appear as this plain frame here, and UpdatePlacementFeedback draws them in
      // full.
      const CPoint a = GhostPoint(outline.TopLeft()), b = GhostPoint(outline.BottomRight());
      draw->SelectPen(PS_SOLID, 1, TableColor(VL_COLOR_CROSS_HAIR));
      draw->MoveTo(a.x, a.y);
      draw->LineTo(b.x, a.y);
      draw->LineTo(b.x, b.y);
      draw->LineTo(a.x, b.y);
      draw->LineTo(a.x, a.y);
    } else {
      object->DrawTransformed(draw, -m_ptAnchor, m_ptCurrent, m_nOrientation, 0);
    }
  }
  // In a drag the from end of each request moves with the selection while the to end stays, so
  // these lines show what will have to be connected.
  if (m_nAction == kActDrag) {
    draw->SelectPen(PS_SOLID, 1, kWhite);
    for (int i = 0; i < m_autoWire.GetRequestCount(); ++i) {
      const CRouteRequest* request = m_autoWire.GetRequest(i);
      const CPoint from = GhostPoint(request->GetFromPoint());
      const CPoint to = request->GetToPoint();
      draw->Line(from.x, from.y, to.x, to.y);
    }
  }
  for (INT_PTR i = 0; i < m_selTextsCache.GetSize(); ++i) {
    auto* text = static_cast<CVlText*>(m_selTextsCache.GetAt(i));
    CSchemaPart* owner = text->GetOwnerObject();
    const BYTE type = owner != nullptr ? owner->GetType() : 0;
    if (owner == nullptr || type == QS_TYPE_WIRE || type == QS_TYPE_BUS)
      text->DrawTransformed(draw, -m_ptAnchor, m_ptCurrent, m_nOrientation, 0);
    else
      DrawMovedText(text, draw, -m_ptAnchor, m_ptCurrent, m_nOrientation);
  }
  // A single text that belongs to an object gets a line from its anchor point to the pointer, so
  // the user sees what it belongs to while moving it.
  if (m_selObjectsCache.GetSize() == 0 && m_selTextsCache.GetSize() == 1) {
    auto* text = static_cast<CVlText*>(m_selTextsCache.GetAt(0));
    if (text->GetOwnerObject() != nullptr) {
      CPoint anchor;
      text->GetAnchorPoint(anchor, m_ptCurrent);
      draw->SelectPen(PS_SOLID, 1, kWhite);
      draw->Line(anchor.x, anchor.y, m_ptCurrent.x, m_ptCurrent.y);
    }
  }
}

void CPardoView::UpdatePlacementFeedback(BOOL erase) {
  if (!(m_nFeedback & kFbPlacement) || m_pSheet == nullptr || m_hWnd == nullptr) return;
  // Goes on only when the image's state has to change. Drawing twice or erasing twice would invert
  // the picture, as both are the same XOR drawing.
  if (erase != m_bPlacementGhostDrawn) return;
  CViewDraw view(this, TRUE);
  for (INT_PTR i = 0; i < m_selObjectsCache.GetSize(); ++i) {
    auto* object = static_cast<CSchemaPart*>(m_selObjectsCache.GetAt(i));
    const BYTE type = object->GetType();
    if (type == QS_TYPE_SYMBOLPART || type == QS_TYPE_SHEET)
      object->DrawTransformed(&view.Draw(), -m_ptAnchor, m_ptCurrent, m_nOrientation, 0);
  }
  m_bPlacementGhostDrawn = !erase;
}

// --- Connection snapping ---

BOOL CPardoView::FindSnapConnection(CPoint& point) {
  if (m_bNoConnectionSnap || m_pSheet == nullptr) return FALSE;
  const int g = m_pSheet->GetGrid();
  // The limit is a squared distance of half the squared grid, which is half the diagonal of a grid
  // cell. For a grid of 100 it is 5000, a distance of about 70.7, and the search square reaches 72
  // to each side.
  long long limit = static_cast<long long>(g) * g / 2;
  CConnection* best = nullptr;
  // Only points within the limit's square can win; the index answers them
  // in list order, as the scan of the list would meet them.
  const int reach = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(limit)))) + 1;
  std::vector<CConnection*> candidates;
  m_pSheet->CollectPointsIn(CSheetIndex::Widen(m_ptCurrent.x, -reach), CSheetIndex::Widen(m_ptCurrent.y, -reach),
                            CSheetIndex::Widen(m_ptCurrent.x, reach), CSheetIndex::Widen(m_ptCurrent.y, reach),
                            candidates);
  for (CConnection* c : candidates) {
    if (c == nullptr || !c->IsActive()) continue;
    const double dx = static_cast<double>(c->GetX()) - m_ptCurrent.x;
    const double dy = static_cast<double>(c->GetY()) - m_ptCurrent.y;
    const double d2 = dx * dx + dy * dy;
    // The limit shrinks to the best distance so far. As an equal distance still passes, the last
    // of several equally near connections wins.
    if (d2 <= static_cast<double>(limit)) {
      best = c;
      limit = static_cast<long long>(d2);
    }
  }
  if (best == nullptr) return FALSE;
  // The point where the running action began is not offered, which would give a segment of no
  // length.
  if (m_bActionStarted && best->GetPosition() == m_ptAnchor) return FALSE;
  CString text;
  if (best->GetNet() != nullptr)
    text = "Net name : " + best->GetNet()->GetName() + " ";
  else
    text = "Net not found ";
  AppendSnapPinDetails(best, text);
  ViewFrame().SetStatusText(text);
  point = best->GetPosition();
  return TRUE;
}

// Moves the cross that marks the connection in reach. Mode 1 draws without erasing, mode 2 erases
// without drawing, and mode 0 does both as needed. m_bSnapTargetValid says whether a mark is on
// the screen.
void CPardoView::UpdateSnapTarget(int mode) {
  if (m_hWnd == nullptr || m_pSheet == nullptr) return;
  CPoint found;
  const BOOL hit = FindSnapConnection(found);
  if (!hit) ViewFrame().SetStatusText(CString());
  // The same target again needs no drawing; this avoids flicker while the pointer moves near it.
  if (hit && m_bSnapTargetValid && found == m_ptSnapTarget && mode == 0) return;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
  CPen* old = dc.SelectObject(&pen);
  const int rop = dc.SetROP2(R2_XORPEN);
  auto mark = [&](const CPoint& p) {
    dc.MoveTo(p.x - 50, p.y - 50);
    dc.LineTo(p.x + 50, p.y + 50);
    dc.MoveTo(p.x - 50, p.y + 50);
    dc.LineTo(p.x + 50, p.y - 50);
  };
  if (m_bSnapTargetValid && mode != 1) {
    mark(m_ptSnapTarget);
    // Shifts the remembered point off the old target, so that it no longer equals the place of the
    // erased mark.
    m_ptSnapTarget.Offset(1, 1);
    m_bSnapTargetValid = FALSE;
  }
  if (hit) {
    m_ptSnapTarget = found;
    if (mode != 2) {
      mark(found);
      m_bSnapTargetValid = TRUE;
    }
  }
  // The old pen goes back before the local one is destroyed, as a pen must not be deleted while
  // selected into a DC.
  dc.SetROP2(rop);
  dc.SelectObject(old);
}

// UpdateAttributeHover: PardoViewMarks.cpp.

// --- Hit tests ---

BOOL CPardoView::PassesFilter(const CSchemaPart* object) const {
  // A symbol part must pass the parts filter and its symbol must be used in the active variant.
  // Sheets are refused outright, and types without a filter of their own pass.
  const CPreferences& prefs = Shell().Preferences();
  switch (object->GetType()) {
    case QS_TYPE_SYMBOLPART: {
      if (!prefs.FilterParts) return FALSE;
      const CSymbol* symbol = static_cast<const CSymbolPart*>(object)->GetOwner();
      const CPardoDoc* doc = GetDocument();
      return symbol != nullptr &&
             symbol->UsesDesignVariant(doc != nullptr ? doc->GetActiveVariant() : nullptr);
    }
    case QS_TYPE_WIRE: return prefs.FilterWires != 0;
    case QS_TYPE_BUS: return prefs.FilterBusses != 0;
    case QS_TYPE_SHEET: return FALSE;
    case QS_TYPE_SHEETLINE:
    case QS_TYPE_SHEETARC:
    case QS_TYPE_SHEETRECT: return prefs.FilterRemarkLines != 0;
    case QS_TYPE_TEXT:
    case QS_TYPE_ATTRIBUTE: return prefs.FilterAttributes != 0;
    default: return TRUE;
  }
}

// Type 0 stands for "nothing found yet". The candidate is used without a check, so it must not be
// null.
CSchemaPart* CPardoView::PickByPriority(CSchemaPart* best, CSchemaPart* candidate) const {
  return viewmath::KeepsBest(best != nullptr ? best->GetType() : 0, candidate->GetType())
             ? best
             : candidate;
}

BOOL CPardoView::HitTestObject(int x, int y, CSchemaPart*& object) {
  object = nullptr;
  if (m_pSheet == nullptr || m_nDrawMode == kDrawBox) return FALSE;
  // Wires and buses far from the point are passed over through the sheet's
  // position index; the scan keeps store order, so the priority table
  // decides as it would over every object.
  const int reach = static_cast<int>(std::ceil(CWire::kHitDistance)) + 1;
  std::vector<CWire*> near;
  m_pSheet->CollectLinesNear(CSheetIndex::Widen(x, -reach), CSheetIndex::Widen(y, -reach),
                             CSheetIndex::Widen(x, reach), CSheetIndex::Widen(y, reach), near);
  // Turns the index's answer into a set for quick lookup. Only wires and buses are tested against
  // it; the other types go straight to their own hit test.
  const std::unordered_set<const CSchemaPart*> nearLines(near.begin(), near.end());
  for (int i = 0; i < m_pSheet->GetObjectCount(); ++i) {
    CSchemaPart* candidate = m_pSheet->GetObjectAt(i);
    if (candidate == nullptr) continue;
    const BYTE type = candidate->GetType();
    if ((type == QS_TYPE_WIRE || type == QS_TYPE_BUS) && !nearLines.count(candidate)) continue;
    if (!PassesFilter(candidate) || !candidate->HitTest(x, y)) continue;
    // The scan does not stop at the first hit, as a later object may rank higher by type.
    object = PickByPriority(object, candidate);
  }
  return object != nullptr;
}

// Works in two ways. Without select it returns the first visible text that overlaps the box. With
// select it selects all such texts, leaves found null and returns FALSE, so the result says
// nothing about what was selected.
BOOL CPardoView::HitTestText(int x1, int y1, int x2, int y2, CVlText*& found, BOOL select) {
  found = nullptr;
  if (m_pSheet == nullptr || !Shell().Preferences().FilterAttributes) return FALSE;
  const CPreferences& prefs = Shell().Preferences();
  CClientDC dc(this);
  OnPrepareDC(&dc);
  // Created when the first text is selected, so a plain hit test sets up no drawing scope.
  std::optional<CViewDraw> redraw;
  // `measured` is what shows in its place: the display form of a part's
  // reference text.
  auto consider = [&](CVlText* text, const CVlText* measured = nullptr) -> bool {
    if (text == nullptr) return false;
    const CString keyword =
        text->GetType() == QS_TYPE_ATTRIBUTE ? static_cast<CVlAttribute*>(text)->GetKeyword() : CString();
    if (!prefs.IsAttributeShown(text->GetDisplayMode() == 0, text->GetTextType(), keyword.GetString()))
      return false;
    const CVlRect box = (measured != nullptr ? measured : text)->GetTextExtent(&dc, TRUE);
    if (!box.Overlaps(x1, y1, x2, y2)) return false;
    if (!select) {
      found = text;
      return true;
    }
    if (!redraw) redraw.emplace(this, FALSE);
    text->SetState(1, &redraw->Draw(), TRUE);
    return false;
  };
  CPardoDoc* doc = GetDocument();
  for (int i = 0; i < m_pSheet->GetObjectCount(); ++i) {
    CSchemaPart* object = m_pSheet->GetObjectAt(i);
    if (object == nullptr) continue;
    const BYTE type = object->GetType();
    if (type == QS_TYPE_SYMBOLPART) {
      auto* part = static_cast<CSymbolPart*>(object);
      if (part->GetOwner() == nullptr ||
          !part->GetOwner()->UsesDesignVariant(doc != nullptr ? doc->GetActiveVariant() : nullptr))
        continue;
      if (prefs.ReferenceDesignator && part->GetOwner()->IsInNetlist()) {
        CVlText& reference = part->GetPartText();
        // The copy carries the displayed form and is there to be measured; what is returned or
        // selected is the part's own text.
        std::unique_ptr<CVlText> shown(static_cast<CVlText*>(reference.Duplicate()));
        shown->SetText(DisplayedTextOf(&reference, part));
        if (consider(&reference, shown.get())) return TRUE;
      }
      // Runs from the last attribute to the first, so where attributes of one part overlap, the
      // later one is hit.
      for (int k = part->GetAttributeCount(); k-- > 0;)
        if (consider(part->GetAttribute(k))) return TRUE;
      if (prefs.PinNumbers) {
        for (int p = 0; p < part->GetPartPinCount(); ++p) {
          CSymbolPartPin* pin = part->GetPartPin(p);
          if (pin == nullptr) continue;
          if (consider(&pin->GetNumberText())) return TRUE;
          for (int k = 0; k < pin->GetAttributeCount(); ++k)
            if (consider(pin->GetAttribute(k))) return TRUE;
        }
      }
    } else if (type == QS_TYPE_WIRE || type == QS_TYPE_BUS) {
      auto* line = static_cast<CSchemaAttributePart*>(object);
      for (int k = 0; k < line->GetAttributeCount(); ++k)
        if (consider(line->GetAttribute(k))) return TRUE;
    } else if (type == QS_TYPE_TEXT || type == QS_TYPE_ATTRIBUTE) {
      if (consider(static_cast<CVlText*>(object))) return TRUE;
    }
  }
  return FALSE;
}

// --- Selection ---

void CPardoView::SelectInRect(int x1, int y1, int x2, int y2, UINT flags) {
  ActivateDocument();
  // The box is kept as given, before it is normalized, so the corners stay in the order they were
  // drawn.
  m_rectLastBox = CRect(x1, y1, x2, y2);
  m_bLastBoxValid = TRUE;
  m_nOrientation = 0;
  if (m_pSheet == nullptr) return;
  CRect box(x1, y1, x2, y2);
  box.NormalizeRect();
  if (m_nDrawMode != kDrawBox) {
    // Selected objects are redrawn in plain mode. Drawing over XOR lines would leave pieces of
    // them behind at the next erase, so the feedback is taken down meanwhile.
    UpdateFeedbackVisibility(FALSE);
    {
      CViewDraw view(this, FALSE);
      for (int i = 0; i < m_pSheet->GetObjectCount(); ++i) {
        CSchemaPart* object = m_pSheet->GetObjectAt(i);
        if (object == nullptr || !PassesFilter(object) || !object->ObjectInRect(box)) continue;
        // With Ctrl held each object in the box changes its state; without it the box adds to the
        // selection, and objects already selected are not drawn again.
        if (flags & MK_CONTROL)
          object->SetState(object->GetState() ? 0 : 1, &view.Draw(), FALSE);
        else if (!object->GetState())
          object->SetState(1, &view.Draw(), TRUE);
      }
    }
    m_bHasSelection = TRUE;
    if (Shell().Preferences().FilterAttributes) {
      CVlText* text = nullptr;
      HitTestText(box.left, box.top, box.right, box.bottom, text, TRUE);
    }
    UpdateFeedbackVisibility(TRUE);
  }
  // Settles the flag by asking what is really selected, since the box may have caught nothing or
  // Ctrl may have cleared the last object.
  ResetFeedbackLists(HasSelection());
}

// Clears all but the free texts and attributes, which DeselectAllTexts handles. To empty the
// selection, callers run both.
void CPardoView::DeselectAllObjects() {
  m_selObjectsCache.RemoveAll();
  m_inPlaceEdit.Finish(TRUE);
  if (m_pSheet == nullptr) return;
  UpdateFeedbackVisibility(FALSE);
  {
    std::optional<CViewDraw> view;
    // Without a window the states are still cleared, just with no drawing.
    if (m_hWnd != nullptr) view.emplace(this, FALSE);
    for (int i = 0; i < m_pSheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_pSheet->GetObjectAt(i);
      if (object == nullptr || !object->GetState()) continue;
      const BYTE type = object->GetType();
      if (type == QS_TYPE_TEXT || type == QS_TYPE_ATTRIBUTE) continue;
      object->SetState(0, view ? &view->Draw() : nullptr, TRUE);
    }
  }
  UpdateFeedbackVisibility(TRUE);
}

void CPardoView::DeselectAllTexts() {
  m_selTextsCache.RemoveAll();
  m_inPlaceEdit.Finish(TRUE);
  if (m_pSheet == nullptr) return;
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  // Leaves before the feedback is hidden when no text is selected, so the common case does not
  // flicker.
  if (texts.GetSize() == 0) return;
  UpdateFeedbackVisibility(FALSE);
  {
    std::optional<CViewDraw> view;
    if (m_hWnd != nullptr) view.emplace(this, FALSE);
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
      auto* text = static_cast<CVlText*>(texts.GetAt(i));
      text->SetState(0, view ? &view->Draw() : nullptr, TRUE);
    }
  }
  UpdateFeedbackVisibility(TRUE);
}

// Picks the point to hold a selection by: the leftmost pin, and of pins at the same x the one with
// the smallest y. Pins at (100,50), (100,20) and (200,0) give (100,20). Returns FALSE and (0,0)
// when the selection has no usable point.
BOOL CPardoView::FindGripPoint(CPoint& point) {
  point = CPoint(0, 0);
  if (!m_bHasSelection || m_pSheet == nullptr) return FALSE;
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  bool found = false, fromPins = false;
  auto take = [&](const CPoint& p, bool pin) {
    if (fromPins && !pin) return;
    if (!found || (pin && !fromPins) || p.x < point.x || (p.x == point.x && p.y < point.y)) {
      point = p;
      found = true;
      fromPins = fromPins || pin;
    }
  };
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* object = static_cast<CSchemaPart*>(objects.GetAt(i));
    if (object->GetType() != QS_TYPE_SYMBOLPART) continue;
    auto* part = static_cast<CSymbolPart*>(object);
    for (int p = 0; p < part->GetPartPinCount(); ++p) {
      CPoint at;
      if (part->GetPinPosition(p, at) != nullptr) take(at, true);
    }
  }
  // The other connections are looked at when no part supplied a pin. Inactive ones are passed
  // over.
  if (!fromPins) {
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
      auto* object = static_cast<CSchemaPart*>(objects.GetAt(i));
      for (int c = 0; c < object->GetConnectionCount(); ++c) {
        CConnection* point2 = object->GetConnection(c);
        if (point2 != nullptr && point2->IsActive()) take(point2->GetPosition(), false);
      }
    }
  }
  return found ? TRUE : FALSE;
}

void CPardoView::GetSelectionBounds(CRect& rect) {
  rect = CRect(0, 0, 0, 0);
  if (m_pSheet == nullptr) return;
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  bool any = false;
  auto add = [&](const CSchemaPart* object) {
    const CRect r = object->GetBoundingRect().GetRect();
    // The first rectangle is taken as it is, which keeps the (0,0,0,0) start value out of the
    // result. That value is returned when nothing is selected.
    if (!any) {
      rect = r;
      any = true;
    } else {
      rect.UnionRect(rect, r);
    }
  };
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) add(static_cast<CSchemaPart*>(objects.GetAt(i)));
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) add(static_cast<CSchemaPart*>(texts.GetAt(i)));
}

// Draws just the selection on the given DC with a scope of its own. Texts come after the objects,
// so they end up on top.
void CPardoView::DrawSelection(CDC* dc, const CRect&) {
  if (m_pSheet == nullptr) return;
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  CPardoDoc* doc = m_pSheet->GetDocument();
  CSchemaDrawScope scope(dc, doc);
  scope.Draw().m_pActiveVariant = doc != nullptr ? doc->GetActiveVariant() : nullptr;
  scope.Draw().m_bNoMarks = true;
  for (INT_PTR i = 0; i < objects.GetSize(); ++i)
    static_cast<CSchemaPart*>(objects.GetAt(i))->Draw(&scope.Draw(), 0);
  for (INT_PTR i = 0; i < texts.GetSize(); ++i)
    static_cast<CSchemaPart*>(texts.GetAt(i))->Draw(&scope.Draw(), 0);
}

// --- Ending an action ---

void CPardoView::EndAction(BOOL resetAll) {
  // Abandons the running action. A started wire or bus loses its open piece while the tool stays
  // chosen, unless resetAll is set; a lifted selection goes back, and a new part is dropped.
  CPardoDoc* doc = GetDocument();
  m_inPlaceEdit.Finish(TRUE);
  m_bDragAfterWire = 0;
  // While the route grid is busy nothing further is torn down, so the action it works for stays in
  // place.
  if (m_routeGrid.IsBusy()) return;
  StopScrolling();
  if (m_nDrawMode != kDrawNone && m_nDrawMode != kDrawBox) {
    SetFeedbackBits(kFbBox | kFbBand | kFbGhost | kFbPlacement, FALSE);
    UpdateSnapTarget(2);
  }
  UpdateFeedbackVisibility(FALSE);
  if (m_bActionStarted && (m_nAction == kActWire || m_nAction == kActBus)) {
    HideNetTip(FALSE);
    if (m_nDrawMode == kDrawAutoWire) m_routeGrid.Release();
    // Only a net the view made and never placed is its own to delete.
    m_pNewNet.reset();
    m_nNetNumber = -1;
  } else {
    m_autoWire.ClearRequests();
    // During automatic scrolling the real mode is kept in m_nSavedDrawMode; without this a
    // floating selection would not be recognised.
    const BYTE drawMode = m_nDrawMode == kDrawAutoScroll ? m_nSavedDrawMode : m_nDrawMode;
    if (drawMode == kDrawFloating && m_pSheet != nullptr) {
      if (m_nAction != kActPlace && m_nAction != kActPlaceAttribute &&
          m_pSheet->GetStore().CanUndo()) {
        // The lifted selection goes back: the step is taken back without
        // leaving anything to redo.
        CObArray objects, texts;
        m_pSheet->GetSelection(&objects, &texts);
        for (INT_PTR i = 0; i < objects.GetSize(); ++i)
          static_cast<CSchemaPart*>(objects.GetAt(i))->CollectScreenAreas(&m_pendingRects);
        for (INT_PTR i = 0; i < texts.GetSize(); ++i)
          static_cast<CSchemaPart*>(texts.GetAt(i))->CollectScreenAreas(&m_pendingRects);
        m_pSheet->Undo(FALSE);
        if (doc != nullptr) doc->m_bClashRenamingOff = FALSE;
      } else if (m_nAction == kActPlace && doc != nullptr) {
        // Must run before the ClearStore further down, because it reads the floating parts to find
        // the symbols to remove.
        DropFloatingSymbols();
      }
    }
    // A series repeated by clicks ends here; one repeated by the dialog
    // goes on in the dialog.
    if ((m_strPlaceShape.IsEmpty() || !m_bRepeatByDialog) &&
        ((m_nDrawMode != kDrawNone && m_nDrawMode != kDrawBox) || !m_bClickHandled))
      ResetEditMode();
  }
  // Esc in a series placed by the dialog opens the dialog again.
  const bool reopenDialog = !m_strPlaceShape.IsEmpty() && m_bRepeatByDialog && !resetAll;
  // The choice to reopen the dialog is made above, since it depends on this name and on
  // m_bRepeatByDialog, both of which are reset from here on.
  m_strPlaceShape.Empty();
  if (m_pSheet != nullptr) m_pSheet->ClearStore();
  m_bActionStarted = FALSE;
  UpdateFeedbackVisibility(TRUE);
  ViewFrame().SetAutoSaveAllowed(TRUE);
  if (resetAll) {
    m_nDrawMode = kDrawNone;
    m_nSavedDrawMode = 0;
    m_nAction = kActSelect;
  }
  m_bRepeatByDialog = 1;
  InvalidatePendingRects();
  // Comes last because the dialog may start a new placement or call EndAction again, and both need
  // the view already settled.
  if (reopenDialog) OnPlaceSymbol();
}

// --- Finishing a move ---

void CPardoView::MoveSelection(BOOL drag) {
  // Finishes a move or drag from m_ptAnchor to m_ptEnd. The texts go first, then the objects; a
  // drag also routes its open connections before the nets are updated. Whether placed or refused,
  // orientation and action are reset.
  CPardoDoc* doc = GetDocument();
  if (m_pSheet == nullptr || doc == nullptr) return;
  // Empties the list so that it holds just the nets this move marks.
  doc->GetDirtyNets()->RemoveAll();
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  CTraceLog& trace = Shell().TraceLog();
  if (trace.IsOpen()) {
    const CPoint origin = trace.GetOrigin();
    trace.Write("   Move the current selection :");
    for (INT_PTR i = 0; i < objects.GetSize(); ++i)
      trace.Write("   %s", static_cast<CSchemaPart*>(objects.GetAt(i))->GetDescription().GetString());
    trace.Write("      The points where : Grip (%d, %d), Place (%d, %d), Rotation : %d:",
                m_ptAnchor.x - origin.x, m_ptAnchor.y - origin.y, m_ptEnd.x - origin.x,
                m_ptEnd.y - origin.y, m_nOrientation);
  }
  MoveSelectedTexts(texts);
  const int placed = m_pSheet->MoveSelection(-m_ptAnchor, m_ptEnd, objects, m_nOrientation,
                                             &m_autoWire, drag ? FALSE : TRUE);
  if (placed) {
    // The requests' from points travelled with the selection.
    if (drag) RouteDragWires();
    doc->UpdateNets(TRUE);
    m_pSheet->SetModified(TRUE);
  } else {
    // Refused: the lifted selection goes back where it was, nothing to redo.
    m_autoWire.ClearRequests();
    m_pSheet->Undo(FALSE);
  }
  // Placed or refused, the move is over: later edits rename clashes again.
  doc->m_bClashRenamingOff = FALSE;
  m_nOrientation = 0;
  m_bActionStarted = FALSE;
  InvalidatePendingRects();
  Invalidate(FALSE);
}

void CPardoView::MoveSelectedTexts(CObArray& texts) {
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
    auto* text = static_cast<CVlText*>(texts.GetAt(i));
    CSchemaPart* owner = text->GetOwnerObject();
    // Texts of wires, buses and symbol parts are moved here, as are free ones. A text with any
    // other owner is left to the code that moves its owner.
    if (owner != nullptr && owner->GetType() != QS_TYPE_WIRE && owner->GetType() != QS_TYPE_BUS &&
        owner->GetType() != QS_TYPE_SYMBOLPART)
      continue;
    text->CollectScreenAreas(&m_pendingRects);
    if (owner != nullptr) {
      // The copy has to be made before the text is transformed, so that it holds the old position
      // for undo. ChangeObject then gets it together with the changed owner.
      CSchemaPart* copy = owner->CreateUndoCopy();
      text->TransformObject(-m_ptAnchor, m_ptEnd, m_nOrientation);
      m_pSheet->ChangeObject(copy, owner);
    } else {
      text->TransformObject(-m_ptAnchor, m_ptEnd, m_nOrientation);
    }
    text->CollectScreenAreas(&m_pendingRects);
  }
}

// Puts the floating store down at m_ptEnd. On success the view is neutral again before
// RepeatPlacement floats the next part; on refusal the series ends.
void CPardoView::PlaceSelection() {
  if (m_pSheet == nullptr) return;
  CTraceLog& trace = Shell().TraceLog();
  if (trace.IsOpen()) {
    const CPoint origin = trace.GetOrigin();
    trace.Write("   Place the current selection :");
    for (INT_PTR i = 0; i < m_selObjectsCache.GetSize(); ++i)
      trace.Write("   %s",
                  static_cast<CSchemaPart*>(m_selObjectsCache.GetAt(i))->GetDescription().GetString());
    trace.Write("      The points where : Grip (%d, %d), Place (%d, %d), Rotation : %d:",
                m_ptAnchor.x - origin.x, m_ptAnchor.y - origin.y, m_ptEnd.x - origin.x,
                m_ptEnd.y - origin.y, m_nOrientation);
  }
  // Read now because SetFeedbackBits empties the cache below. With several objects it stays null,
  // which makes RepeatPlacement end a series.
  CSchemaPart* single = m_selObjectsCache.GetSize() == 1
                            ? static_cast<CSchemaPart*>(m_selObjectsCache.GetAt(0))
                            : nullptr;
  if (m_pSheet->PlaceStore(-m_ptAnchor, m_ptEnd, m_nOrientation, FALSE, TRUE)) {
    m_ptAnchor = m_ptEnd;
    m_nOrientation = 0;
    m_pSheet->SetModified(TRUE);
    m_nAction = kActSelect;
    m_nDrawMode = kDrawNone;
    SetFeedbackBits(kFbBox | kFbBand | kFbGhost | kFbPlacement, FALSE);
    m_bSkipButtonUp = TRUE;
    RepeatPlacement(single);
  } else {
    m_strPlaceShape.Empty();
  }
  Invalidate(FALSE);
}

// --- Route requests of a drag ---

void CPardoView::CollectRerouteRequests(BOOL routeNow) {
  // Makes one route request for each connection at which the selection touches something that
  // stays behind. Both ends start on the same point; the from end later travels with the
  // selection, and the gap is what has to be routed.
  if (m_pSheet == nullptr) return;
  CPardoDoc* doc = GetDocument();
  CObArray objects, texts;
  m_pSheet->GetSelection(&objects, &texts);
  std::vector<std::unique_ptr<CRouteRequest>> requests;
  // TRUE when the selection consists of nothing but wires and buses; an empty one does not count.
  // PrepareRouteRequest is told of it.
  bool onlyLines = objects.GetSize() > 0;
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    const BYTE type = static_cast<CSchemaPart*>(objects.GetAt(i))->GetType();
    if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) onlyLines = false;
  }
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* object = static_cast<CSchemaPart*>(objects.GetAt(i));
    for (int c = 0; c < object->GetConnectionCount(); ++c) {
      CConnection* point = object->GetConnection(c);
      if (point == nullptr) continue;
      for (int m = 0; m < point->GetObjectCount(); ++m) {
        CSchemaAttributePart* member = point->GetObject(m);
        if (member == nullptr) continue;
        // A member such as a pin belongs to a part, and it is the part that is selected. A member
        // without an owner part is asked itself.
        CSchemaPart* owner = member->GetOwnerPart();
        if (owner == nullptr) owner = member;
        // An owner that is selected as well moves along, so its connection does not open.
        if (owner->GetState()) continue;
        auto request = std::make_unique<CRouteRequest>();
        request->SetFrom(point);
        request->SetTo(point);
        request->m_bBus = request->IsBusRoute() ? 1 : 0;
        if (CNet* net = point->GetNet()) {
          request->m_nNetNumber = net->GetNumber();
          request->m_strNetName = net->GetName();
          for (int k = 0; k < net->GetLabelCount(); ++k)
            if (!request->HasLabelName(net->GetLabel(k))) request->m_labelNames.Add(net->GetLabel(k));
        }
        requests.push_back(std::move(request));
        // One request is enough for a point, however many unselected objects meet there.
        break;
      }
    }
  }
  if (routeNow) {
    for (const auto& request : requests) PrepareRouteRequest(request.get(), &m_autoWire, onlyLines);
    if (doc != nullptr) doc->RebuildLabelIndex();
  }
  SetRouteRequests(requests);
  if (doc != nullptr) doc->UpdateNets(TRUE);
}

// --- Net tip ---

CWnd* CPardoView::GetTipWindow() {
  // The member is set after the window has been created, so a failed creation is tried again at
  // the next call.
  if (!m_pTipWnd) {
    auto tip = std::make_unique<CNetTipWnd>();
    if (!tip->CreateTip(this)) return nullptr;
    m_pTipWnd = std::move(tip);
  }
  return m_pTipWnd.get();
}

void CPardoView::HideNetTip(BOOL destroy) {
  if (!m_pTipWnd) return;
  // The window is destroyed before its object is freed. Hiding keeps both for the next tip.
  if (destroy) {
    m_pTipWnd->DestroyWindow();
    m_pTipWnd.reset();
  } else if (m_pTipWnd->m_hWnd != nullptr) {
    m_pTipWnd->ShowWindow(SW_HIDE);
  }
}

// Shows the name of the current net near a sheet point, with its other labels in brackets. A net
// "GND" with the labels GND, AGND and AGND reads "GND (AGND)".
void CPardoView::ShowNetTip(int x, int y, int quadrant) {
  HideNetTip(FALSE);
  auto* tip = static_cast<CNetTipWnd*>(GetTipWindow());
  CNet* net = GetCurrentNet();
  // A net without a name shows no tip.
  if (tip == nullptr || net == nullptr || net->GetName().IsEmpty()) return;
  CString text = net->GetName();
  CStringArray others;
  for (int i = 0; i < net->GetLabelCount(); ++i) {
    const CString& label = net->GetLabel(i);
    if (label == net->GetName()) continue;
    bool listed = false;
    for (INT_PTR k = 0; k < others.GetSize(); ++k) listed = listed || others.GetAt(k) == label;
    if (!listed) others.Add(label);
  }
  if (others.GetSize() > 0) {
    text += " (";
    for (INT_PTR k = 0; k < others.GetSize(); ++k) text += (k ? ", " : "") + others.GetAt(k);
    text += ")";
  }
  CPoint screen = SheetPointToDevice(CPoint(x, y));
  ClientToScreen(&screen);
  // The place is worked out for a tip of 50 by 12 pixels, whatever the text's length. The drop
  // below the point is two thirds of the cursor height: 21 pixels for a cursor of 32.
  const int w = 50, h = 12, d = 2 * GetSystemMetrics(SM_CYCURSOR) / 3;
  screen.y += d;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (screen.x + w > sw) screen.x = sw - w;
  // Near the lower edge the tip moves above the point. With a drop of 21 it ends 22 pixels above
  // it: 21 down, then 12 + 21 + 10 up.
  if (screen.y + h > sh) screen.y -= h + d + d / 2;
  // Quadrants 1 and 2 put the tip to the left and the others to the right. 0 and 1 lift it by 48
  // pixels, the others by 12.
  switch (quadrant) {
    case 0: screen = CPoint(screen.x + 5, screen.y - 4 * h); break;
    case 1: screen = CPoint(screen.x - w, screen.y - 4 * h); break;
    case 2: screen = CPoint(screen.x - w, screen.y - h); break;
    default: screen = CPoint(screen.x + 5, screen.y - h); break;
  }
  tip->ShowText(text, screen);
}

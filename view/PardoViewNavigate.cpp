/*
 * Scrolls the sheet under the view and converts between sheet and device coordinates. AutoScroll
 * chooses between panning from an anchor and scrolling when the pointer nears the window edge;
 * both ways share one repeat timer and switch the draw mode to kDrawAutoScroll, keeping the
 * earlier mode in m_nSavedDrawMode. MoveByKey moves the pointer, then goes through AutoScroll and
 * OnMouseMove itself. Conversions rely on OnPrepareDC having set up the DC first. The rest sets
 * the printer orientation on activation and picks the cursor.
 */
#include <cstdlib>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "document/PardoDoc.h"
#include "model/VlRect.h"
#include "platform/gdi/ClientDC.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

// --- Scroll bars ---

void CPardoView::UpdateScrollBars() {
  if (m_pSheet == nullptr || m_hWnd == nullptr) return;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CSize page(m_sizeClient);
  dc.DPtoLP(&page);
  const CRect frame = m_pSheet->GetFrameRect().GetRect();
  const int w = frame.Width(), h = frame.Height();
  SCROLLINFO info;
  info.fMask = SIF_PAGE | SIF_RANGE;
  // Converted sizes can be negative because y goes up on the sheet, while a page size must be
  // positive.
  info.nPage = static_cast<UINT>(std::abs(page.cx));
  // The range is three frame widths centred on zero: a width of 200 gives -300 to 300. The mask
  // leaves out the position, so the thumb's position is not set here.
  info.nMin = -w - w / 2;
  info.nMax = w + w / 2;
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info.nPage = static_cast<UINT>(std::abs(page.cy));
  info.nMin = -h - h / 2;
  info.nMax = h + h / 2;
  SetScrollInfo(SB_VERT, &info, TRUE);
}

// --- Automatic scrolling and panning ---

BOOL CPardoView::AutoScroll(CPoint point) {
  if (m_bPanning) return PanTowardPointer(point);
  CRect inner;
  GetClientRect(&inner);
  // Makes a 10 pixel border that triggers scrolling: in a client area 800 wide, x from 10 to 789
  // is inside.
  inner.DeflateRect(10, 10);
  // Left and top edges of the shrunk rectangle count as inside, right and
  // bottom as outside.
  if (inner.PtInRect(point)) return FALSE;
  return AutoScrollToward(point, inner);
}

BOOL CPardoView::AutoScrollToward(CPoint point, const CRect& inner) {
  if (m_pSheet == nullptr) return FALSE;
  // The mode is saved only on entry. Saving again on a repeat would overwrite the earlier mode
  // with kDrawAutoScroll.
  if (m_nDrawMode != kDrawAutoScroll) {
    m_nSavedDrawMode = m_nDrawMode;
    m_nDrawMode = kDrawAutoScroll;
  }
  // One repeat timer: while it waits, a further request does nothing.
  if (m_scrollTimerRunning) return FALSE;
  m_nScrollTimer = kTimerScroll;
  m_scrollTimerRunning = true;
  StartTimerMs(kTimerScroll, Shell().Preferences().ScrollDelay);
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CSize client(m_sizeClient);
  dc.DPtoLP(&client);
  const int w = std::abs(client.cx), h = std::abs(client.cy);
  int dx = 0, dy = 0;
  // Each step is a tenth of the visible size, and a corner scrolls both ways. The signs differ for
  // y because it grows upwards on the sheet: a pointer above the top edge raises the origin.
  if (point.x < inner.left) dx = -w / 10;
  if (point.x >= inner.right) dx = w / 10;
  if (point.y < inner.top) dy = h / 10;
  if (point.y >= inner.bottom) dy = -h / 10;
  const CPoint origin = m_pSheet->GetScrollOrigin();
  // Feedback is hidden while the sheet shifts beneath it and shown again at the new position.
  UpdateFeedbackVisibility(FALSE);
  const BOOL scrolled = ScrollTo(origin.x + dx, origin.y + dy, &dc);
  UpdateFeedbackVisibility(TRUE);
  return scrolled;
}

BOOL CPardoView::PanTowardPointer(CPoint point) {
  if (m_pSheet == nullptr) return FALSE;
  const int dx = viewmath::PanDeadZone(point.x - m_ptPanAnchor.x);
  const int dy = viewmath::PanDeadZone(point.y - m_ptPanAnchor.y);
  const int cursor = viewmath::PanCursorIndex(dx, dy);
  // The cursor follows the pointer even when no scroll results; an absent pan cursor falls back to
  // the arrow.
  SetCursor(m_hPanCursors[cursor] != nullptr ? m_hPanCursors[cursor] : m_hCursorArrow);
  // Returns before the draw mode and the timer are touched.
  if (dx == 0 && dy == 0) return FALSE;
  if (m_nDrawMode != kDrawAutoScroll) {
    m_nSavedDrawMode = m_nDrawMode;
    m_nDrawMode = kDrawAutoScroll;
  }
  if (m_scrollTimerRunning) return FALSE;
  m_nScrollTimer = kTimerScroll;
  m_scrollTimerRunning = true;
  StartTimerMs(kTimerScroll, Shell().Preferences().ScrollDelay);
  const int zoom = m_pSheet->GetZoom();
  const CPoint origin = m_pSheet->GetScrollOrigin();
  CClientDC dc(this);
  OnPrepareDC(&dc);
  UpdateFeedbackVisibility(FALSE);
  // Speed grows with the distance from the anchor and with the zoom value. Multiplying before
  // dividing keeps small steps: zoom 100 and dx 39 give 100 * 40 / 200 = 20. The y term is
  // subtracted because device y runs downwards.
  const BOOL scrolled = ScrollTo(origin.x + zoom * (dx + 1) / 200, origin.y - zoom * (dy + 1) / 200, &dc);
  UpdateFeedbackVisibility(TRUE);
  return scrolled;
}

// --- Cursor keys ---

void CPardoView::MoveByKey(int a, int b) {
  if (m_pSheet == nullptr) return;
  // Fine snap wins over the grid, which applies only while a draw mode is active with something
  // selected.
  int step = 5;
  if (m_bFineSnap)
    step = 1;
  else if (m_nDrawMode != kDrawNone && (m_bHasSelection || m_selObjectsCache.GetSize() > 0))
    step = m_pSheet->GetGrid();
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPoint start = m_ptCurrent;
  dc.LPtoDP(&start);
  CPoint p = m_ptCurrent;
  CPoint device = start;
  // Far enough that the pointer visibly moves: at least 2 pixels.
  for (int i = 0; i < 100000; ++i) {
    p.x += a * step;
    p.y += b * step;
    device = p;
    dc.LPtoDP(&device);
    const int moved = a != 0 ? (device.x - start.x) * a : (start.y - device.y) * b;
    if (moved >= 2) break;
  }
  CPoint screen = device;
  ClientToScreen(&screen);
  SetCursorPos(screen.x, screen.y);
  // This can start the repeat timer, so StopScrolling has to come after it.
  AutoScroll(device);
  UpdateFeedbackVisibility(FALSE);
  StopScrolling();
  // The view runs its own move at the new point, so keys work where the
  // system cannot move the pointer.
  OnMouseMove(0, device);
}

// --- Conversions ---

CRect CPardoView::SheetToDevice(const CRect& rect) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CRect r = rect;
  dc.LPtoDP(&r);
  // The flipped y axis swaps top and bottom, so the result is put back in order.
  r.NormalizeRect();
  return r;
}

// The result is not normalized: top can come out greater than bottom, which gives a negative
// height and makes PtInRect fail.
CRect CPardoView::DeviceToSheet(const CRect& rect) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CRect r = rect;
  dc.DPtoLP(&r);
  return r;
}

CSize CPardoView::DeviceSizeToSheet(CSize size) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.DPtoLP(&size);
  return CSize(std::abs(size.cx), std::abs(size.cy));
}

CPoint CPardoView::DevicePointToSheet(CPoint point) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.DPtoLP(&point);
  return point;
}

CPoint CPardoView::SheetPointToDevice(CPoint point) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.LPtoDP(&point);
  return point;
}

// --- Document and printer orientation ---

void CPardoView::ActivateDocument() {
  CPardoDoc* doc = GetDocument();
  if (doc == nullptr) return;
  Shell().SetActiveDocument(doc);
  CPreferences& prefs = Shell().Preferences();
  if (m_pSheet != nullptr && prefs.AutoOrientation) {
    const CRect frame = m_pSheet->GetFrameRect().GetRect();
    // A frame wider than it is high gets 2, a square or taller one gets 1.
    prefs.PrinterSettings.m_orientation = frame.Height() < frame.Width() ? 2 : 1;
  }
}

// --- Cursor ---

BOOL CPardoView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (hitTest != HTCLIENT) return CWnd::OnSetCursor(wnd, hitTest, message);
  // Leaves the cursor that PanTowardPointer has set.
  if (m_bPanning) return TRUE;
  const BOOL cross = m_bFeedbackShown && (m_nFeedback & kFbCross) != 0 &&
                     Shell().Preferences().CursorMode == 2;
  SetCursor(cross ? m_hCursorCross : m_hCursorArrow);
  return TRUE;
}

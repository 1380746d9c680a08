/*
 * Shows a rectangle with grab handles and lets the mouse move or resize it. GetHandleRect places
 * the handles for both Draw and HitTest, so the part painted is the part that can be grabbed.
 * Track takes the part HitTest finds and runs a nested event loop, in which TrackHook notes mouse
 * positions in a TrackState. Moved turns the distance from the press point into a new rectangle,
 * and m_rect receives it only once the button is up.
 */
#include "platform/ui/RectTracker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "platform/gdi/ClientDC.h"
#include "platform/ui/WndPrivate.h"

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(*lpSrcRect), m_nStyle(nStyle) {}

// Works on a normalised copy, so left and top are the visible ones even when m_rect is inverted.
// For (10, 10, 110, 60) and size 6 the bottom right handle is (104, 54, 110, 60) inside and (110,
// 60, 116, 66) outside. A value that names no handle gives an empty rectangle.
CRect CRectTracker::GetHandleRect(int nHandle) const {
  CRect r = m_rect;
  r.NormalizeRect();
  const int s = m_nHandleSize;
  // Inside handles lie within the rectangle, outside ones just beyond it.
  const bool outside = (m_nStyle & resizeOutside) != 0;
  const int left = outside ? r.left - s : r.left;
  const int right = outside ? r.right : r.right - s;
  const int top = outside ? r.top - s : r.top;
  const int bottom = outside ? r.bottom : r.bottom - s;
  const int midX = r.left + (r.Width() - s) / 2;
  const int midY = r.top + (r.Height() - s) / 2;
  int x = left, y = top;
  switch (nHandle) {
    case hitTopLeft: x = left, y = top; break;
    case hitTopRight: x = right, y = top; break;
    case hitBottomRight: x = right, y = bottom; break;
    case hitBottomLeft: x = left, y = bottom; break;
    case hitTop: x = midX, y = top; break;
    case hitRight: x = right, y = midY; break;
    case hitBottom: x = midX, y = bottom; break;
    case hitLeft: x = left, y = midY; break;
    default: return CRect();
  }
  return CRect(x, y, x + s, y + s);
}

int CRectTracker::HitTest(CPoint point) const {
  if (HasHandles()) {
    // Relies on the handles being numbered 0 to 7 with the corners first; the number is also the
    // bit in m_nHandleMask. Handles go before the body because inside handles lie on top of it.
    for (int h = hitTopLeft; h <= hitLeft; ++h)
      if ((m_nHandleMask & (1 << h)) && GetHandleRect(h).PtInRect(point)) return h;
  }
  CRect r = m_rect;
  // PtInRect finds no point in an inverted rectangle.
  r.NormalizeRect();
  return r.PtInRect(point) ? hitMiddle : hitNothing;
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  if (lpTrueRect == nullptr) return;
  CRect r = m_rect;
  r.NormalizeRect();
  int grow = 0;
  if (m_nStyle & resizeOutside) grow = m_nHandleSize;
  // The larger of the two, not the sum: outside handles and the border both start at the same
  // edge. With outside handles of size 6, (10, 10, 110, 60) becomes (4, 4, 117, 67).
  if (m_nStyle & hatchedBorder) grow = std::max(grow, m_nHandleSize);
  r.InflateRect(grow, grow);
  r.right += 1;
  r.bottom += 1;
  *lpTrueRect = r;
}

void CRectTracker::Draw(CDC* pDC) const {
  if (pDC == nullptr) return;
  CRect r = m_rect;
  r.NormalizeRect();
  const int saved = pDC->SaveDC();
  if (m_nStyle & (solidLine | dottedLine)) {
    CPen pen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetBkMode(OPAQUE);
    // Rectangle leaves out its right and bottom edge, so the added 1 puts the line on r.right and
    // r.bottom. GetTrueRect allows for the same pixel.
    pDC->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    CRect band = r;
    if (m_nStyle & hatchedBorder) {
      band.InflateRect(m_nHandleSize, m_nHandleSize);
      // The border only: four strips around the rectangle.
      pDC->FillRect(CRect(band.left, band.top, band.right, r.top), &hatch);
      pDC->FillRect(CRect(band.left, r.bottom, band.right, band.bottom), &hatch);
      pDC->FillRect(CRect(band.left, r.top, r.left, r.bottom), &hatch);
      pDC->FillRect(CRect(r.right, r.top, band.right, r.bottom), &hatch);
    }
    if (m_nStyle & hatchInside) pDC->FillRect(&r, &hatch);
  }
  // Painted last so that the handles stay visible over the hatching.
  if (HasHandles()) {
    for (int h = hitTopLeft; h <= hitLeft; ++h)
      if (m_nHandleMask & (1 << h)) {
        const CRect handle = GetHandleRect(h);
        pDC->FillSolidRect(&handle, RGB(0, 0, 0));
      }
  }
  pDC->RestoreDC(saved);
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (pWnd == nullptr || nHitTest != HTCLIENT) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  pWnd->ScreenToClient(&point);
  const int hit = HitTest(point);
  if (hit == hitNothing) return FALSE;
  LPCTSTR shape = IDC_SIZEALL;
  // Opposite parts share a shape; the middle keeps the four-way arrow set above.
  switch (hit) {
    case hitTopLeft:
    case hitBottomRight: shape = IDC_SIZENWSE; break;
    case hitTopRight:
    case hitBottomLeft: shape = IDC_SIZENESW; break;
    case hitTop:
    case hitBottom: shape = IDC_SIZENS; break;
    case hitLeft:
    case hitRight: shape = IDC_SIZEWE; break;
    default: break;
  }
  ::SetCursor(::LoadCursor(nullptr, shape));
  return TRUE;
}

// Takes the distance from the start of the drag, not from the last step, so nothing adds up over
// many moves. An edge may pass its opposite and leave the result inverted.
CRect CRectTracker::Moved(const CRect& start, int hit, CSize delta) const {
  CRect r = start;
  switch (hit) {
    case hitMiddle: r.OffsetRect(delta); break;
    case hitTopLeft: r.left += delta.cx, r.top += delta.cy; break;
    case hitTopRight: r.right += delta.cx, r.top += delta.cy; break;
    case hitBottomRight: r.right += delta.cx, r.bottom += delta.cy; break;
    case hitBottomLeft: r.left += delta.cx, r.bottom += delta.cy; break;
    case hitTop: r.top += delta.cy; break;
    case hitRight: r.right += delta.cx; break;
    case hitBottom: r.bottom += delta.cy; break;
    case hitLeft: r.left += delta.cx; break;
    default: break;
  }
  return r;
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd*, CDC* pDC, CWnd*) {
  CRect r(*lpRect);
  r.NormalizeRect();
  pDC->DrawFocusRect(&r);
}

namespace {
// What the tracking loop learns from the mouse while it runs.
struct TrackState {
  HWND window = nullptr;
  CPoint last;
  bool moved = false;
  bool released = false;
};

BOOL TrackHook(const MSG& msg, void* context) {
  auto* st = static_cast<TrackState*>(context);
  if (msg.hwnd != st->window) return FALSE;
  // The casts through short keep the sign: with the mouse captured left of the window, 0xFFF6
  // means -10, not 65526.
  const CPoint pt(static_cast<short>(LOWORD(static_cast<DWORD>(msg.lParam))),
                  static_cast<short>(HIWORD(static_cast<DWORD>(msg.lParam))));
  if (msg.message == WM_MOUSEMOVE) {
    st->last = pt, st->moved = true;
    return TRUE;
  }
  if (msg.message == WM_LBUTTONUP) {
    // The release stores its own position, so the final rectangle is right even without a move
    // just before it.
    st->last = pt, st->released = true;
    return TRUE;
  }
  return msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
}
}  // namespace

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return FALSE;
  const int hit = HitTest(point);
  if (hit == hitNothing) return FALSE;
  const CRect start = m_rect;
  const HWND self = pWnd->GetSafeHwnd();

  TrackState st;
  st.window = self;
  st.last = point;
  VlMouseHook oldHook = nullptr;
  void* oldContext = nullptr;
  VlGetMouseHook(oldHook, oldContext);
  // The hook holds a pointer to st on this stack frame, so every way out from here on must pass
  // the call that puts the old hook back.
  VlSetMouseHook(TrackHook, &st);
  CWnd* oldCapture = pWnd->SetCapture();
  (void)oldCapture;

  CRect shown = start;
  bool drawn = false;
  bool cancelled = false;
  {
    CClientDC dc(pWnd);
    // Drawing is XOR, so the same call shows and erases the outline. Erasing works only while
    // shown still holds the rectangle that was drawn.
    const auto toggle = [&] {
      DrawTrackerRect(&shown, pWndClipTo, &dc, pWnd);
      drawn = !drawn;
    };
    toggle();
    // Esc wins over a release seen in the same round.
    while (true) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
      // Handlers run inside processEvents and may destroy the window. Looking the handle up again
      // detects this without touching pWnd.
      if (CWnd::FromHandle(self) != pWnd || VlQuitRequested()) {
        cancelled = true;
        break;
      }
      if (::GetKeyState(VK_ESCAPE) & 0x8000) {
        cancelled = true;
        break;
      }
      if (st.released) break;
      if (st.moved) {
        st.moved = false;
        const CRect next = Moved(start, hit, st.last - point);
        if (next != shown) {
          // The old outline has to go before shown changes.
          if (drawn) toggle();
          shown = next;
          toggle();
        }
      }
    }
    if (drawn && CWnd::FromHandle(self) == pWnd) toggle();
  }
  VlSetMouseHook(oldHook, oldContext);
  if (CWnd::FromHandle(self) == pWnd) ::ReleaseCapture();
  if (cancelled) {
    m_rect = start;
    return FALSE;
  }
  // A click without movement gives a distance of zero and still returns TRUE.
  m_rect = Moved(start, hit, st.last - point);
  // A left edge dragged by 130 from 10 in a rectangle ending at 110 lands at 140; normalising
  // gives 110 to 140.
  if (!bAllowInvert) m_rect.NormalizeRect();
  return TRUE;
}

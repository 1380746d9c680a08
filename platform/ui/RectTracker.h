// A rectangle the user moves and resizes with the mouse: an outline, resize
// handles, hit-testing and a tracking loop drawn in XOR on the window.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/mfc/Geometry.h"
#include "platform/ui/Wnd.h"

class CRectTracker {
 public:
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
  };
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };

  CRectTracker() = default;
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
  virtual ~CRectTracker() = default;

  CRect m_rect;
  UINT m_nStyle = 0;
  int m_nHandleSize = 6;
  int m_nHandleMask = 0xFF;  // which of the eight handles show, bit per TrackerHit

  // The handle (or the middle) at a client point; handles only with a
  // resize style, corners before sides.
  int HitTest(CPoint point) const;
  // The rectangle with everything Draw paints: handles outside, the hatched
  // border, and the right and bottom pixel.
  void GetTrueRect(LPRECT lpTrueRect) const;
  void Draw(CDC* pDC) const;
  // Sets the cursor for the part under the mouse; FALSE (cursor left as it
  // is) outside the client area or the tracker.
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Follows the mouse from point (where the left button went down) until
  // the button is released: TRUE with m_rect moved or resized, or FALSE with
  // m_rect as it was when Esc is pressed or point hits nothing. The
  // rectangle is normalised unless bAllowInvert.
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);

  // The rectangle of a handle (TrackerHit) in client units.
  CRect GetHandleRect(int nHandle) const;

 protected:
  // Draws (and, drawn again, removes) the rectangle shown while tracking.
  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);

 private:
  bool HasHandles() const { return (m_nStyle & (resizeInside | resizeOutside)) != 0; }
  CRect Moved(const CRect& start, int hit, CSize delta) const;
};

// A window that records the messages it gets, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Wnd.h"

// One shape holds every kind of message, so the three fields after the code change meaning with
// the recorder that fills them.
struct SeenMessage {
  UINT message;
  // OnContextMenu stores 1 or 0 here for whether the window passed in was this one, and OnTimer
  // stores the timer id.
  UINT flags;  // wParam of mouse and key messages
  // Key messages have no position, so their repeat count travels in x with y at 0.
  CPoint point;
  // Holds the signed wheel delta, the key flags or the window pointer of a capture change, and 0
  // where a recorder passes nothing.
  LPARAM lParam;
};

class CRecordingWnd : public CWnd {
 public:
  std::vector<SeenMessage> seen;
  std::vector<CRect> paints;
  int erases = 0;
  bool destroyInClick = false;
  bool* deletedFlag = nullptr;
  bool deleteOnEnd = false;
  COLORREF paintColor = RGB(255, 255, 255);

  void Record(UINT m, UINT flags, CPoint pt, LPARAM lp = 0) { seen.push_back({m, flags, pt, lp}); }
  // Filters by code but keeps arrival order, so a test can compare sequences without listing
  // unrelated messages.
  std::vector<UINT> Messages(std::initializer_list<UINT> only) const {
    std::vector<UINT> out;
    for (const SeenMessage& s : seen)
      for (UINT m : only)
        if (s.message == m) out.push_back(s.message);
    return out;
  }

  afx_msg void OnLButtonDown(UINT f, CPoint p) {
    Record(WM_LBUTTONDOWN, f, p);
    // The click is recorded before the window goes, so WM_DESTROY lands after it in the list and
    // the WM_NULL entry marks the return from DestroyWindow.
    if (destroyInClick) {
      DestroyWindow();
      // The object outlives its own handler.
      Record(WM_NULL, 0, CPoint(0, 0));
    }
  }
  afx_msg void OnLButtonUp(UINT f, CPoint p) { Record(WM_LBUTTONUP, f, p); }
  afx_msg void OnLButtonDblClk(UINT f, CPoint p) { Record(WM_LBUTTONDBLCLK, f, p); }
  afx_msg void OnRButtonDown(UINT f, CPoint p) { Record(WM_RBUTTONDOWN, f, p); }
  afx_msg void OnRButtonUp(UINT f, CPoint p) {
    Record(WM_RBUTTONUP, f, p);
    // In Win32 the default handling of a right button release is what raises WM_CONTEXTMENU, so
    // without this call a right click would not lead to OnContextMenu.
    Default();
  }
  afx_msg void OnMouseMove(UINT f, CPoint p) { Record(WM_MOUSEMOVE, f, p); }
  afx_msg BOOL OnMouseWheel(UINT f, short z, CPoint p) {
    Record(WM_MOUSEWHEEL, f, p, z);
    return TRUE;
  }
  afx_msg void OnKeyDown(UINT c, UINT r, UINT f) { Record(WM_KEYDOWN, c, CPoint(static_cast<int>(r), 0), f); }
  afx_msg void OnKeyUp(UINT c, UINT r, UINT f) { Record(WM_KEYUP, c, CPoint(static_cast<int>(r), 0), f); }
  afx_msg void OnChar(UINT c, UINT r, UINT f) { Record(WM_CHAR, c, CPoint(static_cast<int>(r), 0), f); }
  afx_msg void OnContextMenu(CWnd* w, CPoint p) { Record(WM_CONTEXTMENU, w == this, p); }
  afx_msg void OnCaptureChanged(CWnd* w) {
    Record(WM_CAPTURECHANGED, 0, CPoint(0, 0), reinterpret_cast<LPARAM>(w));
  }
  afx_msg void OnTimer(UINT_PTR id) { Record(WM_TIMER, static_cast<UINT>(id), CPoint(0, 0)); }
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    ++erases;
    return CWnd::OnEraseBkgnd(dc);
  }
  afx_msg void OnPaint() {
    // The constructor begins the paint and fills m_ps, so the update rectangle can be read only
    // after this line.
    CPaintDC dc(this);
    paints.push_back(CRect(dc.m_ps.rcPaint));
    dc.FillSolidRect(&dc.m_ps.rcPaint, paintColor);
  }
  afx_msg void OnDestroy() { Record(WM_DESTROY, 0, CPoint(0, 0)); }
  void PostNcDestroy() override {
    // The flag is reached through a member, so it must be set before the object deletes itself.
    if (deletedFlag) *deletedFlag = true;
    // Only a window created with new may set deleteOnEnd.
    if (deleteOnEnd) delete this;
  }

  DECLARE_MESSAGE_MAP()
};

// Creates a top-level window of the class style given at 200 x 150 client.
inline BOOL CreateTestWindow(CWnd& wnd, UINT classStyle, DWORD style = WS_OVERLAPPED | WS_VISIBLE,
                             CWnd* parent = nullptr, CRect rect = CRect(0, 0, 200, 150)) {
  vltest::EnsureApplication();
  // A class brush may be a system colour index plus one, which keeps index 0 distinct from a null
  // brush.
  LPCTSTR cls = AfxRegisterWndClass(classStyle, LoadCursor(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1)));
  // The parent matters only for a child window, whose control id is 100; the top-level branch
  // ignores it.
  if (style & WS_CHILD)
    return wnd.Create(cls, "child", style, rect, parent, 100);
  return wnd.CreateEx(0, cls, "test", style, rect.left, rect.top, rect.Width(), rect.Height(), nullptr, nullptr);
}

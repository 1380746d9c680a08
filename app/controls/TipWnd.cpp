/*
 * Keeps a tip window as large as its text by hooking WM_SETTEXT: the base class stores the text,
 * SizeForText measures it and the window is resized in place. OnPaint later reads the stored text
 * back and draws it. Measuring and painting must use the same stock font, or the text would not
 * fit.
 */
#include "app/controls/TipWnd.h"

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

IMPLEMENT_DYNAMIC(CTipWnd, CWnd)

BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// A COLORREF holds blue, green, red from high to low byte: full red and green, half blue.
constexpr COLORREF kTipYellow = 0x0080FFFF;

}  // namespace

CSize CTipWnd::SizeForText(const CString& text) {
  CClientDC dc(nullptr);
  CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
  // Empty text has no height of its own, so "X" lends one.
  const CSize extent = text.IsEmpty() ? CSize(0, dc.GetTextExtent("X").cy) : dc.GetTextExtent(text);
  const CSize space = dc.GetTextExtent(" ");
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  CRect rect(0, 0, text.IsEmpty() ? 0 : extent.cx, extent.cy / 2);
  // The frame: what the window is wider and higher than its client area.
  if (GetSafeHwnd() != nullptr) {
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    rect.right += window.Width() - client.Width();
    rect.bottom += window.Height() - client.Height();
  }
  // InflateRect adds its amounts on both sides. Frameless, a 60 x 16 text with a 4 x 16 space
  // gives 60 x 8, then 68 x 24.
  rect.InflateRect(space.cx, space.cy / 2);
  return CSize(rect.Width(), rect.Height());
}

LRESULT CTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SETTEXT) return CWnd::WindowProc(message, wParam, lParam);
  CWnd::WindowProc(message, wParam, lParam);
  const CString text(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  const CSize size = SizeForText(text);
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  return TRUE;
}

void CTipWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kTipYellow);
  dc.SetBkMode(TRANSPARENT);
  CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
  const CSize space = dc.GetTextExtent(" ");
  CString text;
  GetWindowText(text);
  dc.TextOut(space.cx, space.cy / 2 - 5, text);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

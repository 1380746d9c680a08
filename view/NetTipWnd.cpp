/*
 * Paints one line of text in the system's tooltip colours, in a popup sized to fit it. CreateTip
 * must come first, as ShowText measures with the window's own DC before it moves and shows it.
 */
#include "view/NetTipWnd.h"

#include "platform/gdi/ClientDC.h"

BEGIN_MESSAGE_MAP(CNetTipWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CNetTipWnd::CreateTip(CWnd* owner) {
  LPCTSTR tipClass = AfxRegisterWndClass(CS_SAVEBITS | CS_HREDRAW, nullptr, nullptr, nullptr);
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, tipClass, "",
                  WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner != nullptr ? owner->m_hWnd : nullptr,
                  nullptr);
}

void CNetTipWnd::ShowText(const CString& text, CPoint screen) {
  m_text = text;
  CSize size;
  {
    CClientDC dc(this);
    size = dc.GetTextExtent(text);
  }
  // The extra 6 by 4 pixels hold the border and the text's offset of 2 by 1.
  SetWindowPos(nullptr, screen.x, screen.y, size.cx + 6, size.cy + 4,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNA);
  Invalidate(TRUE);
  UpdateWindow();
}

void CNetTipWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_INFOBK));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
  dc.TextOut(2, 1, m_text);
}

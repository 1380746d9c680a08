// A push button that shows one colour and lets the user pick another: a
// click opens the colour dialog; a new colour is reported to the message
// window with message 1035 (wParam the button's id, lParam the colour) and
// marks the bound property page modified.
#pragma once

#include "platform/ui/Controls.h"

class CPropertyPage;

constexpr UINT WM_COLORBUTTON_CHANGED = 1035;  // WM_USER + 11

class CColorButton : public CButton {
  DECLARE_DYNAMIC(CColorButton)

 public:
  CColorButton();

  // Changes the colour shown; a change made here is not reported.
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }
  void SetMessageWnd(CWnd* pWnd) { m_messageWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr; }
  void SetPage(CPropertyPage* pPage) { m_page = pPage; }

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // The click: the colour dialog from the current colour; a colour chosen
  // that differs is taken and reported.
  void PickColor();

 protected:
  // The button's own click, before its parent hears of it.
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_color = RGB(0, 0, 0);
  HWND m_messageWnd = nullptr;
  CPropertyPage* m_page = nullptr;
};

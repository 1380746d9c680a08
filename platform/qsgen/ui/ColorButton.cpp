/*
 * Shows a colour as a framed swatch and lets a click change it. The reflected click runs
 * PickColor, and just a different colour confirmed with OK goes on to SetColor, the property page
 * and the message window. SetColor called directly repaints but notifies nobody.
 */
#include "platform/qsgen/ui/ColorButton.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/PropertySheet.h"

IMPLEMENT_DYNAMIC(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CColorButton::CColorButton() = default;

void CColorButton::PreSubclassWindow() {
  // Button types are values sharing the same bits, so the old type is cleared first; owner-draw
  // makes Windows request DrawItem.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CColorButton::SetColor(COLORREF color) {
  m_color = color;
  if (GetSafeHwnd()) Invalidate();
}

void CColorButton::PickColor() {
  CColorDialog dialog(m_color, CC_FULLOPEN, GetParent());
  if (dialog.DoModal() != IDOK || dialog.GetColor() == m_color) return;
  // Stored before the notifications, so a handler that reads the colour back gets the new one.
  SetColor(dialog.GetColor());
  if (m_page) m_page->SetModified(TRUE);
  if (CWnd* target = CWnd::FromHandle(m_messageWnd))
    target->SendMessage(WM_COLORBUTTON_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(m_color));
}

BOOL CColorButton::OnClicked() {
  PickColor();
  return FALSE;  // the parent hears of the click too
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = VlOwnerDrawDC(dis->hDC);
  if (!dc) return;
  CRect r(dis->rcItem);
  CBrush face(GetSysColor(COLOR_BTNFACE));
  dc->FillRect(&r, &face);
  // A raised frame, sunk while pressed, around the colour.
  CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const bool down = (dis->itemState & ODS_SELECTED) != 0;
  CPen* old = dc->SelectObject(down ? &dark : &light);
  dc->MoveTo(r.left, r.bottom - 1);
  dc->LineTo(r.left, r.top);
  dc->LineTo(r.right - 1, r.top);
  // The current position survives the pen change, so the other two edges continue from the top
  // right corner.
  dc->SelectObject(down ? &light : &dark);
  dc->LineTo(r.right - 1, r.bottom - 1);
  dc->LineTo(r.left, r.bottom - 1);
  // Takes the local pens out of the DC before they are destroyed.
  dc->SelectObject(old);
  CRect swatch = r;
  swatch.DeflateRect(4, 4);
  if (down) swatch.OffsetRect(1, 1);
  CBrush fill((dis->itemState & ODS_DISABLED) ? GetSysColor(COLOR_BTNFACE) : m_color);
  dc->FillRect(&swatch, &fill);
  CBrush frame(RGB(0, 0, 0));
  dc->FrameRect(&swatch, &frame);
  if (dis->itemState & ODS_FOCUS) {
    CRect focus = r;
    focus.DeflateRect(2, 2);
    dc->DrawFocusRect(&focus);
  }
}

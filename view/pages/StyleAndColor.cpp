/*
 * Checks and stores each edit in the page, then lets the edited object decide whether the page
 * counts as modified; a colour pick marks it without asking.
 */
#include "view/pages/StyleAndColor.h"

#include "resources/Resource.h"

IMPLEMENT_DYNAMIC(CStyleAndColor, CPropertyPage)

const char* const CStyleAndColor::kStyleNames[kStyleCount] = {"Solid", "Dash", "Dot", "DashDot"};

CStyleAndColor::CStyleAndColor(CStyleAndColorTarget* object, CWnd* window)
    : CPropertyPage(IDD_STYLE_AND_COLOR), m_pObject(object), m_pWindow(window) {
  SetCaption(kCaption);
}

BOOL CStyleAndColor::ShowsStyleList() const {
  return m_pObject != nullptr && m_pObject->OffersLineStyle();
}

BOOL CStyleAndColor::EditThickness(int thickness) {
  if (thickness < kMinThickness || thickness > kMaxThickness) return FALSE;
  // Stored before the object is asked, because it compares its own values with the page's;
  // returning to the original thickness therefore clears the mark.
  m_thickness = thickness;
  SetModified(m_pObject != nullptr && m_pObject->StyleAndColorChanged());
  return TRUE;
}

BOOL CStyleAndColor::PickStyle(int position) {
  if (position < 0 || position >= kStyleCount) return FALSE;
  m_style = static_cast<BYTE>(position);
  SetModified(m_pObject != nullptr && m_pObject->StyleAndColorChanged());
  return TRUE;
}

void CStyleAndColor::PickColor(COLORREF color) {
  m_color = color;
  SetModified(TRUE);
}

BOOL CStyleAndColor::OnApply() {
  // A refusal returns before the base class runs its apply; without an object the base apply runs
  // directly.
  if (m_pObject != nullptr && !m_pObject->ApplyStyleAndColor()) return FALSE;
  return CPropertyPage::OnApply();
}

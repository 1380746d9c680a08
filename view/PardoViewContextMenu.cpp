// The context menu: the running action's own menu, else the menu of the
// object (or text) under the pointer, else the sheet's.
#include "model/SchemaPart.h"
#include "model/VlText.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "resources/Resource.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

int CPardoView::ContextSubMenu(CPoint client) {
  switch (m_nAction) {
    case kActMove:
    case kActDrag:
    case kActPlace: return QS_MENU_SELECTIONPLACE;
    case kActWire:
    case kActBus: return QS_MENU_WIREBUSPLACE;
    case kActRemarkLine:
    case kActRemarkArc:
    case kActRemarkCircle:
    case kActRemarkRect: return QS_MENU_PLACEREMARKLINE;
    case kActPlaceAttribute: return QS_MENU_ATTRIBUTEPLACE;
    default: break;
  }
  const CPoint at = DevicePointToSheet(client);
  CSchemaPart* object = nullptr;
  if (!HitTestObject(at.x, at.y, object)) {
    CVlText* text = nullptr;
    if (HitTestText(at.x, at.y, at.x, at.y, text, FALSE)) object = text;
  }
  if (object != nullptr) {
    m_pContextObject = object;
    return object->GetPopupMenu();
  }
  m_pContextObject = m_pSheet;
  return QS_MENU_INSHEET;
}

void CPardoView::OnContextMenu(CWnd*, CPoint screen) {
  if (m_bSkipButtonUp) {
    // The release that placed an attribute opens no menu.
    m_bSkipButtonUp = FALSE;
    return;
  }
  if (m_pSheet == nullptr) return;
  if ((m_nAction == kActWire || m_nAction == kActBus) && m_bActionStarted) {
    // The segment under way is dropped instead.
    OnCancel();
    return;
  }
  CPoint client = screen;
  if (screen.x == -1 && screen.y == -1) {
    client = SheetPointToDevice(m_ptCurrent);
    screen = client;
    ClientToScreen(&screen);
  } else {
    ScreenToClient(&client);
  }
  const int index = ContextSubMenu(client);
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONTEXTMENUS)) return;
  CMenu* popup = menu.GetSubMenu(index);
  if (popup == nullptr) return;
  KillTimer(kTimerNetTip);
  // The frame routes the chosen command to this view like any other.
  CWnd* owner = GetParentFrame();
  if (owner == nullptr) owner = this;
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}

void CPardoView::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  // A popup the view owns itself (no frame around it) is updated here.
  if (sysMenu || popup == nullptr) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = popup->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
    state.m_pSubMenu = nullptr;
    state.DoUpdate(this, FALSE);
  }
}

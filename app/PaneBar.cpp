#include "app/PaneBar.h"

#include "app/settings/ProfileStore.h"
#include "platform/gdi/ClientDC.h"
#include "platform/ui/FrameWnd.h"

BEGIN_MESSAGE_MAP(CPaneBar, CControlBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CPaneBar::Create(CFrameWnd* pParent, const char* title, UINT nID, int width) {
  m_width = width;
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP;
  if (!CWnd::Create(nullptr, title, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 200), pParent, nID))
    return FALSE;
  return AttachToFrame(pParent, style, nID);
}

CSize CPaneBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Docked on a side it asks for its width and a modest length; the dock
  // shares the side's length out among its panes.
  return bHorz ? CSize(m_width, m_width / 2) : CSize(m_width, m_width);
}

void CPaneBar::OnPaint() {
  // An empty pane until its contents are built; the dock shows the title.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
}

void CPaneBar::LoadState(const char* name) {
  CRegistryProfile profile;
  const int visible = profile.GetProfileInt(name, "Visible", -1);
  if (visible < 0 || GetSafeHwnd() == nullptr) return;
  if (CFrameWnd* frame = GetDockingFrame()) frame->ShowControlBar(this, visible != 0, FALSE);
}

void CPaneBar::SaveState(const char* name) const {
  if (GetSafeHwnd() == nullptr) return;
  CRegistryProfile profile;
  profile.WriteProfileInt(name, "Visible", IsVisible() ? 1 : 0);
}

/*
 * Ties a control bar to the frame window that docks it and keeps its style, visibility and dock
 * position. AttachToFrame registers the bar with the frame and remembers it in m_pDockSite;
 * DestroyWindow and the destructor use that pointer to take the bar off again.
 */
#include "platform/ui/ControlBar.h"

#include <QDockWidget>
#include <QToolBar>

#include "platform/ui/FramePrivate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  if (m_pDockSite && IsWindow(m_pDockSite->GetSafeHwnd()))
    m_pDockSite->RemoveControlBar(this);
}

BOOL CControlBar::AttachToFrame(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
  // A parent that is not a frame stands for its own parent frame; with none found, the bar stays
  // unregistered and the call still returns TRUE.
  if (!frame && pParentWnd)
    frame = pParentWnd->GetParentFrame();
  m_dwStyle = dwStyle & CBRS_ALL;
  m_barVisible = (dwStyle & WS_VISIBLE) != 0;
  if (frame) {
    frame->AddControlBar(this);
    m_pDockSite = frame;
  }
  return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  // Other widgets only record the style. For a toolbar, top and left bits allow just those two
  // areas, and 0 makes it immovable.
  if (auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(this))) {
    Qt::ToolBarAreas areas;
    if (m_dwDockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (m_dwDockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (m_dwDockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (m_dwDockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    tb->setAllowedAreas(areas);
    tb->setMovable(m_dwDockStyle != 0);
  }
}

BOOL CControlBar::IsFloating() const { return (m_dwStyle & CBRS_FLOATING) ? TRUE : FALSE; }

BOOL CControlBar::IsVisible() const { return m_barVisible && GetSafeHwnd() ? TRUE : FALSE; }

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect r;
  GetWindowRect(&r);
  return CSize(r.Width(), r.Height());
}

CSize CControlBar::CalcDynamicLayout(int nLength, DWORD nMode) { return CalcFixedLayout(FALSE, TRUE); }

void CControlBar::SetDockPlace(UINT side, int row, int column) {
  m_nDockSide = side;
  m_nDockRow = row;
  m_nDockColumn = column;
}

void CControlBar::SetDockSite(CFrameWnd* pFrame) { m_pDockSite = pFrame; }

BOOL CControlBar::DestroyWindow() {
  if (m_pDockSite && IsWindow(m_pDockSite->GetSafeHwnd()))
    m_pDockSite->RemoveControlBar(this);
  // Cleared before the base call, so a destructor run from PostNcDestroy does not remove the bar a
  // second time.
  m_pDockSite = nullptr;
  return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete)
    delete this;
}

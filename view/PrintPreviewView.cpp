/*
 * Steps the preview through its zoom states one at a time and, when zoomed out, lets the vertical
 * scroll bar show the current page's place in the job. Both commands go through SetZoomState,
 * which drops states above ZOOM_IN before the base class sees them. In the other states the base
 * class lays out the scroll bars.
 */
#include "view/PrintPreviewView.h"

#include "platform/ui/PrintInfo.h"
#include "resources/Resource.h"

IMPLEMENT_DYNCREATE(CPrintPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CPrintPreviewView, CPreviewView)
  ON_COMMAND(IDM_PREVIEW_ZOOM_IN, OnZoomIn)
  ON_COMMAND(IDM_PREVIEW_ZOOM_OUT, OnZoomOut)
END_MESSAGE_MAP()

namespace {
// What a scroll bar's range holds.
constexpr UINT kScrollLimit = 32767;
}  // namespace

void CPrintPreviewView::OnZoomIn() {
  // Centred on the first shown page's top-left corner.
  if (m_nZoomState != ZOOM_IN) SetZoomState(m_nZoomState + 1, 0, GetPageRect(0).TopLeft());
}

void CPrintPreviewView::OnZoomOut() {
  if (m_nZoomState != ZOOM_OUT) SetZoomState(m_nZoomState - 1, 0, GetPageRect(0).TopLeft());
}

void CPrintPreviewView::SetZoomState(UINT nNewState, UINT nPage, CPoint point) {
  if (nNewState > ZOOM_IN) return;
  CPreviewView::SetZoomState(nNewState, nPage, point);
}

void CPrintPreviewView::PositionScrollbars() {
  if (m_nZoomState != ZOOM_OUT || m_pPreviewInfo == nullptr || GetSafeHwnd() == nullptr) {
    CPreviewView::PositionScrollbars();
    return;
  }
  ShowScrollBar(SB_HORZ, FALSE);
  const UINT minPage = m_pPreviewInfo->GetMinPage();
  const UINT maxPage = m_pPreviewInfo->GetMaxPage();
  // The order guards the unsigned subtraction, which would wrap for minPage 5 and maxPage 3. A
  // single page hides the bar too.
  if (maxPage > kScrollLimit || maxPage <= minPage || maxPage - minPage > kScrollLimit) {
    ShowScrollBar(SB_VERT, FALSE);
    return;
  }
  SetScrollRange(SB_VERT, static_cast<int>(minPage), static_cast<int>(maxPage), FALSE);
  SetScrollPos(SB_VERT, static_cast<int>(m_nCurrentPage), TRUE);
  ShowScrollBar(SB_VERT, TRUE);
}

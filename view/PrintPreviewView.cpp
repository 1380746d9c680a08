#include "view/PrintPreviewView.h"

#include <algorithm>

#include "platform/ui/PrintInfo.h"
#include "resources/Resource.h"

IMPLEMENT_DYNCREATE(CPrintPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CPrintPreviewView, CPreviewView)
  ON_COMMAND(IDM_PREVIEW_ZOOM_IN, OnZoomIn)
  ON_COMMAND(IDM_PREVIEW_ZOOM_OUT, OnZoomOut)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// What a scroll bar's range holds.
constexpr UINT kScrollLimit = 32767;
}  // namespace

void CPrintPreviewView::OnZoomIn() {
  if (m_nZoomState != ZOOM_IN) SetZoomState(m_nZoomState + 1, 0, CPoint(0, 0));
}

void CPrintPreviewView::OnZoomOut() {
  if (m_nZoomState != ZOOM_OUT) SetZoomState(m_nZoomState - 1, 0, CPoint(0, 0));
}

void CPrintPreviewView::OnLButtonDown(UINT, CPoint point) {
  UINT page = 0;
  if (!FindPageRect(point, page)) return;
  const UINT next = m_nZoomState == ZOOM_IN ? ZOOM_OUT : m_nZoomState + 1;
  SetZoomState(next, page, point);
}

void CPrintPreviewView::SetZoomState(UINT nNewState, UINT nPage, CPoint point) {
  if (nNewState > ZOOM_IN) return;
  nPage = std::min(nPage, m_nPages > 0 ? m_nPages - 1 : 0);
  const CSize before = m_pPageInfo[nPage].sizeScaleRatio;
  m_nZoomState = nNewState;
  if (nNewState != ZOOM_OUT) {
    // One page, the clicked one, at the new scale.
    m_nPages = 1;
    if (nPage != 0) m_pPageInfo[0] = m_pPageInfo[nPage];
    m_nCurrentPage += nPage;
    SetScaledSize(0);
    const CSize after = m_pPageInfo[0].sizeScaleRatio;
    // The clicked point, from the old scale to the new one.
    if (before.cx != 0 && after.cy != 0) {
      const long long nx = static_cast<long long>(point.x) * after.cx * before.cy;
      const long long ny = static_cast<long long>(point.y) * after.cx * before.cy;
      const long long d = static_cast<long long>(after.cy) * before.cx;
      point = CPoint(static_cast<int>(nx / d), static_cast<int>(ny / d));
    }
    PositionScrollbars();
    CRect client;
    GetClientRect(&client);
    const CSize page = m_pPageInfo[0].rectScreen.Size();
    const int barTop = ToolBarHeight();
    m_scrollPos.x = std::clamp(point.x - client.Width() / 2, 0,
                               std::max(0, page.cx - client.Width()));
    m_scrollPos.y = std::clamp(point.y - (client.Height() - barTop) / 2, 0,
                               std::max(0, page.cy - (client.Height() - barTop)));
    SetScrollPos(SB_HORZ, m_scrollPos.x, TRUE);
    SetScrollPos(SB_VERT, m_scrollPos.y, TRUE);
  } else {
    m_nPages = m_nZoomOutPages;
    ShowScrollBar(SB_HORZ, FALSE);
    ShowPageRangeBar();
    SetCurrentPage(m_nCurrentPage, TRUE);
  }
  Invalidate(TRUE);
}

void CPrintPreviewView::ShowPageRangeBar() {
  if (m_pPreviewInfo == nullptr) return;
  const UINT minPage = m_pPreviewInfo->GetMinPage();
  const UINT maxPage = m_pPreviewInfo->GetMaxPage();
  if (maxPage > kScrollLimit || maxPage - minPage > kScrollLimit) {
    ShowScrollBar(SB_VERT, FALSE);
    return;
  }
  ShowScrollBar(SB_VERT, TRUE);
  SetScrollRange(SB_VERT, static_cast<int>(minPage), static_cast<int>(maxPage), FALSE);
  SetScrollPos(SB_VERT, static_cast<int>(m_nCurrentPage), TRUE);
}

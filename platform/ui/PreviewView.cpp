#include "platform/ui/PreviewView.h"

#include "platform/ui/Dialog.h"

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
END_MESSAGE_MAP()

struct CPreviewView::Cache {};

CPreviewView::CPreviewView() = default;
CPreviewView::~CPreviewView() = default;
BOOL CPreviewView::SetPrintView(CView* pPrintView) { return FALSE; }
void CPreviewView::OnDraw(CDC*) {}
void CPreviewView::SetZoomState(UINT, UINT, CPoint) {}
void CPreviewView::SetScaledSize(UINT) {}
void CPreviewView::PositionScrollbars() {}
void CPreviewView::SetCurrentPage(UINT, BOOL) {}
void CPreviewView::OnDisplayPageNumber(UINT, UINT) {}
BOOL CPreviewView::FindPageRect(CPoint&, UINT&) { return FALSE; }
void CPreviewView::ClosePreview() {}
CRect CPreviewView::GetPageRect(UINT) const { return CRect(); }
int CPreviewView::ToolBarHeight() const { return 0; }
VlPrintedPagePtr CPreviewView::RenderPage(UINT) { return nullptr; }
BOOL CPreviewView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
void CPreviewView::OnPreviewClose() {}
void CPreviewView::OnNextPage() {}
void CPreviewView::OnPrevPage() {}
void CPreviewView::OnPreviewPrint() {}
void CPreviewView::OnNumPageChange() {}
void CPreviewView::OnZoomIn() {}
void CPreviewView::OnZoomOut() {}
void CPreviewView::OnUpdateNextPage(CCmdUI*) {}
void CPreviewView::OnUpdatePrevPage(CCmdUI*) {}
void CPreviewView::OnUpdateNumPageChange(CCmdUI*) {}
void CPreviewView::OnUpdateZoomIn(CCmdUI*) {}
void CPreviewView::OnUpdateZoomOut(CCmdUI*) {}
void CPreviewView::OnSize(UINT, int, int) {}
void CPreviewView::OnLButtonDown(UINT, CPoint) {}
void CPreviewView::OnVScroll(UINT, UINT, CScrollBar*) {}
void CPreviewView::OnHScroll(UINT, UINT, CScrollBar*) {}
BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }
void CPreviewView::Layout() {}
void CPreviewView::UpdateToolBar() {}

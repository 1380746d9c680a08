/*
 * Shows a print job on the screen by running the print view's own printing code against a preview
 * DC. DoPrintPreview creates the view, starts the run through SetPrintView and puts the preview in
 * the original view's place in the frame. From then on OnDraw asks RenderPage for the pages it
 * needs, while zoom, page and scroll commands change the state and lay the sheets out again.
 * Closing goes through a posted message to ClosePreview, and OnEndPrintPreview ends the run,
 * restores the frame and destroys the view. The job's DC, its print info and the latest pages live
 * in the view's Cache.
 */
#include "platform/ui/PreviewView.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"

// DoPrintPreview creates the view from its runtime class, so it must be creatable by class.
IMPLEMENT_DYNCREATE(CPreviewView, CView)

namespace {

constexpr UINT VL_WM_PREVIEW_CLOSE = 0x0400 + 0x3A0;  // posted: close, then print when wParam
constexpr int kGap = 8;                               // pixels around and between pages
constexpr int kScreenDpi = 96;
constexpr size_t kCachedPages = 4;

const VlDialogTemplate& BuiltInToolBar() {
  // Built once, on first use. The buttons are 44 wide and 2 apart, so each starts 46 after the
  // last: 2, 48, 94 and so on.
  static const VlDialogTemplate t = [] {
    VlDialogTemplate d;
    d.id = AFX_IDD_PREVIEW_TOOLBAR;
    d.style = WS_CHILD | DS_CONTROL;
    d.cx = 400;
    d.cy = 18;
    const DWORD v = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    // clang-format off
    d.items = {
        {"Button", static_cast<int>(AFX_ID_PREVIEW_PRINT), "&Print...", 2, 2, 44, 14, v},
        {"Button", static_cast<int>(AFX_ID_PREVIEW_NEXT), "&Next Page", 48, 2, 44, 14, v},
        {"Button", static_cast<int>(AFX_ID_PREVIEW_PREV), "Pre&v Page", 94, 2, 44, 14, v},
        {"Button", static_cast<int>(AFX_ID_PREVIEW_NUMPAGE), "&Two Page", 140, 2, 44, 14, v},
        {"Button", static_cast<int>(AFX_ID_PREVIEW_ZOOMIN), "Zoom &In", 186, 2, 44, 14, v},
        {"Button", static_cast<int>(AFX_ID_PREVIEW_ZOOMOUT), "Zoom &Out", 232, 2, 44, 14, v},
        {"Button", static_cast<int>(AFX_ID_PREVIEW_CLOSE), "&Close", 278, 2, 44, 14, v},
    };
    // clang-format on
    return d;
  }();
  return t;
}

// The toolbar: a child dialog whose buttons command the preview.
class CPreviewToolBar : public CDialog {
 public:
  explicit CPreviewToolBar(CPreviewView* preview) : m_preview(preview) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // The test relies on the preview's button ids lying in one run from close to zoom out; other
    // commands stay with the dialog.
    if (id >= AFX_ID_PREVIEW_CLOSE && id <= AFX_ID_PREVIEW_ZOOMOUT && m_preview != nullptr)
      return m_preview->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    return CDialog::OnCommand(wParam, lParam);
  }
  // Enter and Escape would otherwise end the dialog while the preview still points to it.
  void OnOK() override {}
  void OnCancel() override {}
  // The bar frees itself with its window, so it must be made with new, and pointers to it must be
  // cleared after DestroyWindow.
  void PostNcDestroy() override { delete this; }

 private:
  CPreviewView* m_preview;
};

}  // namespace

BEGIN_MESSAGE_MAP(CPreviewView, CView)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_ERASEBKGND()
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

struct CPreviewView::Cache {
  CDC dc;  // the printer DC whose pages are kept
  // Newest at the back; the front goes first when there are too many.
  std::deque<std::pair<UINT, VlPrintedPagePtr>> pages;
  // Owns the info that m_pPreviewInfo points to.
  std::unique_ptr<CPrintInfo> info;
  UINT lastPage = 0;  // the last page that exists, 0 while unknown
  // Set by the first close, so a second request does not end the run twice.
  bool closing = false;
};

CPreviewView::CPreviewView() : m_cache(std::make_unique<Cache>()) {}

CPreviewView::~CPreviewView() {
  // The state belongs to the view once DoPrintPreview has handed it over; until then the pointer
  // was not set and the caller still owns it.
  delete m_pPreviewState;
}

// --- Starting and ending ---

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView,
                           const CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState) {
  // Only one preview may run in a frame, and nothing is created when a needed argument is missing.
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr || pPrintView == nullptr || pPreviewViewClass == nullptr ||
      pState == nullptr || frame->IsInPreviewMode())
    return FALSE;
  CObject* object = pPreviewViewClass->CreateObject();
  auto* preview = dynamic_cast<CPreviewView*>(object);
  // The class given may be of another kind; such an object is deleted, and deleting null does
  // nothing.
  if (preview == nullptr) {
    delete object;
    return FALSE;
  }
  // The print run starts before anything in the frame changes, so a
  // failure leaves the frame as it was.
  preview->m_pPrintView = pPrintView;
  preview->m_pOrigView = this;
  if (!preview->SetPrintView(pPrintView)) {
    delete preview;
    return FALSE;
  }
  // Remembered so that OnEndPrintPreview can give back the active view and the pane id.
  pState->pViewActiveOld = frame->GetActiveView();
  pState->nIDMainPane = static_cast<UINT>(GetDlgCtrlID());
  CRect rc;
  frame->GetClientRect(&rc);
  // Made under a spare id, because the original view still has the pane's. The ids are swapped
  // below, so two children never share AFX_IDW_PANE_FIRST.
  if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rc, frame,
                       AFX_IDW_PANE_FIRST + 0x80, nullptr)) {
    // The window was not made: the run ends here.
    if (preview->m_pPreviewInfo != nullptr)
      pPrintView->OnEndPrinting(preview->m_pPreviewDC, preview->m_pPreviewInfo);
    delete preview;
    return FALSE;
  }
  // From here the preview owns the state; on the FALSE returns above it stays with the caller.
  preview->m_pPreviewState = pState;
  // The preview takes the view's place as the frame's pane.
  SetDlgCtrlID(AFX_IDW_PANE_FIRST + 0x81);
  ShowWindow(SW_HIDE);
  preview->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
  frame->OnSetPreviewMode(TRUE, pState);
  frame->SetActiveView(preview, FALSE);

  auto* bar = new CPreviewToolBar(preview);
  const VlDialogTemplate* t = VlFindDialogTemplate(nIDResource);
  // An unknown resource id falls back to the built-in bar, and so does a template that cannot be
  // created.
  if (t == nullptr) t = &BuiltInToolBar();
  if (!bar->CreateFromTemplate(t, preview, TRUE)) {
    delete bar;
    bar = new CPreviewToolBar(preview);
    bar->CreateFromTemplate(&BuiltInToolBar(), preview, TRUE);
  }
  preview->m_pToolBar = bar;
  // The order matters: the frame first gives the preview its size, Layout then computes the sheets
  // from it, and the scroll bars are set from the sheets.
  frame->RecalcLayout();
  preview->Layout();
  preview->PositionScrollbars();
  preview->UpdateToolBar();
  preview->OnDisplayPageNumber(preview->m_nCurrentPage, preview->m_nPages);
  preview->Invalidate(TRUE);
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  if (pView == nullptr) return;
  // The print view is told first, while the DC and the info still exist in the view's cache.
  if (pView->m_pPrintView != nullptr && pInfo != nullptr)
    pView->m_pPrintView->OnEndPrinting(pDC, pInfo);
  CFrameWnd* frame = pView->GetParentFrame();
  CView* orig = pView->m_pOrigView;
  CPrintPreviewState* state = pView->m_pPreviewState;
  if (pView->m_pToolBar != nullptr) {
    pView->m_pToolBar->DestroyWindow();
    // The bar deleted itself with its window, so the pointer must not be used again.
    pView->m_pToolBar = nullptr;
  }
  // The preview gives up the pane id before the original view takes it back.
  pView->SetDlgCtrlID(AFX_IDW_PANE_FIRST + 0x80);
  if (orig != nullptr) {
    orig->SetDlgCtrlID(state != nullptr ? static_cast<int>(state->nIDMainPane)
                                        : static_cast<int>(AFX_IDW_PANE_FIRST));
    orig->ShowWindow(SW_SHOW);
  }
  if (frame != nullptr) {
    frame->OnSetPreviewMode(FALSE, state);
    // The view that was active before may differ from the one previewed; without it the original
    // view is activated.
    CView* active =
        state != nullptr && state->pViewActiveOld != nullptr ? state->pViewActiveOld : orig;
    frame->SetActiveView(active, TRUE);
    frame->RecalcLayout();
  }
  // Comes last, because the state used above is deleted with the view.
  pView->DestroyWindow();
}

// Starts the print run in the order of a real job: prepare, DC, begin, document. A failure undoes
// the steps taken and leaves no info behind. After a refused prepare there is no OnEndPrinting;
// after later failures there is, possibly with a null DC and without OnBeginPrinting before it.
BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  m_pPrintView = pPrintView;
  Cache& c = *m_cache;
  c.info = std::make_unique<CPrintInfo>();
  // Set before OnPreparePrinting, so the print view can tell a preview from a real print.
  c.info->m_bPreview = TRUE;
  c.info->m_nNumPreviewPages = m_nPages;
  m_pPreviewInfo = c.info.get();
  if (!pPrintView->OnPreparePrinting(m_pPreviewInfo)) {
    m_pPreviewInfo = nullptr;
    c.info.reset();
    return FALSE;
  }
  CPrintDialog* pd = m_pPreviewInfo->m_pPD;
  if (pd == nullptr || !VlCreatePreviewDC(c.dc, pd->GetDeviceName(), pd->GetDevMode())) {
    pPrintView->OnEndPrinting(nullptr, m_pPreviewInfo);
    m_pPreviewInfo = nullptr;
    c.info.reset();
    return FALSE;
  }
  m_pPreviewDC = &c.dc;
  m_sizePrinterPPI = CSize(c.dc.GetDeviceCaps(LOGPIXELSX), c.dc.GetDeviceCaps(LOGPIXELSY));
  pPrintView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
  if (c.dc.StartDoc("Preview") <= 0) {
    pPrintView->OnEndPrinting(m_pPreviewDC, m_pPreviewInfo);
    m_pPreviewInfo = nullptr;
    m_pPreviewDC = nullptr;
    c.info.reset();
    return FALSE;
  }
  // The preview opens on the first page of the range, which need not be 1.
  m_nCurrentPage = std::max<UINT>(1, m_pPreviewInfo->GetMinPage());
  const UINT maxPage = m_pPreviewInfo->GetMaxPage();
  // 0xFFFF means the print view gave no end; the last page then stays unknown until RenderPage
  // meets it.
  if (maxPage != 0xFFFF) c.lastPage = maxPage;
  // With no second page to show, one sheet gets the whole window: pages 1 to 1 give 1 < 2, so one
  // page.
  if (c.lastPage != 0 && c.lastPage < m_nCurrentPage + 1) m_nPages = 1;
  return TRUE;
}

void CPreviewView::ClosePreview() {
  if (m_cache->closing) return;
  m_cache->closing = true;
  // The document ends before the print view's OnEndPrinting, as in a real print.
  if (m_pPreviewDC != nullptr) m_pPreviewDC->EndDoc();
  CView* printView = m_pPrintView != nullptr ? m_pPrintView : m_pOrigView;
  if (printView != nullptr)
    printView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, m_ptCenterPoint, this);
}

BOOL CPreviewView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CPreviewView::OnPreviewClose() {
  // Closed once the command that asked is over: the button that was
  // clicked goes with the preview.
  PostMessage(VL_WM_PREVIEW_CLOSE, 0, 0);
}

void CPreviewView::OnPreviewPrint() {
  // The same message as for closing; the 1 makes WindowProc send the print command afterwards.
  PostMessage(VL_WM_PREVIEW_CLOSE, 1, 0);
}

// --- Pages ---

VlPrintedPagePtr CPreviewView::RenderPage(UINT nPage) {
  // Returns a page from the cache, or has the print view print it into the preview DC. Null means
  // that the page does not exist or could not be printed.
  Cache& c = *m_cache;
  if (m_pPrintView == nullptr || m_pPreviewInfo == nullptr || m_pPreviewDC == nullptr)
    return nullptr;
  if (c.lastPage != 0 && nPage > c.lastPage) return nullptr;
  for (const auto& [n, page] : c.pages)
    if (n == nPage) return page;
  CDC& dc = *m_pPreviewDC;
  // OnPrepareDC and OnPrint may change the mapping and the selected objects; each way out below
  // restores them, so the next page starts from the same state.
  const int saved = dc.SaveDC();
  m_pPreviewInfo->m_nCurPage = nPage;
  // Set anew for each page, because the print view clears it in OnPrepareDC to say that the job
  // ends before this page.
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
  m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
  if (!m_pPreviewInfo->m_bContinuePrinting) {
    dc.RestoreDC(saved);
    // The refused page is the first that does not exist: when page 4 is refused, the last page is
    // 3.
    if (c.lastPage == 0 || nPage <= c.lastPage) c.lastPage = nPage - 1;
    return nullptr;
  }
  m_pPreviewInfo->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  // Converted only after OnPrepareDC has set the mapping, so the print view gets the page area in
  // its own logical units.
  dc.DPtoLP(&m_pPreviewInfo->m_rectDraw);
  VlPrintedPagePtr page;
  if (dc.StartPage() > 0) {
    m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    dc.EndPage();
    std::vector<VlPrintedPagePtr> kept = VlTakePrintedPages(dc);
    // Null stays when the page could not be started or nothing was kept, and nothing is cached, so
    // the next paint tries again.
    if (!kept.empty()) page = kept.back();
  }
  dc.RestoreDC(saved);
  if (page) {
    // With pages 1 to 4 kept, page 5 pushes out page 1, which is printed again when needed.
    c.pages.emplace_back(nPage, page);
    while (c.pages.size() > kCachedPages) c.pages.pop_front();
  }
  return page;
}

void CPreviewView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The whole client area is painted, which is why OnEraseBkgnd has nothing to do.
  pDC->FillSolidRect(&client, RGB(128, 128, 128));
  for (UINT i = 0; i < m_nPages && i < 2; ++i) {
    const CRect r = GetPageRect(i);
    if (r.IsRectEmpty()) continue;
    // Rendering happens while painting, so a page is printed only once it is to be seen.
    VlPrintedPagePtr page = RenderPage(m_nCurrentPage + i);
    if (!page) continue;
    // A shadow, then the sheet.
    CRect shadow = r;
    // Three pixels fit in the gap of eight, so the shadow does not reach the next sheet.
    shadow.OffsetRect(3, 3);
    pDC->FillSolidRect(&shadow, RGB(64, 64, 64));
    VlPaintPrintedPage(*pDC, *page, r);
  }
}

BOOL CPreviewView::OnEraseBkgnd(CDC*) {
  // Reports the background as erased; a separate erase would only make the sheets flicker.
  return TRUE;
}

// --- Layout and zoom ---

int CPreviewView::ToolBarHeight() const {
  // Counts as no height until the bar has a window, so layout also works before it exists.
  if (m_pToolBar == nullptr || m_pToolBar->GetSafeHwnd() == nullptr) return 0;
  CRect r;
  m_pToolBar->GetWindowRect(&r);
  return r.Height();
}

// Computes the screen rectangle of the left (0) or right (1) sheet from the paper size, the zoom
// state and the scroll position. It must run again whenever one of these or the window changes.
void CPreviewView::SetScaledSize(UINT nPage) {
  if (nPage > 1 || m_pPreviewDC == nullptr) return;
  PAGE_INFO& info = m_pageInfoArray[nPage];
  const int physW = std::max(1, m_pPreviewDC->GetDeviceCaps(PHYSICALWIDTH));
  const int physH = std::max(1, m_pPreviewDC->GetDeviceCaps(PHYSICALHEIGHT));
  const int dpiX = std::max(1, m_sizePrinterPPI.cx);
  const int dpiY = std::max(1, m_sizePrinterPPI.cy);
  // The paper's size in screen pixels at 96 dpi: 4960 by 7016 dots at 600 dpi become 794 by 1123.
  info.sizeUnscaled = CSize(MulDiv(physW, kScreenDpi, dpiX), MulDiv(physH, kScreenDpi, dpiY));
  CRect client;
  GetClientRect(&client);
  client.top += ToolBarHeight();
  const int shown = m_nZoomState == ZOOM_OUT ? static_cast<int>(m_nPages) : 1;
  // The gaps lie around and between the sheets: 1000 pixels with two pages leave (1000 - 24) / 2 =
  // 488 for each. At least 1 is kept, so a tiny window still gives a positive scale.
  const int availW = std::max(1, (client.Width() - (shown + 1) * kGap) / shown);
  const int availH = std::max(1, client.Height() - 2 * kGap);
  // Zoomed out the page fits; the middle state is twice that, zoomed in
  // the page has its printed size.
  const double fit = std::min(static_cast<double>(availW) / info.sizeUnscaled.cx,
                              static_cast<double>(availH) / info.sizeUnscaled.cy);
  info.sizeZoomOutRatio = CSize(static_cast<int>(fit * 1000), 1000);
  double scale = fit;
  // For a sheet 1123 high and 384 available, the fit is 0.34, the middle state 0.68 and zoomed in
  // 1.0.
  if (m_nZoomState == ZOOM_MIDDLE) scale = std::min(1.0, 2 * fit);
  if (m_nZoomState == ZOOM_IN) scale = 1.0;
  // In a window larger than the paper the fit can exceed 1, say 1.5; the closer states are raised
  // to it, so zooming in does not shrink the sheet.
  if (m_nZoomState != ZOOM_OUT && scale < fit) scale = fit;
  const int w = std::max(1, static_cast<int>(info.sizeUnscaled.cx * scale + 0.5));
  const int h = std::max(1, static_cast<int>(info.sizeUnscaled.cy * scale + 0.5));
  info.sizeScaleRatio = CSize(w, physW);
  if (m_nZoomState == ZOOM_OUT) {
    const int totalW = shown * w + (shown - 1) * kGap;
    const int left =
        client.left + (client.Width() - totalW) / 2 + static_cast<int>(nPage) * (w + kGap);
    const int top = client.top + (client.Height() - h) / 2;
    info.rectScreen.SetRect(left, top, left + w, top + h);
  } else {
    // A sheet smaller than the window is centred, a larger one starts after the gap; scrolling
    // then moves it left and up.
    const int left = client.left + std::max(kGap, (client.Width() - w) / 2) - m_scrollPos.x;
    const int top = client.top + std::max(kGap, (client.Height() - h) / 2) - m_scrollPos.y;
    info.rectScreen.SetRect(left, top, left + w, top + h);
  }
}

void CPreviewView::Layout() {
  if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr) {
    CRect client;
    GetClientRect(&client);
    CRect bar;
    m_pToolBar->GetWindowRect(&bar);
    m_pToolBar->MoveWindow(0, 0, client.Width(), bar.Height(), TRUE);
  }
  // Both entries are computed even when one page is shown; GetPageRect decides which of them
  // count.
  for (UINT i = 0; i < 2; ++i) SetScaledSize(i);
}

// An empty rectangle means that the sheet is not shown, which drawing and hit testing both rely
// on. With last page 5 as the current page, index 1 would be page 6 and is empty.
CRect CPreviewView::GetPageRect(UINT nPageIndex) const {
  if (nPageIndex > 1) return CRect();
  const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
  if (nPageIndex >= shown) return CRect();
  if (m_cache->lastPage != 0 && m_nCurrentPage + nPageIndex > m_cache->lastPage) return CRect();
  return m_pageInfoArray[nPageIndex].rectScreen;
}

// The vertical bar has two meanings: zoomed out its positions are page numbers, otherwise pixels.
// The pixel part reads the first sheet's size, so Layout must have run before.
void CPreviewView::PositionScrollbars() {
  if (GetSafeHwnd() == nullptr) return;
  const UINT minPage = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
  const UINT lastPage = m_cache->lastPage;
  if (m_nZoomState == ZOOM_OUT) {
    ShowScrollBar(SB_HORZ, FALSE);
    const UINT shown = m_nPages;
    // The bar is needed only if pages remain beyond those shown: with pages 1 to 2 and two shown,
    // 2 > 2 fails and it is hidden.
    if (lastPage != 0 && lastPage > minPage + shown - 1) {
      // Kept within the 16 bits in which a scroll message carries the thumb position.
      const int top = static_cast<int>(std::min<UINT>(lastPage, 32767));
      SetScrollRange(SB_VERT, static_cast<int>(minPage), top, FALSE);
      SetScrollPos(SB_VERT, static_cast<int>(m_nCurrentPage), TRUE);
      ShowScrollBar(SB_VERT, TRUE);
    } else {
      ShowScrollBar(SB_VERT, FALSE);
    }
    return;
  }
  CRect client;
  GetClientRect(&client);
  client.top += ToolBarHeight();
  const CSize page = m_pageInfoArray[0].rectScreen.Size();
  // The distance by which the sheet and its gaps exceed the window: 794 + 16 - 500 = 310. Scrolled
  // fully, the sheet ends at 492, one gap before the edge.
  const int overW = page.cx + 2 * kGap - client.Width();
  const int overH = page.cy + 2 * kGap - client.Height();
  // The one place that limits the scroll position; the scroll and zoom code stores raw values and
  // depends on this.
  m_scrollPos.x = std::clamp(m_scrollPos.x, 0, std::max(0, overW));
  m_scrollPos.y = std::clamp(m_scrollPos.y, 0, std::max(0, overH));
  ShowScrollBar(SB_HORZ, overW > 0);
  if (overW > 0) {
    SetScrollRange(SB_HORZ, 0, overW, FALSE);
    SetScrollPos(SB_HORZ, m_scrollPos.x, TRUE);
  }
  ShowScrollBar(SB_VERT, overH > 0);
  if (overH > 0) {
    SetScrollRange(SB_VERT, 0, overH, FALSE);
    SetScrollPos(SB_VERT, m_scrollPos.y, TRUE);
  }
}

void CPreviewView::SetZoomState(UINT nNewState, UINT nPage, CPoint point) {
  if (nNewState > ZOOM_IN || nNewState == m_nZoomState) return;
  // The sheet point under point stays there, as far as the scroll allows.
  const CRect before = m_pageInfoArray[std::min<UINT>(nPage, 1)].rectScreen;
  double fx = 0.5, fy = 0.5;
  if (!before.IsRectEmpty() && before.PtInRect(point)) {
    // The point as a fraction of the sheet, which holds at any scale.
    fx = static_cast<double>(point.x - before.left) / before.Width();
    fy = static_cast<double>(point.y - before.top) / before.Height();
  } else {
    CRect client;
    GetClientRect(&client);
    // For a point off the sheet, the middle of the sheet goes to the middle of the window.
    point = client.CenterPoint();
  }
  // Zoomed in, only the current page is shown, so a click on the right sheet first makes that page
  // current. This must happen while the state is still zoomed out.
  if (nPage == 1 && m_nZoomState == ZOOM_OUT) SetCurrentPage(m_nCurrentPage + 1, FALSE);
  m_nZoomState = nNewState;
  // Zeroed so that the rectangle computed next is unscrolled; the new position is measured from
  // it.
  m_scrollPos = CPoint(0, 0);
  Layout();
  if (m_nZoomState != ZOOM_OUT) {
    const CRect after = m_pageInfoArray[0].rectScreen;
    // With x = 200 at a quarter of the sheet, and the new sheet at 8 and 800 wide, the point lies
    // at 208, so the scroll is 8 and it returns to 200.
    m_scrollPos.x = static_cast<int>(after.left + fx * after.Width()) - point.x;
    m_scrollPos.y = static_cast<int>(after.top + fy * after.Height()) - point.y;
  }
  m_ptCenterPoint = point;
  PositionScrollbars();
  // The second layout applies the scroll position that PositionScrollbars has just limited.
  Layout();
  UpdateToolBar();
  Invalidate(TRUE);
}

void CPreviewView::SetCurrentPage(UINT nPage, BOOL bClearRatios) {
  const UINT minPage = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
  nPage = std::max(nPage, minPage);
  // Limited above only once the end is known; until then a page may be asked for that RenderPage
  // then finds missing. The inner max keeps the lower limit if the last page lies before the
  // first.
  if (m_cache->lastPage != 0) nPage = std::min(nPage, std::max(minPage, m_cache->lastPage));
  m_nCurrentPage = nPage;
  if (bClearRatios) Layout();
  PositionScrollbars();
  UpdateToolBar();
  OnDisplayPageNumber(m_nCurrentPage, m_nZoomState == ZOOM_OUT ? m_nPages : 1);
  Invalidate(TRUE);
}

void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  CString text;
  const UINT last = m_cache->lastPage;
  // With last page 5, page 4 shows "Pages 4-5" and page 5 shows "Page 5"; while the end is unknown
  // a second page is assumed.
  if (nPagesDisplayed > 1 && (last == 0 || nPage + 1 <= last))
    text.Format("Pages %u-%u", nPage, nPage + 1);
  else
    text.Format("Page %u", nPage);
  frame->SetMessageText(text.GetString());
}

// On a hit, point becomes relative to the sheet and nPage is the sheet's index, not its page
// number; on a miss both stay unchanged.
BOOL CPreviewView::FindPageRect(CPoint& point, UINT& nPage) {
  for (UINT i = 0; i < 2; ++i) {
    const CRect r = GetPageRect(i);
    if (!r.IsRectEmpty() && r.PtInRect(point)) {
      nPage = i;
      point.Offset(-r.left, -r.top);
      return TRUE;
    }
  }
  return FALSE;
}

// --- Commands ---

void CPreviewView::OnNextPage() {
  // Moves by one page even when two are shown; SetCurrentPage stops at the last known one.
  SetCurrentPage(m_nCurrentPage + 1, TRUE);
}

void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnNumPageChange() {
  m_nPages = m_nPages == 1 ? 2 : 1;
  m_nZoomOutPages = m_nPages;
  if (m_pPreviewInfo) m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
  // The label names the layout that the next click will give, not the present one.
  if (m_pToolBar != nullptr)
    m_pToolBar->SetDlgItemText(static_cast<int>(AFX_ID_PREVIEW_NUMPAGE),
                               m_nPages == 1 ? "&Two Page" : "&One Page");
  SetCurrentPage(m_nCurrentPage, TRUE);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoomState < ZOOM_IN) SetZoomState(m_nZoomState + 1, 0, CPoint(-1, -1));
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState > ZOOM_OUT) SetZoomState(m_nZoomState - 1, 0, CPoint(-1, -1));
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
  const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
  const UINT last = m_cache->lastPage;
  // Enabled while a page follows those shown: with two shown and last page 5, page 3 allows it (3
  // + 2 = 5) and page 4 does not.
  pCmdUI->Enable(last == 0 || m_nCurrentPage + shown <= last);
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
  const UINT minPage = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
  pCmdUI->Enable(m_nCurrentPage > minPage);
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
  // The choice matters only zoomed out, since the closer states show one page, and a job of one
  // page has no second sheet.
  pCmdUI->Enable(m_nZoomState == ZOOM_OUT && (m_cache->lastPage == 0 || m_cache->lastPage > 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_nZoomState != ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_nZoomState != ZOOM_OUT);
}

namespace {
// Enables a toolbar button the way its update handler says.
class CButtonCmdUI : public CCmdUI {
 public:
  // Stands in for a menu item, so the update handlers in the message map can also drive a button.
  // Texts and check marks are ignored; OnNumPageChange sets its label directly.
  explicit CButtonCmdUI(CWnd* button) : m_button(button) {}
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    if (m_button) m_button->EnableWindow(bOn);
  }
  void SetCheck(int) override {}
  void SetText(LPCTSTR) override {}

 private:
  CWnd* m_button;
};
}  // namespace

void CPreviewView::UpdateToolBar() {
  if (m_pToolBar == nullptr || m_pToolBar->GetSafeHwnd() == nullptr) return;
  for (UINT id = AFX_ID_PREVIEW_NUMPAGE; id <= AFX_ID_PREVIEW_ZOOMOUT; ++id) {
    CWnd* button = m_pToolBar->GetDlgItem(static_cast<int>(id));
    // A toolbar from a resource may leave buttons out.
    if (button == nullptr) continue;
    CButtonCmdUI ui(button);
    ui.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  }
}

// --- Input ---

void CPreviewView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  Layout();
  PositionScrollbars();
  // Repeated because the scroll bars may have changed the client area and the limited scroll
  // position moves the sheet.
  Layout();
}

void CPreviewView::OnLButtonDown(UINT, CPoint point) {
  CPoint at = point;
  UINT page = 0;
  if (!FindPageRect(at, page)) return;
  // Clicks go round from fitted to middle to printed size and back to fitted. The original point
  // is passed, since FindPageRect made the copy relative to the sheet.
  SetZoomState(m_nZoomState == ZOOM_IN ? ZOOM_OUT : m_nZoomState + 1, page, point);
}

void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (m_nZoomState == ZOOM_OUT) {
    switch (nSBCode) {
      case SB_LINEDOWN:
      case SB_PAGEDOWN:
        OnNextPage();
        break;
      case SB_LINEUP:
      case SB_PAGEUP:
        OnPrevPage();
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // Zoomed out the thumb's position is itself a page number, as set in PositionScrollbars.
        SetCurrentPage(nPos, TRUE);
        break;
      default:
        break;
    }
    return;
  }
  CRect client;
  GetClientRect(&client);
  int y = m_scrollPos.y;
  switch (nSBCode) {
    case SB_LINEDOWN:
      y += 16;
      break;
    case SB_LINEUP:
      y -= 16;
      break;
    case SB_PAGEDOWN:
      // Half a window at a time, so part of what was visible stays in view.
      y += client.Height() / 2;
      break;
    case SB_PAGEUP:
      y -= client.Height() / 2;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      y = static_cast<int>(nPos);
      break;
    default:
      return;
  }
  // May lie outside the range here; PositionScrollbars limits it before Layout uses it, so the
  // order of these calls matters.
  m_scrollPos.y = y;
  PositionScrollbars();
  Layout();
  Invalidate(TRUE);
}

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  // The fitted sheets have no horizontal bar.
  if (m_nZoomState == ZOOM_OUT) return;
  CRect client;
  GetClientRect(&client);
  int x = m_scrollPos.x;
  switch (nSBCode) {
    // The line and page codes have the same values for left and right as for up and down.
    case SB_LINEDOWN:
      x += 16;
      break;
    case SB_LINEUP:
      x -= 16;
      break;
    case SB_PAGEDOWN:
      x += client.Width() / 2;
      break;
    case SB_PAGEUP:
      x -= client.Width() / 2;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      x = static_cast<int>(nPos);
      break;
    default:
      return;
  }
  m_scrollPos.x = x;
  PositionScrollbars();
  Layout();
  Invalidate(TRUE);
}

LRESULT CPreviewView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == VL_WM_PREVIEW_CLOSE) {
    // Frame and wish are read first, because no member may be touched after ClosePreview. The
    // print command is sent once the frame has its old view back, so that view gets it.
    CFrameWnd* frame = GetParentFrame();
    const bool print = wParam != 0;
    ClosePreview();  // this window is gone after it
    if (print && frame != nullptr) frame->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}

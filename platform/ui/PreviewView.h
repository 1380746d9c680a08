// Print preview: a window that takes the view's place in its frame and
// shows the pages the view prints, one or two at a time, at three zoom
// states, with the preview toolbar (template 30723) above them. The pages
// are the printer DC's own pages, painted at the preview's scale.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/Printer.h"
#include "platform/ui/View.h"

class CDialog;
class CFrameWnd;
struct CPrintInfo;

// What the frame was like before the preview, to restore it after.
struct CPrintPreviewState {
  UINT nIDMainPane = 0xE900;  // AFX_IDW_PANE_FIRST
  HMENU hMenu = nullptr;
  DWORD dwStates = 0;
  CView* pViewActiveOld = nullptr;
  // Asked before the preview closes with the frame; FALSE keeps it.
  BOOL (*lpfnCloseProc)(CFrameWnd* pFrameWnd) = nullptr;
  HACCEL hAccelTable = nullptr;
};

// Zoom states.
constexpr UINT ZOOM_OUT = 0;     // the whole page(s) in the window
constexpr UINT ZOOM_MIDDLE = 1;  // twice that
constexpr UINT ZOOM_IN = 2;      // the printer's size on the screen

class CPreviewView : public CView {
  DECLARE_DYNCREATE(CPreviewView)

 public:
  CPreviewView();
  ~CPreviewView() override;

  // Called by DoPrintPreview once the window exists: the view that prints
  // and the view it replaces (the same view, as a rule).
  BOOL SetPrintView(CView* pPrintView);
  void OnDraw(CDC* pDC) override;

  // nPage: the page index on the screen (0 or 1) the zoom centres on,
  // point: the client point to keep under the mouse.
  virtual void SetZoomState(UINT nNewState, UINT nPage, CPoint point);
  // The screen size of page index nPage for the zoom state.
  virtual void SetScaledSize(UINT nPage);
  // Scroll bars for the zoom state: zoomed out a vertical bar over the
  // page range; zoomed in both bars over the page.
  virtual void PositionScrollbars();
  // Shows page nPage first (1-based); bClearRatios makes the scales anew.
  virtual void SetCurrentPage(UINT nPage, BOOL bClearRatios);
  // The frame's message text for the pages shown.
  virtual void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed);
  // The page index under point (client); point becomes relative to it.
  BOOL FindPageRect(CPoint& point, UINT& nPage);
  // Restores the frame and the original view and destroys the preview.
  virtual void ClosePreview();

  struct PAGE_INFO {
    CRect rectScreen;      // on the preview's client area
    CSize sizeUnscaled;    // the sheet, screen pixels at the printer's size
    CSize sizeScaleRatio;  // screen : printer, cx/cy
    CSize sizeZoomOutRatio;
  };

  CView* m_pPrintView = nullptr;
  CView* m_pOrigView = nullptr;
  CPrintInfo* m_pPreviewInfo = nullptr;
  CDC* m_pPreviewDC = nullptr;  // the printer DC whose pages show
  CPrintPreviewState* m_pPreviewState = nullptr;
  CDialog* m_pToolBar = nullptr;
  UINT m_nZoomState = ZOOM_OUT;
  UINT m_nZoomOutPages = 1;
  UINT m_nPages = 1;        // pages shown, 1 or 2
  UINT m_nCurrentPage = 1;  // the first page shown
  UINT m_nMaxPages = 2;
  UINT m_nSecondPageOffset = 0;
  PAGE_INFO m_pageInfoArray[2];
  PAGE_INFO* m_pPageInfo = m_pageInfoArray;
  CSize m_sizePrinterPPI;
  CPoint m_ptCenterPoint;
  CPoint m_scrollPos;  // zoomed in: the client's offset into the pages

  // The page rectangle of index 0 or 1 on the client area (empty when not
  // shown).
  CRect GetPageRect(UINT nPageIndex) const;
  // The toolbar's height above the pages.
  int ToolBarHeight() const;
  // Our own: runs the print view's OnPrepareDC and OnPrint for page nPage
  // into the preview DC and keeps the page (the last few are cached).
  VlPrintedPagePtr RenderPage(UINT nPage);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPreviewClose();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnPreviewPrint();
  afx_msg void OnNumPageChange();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CView;
  struct Cache;
  std::unique_ptr<Cache> m_cache;
  void Layout();
  void UpdateToolBar();
};

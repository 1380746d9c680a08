// A view: the window that shows one document inside a frame. It paints
// through OnDraw on the window's surface, takes commands before its
// document, and hears of document changes through OnUpdate.
#pragma once

#include "platform/ui/Wnd.h"

class CDC;
class CDocument;
class CFrameWnd;
class CPreviewView;
struct CCreateContext;
struct CPrintInfo;
struct CPrintPreviewState;
struct CRuntimeClass;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  // Draws the document on pDC (screen, printer or preview).
  virtual void OnDraw(CDC* pDC) = 0;
  // Sets the DC up before drawing; the base does nothing for the screen.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  // Once, after the view is attached to its document and before it shows:
  // the base calls OnUpdate(nullptr, 0, nullptr).
  virtual void OnInitialUpdate();
  // The document changed; pSender is the view that changed it (no call to
  // the sender itself from UpdateAllViews). The base invalidates.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // The frame's active view changes: the one losing activation hears first.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
  virtual BOOL IsSelected(const CObject* pDocItem) const { return FALSE; }

  // --- Printing ---
  // The print protocol of OnFilePrint: OnPreparePrinting (which calls
  // DoPreparePrinting for the dialog and the DC), OnBeginPrinting, per page
  // OnPrepareDC and OnPrint between StartPage and EndPage while
  // m_bContinuePrinting holds, OnEndPrinting. A cancel box shows meanwhile.
  // The base OnPreparePrinting answers DoPreparePrinting; the base OnPrint
  // calls OnDraw.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  // The preview ends: the base calls OnEndPrinting and closes the preview.
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
  // The print dialog (unless m_bDirect or m_bPreview, which take the
  // application's current printer) and the printer DC into pInfo's dialog.
  // FALSE when cancelled or no DC could be made.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // Shows the preview window of class pPreviewViewClass (a CPreviewView)
  // in this view's frame in place of the view; nIDResource is the toolbar
  // template (30723). FALSE (the frame as it was) when it cannot start.
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, const CRuntimeClass* pPreviewViewClass,
                      CPrintPreviewState* pState);
  // The commands a view maps to 57607 (and 57608, print without asking)
  // and 57609.
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

  // The document a view is created for; used by the frame and template.
  void AttachDocument(CDocument* pDoc);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()

  CDocument* m_pDocument = nullptr;

 private:
  friend class CDocument;
};

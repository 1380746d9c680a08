// A view: the window that shows one document inside a frame. It paints
// through OnDraw on the window's surface, takes commands before its
// document, and hears of document changes through OnUpdate.
#pragma once

#include "platform/ui/Wnd.h"

class CDC;
class CDocument;
class CFrameWnd;
struct CCreateContext;
struct CPrintInfo;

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

#include "platform/ui/View.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/gdi/ClientDC.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
  if (m_pDocument)
    m_pDocument->RemoveView(this);
}

void CView::AttachDocument(CDocument* pDoc) {
  if (pDoc && m_pDocument != pDoc)
    pDoc->AddView(this);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // A document that does not tell its length prints one page.
  if (pInfo != nullptr)
    pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (!bActivate || pActivateView != this)
    return;
  // The focus follows once the activation is over: set from inside it, the
  // MDI area's own focus handling would answer by moving it again.
  QWidget* w = VlWidgetOf(this);
  if (!w)
    return;
  QPointer<QWidget> guard(w);
  HWND h = GetSafeHwnd();
  QTimer::singleShot(0, w, [guard, h] {
    CWnd* wnd = CWnd::FromHandle(h);
    if (guard && wnd && CWnd::GetFocus() != wnd && guard->isVisible())
      guard->setFocus(Qt::OtherFocusReason);
  });
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS;
  return CWnd::PreCreateWindow(cs);
}

void CView::PostNcDestroy() { delete this; }

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1)
    return -1;
  // A view takes the keyboard: the MDI area hands the focus to it when its
  // child frame becomes active.
  if (QWidget* w = VlWidgetOf(this))
    w->setFocusPolicy(Qt::StrongFocus);
  auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  if (context && context->m_pCurrentDoc)
    AttachDocument(context->m_pCurrentDoc);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->GetActiveView() == this)
    frame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
  // The last view going closes its document (CDocument::OnChangedViewList).
  if (m_pDocument)
    m_pDocument->RemoveView(this);
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
    return result;
  CFrameWnd* frame = GetParentFrame();
  if (frame) {
    frame->ActivateFrame(-1);
    if (frame->GetActiveView() != this)
      frame->SetActiveView(this);
  }
  return result;
}

void CView::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->GetActiveView() != this)
    frame->SetActiveView(this, TRUE);
}

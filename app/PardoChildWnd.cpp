/*
 * Keeps the caption, opening size and side panes of one sheet window in step with the view inside
 * it. A title update runs OnUpdateFrameTitle, which has SetTitleFromSheet write what
 * MakeSheetTitle builds. PreCreateWindow comes before ActivateFrame and leaves m_openMaximized for
 * it, and the first activation uses the flag up. Between entering and leaving the print preview,
 * m_bPrintPreview stops OnMDIActivate from touching the panes.
 */
#include "app/PardoChildWnd.h"

#include <algorithm>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "document/PardoDoc.h"
#include "platform/ui/FrameIcon.h"
#include "resources/Resource.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

IMPLEMENT_DYNCREATE(CPardoChildWnd, CResizeMDIChildWnd)

BEGIN_MESSAGE_MAP(CPardoChildWnd, CResizeMDIChildWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
// Null when there is no main window or it is of another class; both callers test for that.
CMainFrame* MainFrame() {
  return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}
}  // namespace

CPardoView* CPardoChildWnd::GetPardoView() const {
  return dynamic_cast<CPardoView*>(GetActiveView());
}

CString CPardoChildWnd::MakeSheetTitle() const {
  CPardoView* view = GetPardoView();
  if (view == nullptr) return CString();
  CSheet* sheet = view->GetSheet();
  if (sheet == nullptr || sheet->GetDocument() == nullptr) return CString();
  CString title = sheet->GetDocument()->GetTitle();
  title += ":";
  title += sheet->GetName();
  if (sheet->IsSheetModified() || sheet->GetStore().IsModified()) title += " *";
  return title;
}

void CPardoChildWnd::SetTitleFromSheet() {
  const CString title = MakeSheetTitle();
  if (title.IsEmpty() || GetSafeHwnd() == nullptr) return;
  // Compared first, so that an unchanged caption causes no window text message and no redraw.
  if (GetWindowText() != title) SetWindowText(title);
}

void CPardoChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // The main frame gets its title whether or not this window shows one. The base class version is
  // not called, so the caption written here comes from SetTitleFromSheet alone.
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(bAddToTitle);
  if (GetStyle() & FWS_ADDTOTITLE) SetTitleFromSheet();
}

BOOL CPardoChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // The first design window opens maximised when the user left the last
  // one so; with a window open the frame's rules decide.
  CPardoApp* app = CPardoApp::GetTheApp();
  CMainFrame* frame = MainFrame();
  if (app != nullptr && app->m_preferences.Maximized != 0 && frame != nullptr &&
      frame->MDIGetActive() == nullptr) {
    // The style must be in cs before the base call hands it on. The flag carries the same choice
    // to ActivateFrame, which would otherwise show the window with the default command.
    cs.style |= WS_MAXIMIZE;
    m_openMaximized = true;
  }
  return CResizeMDIChildWnd::PreCreateWindow(cs);
}

BOOL CPardoChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                               CCreateContext* pContext) {
  if (!CResizeMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
    return FALSE;
  if (!VlSetFrameIcon(this, IDI_DESIGN)) VlSetFrameIcon(this, IDI_MAINFRAME);
  return TRUE;
}

void CPardoChildWnd::ActivateFrame(int nCmdShow) {
  // Only the default command -1 is replaced; an explicit one from the caller wins. The flag is
  // cleared in both cases, so a later activation does not maximise a window the user has restored.
  if (m_openMaximized && nCmdShow == -1) nCmdShow = SW_SHOWMAXIMIZED;
  m_openMaximized = false;
  CResizeMDIChildWnd::ActivateFrame(nCmdShow);
  // The first window of a session takes most of the MDI client area
  // rather than the window system's small default.
  CMDIFrameWnd* frame = GetMDIFrame();
  // The count of 1 is this window itself. A maximised opening has already changed nCmdShow and
  // does not come here. A client area of 1000 by 800 gives a window of 750 by 600; one 200 or less
  // wide, or 150 or less high, leaves the size alone.
  if (nCmdShow == -1 && !IsMaximized() && frame != nullptr && frame->GetMDIChildren().size() == 1) {
    CWnd* client = CWnd::FromHandle(frame->m_hWndMDIClient);
    CRect area;
    if (client != nullptr) client->GetClientRect(&area);
    if (area.Width() > 200 && area.Height() > 150)
      MoveWindow(0, 0, area.Width() * 3 / 4, area.Height() * 3 / 4);
  }
}

void CPardoChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CResizeMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  // Previewing switches activation back and forth: the panes stay.
  if (m_bPrintPreview) return;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  if (bActivate) {
    CPardoView* view = GetPardoView();
    // A view of another class arrives here as null and empties both panes, just as deactivation
    // does.
    frame->SetBirdsEyeView(view);
    frame->UpdateSymbolBrowser(view != nullptr ? dynamic_cast<CPardoDoc*>(view->GetDocument())
                                               : nullptr);
  } else {
    frame->SetBirdsEyeView(nullptr);
    frame->UpdateSymbolBrowser(nullptr);
  }
}

void CPardoChildWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
  // Raised before the base call and lowered only after it, so activation changes made inside that
  // call find the flag set on the way in and on the way out.
  if (bPreview) m_bPrintPreview = 1;
  CResizeMDIChildWnd::OnSetPreviewMode(bPreview, pState);
  if (!bPreview) m_bPrintPreview = 0;
}

void CPardoChildWnd::OnClose() {
  // A pump inside a long loop must not close what the loop works on.
  if (CMessagePump::IsPumping()) return;
  CResizeMDIChildWnd::OnClose();
}

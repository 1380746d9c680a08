// The main frame: creation, bars and panes, settings, placement, closing,
// the document list and the panes' forwards.
#include "app/MainFrame.h"

#include <algorithm>
#include <cstdio>

#include "app/PardoApp.h"
#include "app/PardoChildWnd.h"
#include "app/services/ShellServices.h"
#include "app/settings/ColorTable.h"
#include "app/settings/ProfileStore.h"
#include "document/PardoDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameIcon.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

IMPLEMENT_DYNAMIC(CMainFrame, CResizeMDIFrameWnd)

namespace {

// Pane 0 takes messages, 1 and 2 the x and y coordinates, 3 is a narrow spacer, and the last three
// show the lock keys. CreateBars passes the count 7 by hand, so a new entry means changing that
// number and perhaps the pane indexes used there and in the status setters.
const UINT kIndicators[] = {ID_SEPARATOR,      ID_SEPARATOR,     ID_SEPARATOR, ID_SEPARATOR,
                            ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC;

CPreferences& Prefs() {
  return Shell().Preferences();
}

// Bridges the hook's plain function pointer to the frame: context is the frame that
// InstallMouseHook passed along.
BOOL MouseHookThunk(const MSG& msg, void* context) {
  static_cast<CMainFrame*>(context)->OnMouseEvent(msg);
  return FALSE;  // the event passes on unchanged
}

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  // The hook holds a raw pointer to this frame, so it must not outlive it. After a normal close it
  // is already gone and the call does nothing.
  RemoveMouseHook();
  // Nobody may reach the frame once it is gone.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
    app->m_pMainWnd = nullptr;
  // The view's frame falls back to the do-nothing one.
  CViewFrame* previous = SetViewFrame(nullptr);
  // Only this frame's own registration is dropped; if another view frame had taken its place, that
  // one is put back.
  if (previous != this) SetViewFrame(previous);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The class the application registered, by which a later start finds us.
  if (CPardoApp* app = CPardoApp::GetTheApp()) cs.lpszClass = app->MainWindowClass();
  return CMDIAddInFrameWnd::PreCreateWindow(cs);
}

// The order matters: the application and the views learn of the frame before the bars are made,
// and the settings load after CreateBars because they restore the state of bars that must exist by
// then. Returning -1 makes the window's creation fail.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMDIAddInFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = this;
  SetViewFrame(this);
  VlSetFrameIcon(this, IDI_MAINFRAME);
  if (!CreateBars()) return -1;
  LoadSettings();
  RemoveAddInButtons();
  LoadAddIns();
  return 0;
}

// Works in stages: create all toolbars, the status bar and the panes, then set owners, dock, and
// finally add styles. A bar that cannot be created ends it with FALSE, which OnCreate turns into a
// failed creation. The mouse hook is installed last, so those failures leave no hook behind.
BOOL CMainFrame::CreateBars() {
  struct Bar {
    CCustToolBar* bar;
    UINT resource;
    UINT id;
    const char* text;
  };
  const Bar bars[] = {
      {&m_wndToolBar, IDR_MAINFRAME, IDW_STANDARDBAR, "Standard"},
      {&m_wndSelectionBar, IDR_SELECTIONBAR, IDW_SELECTIONBAR, "Selection filter"},
      {&m_wndViewBar, IDR_VIEWBAR, IDW_VIEWBAR, "View"},
      {&m_wndPlaceBar, IDR_PLACEBAR, IDW_PLACEBAR, "Place"},
  };
  for (const Bar& b : bars) {
    if (!b.bar->CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), b.id) ||
        !b.bar->LoadToolBar(b.resource))
      return FALSE;
    b.bar->SetWindowText(b.text);
    b.bar->EnableDocking(CBRS_ALIGN_ANY);
  }

  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, 7))
    return FALSE;
  m_wndStatusBar.SetPaneInfo(1, 0, SBPS_NORMAL, 90);
  m_wndStatusBar.SetPaneInfo(2, 0, SBPS_NORMAL, 90);
  m_wndStatusBar.SetPaneInfo(3, 0, SBPS_NOBORDERS, 3);

  // As in MFC, the frame has to allow docking itself before a bar can be docked to it.
  EnableDocking(CBRS_ALIGN_ANY);
  m_wndHierarchy.SetMainFrame(this);

  struct Pane {
    CPaneBar* pane;
    const char* title;
    UINT id;
  };
  const Pane panes[] = {
      {&m_wndBirdsEye, "Birds eye", IDM_VIEW_BIRDS_EYE},
      {&m_wndSymbolsBar, "Symbol browser", IDM_VIEW_SYMBOL_BROWSER},
      {&m_wndHierarchy, "Project", IDM_VIEW_PROJECT},
  };
  // The panes first dock on the left one by one, so that each has a place and an alignment before
  // DockBarNextTo arranges them below.
  for (const Pane& p : panes) {
    if (!p.pane->Create(this, p.title, p.id)) return FALSE;
    p.pane->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(p.pane, AFX_IDW_DOCKBAR_LEFT);
  }

  for (const Bar& b : bars) b.bar->SetOwner(m_pBarSite);
  for (const Pane& p : panes) p.pane->SetOwner(m_pBarSite);

  // Each call places a bar by the rectangle of the one before, so the order of the calls is the
  // order in the row. The panes end up as hierarchy, symbol browser, bird's eye, the reverse of
  // the table above.
  DockControlBar(&m_wndToolBar);
  DockBarNextTo(&m_wndSelectionBar, &m_wndToolBar);
  DockBarNextTo(&m_wndViewBar, &m_wndSelectionBar);
  DockBarNextTo(&m_wndPlaceBar, &m_wndViewBar);
  DockBarNextTo(&m_wndSymbolsBar, &m_wndHierarchy);
  DockBarNextTo(&m_wndBirdsEye, &m_wndSymbolsBar);

  for (const Bar& b : bars) {
    // The flags are added to the current style, which keeps the alignment bits that DockBarNextTo
    // reads.
    b.bar->SetBarStyle(b.bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    b.bar->SetFlat(TRUE);
    b.bar->SetHeight(CCustToolBar::kHeight);
  }
  for (const Pane& p : panes) p.pane->SetBarStyle(p.pane->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);

  InstallMouseHook();
  return TRUE;
}

void CMainFrame::DockBarNextTo(CControlBar* bar, CControlBar* previous) {
  // previous may have been docked only a moment ago; without a layout pass its rectangle would
  // still be the old one.
  RecalcLayout(TRUE);
  CRect rect;
  previous->GetWindowRect(&rect);
  // The rectangle overlaps previous but starts one pixel further right, which makes the dock site
  // insert bar after it: a bar from 10 to 110 gives 11 to 111.
  rect.OffsetRect(1, 0);
  const DWORD style = previous->GetBarStyle();
  // Remains the choice when previous has none of the four alignment bits.
  UINT side = AFX_IDW_DOCKBAR_TOP;
  if (style & CBRS_ALIGN_TOP)
    side = AFX_IDW_DOCKBAR_TOP;
  else if (style & CBRS_ALIGN_BOTTOM)
    side = AFX_IDW_DOCKBAR_BOTTOM;
  else if (style & CBRS_ALIGN_LEFT)
    side = AFX_IDW_DOCKBAR_LEFT;
  else if (style & CBRS_ALIGN_RIGHT)
    side = AFX_IDW_DOCKBAR_RIGHT;
  DockControlBar(bar, side, &rect);
}

void CMainFrame::LoadSettings() {
  CRegistryProfile profile;
  VlLoadColors(Shell().Colors(), profile);
  // The default of 1 lets a profile without this entry through to the layout below. Colours and
  // preferences load whatever the number is.
  const int barNumber = profile.GetProfileInt("Toolbars", "ToolBarNumber", 1);
  Prefs().Load(profile);
  // Another layout number keeps the default layout; the next save writes 1.
  if (barNumber == 1) {
    // These names are the keys SaveSettings writes; a name changed on one side only would lose
    // that bar's saved state.
    LoadBarState("General");
    m_wndBirdsEye.LoadState("OverView");
    m_wndHierarchy.LoadState("Hierarchy");
    m_wndSymbolsBar.LoadState("SymbolBrowse");
    m_wndToolBar.LoadState("Toolbar");
    m_wndSelectionBar.LoadState("SelectionBar");
    m_wndViewBar.LoadState("ViewBar");
    m_wndPlaceBar.LoadState("PlaceBar");
  }
}

void CMainFrame::SaveSettings(CFrameWnd* frame) {
  CRegistryProfile profile;
  VlSaveColors(Shell().Colors(), profile);
  profile.WriteProfileInt("Toolbars", "ToolBarNumber", 1);
  Prefs().Save(profile);
  // Only a call made for this frame writes the docking layout; the single bars' states are written
  // for any caller.
  if (frame == this) SaveBarState("General");
  m_wndBirdsEye.SaveState("OverView");
  m_wndHierarchy.SaveState("Hierarchy");
  m_wndSymbolsBar.SaveState("SymbolBrowse");
  m_wndToolBar.SaveState("Toolbar");
  m_wndSelectionBar.SaveState("SelectionBar");
  m_wndViewBar.SaveState("ViewBar");
  m_wndPlaceBar.SaveState("PlaceBar");

  // A hidden frame leaves the placement saved earlier untouched.
  if (IsWindowVisible()) {
    WINDOWPLACEMENT wp;
    GetWindowPlacement(&wp);
    CString text;
    // RestoreWindowPlacement reads these eleven fields by position, so both formats must change
    // together. A normal rectangle from 100,50 to 900,650 ends the text with 100,50,900,650.
    text.Format("%u,%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.length, wp.flags, wp.showCmd,
                static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
                static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
                static_cast<int>(wp.rcNormalPosition.left),
                static_cast<int>(wp.rcNormalPosition.top),
                static_cast<int>(wp.rcNormalPosition.right),
                static_cast<int>(wp.rcNormalPosition.bottom));
    profile.WriteProfileString("Window", "Placement", text);
  }
}

void CMainFrame::RestoreWindowPlacement(int nCmdShow) {
  CRegistryProfile profile;
  const CString text = profile.GetProfileString("Window", "Placement", "");
  // A start with 0 leaves the frame unmoved and hidden.
  if (nCmdShow == 0) return;

  WINDOWPLACEMENT wp;
  unsigned length = 0, flags = 0, show = 0;
  int v[8] = {};
  char rest = 0;
  // The final %c detects trailing text: eleven clean numbers give 11, while one more character
  // gives 12 and the text is refused. An empty or shortened entry gives less than 11 and is
  // refused as well.
  const int read = std::sscanf(text.GetString(), "%u,%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &length,
                               &flags, &show, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                               &v[7], &rest);
  // v[4] to v[7] are left, top, right and bottom, so a rectangle without width or height also
  // counts as unreadable.
  const bool parsed = read == 11 && v[6] > v[4] && v[7] > v[5];
  if (!parsed) {
    // First start: most of the primary screen, centred.
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    // A twentieth is left free on each side: on a 1920 by 1080 screen the frame starts at 96,54
    // and measures 1728 by 972.
    if (cx > 0 && cy > 0) MoveWindow(cx / 20, cy / 20, cx * 9 / 10, cy * 9 / 10);
    ShowWindow(SW_SHOW);
    SetFocus();
    return;
  }
  wp.flags = flags;
  wp.ptMinPosition = POINT{v[0], v[1]};
  wp.ptMaxPosition = POINT{v[2], v[3]};
  CRect normal(v[4], v[5], v[6], v[7]);
  // A place no screen shows (a screen gone since) moves onto the primary
  // screen.
  const CRect screens(0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_CYVIRTUALSCREEN));
  CRect visible;
  if (!visible.IntersectRect(normal, screens)) {
    // The size is kept but capped to the primary screen: a lost 2500 by 900 window on a 1920 by
    // 1080 screen becomes 1920 by 900 at the origin.
    const int cx = std::min(normal.Width(), GetSystemMetrics(SM_CXSCREEN));
    const int cy = std::min(normal.Height(), GetSystemMetrics(SM_CYSCREEN));
    normal = CRect(0, 0, cx, cy);
  }
  wp.rcNormalPosition = normal;
  // The frame shows itself below: a stored hidden state never hides it.
  wp.showCmd = SW_SHOWNORMAL;
  // The normal rectangle is set before the frame is maximized, so that restoring it later returns
  // to that place.
  if (flags & WPF_RESTORETOMAXIMIZED) {
    wp.flags = 0;
    SetWindowPlacement(&wp);
    ShowWindow(SW_SHOWMAXIMIZED);
  } else {
    SetWindowPlacement(&wp);
    ShowWindow(SW_SHOW);
  }
  SetFocus();
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  // A right click on any bar offers the bars' menu.
  if (pMsg->message == WM_RBUTTONUP) {
    // The click may land on a control inside a bar, so the search climbs through the parents. It
    // stops at this frame, and a window with no bar above it gets no menu.
    for (CWnd* wnd = CWnd::FromHandle(pMsg->hwnd); wnd != nullptr && wnd != this;
         wnd = wnd->GetParent()) {
      if (dynamic_cast<CControlBar*>(wnd) == nullptr) continue;
      CMenu menu;
      if (menu.LoadMenu(IDR_CONTEXTMENUS)) {
        if (CMenu* bars = menu.GetSubMenu(kContextToolBars)) {
          CPoint point;
          GetCursorPos(&point);
          bars->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
        }
      }
      // One bar is enough, so at most one menu opens per click. The message still goes to the base
      // class afterwards.
      break;
    }
  }
  return CMDIAddInFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::PrepareClose() {
  // Every view ends its running action (no ActiveX windows to ask here).
  if (CPardoApp* app = CPardoApp::GetTheApp()) app->RefreshAllPardoViews();
  return TRUE;
}

void CMainFrame::OnClose() {
  // A pump inside a long loop must not tear down what the loop works on.
  if (CMessagePump::IsPumping()) return;
  if (!PrepareClose()) return;
  // The save prompts come first: a cancel leaves the program as it was,
  // hook, add-ins and windows included.
  if (!AfxGetDocManager()->SaveAllModified()) return;

  BOOL maximized = FALSE;
  // This must be read while a design window still exists, and before SaveSettings writes the
  // preferences. With no window open the earlier preference stays.
  if (MDIGetActive(&maximized) != nullptr) Prefs().Maximized = maximized ? 1 : 0;
  RemoveMouseHook();
  RemoveAddInButtons();
  // Bar states and placement are taken from live windows, so saving comes before anything is
  // closed.
  SaveSettings(this);
  ReleaseAddIns();
  // Answered already: the documents close without asking again.
  AfxGetDocManager()->CloseAllDocuments(FALSE);
  CMDIAddInFrameWnd::OnClose();
}

// --- Mouse hook ---

void CMainFrame::InstallMouseHook() {
  if (m_bMouseHook) return;
  VlSetMouseHook(&MouseHookThunk, this);
  m_bMouseHook = true;
}

void CMainFrame::RemoveMouseHook() {
  // Both OnClose and the destructor call this; the flag makes the second call harmless and keeps a
  // frame that set no hook from clearing one.
  if (!m_bMouseHook) return;
  VlSetMouseHook(nullptr, nullptr);
  m_bMouseHook = false;
}

void CMainFrame::OnMouseEvent(const MSG& msg) {
  // Events that arrive while this frame is not the main window, as during start-up or teardown,
  // are ignored.
  if (AfxGetMainWnd() != this) return;
  CWnd* wnd = CWnd::WindowFromPoint(msg.pt);
  bool outside = wnd == nullptr;
  if (wnd != nullptr) {
    CPoint point = msg.pt;
    wnd->ScreenToClient(&point);
    CRect client;
    wnd->GetClientRect(&client);
    // The pointer can be over a window's border or caption, which belongs to the window but not to
    // its client area; that counts as having left.
    outside = !client.PtInRect(point);
  }
  // Movement within one window's client area sends nothing. Entering another window sends the
  // message once, and every event outside a client area sends it again. m_pHookWindow is only
  // compared here, not dereferenced.
  if (wnd != m_pHookWindow || outside) {
    if (CPardoApp* app = CPardoApp::GetTheApp()) app->BroadcastToAllViews(WM_CAPTURECHANGED);
    m_pHookWindow = wnd;
  }
}

// --- Documents ---

CPardoDoc* CMainFrame::SetActiveDocument(CPardoDoc* document) {
  CPardoDoc* previous = m_pActiveDocument;
  m_pActiveDocument = document;
  return previous;
}

void CMainFrame::AddDocument(CPardoDoc* document) {
  if (document == nullptr) return;
  // A document added twice is listed once. The search runs from the back, where the newest
  // documents are.
  if (std::find(m_documents.rbegin(), m_documents.rend(), document) == m_documents.rend())
    m_documents.push_back(document);
  m_wndHierarchy.AddDocument(document);
}

// The frame holds plain pointers and does not own the documents, so the list, the active document
// and the panes all have to let go before the document is deleted.
void CMainFrame::RemoveDocument(CPardoDoc* document) {
  std::erase(m_documents, document);
  m_wndHierarchy.RemoveDocument(document);
  if (m_pActiveDocument == document) m_pActiveDocument = nullptr;
  if (m_wndSymbolsBar.GetDocument() == document) m_wndSymbolsBar.Clear();
}

CPardoDoc* CMainFrame::GetDocument(int i) const {
  // An index out of range gives null instead of reading past the list.
  if (i < 0 || i >= GetDocumentCount()) return nullptr;
  return m_documents[static_cast<size_t>(i)];
}

int CMainFrame::UpdateAllDocuments() {
  for (CPardoDoc* document : m_documents) document->CDocument::UpdateAllViews(nullptr);
  return GetDocumentCount();
}

void CMainFrame::OpenSheetWindow(CSheet* sheet) {
  // A sheet that already has a view is left alone, so a repeated call opens no second window.
  if (sheet == nullptr || sheet->FindView() != nullptr) return;
  CPardoDoc* document = sheet->GetDocument();
  if (document == nullptr) return;
  CDocTemplate* tmpl = document->GetDocTemplate();
  if (tmpl == nullptr) return;
  CFrameWnd* frame = tmpl->CreateNewFrame(document, MDIGetActive());
  if (frame == nullptr) return;
  // The first update runs before SetSheet, so it cannot replace the sheet chosen below. The title
  // comes last because it is taken from the sheet the view then shows.
  tmpl->InitialUpdateFrame(frame, document, TRUE);
  auto* child = dynamic_cast<CPardoChildWnd*>(frame);
  if (CPardoView* view = child != nullptr ? child->GetPardoView() : nullptr) view->SetSheet(sheet);
  if (child != nullptr) child->SetTitleFromSheet();
}

// --- Status bar ---

CString CMainFrame::FormatCoordinate(int value, double multiplication, const CString& unit) {
  CString text;
  // Shows up to eight significant digits. A value of 2500 with factor 0.01 and unit mm gives "25
  // mm", five characters, which then get ten spaces in front. Longer text is not cut.
  text.Format("%.8lG %s", value * multiplication, unit.GetString());
  while (text.GetLength() < 15) text.Insert(0, ' ');
  return text;
}

void CMainFrame::SetStatusText(const CString& text) {
  // The base class hears of the text even while the status bar has no window; only the display is
  // skipped then.
  CViewFrame::SetStatusText(text);
  if (m_wndStatusBar.GetSafeHwnd() == nullptr) return;
  CString shown = text;
  if (shown.IsEmpty()) shown.LoadString(IDS_IDLE_MESSAGE);
  m_wndStatusBar.SetPaneText(0, shown);
}

void CMainFrame::SetStatusCoordinates(int x, int y) {
  CViewFrame::SetStatusCoordinates(x, y);
  if (m_wndStatusBar.GetSafeHwnd() == nullptr) return;
  // Factor and unit are read on each call, so a changed unit shows with the next coordinates.
  const CPreferences& prefs = Prefs();
  m_wndStatusBar.SetPaneText(1, FormatCoordinate(x, prefs.UnitMultiplication, prefs.UnitName));
  m_wndStatusBar.SetPaneText(2, FormatCoordinate(y, prefs.UnitMultiplication, prefs.UnitName));
}

void CMainFrame::SetPromptText(const CString& text) {
  CViewFrame::SetPromptText(text);
  if (m_wndStatusBar.GetSafeHwnd() == nullptr) return;
  CString shown = text;
  if (shown.IsEmpty()) shown.LoadString(IDS_IDLE_MESSAGE);
  // Pane 0 is shared with SetStatusText, so whichever of the two was called last is what the user
  // sees.
  m_wndStatusBar.SetPaneText(0, shown);
}

void CMainFrame::SetAutoSaveAllowed(BOOL allowed) {
  CViewFrame::SetAutoSaveAllowed(allowed);
  if (CPardoApp* app = CPardoApp::GetTheApp()) app->m_bAutoSaveAllowed = allowed ? 1 : 0;
}

BOOL CMainFrame::IsAutoSaveAllowed() const {
  // The application's flag decides; the base class answers only when there is no application
  // object.
  if (CPardoApp* app = CPardoApp::GetTheApp()) return app->m_bAutoSaveAllowed != 0;
  return CViewFrame::IsAutoSaveAllowed();
}

CQSStatusBar* CMainFrame::GetStatusBar() {
  return &m_wndStatusBar;
}

// --- Panes ---

void CMainFrame::SetBirdsEyeView(CPardoView* view) {
  // Needs no window, as it only stores the pointer. The four forwards below check the handle
  // first, because they can be called while the pane has no window.
  m_wndBirdsEye.SetView(view);
}

void CMainFrame::RedrawBirdsEye() {
  if (m_wndBirdsEye.GetSafeHwnd() != nullptr) m_wndBirdsEye.Redraw();
}

void CMainFrame::RedrawBirdsEyeFrame() {
  if (m_wndBirdsEye.GetSafeHwnd() != nullptr) m_wndBirdsEye.RedrawFrame(0);
}

void CMainFrame::InvalidateBirdsEyeRect(const CRect& rect) {
  if (m_wndBirdsEye.GetSafeHwnd() != nullptr) m_wndBirdsEye.InvalidateRect(rect);
}

void CMainFrame::InvalidateBirdsEyeObjects(const CPtrArray& rects) {
  if (m_wndBirdsEye.GetSafeHwnd() != nullptr) m_wndBirdsEye.InvalidateObjects(rects);
}

void CMainFrame::SelectSheet(CSheet* sheet) {
  m_wndHierarchy.SelectSheet(sheet);
}

void CMainFrame::UpdateSymbolBrowser(CPardoDoc* document) {
  // Nothing is filled before the pane has a window. After that, a null document empties the
  // browser.
  if (m_wndSymbolsBar.GetSafeHwnd() == nullptr) return;
  if (document != nullptr)
    m_wndSymbolsBar.Fill(document);
  else
    m_wndSymbolsBar.Clear();
}

CCustToolBar& CMainFrame::GetToolBar(int i) {
  CCustToolBar* bars[] = {&m_wndToolBar, &m_wndSelectionBar, &m_wndViewBar, &m_wndPlaceBar};
  // An index out of range is pulled to the nearest bar, so the reference is valid: -1 gives the
  // standard bar and 9 the place bar.
  return *bars[std::clamp(i, 0, 3)];
}

// The toolbars are created with window ids that differ from their menu commands, so the link
// between command and bar is made here. Other commands give null, which callers must expect.
CControlBar* CMainFrame::BarOfCommand(UINT nID) {
  switch (nID) {
    case IDM_VIEW_TOOLBAR: return &m_wndToolBar;
    case IDM_VIEW_SELECTIONBAR: return &m_wndSelectionBar;
    case IDM_VIEW_VIEWBAR: return &m_wndViewBar;
    case IDM_VIEW_PLACEBAR: return &m_wndPlaceBar;
    case IDM_VIEW_PROJECT: return &m_wndHierarchy;
    case IDM_VIEW_SYMBOL_BROWSER: return &m_wndSymbolsBar;
    case IDM_VIEW_BIRDS_EYE: return &m_wndBirdsEye;
    case IDM_VIEW_STATUS_BAR: return &m_wndStatusBar;
    default: return nullptr;
  }
}

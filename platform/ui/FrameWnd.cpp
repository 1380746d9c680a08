/*
 * Builds a frame window on a QMainWindow and keeps the framework's record of docked bars in step
 * with what Qt shows. Creation runs from LoadFrame through PreCreateWindow and OnCreate to
 * CreateView, and InitialUpdateFrame then starts the views. Commands go to the active view, then
 * the frame, then the application. Docking calls change the rows in m_frameImpl first, ApplySide
 * then rebuilds one side in Qt from them, and RecalcLayout fits the first pane to the client area.
 * Bar state is written from the same rows and restored into them.
 */
#include "platform/ui/FrameWnd.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMdiSubWindow>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "platform/ui/ControlBar.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DockState.h"
#include "platform/ui/Document.h"
#include "platform/ui/FramePrivate.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OleDropTarget.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

constexpr const char* kFrameClass = "VlFrameWnd";

// A frame's window: a main window whose central widget is the client area.
void RegisterFrameClass() {
  // PreCreateWindow comes here for every frame, so the flag keeps the class from being registered
  // again.
  static bool done = false;
  if (done)
    return;
  done = true;
  VlWndClass cls;
  cls.name = kFrameClass;
  cls.wc.style = CS_DBLCLKS;
  cls.wc.lpszClassName = kFrameClass;
  cls.surface = false;
  cls.translateInput = false;
  cls.factory = [](CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) -> QWidget* {
    // A parent makes the main window an ordinary child widget inside it; without one it is a
    // top-level window.
    auto* main = new QMainWindow(parent, parent ? Qt::Widget : Qt::Window);
    // ApplySide splits panes both along a side and across it, and Qt allows such mixed splits in
    // one dock area only with nesting on.
    main->setDockNestingEnabled(true);
    auto* central = new QWidget(main);
    main->setCentralWidget(central);
    // The central widget becomes the client area, so client coordinates leave out the menu bar,
    // the toolbars and the docked panes. The filter below is installed on the main window, not on
    // this widget.
    if (CWnd::Impl* impl = wnd->GetImpl())
      impl->client = central;
    VlInstallWindowFilter(wnd, main);
    return main;
  };
  VlRegisterWidgetClass(kFrameClass, cls);
}

// Lays a frame out again when its client area changes size (the view
// fills it), whatever part of the main window changed.
class ClientResizeWatcher : public QObject {
 public:
  // Keeps the window handle and not the frame pointer: the frame is looked up again at each
  // resize, and a handle that no longer leads to a frame simply does nothing. The parent is the
  // watched widget, which deletes the watcher with itself.
  ClientResizeWatcher(CFrameWnd* frame, QObject* parent) : QObject(parent), m_frame(frame->GetSafeHwnd()) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize)
      if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(m_frame)))
        frame->RecalcLayout();
    // Returning false lets the widget handle its resize as usual; the watcher only listens.
    return false;
  }

 private:
  HWND m_frame;
};

// The string of a resource up to its first "\n".
CString FirstField(UINT id) {
  CString s;
  if (!s.LoadString(id))
    return CString();
  int nl = s.Find('\n');
  return nl < 0 ? s : s.Left(nl);
}

}  // namespace

// The result indexes lastDocked, so it must stay within 0 to 3 for a real side. DockControlBar
// reads -1 as "no side given" and picks one itself.
int VlSideIndex(UINT side) {
  switch (side) {
    case AFX_IDW_DOCKBAR_TOP: return 0;
    case AFX_IDW_DOCKBAR_LEFT: return 1;
    case AFX_IDW_DOCKBAR_RIGHT: return 2;
    case AFX_IDW_DOCKBAR_BOTTOM: return 3;
    default: return -1;
  }
}

// An id that is no side falls to the top here, while VlSideIndex answers -1 for it; a caller that
// must tell the two apart has to ask VlSideIndex.
Qt::ToolBarArea VlToolBarArea(UINT side) {
  switch (side) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

Qt::DockWidgetArea VlDockArea(UINT side) {
  switch (side) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
  }
}

QMainWindow* VlMainWindowOf(CFrameWnd* frame) {
  return frame && frame->m_frameImpl ? frame->m_frameImpl->main.data() : nullptr;
}

// Show, hide and float must act on the outer widget, since hiding only the inside of a pane would
// leave its empty dock frame standing. A pane with no dock widget yet, or whose dock widget Qt has
// already deleted (the QPointer is null), is its own container.
QWidget* VlBarContainer(CControlBar* bar) {
  QWidget* w = VlWidgetOf(bar);
  if (!w)
    return nullptr;
  if (qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w))
    return w;
  CFrameWnd* frame = bar->GetDockingFrame();
  if (frame && frame->m_frameImpl) {
    auto it = frame->m_frameImpl->docks.find(bar);
    if (it != frame->m_frameImpl->docks.end() && it->second)
      return it->second;
  }
  return w;
}

// --- Rows of docked bars ---

bool CFrameWnd::Impl::FindInRows(CControlBar* bar, UINT& side, int& row, int& col) const {
  for (const auto& [s, list] : rows)
    for (size_t r = 0; r < list.size(); ++r)
      for (size_t c = 0; c < list[r].size(); ++c)
        if (list[r][c] == bar) {
          side = s;
          row = static_cast<int>(r);
          col = static_cast<int>(c);
          return true;
        }
  return false;
}

// Takes the bar out of the record only; Qt still shows the old layout until ApplySide runs.
// Emptied rows are erased, so later rows move up: if row 0 held only this bar, row 1 becomes row
// 0. The bar is also cleared from lastDocked, so DockControlBar cannot pick it as the one to
// follow.
void CFrameWnd::Impl::RemoveFromRows(CControlBar* bar) {
  for (auto& [s, list] : rows) {
    for (auto& r : list)
      r.erase(std::remove(r.begin(), r.end(), bar), r.end());
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r.empty(); }),
               list.end());
  }
  for (CControlBar*& last : lastDocked)
    if (last == bar)
      last = nullptr;
}

// The rows must be final before this is called, as it reads them and ends by writing each bar's
// place back. Without a main window nothing is laid out and no places are set.
void CFrameWnd::Impl::ApplySide(UINT side) {
  if (!main)
    return;
  auto& list = rows[side];
  // Toolbars: taken out and put back row by row, with a break between rows.
  for (auto& r : list)
    for (CControlBar* bar : r)
      if (auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(bar)))
        main->removeToolBar(tb);
  bool firstToolRow = true;
  for (size_t ri = 0; ri < list.size(); ++ri) {
    bool rowHasTool = false;
    for (CControlBar* bar : list[ri]) {
      auto* tb = qobject_cast<QToolBar*>(VlWidgetOf(bar));
      if (!tb)
        continue;
      // The break goes before the first toolbar of a row, except in the first row that has one.
      // Rows {A, B} and {C} give A, B, break, C. A row holding only panes leaves both flags alone,
      // so it causes no break.
      if (!rowHasTool && !firstToolRow)
        main->addToolBarBreak(VlToolBarArea(side));
      rowHasTool = true;
      main->addToolBar(VlToolBarArea(side), tb);
      tb->setOrientation(side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT ? Qt::Vertical
                                                                                       : Qt::Horizontal);
      // removeToolBar hid the toolbar, so its recorded visibility has to be applied again after it
      // is put back.
      tb->setVisible(bar->m_barVisible);
    }
    if (rowHasTool)
      firstToolRow = false;
  }
  // Panes: a row is one line of dock widgets across the side; the rows
  // stand beside each other.
  QDockWidget* firstOfPrevRow = nullptr;
  for (auto& r : list) {
    QDockWidget* prev = nullptr;
    QDockWidget* firstOfRow = nullptr;
    for (CControlBar* bar : r) {
      auto it = docks.find(bar);
      if (it == docks.end() || !it->second)
        continue;
      QDockWidget* dock = it->second;
      // Along is the direction in which bars of one row follow each other: down the left and right
      // sides, across the top and bottom. Rows are stacked in the other direction.
      Qt::Orientation along = side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT ? Qt::Vertical
                                                                                          : Qt::Horizontal;
      Qt::Orientation across = along == Qt::Vertical ? Qt::Horizontal : Qt::Vertical;
      dock->setFloating(false);
      // The first pane of a row enters the dock area and is split off the first pane of the row
      // before; later ones are split off their neighbour. On the left, rows {P, Q} and {R} add P,
      // split Q from P vertically, then split R from P horizontally.
      if (!prev) {
        main->addDockWidget(VlDockArea(side), dock);
        if (firstOfPrevRow)
          main->splitDockWidget(firstOfPrevRow, dock, across);
        firstOfRow = dock;
      } else {
        main->splitDockWidget(prev, dock, along);
      }
      dock->setVisible(bar->m_barVisible);
      prev = dock;
    }
    // A row without panes is passed over, so the next row with panes still splits from the last
    // one that had any.
    if (firstOfRow)
      firstOfPrevRow = firstOfRow;
  }
  // Panes open at the size they ask for across the side.
  QList<QDockWidget*> shown;
  // Runs in step with the list of panes: resizeDocks pairs them by position, so an entry must go
  // into both or neither.
  QList<int> sizes;
  bool vertical = side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
  for (auto& r : list)
    for (CControlBar* bar : r) {
      auto it = docks.find(bar);
      if (it == docks.end() || !it->second)
        continue;
      auto wantIt = dockWant.find(bar);
      // The size recorded at first docking is preferred to asking the bar again. On the left or
      // right its width counts, on the top or bottom its height. A pane wanting 200 by 120 asks
      // for 200 on the left and 120 on top; a size of zero or less leaves the pane to Qt.
      CSize want = wantIt != dockWant.end() ? wantIt->second : bar->CalcFixedLayout(FALSE, !vertical);
      int across = vertical ? want.cx : want.cy;
      if (across > 0) {
        shown.push_back(it->second);
        sizes.push_back(across);
      }
    }
  if (!shown.isEmpty())
    main->resizeDocks(shown, sizes, vertical ? Qt::Horizontal : Qt::Vertical);
  // Each bar is told its place after the rows are settled. Toolbars and panes share one numbering,
  // so a column is the position in the whole row and not among bars of its kind.
  int ri = 0;
  for (auto& r : list) {
    int ci = 0;
    for (CControlBar* bar : r)
      bar->SetDockPlace(side, ri, ci++);
    ++ri;
  }
}

// --- CFrameWnd ---

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMsg)
  ON_MESSAGE(WM_VL_MENUCHANGED, OnMenuChanged)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnUpdateRecentFileMenu)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_frameImpl(new Impl) { m_frameImpl->frame = this; }

// The frame owns the menu that LoadMenuBar made and its private record, and frees both here.
CFrameWnd::~CFrameWnd() {
  delete m_pLoadedMenu;
  delete m_frameImpl;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // The class must be registered before the window is created, because the creation parameters
  // name it.
  RegisterFrameClass();
  // Frames are made of main windows, whatever class was asked for.
  cs.lpszClass = kFrameClass;
  return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  // The frame's string resource holds several fields parted by newlines, and only the first is the
  // title. An empty or absent one falls back to the application's name.
  m_strTitle = FirstField(nIDResource);
  if (m_strTitle.IsEmpty() && AfxGetApp() && AfxGetApp()->m_pszAppName)
    m_strTitle = AfxGetApp()->m_pszAppName;
  // OnCreate takes its context from here when the creation parameters carry none. The pointer
  // belongs to the caller, so it is dropped again once CreateEx returns.
  m_frameImpl->creating = pContext;
  BOOL ok = CreateEx(0, kFrameClass, m_strTitle, dwDefaultStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, pContext);
  m_frameImpl->creating = nullptr;
  if (!ok)
    return FALSE;
  LoadMenuBar(nIDResource);
  m_hAccelTable = LoadAccelerators(nIDResource);
  // With a context the first update is left to InitialUpdateFrame, which calls OnInitialUpdate
  // itself; sending the message here too would run it twice for the same view.
  if (!pContext)
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

void CFrameWnd::LoadMenuBar(UINT nIDResource) {
  auto* menu = new CMenu;
  // When the resource has no menu, the frame keeps the menu and the bar it already had.
  if (!menu->LoadMenu(nIDResource)) {
    delete menu;
    return;
  }
  delete m_pLoadedMenu;
  m_pLoadedMenu = menu;
  ShowMenuBar(menu);
}

void CFrameWnd::ShowMenuBar(CMenu* pMenu) { CWnd::SetMenu(pMenu); }

LRESULT CFrameWnd::OnMenuChanged(WPARAM, LPARAM) {
  RebuildMenuBar();
  return 0;
}

void CFrameWnd::RebuildMenuBar() {
  CMenu* pMenu = GetMenu();
  QMainWindow* main = m_frameImpl->main;
  // Only a main window standing on its own builds a menu bar; one set inside another widget shows
  // none of its own.
  if (!main || main->parentWidget())
    return;
  // The bar shows the menu's popups; each is built again as it opens, so
  // its update handlers decide the items' states.
  QMenuBar* bar = main->menuBar();
  bar->clear();
  if (!pMenu)
    return;
  for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
    CString text;
    pMenu->GetMenuString(i, text, MF_BYPOSITION);
    CMenu* sub = pMenu->GetSubMenu(static_cast<int>(i));
    // Top-level items that are plain commands get no place in the bar; only popups do.
    if (!sub)
      continue;
    QMenu* q = VlBuildQMenu(sub, this, bar);
    q->setTitle(QString::fromLatin1(static_cast<const char*>(text)));
    bar->addMenu(q);
  }
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // A result of -1 from here or below stops the creation of the window.
  if (CWnd::OnCreate(lpcs) == -1)
    return -1;
  QWidget* w = VlWidgetOf(this);
  VlInstallDropHandling();
  // The cast gives null for a frame whose widget is of another kind. The docking and layout code
  // tests main before using it, so such a frame still works without a dock area.
  m_frameImpl->main = qobject_cast<QMainWindow*>(w);
  if (m_frameImpl->main)
    m_frameImpl->central = m_frameImpl->main->centralWidget();
  if (CWnd::Impl* impl = GetImpl())
    if (QWidget* client = impl->Client(); client && client != w)
      client->installEventFilter(new ClientResizeWatcher(this, client));
  CCreateContext* context = lpcs && lpcs->lpCreateParams ? static_cast<CCreateContext*>(lpcs->lpCreateParams)
                                                         : m_frameImpl->creating;
  // Comes last because the view is created as a child of this frame and sized from its client
  // rectangle, which needs the main window and client set up above.
  if (!OnCreateClient(lpcs, context))
    return -1;
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // The view gets the id of the first pane, by which RecalcLayout and InitialUpdateFrame find it
  // later. Without a view class the frame is created empty, which counts as success.
  if (pContext && pContext->m_pNewViewClass)
    return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass)
    return nullptr;
  CObject* obj = pContext->m_pNewViewClass->CreateObject();
  auto* wnd = dynamic_cast<CWnd*>(obj);
  // The class may build an object that is not a window; it cannot be created as a child, so it is
  // deleted here.
  if (!wnd) {
    delete obj;
    return nullptr;
  }
  auto* view = dynamic_cast<CView*>(wnd);
  // The document is attached before the window exists, so the view can already reach it while it
  // handles its creation message.
  if (view && pContext->m_pCurrentDoc)
    view->AttachDocument(pContext->m_pCurrentDoc);
  CRect rc;
  GetClientRect(&rc);
  if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, nID, pContext)) {
    // The document was given the view above, so it must let go before the view is deleted, or it
    // would keep a pointer to freed memory.
    if (view && view->GetDocument())
      view->GetDocument()->RemoveView(view);
    delete wnd;
    return nullptr;
  }
  return wnd;
}

// Updates the document's views that live in this frame, makes the first of them active, then shows
// the frame. Views of the same document in other frames are left out. With no such view the first
// pane is taken if it is a view, and without a document it is the only one updated.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* first = nullptr;
  if (pDoc) {
    for (CView* v : pDoc->GetViews())
      if (v->GetParentFrame() == this) {
        if (!first)
          first = v;
      }
  }
  if (!first) {
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    first = dynamic_cast<CView*>(pane);
  }
  if (pDoc) {
    for (CView* v : pDoc->GetViews())
      if (v->GetParentFrame() == this)
        v->OnInitialUpdate();
  } else if (first) {
    first->OnInitialUpdate();
  }
  // Activation follows the updates, so a view hears OnActivateView only after its OnInitialUpdate.
  if (first)
    SetActiveView(first, TRUE);
  if (bMakeVisible) {
    ActivateFrame(-1);
    if (first)
      first->SetFocus();
  }
  OnUpdateFrameTitle(TRUE);
  RecalcLayout();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // -1 lets the frame choose: a hidden one is shown normally and a minimized one restored. One
  // already on screen keeps -1, so its size and state stay as they are and it is only activated.
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) {
    ShowWindow(nCmdShow);
    BringWindowToTop();
  }
  if (QWidget* w = VlWidgetOf(this))
    if (w->isWindow())
      w->activateWindow();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew)
    return;
  // The new view is recorded before either view is told, so a handler that asks for the active
  // view gets the new one.
  m_pViewActive = pViewNew;
  // The old view may be on its way out; it is told only while its window exists.
  if (bNotify && old && IsWindow(old->GetSafeHwnd()))
    old->OnActivateView(FALSE, pViewNew, old);
  if (bNotify && pViewNew)
    pViewNew->OnActivateView(TRUE, pViewNew, old);
  OnUpdateFrameTitle(TRUE);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

// --- Captions ---

CString CFrameWnd::MakeCaption(const char* lpszDocName) const {
  // With the title "Editor" and the document "a.txt", the prefix style gives "a.txt - Editor" and
  // otherwise "Editor - a.txt". If either part is empty the other stands alone, without the dash.
  if (!lpszDocName || !*lpszDocName)
    return m_strTitle;
  if (m_strTitle.IsEmpty())
    return CString(lpszDocName);
  if (GetStyle() & FWS_PREFIXTITLE)
    return CString(lpszDocName) + " - " + m_strTitle;
  return m_strTitle + " - " + lpszDocName;
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* lpszDocName) {
  CString caption = MakeCaption(lpszDocName);
  // This runs on every idle pass, so the caption is set only when it differs; otherwise the title
  // bar would be redrawn for nothing.
  if (GetWindowText() != caption)
    SetWindowText(caption);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // Without FWS_ADDTOTITLE the caption is left untouched, so text set by hand survives the idle
  // updates.
  if (!(GetStyle() & FWS_ADDTOTITLE))
    return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(bAddToTitle && doc ? static_cast<const char*>(doc->GetTitle()) : nullptr);
}

// --- Status bar messages ---

CWnd* CFrameWnd::GetMessageBar() {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (bar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_STATUS_BAR))
      return bar;
  }
  return nullptr;
}

void CFrameWnd::SetMessageText(const char* lpszText) {
  // Children show their messages in the main frame's bar.
  CFrameWnd* top = GetParentFrame();
  // Each parent frame repeats the test, so the text climbs to the outermost frame. The test
  // against this stops a frame that names itself as its parent from calling itself forever.
  if (top && top != this) {
    top->SetMessageText(lpszText);
    return;
  }
  if (auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar()))
    bar->SetPaneText(0, lpszText ? lpszText : "");
}

void CFrameWnd::SetMessageText(UINT nID) {
  CString text;
  GetMessageString(nID, text);
  // Records which id the bar is showing, for OnIdleUpdateCmdUI to test. The overload that takes
  // text leaves this record alone.
  m_nIDTracking = nID;
  SetMessageText(text);
}

// The string for a command holds the message, a newline and the tooltip: "Open a file\nOpen"
// yields "Open a file" here and "Open" from GetToolTipString. A missing string leaves the result
// empty.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  rMessage.Empty();
  CString s;
  if (!s.LoadString(nID))
    return;
  int nl = s.Find('\n');
  rMessage = nl < 0 ? s : s.Left(nl);
}

void CFrameWnd::GetToolTipString(UINT nID, CString& rTip) const {
  rTip.Empty();
  CString s;
  if (!s.LoadString(nID))
    return;
  int nl = s.Find('\n');
  // A string with no newline has no tooltip part, so the tip stays empty and does not repeat the
  // message.
  if (nl >= 0)
    rTip = s.Mid(nl + 1);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  // Text in lParam takes precedence; the id in wParam is looked at only when lParam is zero.
  if (lParam)
    SetMessageText(reinterpret_cast<const char*>(lParam));
  else
    SetMessageText(static_cast<UINT>(wParam));
  return 0;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // 0xFFFF with no menu: the menu closed.
  if (nFlags == 0xFFFF && !hSysMenu) {
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return;
  }
  if (nFlags & (MF_SEPARATOR | MF_POPUP))
    return;
  SetMessageText(nItemID ? nItemID : static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
  if (m_bPreview == bPreview)
    return;
  // m_barVisible is not touched below, only the containers are. That is how a bar hidden before
  // the preview stays hidden after it.
  m_bPreview = bPreview;
  // The bars step aside while previewing and come back as they were.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    QWidget* c = VlBarContainer(bar);
    if (c)
      c->setVisible(!bPreview && bar->m_barVisible);
  }
  RecalcLayout();
}

// --- Commands ---

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view first (it passes on to its document), then the frame; a
  // frame without a parent frame ends with the application.
  CView* view = GetActiveView();
  // The order decides who wins when several have a handler for the same command: the first to
  // return TRUE ends the search. A frame inside another one stops before the application, which is
  // then reached through the outer frame.
  if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  if (!GetParentFrame()) {
    CWinApp* app = AfxGetApp();
    if (app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
      return TRUE;
  }
  return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg))
    return TRUE;
  // Only key presses are looked up in the accelerator table; WM_SYSKEYDOWN covers those made with
  // Alt held. The base class has its turn first, and a message it takes never reaches the table.
  if (m_hAccelTable && pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
    return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
  return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // The system menu is left alone, as its items are not commands with update handlers.
  if (bSysMenu || !pPopupMenu)
    return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
      continue;  // separators and popups
    state.m_pSubMenu = nullptr;
    state.DoUpdate(this, TRUE);
    // An update may have added items (the recent files): count again.
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMsg(WPARAM, LPARAM) {
  OnIdleUpdateCmdUI();
  return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  CFrameWnd* target = this;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    // Hidden bars are passed over, which saves running their update handlers while nobody can see
    // the result.
    if (bar->GetSafeHwnd() && bar->m_barVisible)
      bar->OnUpdateCmdUI(target, TRUE);
  }
  // Puts the idle message up when no id has been recorded yet. Doing so records
  // AFX_IDS_IDLEMESSAGE, so later idle passes do not write over a menu item's message.
  if (m_nIDTracking == 0)
    SetMessageText(AFX_IDS_IDLEMESSAGE);
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (!bar) {
    // The id names no bar of this frame, so another handler further along the route may still
    // answer for it.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(bar->m_barVisible ? 1 : 0);
}

// The menu command carries the bar's own id, so one handler serves both the toolbar and the status
// bar. FALSE for an unknown bar lets the command travel on.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  if (!bar)
    return FALSE;
  ShowControlBar(bar, !bar->m_barVisible, FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  CRecentFileList* list = AfxGetDocManager()->GetRecentFileList();
  // A frame inside another passes the question on, so that the outermost frame is the one to fill
  // the list.
  if (!list || GetParentFrame()) {
    pCmdUI->ContinueRouting();
    return;
  }
  // Only the placeholder (the first entry) fills the menu; the others it
  // made are enabled as they are.
  if (pCmdUI->m_nID == list->m_nStart || !pCmdUI->m_pMenu)
    list->UpdateMenu(pCmdUI);
  else
    pCmdUI->Enable(TRUE);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  int key = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
            : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                : VK_SCROLL;
  // The low bit of GetKeyState is the lock's on or off state; the high bit only says whether the
  // key is held down now.
  pCmdUI->Enable((GetKeyState(key) & 1) != 0);
}

// --- Window life ---

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // A refusal, such as the user cancelling a save, leaves the frame open and everything in place.
  if (doc && !doc->CanCloseFrame(this))
    return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // The main window: every document is asked first; a cancel keeps all.
    if (!doc && !AfxGetDocManager()->SaveAllModified())
      return;
    AfxGetDocManager()->CloseAllDocuments(FALSE);
    if (!IsWindow(m_hWnd))
      return;
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  m_frameImpl->destroying = true;
  // The bars go with the frame (panes sit in dock widgets, outside the
  // window tree); they must not call back into it.
  std::vector<CControlBar*> bars;
  // The bars are copied out first, because destroying one may change the list while it is being
  // walked.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
    bars.push_back(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
  for (CControlBar* bar : bars) {
    // The bar forgets its frame before its window goes, which keeps its own teardown from reaching
    // back here. The qualified call below runs the plain window version and skips any override in
    // the bar's class.
    bar->SetDockSite(nullptr);
    if (IsWindow(bar->GetSafeHwnd()))
      bar->CWnd::DestroyWindow();
  }
  m_listControlBars.RemoveAll();
  m_frameImpl->rows.clear();
  // Commands arriving during the rest of the teardown must no longer be routed to a view that is
  // being destroyed.
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

// The frame deletes itself with its window, so it must be allocated with new, and nothing may use
// the pointer once the window is gone.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized frame has no useful client size; laying out then would shrink the view to it.
  if (nType != SIZE_MINIMIZED)
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus goes on to the active view; a view that cannot take it
  // hands it back here, which must not start over.
  QWidget* own = VlWidgetOf(this);
  // An MDI child's area moves the focus into it by itself.
  bool mdiChild = qobject_cast<QMdiSubWindow*>(own) != nullptr;
  // The focus is passed on only when Qt says the frame's own widget holds it, so a child that
  // already has it does not lose it. m_inSetFocus breaks the circle when the view hands the focus
  // straight back.
  if (!mdiChild && !m_inSetFocus && m_pViewActive && IsWindow(m_pViewActive->GetSafeHwnd()) &&
      CWnd::GetFocus() != m_pViewActive && own && QApplication::focusWidget() == own) {
    m_inSetFocus = true;
    m_pViewActive->SetFocus();
    m_inSetFocus = false;
    return;
  }
  CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::RecalcLayout(BOOL bNotify) {
  // Moving the pane or activating the layout can resize the client area, and the watcher then
  // calls this again; the flag ends that loop at once.
  if (m_frameImpl->inRecalc)
    return;
  m_frameImpl->inRecalc = true;
  // Qt puts layout changes off until later. Activating now makes the client rectangle read below
  // already count bars just docked or hidden.
  if (QMainWindow* main = m_frameImpl->main)
    if (main->layout())
      main->layout()->activate();
  // The first pane fills the client area.
  if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    CRect rc;
    GetClientRect(&rc);
    pane->MoveWindow(&rc, TRUE);
  }
  m_frameImpl->inRecalc = false;
}

// --- Control bars ---

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // DockControlBar adds the bar each time it docks, so one already listed must not be entered
  // twice.
  if (!m_listControlBars.Find(pBar))
    m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  if (POSITION pos = m_listControlBars.Find(pBar))
    m_listControlBars.RemoveAt(pos);
  // The bar is also a key in the docks and in the wanted sizes, and each entry has to go with it,
  // or a later bar at the same address would inherit them.
  m_frameImpl->RemoveFromRows(pBar);
  auto it = m_frameImpl->docks.find(pBar);
  if (it != m_frameImpl->docks.end()) {
    if (it->second) {
      // The bar's own window leaves the dock widget before it goes.
      QWidget* inner = it->second->widget();
      if (inner)
        inner->setParent(nullptr);
      delete it->second.data();
    }
    m_frameImpl->docks.erase(it);
  }
  m_frameImpl->dockWant.erase(pBar);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
      return bar;
  }
  return nullptr;
}

// Only the side bits are kept. A result of 0 does not forbid docking: DockControlBar reads it as
// any side.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

namespace {

// The order of the tests settles styles with several sides: left and right together give left, and
// top beats all others. 0 means that no side bit is set.
UINT SideForStyle(DWORD style) {
  if (style & CBRS_ALIGN_TOP)
    return AFX_IDW_DOCKBAR_TOP;
  if (style & CBRS_ALIGN_BOTTOM)
    return AFX_IDW_DOCKBAR_BOTTOM;
  if (style & CBRS_ALIGN_LEFT)
    return AFX_IDW_DOCKBAR_LEFT;
  if (style & CBRS_ALIGN_RIGHT)
    return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

DWORD StyleForSide(UINT side) {
  switch (side) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

}  // namespace

// Chooses a side, gives a pane its dock widget if it has none, puts the bar into the rows and has
// ApplySide show the result. A bar already docked is moved, as it leaves its old row first.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar)
    return;
  UINT side = nDockBarID;
  if (VlSideIndex(side) < 0) {
    // Any side the bar and the frame allow, top first.
    DWORD allowed = pBar->m_dwDockStyle & (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
    side = SideForStyle(allowed ? allowed : CBRS_ALIGN_TOP);
  }
  AddControlBar(pBar);
  pBar->SetDockSite(this);
  Impl& impl = *m_frameImpl;
  // A pane gets its dock widget the first time it docks.
  QWidget* w = VlWidgetOf(pBar);
  if (impl.main && w && !qobject_cast<QToolBar*>(w) && !qobject_cast<QStatusBar*>(w) &&
      impl.docks.find(pBar) == impl.docks.end()) {
    auto* dock = new QDockWidget(QString::fromLatin1(static_cast<const char*>(pBar->GetWindowText())), impl.main);
    dock->setObjectName(QString("bar%1").arg(pBar->GetDlgCtrlID()));
    // Measured before the pane goes into the dock widget, whose layout decides its size from then
    // on. ApplySide uses this record to open the pane.
    CSize want = pBar->CalcFixedLayout(FALSE, FALSE);
    impl.dockWant[pBar] = want;
    // A pane is not squeezed below half the size it was made at.
    w->setMinimumSize(std::max(0, static_cast<int>(want.cx) / 2), std::max(0, static_cast<int>(want.cy) / 4));
    dock->setWidget(w);
    impl.docks[pBar] = dock;
  }
  // Leaving the rows before the search also keeps the bar from being compared with its own old
  // rectangle.
  impl.RemoveFromRows(pBar);
  auto& rows = impl.rows[side];
  bool placed = false;
  if (lpRect) {
    // A rectangle in a row: the bar joins that row after the bar whose
    // place it follows. Without a laid-out window to compare with, the bar
    // docked last on that side is the one it follows.
    CRect want(*lpRect);
    bool horz = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
    CControlBar* after = nullptr;
    for (auto& r : rows)
      for (CControlBar* other : r) {
        CRect o;
        other->GetWindowRect(&o);
        if (o.IsRectEmpty())
          continue;
        // Bars share a row when their extents across the side overlap. On top, a rectangle from 30
        // to 56 overlaps a bar from 28 to 54, since 30 < 54 and 56 > 28; one starting exactly at
        // 54 would not. Of the bars that also start at or before the wanted place, the last in row
        // order wins.
        bool sameRow = horz ? (want.top < o.bottom && want.bottom > o.top)
                            : (want.left < o.right && want.right > o.left);
        bool before = horz ? o.left <= want.left : o.top <= want.top;
        if (sameRow && before)
          after = other;
      }
    if (!after)
      after = impl.lastDocked[VlSideIndex(side)];
    if (after) {
      for (auto& r : rows) {
        auto it = std::find(r.begin(), r.end(), after);
        if (it != r.end()) {
          // Inserting makes the iterators of this row invalid, so the search must end here.
          r.insert(it + 1, pBar);
          placed = true;
          break;
        }
      }
    }
  }
  // Without a rectangle, or with no bar to follow, the bar opens a new row after the existing
  // ones.
  if (!placed)
    rows.push_back({pBar});
  impl.lastDocked[VlSideIndex(side)] = pBar;
  // The side in the style replaces the former one, so the bar carries a single side bit.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | StyleForSide(side);
  impl.ApplySide(side);
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point) {
  if (!pBar)
    return;
  // A floating bar has no row; leaving it in one would make the next ApplySide dock it again.
  m_frameImpl->RemoveFromRows(pBar);
  pBar->SetDockPlace(0, 0, 0);
  QWidget* c = VlBarContainer(pBar);
  if (auto* tb = qobject_cast<QToolBar*>(c)) {
    // Changing the window flags hides a Qt widget, so the toolbar must be shown again afterwards
    // if it is meant to be visible.
    tb->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    tb->move(point.x, point.y);
    tb->setVisible(pBar->m_barVisible);
  } else if (auto* dock = qobject_cast<QDockWidget*>(c)) {
    // Floating comes before the move, because the main window's layout sets the position of a
    // docked pane.
    dock->setFloating(true);
    dock->move(point.x, point.y);
  }
  // GetBarStateText relies on this bit to tell a floating bar from one that was never docked.
  pBar->m_dwStyle |= CBRS_FLOATING;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar)
    return;
  // The flag is what layout, preview, idle updates and saved state go by, so it changes before the
  // widgets do. Both the container and the bar's own window are then switched, since they can be
  // two different widgets.
  pBar->m_barVisible = bShow != FALSE;
  if (QWidget* c = VlBarContainer(pBar))
    c->setVisible(bShow ? true : false);
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  pBar->OnBarShown(bShow);
  // With a delay the caller can show several bars and lay the frame out once at the end.
  if (!bDelay)
    RecalcLayout();
}

CString CFrameWnd::GetBarStateText() const {
  CDockState state;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    CControlBarInfo info;
    info.m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
    // SetBarStateText finds bars by id, so one without an id could not be found again.
    if (info.m_nBarID == 0)
      continue;
    info.m_bVisible = bar->m_barVisible ? TRUE : FALSE;
    UINT side = 0;
    int row = 0;
    int col = 0;
    // A place in the rows counts before the floating bit, so a bar found in a row is saved as
    // docked.
    if (m_frameImpl->FindInRows(bar, side, row, col)) {
      info.m_nDockSide = side;
      info.m_nRow = row;
      info.m_nColumn = col;
    } else if (bar->m_dwStyle & CBRS_FLOATING) {
      info.m_bFloating = TRUE;
      CRect r;
      bar->GetWindowRect(&r);
      info.m_pointPos = r.TopLeft();
    } else {
      continue;  // the status bar and bars never docked keep their place
    }
    state.m_arrBarInfo.push_back(info);
  }
  return state.ToText();
}

BOOL CFrameWnd::SetBarStateText(const CString& text) {
  CDockState state;
  // Everything is checked before the first bar moves, so a text that cannot be read or names an
  // unknown bar leaves the layout exactly as it was.
  if (!state.FromText(text))
    return FALSE;
  // Only a state naming bars this frame has is taken.
  for (const CControlBarInfo& info : state.m_arrBarInfo)
    if (!const_cast<CFrameWnd*>(this)->GetControlBar(info.m_nBarID))
      return FALSE;
  Impl& impl = *m_frameImpl;
  std::vector<CControlBarInfo> infos = state.m_arrBarInfo;
  // Sorted by side, row and column, bars can simply be appended and still end up in their saved
  // order.
  std::sort(infos.begin(), infos.end(), [](const CControlBarInfo& a, const CControlBarInfo& b) {
    if (a.m_nDockSide != b.m_nDockSide)
      return a.m_nDockSide < b.m_nDockSide;
    if (a.m_nRow != b.m_nRow)
      return a.m_nRow < b.m_nRow;
    return a.m_nColumn < b.m_nColumn;
  });
  std::vector<UINT> sides;
  for (const CControlBarInfo& info : infos) {
    CControlBar* bar = GetControlBar(info.m_nBarID);
    // All named bars leave their rows before any is placed, so old positions do not mix with the
    // new ones. Bars the text does not name stay where they are.
    impl.RemoveFromRows(bar);
  }
  for (const CControlBarInfo& info : infos) {
    CControlBar* bar = GetControlBar(info.m_nBarID);
    bar->m_barVisible = info.m_bVisible != FALSE;
    if (info.m_bFloating) {
      FloatControlBar(bar, info.m_pointPos);
      continue;
    }
    auto& rows = impl.rows[info.m_nDockSide];
    // Rows are numbered in the text; a gap closes up.
    while (static_cast<int>(rows.size()) <= info.m_nRow && (rows.empty() || !rows.back().empty()))
      rows.push_back({});
    // On an empty side with saved rows 0, 0 and 1, the first bar opens row 0. The second finds one
    // row, and as 1 > 0 it joins row 0. For the third, 1 <= 1 opens another row, and the index
    // min(1, 1) selects it.
    auto& row = rows.back().empty() || static_cast<int>(rows.size()) > info.m_nRow
                    ? rows[std::min<size_t>(static_cast<size_t>(info.m_nRow), rows.size() - 1)]
                    : rows.back();
    row.push_back(bar);
    bar->m_dwStyle = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | StyleForSide(info.m_nDockSide);
    if (std::find(sides.begin(), sides.end(), info.m_nDockSide) == sides.end())
      sides.push_back(info.m_nDockSide);
  }
  // ApplySide numbers rows by position, so an empty one left in would shift the numbers of those
  // after it.
  for (auto& [side, rows] : impl.rows)
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.empty(); }), rows.end());
  // All four sides are redone, because a bar may have left a side that receives nothing in the new
  // state.
  for (UINT side : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM})
    impl.ApplySide(side);
  // ApplySide sets only the containers of docked bars; this pass also covers floating ones and the
  // bars' own windows.
  for (const CControlBarInfo& info : infos) {
    CControlBar* bar = GetControlBar(info.m_nBarID);
    if (QWidget* c = VlBarContainer(bar))
      c->setVisible(info.m_bVisible ? true : false);
    bar->ShowWindow(info.m_bVisible ? SW_SHOWNA : SW_HIDE);
  }
  RecalcLayout();
  return TRUE;
}

void CFrameWnd::LoadBarState(const char* lpszProfileName) {
  CDockState probe;
  CString text = CString();
  {
    // Read through the dock state so the section naming stays in one place.
    if (!probe.LoadState(lpszProfileName))
      return;  // none, damaged or old: the layout stays as built
    text = probe.ToText();
  }
  // A refused state changes nothing, so the result needs no handling here.
  SetBarStateText(text);
}

void CFrameWnd::SaveBarState(const char* lpszProfileName) const {
  CDockState state;
  // The text is read back into a dock state, which does the storing; if it cannot be read, nothing
  // is saved.
  if (state.FromText(GetBarStateText()))
    state.SaveState(lpszProfileName);
}

// --- Placement ---

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
  QWidget* w = VlWidgetOf(this);
  if (!w || !lpwndpl)
    return FALSE;
  *lpwndpl = WINDOWPLACEMENT{};
  lpwndpl->showCmd = w->isMaximized()   ? SW_SHOWMAXIMIZED
                     : w->isMinimized() ? SW_SHOWMINIMIZED
                     : w->isVisible()   ? SW_SHOWNORMAL
                                        : SW_HIDE;
  if (w->isMinimized() && (w->windowState() & Qt::WindowMaximized))
    lpwndpl->flags |= WPF_RESTORETOMAXIMIZED;
  // A maximized or minimized window reports the place it would return to, as long as Qt knows one.
  QRect g = (w->isMaximized() || w->isMinimized()) && w->normalGeometry().isValid() ? w->normalGeometry()
                                                                                    : w->geometry();
  // The right and bottom edges of a RECT lie just outside, while QRect::right() is the last pixel
  // inside. A left of 100 and a width of 300 give 400 here, where right() would give 399.
  lpwndpl->rcNormalPosition = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return TRUE;
}

BOOL CFrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
  QWidget* w = VlWidgetOf(this);
  if (!w || !lpwndpl)
    return FALSE;
  const RECT& r = lpwndpl->rcNormalPosition;
  // An empty or reversed rectangle still yields a window of at least one pixel each way.
  QRect g(r.left, r.top, std::max(1, static_cast<int>(r.right - r.left)),
          std::max(1, static_cast<int>(r.bottom - r.top)));
  // A place no screen shows comes onto the primary screen.
  bool onScreen = false;
  for (QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(g))
      onScreen = true;
  if (!onScreen) {
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
      QRect avail = primary->availableGeometry();
      // The size is cut to the screen before the move: 2400 by 1000 on a usable area of 1920 by
      // 1040 becomes 1920 by 1000.
      g.setSize(g.size().boundedTo(avail.size()));
      g.moveTopLeft(avail.topLeft());
    }
  }
  // The geometry is set before the state, so a window shown maximized has this place to return to.
  // An embedded frame is positioned by its container and is skipped.
  if (w->isWindow())
    w->setGeometry(g);
  switch (lpwndpl->showCmd) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    default: w->showNormal(); break;
  }
  return TRUE;
}

// The multi-document frames: the main frame with its MDI client, and the
// child frames inside it.
#include <QIcon>
#include <QMdiArea>
#include <QPixmap>
#include <QMdiSubWindow>
#include <algorithm>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameIcon.h"
#include "platform/ui/Document.h"
#include "platform/ui/FramePrivate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

constexpr const char* kClientClass = "VlMDIClient";
constexpr const char* kChildClass = "VlMDIChild";
constexpr UINT kLastWindowListId = AFX_IDM_FIRST_MDICHILD + 0xFF;

// The MDI client: the area holding the child frames. Messages sent to it
// act on them, as the main frame's code expects of m_hWndMDIClient.
class CMDIClientWnd : public CWnd {
 public:
  explicit CMDIClientWnd(CMDIFrameWnd* frame) : m_frame(frame) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    auto child = [&]() { return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); };
    switch (message) {
      case WM_MDIACTIVATE:
        if (CMDIChildWnd* c = child())
          m_frame->MDIActivate(c);
        return 0;
      case WM_MDIRESTORE:
        if (CMDIChildWnd* c = child())
          m_frame->MDIRestore(c);
        return 0;
      case WM_MDIMAXIMIZE:
        if (CMDIChildWnd* c = child())
          m_frame->MDIMaximize(c);
        return 0;
      case WM_MDITILE:
        m_frame->MDITile(static_cast<int>(wParam));
        return TRUE;
      case WM_MDICASCADE:
        m_frame->MDICascade(static_cast<int>(wParam));
        return TRUE;
      case WM_MDINEXT:
        if (lParam)
          m_frame->MDIPrev();
        else
          m_frame->MDINext();
        return 0;
      case WM_MDIGETACTIVE: {
        BOOL maximized = FALSE;
        CMDIChildWnd* active = m_frame->MDIGetActive(&maximized);
        if (lParam)
          *reinterpret_cast<BOOL*>(lParam) = maximized;
        return reinterpret_cast<LRESULT>(active ? active->GetSafeHwnd() : nullptr);
      }
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }
  void PostNcDestroy() override { delete this; }

 private:
  CMDIFrameWnd* m_frame;
};

// A child frame's client area: as large as a new window should be, so the
// MDI area's cascade and placement do not shrink it to nothing.
class ChildClientWidget : public QWidget {
 public:
  QSize sizeHint() const override { return QSize(400, 300); }
};

void RegisterMdiClasses() {
  static bool done = false;
  if (done)
    return;
  done = true;
  VlWndClass client;
  client.name = kClientClass;
  client.wc.lpszClassName = kClientClass;
  client.surface = false;
  client.translateInput = false;
  client.factory = [](CWnd* wnd, QWidget* parent, const CREATESTRUCT&) -> QWidget* {
    auto* area = new QMdiArea(parent);
    area->setActivationOrder(QMdiArea::CreationOrder);
    return area;
  };
  VlRegisterWidgetClass(kClientClass, client);

  VlWndClass child;
  child.name = kChildClass;
  child.wc.style = CS_DBLCLKS;
  child.wc.lpszClassName = kChildClass;
  child.surface = false;
  child.translateInput = false;
  child.factory = [](CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) -> QWidget* {
    auto* area = qobject_cast<QMdiArea*>(parent);
    if (!area)
      return nullptr;
    auto* sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inside = new ChildClientWidget;
    sub->setWidget(inside);
    sub->setWindowTitle(VlToQt(cs.lpszName ? cs.lpszName : ""));
    area->addSubWindow(sub);
    if (CWnd::Impl* impl = wnd->GetImpl())
      impl->client = inside;
    return sub;
  };
  VlRegisterWidgetClass(kChildClass, child);
}

QMdiSubWindow* SubOf(const CWnd* child) { return qobject_cast<QMdiSubWindow*>(VlWidgetOf(child)); }

CString StripMnemonic(const CString& s) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] != '&')
      out += s[i];
  int tab = out.Find('\t');
  return tab >= 0 ? out.Left(tab) : out;
}

}  // namespace

// --- CMDIFrameWnd ---

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
  ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTile)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
  ON_COMMAND_EX_RANGE(AFX_IDM_FIRST_MDICHILD, kLastWindowListId, OnWindowListCommand)
  ON_UPDATE_COMMAND_UI_RANGE(AFX_IDM_FIRST_MDICHILD, kLastWindowListId, OnUpdateWindowList)
  ON_WM_INITMENUPOPUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CMDIFrameWnd::OnDestroy() {
  // The children sit in the MDI area's own viewport, out of the window
  // tree's reach: they go first, and with them their views and documents.
  m_frameImpl->destroying = true;
  std::vector<CMDIChildWnd*> children = m_mdiImpl->children;
  for (CMDIChildWnd* child : children)
    if (IsWindow(child->GetSafeHwnd()))
      child->DestroyWindow();
  m_mdiImpl->children.clear();
  m_mdiImpl->active = nullptr;
  CFrameWnd::OnDestroy();
}

CMDIFrameWnd::CMDIFrameWnd() : m_mdiImpl(new MdiImpl) {}

CMDIFrameWnd::~CMDIFrameWnd() { delete m_mdiImpl; }

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
    return FALSE;
  m_pMenuDefault = GetMenu();
  return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  RegisterMdiClasses();
  auto* client = new CMDIClientWnd(this);
  CRect rc(0, 0, 0, 0);
  if (!client->CreateEx(WS_EX_CLIENTEDGE, kClientClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                        rc, this, AFX_IDW_PANE_FIRST)) {
    delete client;
    return FALSE;
  }
  auto* area = qobject_cast<QMdiArea*>(VlWidgetOf(client));
  m_mdiImpl->area = area;
  m_mdiImpl->client = client;
  m_hWndMDIClient = client->GetSafeHwnd();
  if (QMainWindow* main = VlMainWindowOf(this)) {
    main->setCentralWidget(area);
    m_frameImpl->central = area;
  }
  if (area) {
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
      // The window system activated a child (a click): follow it. A null
      // activation while children remain (the main window lost the focus)
      // keeps the active child.
      if (!sub || m_mdiImpl->switching)
        return;
      auto* child = dynamic_cast<CMDIChildWnd*>(VlWndOfWidget(sub));
      if (child && child != m_mdiImpl->active)
        OnChildActivated(child);
    });
  }
  return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  CMDIChildWnd* active = m_mdiImpl->active;
  if (pbMaximized) {
    QMdiSubWindow* sub = active ? SubOf(active) : nullptr;
    *pbMaximized = sub && sub->isMaximized() ? TRUE : FALSE;
  }
  return active;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetMDIChildren() const { return m_mdiImpl->children; }

void CMDIFrameWnd::OnChildCreated(CMDIChildWnd* pChild) {
  auto& list = m_mdiImpl->children;
  if (std::find(list.begin(), list.end(), pChild) == list.end())
    list.push_back(pChild);
}

void CMDIFrameWnd::OnChildDestroyed(CMDIChildWnd* pChild) {
  auto& list = m_mdiImpl->children;
  auto it = std::find(list.begin(), list.end(), pChild);
  if (it == list.end())
    return;
  size_t at = static_cast<size_t>(it - list.begin());
  list.erase(it);
  if (m_frameImpl->destroying) {
    // The whole frame goes: no other child is activated meanwhile.
    if (m_mdiImpl->active == pChild)
      m_mdiImpl->active = nullptr;
    return;
  }
  if (m_mdiImpl->active != pChild)
    return;
  // The child before it (or the first one) takes over.
  CMDIChildWnd* next = list.empty() ? nullptr : list[at > 0 ? at - 1 : 0];
  m_mdiImpl->active = nullptr;
  pChild->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pChild->GetSafeHwnd()),
                      reinterpret_cast<LPARAM>(next ? next->GetSafeHwnd() : nullptr));
  if (next) {
    OnChildActivated(next);
  } else {
    MDISetMenu(nullptr);
    OnUpdateFrameTitle(TRUE);
  }
}

void CMDIFrameWnd::OnChildActivated(CMDIChildWnd* pChild) {
  CMDIChildWnd* old = m_mdiImpl->active;
  if (old == pChild)
    return;
  m_mdiImpl->active = pChild;
  HWND oldH = old ? old->GetSafeHwnd() : nullptr;
  HWND newH = pChild ? pChild->GetSafeHwnd() : nullptr;
  // The child losing activation hears first, then the one gaining it.
  if (old && IsWindow(oldH))
    old->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldH), reinterpret_cast<LPARAM>(newH));
  if (pChild && IsWindow(newH))
    pChild->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldH), reinterpret_cast<LPARAM>(newH));
  OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
  if (!child || child->GetMDIFrame() != this)
    return;
  m_mdiImpl->switching = true;
  if (QMdiSubWindow* sub = SubOf(child))
    if (m_mdiImpl->area)
      m_mdiImpl->area->setActiveSubWindow(sub);
  m_mdiImpl->switching = false;
  OnChildActivated(child);
}

void CMDIFrameWnd::MDINext() {
  auto& list = m_mdiImpl->children;
  if (list.size() < 2)
    return;
  auto it = std::find(list.begin(), list.end(), m_mdiImpl->active);
  size_t i = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
  MDIActivate(list[(i + 1) % list.size()]);
}

void CMDIFrameWnd::MDIPrev() {
  auto& list = m_mdiImpl->children;
  if (list.size() < 2)
    return;
  auto it = std::find(list.begin(), list.end(), m_mdiImpl->active);
  size_t i = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
  MDIActivate(list[(i + list.size() - 1) % list.size()]);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (QMdiSubWindow* sub = SubOf(pWnd))
    sub->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (QMdiSubWindow* sub = SubOf(pWnd))
    sub->showNormal();
}

void CMDIFrameWnd::MDITile(int nType) {
  if (!m_mdiImpl->area)
    return;
  // Children shown maximised come back to their own size first.
  for (CMDIChildWnd* c : m_mdiImpl->children)
    if (QMdiSubWindow* sub = SubOf(c))
      if (sub->isMaximized() || sub->isMinimized())
        sub->showNormal();
  m_mdiImpl->area->tileSubWindows();
}

void CMDIFrameWnd::MDICascade(int nType) {
  if (!m_mdiImpl->area)
    return;
  for (CMDIChildWnd* c : m_mdiImpl->children)
    if (QMdiSubWindow* sub = SubOf(c))
      if (sub->isMaximized())
        sub->showNormal();
  m_mdiImpl->area->cascadeSubWindows();
}

void CMDIFrameWnd::MDISetMenu(CMenu* pMenu) {
  CMenu* menu = pMenu ? pMenu : m_pMenuDefault;
  if (GetMenu() != menu)
    CWnd::SetMenu(menu);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* active = MDIGetActive();
  return active ? static_cast<CFrameWnd*>(active) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child (its view, document and itself) first.
  CMDIChildWnd* active = MDIGetActive();
  if (active && active->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) &&
      !(GetKeyState(VK_MENU) & 0x8000)) {
    if (pMsg->wParam == VK_F6) {
      if (GetKeyState(VK_SHIFT) & 0x8000)
        MDIPrev();
      else
        MDINext();
      return TRUE;
    }
    if (pMsg->wParam == VK_F4) {
      if (CMDIChildWnd* active = MDIGetActive())
        active->PostMessage(WM_CLOSE);
      return TRUE;
    }
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE))
    return;
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  UpdateFrameTitleForDocument(bAddToTitle && doc ? static_cast<const char*>(doc->GetTitle()) : nullptr);
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The MDI messages sent to the frame itself go to its client.
  if (message >= WM_MDIACTIVATE && message <= WM_MDIGETACTIVE && m_mdiImpl->client)
    return m_mdiImpl->client->SendMessage(message, wParam, lParam);
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMDIFrameWnd::RefreshWindowList() {
  CMenu* bar = GetMenu();
  if (!bar)
    return;
  CMenu* window = nullptr;
  for (UINT i = 0; i < bar->GetMenuItemCount(); ++i) {
    CString text;
    bar->GetMenuString(i, text, MF_BYPOSITION);
    if (StripMnemonic(text).CompareNoCase("Window") == 0)
      window = bar->GetSubMenu(static_cast<int>(i));
  }
  if (!window)
    return;
  // The old list goes, with the separator above it.
  for (int i = static_cast<int>(window->GetMenuItemCount()) - 1; i >= 0; --i) {
    UINT id = window->GetMenuItemID(i);
    if (id >= AFX_IDM_FIRST_MDICHILD && id <= kLastWindowListId) {
      window->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
      if (i > 0 && window->GetMenuItemID(i - 1) == 0 &&
          (window->GetMenuState(static_cast<UINT>(i - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
        window->DeleteMenu(static_cast<UINT>(i - 1), MF_BYPOSITION);
        --i;
      }
    }
  }
  const auto& list = m_mdiImpl->children;
  if (list.empty())
    return;
  window->AppendMenu(MF_SEPARATOR);
  for (size_t i = 0; i < list.size() && i < 0xFF; ++i) {
    CString text;
    text.Format("&%u ", static_cast<unsigned>(i + 1));
    text += VlDoubleAmpersands(list[i]->GetWindowText());
    UINT flags = MF_STRING | (list[i] == m_mdiImpl->active ? MF_CHECKED : MF_UNCHECKED);
    window->AppendMenu(flags, AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i), text);
  }
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  RefreshWindowList();
  CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

BOOL CMDIFrameWnd::OnWindowListCommand(UINT nID) {
  size_t i = nID - AFX_IDM_FIRST_MDICHILD;
  const auto& list = m_mdiImpl->children;
  if (i >= list.size())
    return FALSE;
  CMDIChildWnd* child = list[i];
  MDIActivate(child);
  if (child->IsIconic())
    MDIRestore(child);
  return TRUE;
}

void CMDIFrameWnd::OnUpdateWindowList(CCmdUI* pCmdUI) {
  size_t i = pCmdUI->m_nID - AFX_IDM_FIRST_MDICHILD;
  const auto& list = m_mdiImpl->children;
  pCmdUI->Enable(i < list.size());
  pCmdUI->SetCheck(i < list.size() && list[i] == m_mdiImpl->active ? 1 : 0);
}

void CMDIFrameWnd::OnWindowTile() { MDITile(MDITILE_SKIPDISABLED); }
void CMDIFrameWnd::OnWindowCascade() { MDICascade(0); }
void CMDIFrameWnd::OnWindowArrange() { MDICascade(0); }

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
  if (!tmpl)
    return;
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, active);
  if (frame)
    tmpl->InitialUpdateFrame(frame, doc, TRUE);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// --- CMDIChildWnd ---

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL VlSetFrameIcon(CFrameWnd* frame, UINT iconId) {
  QWidget* widget = VlWidgetOf(frame);
  if (widget == nullptr) return FALSE;
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    const QPixmap picture = VlRenderImage(iconId, size, size);
    if (!picture.isNull()) icon.addPixmap(picture);
  }
  if (icon.isNull()) return FALSE;
  widget->setWindowIcon(icon);
  return TRUE;
}

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() {
  if (m_pMDIFrame && IsWindow(m_pMDIFrame->GetSafeHwnd()))
    m_pMDIFrame->OnChildDestroyed(this);
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  RegisterMdiClasses();
  BOOL ok = CWnd::PreCreateWindow(cs);
  cs.lpszClass = kChildClass;
  cs.style |= WS_CHILD;
  return ok;
}

BOOL CMDIChildWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd)
    pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_mdiImpl->client)
    return FALSE;
  m_pMDIFrame = pParentWnd;
  // A new child opens maximised when the active one is.
  BOOL maximized = FALSE;
  pParentWnd->MDIGetActive(&maximized);
  if (maximized)
    dwStyle |= WS_MAXIMIZE;
  m_frameImpl->creating = pContext;
  RECT r = rect;
  if (r.left == CW_USEDEFAULT)
    r = RECT{0, 0, 400, 300};
  BOOL ok = CreateEx(0, kChildClass, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_VISIBLE, r,
                     pParentWnd->m_mdiImpl->client, 0, pContext);
  m_frameImpl->creating = nullptr;
  if (!ok)
    return FALSE;
  pParentWnd->OnChildCreated(this);
  QMdiSubWindow* sub = SubOf(this);
  if (sub) {
    if (dwStyle & WS_MAXIMIZE)
      sub->showMaximized();
    else if (dwStyle & WS_VISIBLE)
      sub->show();
  }
  if (dwStyle & WS_VISIBLE)
    pParentWnd->MDIActivate(this);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  auto* parent = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (!parent)
    return FALSE;
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
    int nl = title.Find('\n');
    m_strTitle = nl < 0 ? title : title.Left(nl);
  }
  if (pContext)
    if (auto* tmpl = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
      m_pSharedMenu = tmpl->m_pSharedMenu;
      m_hAccelShared = tmpl->m_hAccelTable;
    }
  if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, parent, pContext))
    return FALSE;
  if (!pContext)
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  if (!m_pMDIFrame)
    return;
  QMdiSubWindow* sub = SubOf(this);
  if (sub) {
    if (nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_MAXIMIZE)
      sub->showMaximized();
    else if (nCmdShow == SW_RESTORE || sub->isMinimized())
      sub->showNormal();
    else if (!sub->isVisible())
      sub->show();
  }
  m_pMDIFrame->MDIActivate(this);
  if (!m_pMDIFrame->IsWindowVisible())
    m_pMDIFrame->ActivateFrame(-1);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }
void CMDIChildWnd::MDIActivate() {
  if (m_pMDIFrame)
    m_pMDIFrame->MDIActivate(this);
}
void CMDIChildWnd::MDIMaximize() {
  if (m_pMDIFrame)
    m_pMDIFrame->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
  if (m_pMDIFrame)
    m_pMDIFrame->MDIRestore(this);
}

BOOL CMDIChildWnd::IsMaximized() const {
  QMdiSubWindow* sub = SubOf(this);
  return sub && sub->isMaximized() ? TRUE : FALSE;
}

BOOL CMDIChildWnd::IsIconic() const {
  QMdiSubWindow* sub = SubOf(this);
  return sub && sub->isMinimized() ? TRUE : FALSE;
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view, its document, this frame; the main frame comes after.
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg))
    return TRUE;
  // The document type's keys send their commands to the main frame, which
  // routes them through the active child first.
  if (m_hAccelShared && m_pMDIFrame && pMsg &&
      (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
    return TranslateAccelerator(m_pMDIFrame->GetSafeHwnd(), m_hAccelShared, pMsg);
  return FALSE;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (m_pMDIFrame)
    m_pMDIFrame->OnUpdateFrameTitle(bAddToTitle);
  if (!(GetStyle() & FWS_ADDTOTITLE))
    return;
  CDocument* doc = GetActiveDocument();
  if (!bAddToTitle || !doc)
    return;
  CString caption = doc->GetTitle();
  // A document in several windows numbers them: "Pump:2".
  std::vector<CFrameWnd*> frames;
  for (CView* v : doc->GetViews()) {
    CFrameWnd* f = v->GetParentFrame();
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  }
  if (frames.size() > 1) {
    auto it = std::find(frames.begin(), frames.end(), this);
    if (it != frames.end())
      caption.AppendFormat(":%d", static_cast<int>(it - frames.begin()) + 1);
  }
  if (GetWindowText() != caption)
    SetWindowText(caption);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
  // The MDI area shows the caption on the child's own title bar.
  if (message == WM_SETTEXT)
    if (QMdiSubWindow* sub = SubOf(this))
      sub->setWindowTitle(VlToQt(reinterpret_cast<const char*>(lParam)));
  return result;
}

BOOL CMDIChildWnd::DestroyWindow() {
  CMDIFrameWnd* frame = m_pMDIFrame;
  if (frame && IsWindow(frame->GetSafeHwnd()))
    frame->OnChildDestroyed(this);
  return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CView* view = GetActiveView();
  if (!bActivate && view)
    view->OnActivateView(FALSE, view, view);
  OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
  if (bActivate && view)
    view->OnActivateView(TRUE, view, view);
  if (m_pMDIFrame) {
    if (bActivate)
      m_pMDIFrame->MDISetMenu(m_pSharedMenu);
    else if (!pActivateWnd)
      m_pMDIFrame->MDISetMenu(nullptr);
  }
}

void CMDIChildWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this))
    return;
  if (doc)
    doc->PreCloseFrame(this);
  DestroyWindow();
}

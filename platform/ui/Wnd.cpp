/*
 * Implements windows with handles, messages and class names on top of Qt widgets. A shared, locked
 * table maps handle numbers and widgets to CWnd objects, so a lookup by handle tells whether a
 * window still lives. Sent and posted messages end in VlDispatch, which records them on a
 * per-thread stack and calls WindowProc; that tries the message map, then DefWindowProc. CreateEx
 * builds the widget before WM_CREATE, and DestroyWindow puts off the object's last cleanup while
 * one of its handlers runs. Because a handler may destroy its window, code that dispatches looks
 * the handle up again before going on.
 */
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd wndTop;
// These objects have no handle or widget; SetWindowPos recognises a marker by its address.
const CWnd wndBottom;
const CWnd wndTopMost;
const CWnd wndNoTopMost;

// --- Handle table ---

namespace {
// The lock guards both maps and the counter. It is not recursive, so nothing that dispatches a
// message or looks up a handle may run while it is held.
struct HandleTable {
  std::mutex lock;
  // Keyed by handle number. An entry lasts from NewHandle to DropHandle, and its presence is what
  // makes a handle valid.
  std::unordered_map<std::uintptr_t, CWnd*> live;
  // Holds just the widgets that stand for a window; inner widgets, such as a separate client area,
  // are reached through their parents.
  std::unordered_map<const QWidget*, CWnd*> byWidget;
  // Handles are never handed out twice in a run.
  std::uintptr_t next = 0x10000;
};

// Allocated once and not deleted, so windows that are destroyed during program exit still find the
// table.
HandleTable& Handles() {
  static HandleTable* table = new HandleTable;
  return *table;
}

// Handles are plain numbers, not pointers: the first is 0x10000, then 0x10004, 0x10008. Nothing
// may dereference one.
HWND NewHandle(CWnd* wnd) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> hold(t.lock);
  const std::uintptr_t value = t.next;
  t.next += 4;
  t.live.emplace(value, wnd);
  return reinterpret_cast<HWND>(value);
}

// From here on FromHandle answers null for this handle, which is how callers notice that a window
// has gone.
void DropHandle(HWND hwnd) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> hold(t.lock);
  t.live.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

// A null window removes the widget's entry. This must happen before the widget is deleted, or a
// later widget at the same address would be taken for the old window.
void BindWidget(const QWidget* widget, CWnd* wnd) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> hold(t.lock);
  if (wnd != nullptr)
    t.byWidget[widget] = wnd;
  else
    t.byWidget.erase(widget);
}

// The thread's messages being handled, innermost last.
thread_local std::vector<MSG> t_current;

// Classes registered by name.
struct ClassTable {
  // The key is the lower-case name, while the entry keeps the name as it was given. Windows hold
  // raw pointers to the entries, so an entry must stay at its address while windows use it.
  std::map<CString, std::unique_ptr<VlWndClass>> classes;
  int generated = 0;
};
// Unlike the handle table this one has no lock, so registering and looking up classes belong on
// one thread.
ClassTable& Classes() {
  static ClassTable* table = new ClassTable;
  return *table;
}

// Makes class names and registered message names compare without regard to case. Null counts as
// the empty name.
CString FoldedClassName(const char* name) {
  CString folded(name ? name : "");
  folded.MakeLower();
  return folded;
}

// Runs before lookups and registrations, so the default class exists by the time it can be asked
// for and its name cannot be taken by another.
void EnsureDefaultClass() {
  ClassTable& t = Classes();
  const CString key = FoldedClassName(VL_DEFAULT_WNDCLASS);
  if (t.classes.count(key)) return;
  auto cls = std::make_unique<VlWndClass>();
  cls->name = VL_DEFAULT_WNDCLASS;
  cls->wc.style = CS_DBLCLKS;
  cls->wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour index plus one stands in for a brush handle. The WM_ERASEBKGND default
  // subtracts the one again.
  cls->wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  cls->wc.lpszClassName = VL_DEFAULT_WNDCLASS;
  t.classes[key] = std::move(cls);
}
}  // namespace

// Registering a name again replaces and frees the earlier entry, unlike AfxRegisterClass, which
// refuses. It must therefore happen before any window points at that entry.
void VlRegisterWidgetClass(const char* className, VlWndClass cls) {
  ClassTable& t = Classes();
  cls.name = className;
  cls.wc.lpszClassName = nullptr;
  auto entry = std::make_unique<VlWndClass>(std::move(cls));
  // The pointer is taken only once the name rests inside the heap entry, because moving the class
  // could move the string's characters.
  entry->wc.lpszClassName = entry->name.GetString();
  t.classes[FoldedClassName(className)] = std::move(entry);
}

// A null or empty name means the default class; an unknown name gives null. The pointer belongs to
// the class table.
const VlWndClass* VlFindWndClass(const char* className) {
  EnsureDefaultClass();
  ClassTable& t = Classes();
  auto it = t.classes.find(FoldedClassName(className && *className ? className : VL_DEFAULT_WNDCLASS));
  return it == t.classes.end() ? nullptr : it->second.get();
}

BOOL AfxRegisterClass(const WNDCLASS* lpWndClass) {
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr || !*lpWndClass->lpszClassName)
    return FALSE;
  EnsureDefaultClass();
  ClassTable& t = Classes();
  const CString key = FoldedClassName(lpWndClass->lpszClassName);
  // The first registration wins: a second one under the same name, in whatever case, fails and
  // leaves the existing class alone.
  if (t.classes.count(key)) return FALSE;
  auto cls = std::make_unique<VlWndClass>();
  cls->name = lpWndClass->lpszClassName;
  cls->wc = *lpWndClass;
  // The class points at its own copy of the name, as the caller's string may not last. The menu
  // name is not copied, so its pointer is cleared below.
  cls->wc.lpszClassName = cls->name.GetString();
  cls->wc.lpszMenuName = nullptr;
  t.classes[key] = std::move(cls);
  return TRUE;
}

BOOL UnregisterClass(LPCTSTR lpszClassName, HINSTANCE) {
  ClassTable& t = Classes();
  const CString key = FoldedClassName(lpszClassName);
  // Lookups without a name rely on the default class, so it cannot be removed.
  if (key == FoldedClassName(VL_DEFAULT_WNDCLASS)) return FALSE;
  // Windows of the class keep pointing at it: keep the entry, only forget
  // the name for new windows.
  auto it = t.classes.find(key);
  if (it == t.classes.end()) return FALSE;
  static std::vector<std::unique_ptr<VlWndClass>> retired;
  // Moving the unique_ptr leaves the class object at its address, so pointers held by existing
  // windows stay valid. The retired list keeps it until the program ends.
  retired.push_back(std::move(it->second));
  t.classes.erase(it);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR lpszClassName, WNDCLASS* lpWndClass) {
  const VlWndClass* cls = VlFindWndClass(lpszClassName);
  // A null name is refused here, although VlFindWndClass would answer it with the default class.
  if (cls == nullptr || lpszClassName == nullptr) return FALSE;
  if (lpWndClass) *lpWndClass = cls->wc;
  return TRUE;
}

// The name is built from the arguments, so equal arguments share one class. Style 8 with three
// null handles gives "Afx:8:0:0:0"; the second such call finds that class and registers nothing.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  CString name;
  name.Format("Afx:%x:%llx:%llx:%llx", nClassStyle,
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hCursor)),
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hbrBackground)),
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hIcon)));
  if (const VlWndClass* cls = VlFindWndClass(name)) return cls->wc.lpszClassName;
  WNDCLASS wc;
  wc.style = nClassStyle;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = name.GetString();
  AfxRegisterClass(&wc);
  // Looked up again so that the returned pointer is the table's copy; the local name dies with
  // this call.
  return VlFindWndClass(name)->wc.lpszClassName;
}

// --- Widgets and windows ---

QRect CWnd::Impl::ClientRect() const {
  QWidget* c = Client();
  if (c == nullptr) return QRect();
  int w = c->width();
  int h = c->height();
  // The bars take room from the client area only when the window's own widget is also the client.
  // A widget 300 wide with a visible vertical bar 16 wide leaves 284.
  if (c == widget.data()) {
    // isVisibleTo counts a bar as shown even while the window itself is still hidden, so the size
    // is right before the first show.
    if (bars[SB_VERT] && bars[SB_VERT]->isVisibleTo(widget)) w -= bars[SB_VERT]->width();
    if (bars[SB_HORZ] && bars[SB_HORZ]->isVisibleTo(widget)) h -= bars[SB_HORZ]->height();
  }
  // Bars thicker than the widget give an empty rectangle instead of a negative size.
  return QRect(0, 0, std::max(w, 0), std::max(h, 0));
}

QWidget* VlWidgetOf(const CWnd* wnd) {
  return wnd && wnd->GetImpl() ? wnd->GetImpl()->widget.data() : nullptr;
}

// Matches this exact widget only; VlWndAtOrAbove is the form that climbs to a parent.
CWnd* VlWndOfWidget(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.byWidget.find(widget);
  return it == t.byWidget.end() ? nullptr : it->second;
}

// Qt may report an inner widget that has no window of its own. Climbing finds the nearest window
// that contains it.
CWnd* VlWndAtOrAbove(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
    if (CWnd* wnd = VlWndOfWidget(w)) return wnd;
  return nullptr;
}

int VlLiveWindowCount() {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> hold(t.lock);
  return static_cast<int>(t.live.size());
}

BOOL IsWindow(HWND hWnd) {
  return CWnd::FromHandle(hWnd) != nullptr;
}

// Since handle numbers are not reused, a stale handle gives null and cannot turn into some other
// window. Being static, this can be called when the object itself may be gone.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.live.find(reinterpret_cast<std::uintptr_t>(hWnd));
  return it == t.live.end() ? nullptr : it->second;
}

namespace {
void CollectSubtree(CWnd* wnd, std::vector<HWND>& out) {
  out.push_back(wnd->m_hWnd);
  QWidget* c = wnd->GetImpl() ? wnd->GetImpl()->Client() : nullptr;
  if (c == nullptr) return;
  // findChildren searches recursively, so grandchildren and deeper windows are in the list as
  // well.
  for (QWidget* w : c->findChildren<QWidget*>())
    if (CWnd* child = VlWndOfWidget(w)) out.push_back(child->m_hWnd);
}

// The outermost handler running for the window or one of its children (its
// level in the thread's dispatch stack), or -1 when none runs.
int BusyLevel(CWnd* wnd) {
  if (t_current.empty()) return -1;
  std::vector<HWND> subtree;
  CollectSubtree(wnd, subtree);
  // Searched from the outermost message inwards. If the stack holds messages for A, B and C and
  // only B is in the subtree, the answer is 1.
  for (size_t i = 0; i < t_current.size(); ++i)
    if (std::find(subtree.begin(), subtree.end(), t_current[i].hwnd) != subtree.end())
      return static_cast<int>(i);
  return -1;
}

// A destroyed window whose PostNcDestroy still has to run, because one of its handlers was active
// at the time.
struct DeferredEnd {
  CWnd* wnd;
  // Index of that handler in t_current. Once the stack holds no more messages than this number,
  // the handler has returned.
  int level;
};
// One list for each thread, matching the thread's own dispatch stack that the levels refer to.
std::vector<DeferredEnd>& Deferred() {
  static thread_local std::vector<DeferredEnd> list;
  return list;
}

void RunDeferredEnds() {
  auto& list = Deferred();
  for (size_t i = 0; i < list.size();) {
    // With level 1, a stack of two messages still includes the busy handler; when it shrinks to
    // one, the end may run.
    if (list[i].level >= static_cast<int>(t_current.size())) {
      CWnd* wnd = list[i].wnd;
      // The entry goes first, because PostNcDestroy may delete the object, whose destructor
      // searches this same list.
      list.erase(list.begin() + static_cast<long>(i));
      CWndAccess::ImplOf(wnd).reset();
      wnd->PostNcDestroy();
      // PostNcDestroy can run code that adds or removes entries, so the index is no longer
      // reliable and the scan starts over.
      i = 0;
    } else {
      ++i;
    }
  }
}
}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd != nullptr && m_impl && m_impl->widget) {
    // The object goes before its window: the window goes with it; only the
    // base class's handlers run now.
    DestroyWindow();
  }
  // An object deleted while its end is still waiting must leave the list, or RunDeferredEnds would
  // use a dead pointer.
  auto& deferred = Deferred();
  deferred.erase(std::remove_if(deferred.begin(), deferred.end(),
                                [this](const DeferredEnd& d) { return d.wnd == this; }),
                 deferred.end());
  // Covers a handle from CreateHandle, which has no widget for DestroyWindow to take down.
  if (m_hWnd != nullptr) {
    DropHandle(m_hWnd);
    m_hWnd = nullptr;
  }
  if (m_impl && m_impl->widget) {
    BindWidget(m_impl->widget, nullptr);
    delete m_impl->widget.data();
  }
}

// Gives the object a handle without a widget. An existing handle is kept, so repeated calls do no
// harm.
void CWnd::CreateHandle() {
  if (m_hWnd == nullptr) m_hWnd = NewHandle(this);
}

// Only a handle without a widget ends here; a window with a widget has to go through DestroyWindow
// to get its closing messages.
void CWnd::DestroyHandle() {
  if (m_hWnd != nullptr && !(m_impl && m_impl->widget)) {
    DropHandle(m_hWnd);
    m_hWnd = nullptr;
  }
}

// An override may change cs, and CreateEx uses the changed values. Returning FALSE stops the
// creation before a handle exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  // WS_CHILD is added whatever the style says, so a living parent is required. The edges become a
  // size: left 10 and right 110 give a width of 100. The control id travels in the menu parameter.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), lpParam);
}

namespace {
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle) {
  Qt::WindowFlags flags = Qt::Window;
  // A popup with no caption bits becomes a frameless tool window. The topmost flag is added to
  // whichever kind was chosen.
  if ((style & WS_POPUP) && !(style & WS_CAPTION)) {
    flags = Qt::Tool | Qt::FramelessWindowHint;
  } else if (exStyle & WS_EX_TOOLWINDOW) {
    flags = Qt::Tool;
  }
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  // An object carries one window at a time; it can be created again only after the old handle is
  // gone.
  if (m_hWnd != nullptr) return FALSE;
  VlEnsureApplication();
  // Qt widgets must be made on the thread that runs the application, so a call from a worker fails
  // here.
  if (!VlIsUiThread()) return FALSE;

  CREATESTRUCT cs;
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  // From here on the code reads cs and not the parameters, so that changes made by an override
  // take effect.
  if (!PreCreateWindow(cs)) return FALSE;

  const VlWndClass* cls = VlFindWndClass(cs.lpszClass);
  if (cls == nullptr) return FALSE;
  CWnd* parent = FromHandle(cs.hwndParent);
  const DWORD style = static_cast<DWORD>(cs.style);
  // A child needs a living parent to sit in. Other windows may come without one; for them it only
  // names the owner.
  if ((style & WS_CHILD) && parent == nullptr) return FALSE;

  // WS_VISIBLE is not stored. GetStyle works it out from the widget, and the request to show is
  // met at the end of this method.
  m_dwStyle = style & ~WS_VISIBLE;
  m_dwExStyle = cs.dwExStyle;
  m_strClass = cls->name;
  m_strText = cs.lpszName ? cs.lpszName : "";
  // The menu parameter holds the control id for a child. For other windows the parent becomes the
  // owner, unless an owner was set beforehand.
  if (style & WS_CHILD)
    m_nID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cs.hMenu));
  else if (m_pOwner == nullptr)
    m_pOwner = parent;

  m_impl = std::make_unique<Impl>();
  Impl* impl = m_impl.get();
  impl->wnd = this;
  impl->cls = cls;
  // The window takes its own copies of the class values, and default handling reads these.
  impl->classStyle = cls->wc.style;
  impl->classCursor = cls->wc.hCursor;
  impl->classBackground = cls->wc.hbrBackground;
  impl->hasSurface = cls->surface;
  impl->translateInput = cls->translateInput;
  // The handle exists before the widget, so a factory or the widget's constructor can already use
  // it.
  m_hWnd = NewHandle(this);
  impl->hwnd = m_hWnd;

  QWidget* qparent = nullptr;
  // A child is placed in the parent's client widget. An owned top-level window is attached to the
  // parent's outermost window instead.
  if (style & WS_CHILD) {
    qparent = parent->GetImpl() ? parent->GetImpl()->Client() : nullptr;
  } else if (parent != nullptr && parent->GetImpl()) {
    qparent = parent->GetImpl()->widget ? parent->GetImpl()->widget->window() : nullptr;
  }
  QWidget* widget = nullptr;
  if (cls->factory) {
    widget = cls->factory(this, qparent, cs);
  } else {
    const Qt::WindowFlags flags = (style & WS_CHILD) ? Qt::Widget : TopLevelFlags(style, cs.dwExStyle);
    widget = new VlWindowWidget(this, qparent, flags);
  }
  // The object returns to its uncreated state, so CreateEx may be tried again.
  if (widget == nullptr) {
    DropHandle(m_hWnd);
    m_hWnd = nullptr;
    m_impl.reset();
    return FALSE;
  }
  impl->widget = widget;
  // Without this entry, searches by widget, such as those for parents, focus and children, would
  // pass over the window.
  BindWidget(widget, this);
  if (cls->factory) VlInstallWindowFilter(this, widget);
  if (!(style & WS_CHILD)) {
    if ((style & WS_POPUP) || (cs.dwExStyle & WS_EX_NOACTIVATE))
      widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setWindowTitle(VlToQt(m_strText));
  }

  // Place: CW_USEDEFAULT lets the window system choose.
  int cx = cs.cx, cy = cs.cy, px = cs.x, py = cs.y;
  // A top-level window with a default or non-positive size gets 800 by 600, and with a default
  // position 40, 40. A child with a width of -5 gets 0.
  if (cx == CW_USEDEFAULT || cx <= 0) cx = (style & WS_CHILD) ? std::max(cx, 0) : 800;
  if (cy == CW_USEDEFAULT || cy <= 0) cy = (style & WS_CHILD) ? std::max(cy, 0) : 600;
  if (cs.cx == CW_USEDEFAULT) cx = 800;
  if (px == CW_USEDEFAULT) px = (style & WS_CHILD) ? 0 : 40;
  if (py == CW_USEDEFAULT) py = (style & WS_CHILD) ? 0 : 40;
  widget->setGeometry(px, py, cx, cy);
  if (style & WS_DISABLED) widget->setEnabled(false);
  VlSetupScrollBars(this, impl);

  if (impl->hasSurface) VlResizeSurface(impl);
  // cs lives on this stack frame, so a handler may use the pointer only while it handles
  // WM_CREATE.
  const LRESULT created = VlDispatch(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (m_hWnd == nullptr || !m_impl) return FALSE;  // destroyed meanwhile
  // The value -1 comes from a handler that refuses the window, or from VlDispatch when the handler
  // threw.
  if (created == -1) {
    DestroyWindow();
    return FALSE;
  }
  VlLayoutClient(this);
  // Layout can run handlers too, and the local impl pointer is dead if one of them destroyed the
  // window.
  if (!m_impl) return FALSE;
  // Recorded before WM_MOVE, so a later SetWindowPos to the same place does not report a move
  // again.
  impl->lastPos = widget->pos();
  VlDispatch(this, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(px), static_cast<WORD>(py)));
  if (m_hWnd == nullptr) return FALSE;
  // Shown last, when WM_CREATE, layout and WM_MOVE are done, so handlers have set the window up
  // before it appears.
  if (style & WS_VISIBLE) ShowWindow((style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  // Showing dispatches messages as well, so the window may have been destroyed even now.
  return m_hWnd != nullptr;
}

// The order is fixed: WM_DESTROY while the children still exist, then children and owned windows,
// then WM_NCDESTROY, then handle and widget, and PostNcDestroy at the very end.
BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  if (!m_impl) {
    DestroyHandle();
    return TRUE;
  }
  Impl* impl = m_impl.get();
  // A handler that calls DestroyWindow again during WM_DESTROY ends here, and the outer call
  // finishes the work.
  if (impl->destroying) return TRUE;
  impl->destroying = true;
  const HWND self = m_hWnd;
  // Measured before the children go, because the search needs them in the table, and before this
  // method pushes messages of its own.
  const int busyLevel = BusyLevel(this);

  VlReleaseCaptureOf(this);
  for (auto& [id, timer] : impl->timers) {
    // The timer may be the one whose tick runs now.
    timer->stop();
    timer->deleteLater();
  }
  impl->timers.clear();

  VlDispatch(this, WM_DESTROY, 0, 0);
  // Children go before their parent's last message.
  if (QWidget* c = impl->Client()) {
    // Handles are collected first because destroying a child changes the list being walked. Each
    // is looked up again, since one child's handlers may destroy another.
    std::vector<HWND> children;
    for (QObject* o : c->children())
      if (auto* w = qobject_cast<QWidget*>(o))
        if (CWnd* child = VlWndOfWidget(w)) children.push_back(child->m_hWnd);
    // When the client area is a separate widget, windows can also sit directly on the outer
    // widget, beside it.
    if (impl->widget && impl->widget.data() != c)
      for (QObject* o : impl->widget->children())
        if (auto* w = qobject_cast<QWidget*>(o))
          if (CWnd* child = VlWndOfWidget(w)) children.push_back(child->m_hWnd);
    for (HWND h : children)
      if (CWnd* child = FromHandle(h)) child->DestroyWindow();
  }
  // Owned top-level windows go too.
  {
    std::vector<HWND> owned;
    {
      // The lock covers only the search. DestroyWindow takes the same lock, so calling it inside
      // this block would deadlock.
      HandleTable& t = Handles();
      std::lock_guard<std::mutex> hold(t.lock);
      for (auto& [value, wnd] : t.live)
        if (wnd != this && wnd->m_pOwner == this && !(wnd->m_dwStyle & WS_CHILD))
          owned.push_back(reinterpret_cast<HWND>(value));
    }
    for (HWND h : owned)
      if (CWnd* w = FromHandle(h)) w->DestroyWindow();
  }
  // The handle still works during this last message; it is dropped below.
  VlDispatch(this, WM_NCDESTROY, 0, 0);

  // The handle and the widget go now; the object may outlive them.
  QWidget* widget = impl->widget.data();
  if (widget != nullptr) {
    BindWidget(widget, nullptr);
    // The widget lives on until Qt deletes it, so its link to the object is cut in case events
    // still arrive.
    if (auto* vw = dynamic_cast<VlWindowWidget*>(widget)) vw->m_wnd = nullptr;
    widget->hide();
    // Deletion waits for the event loop, because this call may come from inside one of the
    // widget's own events.
    widget->deleteLater();
  }
  impl->widget = nullptr;
  DropHandle(self);
  m_hWnd = nullptr;
  if (busyLevel >= 0) {
    // One of its own (or its children's) handlers is still running: the
    // object stays until that handler has returned.
    Deferred().push_back({this, busyLevel});
    return TRUE;
  }
  // The Impl goes before PostNcDestroy, as an override may delete the object there. Nothing after
  // that call may touch a member.
  m_impl.reset();
  PostNcDestroy();
  return TRUE;
}

// The last call an object gets for its window, with handle and Impl already gone. An override may
// delete the object here.
void CWnd::PostNcDestroy() {}

// --- Dispatch ---

namespace {
void ReportException(const char* what, const MSG& msg) {
  // The thread object has the first say; the message box is for when there is none. A null text
  // means something other than a std::exception was thrown.
  if (CWinThread* thread = AfxGetThread()) {
    thread->ProcessWndProcException(what, &msg);
    return;
  }
  CString text;
  text.Format("An error occurred while a window handled a message:\n%s", what ? what : "unknown error");
  VlShowMessageBox(nullptr, text, "Vorlant", MB_OK | MB_ICONSTOP);
}
}  // namespace

LRESULT VlDispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wnd == nullptr || wnd->m_hWnd == nullptr) return 0;
  // The pointer can be used after the call because DestroyWindow, finding this message on the
  // stack, leaves the Impl alone until the stack has shrunk.
  CWnd::Impl* impl = wnd->GetImpl();
  MSG msg;
  msg.hwnd = wnd->m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // The stack entry serves GetCurrentMessage and Default, and tells DestroyWindow that a handler
  // is running.
  t_current.push_back(msg);
  if (impl) ++impl->dispatchDepth;
  LRESULT result = 0;
  // No exception leaves a handler, so none unwinds through Qt's event code. A throw during
  // WM_CREATE counts as a refusal, other messages give 0.
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (const std::exception& e) {
    ReportException(e.what(), msg);
    result = message == WM_CREATE ? -1 : 0;
  } catch (...) {
    ReportException(nullptr, msg);
    result = message == WM_CREATE ? -1 : 0;
  }
  if (impl) --impl->dispatchDepth;
  t_current.pop_back();
  // Must follow the pop, since the levels are compared with the number of messages still running.
  if (!Deferred().empty()) RunDeferredEnds();
  // Idle work resumes only when the outermost message is finished, not between nested ones.
  if (t_current.empty()) VlResumeIdle();
  return result;
}

int VlDispatchDepth() {
  return static_cast<int>(t_current.size());
}

// Null outside a handler. The pointer leads into a growing vector, so a nested dispatch may
// invalidate it; copy what is needed beyond that.
const MSG* CWnd::GetCurrentMessage() {
  return t_current.empty() ? nullptr : &t_current.back();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  // Commands and notifications have their own routes through OnCommand and OnNotify; other
  // messages are looked up directly in the message map.
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    if (lParam == 0) return FALSE;
    if (OnNotify(wParam, lParam, &result)) {
      if (pResult) *pResult = result;
      return TRUE;
    }
    return FALSE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(VlMsgKind::message, message, 0, 0);
  // Numbers from RegisterWindowMessage start at 0xC000, so this range is also searched among the
  // registered-message entries when the plain search finds nothing.
  if (entry == nullptr && message >= 0xC000 && message <= 0xFFFF)
    entry = FindMessageEntry(VlMsgKind::registered, message, 0, 0);
  if (entry == nullptr) return FALSE;
  VlMsgCall call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  // An entry that declines the call counts as unhandled, and WindowProc goes on to the default.
  if (!CallEntry(entry, call)) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

// Runs the default with the message's original parameters, so values changed by a handler are not
// passed on.
LRESULT CWnd::Default() {
  const MSG* msg = GetCurrentMessage();
  // Outside a handler, or inside one that belongs to another window, there is nothing to repeat
  // and the answer is 0.
  if (msg == nullptr || msg->hwnd != m_hWnd) return 0;
  return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(static_cast<DWORD>(wParam));
  int nCode = HIWORD(static_cast<DWORD>(wParam));
  const HWND hCtl = reinterpret_cast<HWND>(lParam);
  // Menus and keys send no control, and a button's click has code 0. With wParam 0x00010065 and no
  // control, the id is 0x65 and the code 1 gives way to CN_COMMAND.
  if (hCtl == nullptr || nCode == 0) {
    if (hCtl != nullptr) {
      // A control's click: the control may handle it itself first.
      CWnd* ctl = FromHandle(hCtl);
      if (ctl != nullptr && ctl != this && ctl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
        return TRUE;
    }
    // Menus, keys and buttons: a disabled command does not run.
    CTestCmdUI state;
    state.m_nID = nID;
    // The command's update handler is asked at the moment of use, so a state shown earlier cannot
    // let a disabled command through. With no such handler the initial state decides.
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A disabled command counts as handled, so it goes no further.
    if (!state.m_bEnabled) return TRUE;
    nCode = CN_COMMAND;
  } else {
    // Other control codes keep their number and skip the enabled check; the control itself is
    // still asked first.
    CWnd* ctl = FromHandle(hCtl);
    if (ctl != nullptr && ctl != this && ctl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
      return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  // The sending control gets the first chance through its reflect entries, and the parent's map is
  // used only if it declines.
  if (CWnd* ctl = FromHandle(nm->hwndFrom); ctl != nullptr && ctl != this)
    if (ctl->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, nm};
  // The code's low word is joined with WM_NOTIFY in the high word, which keeps notifications apart
  // from plain command codes. Code -2 becomes 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(nm->idFrom), static_cast<int>(MAKELONG(static_cast<WORD>(nm->code), WM_NOTIFY)),
                  &notify, nullptr);
}

// Lets a control answer its own notifications. FALSE means that it has no matching entry, and the
// parent then carries on.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  UINT code = 0;
  if (message == WM_COMMAND)
    code = HIWORD(static_cast<DWORD>(wParam));
  else if (message == WM_NOTIFY && lParam != 0)
    code = reinterpret_cast<NMHDR*>(lParam)->code;
  else
    return FALSE;
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(VlMsgKind::reflect, message, code, 0);
  if (entry == nullptr) return FALSE;
  LRESULT result = 0;
  VlMsgCall call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  // OnCommand passes no result pointer, so a local one stands in.
  AFX_NOTIFY notify{pResult ? pResult : &result, reinterpret_cast<NMHDR*>(lParam)};
  // For WM_COMMAND lParam is a window handle and not a header, so the notify structure is passed
  // on for WM_NOTIFY only.
  if (message == WM_NOTIFY) call.pExtra = &notify;
  return CallEntry(entry, call);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  if (c == nullptr) return;
  for (QObject* o : c->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    CWnd* child = VlWndOfWidget(w);
    // Children without an id cannot be matched to a command and are left as they are.
    if (child == nullptr || child->m_nID == 0) continue;
    CCmdUI state;
    state.m_pOther = child;
    state.m_nID = child->m_nID;
    // A child's own handler answers first (a control updating itself).
    if (child->OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    // Ids 1 and 2, the standard OK and Cancel buttons, are not disabled merely because no handler
    // exists.
    state.DoUpdate(pTarget, bDisableIfNoHndler && state.m_nID != 1 && state.m_nID != 2);
  }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  if (c == nullptr) return;
  // Handles are kept instead of pointers, because a handler may destroy windows that come later in
  // the list.
  std::vector<HWND> children;
  for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (CWnd* child = VlWndOfWidget(w)) children.push_back(child->m_hWnd);
  for (HWND h : children) {
    CWnd* child = FromHandle(h);
    if (child == nullptr) continue;
    child->SendMessage(message, wParam, lParam);
    // Looked up once more: the child may have destroyed itself while handling the message.
    if (bDeep && (child = FromHandle(h)) != nullptr)
      child->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

// --- The framework's defaults ---

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Closing means destroying unless a handler takes WM_CLOSE and does not call the default.
      DestroyWindow();
      return 0;
    case WM_PAINT: {
      // Nothing is drawn; the paint context is only opened and closed.
      CPaintDC dc(this);
      return 0;
    }
    case WM_ERASEBKGND: {
      // In this framework wParam holds a CDC pointer, not a device context handle.
      auto* dc = reinterpret_cast<CDC*>(wParam);
      HBRUSH brush = m_impl ? m_impl->classBackground : nullptr;
      if (dc == nullptr || brush == nullptr) return 0;
      CRect rc;
      GetClientRect(&rc);
      const auto value = reinterpret_cast<std::uintptr_t>(brush);
      // Small values are colour indexes plus one. The default class stores COLOR_WINDOW + 1, which
      // is 6, so index 5 is looked up. Larger values are real brush handles.
      if (value <= 64) {
        dc->FillSolidRect(&rc, GetSysColor(static_cast<int>(value) - 1));
      } else if (CBrush* b = CBrush::FromHandle(brush)) {
        dc->FillRect(&rc, b);
      }
      return 1;
    }
    case WM_SETTEXT:
      m_strText = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // Only a top-level window has a title to update; a child just keeps the text.
      if (m_impl && m_impl->widget && !(m_dwStyle & WS_CHILD))
        m_impl->widget->setWindowTitle(VlToQt(m_strText));
      return TRUE;
    case WM_GETTEXTLENGTH:
      return m_strText.GetLength();
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      // wParam counts the terminator. A buffer of 5 receives four characters and a zero, and the
      // answer is 4.
      const int n = std::min<int>(static_cast<int>(wParam) - 1, m_strText.GetLength());
      std::memcpy(reinterpret_cast<char*>(lParam), m_strText.GetString(), static_cast<size_t>(n));
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return n;
    }
    case WM_RBUTTONUP: {
      CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // WM_CONTEXTMENU carries screen coordinates, while the button message gives them within the
      // client area.
      ClientToScreen(&pt);
      SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                  MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Unhandled: the parent may want it.
      if ((m_dwStyle & WS_CHILD) && GetParent() != nullptr)
        return GetParent()->SendMessage(message, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if ((wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) || wParam == VK_APPS) {
        // The position -1 says that the menu was asked for by keyboard, so there is no mouse
        // point.
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), static_cast<LPARAM>(-1));
        return 0;
      }
      return 0;
    case WM_SETCURSOR: {
      // The parent decides first, then the class cursor; else the cursor
      // last set stays.
      if ((m_dwStyle & WS_CHILD) && GetParent() != nullptr &&
          GetParent()->SendMessage(WM_SETCURSOR, wParam, lParam))
        return TRUE;
      // The cursor of the window under the pointer (wParam), whichever
      // window's default handling gets here.
      CWnd* under = FromHandle(reinterpret_cast<HWND>(wParam));
      // A handle that no longer names a window falls back to the one handling the message.
      if (under == nullptr) under = this;
      if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && under->m_impl && under->m_impl->classCursor) {
        ::SetCursor(under->m_impl->classCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if ((m_dwStyle & WS_CHILD) && GetParent() != nullptr) {
        // A nonzero answer from the parent wins; otherwise the click activates the window.
        const LRESULT r = GetParent()->SendMessage(WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    default:
      return 0;
  }
}

// The handlers from here down pass their message to Default, which reads the original parameters
// from the dispatch stack. That is why the arguments are unnamed, and why calling one outside its
// own message does nothing and gives 0.
int CWnd::OnCreate(LPCREATESTRUCT) {
  return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
  Default();
}
void CWnd::OnNcDestroy() {
  Default();
}
void CWnd::OnClose() {
  Default();
}
void CWnd::OnPaint() {
  Default();
}
// The result matters here: nonzero says that the background has been filled.
BOOL CWnd::OnEraseBkgnd(CDC*) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnMove(int, int) {
  Default();
}
void CWnd::OnTimer(UINT_PTR) {
  Default();
}
void CWnd::OnSetFocus(CWnd*) {
  Default();
}
void CWnd::OnKillFocus(CWnd*) {
  Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}
void CWnd::OnEnable(BOOL) {
  Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
  Default();
}
void CWnd::OnCancelMode() {
  Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
  return static_cast<int>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint) {
  Default();
}
// An unhandled wheel turn travels up from child to parent through the default handling.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
  Default();
}
// TRUE means that a parent or the class cursor has settled the matter.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnCaptureChanged(CWnd*) {
  Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnInitMenu(CMenu*) {
  Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
  Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
  Default();
}
void CWnd::OnDropFiles(HDROP) {
  Default();
}
void CWnd::OnSysColorChange() {
  Default();
}

// --- Relations ---

CWnd* CWnd::GetParent() const {
  // A popup answers its owner; another top-level window has no parent.
  if (!(m_dwStyle & WS_CHILD)) return (m_dwStyle & WS_POPUP) ? m_pOwner : nullptr;
  QWidget* w = VlWidgetOf(this);
  // Widgets without a window of their own, such as a separate client area, may lie between child
  // and parent, so the search climbs.
  return w ? VlWndAtOrAbove(w->parentWidget()) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  CWnd* old = GetParent();
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return nullptr;
  if (m_dwStyle & WS_CHILD) {
    QWidget* np = pWndNewParent && pWndNewParent->GetImpl() ? pWndNewParent->GetImpl()->Client() : nullptr;
    if (np == nullptr) return nullptr;
    // Qt hides a widget when its parent changes, so its own visibility is noted first and restored
    // afterwards.
    const bool visible = w->isVisibleTo(w->parentWidget());
    w->setParent(np);
    if (visible) w->show();
  } else {
    // A window that is not a child only changes its owner; its widget stays where it is.
    m_pOwner = pWndNewParent;
  }
  return old;
}

// An owner set explicitly comes before the parent.
CWnd* CWnd::GetOwner() const {
  return m_pOwner != nullptr ? m_pOwner : GetParent();
}

CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while ((w->m_dwStyle & WS_CHILD) && w->GetParent() != nullptr) w = w->GetParent();
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetTopLevelOwner() const {
  // Climbs by turns through parents and owners, so the chain of owners must not form a loop.
  const CWnd* w = GetTopLevelParent();
  while (w->m_pOwner != nullptr) w = w->m_pOwner->GetTopLevelParent();
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetSafeOwner_() const {
  return GetSafeOwner(const_cast<CWnd*>(this));
}

// Without a parent the main window is used, and one that has no handle counts as none. pWndTop
// receives the handle of the same window that is returned.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
  CWnd* w = pParent;
  if (w == nullptr) w = AfxGetMainWnd();
  if (w != nullptr && w->m_hWnd == nullptr) w = nullptr;
  if (w != nullptr) w = w->GetTopLevelParent();
  if (pWndTop) *pWndTop = w ? w->m_hWnd : nullptr;
  return w;
}

CFrameWnd* CWnd::GetParentFrame() const {
  // The search begins at the parent, so a frame does not find itself. The cast relies on CWnd
  // lying at the start of CFrameWnd.
  for (CWnd* w = GetParent(); w != nullptr; w = w->GetParent())
    if (w->IsFrameWnd()) return reinterpret_cast<CFrameWnd*>(w);
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  // Begins with the window itself if it is a frame, then climbs until no further frame is found.
  const CWnd* frame = IsFrameWnd() ? this : reinterpret_cast<const CWnd*>(GetParentFrame());
  while (frame != nullptr) {
    const CWnd* up = reinterpret_cast<const CWnd*>(frame->GetParentFrame());
    if (up == nullptr) break;
    frame = up;
  }
  return reinterpret_cast<CFrameWnd*>(const_cast<CWnd*>(frame));
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return nullptr;
  // The owner can be asked of any window with a widget; the sibling commands below work for
  // children only.
  if (nCmd == GW_OWNER) return m_pOwner;
  if (nCmd == GW_CHILD) {
    QWidget* c = m_impl->Client();
    for (QObject* o : c->children())
      if (CWnd* child = VlWndOfWidget(qobject_cast<QWidget*>(o))) return child;
    return nullptr;
  }
  QWidget* parent = w->parentWidget();
  if (parent == nullptr || !(m_dwStyle & WS_CHILD)) return nullptr;
  // Siblings stand in the order of Qt's child list, with widgets that are not windows left out.
  // For A, B, C the next after C is null and the one before B is A.
  std::vector<CWnd*> siblings;
  for (QObject* o : parent->children())
    if (CWnd* s = VlWndOfWidget(qobject_cast<QWidget*>(o))) siblings.push_back(s);
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end() || siblings.empty()) return nullptr;
  switch (nCmd) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

// Children count at any depth. A window is not its own child, and the climb stops at the first
// window that is not a child.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
  for (const CWnd* w = pWnd; w != nullptr && (w->m_dwStyle & WS_CHILD); w = w->GetParent())
    if (w->GetParent() == this) return TRUE;
  return FALSE;
}

// Looks at direct children only. If two share an id, the first in Qt's list is returned.
CWnd* CWnd::GetDlgItem(int nID) const {
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  if (c == nullptr) return nullptr;
  for (QObject* o : c->children())
    if (CWnd* child = VlWndOfWidget(qobject_cast<QWidget*>(o)))
      if (static_cast<int>(child->m_nID) == nID) return child;
  return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL) const {
  // Direct children come before deeper ones, even where an earlier child contains the same id.
  if (CWnd* direct = GetDlgItem(nID)) return direct;
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  if (c == nullptr) return nullptr;
  for (QObject* o : c->children())
    if (CWnd* child = VlWndOfWidget(qobject_cast<QWidget*>(o)))
      if (CWnd* found = child->GetDescendantWindow(nID)) return found;
  return nullptr;
}

int CWnd::SetDlgCtrlID(int nID) {
  const int old = static_cast<int>(m_nID);
  m_nID = static_cast<UINT>(nID);
  return old;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  if (c == nullptr) return nullptr;
  const QPoint p(point.x, point.y);
  // A point outside the client area gives null; a point inside that hits no visible child gives
  // the window itself.
  if (!m_impl->ClientRect().contains(p) && !c->rect().contains(p)) return nullptr;
  for (QObject* o : c->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    CWnd* child = VlWndOfWidget(w);
    if (child && w->isVisible() && w->geometry().contains(p)) return child;
  }
  return const_cast<CWnd*>(this);
}

CWnd* CWnd::WindowFromPoint(POINT point) {
  QWidget* w = QApplication::widgetAt(point.x, point.y);
  if (w == nullptr) {
    // Without a window system that answers, look through our own windows.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      const QPoint local = top->mapFromGlobal(QPoint(point.x, point.y));
      if (!top->rect().contains(local)) continue;
      QWidget* child = top->childAt(local);
      // Where no child widget lies under the point, the top-level widget is the hit.
      w = child ? child : top;
      break;
    }
  }
  return VlWndAtOrAbove(w);
}

// No CWnd stands for the desktop, so callers must expect null.
CWnd* CWnd::GetDesktopWindow() {
  return nullptr;
}

CWnd* CWnd::GetActiveWindow() {
  return VlWndAtOrAbove(QApplication::activeWindow());
}

CWnd* CWnd::SetActiveWindow() {
  CWnd* old = GetActiveWindow();
  if (QWidget* w = VlWidgetOf(this)) w->window()->activateWindow();
  return old;
}

// Knows only this application's windows, so it gives null while another application is in front.
CWnd* CWnd::GetForegroundWindow() {
  return GetActiveWindow();
}

BOOL CWnd::SetForegroundWindow() {
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return FALSE;
  w->window()->raise();
  w->window()->activateWindow();
  return TRUE;
}

CWnd* CWnd::GetFocus() {
  return VlWndAtOrAbove(QApplication::focusWidget());
}

HWND GetFocus() {
  CWnd* w = CWnd::GetFocus();
  return w ? w->m_hWnd : nullptr;
}

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  if (QWidget* w = VlWidgetOf(this)) w->setFocus(Qt::OtherFocusReason);
  return old;
}

// --- Styles and text ---

DWORD CWnd::GetStyle() const {
  // WS_VISIBLE is the window's own flag, whatever its parents show.
  DWORD style = m_dwStyle & ~WS_VISIBLE;
  if (QWidget* w = VlWidgetOf(this); w != nullptr && !w->isHidden()) style |= WS_VISIBLE;
  return style;
}

UINT CWnd::GetClassStyle() const {
  return m_impl ? m_impl->classStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD old = GetStyle();
  // The working value includes WS_VISIBLE for the comparisons below, although the stored style
  // normally does not.
  m_dwStyle = (old & ~dwRemove) | dwAdd;
  if (m_impl) {
    if ((old ^ m_dwStyle) & WS_DISABLED) {
      // EnableWindow sets the bit itself once it sees the change.
      const BOOL enable = !(m_dwStyle & WS_DISABLED);
      m_dwStyle ^= WS_DISABLED;
      EnableWindow(enable);
    }
    if ((old ^ m_dwStyle) & WS_VISIBLE) ShowWindow((m_dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    // Changed scroll bar bits alter the client area, so the window is laid out again.
    if ((old ^ m_dwStyle) & (WS_HSCROLL | WS_VSCROLL)) VlLayoutClient(this);
  }
  const bool changed = old != m_dwStyle;
  // Dropped only after the comparison, or a change of visibility alone would be missed. The widget
  // stays the one source for this bit.
  m_dwStyle &= ~WS_VISIBLE;
  return changed;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  const DWORD old = m_dwExStyle;
  m_dwExStyle = (m_dwExStyle & ~dwRemove) | dwAdd;
  return old != m_dwExStyle;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
  // A live window gets its text by message so that handlers see the change; before creation the
  // text is just stored.
  if (m_hWnd != nullptr && m_impl)
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
  else
    m_strText = lpszString ? lpszString : "";
}

void CWnd::GetWindowText(CString& rString) const {
  rString = m_strText;
}

// nMaxCount includes the terminator, so longer text is cut at nMaxCount - 1 characters.
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  if (lpszStringBuf == nullptr || nMaxCount <= 0) return 0;
  const int n = std::min(nMaxCount - 1, m_strText.GetLength());
  std::memcpy(lpszStringBuf, m_strText.GetString(), static_cast<size_t>(n));
  lpszStringBuf[n] = '\0';
  return n;
}

CString CWnd::GetWindowText() const {
  return m_strText;
}

int CWnd::GetWindowTextLength() const {
  return m_strText.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // Only the pointer is kept, so the font must outlive its use by this window.
  m_pFont = pFont;
  if (bRedraw) Invalidate();
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
  if (bAccept)
    m_dwExStyle |= WS_EX_ACCEPTFILES;
  else
    m_dwExStyle &= ~WS_EX_ACCEPTFILES;
  if (QWidget* w = VlWidgetOf(this)) w->setAcceptDrops(bAccept != FALSE);
}

// --- Size and place ---

void CWnd::GetClientRect(LPRECT lpRect) const {
  if (lpRect == nullptr) return;
  // Before creation the answer is an empty rectangle.
  const QRect r = m_impl ? m_impl->ClientRect() : QRect();
  *lpRect = CRect(0, 0, r.width(), r.height());
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (lpRect == nullptr) return;
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) {
    *lpRect = CRect(0, 0, 0, 0);
    return;
  }
  // A top-level window is measured with its frame, a child by its widget alone. Right and bottom
  // are exclusive: x 100 with width 50 gives 150.
  const QPoint tl = w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
  const QSize sz = w->isWindow() ? w->frameGeometry().size() : w->size();
  *lpRect = CRect(tl.x(), tl.y(), tl.x() + sz.width(), tl.y() + sz.height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  // Without a widget the point stays unchanged.
  if (c == nullptr || lpPoint == nullptr) return;
  const QPoint g = c->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = g.x();
  lpPoint->y = g.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  if (lpRect == nullptr) return;
  // The rectangle is converted as two points, which relies on left, top and right, bottom lying
  // next to each other in memory.
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  QWidget* c = m_impl ? m_impl->Client() : nullptr;
  if (c == nullptr || lpPoint == nullptr) return;
  const QPoint l = c->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = l.x();
  lpPoint->y = l.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  if (lpRect == nullptr) return;
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

// Goes by way of screen coordinates, which are also the result when the target is null. With
// client origins at 100, 100 and 60, 80, the point 5, 5 becomes 45, 25.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  for (UINT i = 0; i < nCount; ++i) {
    ClientToScreen(&lpPoint[i]);
    if (pwndTo) pwndTo->ScreenToClient(&lpPoint[i]);
  }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  if (lpRect)
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return FALSE;
  // Kept because a message sent below may end the window, after which no member may be read.
  const HWND self = m_hWnd;
  if (!(nFlags & SWP_NOMOVE)) w->move(x, y);
  if (!(nFlags & SWP_NOSIZE)) w->resize(std::max(cx, 0), std::max(cy, 0));
  if (!(nFlags & SWP_NOZORDER)) {
    if (pWndInsertAfter == &wndTop || pWndInsertAfter == &wndTopMost) w->raise();
    else if (pWndInsertAfter == &wndBottom) w->lower();
    else if (QWidget* after = VlWidgetOf(pWndInsertAfter)) w->stackUnder(after);
  }
  // WM_MOVE is sent only for a real change. The new place is stored first, so a handler that
  // repeats the same call causes no second message.
  if (!(nFlags & SWP_NOMOVE) && m_impl && m_impl->lastPos != w->pos()) {
    m_impl->lastPos = w->pos();
    VlDispatch(this, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    // Compares pointers through the static table, which works even if the object has been deleted.
    if (FromHandle(self) != this) return TRUE;
  }
  VlLayoutClient(this);
  if (FromHandle(self) != this) return TRUE;
  if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return;
  // The centre is taken from the given window, else from the owner or parent; without a widget
  // there, the primary screen's free area is used.
  CWnd* around = pAlternateOwner ? pAlternateOwner : GetOwner();
  QRect area;
  if (QWidget* o = VlWidgetOf(around))
    area = QRect(o->mapToGlobal(QPoint(0, 0)), o->size());
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  // QRect's centre rounds down: an area of 800 by 600 at the origin has its centre at 399, 299, so
  // a window of 200 by 100 goes to 299, 249.
  QPoint tl = area.center() - QPoint(w->width() / 2, w->height() / 2);
  // The point is global so far, while a child is placed in its parent's coordinates.
  if (!w->isWindow() && w->parentWidget()) tl = w->parentWidget()->mapFromGlobal(tl);
  w->move(tl);
}

void CWnd::BringWindowToTop() {
  if (QWidget* w = VlWidgetOf(this)) w->raise();
}

namespace {
// A window with its own show state: a top-level window, or an MDI child
// (a subwindow of the MDI area) that maximises and minimises inside it.
bool HasShowState(const QWidget* w) {
  return w->isWindow() || w->inherits("QMdiSubWindow");
}
}  // namespace

BOOL CWnd::ShowWindow(int nCmdShow) {
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return FALSE;
  // Measured against the parent, so a child counts as visible even while its parent is hidden.
  const BOOL wasVisible = w->isVisibleTo(w->parentWidget() ? w->parentWidget() : w);
  const bool show = nCmdShow != SW_HIDE;
  // WM_SHOWWINDOW goes out before the widget changes, and only when the call really alters
  // visibility.
  if (show != (wasVisible != FALSE)) {
    const HWND self = m_hWnd;
    VlDispatch(this, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (FromHandle(self) != this) return wasVisible;
  }
  const bool noActivate = nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE ||
                          nCmdShow == SW_SHOWMINNOACTIVE;
  if (noActivate && w->isWindow()) w->setAttribute(Qt::WA_ShowWithoutActivating);
  switch (nCmdShow) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      w->showMinimized();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // showNormal is kept for leaving a minimised or maximised state; otherwise a plain show is
      // enough.
      if (HasShowState(w) && (w->isMinimized() || w->isMaximized()))
        w->showNormal();
      else
        w->show();
      break;
    default:
      w->show();
      break;
  }
  VlLayoutClient(this);
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  // Shown, and every parent shown too.
  QWidget* w = VlWidgetOf(this);
  return w != nullptr && w->isVisible();
}

BOOL CWnd::IsIconic() const {
  QWidget* w = VlWidgetOf(this);
  // A child without a show state of its own is not iconic, whatever its parent does.
  return w && HasShowState(w) && w->isMinimized();
}

BOOL CWnd::IsZoomed() const {
  QWidget* w = VlWidgetOf(this);
  return w && HasShowState(w) && w->isMaximized();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  QWidget* w = VlWidgetOf(this);
  if (w == nullptr) return FALSE;
  // Qt also reports a widget as disabled when its parent is, so the window's own bit alone does
  // not decide.
  const BOOL wasDisabled = !w->isEnabled() || (m_dwStyle & WS_DISABLED);
  if (bEnable)
    m_dwStyle &= ~WS_DISABLED;
  else
    m_dwStyle |= WS_DISABLED;
  // The two flags are opposites, so equality means a change: disabled and now enabled, or the
  // reverse. Otherwise no message is sent.
  if ((wasDisabled != FALSE) == (bEnable != FALSE)) {
    w->setEnabled(bEnable != FALSE);
    // A disabled window must not go on receiving captured mouse input.
    if (!bEnable) VlReleaseCaptureOf(this);
    VlDispatch(this, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* w = VlWidgetOf(this);
  return w && !(m_dwStyle & WS_DISABLED) && w->isEnabled();
}

// --- Menus and boxes ---

CMenu* CWnd::GetMenu() const {
  return m_impl ? m_impl->menu : nullptr;
}

BOOL CWnd::SetMenu(CMenu* pMenu) {
  if (!m_impl) return FALSE;
  // Only the pointer is stored, so the menu must stay alive while it is set.
  m_impl->menu = pMenu;
  DrawMenuBar();
  return TRUE;
}

void CWnd::DrawMenuBar() {
  // The frames show their menu bar from the menu tree; they hear of
  // changes through WM_VL_MENUCHANGED.
  if (m_hWnd) SendMessage(WM_VL_MENUCHANGED, 0, 0);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return VlShowMessageBox(this, lpszText, lpszCaption ? lpszCaption : "Vorlant", nType);
}

// --- Messages by handle ---

namespace {
// Carries a message through Qt's event queue, so posted messages keep their order among events of
// equal priority.
class PostedMessage : public QEvent {
 public:
  static QEvent::Type Kind() {
    // The event number is requested from Qt once and then shared by all posted messages.
    static const int type = QEvent::registerEventType();
    return static_cast<QEvent::Type>(type);
  }
  explicit PostedMessage(const MSG& m) : QEvent(Kind()), msg(m) {}
  MSG msg;
};

class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == PostedMessage::Kind()) {
      MSG msg = static_cast<PostedMessage*>(e)->msg;
      // Of the messages without a window only WM_QUIT has an effect; others are dropped.
      if (msg.hwnd == nullptr) {
        if (msg.message == WM_QUIT) VlPostQuit(static_cast<int>(msg.wParam));
        return true;
      }
      // The window may have gone between posting and delivery, and then the message is dropped.
      if (CWnd::FromHandle(msg.hwnd) != nullptr) VlRouteInput(msg);
      return true;
    }
    return QObject::event(e);
  }
};

Dispatcher* TheDispatcher() {
  static Dispatcher* dispatcher = nullptr;
  if (dispatcher == nullptr) {
    VlEnsureApplication();
    dispatcher = new Dispatcher;
    // Events run on the thread their receiver belongs to, so even a dispatcher first made
    // elsewhere handles messages on the application's thread.
    dispatcher->moveToThread(qApp->thread());
  }
  return dispatcher;
}
}  // namespace

// The first creation is not guarded, so calling this before workers start keeps two threads from
// making a dispatcher at once.
void VlInitDispatcher() {
  TheDispatcher();
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) return 0;
  if (VlIsUiThread()) return VlDispatch(CWnd::FromHandle(hWnd), message, wParam, lParam);
  // From a worker: handled by the UI thread when it next processes events.
  LRESULT result = 0;
  // The references in the lambda stay valid because this call blocks until it has run. The UI
  // thread must not wait for this worker meanwhile, or neither can go on.
  QMetaObject::invokeMethod(
      TheDispatcher(),
      [&] { result = VlDispatch(CWnd::FromHandle(hWnd), message, wParam, lParam); },
      Qt::BlockingQueuedConnection);
  return result;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) return FALSE;
  // Only the UI thread checks the handle here. A worker gets TRUE even for a window that has gone,
  // and the dispatcher then drops the message.
  if (VlIsUiThread() && CWnd::FromHandle(hWnd) == nullptr) return FALSE;
  MSG msg;
  msg.hwnd = hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  // Qt takes over the event and deletes it after delivery.
  QCoreApplication::postEvent(TheDispatcher(), new PostedMessage(msg));
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  MSG msg;
  msg.message = WM_QUIT;
  msg.wParam = static_cast<WPARAM>(nExitCode);
  // The quit is queued, so messages posted before it are still handled first.
  QCoreApplication::postEvent(TheDispatcher(), new PostedMessage(msg));
}

// The same name, in whatever case, gives the same number for the whole run. The first name gets
// 0xC000, the second 0xC001, within the range that OnWndMsg treats as registered.
UINT RegisterWindowMessage(LPCTSTR lpString) {
  static std::mutex lock;
  static std::map<CString, UINT> numbers;
  std::lock_guard<std::mutex> hold(lock);
  const CString key = FoldedClassName(lpString);
  auto it = numbers.find(key);
  if (it != numbers.end()) return it->second;
  const UINT number = 0xC000 + static_cast<UINT>(numbers.size());
  numbers[key] = number;
  return number;
}

// --- Modal loops ---

int CWnd::RunModalLoop(DWORD) {
  if (m_hWnd == nullptr) return -1;
  const HWND self = m_hWnd;
  m_nFlags |= 0x10;  // running modal
  // This remains the answer if the loop ends without EndModalLoop, for example on a quit request.
  m_nModalResult = -1;
  VlIdleBlock noIdle;
  if (VlAnswerModalLoop(this)) {
    // A test answered in place of the user.
  } else {
    // Ends when the flag is cleared, when the handle no longer names this window, or when
    // ContinueModal says so.
    while ((m_nFlags & 0x10) && FromHandle(self) == this && ContinueModal()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
      VlPaintPending();
      if (VlQuitRequested()) break;
    }
  }
  // If the window has gone, its flags are left alone.
  if (FromHandle(self) == this) m_nFlags &= ~0x10;
  return m_nModalResult;
}

// An override can end the loop on a condition of its own.
BOOL CWnd::ContinueModal() {
  return (m_nFlags & 0x10) != 0;
}

// Only records the result and clears the flag. RunModalLoop returns when control gets back to it,
// so the calling handler finishes first.
void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  m_nFlags &= ~0x10;
}

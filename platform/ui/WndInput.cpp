// Input: Qt's mouse and key events become the window messages, with the key
// states, capture, cursors and the mouse hook the windows expect; timers.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <array>

#include "platform/ui/ResourceTables.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndPrivate.h"

namespace {

// Key states as of the last input event.
std::array<bool, 256> g_keys{};
// The toggle bit of each key, flipped by its presses as this program sees
// them; the lock keys read the X server's indicators instead where it has
// them, so a lock set before the start or in another window shows too.
std::array<bool, 256> g_toggled{};
// Held next to g_keys so that VlCurrentMouseFlags can build the MK_ bits when no event is at hand.
Qt::KeyboardModifiers g_modifiers;
Qt::MouseButtons g_buttons;

// A handle, not a CWnd pointer: HandleMouse, HandleWheel and SetCapture resolve it through
// FromHandle, and a null result counts as no capture.
HWND g_capture = nullptr;
// Gets mouse messages before the windows do; a true result swallows the message, except for the
// leave notice, whose result is ignored.
VlMouseHook g_hook = nullptr;
void* g_hookContext = nullptr;
HWND g_lastMouseWindow = nullptr;

struct KeyMap {
  int qt;
  int vk;
};
// Searched in order by VkFromQt after letters, digits and function keys. Several Qt keys may share
// one code: Tab and Backtab both give VK_TAB, and the window tells them apart by the state of
// VK_SHIFT.
constexpr KeyMap kKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},     {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},    {Qt::Key_Clear, VK_CLEAR},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},           {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},         {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},     {Qt::Key_Shift, VK_SHIFT},       {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},          {Qt::Key_AltGr, VK_MENU},        {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK},   {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Help, VK_HELP},         {Qt::Key_Space, VK_SPACE},       {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Plus, VK_OEM_PLUS},     {Qt::Key_Equal, VK_OEM_PLUS},    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Semicolon, VK_OEM_1},   {Qt::Key_QuoteLeft, VK_OEM_3},   {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},   {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_Asterisk, VK_MULTIPLY},
};

// Decides bit 24 of a key message's lParam, which HandleKey sets from this.
bool IsExtended(int vk) {
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_DIVIDE: case VK_APPS:
      return true;
    default:
      return false;
  }
}

// Keypad keys are tried first, because Qt gives them the same key() as the main block: 5 on the
// keypad becomes VK_NUMPAD0 + 5, on the main block '5'. Keypad navigation keys such as Home match
// no keypad case and fall through to the table. The result 0 means no virtual key.
int VkFromQt(const QKeyEvent* ke) {
  const int key = ke->key();
  const bool keypad = ke->modifiers() & Qt::KeypadModifier;
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Slash: return VK_DIVIDE;
      case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  for (const KeyMap& m : kKeys)
    if (m.qt == key) return m.vk;
  // Shifted digits and other printable keys: the key's own character.
  if (key >= 0x20 && key < 0x7F) return key;
  return 0;
}

// Left button with Shift gives MK_LBUTTON | MK_SHIFT, that is 1 | 4 = 5. Alt has no MK_ bit; it is
// found through GetKeyState(VK_MENU).
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Overwrites the three states from each event's full modifier set, so a Shift released while
// another program had the keyboard is put right by the next input event.
void NoteModifiers(Qt::KeyboardModifiers mods) {
  g_modifiers = mods;
  g_keys[VK_SHIFT] = mods & Qt::ShiftModifier;
  g_keys[VK_CONTROL] = mods & Qt::ControlModifier;
  g_keys[VK_MENU] = mods & Qt::AltModifier;
}

// On a release Qt's buttons() no longer holds the released button, so during WM_LBUTTONUP both
// VK_LBUTTON and MK_LBUTTON already read as up.
void NoteButtons(Qt::MouseButtons buttons) {
  g_buttons = buttons;
  g_keys[VK_LBUTTON] = buttons & Qt::LeftButton;
  g_keys[VK_RBUTTON] = buttons & Qt::RightButton;
  g_keys[VK_MBUTTON] = buttons & Qt::MiddleButton;
}

// VlRouteInput uses these two ranges to hold keyboard and mouse messages back from windows whose
// translateInput is off; other messages pass.
bool IsInputMessage(UINT m) {
  return (m >= WM_KEYDOWN && m <= WM_SYSCHAR) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL);
}


// The window under a screen point, looking first inside the window that
// got the event (so it works without a window system that answers).
CWnd* WindowUnder(const QPoint& global, QWidget* receiver) {
  // childAt returns null over a bare part of the top-level window, and then the top-level widget
  // itself is resolved. A point outside that window, as in a drag past its edge, goes to the
  // global lookup below.
  if (receiver != nullptr) {
    QWidget* top = receiver->window();
    const QPoint local = top->mapFromGlobal(global);
    if (top->rect().contains(local)) {
      QWidget* child = top->childAt(local);
      return VlWndAtOrAbove(child ? child : top);
    }
  }
  POINT pt{global.x(), global.y()};
  return CWnd::WindowFromPoint(pt);
}

// The cursor handles: standard shapes and the cursors of the tables.
struct CursorTable {
  // A handle is an index into this vector, so entries may only be appended; removing or reordering
  // one would make handles already given out show another cursor.
  std::vector<QCursor> cursors;
  std::map<UINT, HCURSOR> standard;
  std::map<UINT, HCURSOR> loaded;
};
CursorTable& Cursors() {
  // Never deleted, so no QCursor destructor runs during static destruction, when the application
  // object may be gone.
  static CursorTable* table = new CursorTable;
  return *table;
}
// The offset keeps the first cursor from getting a null handle: index 0 gives 0x7000, index 2
// gives 0x7002.
HCURSOR ToHandle(size_t index) {
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x7000 + index));
}
// Null for a handle that ToHandle did not make. The pointer goes into the vector and holds only
// until LoadCursor next adds a cursor.
const QCursor* FromCursorHandle(HCURSOR h) {
  const auto v = reinterpret_cast<std::uintptr_t>(h);
  CursorTable& t = Cursors();
  if (v < 0x7000 || v - 0x7000 >= t.cursors.size()) return nullptr;
  return &t.cursors[v - 0x7000];
}

HCURSOR g_cursor = nullptr;
// Counts QTimer objects, not map entries: it drops when the object is destroyed, which after
// KillTimer is later than the call.
int g_liveTimers = 0;
// The cursor shows while this is zero or more.
int g_showCount = 0;
int g_waitCount = 0;
// Becomes null by itself when the widget is destroyed, which VlApplyCursor takes as nothing to do.
QPointer<QWidget> g_cursorWidget;

// Mouse messages of one Qt event; wheel handled apart.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button, bool dblclks) {
  const int index = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : -1;
  // Tested before the index, because a move carries no button and would otherwise be dropped with
  // index -1.
  if (type == QEvent::MouseMove) return WM_MOUSEMOVE;
  if (index < 0) return 0;
  static const UINT down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  switch (type) {
    case QEvent::MouseButtonPress: return down[index];
    case QEvent::MouseButtonRelease: return up[index];
    // Without CS_DBLCLKS the second press of a double click arrives as one more plain button-down
    // message.
    case QEvent::MouseButtonDblClick: return dblclks ? dbl[index] : down[index];
    default: return 0;
  }
}

// Picks the target, builds the message, then offers it in turn to the hook, WM_SETCURSOR,
// WM_MOUSEACTIVATE and VlRouteInput; each may end the sequence. True means the event is used up,
// false leaves it to the Qt widget.
bool HandleMouse(CWnd* wnd, QWidget* widget, QMouseEvent* me) {
  if (me->type() == QEvent::MouseButtonPress && (me->flags() & Qt::MouseEventCreatedDoubleClick))
    return true;  // the double click follows as its own event
  const QPoint global = me->globalPosition().toPoint();
  NoteModifiers(me->modifiers());
  NoteButtons(me->buttons());
  CWnd* target = CWnd::FromHandle(g_capture);
  const bool captured = target != nullptr;
  // While a button is held Qt keeps sending events to the widget that got the press, so the window
  // really under the pointer is looked up. A release is included since its buttons() may be empty
  // already. A plain hover goes to the receiving window.
  if (!captured) target = (me->buttons() != Qt::NoButton || me->type() == QEvent::MouseButtonRelease)
                              ? WindowUnder(global, widget)
                              : wnd;
  if (target == nullptr || target->GetImpl() == nullptr) return true;
  CWnd::Impl* impl = target->GetImpl();
  // A window that leaves input to its Qt widget stops here. If it holds the capture the message
  // goes on to the hook and the pretranslation, but VlRouteInput does not dispatch it.
  if (!impl->translateInput && !captured) return false;
  const UINT message = MouseMessage(me->type(), me->button(), (impl->classStyle & CS_DBLCLKS) != 0);
  if (message == 0) return true;
  const QPoint local = impl->Client()->mapFromGlobal(global);
  MSG msg;
  msg.hwnd = target->m_hWnd;
  msg.message = message;
  msg.wParam = MouseFlags(me->buttons(), me->modifiers());
  // Client coordinates can be negative, as when a captured pointer is left of the window: x = -5
  // is stored as 0xFFFB, and the receiver must read the word as signed to get -5 back.
  msg.lParam = MAKELPARAM(static_cast<WORD>(local.x()), static_cast<WORD>(local.y()));
  msg.time = static_cast<DWORD>(me->timestamp());
  msg.pt = POINT{global.x(), global.y()};
  // Kept as a handle because each dispatch below can destroy the window; target is resolved again
  // from it before further use.
  const HWND hwnd = target->m_hWnd;
  g_lastMouseWindow = hwnd;
  // Set before WM_SETCURSOR goes out, so that a SetCursor call in its handler acts on this
  // window's widget.
  g_cursorWidget = impl->widget;
  if (g_hook && g_hook(msg, g_hookContext)) return true;
  // Under capture no WM_SETCURSOR is sent, so the cursor stays as the capturing window set it.
  if (!captured) {
    VlDispatch(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, static_cast<WORD>(message)));
    VlApplyCursor();
    if ((target = CWnd::FromHandle(hwnd)) == nullptr) return true;
  }
  // Leaves presses and double clicks on a window without the focus. Its answer to WM_MOUSEACTIVATE
  // can discard the click, and its handler may destroy the window, hence the check after it.
  if (message != WM_MOUSEMOVE && me->type() != QEvent::MouseButtonRelease && CWnd::GetFocus() != target) {
    CWnd* top = target->GetTopLevelParent();
    const LRESULT ma = VlDispatch(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                                  MAKELPARAM(HTCLIENT, static_cast<WORD>(message)));
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return true;
    if (CWnd::FromHandle(hwnd) == nullptr) return true;
  }
  VlRouteInput(msg);
  return true;
}

bool HandleWheel(CWnd* wnd, QWidget* widget, QWheelEvent* we) {
  const QPoint global = we->globalPosition().toPoint();
  NoteModifiers(we->modifiers());
  NoteButtons(we->buttons());
  // A purely sideways scroll is delivered as if it were vertical; when both axes moved, the
  // sideways part is dropped.
  const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
  if (delta == 0) return true;
  CWnd* target = CWnd::FromHandle(g_capture);
  if (target == nullptr) target = wnd;
  if (target == nullptr || target->GetImpl() == nullptr) return true;
  // Unlike in HandleMouse, holding the capture does not override this: the wheel stays with the Qt
  // widget.
  if (!target->GetImpl()->translateInput) return false;
  MSG msg;
  msg.hwnd = target->m_hWnd;
  msg.message = WM_MOUSEWHEEL;
  // The distance is a signed high word: one notch back, -120, is stored as 0xFF88.
  msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseFlags(we->buttons(), we->modifiers())),
                          static_cast<WORD>(static_cast<short>(delta)));
  // Screen coordinates, as WM_MOUSEWHEEL requires; the other mouse messages carry client ones.
  msg.lParam = MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y()));
  msg.pt = POINT{global.x(), global.y()};
  if (g_hook && g_hook(msg, g_hookContext)) return true;
  VlRouteInput(msg);
  return true;
}

// Sends the key message first and then, for a press nobody took, one WM_CHAR per typed character.
// The key states are updated before either, so handlers that call GetKeyState see this key's new
// state.
bool HandleKey(CWnd* wnd, QKeyEvent* ke) {
  const int vk = VkFromQt(ke);
  NoteModifiers(ke->modifiers());
  const bool press = ke->type() == QEvent::KeyPress;
  // A key without a virtual code sends no key message, but a press that has text still goes on to
  // produce characters.
  if (vk == 0) {
    if (!press || ke->text().isEmpty()) return wnd->GetImpl() && wnd->GetImpl()->translateInput;
  }
  // Read before the state is overwritten; it keeps a repeated press from flipping the toggle again
  // and feeds the previous-state bit 30 below.
  const bool wasDown = vk > 0 && vk < 256 ? g_keys[vk] : false;
  if (vk > 0 && vk < 256) {
    if (press && !wasDown) g_toggled[vk] = !g_toggled[vk];
    g_keys[vk] = press;
  }
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    // The modifier key's own event reports the state after it.
    g_keys[vk] = press;
  }
  const bool alt = (ke->modifiers() & Qt::AltModifier) && vk != VK_MENU ? true : (vk == VK_MENU && press);
  // F10 counts as a system key even without Alt, as on Windows.
  const bool sys = alt || vk == VK_F10;
  const HWND hwnd = wnd->m_hWnd;
  bool eaten = false;
  if (vk != 0) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = static_cast<WPARAM>(vk);
    // Repeat count 1, scan code in bits 16 to 23, then extended 24, Alt 29, previous state 30 and
    // release 31. For VK_LEFT with scan byte 0x71 a first press gives 0x01710001 and the release
    // 0xC1710001.
    DWORD lp = 1u | ((ke->nativeScanCode() & 0xFFu) << 16);
    if (IsExtended(vk)) lp |= 1u << 24;
    if (ke->modifiers() & Qt::AltModifier) lp |= 1u << 29;
    if (press) {
      if (ke->isAutoRepeat() || wasDown) lp |= 1u << 30;
    } else {
      lp |= (1u << 30) | (1u << 31);
    }
    msg.lParam = static_cast<LPARAM>(lp);
    msg.time = static_cast<DWORD>(ke->timestamp());
    // True when the pretranslation took the key, an accelerator for instance, or the window is
    // gone; no characters follow then.
    eaten = VlRouteInput(msg) != FALSE;
  }
  // The key's handler may have closed the window, so it is looked up again before the characters
  // are sent.
  CWnd* target = CWnd::FromHandle(hwnd);
  const bool ours = target && target->GetImpl() && target->GetImpl()->translateInput;
  if (press && !eaten && target && ours && !(ke->modifiers() & Qt::AltModifier)) {
    // The characters the key typed, in the program's code page.
    const QString text = ke->text();
    for (QChar qc : text) {
      // A result of 0 counts as no match in the code page and the character is skipped, except for
      // U+0000 itself.
      const BYTE b = VlCharTo1252(qc.unicode());
      if (b == 0 && qc.unicode() != 0) continue;
      MSG msg;
      msg.hwnd = hwnd;
      msg.message = WM_CHAR;
      msg.wParam = b;
      msg.lParam = 1;
      // The handler of the character before may have destroyed the window.
      if (CWnd::FromHandle(hwnd) == nullptr) break;
      VlRouteInput(msg);
    }
  }
  return eaten || ours;
}
}  // namespace

// Reflects the last noted input event, not a fresh query of the devices.
UINT VlCurrentMouseFlags() {
  return MouseFlags(g_buttons, g_modifiers);
}

// Tells the mouse hook that the pointer left a window.
static void HookLeave(CWnd* wnd) {
  if (g_hook == nullptr || wnd == nullptr) return;
  MSG msg;
  msg.hwnd = wnd->m_hWnd;
  msg.message = WM_MOUSELEAVE;
  // A leave event brings no position of its own here, so the pointer is asked for its current one.
  const QPoint g = QCursor::pos();
  msg.pt = POINT{g.x(), g.y()};
  g_hook(msg, g_hookContext);
}

// Shared by VlWindowWidget::event and the window filter. True stops Qt's own handling; widget may
// be the window's outer widget or its client area, which is why several cases compare it.
bool VlHandleWidgetEvent(CWnd* wnd, QWidget* widget, QEvent* e) {
  if (wnd == nullptr || wnd->m_hWnd == nullptr || wnd->GetImpl() == nullptr) return false;
  CWnd::Impl* impl = wnd->GetImpl();
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // Such a window keeps its Qt behaviour, but the hook still hears of presses, releases and
      // double clicks as well as moves, all as WM_MOUSEMOVE with just the handle and the screen
      // point, and can swallow them.
      if (!impl->translateInput && g_capture == nullptr) {
        if (g_hook) {
          auto* me = static_cast<QMouseEvent*>(e);
          MSG msg;
          msg.hwnd = wnd->m_hWnd;
          msg.message = WM_MOUSEMOVE;
          msg.pt = POINT{static_cast<LONG>(me->globalPosition().x()), static_cast<LONG>(me->globalPosition().y())};
          if (g_hook(msg, g_hookContext)) return true;
        }
        return false;
      }
      return HandleMouse(wnd, widget, static_cast<QMouseEvent*>(e));
    case QEvent::Wheel:
      return HandleWheel(wnd, widget, static_cast<QWheelEvent*>(e));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return HandleKey(wnd, static_cast<QKeyEvent*>(e));
    case QEvent::ShortcutOverride:
      // Keys go to the window and its accelerators, not to Qt's shortcuts.
      if (impl->translateInput) {
        // Once accepted, Qt delivers the key as an ordinary KeyPress, which then reaches
        // HandleKey.
        e->accept();
        return true;
      }
      return false;
    case QEvent::ContextMenu:
      return impl->translateInput;
    case QEvent::Leave:
      HookLeave(wnd);
      return false;
    case QEvent::Resize:
      if (widget == impl->widget || widget == impl->Client()) VlLayoutClient(wnd);
      return false;
    case QEvent::Move:
      // Compared with the last position so that an event without a real change sends no second
      // WM_MOVE.
      if (widget == impl->widget && impl->widget->pos() != impl->lastPos) {
        impl->lastPos = impl->widget->pos();
        // For a top-level window geometry() leaves out the frame while pos() includes it, so
        // WM_MOVE reports the corner of the inner area.
        const QPoint p = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
        VlDispatch(wnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
      }
      return false;
    case QEvent::Close:
      if (widget == impl->widget) {
        // Ignored so that Qt does not hide the widget by itself; whether the window closes is up
        // to the WM_CLOSE handler.
        e->ignore();
        VlDispatch(wnd, WM_CLOSE, 0, 0);
        return true;
      }
      return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      // Qt sends activation events to the child widgets too; only the top-level one may turn into
      // WM_ACTIVATE.
      if (widget == impl->widget && widget->isWindow())
        VlDispatch(wnd, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
      return false;
    default:
      return false;
  }
}

// --- The surface widget and the filter of other widgets ---

VlWindowWidget::VlWindowWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_wnd(wnd) {
  // Without tracking Qt reports moves only while a button is down, and hovering would give neither
  // WM_MOUSEMOVE nor WM_SETCURSOR.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  // With this and the next attribute Qt clears nothing before painting, so the paint code must
  // cover every pixel of its area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

bool VlWindowWidget::event(QEvent* e) {
  if (m_wnd != nullptr && VlHandleWidgetEvent(m_wnd, this, e)) return true;
  return QWidget::event(e);
}

namespace {
// Does for ordinary Qt widgets what VlWindowWidget::event does for the surface widget. It stores
// no window but looks it up for each event.
class WindowFilter : public QObject {
 public:
  explicit WindowFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(watched);
    CWnd* wnd = VlWndOfWidget(w);
    if (wnd == nullptr && w != nullptr) {
      // The client area of a window kind that has one apart.
      CWnd* owner = VlWndAtOrAbove(w);
      // Only the exact client widget is accepted; other inner widgets without a window of their
      // own keep their events.
      if (owner && owner->GetImpl() && owner->GetImpl()->Client() == w) wnd = owner;
    }
    if (wnd == nullptr) return false;
    return VlHandleWidgetEvent(wnd, w, e);
  }
};
}  // namespace

bool VlInstallWindowFilter(CWnd* wnd, QWidget* widget) {
  if (widget == nullptr) return false;
  // The widget owns the filter, which dies with it. Install once per widget: a second filter would
  // handle again each event the first let pass.
  widget->installEventFilter(new WindowFilter(widget));
  widget->setMouseTracking(true);
  return true;
}

// --- Routing ---

BOOL VlRouteInput(MSG& msg) {
  // TRUE means the message was taken or its window is gone; FALSE means no pretranslation took it,
  // whether or not it was then dispatched.
  CWnd* target = CWnd::FromHandle(msg.hwnd);
  if (target == nullptr) return TRUE;
  if (CWinThread* thread = AfxGetThread()) {
    if (thread->PreTranslateMessage(&msg)) return TRUE;
  } else {
    // With no thread object the walk starts at the target and climbs through parents as long as
    // the window is a child, so the first non-child window is the last one asked.
    for (CWnd* w = target; w != nullptr; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
      if (w->PreTranslateMessage(&msg)) return TRUE;
  }
  // The pretranslation may have destroyed the window.
  target = CWnd::FromHandle(msg.hwnd);
  if (target == nullptr) return TRUE;
  if (IsInputMessage(msg.message) && (target->GetImpl() == nullptr || !target->GetImpl()->translateInput))
    return FALSE;
  VlNoteDispatched(msg);
  VlDispatch(target, msg.message, msg.wParam, msg.lParam);
  return FALSE;
}

// Asks the message's window first, then its parent if it is a child or its owner if not, up to and
// including hWndStop. With a null hWndStop it runs to the end of the chain.
BOOL VlWalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (CWnd* w = CWnd::FromHandle(pMsg->hwnd); w != nullptr;) {
    const HWND h = w->m_hWnd;
    if (w->PreTranslateMessage(pMsg)) return TRUE;
    // The handle was saved before the call, since w may no longer exist after it.
    if (h == hWndStop || CWnd::FromHandle(h) == nullptr) break;
    w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : w->GetOwner();
  }
  return FALSE;
}

// There is one slot, so a new hook replaces the old; read it with VlGetMouseHook first to put it
// back later. The context must outlive its stay here.
void VlSetMouseHook(VlMouseHook hook, void* context) {
  g_hook = hook;
  g_hookContext = context;
}

void VlGetMouseHook(VlMouseHook& hook, void*& context) {
  hook = g_hook;
  context = g_hookContext;
}

// --- Keys ---

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey >= 256) return 0;
  int vk = nVirtKey;
  // Left and right variants share one state, because NoteModifiers records only the common key.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) vk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;
  bool toggled = g_toggled[vk];
  if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) {
    const int lock = VlLockIndicators();
    // A negative answer means the indicators cannot be read, and the toggle counted from key
    // presses stays in use.
    if (lock >= 0)
      toggled = (lock & (vk == VK_CAPITAL ? 1 : vk == VK_NUMLOCK ? 2 : 4)) != 0;
  }
  // The high bit makes the SHORT negative while the key is down, so callers may test for < 0. Caps
  // Lock held and lit gives 0x8001.
  return static_cast<SHORT>((g_keys[vk] ? 0x8000 : 0) | (toggled ? 1 : 0));
}

// Also comes from handled events: a loop that polls it without processing events will not see a
// key go up or down.
SHORT GetAsyncKeyState(int nVirtKey) {
  return GetKeyState(nVirtKey);
}

// Capture, hook and cursor are left as they are.
void VlResetInputState() {
  g_keys.fill(false);
  g_toggled.fill(false);
  g_modifiers = Qt::NoModifier;
  g_buttons = Qt::NoButton;
}

// --- Capture ---

CWnd* CWnd::GetCapture() {
  return FromHandle(g_capture);
}

HWND GetCapture() {
  return CWnd::FromHandle(g_capture) ? g_capture : nullptr;
}

CWnd* CWnd::SetCapture() {
  CWnd* old = FromHandle(g_capture);
  // A window without a handle cannot take the capture; the present holder keeps it.
  if (m_hWnd == nullptr) return old;
  g_capture = m_hWnd;
  // The offscreen platform has no pointer to grab; the routing above
  // sends the mouse to the capture all the same.
  if (QWidget* w = VlWidgetOf(this); w && w->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
    w->grabMouse();
  // Sent after g_capture has changed, so the handler already sees the new holder. A window that
  // captures again gets no message.
  if (old != nullptr && old != this)
    VlDispatch(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
  return old;
}

BOOL ReleaseCapture() {
  CWnd* old = CWnd::FromHandle(g_capture);
  // Cleared before the message goes out: a handler of WM_CAPTURECHANGED that calls ReleaseCapture
  // again finds nothing to release and returns at once.
  g_capture = nullptr;
  if (old == nullptr) return TRUE;
  if (QWidget* w = VlWidgetOf(old); w && QGuiApplication::platformName() != QLatin1String("offscreen"))
    w->releaseMouse();
  VlDispatch(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// Leaves a capture held by another window untouched.
void VlReleaseCaptureOf(CWnd* wnd) {
  if (wnd != nullptr && g_capture == wnd->m_hWnd) ReleaseCapture();
}

// --- Cursors ---

namespace {
Qt::CursorShape ShapeOf(UINT id) {
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

bool IsStandardCursorId(UINT id) {
  // The arrow needs its own test, since ShapeOf also returns it for unknown ids: 32514 is standard
  // through its wait shape, 5 is not.
  return id == 32512 || ShapeOf(id) != Qt::ArrowCursor;
}
}  // namespace

QPixmap VlRenderImage(UINT imageId, int width, int height);

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName) {
  if (lpCursorName == nullptr || !IS_INTRESOURCE(lpCursorName)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpCursorName));
  CursorTable& t = Cursors();
  // Standard ids are served from the Qt shapes even when an instance is given, so a table cursor
  // with such an id is not looked up.
  if (hInstance == nullptr || IsStandardCursorId(id)) {
    if (!IsStandardCursorId(id)) return LoadCursor(AfxGetInstanceHandle(), lpCursorName);
    auto it = t.standard.find(id);
    // Repeated loads return the same handle, so callers can compare handles, and the cursor list
    // does not grow.
    if (it != t.standard.end()) return it->second;
    t.cursors.emplace_back(ShapeOf(id));
    const HCURSOR h = ToHandle(t.cursors.size() - 1);
    t.standard[id] = h;
    return h;
  }
  auto it = t.loaded.find(id);
  if (it != t.loaded.end()) return it->second;
  const VlCursorRes* res = VlResources().FindCursor(id);
  if (res == nullptr) return nullptr;
  // A QPixmap can only be made once the application object exists.
  VlEnsureApplication();
  const QPixmap pixmap = VlRenderImage(res->image, res->size, res->size);
  // A failure is not stored, so the next call tries again.
  if (pixmap.isNull()) return nullptr;
  t.cursors.emplace_back(pixmap, res->hotX, res->hotY);
  const HCURSOR h = ToHandle(t.cursors.size() - 1);
  t.loaded[id] = h;
  return h;
}

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName) {
  if (lpIconName == nullptr || !IS_INTRESOURCE(lpIconName)) return nullptr;
  // Icons are pictures of the tables; the handle names the picture id.
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpIconName));
  if (hInstance != nullptr && VlResources().FindImage(id) == nullptr) return nullptr;
  // IS_INTRESOURCE limits the id to 16 bits, so it never touches the marker bit: id 128 gives
  // 0x10000080.
  return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x10000000u | id));
}

void VlApplyCursor() {
  QWidget* w = g_cursorWidget.data();
  if (w == nullptr) return;
  // The hide count wins over the chosen cursor. A null or unknown handle hides the cursor too, as
  // SetCursor(nullptr) does on Windows.
  if (g_showCount < 0) {
    w->setCursor(Qt::BlankCursor);
  } else if (const QCursor* c = FromCursorHandle(g_cursor)) {
    w->setCursor(*c);
  } else {
    w->setCursor(Qt::BlankCursor);
  }
}

HCURSOR SetCursor(HCURSOR hCursor) {
  const HCURSOR old = g_cursor;
  // Remembered even when no widget has had the mouse yet; HandleMouse applies it later.
  g_cursor = hCursor;
  VlApplyCursor();
  return old;
}

HCURSOR GetCursor() {
  return g_cursor;
}

// Calls nest: from 0 two hides lead to -2, and the cursor returns only after two shows.
int ShowCursor(BOOL bShow) {
  g_showCount += bShow ? 1 : -1;
  VlApplyCursor();
  return g_showCount;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  const QPoint p = QCursor::pos();
  lpPoint->x = p.x();
  lpPoint->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return TRUE;
}

BOOL DestroyCursor(HCURSOR) {
  // Cursors live for the run.
  return TRUE;
}

void VlBeginWaitCursor() {
  VlEnsureApplication();
  // Qt stacks override cursors, so only the outermost begin pushes one and only the matching last
  // end pops it.
  if (g_waitCount++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void VlEndWaitCursor() {
  // An end without a begin is ignored, which keeps the count from going negative.
  if (g_waitCount <= 0) return;
  if (--g_waitCount == 0) QApplication::restoreOverrideCursor();
}

void VlRestoreWaitCursor() {
  if (g_waitCount > 0) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

// The count lets these objects nest: the wait cursor stays until the last of them is destroyed.
CWaitCursor::CWaitCursor() {
  VlBeginWaitCursor();
}
CWaitCursor::~CWaitCursor() {
  VlEndWaitCursor();
}
void CWaitCursor::Restore() {
  VlRestoreWaitCursor();
}

int VlWaitCursorCount() {
  return g_waitCount;
}

// --- Timers ---

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr || m_hWnd == nullptr) return 0;
  // An interval of 0 becomes 10 ms, and the upper bound keeps the conversion to int from turning
  // negative.
  const int interval = static_cast<int>(std::clamp<UINT>(nElapse, 10u, 0x7FFFFFFFu));
  // A reference into the map: a new id starts as null and is filled below, while a known id keeps
  // its QTimer and just gets a new callback and interval.
  QTimer*& timer = impl->timers[nIDEvent];
  if (timer == nullptr) {
    timer = new QTimer;
    ++g_liveTimers;
    QObject::connect(timer, &QObject::destroyed, [] { --g_liveTimers; });
    timer->setTimerType(Qt::PreciseTimer);
    // The lambda holds the handle rather than this, so a tick after the window is gone stops the
    // timer instead of using a dead pointer.
    const HWND hwnd = m_hWnd;
    QObject::connect(timer, &QTimer::timeout, timer, [hwnd, nIDEvent, timer] {
      CWnd* w = CWnd::FromHandle(hwnd);
      if (w == nullptr) {
        timer->stop();
        return;
      }
      // Read at each tick, so a later SetTimer can change the callback without connecting again.
      // Without a callback the window gets WM_TIMER.
      if (auto proc = reinterpret_cast<TIMERPROC>(timer->property("vlProc").value<quintptr>()))
        proc(hwnd, WM_TIMER, nIDEvent, GetTickCount());
      else
        VlDispatch(w, WM_TIMER, nIDEvent, 0);
    });
  }
  timer->setProperty("vlProc", QVariant::fromValue(reinterpret_cast<quintptr>(lpfnTimer)));
  timer->start(interval);
  return nIDEvent == 0 ? 1 : nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
  CWnd::Impl* impl = GetImpl();
  if (impl == nullptr) return FALSE;
  auto it = impl->timers.find(nIDEvent);
  if (it == impl->timers.end()) return FALSE;
  // The timer may be the one firing now.
  it->second->stop();
  it->second->deleteLater();
  // Erased at once, so a SetTimer with the same id, even from the running callback, creates a
  // fresh QTimer rather than reviving the one due for deletion.
  impl->timers.erase(it);
  return TRUE;
}

// A killed timer still counts until the event loop has carried out its deferred deletion.
int VlTimerCount() {
  return g_liveTimers;
}

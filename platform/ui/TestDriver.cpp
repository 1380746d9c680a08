/*
 * Plays the user for tests: it builds Qt mouse, wheel and key events and sends them straight to a
 * window's widget, so the handlers have run when a call returns. Answers for message boxes, modal
 * loops and popups wait in queues and are taken oldest first by the VlAnswer functions, so a test
 * must queue them before the action that opens the box. The queues, the held buttons and the test
 * mode are shared by the whole process and carry over from one test to the next.
 */
#include "platform/ui/TestDriver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QWheelEvent>
#include <deque>

#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndPrivate.h"

// Each entry is a command id with its text, enabled and checked state, in the order LastPopupItems
// unpacks them.
std::vector<std::pair<UINT, std::tuple<CString, bool, bool>>> VlLastPopup();

namespace {
// Set by EnsureApplication and not cleared again: from then on message boxes are answered here,
// and popups without a queued answer count as dismissed.
bool g_testMode = false;
std::deque<int> g_boxAnswers;
std::vector<CString> g_boxesShown;
std::deque<std::function<int(CWnd*)>> g_modalAnswers;
std::deque<UINT> g_popupAnswers;
// A made-up event clock in milliseconds, moved on by 20 for each mouse event: the first press is
// at 1020, its release at 1040. Tests thus don't depend on real time.
ulong g_timestamp = 1000;
// Buttons down between calls, so a MouseDown without its MouseUp still shows as held in later
// events.
Qt::MouseButtons g_held;

Qt::KeyboardModifiers ModsOf(UINT mods) {
  Qt::KeyboardModifiers m;
  if (mods & vltest::kShift) m |= Qt::ShiftModifier;
  if (mods & vltest::kCtrl) m |= Qt::ControlModifier;
  if (mods & vltest::kAlt) m |= Qt::AltModifier;
  return m;
}

// Takes one button, not a mask; other values count as the left button.
Qt::MouseButton ButtonOf(UINT button) {
  switch (button) {
    case MK_RBUTTON: return Qt::RightButton;
    case MK_MBUTTON: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

Qt::MouseButtons ButtonsOf(UINT buttons) {
  Qt::MouseButtons b;
  if (buttons & MK_LBUTTON) b |= Qt::LeftButton;
  if (buttons & MK_RBUTTON) b |= Qt::RightButton;
  if (buttons & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

// The widget that takes the event at a client point: the window's client
// widget (scroll bars and children aside).
QWidget* ClientOf(CWnd* wnd) {
  return wnd && wnd->GetImpl() ? wnd->GetImpl()->Client() : nullptr;
}

// sendEvent bypasses the event queue, and the posted events run right after it, so follow-up
// messages are handled before the test looks at the result.
void SendMouse(CWnd* wnd, QEvent::Type type, CPoint pt, Qt::MouseButton button, Qt::MouseButtons held, UINT mods) {
  QWidget* w = ClientOf(wnd);
  if (w == nullptr) return;
  const QPointF local(pt.x, pt.y);
  const QPointF global = w->mapToGlobal(local);
  QMouseEvent me(type, local, local, global, button, held, ModsOf(mods), QPointingDevice::primaryPointingDevice());
  me.setTimestamp(g_timestamp += 20);
  QApplication::sendEvent(w, &me);
  QApplication::sendPostedEvents();
}

// Returns the Qt key and fills in the text a press would type. An unknown code returns 0 and
// leaves text empty.
int VkToQtKey(UINT vk, QString& text, UINT mods) {
  if (vk >= 'A' && vk <= 'Z') {
    text = QString(QChar((mods & vltest::kShift) ? vk : vk + 32));
    // Ctrl with a letter types a control character and wins over Shift: 'C' is 67, so Ctrl+C gives
    // 67 - 65 + 1 = 3. Without Ctrl, adding 32 makes the lower-case 'c', 99.
    if (mods & vltest::kCtrl) text = QString(QChar(static_cast<char16_t>(vk - 'A' + 1)));
    return Qt::Key_A + static_cast<int>(vk - 'A');
  }
  if (vk >= '0' && vk <= '9') {
    text = QString(QChar(vk));
    return Qt::Key_0 + static_cast<int>(vk - '0');
  }
  if (vk >= static_cast<UINT>(VK_F1) && vk <= static_cast<UINT>(VK_F12)) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  struct Map {
    UINT vk;
    int key;
    char16_t ch;
  };
  static const Map kMap[] = {
      {VK_ESCAPE, Qt::Key_Escape, 0x1B}, {VK_TAB, Qt::Key_Tab, '\t'},       {VK_BACK, Qt::Key_Backspace, 0x08},
      {VK_RETURN, Qt::Key_Return, '\r'}, {VK_INSERT, Qt::Key_Insert, 0},    {VK_DELETE, Qt::Key_Delete, 0},
      {VK_HOME, Qt::Key_Home, 0},        {VK_END, Qt::Key_End, 0},          {VK_LEFT, Qt::Key_Left, 0},
      {VK_UP, Qt::Key_Up, 0},            {VK_RIGHT, Qt::Key_Right, 0},      {VK_DOWN, Qt::Key_Down, 0},
      {VK_PRIOR, Qt::Key_PageUp, 0},     {VK_NEXT, Qt::Key_PageDown, 0},    {VK_SHIFT, Qt::Key_Shift, 0},
      {VK_CONTROL, Qt::Key_Control, 0},  {VK_MENU, Qt::Key_Alt, 0},         {VK_SPACE, Qt::Key_Space, ' '},
      {VK_APPS, Qt::Key_Menu, 0},        {VK_PAUSE, Qt::Key_Pause, 0},
      {VK_CAPITAL, Qt::Key_CapsLock, 0}, {VK_NUMLOCK, Qt::Key_NumLock, 0},
      {VK_SCROLL, Qt::Key_ScrollLock, 0},
  };
  for (const Map& m : kMap)
    if (m.vk == vk) {
      // A ch of 0 marks a key that types nothing.
      if (m.ch) text = QString(QChar(m.ch));
      return m.key;
    }
  return 0;
}

// Gives wnd the focus first. The focus widget may be an inner widget of wnd, and that one gets the
// key; if the focus went to another window, wnd's own widget does.
QWidget* KeyTarget(CWnd* wnd) {
  if (wnd == nullptr) return nullptr;
  if (CWnd::GetFocus() != wnd) wnd->SetFocus();
  QWidget* focus = QApplication::focusWidget();
  QWidget* own = VlWidgetOf(wnd);
  // Offscreen windows may not take the focus: the window itself then.
  return focus != nullptr && VlWndAtOrAbove(focus) == wnd ? focus : own;
}

void SendKey(CWnd* wnd, QEvent::Type type, UINT vk, UINT mods, bool autoRepeat, const QString* textOverride) {
  QWidget* w = KeyTarget(wnd);
  if (w == nullptr) return;
  QString text;
  const int key = VkToQtKey(vk, text, mods);
  if (textOverride) text = *textOverride;
  // Keys pressed with Alt carry no text, so they aren't taken as typing.
  if (mods & vltest::kAlt) text.clear();
  // The virtual key also travels as the native key code, so it gets through even when VkToQtKey
  // returned 0. A release has no text.
  QKeyEvent ke(type, key, ModsOf(mods), static_cast<quint32>(vk & 0xFF), static_cast<quint32>(vk), 0,
               type == QEvent::KeyPress ? text : QString(), autoRepeat);
  QApplication::sendEvent(w, &ke);
  QApplication::sendPostedEvents();
}
}  // namespace

// False means the box was not answered here. The text is logged before an answer is picked, so
// boxes that fall back to the default button are listed too.
bool VlAnswerMessageBox(const char* text, UINT type, int& answer) {
  if (!g_testMode) return false;
  g_boxesShown.push_back(CString(text));
  if (!g_boxAnswers.empty()) {
    answer = g_boxAnswers.front();
    g_boxAnswers.pop_front();
  } else {
    answer = VlMessageBoxDefaultAnswer(type);
  }
  return true;
}

bool VlAnswerModalLoop(CWnd* wnd) {
  if (g_modalAnswers.empty()) return false;
  auto answer = std::move(g_modalAnswers.front());
  // Taken off the queue before it is called, so a dialog opened inside the answer function gets
  // the next entry and not this one again.
  g_modalAnswers.pop_front();
  const HWND h = wnd->m_hWnd;
  const int result = answer(wnd);
  // The answer function may have destroyed the window or ended the loop itself, say by clicking a
  // button. The handle saved before the call shows whether wnd still exists; if the loop has
  // already ended, result is dropped.
  if (CWnd::FromHandle(h) == wnd && wnd->ContinueModal()) wnd->EndModalLoop(result);
  return true;
}

// Outside test mode an empty queue returns false; a queued answer is used in either mode.
bool VlAnswerPopup(CMenu*, UINT& chosen) {
  if (g_popupAnswers.empty()) {
    if (!g_testMode) return false;
    chosen = 0;  // a test's popup without an answer is dismissed
    return true;
  }
  chosen = g_popupAnswers.front();
  g_popupAnswers.pop_front();
  return true;
}

namespace vltest {

void EnsureApplication() {
  g_testMode = true;
  AfxEnsureApplication();
}

// Stops after three passes in a row without events, because paints and deletions may post new
// work; one busy pass starts the count again. maxMs is checked between passes, so a slow handler
// can overrun it.
void PumpUntilIdle(int maxMs) {
  EnsureApplication();
  QElapsedTimer clock;
  clock.start();
  int quiet = 0;
  while (clock.elapsed() < maxMs && quiet < 3) {
    bool busy = false;
    // The dispatcher is called directly because its processEvents tells whether anything was
    // handled; QCoreApplication's returns nothing.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(qApp->thread()))
      busy = d->processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    // Objects given to deleteLater outside a running event loop aren't reached by the plain call,
    // so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VlPaintPending();
    quiet = busy ? 0 : quiet + 1;
  }
  // Idle work runs once the loop is done and may itself delete objects later, hence one more sweep
  // after it.
  VlRunIdleNow(16);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PumpFor(int ms) {
  EnsureApplication();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    // The time may run out between the loop's check and this call; the lower bound of 1 keeps a
    // zero or negative limit out.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                    static_cast<int>(std::max<qint64>(1, ms - clock.elapsed())));
    VlPaintPending();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Show(CWnd* wnd) {
  QWidget* w = VlWidgetOf(wnd);
  if (w == nullptr) return;
  if (!wnd->IsWindowVisible()) wnd->ShowWindow(SW_SHOW);
  // A child window can't be visible until its top-level window is, so that one is shown as well.
  w->window()->show();
  QCoreApplication::processEvents();
}

void MouseDown(CWnd* wnd, CPoint pt, UINT button, UINT mods) {
  // Qt's buttons() includes the pressed button on a press and excludes it on a release, so both
  // calls update g_held before sending.
  g_held |= ButtonOf(button);
  SendMouse(wnd, QEvent::MouseButtonPress, pt, ButtonOf(button), g_held, mods);
}

void MouseUp(CWnd* wnd, CPoint pt, UINT button, UINT mods) {
  g_held &= ~Qt::MouseButtons(ButtonOf(button));
  SendMouse(wnd, QEvent::MouseButtonRelease, pt, ButtonOf(button), g_held, mods);
}

// Replaces the held buttons, not adds to them: after a MouseDown, a move with the default 0 drops
// the button.
void MouseMove(CWnd* wnd, CPoint pt, UINT buttons, UINT mods) {
  g_held = ButtonsOf(buttons);
  SendMouse(wnd, QEvent::MouseMove, pt, Qt::NoButton, g_held, mods);
}

void Click(CWnd* wnd, CPoint pt, UINT button, UINT mods) {
  MouseDown(wnd, pt, button, mods);
  MouseUp(wnd, pt, button, mods);
}

void DoubleClick(CWnd* wnd, CPoint pt, UINT button, UINT mods) {
  MouseDown(wnd, pt, button, mods);
  MouseUp(wnd, pt, button, mods);
  g_held |= ButtonOf(button);
  // Events sent directly skip the step where Qt turns a quick second press into a double click, so
  // that type is sent by hand.
  SendMouse(wnd, QEvent::MouseButtonDblClick, pt, ButtonOf(button), g_held, mods);
  MouseUp(wnd, pt, button, mods);
}

void Drag(CWnd* wnd, CPoint from, CPoint to, UINT button, UINT mods, int steps) {
  MouseDown(wnd, from, button, mods);
  // At least one step, which also prevents a division by zero.
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps rounding errors from adding up and puts the last step
    // exactly on the target: from 0 to 10 in 4 steps gives 2, 5, 7, 10.
    const CPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    SendMouse(wnd, QEvent::MouseMove, p, Qt::NoButton, g_held, mods);
  }
  MouseUp(wnd, to, button, mods);
}

void Wheel(CWnd* wnd, CPoint pt, int delta, UINT mods) {
  QWidget* w = ClientOf(wnd);
  if (w == nullptr) return;
  const QPointF local(pt.x, pt.y);
  // delta is the vertical angle, positive for a turn away from the user; no pixel distance is
  // given.
  QWheelEvent we(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), g_held, ModsOf(mods), Qt::NoScrollPhase,
                 false);
  QApplication::sendEvent(w, &we);
  QApplication::sendPostedEvents();
}

void KeyDown(CWnd* wnd, UINT vk, UINT mods, bool autoRepeat) {
  SendKey(wnd, QEvent::KeyPress, vk, mods, autoRepeat, nullptr);
}

void KeyUp(CWnd* wnd, UINT vk, UINT mods) {
  SendKey(wnd, QEvent::KeyRelease, vk, mods, false, nullptr);
}

void Key(CWnd* wnd, UINT vk, UINT mods) {
  KeyDown(wnd, vk, mods);
  KeyUp(wnd, vk, mods);
}

void Type(CWnd* wnd, const char* utf8) {
  const QString text = QString::fromUtf8(utf8 ? utf8 : "");
  for (QChar c : text) {
    // Looked up anew for each character, since handling the one before may have moved the focus.
    QWidget* w = KeyTarget(wnd);
    if (w == nullptr) return;
    const QString one(c);
    int key = Qt::Key_unknown;
    // Qt's codes for printable ASCII equal the characters, with letters in upper case: 'b' gives
    // Key_A + 1, '5' gives 0x35. Other characters go as Key_unknown and are told by their text.
    if (c.isLetter() && c.unicode() < 0x80)
      key = Qt::Key_A + (c.toUpper().unicode() - 'A');
    else if (c.unicode() < 0x80)
      key = c.unicode();
    const Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    // Unlike SendKey, this sends no native key code. Posted events wait until the whole text has
    // been sent.
    QKeyEvent press(QEvent::KeyPress, key, m, one);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, QString());
    QApplication::sendEvent(w, &release);
  }
  QApplication::sendPostedEvents();
}

void AnswerNextMessageBox(int answer) {
  g_boxAnswers.push_back(answer);
}

// The swap empties the log, so the next call starts with boxes shown after this one.
std::vector<CString> TakeShownMessageBoxes() {
  std::vector<CString> shown;
  shown.swap(g_boxesShown);
  return shown;
}

void AnswerNextModalLoop(std::function<int(CWnd*)> answer) {
  g_modalAnswers.push_back(std::move(answer));
}

void PickNextPopupItem(UINT id) {
  g_popupAnswers.push_back(id);
}

std::vector<PopupItem> LastPopupItems() {
  std::vector<PopupItem> items;
  for (const auto& [id, rest] : VlLastPopup())
    items.push_back({id, std::get<0>(rest), std::get<1>(rest), std::get<2>(rest)});
  return items;
}

// On FALSE the output arguments are left unchanged.
BOOL ReadSurface(CWnd* wnd, std::vector<DWORD>& pixels, int& width, int& height) {
  CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
  if (impl == nullptr || !impl->hasSurface || impl->surface.isNull()) return FALSE;
  const QImage& s = impl->surface;
  width = s.width();
  height = s.height();
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Copied row by row, because an image row may be padded while pixels is packed: with width
    // 100, row 2 starts at index 200. The cast needs a surface with 32 bits per pixel.
    const auto* row = reinterpret_cast<const DWORD*>(s.constScanLine(y));
    std::copy(row, row + width, pixels.begin() + static_cast<long>(y) * width);
  }
  return TRUE;
}

DWORD PixelAt(CWnd* wnd, int x, int y) {
  CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
  if (impl == nullptr || impl->surface.isNull() || !impl->surface.rect().contains(x, y)) return 0xFFFFFFFFu;
  // The alpha byte is cut off, so white is 0x00FFFFFF and can't be mistaken for the 0xFFFFFFFF of
  // a point outside.
  return impl->surface.pixel(x, y) & 0xFFFFFFu;
}

BOOL SaveWindowPng(CWnd* wnd, const char* path) {
  QWidget* w = VlWidgetOf(wnd);
  if (w == nullptr || path == nullptr) return FALSE;
  // Waiting paints are done first so the picture shows the current state.
  VlPaintPending();
  const QPixmap shot = w->grab();
  return shot.save(QString::fromUtf8(path), "PNG") ? TRUE : FALSE;
}

int LiveWindowCount() {
  return VlLiveWindowCount();
}

int WidgetCount() {
  // Widgets already given to deleteLater are removed first, or they would count as leaks;
  // TimerCount does the same.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return static_cast<int>(QApplication::allWidgets().size());
}

int TimerCount() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return VlTimerCount();
}

bool OpenMenuBarMenu(CWnd* frame, int index) {
  EnsureApplication();
  QWidget* widget = frame != nullptr && frame->GetImpl() != nullptr ? frame->GetImpl()->widget : nullptr;
  auto* main = widget != nullptr ? qobject_cast<QMainWindow*>(widget->window()) : nullptr;
  if (main == nullptr) return false;
  const QList<QAction*> titles = main->menuBar()->actions();
  // A title without a submenu, such as a plain command, also gives false.
  if (index < 0 || index >= titles.size() || titles[index]->menu() == nullptr) return false;
  // popup returns at once, unlike exec, so the test goes on with the menu open; it appears at the
  // window's top left corner, not below its title.
  titles[index]->menu()->popup(main->mapToGlobal(QPoint(0, 0)));
  return true;
}

// Submenus are popups of their own, so closing repeats until no active popup is left.
void CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace vltest

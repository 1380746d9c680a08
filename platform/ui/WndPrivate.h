// Inside the window library only (includes Qt): the implementation behind a
// CWnd, the widget classes other window kinds plug in, and the dispatch
// entry points the frames, bars and dialogs of this library share.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/ui/Wnd.h"

class QScrollBar;
class QTimer;
class QMenu;

// A window class: its Win32 attributes, and for classes of this library
// the widget its windows are made of. Without a factory a window is a
// plain surface window (VlWindowWidget) that paints from its surface and
// turns input into messages.
struct VlWndClass {
  CString name;
  WNDCLASS wc{};
  // parent: the widget of the parent window's child area, or null for a
  // top-level window.
  std::function<QWidget*(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs)> factory;
  // Windows of the class keep a backing surface and get the input as
  // messages (a factory's widget may want neither: controls paint and
  // take input themselves).
  bool surface = true;
  bool translateInput = true;
};

// Registers a class whose windows are made by factory (frames, controls).
void VlRegisterWidgetClass(const char* className, VlWndClass cls);
const VlWndClass* VlFindWndClass(const char* className);

struct CWnd::Impl {
  CWnd* wnd = nullptr;
  HWND hwnd = nullptr;
  QPointer<QWidget> widget;  // the whole window
  // Where child windows go and what the client area is (the widget itself
  // unless the window kind says otherwise, as a frame's central area).
  QPointer<QWidget> client;
  const VlWndClass* cls = nullptr;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBackground = nullptr;

  // The surface of the client area and what of it is to be painted.
  bool hasSurface = false;
  bool translateInput = false;
  QImage surface;
  QRegion invalid;
  bool erasePending = false;
  bool paintQueued = false;
  int redrawOff = 0;
  QSize lastClientSize{-1, -1};
  QPoint lastPos{INT32_MIN, INT32_MIN};

  // Own scroll bars: SB_HORZ, SB_VERT.
  SCROLLINFO scroll[2]{};
  QScrollBar* bars[2]{nullptr, nullptr};
  bool tracking[2]{false, false};

  std::map<UINT_PTR, QTimer*> timers;

  CMenu* menu = nullptr;
  // Handlers of this window running now; destruction waits for them.
  int dispatchDepth = 0;
  bool destroying = false;
  bool postNcDestroyPending = false;

  QWidget* Client() const { return client ? client.data() : widget.data(); }
  // The client rectangle in client coordinates (minus own scroll bars).
  QRect ClientRect() const;
};

// Private members of CWnd for this library.
struct CWndAccess {
  static std::unique_ptr<CWnd::Impl>& ImplOf(CWnd* wnd) { return wnd->m_impl; }
  static CString& TextOf(CWnd* wnd) { return wnd->m_strText; }
};

// Windows-1252 text to Qt and back (characters outside it become '?').
QString VlToQt(const char* text);
CString VlFromQt(const QString& text);
// One character to its Windows-1252 byte; 0 when it has none.
BYTE VlCharTo1252(char32_t c);

// The application's state the window layer keeps (WinApp.cpp).
void VlPostQuit(int code);
bool VlQuitRequested();
// The test driver's answer for the next modal loop, when one is waiting.
bool VlAnswerModalLoop(CWnd* wnd);
// A message box answered by the test driver: TRUE with the answer set.
bool VlAnswerMessageBox(const char* text, UINT type, int& answer);
// A popup answered by the test driver.
bool VlAnswerPopup(CMenu* menu, UINT& chosen);
void VlInitDispatcher();
// A message went to a window: the idle count starts again.
void VlNoteDispatched(const MSG& msg);
// PreTranslateMessage from the message's window up to hWndStop.
BOOL VlWalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
// The idle steps now (the test driver's pump).
void VlRunIdleNow(int maxSteps);
void VlResetInputState();
// The lock indicators of the X server (1 Caps Lock, 2 Num Lock, 4 Scroll
// Lock); -1 when the program does not run on X11.
int VlLockIndicators();
int VlTimerCount();
int VlWaitCursorCount();
// A picture of the tables drawn at that size; null when missing.
class QPixmap;
QPixmap VlRenderImage(UINT imageId, int width, int height);
int VlMessageBoxDefaultAnswer(UINT type);
int VlMessageBoxEscapeAnswer(UINT type);

// The widget of a window (null when it has none) and the window of a widget
// (null for widgets without one).
QWidget* VlWidgetOf(const CWnd* wnd);
CWnd* VlWndOfWidget(const QWidget* widget);
// The nearest window among the widget and its parents.
CWnd* VlWndAtOrAbove(const QWidget* widget);

// Sends a message to the window through its WindowProc, catching what the
// handler lets out (reported through the thread's ProcessWndProcException).
LRESULT VlDispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
// An input message: the mouse hook, PreTranslateMessage from the target up
// to its top-level window and the main window, then the dispatch. TRUE when
// something ate it before dispatch.
BOOL VlRouteInput(MSG& msg);
// The mouse hook in place, so that a short-lived one can put it back.
void VlGetMouseHook(VlMouseHook& hook, void*& context);

// Makes the process's QApplication when there is none.
void VlEnsureApplication();
bool VlIsUiThread();

// Surfaces.
void VlInvalidate(CWnd::Impl* impl, const QRegion& region, bool erase);
void VlPaintNow(CWnd* wnd);
// Paints every window waiting (the idle step).
void VlPaintPending();
void VlResizeSurface(CWnd::Impl* impl);
// Lays out the own scroll bars, resizes the surface and sends WM_SIZE when
// the client size changed.
void VlLayoutClient(CWnd* wnd);
void VlUpdateScrollBar(CWnd::Impl* impl, int bar);
void VlSetupScrollBars(CWnd* wnd, CWnd::Impl* impl);
// Registers the window surfaces with the drawing layer.
void VlInstallSurfaces();

// Input helpers used by the widgets.
bool VlHandleWidgetEvent(CWnd* wnd, QWidget* widget, QEvent* event);
void VlApplyCursor();
void VlReleaseCaptureOf(CWnd* wnd);
UINT VlCurrentMouseFlags();

// A popup built from a menu tree for owner: WM_INITMENUPOPUP before it
// shows, WM_COMMAND when an item is chosen (the menu bar uses it).
// postCommands FALSE: the caller takes the chosen action itself.
QMenu* VlBuildQMenu(CMenu* menu, CWnd* owner, QWidget* parent, bool postCommands = true);

// The hourglass, counted.
void VlBeginWaitCursor();
void VlEndWaitCursor();
void VlRestoreWaitCursor();

// Idle control: modal loops, menus and drags keep OnIdle from running.
struct VlIdleBlock {
  VlIdleBlock();
  ~VlIdleBlock();
};
bool VlIdleBlocked();
// Handlers running now on this thread; idle work waits for none to run.
int VlDispatchDepth();
void VlResumeIdle();

// The surface widget: shows the surface, turns Qt events into messages.
class VlWindowWidget : public QWidget {
 public:
  VlWindowWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags);
  CWnd* m_wnd;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

// Watches a factory widget of a window: size, close, activation and keys
// become messages.
bool VlInstallWindowFilter(CWnd* wnd, QWidget* widget);

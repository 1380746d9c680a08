// Objects that take commands and window messages through static message
// maps, as the framework's classes do.
//
// A class declares DECLARE_MESSAGE_MAP() and lists its handlers between
// BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP(); each ON_ macro
// makes one entry whose thunk unpacks the message into the handler's own
// signature. A map is searched before its base's map, first entry first.
//
// Commands (WM_COMMAND) reach OnCmdMsg with nCode CN_COMMAND, their update
// requests with CN_UPDATE_COMMAND_UI and a CCmdUI; notifications
// (WM_NOTIFY) with nCode MAKELONG(code, WM_NOTIFY) and an AFX_NOTIFY.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#ifndef afx_msg
#define afx_msg
#endif

struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HACCEL__;
using HACCEL = HACCEL__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// --- Window messages ---
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
// The framework's private messages.
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_COMMANDHELP = 0x0365;
// A control's message sent back to itself by its parent.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Mouse key states (wParam of mouse messages).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// WM_SIZE kinds.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;
// WM_ACTIVATE states.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE answers.
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;
// Hit-test codes (WM_SETCURSOR, WM_NCHITTEST).
constexpr UINT HTERROR = static_cast<UINT>(-2);
constexpr UINT HTNOWHERE = 0;
constexpr UINT HTCLIENT = 1;
constexpr UINT HTCAPTION = 2;
constexpr UINT HTHSCROLL = 6;
constexpr UINT HTVSCROLL = 7;

// Command notification codes of OnCmdMsg.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Keys: WORD-sized packing helpers for messages.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
  return static_cast<WPARAM>(MAKELONG(lo, hi));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(lo, hi)));
}
// Signed client coordinates of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM lp) {
  return static_cast<SHORT>(LOWORD(static_cast<DWORD>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
  return static_cast<SHORT>(HIWORD(static_cast<DWORD>(lp)));
}

// A queued message.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{0, 0};
};
using LPMSG = MSG*;

// The head of every WM_NOTIFY.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
using LPNMHDR = NMHDR*;

// pExtra of OnCmdMsg for notifications.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler: who would handle.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

// --- Message maps ---

// The unpacked message a thunk receives. For window messages nID and nCode
// are 0; for commands message is WM_COMMAND, nCode the notification code
// and pExtra the CCmdUI of an update; for notifications message is
// WM_NOTIFY and pExtra the AFX_NOTIFY.
struct VlMsgCall {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT nID = 0;
  int nCode = 0;
  void* pExtra = nullptr;
  LRESULT result = 0;
};

// Calls the handler; FALSE when the handler declined (the _EX forms and
// handlers answering FALSE to pass the message on).
using VlMsgThunk = BOOL (*)(CCmdTarget* target, VlMsgCall& call);

// How an entry matches.
enum class VlMsgKind : BYTE {
  end,
  message,     // window message nMessage
  registered,  // the message number in *pRegistered
  command,     // WM_COMMAND, code nCode, ids nID..nLastID
  update,      // update request of ids nID..nLastID
  notify,      // WM_NOTIFY, code nCode, ids nID..nLastID
  reflect,     // a control's own message or notification sent back to it
};

struct AFX_MSGMAP_ENTRY {
  VlMsgKind kind;
  UINT nMessage;  // message, or WM_COMMAND / WM_NOTIFY for reflections
  UINT nCode;
  UINT nID;
  UINT nLastID;
  const UINT* pRegistered;
  VlMsgThunk pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Looks the command up in this object's maps. With pHandlerInfo the
  // handler is not called; TRUE says one is there.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The hourglass while a long step runs.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_MSGMAP* GetThisMessageMap();

  // The first entry of this object's maps for the call (window message,
  // registered message, command, update or notification); null when none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(VlMsgKind kind, UINT message, UINT nCode,
                                           UINT nID) const;
  // Runs the handler of an entry, FALSE when it declined.
  BOOL CallEntry(const AFX_MSGMAP_ENTRY* entry, VlMsgCall& call);
};

// The state of one command's user-interface item (menu item, toolbar
// button, status pane) while its update handler runs.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  // Lets the next target in the route handle the update too.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target for the item's state; with bDisableIfNoHndler an item
  // without any handler (update or command) shows disabled. TRUE when a
  // handler answered.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  UINT m_nIndexMax = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

// Records what an update handler asked for, without any item behind it:
// the command paths use it to refuse disabled commands.
class CTestCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
  void SetRadio(BOOL bOn = TRUE) override { m_nCheck = bOn ? 1 : 0; }
  void SetText(LPCTSTR lpszText) override { m_strText = lpszText ? lpszText : ""; }

  BOOL m_bEnabled = TRUE;
  int m_nCheck = -1;  // -1: not set
  CString m_strText;
};

#define DECLARE_MESSAGE_MAP()                                 \
 protected:                                                   \
  static const AFX_MSGMAP* GetThisMessageMap();               \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                  \
  const AFX_MSGMAP* theClass::GetMessageMap() const {           \
    return GetThisMessageMap();                                 \
  }                                                             \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {             \
    using ThisClass = theClass;                                 \
    using TheBaseClass = baseClass;                             \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                          \
  {VlMsgKind::end, 0, 0, 0, 0, nullptr, nullptr}};                                 \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,          \
                                        &_messageEntries[0]};                      \
  return &messageMap;                                                              \
  }

// One entry whose thunk body sees `self` (ThisClass*) and `call`.
#define VL_MSG_ENTRY(kind, msg, code, id, lastId, reg, body)                          \
  {kind, msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
   reg, [](CCmdTarget* vlTarget, VlMsgCall& call) -> BOOL {                          \
     ThisClass* self = static_cast<ThisClass*>(vlTarget);                             \
     (void)self;                                                                      \
     (void)call;                                                                      \
     body                                                                             \
   }},

#define VL_ON_WM(msg, body) VL_MSG_ENTRY(VlMsgKind::message, msg, 0, 0, 0, nullptr, body)

// --- Commands and notifications ---
#define ON_COMMAND(id, memberFxn) \
  VL_MSG_ENTRY(VlMsgKind::command, WM_COMMAND, CN_COMMAND, id, id, nullptr, self->memberFxn(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) \
  VL_MSG_ENTRY(VlMsgKind::command, WM_COMMAND, CN_COMMAND, id, id, nullptr, return self->memberFxn(call.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                         \
  VL_MSG_ENTRY(VlMsgKind::command, WM_COMMAND, CN_COMMAND, id, idLast, nullptr, \
               self->memberFxn(call.nID); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  VL_MSG_ENTRY(VlMsgKind::command, WM_COMMAND, CN_COMMAND, id, idLast, nullptr, return self->memberFxn(call.nID);)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                        \
  VL_MSG_ENTRY(VlMsgKind::update, WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, nullptr, \
               self->memberFxn(static_cast<CCmdUI*>(call.pExtra)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                              \
  VL_MSG_ENTRY(VlMsgKind::update, WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, nullptr, \
               self->memberFxn(static_cast<CCmdUI*>(call.pExtra)); return TRUE;)
// A control's WM_COMMAND notification code from control id.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  VL_MSG_ENTRY(VlMsgKind::command, WM_COMMAND, wNotifyCode, id, id, nullptr, self->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                             \
  VL_MSG_ENTRY(VlMsgKind::command, WM_COMMAND, wNotifyCode, id, idLast, nullptr, \
               self->memberFxn(call.nID); return TRUE;)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                            \
  VL_MSG_ENTRY(VlMsgKind::notify, WM_NOTIFY, wNotifyCode, id, id, nullptr, {              \
    auto* vlN = static_cast<AFX_NOTIFY*>(call.pExtra);                                     \
    self->memberFxn(vlN->pNMHDR, vlN->pResult);                                            \
    return TRUE;                                                                            \
  })
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                              \
  VL_MSG_ENTRY(VlMsgKind::notify, WM_NOTIFY, wNotifyCode, id, idLast, nullptr, {          \
    auto* vlN = static_cast<AFX_NOTIFY*>(call.pExtra);                                     \
    self->memberFxn(call.nID, vlN->pNMHDR, vlN->pResult);                                  \
    return TRUE;                                                                            \
  })
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                         \
  VL_MSG_ENTRY(VlMsgKind::notify, WM_NOTIFY, wNotifyCode, id, id, nullptr, {              \
    auto* vlN = static_cast<AFX_NOTIFY*>(call.pExtra);                                     \
    return self->memberFxn(call.nID, vlN->pNMHDR, vlN->pResult);                           \
  })
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                           \
  VL_MSG_ENTRY(VlMsgKind::notify, WM_NOTIFY, wNotifyCode, id, idLast, nullptr, {          \
    auto* vlN = static_cast<AFX_NOTIFY*>(call.pExtra);                                     \
    return self->memberFxn(call.nID, vlN->pNMHDR, vlN->pResult);                           \
  })
// A control handling its own notification before its parent sees it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  VL_MSG_ENTRY(VlMsgKind::reflect, WM_COMMAND, wNotifyCode, 0, 0, nullptr, self->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  VL_MSG_ENTRY(VlMsgKind::reflect, WM_COMMAND, wNotifyCode, 0, 0, nullptr, return self->memberFxn();)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                 \
  VL_MSG_ENTRY(VlMsgKind::reflect, WM_NOTIFY, wNotifyCode, 0, 0, nullptr, {        \
    auto* vlN = static_cast<AFX_NOTIFY*>(call.pExtra);                              \
    self->memberFxn(vlN->pNMHDR, vlN->pResult);                                     \
    return TRUE;                                                                     \
  })
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                              \
  VL_MSG_ENTRY(VlMsgKind::reflect, WM_NOTIFY, wNotifyCode, 0, 0, nullptr, {        \
    auto* vlN = static_cast<AFX_NOTIFY*>(call.pExtra);                              \
    return self->memberFxn(vlN->pNMHDR, vlN->pResult);                              \
  })

// --- Window messages ---
#define ON_MESSAGE(message, memberFxn) \
  VL_ON_WM(message, call.result = self->memberFxn(call.wParam, call.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                       \
  VL_MSG_ENTRY(VlMsgKind::registered, 0, 0, 0, 0, &nMessageVariable,                            \
               call.result = self->memberFxn(call.wParam, call.lParam); return TRUE;)

#define VL_MOUSE_ENTRY(msg, fn) \
  VL_ON_WM(msg, self->fn(static_cast<UINT>(call.wParam), CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))); return TRUE;)
#define VL_KEY_ENTRY(msg, fn)                                                          \
  VL_ON_WM(msg, self->fn(static_cast<UINT>(call.wParam), LOWORD(static_cast<DWORD>(call.lParam)), \
                         HIWORD(static_cast<DWORD>(call.lParam))); return TRUE;)

#define ON_WM_CREATE() \
  VL_ON_WM(WM_CREATE, call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE;)
#define ON_WM_DESTROY() VL_ON_WM(WM_DESTROY, self->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() VL_ON_WM(WM_NCDESTROY, self->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() VL_ON_WM(WM_CLOSE, self->OnClose(); return TRUE;)
#define ON_WM_SIZE()                                                                         \
  VL_ON_WM(WM_SIZE, self->OnSize(static_cast<UINT>(call.wParam), GET_X_LPARAM(call.lParam), \
                                 GET_Y_LPARAM(call.lParam)); return TRUE;)
#define ON_WM_MOVE() \
  VL_ON_WM(WM_MOVE, self->OnMove(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)); return TRUE;)
#define ON_WM_PAINT() VL_ON_WM(WM_PAINT, self->OnPaint(); return TRUE;)
// wParam carries the CDC* of the background to erase.
#define ON_WM_ERASEBKGND() \
  VL_ON_WM(WM_ERASEBKGND, call.result = self->OnEraseBkgnd(reinterpret_cast<CDC*>(call.wParam)); return TRUE;)
#define ON_WM_TIMER() VL_ON_WM(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(call.wParam)); return TRUE;)
#define ON_WM_SETFOCUS() \
  VL_ON_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  VL_ON_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE;)
#define ON_WM_ACTIVATE()                                                                 \
  VL_ON_WM(WM_ACTIVATE, self->OnActivate(LOWORD(static_cast<DWORD>(call.wParam)),           \
                                         CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                         HIWORD(static_cast<DWORD>(call.wParam)) != 0); return TRUE;)
#define ON_WM_ENABLE() VL_ON_WM(WM_ENABLE, self->OnEnable(static_cast<BOOL>(call.wParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
  VL_ON_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)); return TRUE;)
#define ON_WM_GETMINMAXINFO() \
  VL_ON_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)); return TRUE;)
#define ON_WM_CANCELMODE() VL_ON_WM(WM_CANCELMODE, self->OnCancelMode(); return TRUE;)
#define ON_WM_SYSCOMMAND() \
  VL_ON_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam); return TRUE;)
#define ON_WM_MOUSEACTIVATE()                                                                    \
  VL_ON_WM(WM_MOUSEACTIVATE, call.result = self->OnMouseActivate(                                  \
                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),            \
                                 LOWORD(static_cast<DWORD>(call.lParam)), HIWORD(static_cast<DWORD>(call.lParam))); \
           return TRUE;)
#define ON_WM_MOUSEMOVE() VL_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() VL_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VL_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VL_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VL_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VL_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() VL_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() VL_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() VL_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() VL_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// zDelta as reported; the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                     \
  VL_ON_WM(WM_MOUSEWHEEL, call.result = self->OnMouseWheel(                                      \
                              LOWORD(static_cast<DWORD>(call.wParam)),                           \
                              static_cast<short>(HIWORD(static_cast<DWORD>(call.wParam))),       \
                              CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)));     \
           return TRUE;)
#define ON_WM_KEYDOWN() VL_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() VL_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() VL_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() VL_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() VL_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// The point is in screen coordinates; (-1, -1) when the keyboard asked.
#define ON_WM_CONTEXTMENU()                                                                 \
  VL_ON_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                               CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))); \
           return TRUE;)
#define ON_WM_SETCURSOR()                                                                   \
  VL_ON_WM(WM_SETCURSOR, call.result = self->OnSetCursor(                                     \
                             CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),           \
                             LOWORD(static_cast<DWORD>(call.lParam)), HIWORD(static_cast<DWORD>(call.lParam))); \
           return TRUE;)
#define ON_WM_CAPTURECHANGED() \
  VL_ON_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))); return TRUE;)
// The low 32 bits of wParam carry the SB_ code, the high 32 bits the full
// thumb position; lParam the scroll-bar control (0 for a window's own bars).
#define VL_SCROLL_ENTRY(msg, fn)                                                            \
  VL_ON_WM(msg, self->fn(static_cast<UINT>(call.wParam & 0xFFFFFFFFu),                       \
                         static_cast<UINT>(static_cast<ULONGLONG>(call.wParam) >> 32),        \
                         reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)))); \
           return TRUE;)
#define ON_WM_HSCROLL() VL_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() VL_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_INITMENU() \
  VL_ON_WM(WM_INITMENU, self->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam))); return TRUE;)
#define ON_WM_INITMENUPOPUP()                                                                   \
  VL_ON_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), \
                                                   LOWORD(static_cast<DWORD>(call.lParam)),        \
                                                   HIWORD(static_cast<DWORD>(call.lParam)) != 0);  \
           return TRUE;)
#define ON_WM_MENUSELECT()                                                                    \
  VL_ON_WM(WM_MENUSELECT, self->OnMenuSelect(LOWORD(static_cast<DWORD>(call.wParam)),          \
                                             HIWORD(static_cast<DWORD>(call.wParam)),          \
                                             reinterpret_cast<HMENU>(call.lParam)); return TRUE;)
#define ON_WM_DROPFILES() \
  VL_ON_WM(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(call.wParam)); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() VL_ON_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return TRUE;)

// Menus and accelerator tables. A CMenu is a tree of items kept here (the
// menu bar and popups are built from it when shown); LoadMenu makes it from
// the resource tables. TrackPopupMenu shows a popup and sends the chosen
// command to its owner as WM_COMMAND (or answers it with TPM_RETURNCMD),
// after WM_INITMENUPOPUP so the owner's update handlers set the items.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/String.h"
#include "platform/ui/Wnd.h"

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RADIOCHECK = 0x0200;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)

 public:
  CMenu();
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  // The menu of a live handle (a popup inside a menu included); null else.
  static CMenu* FromHandle(HMENU hMenu);

  // From the menu table of that id; FALSE when there is none.
  BOOL LoadMenu(UINT nIDResource);
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  // --- Reading ---
  UINT GetMenuItemCount() const;
  // The command of the item at nPos; -1 (as UINT) for a popup, 0 for a
  // separator.
  UINT GetMenuItemID(int nPos) const;
  // MF_ flags of the item (MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
  // ...); for a popup the high byte holds its item count. 0xFFFFFFFF for no
  // such item.
  UINT GetMenuState(UINT nIDItem, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  // The popup at nPos (owned by this menu); null when the item is none.
  CMenu* GetSubMenu(int nPos) const;

  // --- Changing (by command id, searching the popups too, or position) ---
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                  LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                  LPCTSTR lpszNewItem = nullptr);
  // Removes the item; a popup is destroyed with it.
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  // Removes the item; a popup stays alive for whoever holds its handle.
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  // Answers the previous state (MF_GRAYED/MF_DISABLED) or 0xFFFFFFFF.
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

  // Shows the popup at the screen point; the chosen command goes to pWnd
  // (posted as WM_COMMAND) unless TPM_RETURNCMD, which answers it. Answers
  // TRUE/FALSE (or the command, 0 when dismissed).
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  // Internal tree; menus and their popups.
  struct Node;
  Node* GetNode() const { return m_node; }

 private:
  friend struct CMenuAccess;
  Node* m_node = nullptr;  // owned through the handle table when m_owns
  bool m_owns = false;
};

// Text put in a menu item as it is: each & doubled so none is a mnemonic.
CString VlDoubleAmpersands(const CString& s);

// --- Accelerators ---
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

// The table of that id (resource tables), or null. Handles stay valid for
// the run; the same id gives the same handle.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName);
HACCEL LoadAccelerators(UINT nIDResource);
HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// The command of the key message (WM_KEYDOWN / WM_SYSKEYDOWN with the
// modifiers as GetKeyState tells them), or 0 when the table has none.
WORD VlFindAccelerator(HACCEL hAccel, const MSG& msg);
// A key of the table sends its command to hWnd (WM_COMMAND with 1 in the
// high word of wParam) and answers TRUE; else FALSE.
int TranslateAccelerator(HWND hWnd, HACCEL hAccel, LPMSG lpMsg);

// The dialog controls: static, button, edit, list box, combo box, spin,
// progress and tab. Each is a window of its class ("Static", "Button" ...)
// over a widget of the window system; every member goes through the
// control's messages (LB_ADDSTRING ...), so messages sent by handle, from a
// worker thread or by a derived class's code all take the same path, and
// the notifications reach the parent as WM_COMMAND / WM_NOTIFY.
//
// Texts are the program's 8-bit (Windows-1252) text; a typed character
// that Windows-1252 lacks is refused, never altered.
//
// Owner-drawn buttons and list items draw through a CDC over an image of
// the item (DrawItem), so GDI code runs unchanged.
#pragma once

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Wnd.h"

class CDC;
using ULONG_PTR = DWORD_PTR;

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem{0, 0, 0, 0};
  ULONG_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct COMPAREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  HWND hwndItem = nullptr;
  UINT itemID1 = 0;
  ULONG_PTR itemData1 = 0;
  UINT itemID2 = 0;
  ULONG_PTR itemData2 = 0;
  DWORD dwLocaleId = 0;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

struct DELETEITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  HWND hwndItem = nullptr;
  ULONG_PTR itemData = 0;
};
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};
using LPNMUPDOWN = NMUPDOWN*;

// The part every control shares: its widget and the notifications.
class CVlControl : public CWnd {
  DECLARE_DYNAMIC(CVlControl)

 public:
  CVlControl();
  ~CVlControl() override;

  // Creates the window with this control's class.
  BOOL CreateControl(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, DWORD dwExStyle = 0);
  // The control's class name ("Button" ...).
  virtual const char* ControlClass() const = 0;
  // Takes over the dialog's control nID (same place, text and style).
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL DestroyWindow() override;

  struct Widget;
  Widget* GetWidget() const { return m_widget; }

  // Called once the window exists (also when it takes over a dialog's
  // control); a style set here (ModifyStyle) shapes the control.
  virtual void PreSubclassWindow() {}
  // The widget follows the window's style now.
  void StyleChangedNow();

  // The user changed the text: the window's copy follows, without the
  // widget being set again.
  void SyncWindowText(const char* text);

  // Sends a notification code to the parent (WM_COMMAND).
  void NotifyParent(UINT code);
  // Sends WM_NOTIFY with hdr filled in; answers the parent's result.
  LRESULT NotifyParent(NMHDR* hdr, UINT code);

 protected:
  // The class messages; FALSE passes the message to the window's default.
  virtual BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
  // The style changed (ModifyStyle): the widget follows.
  virtual void StyleChanged() {}

  friend struct Widget;
  Widget* m_widget = nullptr;  // owned by the window's widget
  bool m_settingText = false;
};

class CStatic : public CVlControl {
  DECLARE_DYNAMIC(CStatic)

 public:
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID = 0xFFFF);
  // SS_BITMAP / SS_ICON statics show the picture as it is when given (as
  // STM_SETIMAGE and STM_SETICON do); the static does not own it. Answer
  // the one given before.
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const { return m_bitmap; }
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const { return m_icon; }
  // SS_OWNERDRAW: drawn through this with ODT_STATIC.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

  const char* ControlClass() const override { return "Static"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void StyleChanged() override;

 private:
  void ShowPicture();

  HBITMAP m_bitmap = nullptr;
  HICON m_icon = nullptr;
};

// The device of an owner-draw call (DRAWITEMSTRUCT::hDC) while the call
// runs; null otherwise.
CDC* VlOwnerDrawDC(HDC hdc);

class CButton : public CVlControl {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  HBITMAP SetBitmap(HBITMAP hBitmap);
  // BS_OWNERDRAW: called with ODA_DRAWENTIRE, ODA_SELECT (pressed or
  // released) and ODA_FOCUS, and the ODS_ state.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // Clicks as the user's click: BN_CLICKED (auto buttons change first).
  void Click();

  const char* ControlClass() const override { return "Button"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void StyleChanged() override;

 private:
  HBITMAP m_bitmap = nullptr;
};

class CEdit : public CVlControl {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  // 0 lifts the limit.
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  int GetLineCount() const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();

  const char* ControlClass() const override { return "Edit"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void StyleChanged() override;
};



class CListBox : public CVlControl {
  DECLARE_DYNAMIC(CListBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, LPINT rgIndex) const;
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  // The first item after nStartAfter (-1: from the top) that begins with
  // lpszItem, ignoring case, wrapping round; LB_ERR when none.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemRect(int nIndex, LPRECT lpRect) const;

  // Owner-drawn lists (LBS_OWNERDRAWFIXED / VARIABLE).
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // Sorted owner-drawn lists without strings: < 0, 0, > 0.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

  const char* ControlClass() const override { return "ListBox"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CComboBox : public CVlControl {
  DECLARE_DYNAMIC(CComboBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszString);
  int InsertString(int nIndex, LPCTSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszString);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  BOOL LimitText(int nMaxChars);
  BOOL SetEditSel(int nStartChar, int nEndChar);
  DWORD GetEditSel() const;
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

  const char* ControlClass() const override { return "ComboBox"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void StyleChanged() override;
};

class CSpinButtonCtrl : public CVlControl {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The default range is 100 (bottom) to 0 (top): up lowers the value.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  DWORD GetRange() const;
  void GetRange32(int& lower, int& upper) const;
  int SetPos(int nPos);
  int GetPos() const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  // The arrows as the user presses them: UDN_DELTAPOS (iDelta -1 for up
  // under the default reversed range), then the new position.
  void Press(BOOL up);

  const char* ControlClass() const override { return "msctls_updown32"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  int m_lower = 100;
  int m_upper = 0;
  int m_pos = 0;
  HWND m_buddy = nullptr;
};

class CProgressCtrl : public CVlControl {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();

  const char* ControlClass() const override { return "msctls_progress32"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  int m_lower = 0;
  int m_upper = 100;
  int m_pos = 0;
  int m_step = 10;
};

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
struct TCITEM {
  UINT mask = 0;
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
};

class CTabCtrl : public CVlControl {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  // Changes the tab without TCN_ notifications, as the control does.
  int SetCurSel(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  CString GetItemText(int nItem) const;
  // The page area inside (bLarger FALSE) the control's rectangle.
  void AdjustRect(BOOL bLarger, LPRECT lpRect);

  const char* ControlClass() const override { return "SysTabControl32"; }

 protected:
  BOOL ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A control window of the template's kind (null for kinds without one).
std::unique_ptr<CWnd> VlMakeControl(const char* className, DWORD style);

struct VlDialogItem;
// The template item's control, created as parent's child at r (null when
// its kind has none or creating it failed).
std::unique_ptr<CWnd> VlCreateTemplateControl(const VlDialogItem& item, const CRect& r, CWnd* parent);

// TRUE when every character of the UTF-8 text has a Windows-1252 byte.
BOOL VlFitsWindows1252(const char* utf8);

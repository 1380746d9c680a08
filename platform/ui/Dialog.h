// Dialogs made from templates: modal (DoModal ... EndDialog), modeless
// (Create) and child dialogs (DS_CONTROL | WS_CHILD templates inside another
// window). The dialog lays its template out by the font's base units, makes
// one control window per item and runs the dialog keyboard: Tab and
// Shift+Tab through the WS_TABSTOP controls in template order, arrows
// within a WS_GROUP group (checking auto radio buttons), Enter for the
// default button, Esc for IDCANCEL and Alt+letter (or the letter where no
// edit takes it) for the control whose text marks it with &.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;

// Dialog messages.
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_GETDLGCODE = 0x0087;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modal: runs until EndDialog and answers its code; -1 when the template
  // is missing or damaged (the load error is reported through
  // VlLastDialogError).
  virtual INT_PTR DoModal();
  // Modeless, or a child dialog when the template has WS_CHILD.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);
  // FALSE when a value did not pass (its control has the focus).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Focus.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

  // The default push button.
  void SetDefID(UINT nID);
  DWORD GetDefID() const;

  // Items by id.
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Dialog units of this dialog's font to pixels.
  void MapDialogRect(LPRECT lpRect) const;

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

  // Our own: the template's base units, the controls in template order.
  CSize GetBaseUnits() const { return m_baseUnits; }
  std::vector<CWnd*> GetControls() const;
  // The Tab walk: the controls in template order, each child dialog's
  // (a sheet's page) after the control it lies on.
  std::vector<CWnd*> TabOrder() const;
  BOOL IsModal() const { return m_modal; }
  // The dialog keyboard on a key of one of its windows; TRUE when taken.
  BOOL HandleDialogKey(CWnd* pFocus, int vk, BOOL shift, BOOL alt, UINT ch);

  // Runs the template: makes the window and its controls (for Create and
  // for the sheets' pages). FALSE on a load error.
  BOOL CreateFromTemplate(const VlDialogTemplate* dialogTemplate, CWnd* pParent, BOOL child);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Replaces the dialog's control nID by the window pWnd (same class,
  // text, style, place and tab position); for SubclassDlgItem.
  BOOL SubclassItem(UINT nID, CWnd* pWnd);

 protected:
  void PostNcDestroy() override;
  // DoModal over a template that need not be registered (a sheet's).
  INT_PTR RunModal(const VlDialogTemplate* dialogTemplate);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CPropertySheet;
  struct Control {
    int id;
    CString kind;
    DWORD style;
    HWND wnd;                   // the live window (ours or a subclassing one)
    std::unique_ptr<CWnd> own;  // the window the dialog made, if it still owns it
  };
  void MakeControls(const VlDialogTemplate& t);
  int IndexOf(const CWnd* wnd) const;
  CWnd* DefaultButton() const;
  void SendCommand(int id, UINT code, CWnd* from);
  BOOL Mnemonic(UINT ch);

  std::vector<Control> m_controls;
  CSize m_baseUnits{6, 13};
  UINT m_defId = IDOK;
  bool m_modal = false;
  bool m_ended = false;
  int m_result = -1;
  bool m_child = false;
};

// The last template load error ("Dialog template 473: control 4 ..."),
// empty when the last load went well.
CString VlLastDialogError();

// SubclassDlgItem for any window: pWnd takes over the dialog's control nID.
BOOL VlSubclassDlgItem(CWnd* pWnd, UINT nID, CWnd* pParent);

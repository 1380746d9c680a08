// The logic of the two net dialogs, "Rename netlabels" and "Select a Net
// name", apart from their windows: each holds the state of its controls,
// and a window (or a test, or the headless name choice) forwards the
// dialog's messages to the On... members and mirrors the controls.
#pragma once

#include <optional>
#include <functional>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"
#include "resources/Resource.h"

class CPardoDoc;
class CSheet;
class CStringArray;
class CWnd;

// --- Control state ---

// A static text or a button: its text and whether it is enabled.
class CDialogItem {
 public:
  CDialogItem() = default;
  explicit CDialogItem(const char* text) : m_strText(text) {}
  const CString& GetWindowText() const { return m_strText; }
  void SetWindowText(const CString& text) { m_strText = text; }
  BOOL IsWindowEnabled() const { return m_bEnabled; }
  void EnableWindow(BOOL enable) { m_bEnabled = enable ? TRUE : FALSE; }

 protected:
  CString m_strText;
  BOOL m_bEnabled = TRUE;
};

// An edit control; with upper-case input every text it takes is shown in
// upper case, as typed text is.
class CDialogEdit : public CDialogItem {
 public:
  explicit CDialogEdit(BOOL upperCase = FALSE) : m_bUpperCase(upperCase) {}
  void SetWindowText(const CString& text);
  BOOL IsUpperCase() const { return m_bUpperCase; }

 private:
  BOOL m_bUpperCase;
};

// A list box that keeps its entries sorted (case-insensitive; texts that
// differ only in case in byte order; an equal text after the others), with
// single or extended selection.
class CDialogListBox : public CDialogItem {
 public:
  explicit CDialogListBox(BOOL multipleSelection) : m_bMultiple(multipleSelection) {}

  // Answers the index the entry took.
  int AddString(const CString& text);
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Empty for an index out of range.
  CString GetText(int index) const;
  // The first entry equal to the text (exact comparison), or -1.
  int FindStringExact(const CString& text) const;

  // Single selection: -1 clears it. FALSE for an index out of range.
  BOOL SetCurSel(int index);
  // -1 when nothing (or, with extended selection, not one entry) is chosen.
  int GetCurSel() const;
  // Extended selection: selects or deselects one entry (-1: all of them).
  BOOL SetSel(int index, BOOL select = TRUE);
  BOOL GetSel(int index) const;
  int GetSelCount() const;
  std::vector<int> GetSelItems() const;

 private:
  struct Entry {
    CString text;
    BOOL selected = FALSE;
  };
  BOOL m_bMultiple;
  std::vector<Entry> m_entries;
};

// Whether the dialog is still shown and how it ended.
class CDialogLogic {
 public:
  virtual ~CDialogLogic() = default;
  BOOL IsOpen() const { return m_nResult == 0; }
  // Open again, for another run.
  void Reopen() { m_nResult = 0; }
  // IDOK or IDCANCEL once closed; 0 while open.
  int GetModalResult() const { return m_nResult; }
  void EndDialog(int result) { m_nResult = result; }

 private:
  int m_nResult = 0;
};

// --- "Rename netlabels" ---

class CRenameNetLabelsDlg : public CDialogLogic {
 public:
  static constexpr UINT IDD = IDD_RENAME_NET_LABELS;
  static constexpr const char* kTitle = "Rename netlabels";
  static constexpr const char* kEmptyValueText = "The new value may not be empty";

  CRenameNetLabelsDlg() = default;

  // Runs the dialog's window (template IDD) over this state until it is
  // closed; answers how it ended (-1 when the window could not be made).
  INT_PTR DoModal(CWnd* pParent = nullptr);

  // The controls.
  CDialogItem m_newValueLabel{"&New value"};  // IDC_NEW_VALUE_LABEL
  CDialogEdit m_newValue{TRUE};               // IDC_NEW_VALUE
  CDialogListBox m_labelList{TRUE};           // IDC_LABEL_LIST
  // The new value (bound to IDC_NEW_VALUE).
  CString m_strNewValue;
  // The sheet whose document is worked on; the caller sets it.
  CSheet* m_pSheet = nullptr;
  // Runs after each Change that renamed labels (the views repaint).
  std::function<void()> m_onRenamed;

  BOOL OnInitDialog();
  // The distinct label texts of the document, after its label index is
  // rebuilt.
  void FillList();
  void OnSelChangeLabelList();
  // "&Change": renames the selected label texts across the design; the
  // dialog stays open. A value that is empty or holds a blank, tab or line
  // break is refused and renames nothing.
  void OnOK();
  // "C&lose".
  void OnCancel() { EndDialog(IDCANCEL); }
  // Moves the new value between the member and the edit control.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

 private:
  CPardoDoc* Document() const;
};

// --- "Select a Net name" (and "Highlight net") ---

class CSelectNetNameDlg : public CDialogLogic {
 public:
  static constexpr UINT IDD = IDD_SELECT_NET_NAME;

  // Clears the lists, the result and the mode.
  CSelectNetNameDlg() = default;

  // Runs the dialog's window (template IDD) over this state until it is
  // closed; answers how it ended (-1 when the window could not be made).
  INT_PTR DoModal(CWnd* pParent = nullptr);

  // The controls.
  CDialogItem m_title{"Select a Net name"};
  CDialogItem m_okButton{"&OK"};
  CDialogListBox m_nameList{FALSE};  // IDC_NET_NAME_LIST
  // The chosen name (bound to the list's selection).
  CString m_strName;
  // The caller's lists: the names, and the values in the same order (may
  // be null).
  const std::vector<CString>* m_pNames = nullptr;
  const std::vector<int>* m_pValues = nullptr;
  // The value of the chosen name; none without a value list.
  std::optional<int> m_result;
  BYTE m_bHighlight = 0;

  BOOL OnInitDialog();
  void OnSelChangeNameList();
  void OnDblClkNameList();
  void OnOK();
  void OnCancel() { EndDialog(IDCANCEL); }
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
};

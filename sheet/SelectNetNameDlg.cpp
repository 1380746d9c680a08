// The window of "Select a Net name": template IDD_SELECT_NET_NAME over the
// dialog's state in sheet/NetDialogs, kept in step as the rename dialog's
// window is: controls to the stand-ins before each handler, back after.
#include "sheet/SelectNetNameDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"
#include "sheet/NetDialogs.h"

namespace {

class CSelectNetNameWnd : public CDialog {
 public:
  CSelectNetNameWnd(CSelectNetNameDlg& state, CWnd* parent)
      : CDialog(IDD_SELECT_NET_NAME, parent), m_state(state) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_state.OnInitDialog();
    Push();
    return TRUE;
  }
  void OnOK() override {
    Pull();
    m_state.OnOK();
    Push();
    EndIfClosed();
  }
  void OnCancel() override {
    m_state.OnCancel();
    EndIfClosed();
  }

 protected:
  void OnSelChangeNameList() {
    if (m_pushing) return;
    Pull();
    m_state.OnSelChangeNameList();
    Push();
  }
  void OnDblClkNameList() {
    Pull();
    m_state.OnDblClkNameList();
    Push();
    EndIfClosed();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_NET_NAME_LIST)); }

  void Pull() {
    CListBox* list = List();
    if (!list) return;
    const int chosen = list->GetCurSel();
    m_state.m_nameList.SetCurSel(chosen < m_state.m_nameList.GetCount() ? chosen : -1);
  }

  void Push() {
    ++m_pushing;
    if (GetWindowText() != m_state.m_title.GetWindowText())
      SetWindowText(m_state.m_title.GetWindowText());
    if (CWnd* ok = GetDlgItem(IDOK)) {
      if (ok->GetWindowText() != m_state.m_okButton.GetWindowText())
        ok->SetWindowText(m_state.m_okButton.GetWindowText());
      ok->EnableWindow(m_state.m_okButton.IsWindowEnabled());
    }
    if (CListBox* list = List()) {
      const CDialogListBox& entries = m_state.m_nameList;
      bool same = list->GetCount() == entries.GetCount();
      for (int i = 0; same && i < entries.GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        same = text == entries.GetText(i);
      }
      if (!same) {
        list->ResetContent();
        // In the stand-in's order, so that an index means one entry in both.
        for (int i = 0; i < entries.GetCount(); ++i) list->InsertString(i, entries.GetText(i));
      }
      if (list->GetCurSel() != entries.GetCurSel()) list->SetCurSel(entries.GetCurSel());
    }
    --m_pushing;
  }

  void EndIfClosed() {
    if (!m_state.IsOpen()) EndDialog(m_state.GetModalResult());
  }

  CSelectNetNameDlg& m_state;
  int m_pushing = 0;
};

BEGIN_MESSAGE_MAP(CSelectNetNameWnd, CDialog)
  ON_CONTROL(LBN_SELCHANGE, IDC_NET_NAME_LIST, OnSelChangeNameList)
  ON_CONTROL(LBN_DBLCLK, IDC_NET_NAME_LIST, OnDblClkNameList)
END_MESSAGE_MAP()

}  // namespace

INT_PTR CSelectNetNameDlg::DoModal(CWnd* pParent) {
  Reopen();
  CSelectNetNameWnd window(*this, pParent);
  const INT_PTR result = window.DoModal();
  if (IsOpen() && result >= 0) EndDialog(static_cast<int>(result));
  return result;
}

BOOL CWindowNetNameChoice::Choose(const Request& request, Answer& answer) {
  answer = Answer{};
  CSelectNetNameDlg dialog;
  dialog.m_pNames = &request.names;
  dialog.m_pValues = request.values.empty() ? nullptr : &request.values;
  dialog.m_bHighlight = request.highlight ? 1 : 0;
  if (dialog.DoModal(m_pParent) != IDOK) return FALSE;
  answer.name = dialog.m_strName;
  if (dialog.m_result) {
    answer.value = *dialog.m_result;
    answer.hasValue = TRUE;
  }
  return TRUE;
}

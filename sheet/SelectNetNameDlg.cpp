// The window of "Select a Net name": template IDD_SELECT_NET_NAME over the
// dialog's state in sheet/NetDialogs (see sheet/DialogLogicWnd.h).
#include "sheet/SelectNetNameDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"
#include "sheet/DialogLogicWnd.h"
#include "sheet/NetDialogs.h"

namespace {

// Shows the net name list as a modal window over a CSelectNetNameDlg state object. Pull copies the
// list's selection into that state, Push writes title, button and entries back to the controls,
// and list notifications run the state's handlers. Choose fills a state from the request, runs it
// and copies the outcome to the answer.
class CSelectNetNameWnd : public CDialogLogicWnd<CSelectNetNameDlg> {
 public:
  CSelectNetNameWnd(CSelectNetNameDlg& state, CWnd* parent)
      : CDialogLogicWnd(IDD_SELECT_NET_NAME, state, parent) {}

 protected:
  void OnSelChangeNameList() { RunHandler(&CSelectNetNameDlg::OnSelChangeNameList); }
  void OnDblClkNameList() {
    RunHandler(&CSelectNetNameDlg::OnDblClkNameList);
    EndIfClosed();
  }
  DECLARE_MESSAGE_MAP()

 private:
  // Null when the control is missing or is no CListBox, so both callers test it.
  CListBox* List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_NET_NAME_LIST)); }

  void Pull() override {
    CListBox* list = List();
    if (!list) return;
    const int chosen = list->GetCurSel();
    // An index past the state's list becomes -1: with 3 names, 2 is kept and 3 gives -1.
    m_state.m_nameList.SetCurSel(chosen < m_state.m_nameList.GetCount() ? chosen : -1);
  }

  void Push() override {
    if (GetWindowText() != m_state.m_title.GetWindowText())
      SetWindowText(m_state.m_title.GetWindowText());
    if (CWnd* ok = GetDlgItem(IDOK)) {
      if (ok->GetWindowText() != m_state.m_okButton.GetWindowText())
        ok->SetWindowText(m_state.m_okButton.GetWindowText());
      ok->EnableWindow(m_state.m_okButton.IsWindowEnabled());
    }
    if (CListBox* list = List()) {
      const CDialogListBox& entries = m_state.m_nameList;
      ShowEntries(*list, entries);
      // Selecting again could scroll the list, so an unchanged selection is left alone.
      if (list->GetCurSel() != entries.GetCurSel()) list->SetCurSel(entries.GetCurSel());
    }
  }
};

BEGIN_MESSAGE_MAP(CSelectNetNameWnd, CDialog)
  ON_CONTROL(LBN_SELCHANGE, IDC_NET_NAME_LIST, OnSelChangeNameList)
  ON_CONTROL(LBN_DBLCLK, IDC_NET_NAME_LIST, OnDblClkNameList)
END_MESSAGE_MAP()

}  // namespace

INT_PTR CSelectNetNameDlg::DoModal(CWnd* pParent) {
  return RunDialogLogicWindow<CSelectNetNameWnd>(*this, pParent);
}

BOOL CWindowNetNameChoice::Choose(const Request& request, Answer& answer) {
  // Cleared first, so a cancelled dialog leaves nothing from an earlier choice.
  answer = Answer{};
  CSelectNetNameDlg dialog;
  // Both pointers borrow from the request, which must outlive the modal run.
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

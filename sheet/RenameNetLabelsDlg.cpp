// The window of "Rename netlabels": template IDD_RENAME_NET_LABELS over the
// dialog's state in sheet/NetDialogs (see sheet/DialogLogicWnd.h).
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"
#include "sheet/DialogLogicWnd.h"
#include "sheet/NetDialogs.h"

namespace {

// Keeps the dialog's controls and its state object in step. Pull copies the typed text and the
// list selection into the state, and Push writes the state back, with the enabled flags of the
// edit and its label. Both skip a control that GetDlgItem does not find.
class CRenameNetLabelsWnd : public CDialogLogicWnd<CRenameNetLabelsDlg> {
 public:
  CRenameNetLabelsWnd(CRenameNetLabelsDlg& state, CWnd* parent)
      : CDialogLogicWnd(IDD_RENAME_NET_LABELS, state, parent) {}

  // Pulls first, so the state keeps the last typed text and selection even when the window is
  // cancelled.
  void OnCancel() override {
    Pull();
    CDialogLogicWnd::OnCancel();
  }

 protected:
  void OnSelChangeLabelList() { RunHandler(&CRenameNetLabelsDlg::OnSelChangeLabelList); }
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_LABEL_LIST)); }
  CWnd* Edit() { return GetDlgItem(IDC_NEW_VALUE); }
  CWnd* Label() { return GetDlgItem(IDC_NEW_VALUE_LABEL); }

  void Pull() override {
    if (CWnd* edit = Edit()) m_state.m_newValue.SetWindowText(edit->GetWindowText());
    CListBox* list = List();
    if (!list) return;
    // Stops at the shorter of the two lists, so neither is indexed past its end. The test for > 0
    // also reads an error result of -1 as not selected.
    for (int i = 0; i < list->GetCount() && i < m_state.m_labelList.GetCount(); ++i)
      m_state.m_labelList.SetSel(i, list->GetSel(i) > 0);
  }

  void Push() override {
    if (CWnd* label = Label()) {
      if (label->GetWindowText() != m_state.m_newValueLabel.GetWindowText())
        label->SetWindowText(m_state.m_newValueLabel.GetWindowText());
      label->EnableWindow(m_state.m_newValueLabel.IsWindowEnabled());
    }
    if (CWnd* edit = Edit()) {
      // Only a changed text: the caret stays where the user left it.
      if (edit->GetWindowText() != m_state.m_newValue.GetWindowText())
        edit->SetWindowText(m_state.m_newValue.GetWindowText());
      edit->EnableWindow(m_state.m_newValue.IsWindowEnabled());
    }
    if (CListBox* list = List()) {
      const CDialogListBox& entries = m_state.m_labelList;
      // The rows must be in place before the loop below, which sets selections by row index.
      ShowEntries(*list, entries);
      for (int i = 0; i < entries.GetCount(); ++i)
        if ((list->GetSel(i) > 0) != (entries.GetSel(i) != FALSE)) list->SetSel(i, entries.GetSel(i));
    }
  }
};

BEGIN_MESSAGE_MAP(CRenameNetLabelsWnd, CDialog)
  ON_CONTROL(LBN_SELCHANGE, IDC_LABEL_LIST, OnSelChangeLabelList)
END_MESSAGE_MAP()

}  // namespace

INT_PTR CRenameNetLabelsDlg::DoModal(CWnd* pParent) {
  return RunDialogLogicWindow<CRenameNetLabelsWnd>(*this, pParent);
}

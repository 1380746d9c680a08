// The window of "Rename netlabels": template IDD_RENAME_NET_LABELS over the
// dialog's state in sheet/NetDialogs. Before each of the dialog's handlers
// runs, the controls' state goes to the stand-ins; after it, the stand-ins'
// state goes back to the controls.
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"
#include "sheet/NetDialogs.h"

namespace {

class CRenameNetLabelsWnd : public CDialog {
 public:
  CRenameNetLabelsWnd(CRenameNetLabelsDlg& state, CWnd* parent)
      : CDialog(IDD_RENAME_NET_LABELS, parent), m_state(state) {}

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
    Pull();
    m_state.OnCancel();
    EndIfClosed();
  }

 protected:
  void OnSelChangeLabelList() {
    if (m_pushing) return;
    Pull();
    m_state.OnSelChangeLabelList();
    Push();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_LABEL_LIST)); }
  CWnd* Edit() { return GetDlgItem(IDC_NEW_VALUE); }
  CWnd* Label() { return GetDlgItem(IDC_NEW_VALUE_LABEL); }

  void Pull() {
    if (CWnd* edit = Edit()) m_state.m_newValue.SetWindowText(edit->GetWindowText());
    CListBox* list = List();
    if (!list) return;
    for (int i = 0; i < list->GetCount() && i < m_state.m_labelList.GetCount(); ++i)
      m_state.m_labelList.SetSel(i, list->GetSel(i) > 0);
  }

  void Push() {
    ++m_pushing;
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
      for (int i = 0; i < entries.GetCount(); ++i)
        if ((list->GetSel(i) > 0) != (entries.GetSel(i) != FALSE)) list->SetSel(i, entries.GetSel(i));
    }
    --m_pushing;
  }

  void EndIfClosed() {
    if (!m_state.IsOpen()) EndDialog(m_state.GetModalResult());
  }

  CRenameNetLabelsDlg& m_state;
  int m_pushing = 0;
};

BEGIN_MESSAGE_MAP(CRenameNetLabelsWnd, CDialog)
  ON_CONTROL(LBN_SELCHANGE, IDC_LABEL_LIST, OnSelChangeLabelList)
END_MESSAGE_MAP()

}  // namespace

INT_PTR CRenameNetLabelsDlg::DoModal(CWnd* pParent) {
  Reopen();
  CRenameNetLabelsWnd window(*this, pParent);
  const INT_PTR result = window.DoModal();
  // Closed by the window itself (the title bar's close): cancelled.
  if (IsOpen() && result >= 0) EndDialog(static_cast<int>(result));
  return result;
}

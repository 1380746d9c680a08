/*
 * Shows the rule-check results in a modeless dialog, created on first showing and then only hidden
 * and shown again. The runner fills the list through GetList, and a double click goes back to the
 * runner to show the pin. Rows are removed whenever the window is shown, hidden, cancelled or
 * destroyed, so they must be added after Show.
 */
#include "sheet/RuleCheckErrorsDlg.h"

#include <memory>

#include "platform/ui/ControlStyles.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

BEGIN_MESSAGE_MAP(CRuleCheckErrorsDlg, CDialog)
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_NOTIFY(NM_DBLCLK, IDC_RULE_CHECK_LIST, OnDblClkList)
END_MESSAGE_MAP()

CRuleCheckErrorsDlg::CRuleCheckErrorsDlg() : CDialog(IDD) {}

// Destroyed here, while m_list and this class's handlers still exist; the base destructor would
// run too late for them.
CRuleCheckErrorsDlg::~CRuleCheckErrorsDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CRuleCheckErrorsDlg::IsVisible() const {
  return GetSafeHwnd() && IsWindowVisible();
}

void CRuleCheckErrorsDlg::Show() {
  if (!GetSafeHwnd() && !Create(IDD, AfxGetMainWnd())) return;
  ShowWindow(SW_SHOW);
}

void CRuleCheckErrorsDlg::Beep() {
  MessageBeep(MB_ICONEXCLAMATION);
}

void CRuleCheckErrorsDlg::Clear() {
  if (m_list.GetListCtrl()) m_list.DeleteAllItems();
}

BOOL CRuleCheckErrorsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_RULE_CHECK_LIST, this);
  // The runner may have made the columns before the window was there.
  if (m_list.GetColumnCount() == 0) {
    m_list.InsertColumn(0, "First pin", 0, 120);
    m_list.InsertColumn(1, "Second Pin", 0, 120);
    m_list.InsertColumn(2, "Error or warning", 0, 200);
  }
  m_list.SetSortMode(0);
  return TRUE;
}

void CRuleCheckErrorsDlg::OnCancel() {
  Clear();
  CDialog::OnCancel();
}

void CRuleCheckErrorsDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  // Runs on showing as well as hiding, so a reopened window starts without old rows.
  Clear();
}

void CRuleCheckErrorsDlg::OnDestroy() {
  Clear();
  CDialog::OnDestroy();
}

void CRuleCheckErrorsDlg::OnDblClkList(NMHDR*, LRESULT* pResult) {
  // The list has taken the clicked column as its current one by now.
  if (CRuleCheckRunner* runner = GetRunner()) runner->ShowSelectedPin();
  *pResult = 0;
}

void InstallRuleCheckErrorsWindow(BOOL install) {
  if (!install) {
    CRuleCheckRunner::SetWindowFactory(nullptr);
    return;
  }
  CRuleCheckRunner::SetWindowFactory(
      []() -> std::unique_ptr<CRuleCheckWindow> { return std::make_unique<CRuleCheckErrorsDlg>(); });
}

// The window of the rule-check results, "Rule check errors and warnings":
// a modeless dialog whose grid list shows one row per offending pin pair.
// A double click on a pin's column shows that pin on its sheet. The
// application installs it as the runner's window
// (CRuleCheckRunner::SetWindowFactory with InstallRuleCheckErrorsWindow).
#pragma once

#include "platform/qsgen/ui/GridListWnd.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"
#include "sheet/RuleCheckRunner.h"

class CRuleCheckErrorsDlg : public CDialog, public CRuleCheckWindow {
 public:
  static constexpr UINT IDD = IDD_RULE_CHECK_ERRORS;

  CRuleCheckErrorsDlg();
  ~CRuleCheckErrorsDlg() override;

  // The results window's part: the window is made on first showing, with
  // the application's main window as parent.
  BOOL IsVisible() const override;
  void Show() override;
  CGridList& GetList() override { return m_list; }
  void Beep() override;

  // Removes every row (and its record) while the list has its window.
  void Clear();

  BOOL OnInitDialog() override;
  // The Close button and Escape: the rows go, then the window hides.
  void OnCancel() override;

 protected:
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnDestroy();
  void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CGridListWnd m_list;
};

// Makes the runners' results windows those above; FALSE gives the window
// without a screen again.
void InstallRuleCheckErrorsWindow(BOOL install = TRUE);

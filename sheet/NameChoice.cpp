/*
 * Answers a request for one net name by driving the selection dialog in code, without a user. Both
 * the static Resolve and the headless chooser end in the same run of the dialog, so they agree on
 * what counts as a listed name. The chooser in force is one process-wide pointer, with the
 * headless one standing in while it is null.
 */
#include "sheet/NameChoice.h"

#include "sheet/NetDialogs.h"

namespace {

// Runs the dialog over the request with the name picked in its list (an
// empty name: none), then OK. FALSE unless the dialog closed with OK.
BOOL RunDialog(const CNetNameChoice::Request& request, const CString& chosen,
               CNetNameChoice::Answer& answer) {
  // Reset first, so that a cancelled run leaves no earlier name or value behind.
  answer = CNetNameChoice::Answer{};
  CSelectNetNameDlg dialog;
  dialog.m_pNames = &request.names;
  dialog.m_pValues = request.values.empty() ? nullptr : &request.values;
  dialog.m_bHighlight = request.highlight ? 1 : 0;
  dialog.OnInitDialog();
  const int index = chosen.IsEmpty() ? -1 : dialog.m_nameList.FindStringExact(chosen);
  if (index < 0) {
    dialog.OnCancel();
    return FALSE;
  }
  dialog.m_nameList.SetCurSel(index);
  dialog.OnSelChangeNameList();
  dialog.OnOK();
  if (dialog.GetModalResult() != IDOK) return FALSE;
  answer.name = dialog.m_strName;
  if (dialog.m_result) {
    answer.value = *dialog.m_result;
    answer.hasValue = TRUE;
  }
  return TRUE;
}

}  // namespace

BOOL CNetNameChoice::Resolve(const Request& request, const CString& chosen, Answer& answer) {
  return RunDialog(request, chosen, answer);
}

BOOL CHeadlessNetNameChoice::Choose(const Request& request, Answer& answer) {
  // Kept before any choice is made, so cancelled requests are recorded too.
  m_requests.push_back(request);
  CString chosen;
  if (!m_choices.empty()) {
    chosen = m_choices.front();
    m_choices.pop_front();
  } else if (m_bChooseFirst) {
    // A dialog filled only to learn which name its list shows first.
    CSelectNetNameDlg shown;
    shown.m_pNames = &request.names;
    shown.OnInitDialog();
    chosen = shown.m_nameList.GetText(0);
  }
  return RunDialog(request, chosen, answer);
}

namespace {

CNetNameChoice*& Installed() {
  static CNetNameChoice* choice = nullptr;
  return choice;
}

}  // namespace

CNetNameChoice& NetNameChoice() {
  static CHeadlessNetNameChoice headless;
  CNetNameChoice* choice = Installed();
  return choice ? *choice : headless;
}

CNetNameChoice* SetNetNameChoice(CNetNameChoice* choice) {
  CNetNameChoice* previous = Installed();
  Installed() = choice;
  return previous;
}

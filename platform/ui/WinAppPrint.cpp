// The application's current printer: the one the print and setup dialogs
// start from and keep.
#include <utility>

#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"

namespace {
// Duplicates a global block so that the application and a dialog each hold one they can free. A
// null handle or an empty block gives null.
HGLOBAL Copy(HGLOBAL h) {
  if (h == nullptr) return nullptr;
  const std::vector<BYTE> bytes = VlGlobalBytes(h);
  return bytes.empty() ? nullptr : VlGlobalFromBytes(bytes.data(), bytes.size());
}
}  // namespace

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  if (pPrintDlg == nullptr) return FALSE;
  // A printer that has gone since it was chosen gives way to the default.
  CString device;
  if (m_hDevNames != nullptr &&
      (!VlReadDevNames(m_hDevNames, nullptr, &device, nullptr) || !VlFindPrinter(device))) {
    GlobalFree(m_hDevNames);
    GlobalFree(m_hDevMode);
    m_hDevNames = m_hDevMode = nullptr;
  }
  if (m_hDevNames == nullptr) {
    CPrintDialog defaults(TRUE);
    defaults.m_pd.Flags &= ~PD_RETURNDC;
    if (!defaults.GetDefaults()) return FALSE;
    // The handles move out of the local dialog, whose fields become null, so the application is
    // their one owner from here on.
    m_hDevNames = std::exchange(defaults.m_pd.hDevNames, nullptr);
    m_hDevMode = std::exchange(defaults.m_pd.hDevMode, nullptr);
  }
  // Whatever the caller's structure held is freed before copies replace it, so it must come in
  // with null or with blocks of its own.
  if (pPrintDlg->hDevNames) GlobalFree(pPrintDlg->hDevNames);
  if (pPrintDlg->hDevMode) GlobalFree(pPrintDlg->hDevMode);
  pPrintDlg->hDevNames = Copy(m_hDevNames);
  pPrintDlg->hDevMode = Copy(m_hDevMode);
  return pPrintDlg->hDevNames != nullptr;
}

int CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  if (pPD == nullptr) return IDCANCEL;
  GetPrinterDeviceDefaults(&pPD->m_pd);
  const int answer = static_cast<int>(pPD->DoModal());
  if (answer == IDOK) SelectPrinter(Copy(pPD->m_pd.hDevNames), Copy(pPD->m_pd.hDevMode));
  return answer;
}

// Takes over both handles, which is why DoPrintDialog passes copies. Without bFreeOld the previous
// blocks are not freed here.
void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld) {
  if (bFreeOld) {
    // Passing the handle already held must not free it, since it is stored again below.
    if (m_hDevNames && m_hDevNames != hDevNames) GlobalFree(m_hDevNames);
    if (m_hDevMode && m_hDevMode != hDevMode) GlobalFree(m_hDevMode);
  }
  m_hDevNames = hDevNames;
  m_hDevMode = hDevMode;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog pd(TRUE);
  DoPrintDialog(&pd);
}

#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"

int CWinApp::DoPrintDialog(CPrintDialog* pPD) { return IDCANCEL; }
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG*) { return FALSE; }
void CWinApp::SelectPrinter(HGLOBAL, HGLOBAL, BOOL) {}
void CWinApp::OnFilePrintSetup() {}

#include "platform/ui/PrintDialog.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

struct CPrintDialog::State {};

HGLOBAL VlMakeDevNames(const CString&, const CString&, BOOL) { return nullptr; }
BOOL VlReadDevNames(HGLOBAL, CString*, CString*, CString*) { return FALSE; }
HGLOBAL VlMakeDevModeBlock(const DEVMODE&) { return nullptr; }
BOOL VlReadDevModeBlock(HGLOBAL, DEVMODE*) { return FALSE; }

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_state(std::make_unique<State>()) {
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}
CPrintDialog::~CPrintDialog() = default;
INT_PTR CPrintDialog::DoModal() { return IDCANCEL; }
BOOL CPrintDialog::GetDefaults() { return FALSE; }
CString CPrintDialog::GetDeviceName() const { return CString(); }
CString CPrintDialog::GetDriverName() const { return CString(); }
CString CPrintDialog::GetPortName() const { return CString(); }
LPDEVMODE CPrintDialog::GetDevMode() const { return nullptr; }
HDC CPrintDialog::CreatePrinterDC() { return nullptr; }
int CPrintDialog::GetCopies() const { return m_pd.nCopies; }
int CPrintDialog::GetFromPage() const { return m_pd.nFromPage; }
int CPrintDialog::GetToPage() const { return m_pd.nToPage; }
BOOL CPrintDialog::OnInitDialog() { return CDialog::OnInitDialog(); }
void CPrintDialog::OnOK() { CDialog::OnOK(); }
BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }

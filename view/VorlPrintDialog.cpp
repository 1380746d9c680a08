/*
 * Carries the print options through one round trip: OnInitDialog copies the preferences into the
 * members, DoDataExchange moves them to and from the controls, and OnOK writes them back to the
 * preferences and the device mode. Messages in between first pull the controls into the members,
 * then adjust what is enabled. Setup-only mode bypasses the options when loading, exchanging and
 * storing. Two static helpers carry a printer record to the application's printer and the dialog's
 * choice back to a record.
 */
#include "view/VorlPrintDialog.h"

#include <algorithm>
#include <cstring>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "app/settings/PrinterSettings.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"
#include "resources/PrintTemplates.h"
#include "resources/Resource.h"

IMPLEMENT_DYNAMIC(CVorlPrintDialog, CPrintDialog)

BEGIN_MESSAGE_MAP(CVorlPrintDialog, CPrintDialog)
  ON_CONTROL(BN_CLICKED, IDC_PRINT_FIT_TO_PAGE, OnFitToPage)
  ON_CONTROL(EN_CHANGE, IDC_PRINT_SCALE, OnScaleChange)
END_MESSAGE_MAP()

CVorlPrintDialog::CVorlPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CPrintDialog(bPrintSetupOnly, dwFlags, pParentWnd) {
  VlRegisterPrintTemplates();
  m_pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_PRINT);
  m_pd.lpSetupTemplateName = MAKEINTRESOURCE(IDD_PRINT_SETUP);
  m_pd.Flags |= PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE;
}

int CVorlPrintDialog::ClampScale(int scale) { return std::clamp(scale, 1, 1000); }

void CVorlPrintDialog::SelectRecordPrinter(CWinApp* app, const CPrinterSettings& record) {
  if (app == nullptr) return;
  // A stored printer that is gone falls back quietly.
  CString device = record.m_printerName;
  if (device.IsEmpty() || !VlFindPrinter(device)) device = VlDefaultPrinterName();
  // The PDF printer keeps the file the user gave it this session.
  CString port;
  CString driver, currentDevice;
  // The current port is kept only when the application already uses the same device, because
  // another printer's port does not belong to it.
  if (app->m_hDevNames != nullptr && VlReadDevNames(app->m_hDevNames, &driver, &currentDevice, &port) &&
      currentDevice != device)
    port.Empty();
  DEVMODE devMode{};
  record.ToDevMode(devMode);
  // Written after ToDevMode so that the chosen device has the last word; the structure starts
  // zeroed, so copying at most 31 characters leaves a terminator.
  std::strncpy(devMode.dmDeviceName, device.GetString(), CCHDEVICENAME - 1);
  app->SelectPrinter(VlMakeDevNames(device, port), VlMakeDevModeBlock(devMode), TRUE);
}

void CVorlPrintDialog::TakeIntoRecord(const CPrintDialog& dialog, CPrinterSettings& record) {
  record.SetFromDevMode(dialog.GetDevMode());
  // The whole name: the device mode's copy is cut to 31 characters.
  const CString device = dialog.GetDeviceName();
  if (!device.IsEmpty()) record.SetPrinterName(device);
}

void CVorlPrintDialog::DoDataExchange(CDataExchange* pDX) {
  CPrintDialog::DoDataExchange(pDX);
  // Limits the value before it goes out to the edit box. The second limit below catches what was
  // typed when the exchange runs the other way: 0 becomes 1 and 2500 becomes 1000.
  m_nScale = ClampScale(m_nScale);
  if (IsSetupOnly()) return;
  DDX_Control(pDX, IDC_PRINT_BLACK_WHITE, m_ctlBlackAndWhite);
  DDX_Control(pDX, IDC_PRINT_SCALE, m_ctlScale);
  DDX_Control(pDX, IDC_PRINT_SCALE_SPIN, m_ctlScaleSpin);
  DDX_Check(pDX, IDC_PRINT_BLACK_WHITE, m_bBlackAndWhite);
  DDX_Check(pDX, IDC_PRINT_FIT_TO_PAGE, m_bFitToPage);
  DDX_Check(pDX, IDC_PRINT_CURRENT_DATE, m_bCurrentDate);
  DDX_Check(pDX, IDC_PRINT_PAGE_NUMBER, m_bPageNumber);
  DDX_Check(pDX, IDC_PRINT_SHEET_NAME, m_bSheetName);
  DDX_Check(pDX, IDC_PRINT_SHEET_BORDER, m_bSheetBorder);
  DDX_Radio(pDX, IDC_PRINT_CURRENT_SHEET, m_nWhatToPrint);
  DDX_Text(pDX, IDC_PRINT_SCALE, m_nScale);
  m_nScale = ClampScale(m_nScale);
  // Filling the edit box raises EN_CHANGE, which OnScaleChange ignores until the first exchange
  // has finished.
  m_bAttached = true;
}

BOOL CVorlPrintDialog::OnInitDialog() {
  if (!IsSetupOnly()) {
    // Loaded before the base call, whose data exchange fills the controls from these members; the
    // steps after that call need the controls attached.
    const CPreferences& prefs = Shell().Preferences();
    m_bBlackAndWhite = prefs.BlackAndWhite != 0;
    m_bFitToPage = prefs.FitThePaper != 0;
    m_bCurrentDate = prefs.PrintDate != 0;
    m_bPageNumber = prefs.PrintPageNum != 0;
    m_bSheetName = prefs.PrintSheetName != 0;
    m_bSheetBorder = prefs.PrintBorder != 0;
    m_nScale = prefs.Scale;
    m_nWhatToPrint = prefs.AllSheets ? 1 : 0;
  }
  const BOOL result = CPrintDialog::OnInitDialog();
  if (!IsSetupOnly()) {
    TestPrinterColors();
    EnableScale();
    m_ctlScaleSpin.SetRange32(1, 1000);
  }
  return result;
}

void CVorlPrintDialog::TestPrinterColors() {
  if (IsSetupOnly() || m_ctlBlackAndWhite.GetSafeHwnd() == nullptr) return;
  CDC info;
  int colors = 0;
  const CString driver = GetDriverName(), device = GetDeviceName(), port = GetPortName();
  // If no information context can be created, colors stays 0, which forces black and white just as
  // a count of 2 does; 16 or -1 leaves the choice to the user.
  if (info.CreateIC(driver, device, port, GetDevMode())) colors = info.GetDeviceCaps(NUMCOLORS);
  // NUMCOLORS answers -1 for more than 256 colours.
  const bool color = colors < 0 || colors >= 3;
  if (!color) {
    m_bBlackAndWhite = TRUE;
    m_ctlBlackAndWhite.SetCheck(BST_CHECKED);
  }
  m_ctlBlackAndWhite.EnableWindow(color ? TRUE : FALSE);
}

void CVorlPrintDialog::EnableScale() {
  const BOOL enable = m_bFitToPage ? FALSE : TRUE;
  if (m_ctlScale.GetSafeHwnd() != nullptr) m_ctlScale.EnableWindow(enable);
  if (m_ctlScaleSpin.GetSafeHwnd() != nullptr) m_ctlScaleSpin.EnableWindow(enable);
}

void CVorlPrintDialog::OnFitToPage() {
  // EnableScale reads m_bFitToPage, so the new check state must reach the member first.
  if (!UpdateData(TRUE)) return;
  EnableScale();
}

void CVorlPrintDialog::OnPrinterChanged() {
  if (IsSetupOnly()) return;
  if (!UpdateData(TRUE)) return;
  TestPrinterColors();
}

void CVorlPrintDialog::OnScaleChange() {
  // While typing the text may be empty or out of range: the device mode
  // takes what reads as a number, limited, and no message interrupts.
  if (!m_bAttached || m_ctlScale.GetSafeHwnd() == nullptr) return;
  CString text;
  m_ctlScale.GetWindowText(text);
  char* end = nullptr;
  const long value = std::strtol(text.GetString(), &end, 10);
  if (text.IsEmpty() || end == nullptr || *end != '\0') return;
  if (DEVMODE* devMode = GetDevMode()) {
    // Limited while still a long, so that the cast to int cannot change the value: 5000 becomes
    // 1001 and then 1000, -7 becomes -1 and then 1. m_nScale keeps its old value until the next
    // exchange.
    devMode->dmScale = static_cast<SHORT>(ClampScale(static_cast<int>(std::clamp(value, -1L, 1001L))));
    devMode->dmFields |= DM_SCALE;
  }
}

void CVorlPrintDialog::OnOK() {
  // A failed exchange keeps the dialog open with nothing stored.
  if (!UpdateData(TRUE)) return;
  if (!IsSetupOnly()) {
    CPreferences& prefs = Shell().Preferences();
    prefs.BlackAndWhite = m_bBlackAndWhite ? 1 : 0;
    prefs.FitThePaper = m_bFitToPage ? 1 : 0;
    prefs.Scale = m_nScale;
    prefs.AllSheets = m_nWhatToPrint == 1 ? 1 : 0;
    prefs.PrintDate = m_bCurrentDate ? 1 : 0;
    prefs.PrintPageNum = m_bPageNumber ? 1 : 0;
    prefs.PrintSheetName = m_bSheetName ? 1 : 0;
    prefs.PrintBorder = m_bSheetBorder ? 1 : 0;
    // The record's scale is the one stored with the preferences: it takes
    // the choice too, or a preview's scale would be lost on the next start.
    prefs.PrinterSettings.m_scale = static_cast<SHORT>(m_nScale);
    if (DEVMODE* devMode = GetDevMode()) {
      devMode->dmScale = static_cast<SHORT>(m_nScale);
      // A driver takes dmScale into account only when this bit is set.
      devMode->dmFields |= DM_SCALE;
    }
  }
  CPrintDialog::OnOK();
}

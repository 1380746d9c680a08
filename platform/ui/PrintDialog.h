// The print and print setup dialogs: template dialogs on the standard
// control ids, the program's own template under PD_ENABLEPRINTTEMPLATE or
// PD_ENABLESETUPTEMPLATE, else a built-in one. They list VlPrinters(),
// edit a DEVMODE of their own and answer it, the device names and a
// printer DC for the choice.
//
// The printer list is 1139 in the print dialog and 1136 in the setup
// dialog. A printer chosen there first becomes the dialog's own (its
// DEVMODE is the new printer's, keeping the fields the printers share),
// then OnPrinterChanged tells the derived dialog, which may read the
// printer's capabilities again. The PDF printer's file is typed in field
// 1190 (browse 1191), shown only while the PDF printer is chosen. Print to
// file (1040) is always hidden: the PDF printer takes its place.
#pragma once

#include <memory>

#include "platform/gdi/DC.h"
#include "platform/gdi/DevMode.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GlobalMemory.h"

// PRINTDLG flags.
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

// The standard control ids.
constexpr int IDC_PRINT_PRINTER = 1139;   // printer list, print dialog
constexpr int IDC_SETUP_PRINTER = 1136;   // printer list, setup dialog
constexpr int IDC_SETUP_PAPER = 1137;     // paper size list
constexpr int IDC_SETUP_PORTRAIT = 1056;  // orientation, setup dialog
constexpr int IDC_SETUP_LANDSCAPE = 1057;
constexpr int IDC_PRINT_ALL = 1056;  // page range, print dialog
constexpr int IDC_PRINT_SELECTION = 1057;
constexpr int IDC_PRINT_PAGES = 1058;
constexpr int IDC_PRINT_FROM = 1152;
constexpr int IDC_PRINT_TO = 1153;
constexpr int IDC_PRINT_COPIES = 1154;
constexpr int IDC_PRINT_COLLATE = 1041;
constexpr int IDC_PRINT_TO_FILE = 1040;       // kept hidden
constexpr int IDC_PRINT_SETUP_BUTTON = 1024;  // hidden: no driver dialog
constexpr int IDC_PRINT_OUTPUT_FILE = 1190;   // the PDF printer's file
constexpr int IDC_PRINT_OUTPUT_BROWSE = 1191;

struct PRINTDLG {
  DWORD lStructSize = sizeof(PRINTDLG);
  HWND hwndOwner = nullptr;
  HGLOBAL hDevMode = nullptr;   // a DEVMODE block
  HGLOBAL hDevNames = nullptr;  // a DEVNAMES block
  HDC hDC = nullptr;            // with PD_RETURNDC / PD_RETURNIC; the dialog owns it
  DWORD Flags = 0;
  WORD nFromPage = 0xFFFF;
  WORD nToPage = 0xFFFF;
  WORD nMinPage = 1;
  WORD nMaxPage = 0xFFFF;
  WORD nCopies = 1;
  HINSTANCE hInstance = nullptr;
  LPARAM lCustData = 0;
  LPCTSTR lpPrintTemplateName = nullptr;  // MAKEINTRESOURCE(id)
  LPCTSTR lpSetupTemplateName = nullptr;
};
using LPPRINTDLG = PRINTDLG*;

// A DEVNAMES block for a printer: driver VL_PRINTER_DRIVER, the device
// name, the port (the PDF printer's file); and its three names back.
HGLOBAL VlMakeDevNames(const CString& device, const CString& port, BOOL isDefault = FALSE);
BOOL VlReadDevNames(HGLOBAL hDevNames, CString* driver, CString* device, CString* port);
// A DEVMODE block holding a copy of devMode, and a copy of one back.
HGLOBAL VlMakeDevModeBlock(const DEVMODE& devMode);
BOOL VlReadDevModeBlock(HGLOBAL hDevMode, DEVMODE* devMode);

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  // Frees hDevMode, hDevNames and the DC of m_pd.
  ~CPrintDialog() override;

  PRINTDLG m_pd;

  // Shows the dialog (print, or setup under PD_PRINTSETUP). On IDOK m_pd
  // holds the printer (new DEVMODE and DEVNAMES blocks, the old ones
  // freed), the range and copies, and a DC under PD_RETURNDC/IC. With
  // PD_RETURNDEFAULT nothing shows: the default printer's blocks are made.
  INT_PTR DoModal() override;
  // The default printer's DEVMODE and DEVNAMES into m_pd, nothing shown.
  BOOL GetDefaults();

  // Of the choice (m_pd's blocks); also while the dialog shows, of the
  // printer chosen in the list and the dialog's own DEVMODE. GetDevMode
  // answers the dialog's copy of m_pd.hDevMode: what is changed through it
  // stays until another block is put in m_pd (DoModal starts from it, OK
  // writes it into the new block), so a derived DoModal may seed it before
  // calling this one's.
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  LPDEVMODE GetDevMode() const;
  // m_pd.hDC after PD_RETURNDC, else null.
  HDC GetPrinterDC() const { return m_pd.hDC; }
  // A new printer DC for the choice, owned by the dialog (m_pd.hDC; the
  // one before is deleted). Attach it to a CDC, detach it when done.
  HDC CreatePrinterDC();
  // Our own: hands the DC of m_pd.hDC over to the caller (DeleteDC).
  HDC ReleasePrinterDC();

  int GetCopies() const;
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  int GetFromPage() const;
  int GetToPage() const;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Our own: a printer was chosen in the list; the dialog's DEVMODE and
  // names are already the new printer's.
  virtual void OnPrinterChanged() {}
  BOOL IsSetupOnly() const { return (m_pd.Flags & PD_PRINTSETUP) != 0; }
  // The id of the printer list of this dialog's kind.
  int PrinterListId() const { return IsSetupOnly() ? IDC_SETUP_PRINTER : IDC_PRINT_PRINTER; }

 private:
  struct State;
  void SelectPrinterInList(const CString& name);
  void PrinterChosen();
  void ShowOutputField();
  BOOL ReadControls();
  std::unique_ptr<State> m_state;
  VlGdiDevicePtr m_ownedDC;
};

// The print dialog over a PRINTDLG of the caller's: on TRUE the blocks and
// the DC it holds are the caller's (GlobalFree, DeleteDC); the old blocks
// are freed. FALSE when cancelled or the template is missing.
BOOL PrintDlg(LPPRINTDLG lppd);

// The box a running print job shows (Cancel ends the job at the next
// page), null while none runs.
CDialog* VlCurrentPrintCancelBox();

// The built-in templates' ids (used when no program template is given).
constexpr UINT VL_IDD_PRINT_BUILTIN = 0x7701;
constexpr UINT VL_IDD_PRINTSETUP_BUILTIN = 0x7702;

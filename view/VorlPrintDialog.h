// The program's print dialog: the window layer's print dialog on the
// program's templates with the print options (colours, scale, what to
// print), and in setup-only mode the program's "Print Setup". It also
// keeps the printer record and the application's printer in step.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/PrintDialog.h"

class CPrinterSettings;
class CWinApp;

class CVorlPrintDialog : public CPrintDialog {
  DECLARE_DYNAMIC(CVorlPrintDialog)

 public:
  // The flags of the program's print job.
  static constexpr DWORD kPrintFlags =
      PD_ALLPAGES | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
  // The flags of its print setup.
  static constexpr DWORD kSetupFlags =
      PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;

  // With the program's templates (475 and 1539) enabled.
  explicit CVorlPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = kPrintFlags,
                            CWnd* pParentWnd = nullptr);

  CButton m_ctlBlackAndWhite;
  CEdit m_ctlScale;
  CSpinButtonCtrl m_ctlScaleSpin;
  BOOL m_bBlackAndWhite = FALSE;
  BOOL m_bFitToPage = FALSE;
  BOOL m_bCurrentDate = FALSE;
  BOOL m_bPageNumber = FALSE;
  BOOL m_bSheetName = FALSE;
  BOOL m_bSheetBorder = FALSE;
  int m_nScale = 100;
  int m_nWhatToPrint = 0;  // 0 the current sheet, 1 the document

  // Percent, limited to 1 ... 1000.
  static int ClampScale(int scale);

  // The application's printer becomes the record's: its device settings,
  // and its printer while that still exists, else the system's default,
  // else the PDF printer.
  static void SelectRecordPrinter(CWinApp* app, const CPrinterSettings& record);
  // The record takes the dialog's device settings and printer name.
  static void TakeIntoRecord(const CPrintDialog& dialog, CPrinterSettings& record);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPrinterChanged() override;

 protected:
  afx_msg void OnFitToPage();
  afx_msg void OnScaleChange();
  DECLARE_MESSAGE_MAP()

 private:
  // Fewer than 3 colours force black and white: the box is checked and
  // disabled; otherwise it is enabled.
  void TestPrinterColors();
  void EnableScale();
  bool m_bAttached = false;
};

// The name of a wire that meets a bus: one of the sheet's net names or a
// new one. Also the proposal of the next tap's name from the last one.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"

class CNet;
class CSheet;

// The last run of decimal digits in a text: its start and length; FALSE
// when the text has no digit.
BOOL FindLastDigitRun(const CString& text, int& start, int& length);
// The value of a run of digits, saturating at `cap`: any length is safe.
unsigned ParseDigitRun(const char* digits, int length, unsigned cap);
// The name proposed for the next bus tap: the last digit run plus one (at
// most 2000000000), else "1" appended; an empty name stays empty.
CString ProposeBusTapName(const CString& last);

class CNetNameDlg : public CDialog {
 public:
  explicit CNetNameDlg(CWnd* parent = nullptr);

  CString m_strNetName;
  CSheet* m_pSheet = nullptr;
  // The chosen net, owned by the document; null until OK.
  CNet* m_pNet = nullptr;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The main frame's status bar, also the progress display of long
// operations: the information text and the progress go to the message
// pane, repainted only when what shows changes.
#pragma once

#include "platform/qsgen/StatusBar.h"
#include "platform/ui/StatusBar.h"

class CMainStatusBar : public CStatusBar, public CQSStatusBar {
 public:
  void SetTextInfo(const char* text) override;
  void StartProgress(LONGLONG low, LONGLONG high) override;
  void SetCurrentPos(LONGLONG pos) override;
  void EndProgress() override;

  // The progress in percent while one runs, else -1.
  int GetProgressPercent() const { return m_running ? m_percent : -1; }

 private:
  void ShowProgress();

  CString m_info;
  LONGLONG m_low = 0;
  LONGLONG m_high = 0;
  int m_percent = 0;
  bool m_running = false;
};

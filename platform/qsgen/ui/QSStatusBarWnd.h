// The main frame's status bar as the framework module shows it: the panes
// of a status bar, and a progress bar over the message pane while a long
// operation reports its progress. The bar repaints at once as the progress
// moves (no message loop runs during such an operation), but only when the
// shown bar changes, so a million small steps cost a few hundred paints.
#pragma once

#include "platform/qsgen/StatusBar.h"
#include "platform/ui/StatusBar.h"

class CProgressCtrl;

class CQSStatusBarWnd : public CStatusBar, public CQSStatusBar {
  DECLARE_DYNAMIC(CQSStatusBarWnd)

 public:
  // The steps of the shown bar.
  static constexpr int kSteps = 200;

  CQSStatusBarWnd();
  ~CQSStatusBarWnd() override;

  // The message pane's text, shown at once.
  void SetTextInfo(const char* text) override;
  void StartProgress(LONGLONG low, LONGLONG high) override;
  void SetCurrentPos(LONGLONG pos) override;
  void EndProgress() override;

  bool InProgress() const { return m_inProgress; }
  // The step (0 .. kSteps) the bar shows, and how often it was repainted.
  int GetShownStep() const { return m_shownStep; }
  int GetProgressPaints() const { return m_paints; }

 private:
  void ShowStep(int step);
  CProgressCtrl* m_progress = nullptr;
  bool m_inProgress = false;
  LONGLONG m_low = 0;
  LONGLONG m_high = 0;
  int m_shownStep = -1;
  int m_paints = 0;
};

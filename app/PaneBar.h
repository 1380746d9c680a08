// A docking pane of the main frame: a bar with a title that docks on any
// side, is shown and hidden by its command and keeps its visibility under
// its state name.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/ControlBar.h"

class CFrameWnd;

class CPaneBar : public CControlBar {
 public:
  // Docked on the left by default; width in pixels.
  BOOL Create(CFrameWnd* pParent, const char* title, UINT nID, int width = 180);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // The state under its name: section "<name>", value "Visible".
  void LoadState(const char* name);
  void SaveState(const char* name) const;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  int m_width = 180;
};

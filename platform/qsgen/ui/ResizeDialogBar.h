// A docking pane made from a dialog template: the template's controls are
// the bar's children (GetDlgItem finds them), its caption the bar's title.
// The user resizes it where it docks; its size is kept as a named state.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ControlBar.h"

class CResizeDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CResizeDialogBar)

 public:
  CResizeDialogBar();
  ~CResizeDialogBar() override;

  // nResizeStyle: how the pane resizes where it docks (4: both ways, as
  // the main frame's panes).
  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID, int nResizeStyle = 4);

  // The size it shows at, in pixels; the template's until changed.
  CSize GetPaneSize() const;
  void SetPaneSize(CSize size);
  int GetResizeStyle() const { return m_nResizeStyle; }

  // The pane's size under section "<name>" (entry "Pane"), as versioned
  // text. LoadState answers FALSE, keeping the size, for a missing or
  // damaged state.
  void SaveState(const char* lpszProfileName) const;
  BOOL LoadState(const char* lpszProfileName);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  CSize m_sizeDefault{0, 0};
  CSize m_size{0, 0};
  int m_nResizeStyle = 4;
  UINT m_nIDTemplate = 0;
  std::vector<std::unique_ptr<CWnd>> m_controls;
};

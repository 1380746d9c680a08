// The status bar: panes of text along the frame's bottom. Pane 0 is the
// message pane (idle text 57345 "For Help, press F1", fly-by prompts,
// SetMessageText); indicator panes show their string while their update
// handler enables them (Caps, Num and Scroll Lock by the key states).
#pragma once

#include <vector>

#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameworkIds.h"

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT ID_SEPARATOR = 0;

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar();
  ~CStatusBar() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                      UINT nID = 0xE801);
  // One pane per id: ID_SEPARATOR (0) panes are blank; others show string
  // id and are updated through the command id (indicators).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate = TRUE);
  void GetItemRect(int nIndex, LPRECT lpRect) const;

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  // The shown text of a pane: its text, or nothing while disabled.
  CString GetShownPaneText(int nIndex) const;

  struct Pane {
    UINT nID = 0;
    UINT nStyle = 0;
    int cxText = 0;
    CString text;
  };

 protected:
  void SyncPanes();
  std::vector<Pane> m_panes;

 private:
  struct Impl;
  Impl* m_statusImpl = nullptr;
};

// The key indicator panes' ids and texts.
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT ID_INDICATOR_OVR = 0xE704;
constexpr UINT ID_INDICATOR_REC = 0xE705;

// Control bars: windows docked on a frame's sides (toolbars, the status
// bar, panes). A bar belongs to its frame's m_listControlBars, is updated
// at idle through its owner's command handlers, and keeps its side, row and
// visibility in the frame's bar state.
#pragma once

#include "platform/ui/Wnd.h"

class CFrameWnd;

// Bar styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle);
  // The sides the bar may dock on (CBRS_ALIGN_*).
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockingStyle() const { return m_dwDockStyle; }
  BOOL IsFloating() const;
  BOOL IsVisible() const;
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  // The side it docks on now (AFX_IDW_DOCKBAR_*), 0 when not docked.
  UINT GetDockSide() const { return m_nDockSide; }
  // Its row on that side (0 nearest the client edge's far end) and order.
  int GetDockRow() const { return m_nDockRow; }
  int GetDockColumn() const { return m_nDockColumn; }

  // Runs the update handlers of the bar's items against pTarget.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}
  // The size it wants docked horizontally (bHorz) or vertically.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  // Called when a frame lays it out again.
  virtual void OnBarShown(BOOL bShow) {}

  void PostNcDestroy() override;
  BOOL DestroyWindow() override;

  // The bar's window is a child of the frame's dock area; the frame calls
  // these as it docks the bar.
  void SetDockPlace(UINT side, int row, int column);
  void SetDockSite(CFrameWnd* pFrame);

  BOOL m_bAutoDelete = FALSE;
  // The bar's CBRS_ styles (the window's own style is CWnd's).
  DWORD m_dwStyle = 0;
  // Shown (ShowControlBar), whether or not its frame shows now.
  bool m_barVisible = true;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;
  CWnd* m_pOwnerBar = nullptr;

 protected:
  // Joins the frame's list; the subclasses call it from Create.
  BOOL AttachToFrame(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

  UINT m_nDockSide = 0;
  int m_nDockRow = 0;
  int m_nDockColumn = 0;
  bool m_inFrameList = false;
};

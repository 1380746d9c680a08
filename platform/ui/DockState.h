// The layout of a frame's control bars as kept between runs: for each bar
// its id, visibility, side, row and place in the row, or its floating
// place. Kept in the settings store as versioned text; a state that is
// damaged, of another version or that names a bar twice reads as none, so
// the frame keeps its default layout.
#pragma once

#include <vector>

#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

struct CControlBarInfo {
  UINT m_nBarID = 0;
  BOOL m_bVisible = TRUE;
  BOOL m_bFloating = FALSE;
  UINT m_nDockSide = 0;  // AFX_IDW_DOCKBAR_TOP ... ; 0 floating or hidden
  int m_nRow = 0;
  int m_nColumn = 0;
  CPoint m_pointPos{0, 0};  // floating place
  CSize m_size{0, 0};       // size of a sizeable bar, 0 when fixed

  bool operator==(const CControlBarInfo&) const = default;
};

class CDockState {
 public:
  static constexpr int kVersion = 1;

  std::vector<CControlBarInfo> m_arrBarInfo;

  CString ToText() const;
  // FALSE, with the state emptied, for text that is not a whole state of
  // this version.
  BOOL FromText(const CString& text);
  // Section "<name>-Summary", entry "Layout".
  void SaveState(const char* lpszProfileName) const;
  BOOL LoadState(const char* lpszProfileName);
  void Clear() { m_arrBarInfo.clear(); }
  const CControlBarInfo* Find(UINT nBarID) const;
};

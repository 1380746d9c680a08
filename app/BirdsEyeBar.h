// The bird's-eye pane: the whole sheet of the active view in small. Until
// its picture is built the pane stays empty; it remembers the view it
// follows.
#pragma once

#include "app/PaneBar.h"

class CPardoView;
class CPtrArray;

class CBirdsEyeBar : public CPaneBar {
 public:
  // null: the pane shows nothing.
  void SetView(CPardoView* view) { m_pView = view; }
  CPardoView* GetView() const { return m_pView; }
  void Redraw() {}
  void RedrawFrame(int mode) {}
  void InvalidateObjects(const CPtrArray& objects) {}
  void InvalidateRect(const CRect& rect) {}

 private:
  CPardoView* m_pView = nullptr;
};

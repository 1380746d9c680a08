// Which editing view shows which sheet. The views register here, so a
// sheet finds its view, hands it the areas an undo step repainted and its
// window, without knowing the view's type.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"

class CPardoView;
class CPtrArray;
class CSheet;
class CWnd;

class CSheetViewLink {
 public:
  virtual ~CSheetViewLink() = default;
  virtual CPardoView* GetPardoView() = 0;
  virtual CWnd* GetViewWindow() = 0;
  // Takes the rectangles (CVlRect*, now the view's) and repaints them.
  virtual void RepaintAreas(CPtrArray& areas) = 0;
};

class CSheetViews {
 public:
  // The view shows the sheet from now on (null: none).
  void Set(CSheetViewLink* view, CSheet* sheet);
  void Remove(CSheetViewLink* view);
  // The first registered view showing the sheet; null when none.
  CSheetViewLink* Find(const CSheet* sheet) const;
  // Every view showing a sheet of the given list.
  std::vector<CSheetViewLink*> All() const;

 private:
  struct Entry {
    CSheetViewLink* view;
    CSheet* sheet;
  };
  std::vector<Entry> m_entries;
};

CSheetViews& SheetViews();

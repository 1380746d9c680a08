// A list box of line styles: each entry's item data is a style (0 solid,
// 1 dashed, 2 dotted, 3 dash-dot), drawn as a sample across the entry.
#pragma once

#include "platform/ui/Controls.h"

class CLineStyleListBox : public CListBox {
  DECLARE_DYNAMIC(CLineStyleListBox)

 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  // The drawing of one entry on any DC (DrawItem's work).
  static void DrawEntry(CDC* dc, const DRAWITEMSTRUCT& item);
};

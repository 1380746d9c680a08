// A combo box whose entries are colours: each entry's item data is a
// COLORREF, drawn as a framed swatch; the text is not shown.
#pragma once

#include "platform/ui/Controls.h"

class CColorComboBox : public CComboBox {
  DECLARE_DYNAMIC(CColorComboBox)

 public:
  // The template may declare a plain combo box.
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The drawing of one entry on any DC (DrawItem's work).
  static void DrawEntry(CDC* dc, const DRAWITEMSTRUCT& item);
};

/*
 * Paints each combo entry as a swatch straight from its item data, with a focus rectangle for the
 * selection.
 */
#include "app/controls/ColorComboBox.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

IMPLEMENT_DYNAMIC(CColorComboBox, CComboBox)

void CColorComboBox::PreSubclassWindow() {
  // Without this style the window system would draw the entries itself and not ask DrawItem.
  ModifyStyle(0, CBS_OWNERDRAWFIXED);
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  if (CDC* dc = VlOwnerDrawDC(item->hDC)) DrawEntry(dc, *item);
}

void CColorComboBox::DrawEntry(CDC* dc, const DRAWITEMSTRUCT& item) {
  if (dc == nullptr || (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0) return;
  CRect swatch(item.rcItem);
  // Leaves a two-pixel margin: an entry of 40 by 16 gets a swatch of 36 by 12.
  swatch.DeflateRect(2, 2);
  CBrush fill(static_cast<COLORREF>(item.itemData));
  dc->FillRect(&swatch, &fill);
  CBrush black(RGB(0, 0, 0));
  dc->FrameRect(&swatch, &black);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // A focus rectangle is drawn by inversion, so a second one erases the first. A selection change
  // therefore draws it both on gaining and on losing the selection, while a full redraw needs it
  // only for a selected entry.
  if (item.itemAction == ODA_SELECT || (item.itemAction == ODA_DRAWENTIRE && selected)) {
    CRect full(item.rcItem);
    dc->DrawFocusRect(&full);
  }
}

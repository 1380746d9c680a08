/*
 * Draws each list entry as a sample of its line style and orders entries by the style number.
 * DrawItem finds the DC and leaves the drawing to DrawEntry, which clears the entry first and then
 * draws the sample in the text colour.
 */
#include "app/controls/LineStyleListBox.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

IMPLEMENT_DYNAMIC(CLineStyleListBox, CListBox)

void CLineStyleListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  if (CDC* dc = VlOwnerDrawDC(item->hDC)) DrawEntry(dc, *item);
}

void CLineStyleListBox::DrawEntry(CDC* dc, const DRAWITEMSTRUCT& item) {
  if (dc == nullptr) return;
  const CRect r(item.rcItem);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF face = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  CPen facePen(PS_SOLID, 1, face);
  CBrush faceBrush(face);
  CPen* oldPen = dc->SelectObject(&facePen);
  CBrush* oldBrush = dc->SelectObject(&faceBrush);
  // Pen and brush share the face colour, so the outline leaves no visible border around the entry.
  dc->Rectangle(&r);
  CPen inkPen(PS_SOLID, 1, ink);
  CBrush inkBrush(ink);
  dc->SelectObject(&inkPen);
  dc->SelectObject(&inkBrush);
  // The sample is a band six high around the middle: an entry from 10 to 26 has its middle at 18
  // and the band from 15 to 21.
  const int middle = r.top + (r.bottom - r.top) / 2;
  const int top = middle - 3, bottom = middle + 3;
  const int left = r.left, right = r.right;
  switch (static_cast<int>(item.itemData)) {
    case 0:
      dc->Rectangle(left + 10, top, right - 10, bottom);
      break;
    case 1: {
      // Five bars, each ending 10 short of the next one's start. An entry 110 wide gives w = 20
      // and bars at 10 to 20, 30 to 40 and on to 90 to 100.
      const int w = (right - left - 10) / 5;
      for (int k = 0; k < 5; ++k) dc->Rectangle(left + 10 + k * w, top, left + (k + 1) * w, bottom);
      break;
    }
    case 2: {
      // Ten dots, each 6 wide. At a width of 110 the step is 10, so they start at 10, 20 and on to
      // 100.
      const int s = (right - left - 10) / 10;
      for (int k = 0; k < 10; ++k) dc->Ellipse(left + 10 + k * s, top, left + 16 + k * s, bottom);
      break;
    }
    case 3: {
      // Steps go in threes: a dot, a dash, then nothing, as the dash reaches into the third step.
      // At a width of 210 the step is 20: a dot at 10 to 16, a dash at 30 to 60, the next dot at
      // 70.
      const int s = (right - left - 10) / 10;
      for (int k = 0; k < 10; ++k) {
        if (k % 3 == 0)
          dc->Ellipse(left + 10 + k * s, top, left + 16 + k * s, bottom);
        else if (k % 3 == 1)
          dc->Rectangle(left + 10 + k * s, top, left + (k + 2) * s, bottom);
      }
      break;
    }
    default:
      // An unknown style leaves the cleared entry without a sample.
      break;
  }
  // The old objects go back in before the local pens and brushes are destroyed, which must not
  // happen while the DC still uses them.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

int CLineStyleListBox::CompareItem(LPCOMPAREITEMSTRUCT item) {
  if (item == nullptr) return 0;
  // Compared rather than subtracted, so no difference can overflow; equal styles answer 0.
  const auto a = static_cast<long long>(item->itemData1);
  const auto b = static_cast<long long>(item->itemData2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

/*
 * Draws one line with a pen made for the call.
 */
#include "app/controls/PreviewLine.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

void CPreviewLine::Draw(CDC* dc, COLORREF color) {
  if (dc == nullptr) return;
  CPen pen(m_nPenStyle, m_nWidth, color);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(m_nRop);
  dc->MoveTo(m_x1, m_y1);
  dc->LineTo(m_x2, m_y2);
  dc->SetROP2(oldRop);
  // Must come before the local pen is destroyed. The DC's current position is not put back.
  dc->SelectObject(oldPen);
}

/*
 * Draws the collected points as one closed, filled shape or as an open line.
 */
#include "app/controls/PreviewPolygon.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

void CPreviewPolygon::Draw(CDC* dc, COLORREF color) {
  if (dc == nullptr || m_points.empty()) return;
  CPen pen(m_nPenStyle, m_nWidth, color);
  CBrush brush(color);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const int oldRop = dc->SetROP2(m_nRop);
  const int count = static_cast<int>(m_points.size());
  // Polygon joins the last point to the first and fills with the brush; Polyline does neither, so
  // the brush has no effect there.
  if (m_bFilled)
    dc->Polygon(m_points.data(), count);
  else
    dc->Polyline(m_points.data(), count);
  dc->SetROP2(oldRop);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

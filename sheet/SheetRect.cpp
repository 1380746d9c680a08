/*
 * Gives the shared remark behaviour its rectangle: four thin edge boxes replace the single repaint
 * box, and the corners are put in order after a transform has been undone.
 */
#include "sheet/SheetRect.h"

#include "model/VlLine.h"
#include "platform/mfc/Arrays.h"

// CSchemaPart is named as the base because CRemarkGraphic declares no runtime class.
IMPLEMENT_SERIAL(CSheetRect, CSchemaPart, VERSIONABLE_SCHEMA | CSchemaPart::kSchema)

CSheetRect::CSheetRect() {
  m_rect.Set(0, 0, 0, 0, 0, kDefaultLineWidth, kDefaultColor);
}

CSheetRect::CSheetRect(const CVlRect& rect) : m_rect(rect) {}

CString CSheetRect::GetPropertiesCaption() const {
  return CString("Rectangle properties");
}

void CSheetRect::CollectScreenAreas(CPtrArray* areas) const {
  if (areas == nullptr) return;
  const CDrawPoint& c0 = m_rect.GetPoint(0);
  const CDrawPoint& c2 = m_rect.GetPoint(2);
  // Top, right, bottom, left: each edge as a line with the rectangle's pen.
  const POINT edges[4][2] = {{{c0.x, c0.y}, {c2.x, c0.y}},
                             {{c2.x, c0.y}, {c2.x, c2.y}},
                             {{c2.x, c2.y}, {c0.x, c2.y}},
                             {{c0.x, c2.y}, {c0.x, c0.y}}};
  for (const auto& edge : edges) {
    CVlLine line;
    line.Set(edge[0].x, edge[0].y, edge[1].x, edge[1].y, m_rect.GetPenStyle(),
             m_rect.GetLineWidth(), m_rect.GetLineColor());
    const CRect box = line.GetBBoxObject(TRUE);
    // Allocated per edge; whoever receives the array has to free the boxes.
    areas->Add(new CVlRect(box.left, box.bottom, box.right, box.top));
  }
}

void CSheetRect::FinishInverseTransform(int) {
  m_rect.Normalize();
}

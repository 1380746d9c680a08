/*
 * Collects lines and polygons in one list and draws them in a single colour. Each AddPrimitive
 * wraps its shape in a Primitive, so both kinds keep their common order.
 */
#include "app/controls/ColorItem.h"

#include "app/controls/PreviewLine.h"
#include "app/controls/PreviewPolygon.h"

// A line or a polygon, in the order added.
struct CColorItem::Primitive {
  // Exactly one of the two pointers is set, as each AddPrimitive fills its own and refuses null.
  std::unique_ptr<CPreviewLine> line;
  std::unique_ptr<CPreviewPolygon> polygon;
};

CColorItem::CColorItem() = default;
CColorItem::CColorItem(const CColorInfo& info) : m_info(info) {}
CColorItem::~CColorItem() = default;

void CColorItem::AddPrimitive(std::unique_ptr<CPreviewLine> line) {
  if (!line) return;
  auto p = std::make_unique<Primitive>();
  p->line = std::move(line);
  m_primitives.push_back(std::move(p));
}

void CColorItem::AddPrimitive(std::unique_ptr<CPreviewPolygon> polygon) {
  if (!polygon) return;
  auto p = std::make_unique<Primitive>();
  p->polygon = std::move(polygon);
  m_primitives.push_back(std::move(p));
}

void CColorItem::DeleteAllPrimitives() { m_primitives.clear(); }

void CColorItem::Draw(CDC* dc) {
  // Read afresh on each call, so a change to m_info shows at the next drawing. The current colours
  // kept for the Colors page play no part here.
  const COLORREF color = m_info.GetColor();
  for (auto& p : m_primitives) {
    if (p->line) p->line->Draw(dc, color);
    if (p->polygon) p->polygon->Draw(dc, color);
  }
}

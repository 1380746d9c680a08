/*
 * Makes a closed, fillable shape of the polyline by adding the fill to what the base class stores,
 * compares and copies.
 */
#include "platform/qsdraw/Polygon.h"

IMPLEMENT_SERIAL(CPolygon, CPolyLine, VERSIONABLE_SCHEMA | 1)

void CPolygon::Serialize(CArchive& ar) {
  CPolyLine::Serialize(ar);
  m_fill.Serialize(ar);
}

BOOL CPolygon::IsEqual(const CDrawObject& other) const {
  const auto* polygon = dynamic_cast<const CPolygon*>(&other);
  return polygon && CPolyLine::IsEqual(other) && m_fill == polygon->m_fill;
}

void CPolygon::CopyFrom(const CDrawObject& other) {
  CPolyLine::CopyFrom(other);
  if (const auto* polygon = dynamic_cast<const CPolygon*>(&other)) m_fill = polygon->m_fill;
}

void CPolygon::GetOutline(std::vector<POINT>& outline, BOOL& closed) const {
  CPolyLine::GetOutline(outline, closed);
  // Set after the base call, which receives the same flag and would otherwise have the last word.
  closed = TRUE;
}

BOOL CPolygon::GetFillForDraw(COLORREF& color) const {
  color = m_fill.color;
  return m_fill.state;
}

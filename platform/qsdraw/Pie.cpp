/*
 * Closes the arc's outline into a sector and gives it a fill; storing, comparing and copying
 * handle the arc's part first, then the fill.
 */
#include "platform/qsdraw/Pie.h"

IMPLEMENT_SERIAL(CPie, CArc, VERSIONABLE_SCHEMA | 1)

void CPie::Serialize(CArchive& ar) {
  CArc::Serialize(ar);
  m_fill.Serialize(ar);
}

BOOL CPie::IsEqual(const CDrawObject& other) const {
  const auto* pie = dynamic_cast<const CPie*>(&other);
  return pie && CArc::IsEqual(other) && m_fill == pie->m_fill;
}

void CPie::CopyFrom(const CDrawObject& other) {
  CArc::CopyFrom(other);
  if (const auto* pie = dynamic_cast<const CPie*>(&other)) m_fill = pie->m_fill;
}

void CPie::GetOutline(std::vector<POINT>& outline, BOOL& closed) const {
  closed = FALSE;
  if (m_points.size() < 3) {
    CDrawObject::GetOutline(outline, closed);
    return;
  }
  ArcOutline(outline);
  closed = TRUE;
  // Equal first and last points mean a full turn: the repeat is dropped, since closed already
  // joins the ends. Otherwise the centre, point 2, is appended and makes both radials.
  const bool fullCircle = outline.size() > 1 && outline.front().x == outline.back().x &&
                          outline.front().y == outline.back().y;
  if (fullCircle)
    outline.pop_back();
  else if (outline.size() > 1)
    outline.push_back(m_points[2]);
}

BOOL CPie::GetFillForDraw(COLORREF& color) const {
  color = m_fill.color;
  return m_fill.state;
}

/*
 * Keeps a box as four corner points plus a fill and rebuilds the corners whenever one moves. Set,
 * PlacePoint and ChangeCtrlPoint write the points; sorting and outlining read them back through
 * GetBox, which looks only at corners 0 and 2. With a point count that is not a box's, moving,
 * placing and outlining fall back to CDrawObject.
 */
#include "platform/qsdraw/TwoPointObject.h"

IMPLEMENT_SERIAL(CTwoPointObject, CDrawObject, VERSIONABLE_SCHEMA | 1)

void CTwoPointObject::Set(int x1, int y1, int x2, int y2) {
  m_points = {CDrawPoint(x1, y1), CDrawPoint(x2, y1), CDrawPoint(x2, y2), CDrawPoint(x1, y2)};
}

void CTwoPointObject::Set(int x1, int y1, int x2, int y2, int penStyle, int lineWidth,
                          COLORREF color) {
  Set(x1, y1, x2, y2);
  m_penStyle = penStyle;
  m_lineWidth = lineWidth;
  m_lineColor = color;
}

void CTwoPointObject::Serialize(CArchive& ar) {
  // The base part goes before the fill in both directions, so stored data is read back in the
  // order it was written.
  CDrawObject::Serialize(ar);
  m_fill.Serialize(ar);
}

void CTwoPointObject::ChangeCtrlPoint(int i, int x, int y) {
  if (m_points.size() != 4 || i < 0 || i > 3) {
    CDrawObject::ChangeCtrlPoint(i, x, y);
    return;
  }
  const CDrawPointList old = m_points;
  const int opp = (i + 2) % 4;
  const int n1 = (i + 1) % 4, n3 = (i + 3) % 4;
  // Which neighbour shares its x with corner i depends on how the box was
  // turned; a flat box leaves it open, and then the first neighbour takes x.
  const bool n1SharesX = old[n1].x == old[i].x && old[n1].y == old[opp].y;
  // Corners (0,0) (10,0) (10,5) (0,5), corner 0 moved to (2,1): corner 1 does not share its x, so
  // it becomes (10,1) and corner 3 becomes (2,5).
  m_points[i] = CDrawPoint(x, y);
  const CDrawPoint& o = old[opp];
  m_points[n1] = n1SharesX ? CDrawPoint(x, o.y) : CDrawPoint(o.x, y);
  m_points[n3] = n1SharesX ? CDrawPoint(o.x, y) : CDrawPoint(x, o.y);
}

void CTwoPointObject::PlacePoint(int x, int y) {
  if (m_points.empty())
    Set(x, y, x, y);
  else if (m_points.size() == 4)
    ChangeCtrlPoint(2, x, y);
  else
    CDrawObject::PlacePoint(x, y);
}

void CTwoPointObject::SortCtrlPoints() {
  CRect box;
  // Corner 0 ends up top left whichever way the box was dragged, so corner numbers may change
  // their place.
  if (GetBox(box)) Set(box.left, box.top, box.right, box.bottom);
}

BOOL CTwoPointObject::IsEqual(const CDrawObject& other) const {
  const auto* box = dynamic_cast<const CTwoPointObject*>(&other);
  return box && CDrawObject::IsEqual(other) && m_fill == box->m_fill;
}

void CTwoPointObject::CopyFrom(const CDrawObject& other) {
  CDrawObject::CopyFrom(other);
  if (const auto* box = dynamic_cast<const CTwoPointObject*>(&other)) m_fill = box->m_fill;
}

BOOL CTwoPointObject::GetBox(CRect& box) const {
  if (m_points.size() < 3) return FALSE;
  box = CRect(m_points[0].x, m_points[0].y, m_points[2].x, m_points[2].y);
  box.NormalizeRect();
  return TRUE;
}

void CTwoPointObject::GetOutline(std::vector<POINT>& outline, BOOL& closed) const {
  CRect box;
  if (!GetBox(box)) {
    CDrawObject::GetOutline(outline, closed);
    return;
  }
  outline = {
      {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  closed = TRUE;
}

BOOL CTwoPointObject::GetFillForDraw(COLORREF& color) const {
  color = m_fill.color;
  return m_fill.state;
}

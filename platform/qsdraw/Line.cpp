/*
 * Sets a line's ends by replacing the whole point list, so points from an earlier use are dropped.
 */
#include "platform/qsdraw/Line.h"

IMPLEMENT_SERIAL(CLine, CDrawObject, VERSIONABLE_SCHEMA | 1)

void CLine::Set(int x1, int y1, int x2, int y2) {
  m_points = {CDrawPoint(x1, y1), CDrawPoint(x2, y2)};
}

void CLine::Set(int x1, int y1, int x2, int y2, int penStyle, int lineWidth, COLORREF color) {
  Set(x1, y1, x2, y2);
  m_penStyle = penStyle;
  m_lineWidth = lineWidth;
  m_lineColor = color;
}

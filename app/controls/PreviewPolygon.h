// A polygon (filled) or open polyline of a colour preview picture, drawn
// in its group's colour.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"

class CDC;

class CPreviewPolygon : public CObject {
 public:
  virtual void Draw(CDC* dc, COLORREF color);
  void AddPoint(int x, int y) { m_points.push_back(POINT{x, y}); }
  int GetPointCount() const { return static_cast<int>(m_points.size()); }

  int m_nWidth = 1;
  int m_nPenStyle = 0;  // PS_SOLID
  int m_nRop = 13;      // R2_COPYPEN
  BOOL m_bFilled = TRUE;

 private:
  std::vector<POINT> m_points;
};

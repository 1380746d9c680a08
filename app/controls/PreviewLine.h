// A line of a colour preview picture, drawn in its group's colour.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/AfxTypes.h"

class CDC;

class CPreviewLine : public CObject {
 public:
  CPreviewLine() = default;
  CPreviewLine(int x1, int y1, int x2, int y2) : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

  // A pen of the style and width in the colour, with the line's raster
  // operation; the DC's own are given back.
  virtual void Draw(CDC* dc, COLORREF color);

  int m_nWidth = 1;
  int m_nPenStyle = 0;  // PS_SOLID
  int m_nRop = 13;      // R2_COPYPEN
  int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

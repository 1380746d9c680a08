// A closed polygon through any number of points, filled or not.
#pragma once

#include "platform/qsdraw/PolyLine.h"

// Extends the polyline with a fill that goes along with the points when storing, comparing and
// copying. The two protected overrides give the base class a closed outline and the fill to draw
// it with.
class CPolygon : public CPolyLine {
  DECLARE_SERIAL(CPolygon)

 public:
  CPolygon() = default;
  CPolygon(const CPolygon&) = default;
  CPolygon& operator=(const CPolygon&) = default;

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_POLYGON; }
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  virtual void SetFillColor(COLORREF color) { m_fill.color = color; }
  virtual COLORREF GetFillColor() const { return m_fill.color; }
  // Reduced to TRUE or FALSE because CDrawFill compares states as numbers: 1 and 2 would differ.
  virtual void SetFillState(BOOL filled) { m_fill.state = filled ? TRUE : FALSE; }
  virtual BOOL GetFillState() const { return m_fill.state; }

 protected:
  void GetOutline(std::vector<POINT>& outline, BOOL& closed) const override;
  BOOL GetFillForDraw(COLORREF& color) const override;

 private:
  CDrawFill m_fill;
};

// A closed polygon of the design through any number of points.
#pragma once

#include "platform/qsdraw/Polygon.h"

// Adds no data to the base; what it supplies is the archive tag, batched drawing and turning by
// orientation code.
class CVlPolygon : public CPolygon {
  DECLARE_SERIAL(CVlPolygon)

 public:
  CVlPolygon();
  explicit CVlPolygon(const CDrawObject& other);
  CVlPolygon(const CVlPolygon&) = default;
  CVlPolygon& operator=(const CVlPolygon&) = default;

  void Serialize(CArchive& ar) override;
  using CPolygon::Draw;
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  // May only hand a copy to the context's batch, so the outline need not be painted on return.
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
};

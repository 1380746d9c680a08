// An open polyline of the design through any number of points.
#pragma once

#include "platform/qsdraw/PolyLine.h"

// Adds no data to the base, so a plain CPolyLine made from it for a batch loses nothing that
// painting needs.
class CVlPolyline : public CPolyLine {
  DECLARE_SERIAL(CVlPolyline)

 public:
  CVlPolyline();
  explicit CVlPolyline(const CDrawObject& other);
  CVlPolyline(const CVlPolyline&) = default;
  CVlPolyline& operator=(const CVlPolyline&) = default;

  void Serialize(CArchive& ar) override;
  using CPolyLine::Draw;
  // Leaves this polyline unchanged, as the transform is applied to a copy; TransformObject moves
  // the points for good.
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
};

// An ellipse or circle of the design, inscribed in the box of corners 0 and 2.
#pragma once

#include "platform/qsdraw/Ellipse.h"

class CVlEllipse : public CEllipse {
  DECLARE_SERIAL(CVlEllipse)

 public:
  CVlEllipse();
  explicit CVlEllipse(const CDrawObject& other);
  CVlEllipse(const CVlEllipse&) = default;
  CVlEllipse& operator=(const CVlEllipse&) = default;

  void Serialize(CArchive& ar) override;
  using CEllipse::Draw;
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
};

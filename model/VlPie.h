// A pie of the design. Points 0 and 1 are its ends, whose order matters to the drawing; mirrored
// transforms exchange them.
#pragma once

#include "platform/qsdraw/Pie.h"

class CVlPie : public CPie {
  DECLARE_SERIAL(CVlPie)

 public:
  CVlPie();
  explicit CVlPie(const CDrawObject& other);
  CVlPie(const CVlPie&) = default;
  CVlPie& operator=(const CVlPie&) = default;

  void Serialize(CArchive& ar) override;
  using CPie::Draw;
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
};

// An arc of the design (remark arcs, sub-shape drawings). Points 0 and 1 are its ends, whose order
// matters to the drawing; mirrored transforms exchange them.
#pragma once

#include "platform/qsdraw/Arc.h"

class CVlArc : public CArc {
  DECLARE_SERIAL(CVlArc)

 public:
  CVlArc();
  explicit CVlArc(const CDrawObject& other);
  CVlArc(const CVlArc&) = default;
  CVlArc& operator=(const CVlArc&) = default;

  void Serialize(CArchive& ar) override;
  using CArc::Draw;
  void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
            int code) const override;
  void Draw(CDraw& draw, int selState) const override;
  BOOL ValidObject() const override;
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
};

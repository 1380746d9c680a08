// A circular arc. Point 0 is the start, point 1 the end, point 2 the centre;
// the radius is the distance from the centre to the start, and the end
// only gives the direction of the end radial. The arc runs from the start
// radial to the end radial with increasing angle (counterclockwise with x
// to the right and y upwards); an end on the start radial gives a full
// circle.
#pragma once

#include "platform/qsdraw/DrawObject.h"

class CArc : public CDrawObject {
  DECLARE_SERIAL(CArc)

 public:
  CArc() = default;
  CArc(const CArc&) = default;
  CArc& operator=(const CArc&) = default;

  void Set(int xStart, int yStart, int xEnd, int yEnd, int xCenter, int yCenter);
  void Set(int xStart, int yStart, int xEnd, int yEnd, int xCenter, int yCenter, int penStyle,
           int lineWidth, COLORREF color);

  int GetObjectType() const override { return DRAWOBJ_ARC; }
  int GetMaxPoints() const override { return 3; }
  // A mirrored code (4 to 7) reverses the sense of turning, so start and end
  // (points 0 and 1) are exchanged afterwards to keep the same arc. An
  // override that does the whole transform itself must not call this too.
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;

 protected:
  void GetOutline(std::vector<POINT>& outline, BOOL& closed) const override;
  // The arc's points from start to end; empty without three points.
  void ArcOutline(std::vector<POINT>& outline) const;
};

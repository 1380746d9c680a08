// An open polyline through any number of points (none included).
#pragma once

#include "platform/qsdraw/DrawObject.h"

class CPolyLine : public CDrawObject {
  DECLARE_SERIAL(CPolyLine)

 public:
  CPolyLine() = default;
  CPolyLine(const CPolyLine&) = default;
  CPolyLine& operator=(const CPolyLine&) = default;

  int GetObjectType() const override { return DRAWOBJ_POLYLINE; }
  int GetMaxPoints() const override { return 0; }
};

// A straight line: points 0 and 1 are its ends.
#pragma once

#include "platform/qsdraw/DrawObject.h"

class CLine : public CDrawObject {
  DECLARE_SERIAL(CLine)

 public:
  CLine() = default;
  CLine(const CLine&) = default;
  CLine& operator=(const CLine&) = default;

  // The line from (x1, y1) to (x2, y2); the second form sets the pen too.
  void Set(int x1, int y1, int x2, int y2);
  void Set(int x1, int y1, int x2, int y2, int penStyle, int lineWidth, COLORREF color);

  int GetObjectType() const override { return DRAWOBJ_LINE; }
  int GetMaxPoints() const override { return 2; }
};

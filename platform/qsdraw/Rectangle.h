// A rectangle: the box of corners 0 and 2 (see CTwoPointObject).
#pragma once

#include "platform/qsdraw/TwoPointObject.h"

class CRectangle : public CTwoPointObject {
  DECLARE_SERIAL(CRectangle)

 public:
  CRectangle() = default;
  CRectangle(const CRectangle&) = default;
  CRectangle& operator=(const CRectangle&) = default;

  int GetObjectType() const override { return DRAWOBJ_RECTANGLE; }
};

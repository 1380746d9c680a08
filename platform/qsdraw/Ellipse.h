// An ellipse inscribed in the box of corners 0 and 2 (see CTwoPointObject).
#pragma once

#include "platform/qsdraw/TwoPointObject.h"

class CEllipse : public CTwoPointObject {
  DECLARE_SERIAL(CEllipse)

 public:
  CEllipse() = default;
  CEllipse(const CEllipse&) = default;
  CEllipse& operator=(const CEllipse&) = default;

  int GetObjectType() const override { return DRAWOBJ_ELLIPSE; }

 protected:
  void GetOutline(std::vector<POINT>& outline, BOOL& closed) const override;
};

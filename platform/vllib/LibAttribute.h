// An attribute of a library symbol (a drawing-module attribute with its own
// code).
#pragma once

#include "platform/qsdraw/Attribute.h"

constexpr int DRAWOBJ_LIBATTRIBUTE = 14;

class CLibAttribute : public CAttribute {
  DECLARE_SERIAL(CLibAttribute)

 public:
  CLibAttribute() = default;
  CLibAttribute(const CLibAttribute&) = default;
  CLibAttribute& operator=(const CLibAttribute&) = default;
  int GetObjectType() const override { return DRAWOBJ_LIBATTRIBUTE; }
};

// A text of a library symbol (a drawing-module text with its own code).
#pragma once

#include "platform/qsdraw/Text.h"

constexpr int DRAWOBJ_LIBTEXT = 13;

class CLibText : public CText {
  DECLARE_SERIAL(CLibText)

 public:
  CLibText() = default;
  CLibText(const CLibText&) = default;
  CLibText& operator=(const CLibText&) = default;
  int GetObjectType() const override { return DRAWOBJ_LIBTEXT; }
};

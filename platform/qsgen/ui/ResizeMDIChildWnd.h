// The framework module's MDI child frame, the base of the program's design
// windows.
#pragma once

#include "platform/ui/FrameWnd.h"

class CResizeMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CResizeMDIChildWnd)

 public:
  CResizeMDIChildWnd();
  ~CResizeMDIChildWnd() override;
};

// The framework module's multi-document frame whose docked panes the user
// resizes (the panes are CResizeDialogBar).
#pragma once

#include "platform/ui/FrameWnd.h"

class CResizeMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CResizeMDIFrameWnd)

 public:
  CResizeMDIFrameWnd();
  ~CResizeMDIFrameWnd() override;
};

// The main frame's add-in host. No add-ins are loaded in this build: the
// host hands out no command blocks, owns no buttons and answers every
// lookup with none, so the frame's add-in paths stay quiet.
#pragma once

#include "platform/mfc/String.h"
#include "platform/qsgen/ui/ResizeMDIFrameWnd.h"

class CAddIn;
class CAddInCommand;

class CMDIAddInFrameWnd : public CResizeMDIFrameWnd {
 public:
  CMDIAddInFrameWnd() = default;
  ~CMDIAddInFrameWnd() override = default;

  // Loads the add-ins of the add-in folder and hands out command blocks.
  virtual void LoadAddIns() {}
  // Takes the add-ins' buttons off every toolbar.
  virtual void RemoveAddInButtons() {}
  // Releases the add-ins (before the frame closes).
  virtual void ReleaseAddIns() {}

  int GetAddInCount() const { return 0; }
  CAddIn* GetAddIn(int index) const { return nullptr; }
  // The add-in whose command block holds id; null when none does.
  CAddIn* FindAddInByCommand(UINT id) const { return nullptr; }
  // The first command record of add-in index; null when it has none.
  CAddInCommand* GetAddInFirstCommand(int index) const { return nullptr; }
  // Runs an add-in command; FALSE when no add-in owns it.
  BOOL RunAddInCommand(UINT id) { return FALSE; }
};

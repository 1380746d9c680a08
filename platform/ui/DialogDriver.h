// The dialogs' part of the test driver: answering modal dialogs and
// reading their controls, without the tests including the window system.
#pragma once

#include <functional>

#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CDialog;
class CWnd;

// Called with each modal dialog once its OnInitDialog has run and it
// shows; it may work the controls (keys, clicks, texts) and end the
// dialog. When it returns with the dialog still open, the dialog runs its
// loop as usual. Null: no hook.
using VlDialogHook = std::function<void(CDialog&)>;
void VlSetDialogHook(VlDialogHook hook);

namespace vltest {

// Sets the hook for the next modal dialog only.
void AnswerNextDialog(std::function<void(CDialog&)> answer);

// The id of the dialog's control with the focus (0 for none).
int FocusedControlId(CDialog& dialog);

// A control's rectangle in the dialog's client coordinates.
CRect ControlRect(CDialog& dialog, int id);

// 0xRRGGBB of a client pixel of the window as it shows, children and
// controls included (0xFFFFFFFF outside).
DWORD GrabbedPixel(CWnd* wnd, int x, int y);

// The family and pixel size of the font a control's text shows in.
CString ControlFontFamily(CWnd* control);
int ControlFontPixels(CWnd* control);

}  // namespace vltest

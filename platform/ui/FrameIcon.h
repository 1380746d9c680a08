// A frame's icon from the resource tables: the main window's window icon,
// an MDI child's icon on its title bar and system menu.
#pragma once

#include "platform/mfc/AfxTypes.h"

class CFrameWnd;

// FALSE when the frame has no window or the tables hold no such picture.
BOOL VlSetFrameIcon(CFrameWnd* frame, UINT iconId);

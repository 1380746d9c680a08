/*
 * Gives the MDI frame class runtime type information, without dynamic creation.
 */
#include "platform/qsgen/ui/ResizeMDIFrameWnd.h"

IMPLEMENT_DYNAMIC(CResizeMDIFrameWnd, CMDIFrameWnd)

CResizeMDIFrameWnd::CResizeMDIFrameWnd() = default;

CResizeMDIFrameWnd::~CResizeMDIFrameWnd() = default;

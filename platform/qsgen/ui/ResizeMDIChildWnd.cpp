/*
 * Makes the MDI child frame class creatable through its runtime class.
 */
#include "platform/qsgen/ui/ResizeMDIChildWnd.h"

IMPLEMENT_DYNCREATE(CResizeMDIChildWnd, CMDIChildWnd)

CResizeMDIChildWnd::CResizeMDIChildWnd() = default;

CResizeMDIChildWnd::~CResizeMDIChildWnd() = default;

// Command, string and cursor ids of the editing view.
#pragma once

#include "platform/mfc/AfxTypes.h"

// Commands.
constexpr UINT ID_VIEW_CANCEL = 32668;
constexpr UINT ID_VIEW_CANCEL_ESC = 32878;
constexpr UINT ID_VIEW_CANCEL_ACTION = 32885;
constexpr UINT ID_VIEW_ZOOM_FULL = 32778;
constexpr UINT ID_VIEW_ZOOM_IN_POINTER = 32779;
constexpr UINT ID_VIEW_ZOOM_OUT_POINTER = 32780;
constexpr UINT ID_VIEW_KEY_LEFT = 32782;
// The four arrow commands are neither adjacent nor in order (32782, 32787, 32791, 32903), so
// handle them one by one and not as a range.
constexpr UINT ID_VIEW_KEY_RIGHT = 32787;
constexpr UINT ID_VIEW_CYCLE_LINE_MODE = 32789;
constexpr UINT ID_VIEW_KEY_UP = 32791;
constexpr UINT ID_VIEW_KEY_DOWN = 32903;
constexpr UINT ID_VIEW_ZOOM_WINDOW = 32824;
constexpr UINT ID_VIEW_REDRAW = 32826;
constexpr UINT ID_VIEW_ROTATE = 32860;
constexpr UINT ID_VIEW_MIRROR = 32861;
// The function key variants have ids of their own, so a handler for the plain command does not
// cover them.
constexpr UINT ID_VIEW_MIRROR_F5 = 32886;
constexpr UINT ID_VIEW_ROTATE_F2 = 32887;
// The View toolbar in ToolBars.cpp repeats this value and the next as plain numbers.
constexpr UINT ID_VIEW_ZOOM_IN = 32925;
constexpr UINT ID_VIEW_ZOOM_OUT = 32926;
constexpr UINT ID_VIEW_FILTER_PARTS = 32939;
constexpr UINT ID_VIEW_FILTER_WIRES = 32940;
constexpr UINT ID_VIEW_FILTER_BUSSES = 32941;
constexpr UINT ID_VIEW_FILTER_REMARKS = 32942;
constexpr UINT ID_VIEW_FILTER_ATTRIBUTES = 32943;
constexpr UINT ID_VIEW_SELECT_MODE = 32949;
constexpr UINT ID_VIEW_SELECT_ALL = 32950;
constexpr UINT ID_VIEW_ENTER = 32968;
constexpr UINT ID_VIEW_FINE_SNAP = 32982;
constexpr UINT ID_VIEW_NO_CONNECTION_SNAP = 32983;

// Strings.
constexpr UINT IDS_VIEW_GRID_TOO_DENSE = 61482;

// Cursors: the cross hair, then the pan cursors (none, up, down, left,
// right, up-left, up-right, down-left, down-right).
constexpr UINT IDC_VIEW_CROSS = 433;
// The index carries the direction, not the value: index 3 (left) is 463 and index 8 (down-right)
// is 500. Adding an index to the first id gives wrong cursors.
constexpr UINT IDC_VIEW_PAN[9] = {495, 496, 498, 463, 497, 499, 501, 502, 500};

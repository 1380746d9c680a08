// Ids of the editing view's drawing and edit commands and their dialogs
// that the shared command table does not name.
#pragma once

#include "platform/mfc/AfxTypes.h"

// "Give or select netname": the name of a wire that meets a bus.
constexpr UINT IDD_NET_NAME = 487;
constexpr UINT IDC_NET_NAME_COMBO = 1400;

// Message strings.
constexpr UINT IDS_DELETE_SHEET_SYMBOL = 61761;
constexpr UINT IDS_VALUE_CHARS_REFUSED = 61768;
constexpr UINT IDS_END_SHAPE_EDIT = 61770;

// The framework's own command and string ids that its frames, documents
// and bars act on.
#pragma once

#include "platform/mfc/AfxTypes.h"

// Compile-time numbers only, grouped by value: file commands from 0xE100, window commands from
// 0xE130, view commands from 0xE800 and preview buttons from 0xE300. A new id has to avoid the
// values already taken. Each value here fits in 16 bits, the width in which WM_COMMAND carries a
// command id.
constexpr UINT ID_FILE_NEW = 0xE100;      // 57600
constexpr UINT ID_FILE_OPEN = 0xE101;     // 57601
constexpr UINT ID_FILE_CLOSE = 0xE102;    // 57602
constexpr UINT ID_FILE_SAVE = 0xE103;     // 57603
constexpr UINT ID_FILE_SAVE_AS = 0xE104;  // 57604
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;    // 57606
constexpr UINT ID_FILE_PRINT = 0xE107;          // 57607
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;   // 57608
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;  // 57609
// The recent-file ids are one unbroken run of 16 with just its two ends named. An entry's index is
// its id minus ID_FILE_MRU_FILE1, so 0xE112 - 0xE110 = 2 is the third entry.
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;   // 57616
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;  // 57631
constexpr UINT ID_WINDOW_NEW = 0xE130;        // 57648
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;    // 57649
constexpr UINT ID_WINDOW_CASCADE = 0xE132;    // 57650
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;  // 57651
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;  // 57652
constexpr UINT ID_APP_EXIT = 0xE141;          // 57665
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;     // 59392
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;  // 59393
// The preview toolbar's buttons.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;    // 58112
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;  // 58113
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;     // 58114
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;     // 58115
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;    // 58116
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;   // 58117
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;  // 58118
// The preview toolbar's template.
constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30723;
// Strings.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;   // 57344
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;  // 57345
// The preview could not start (the program's text at this id).
constexpr UINT AFX_IDP_FAILED_TO_CREATE = 0xF109;  // 61705

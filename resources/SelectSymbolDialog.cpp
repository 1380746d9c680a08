// The template of "Select a symbol": library list and family, name filter,
// shape list, preview and the gate buttons.
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"
#include "resources/Resource.h"

namespace {

// Coordinates and sizes share one unit and one grid. The left column ends at x 210 (60 + 150 for
// the filter, 7 + 203 for the list), the right one at 382 (222 + 160 for the preview, 327 + 55 for
// Cancel). Keep these sums when you move or widen a control.
VlDialogTemplate SelectSymbolTemplate() {
  VlDialogTemplate t;
  t.id = IDD_SELECT_SYMBOL;
  t.caption = "Select a symbol";
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 390;
  t.cy = 220;
  const int lib = static_cast<int>(IDC_LIBRARY_COMBO);
  // The order of the items matters. Each label stands just before the control that its mnemonic
  // should focus, and WS_GROUP on the US button and again on the name label encloses the two radio
  // buttons as one group. The combo's height of 120 includes its dropped list.
  t.items = {
      {"Static", static_cast<int>(IDC_LIBRARY_LABEL), "&Library :", 7, 9, 40, 8, SS_LEFT},
      {"ComboBox", lib, "", 50, 7, 125, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
      {"Button", static_cast<int>(IDC_ALL_LIBRARIES), "All :", 180, 8, 30, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {"Button", static_cast<int>(IDC_US_LIBRARIES), "&US Libraries", 7, 24, 70, 10,
       BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {"Button", static_cast<int>(IDC_IEC_LIBRARIES), "&IEC Libraries", 85, 24, 70, 10,
       BS_AUTORADIOBUTTON},
      {"Static", IDC_STATIC, "S&ymbol name :", 7, 41, 50, 8, SS_LEFT | WS_GROUP},
      {"Edit", static_cast<int>(IDC_SYMBOL_FILTER), "", 60, 39, 150, 12,
       ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      {"SysListView32", static_cast<int>(IDC_SHAPE_LIST), "", 7, 56, 203, 157,
       LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
      {"Button", static_cast<int>(IDC_PREVIEWDISP), "IDC_PREVIEWDISP", 222, 7, 160, 160,
       BS_OWNERDRAW},
      {"Button", static_cast<int>(IDC_PREVIOUS_SUBSHAPE), "<< &Previous", 222, 174, 60, 14,
       WS_TABSTOP},
      {"Button", static_cast<int>(IDC_NEXT_SUBSHAPE), "&Next  >>", 322, 174, 60, 14, WS_TABSTOP},
      {"Button", IDOK, "&Select", 262, 199, 55, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"Button", IDCANCEL, "&Cancel", 327, 199, 55, 14, WS_TABSTOP},
  };
  return t;
}

// The bool is just a vehicle: its initializer registers the template during static initialization.
const bool registered = [] {
  VlRegisterDialogTemplate(SelectSymbolTemplate());
  return true;
}();

}  // namespace

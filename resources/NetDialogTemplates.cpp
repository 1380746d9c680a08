// The templates of the net dialogs and of the rule-check results window.
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"
#include "resources/Resource.h"

namespace {

constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

void RegisterNetDialogTemplates() {
  VlDialogTemplate rename;
  rename.id = IDD_RENAME_NET_LABELS;
  rename.caption = "Rename netlabels";
  rename.style = kModal;
  rename.cx = 186;
  rename.cy = 186;
  rename.items = {
      // As wide as the list: the substitute of the dialog font is wider
      // than the one the layout was made for, and the label would be cut.
      {"Static", IDC_STATIC, "&Available netlabels", 10, 6, 166, 8, SS_LEFT},
      {"ListBox", static_cast<int>(IDC_LABEL_LIST), "", 10, 19, 166, 107,
       LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
           WS_TABSTOP},
      {"Static", static_cast<int>(IDC_NEW_VALUE_LABEL), "&New value", 10, 131, 81, 9,
       SS_LEFT | WS_DISABLED},
      {"Edit", static_cast<int>(IDC_NEW_VALUE), "", 10, 142, 166, 12,
       ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED | WS_TABSTOP},
      {"Button", IDOK, "&Change", 10, 162, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"Button", IDCANCEL, "C&lose", 126, 162, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
  };
  VlRegisterDialogTemplate(std::move(rename));

  VlDialogTemplate select;
  select.id = IDD_SELECT_NET_NAME;
  select.caption = "Select a Net name";
  select.style = kModal;
  select.cx = 166;
  select.cy = 170;
  select.items = {
      {"Button", IDC_STATIC, "&Net names", 10, 10, 146, 125, BS_GROUPBOX},
      {"ListBox", static_cast<int>(IDC_NET_NAME_LIST), "", 20, 22, 126, 103,
       LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
      {"Button", IDOK, "&OK", 10, 145, 50, 15, BS_DEFPUSHBUTTON | WS_DISABLED | WS_TABSTOP},
      {"Button", IDCANCEL, "&Cancel", 106, 145, 50, 15, BS_PUSHBUTTON | WS_TABSTOP},
  };
  VlRegisterDialogTemplate(std::move(select));

  // Modeless: shown and hidden by the rule check.
  VlDialogTemplate results;
  results.id = IDD_RULE_CHECK_ERRORS;
  results.caption = "Rule check errors and warnings";
  results.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  results.cx = 380;
  results.cy = 180;
  results.items = {
      {"SysListView32", static_cast<int>(IDC_RULE_CHECK_LIST), "", 10, 10, 360, 140,
       LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
      {"Button", IDCANCEL, "&Close", 165, 156, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
  };
  VlRegisterDialogTemplate(std::move(results));
}

// Filled when the library is loaded, as the string table is.
const bool g_registered = (RegisterNetDialogTemplates(), true);

}  // namespace

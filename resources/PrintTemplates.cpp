/*
 * Builds three dialog templates in code, two print dialogs and a toolbar strip, and hands them to
 * the window layer. Each builder fills a template with its id, style, size and an ordered list of
 * controls; the two dialogs start with the same printer rows and append their own below. The
 * registering function runs a builder only when no template is found under that id, so it can be
 * called before each use.
 */
#include "resources/PrintTemplates.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Wnd.h"
#include "resources/Resource.h"

namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The auto style makes a check box toggle itself when clicked. Visibility is not included, so each
// use adds kV.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kV = WS_VISIBLE;
// Braced initialization rejects an implicit UINT to int conversion of a run-time value, such as
// the id parameter of the toolbar's button lambda.
constexpr int I(UINT id) { return static_cast<int>(id); }

// The printer rows both dialogs share: the list, and the PDF printer's
// output file, which the dialog shows only while that printer is chosen.
void AddPrinterRows(VlDialogTemplate& t, int listId) {
  t.items.insert(t.items.end(), {
      {"Button", IDC_STATIC, "Printer", 7, 7, 286, 52, kV | BS_GROUPBOX},
      {"Static", IDC_STATIC, "&Name:", 14, 21, 36, 8, kV},
      {"ComboBox", listId, "", 52, 19, 234, 120, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
      {"Static", I(IDC_PRINT_OUTPUT_LABEL), "Output &file:", 14, 39, 36, 8, kV},
      {"Edit", IDC_PRINT_OUTPUT_FILE, "", 52, 37, 180, 13, kV | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      {"Button", IDC_PRINT_OUTPUT_BROWSE, "&Browse...", 236, 37, 50, 14, kV | WS_TABSTOP},
  });
}

VlDialogTemplate PrintTemplate() {
  VlDialogTemplate t;
  t.id = IDD_PRINT;
  t.caption = "Print";
  t.style = kDialogStyle;
  t.cx = 300;
  t.cy = 190;
  AddPrinterRows(t, IDC_PRINT_PRINTER);
  // Order matters here. UDS_AUTOBUDDY takes the preceding control as buddy, so the spin must
  // directly follow the scale edit. WS_GROUP on the first radio button opens the group and on the
  // sheet name check box ends it, so just the two radio buttons exclude each other. A doubled &&
  // shows as one ampersand.
  t.items.insert(t.items.end(), {
      {"Button", IDC_STATIC, "Colors", 7, 64, 140, 28, kV | BS_GROUPBOX},
      {"Button", I(IDC_PRINT_BLACK_WHITE), "&Black && White", 14, 76, 120, 10, kV | kCheck},
      {"Button", IDC_STATIC, "Scale", 7, 96, 140, 44, kV | BS_GROUPBOX},
      {"Button", I(IDC_PRINT_FIT_TO_PAGE), "&Fit to page", 14, 108, 120, 10, kV | kCheck},
      {"Static", IDC_STATIC, "S&cale", 14, 124, 30, 8, kV},
      {"Edit", I(IDC_PRINT_SCALE), "", 46, 122, 40, 13, kV | ES_NUMBER | WS_BORDER | WS_TABSTOP},
      {"msctls_updown32", I(IDC_PRINT_SCALE_SPIN), "", 86, 122, 10, 13,
       kV | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
      {"Static", IDC_STATIC, "%", 100, 124, 10, 8, kV},
      {"Button", IDC_STATIC, "What to print", 153, 64, 140, 96, kV | BS_GROUPBOX},
      {"Button", I(IDC_PRINT_CURRENT_SHEET), "Current s&heet", 160, 76, 120, 10,
       kV | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {"Button", I(IDC_PRINT_DOCUMENT), "&Document", 160, 88, 120, 10, kV | BS_AUTORADIOBUTTON},
      {"Button", I(IDC_PRINT_SHEET_NAME), "Sh&eet name", 160, 104, 120, 10, kV | kCheck | WS_GROUP},
      {"Button", I(IDC_PRINT_PAGE_NUMBER), "Pa&ge Number", 160, 116, 120, 10, kV | kCheck},
      {"Button", I(IDC_PRINT_CURRENT_DATE), "C&urrent Date", 160, 128, 120, 10, kV | kCheck},
      {"Button", I(IDC_PRINT_SHEET_BORDER), "Shee&t border", 160, 140, 120, 10, kV | kCheck},
      {"Static", IDC_STATIC, "Number of &copies:", 14, 148, 64, 8, kV},
      {"Edit", IDC_PRINT_COPIES, "1", 80, 146, 30, 13, kV | ES_NUMBER | WS_BORDER | WS_TABSTOP},
      {"Button", IDOK, "OK", 186, 168, 50, 14, kV | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"Button", IDCANCEL, "Cancel", 243, 168, 50, 14, kV | WS_TABSTOP},
  });
  return t;
}

VlDialogTemplate SetupTemplate() {
  VlDialogTemplate t;
  t.id = IDD_PRINT_SETUP;
  t.caption = "Print Setup";
  t.style = kDialogStyle;
  t.cx = 300;
  t.cy = 136;
  AddPrinterRows(t, IDC_SETUP_PRINTER);
  // The right edges meet at 293 (193 + 100 and 243 + 50), leaving a margin of 7 in the width of
  // 300. The copies field has the same id as in the print dialog.
  t.items.insert(t.items.end(), {
      {"Button", IDC_STATIC, "Paper", 7, 64, 180, 44, kV | BS_GROUPBOX},
      {"Static", IDC_STATIC, "Si&ze:", 14, 78, 30, 8, kV},
      {"ComboBox", IDC_SETUP_PAPER, "", 46, 76, 134, 100, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
      {"Static", IDC_STATIC, "Number of &copies:", 14, 94, 64, 8, kV},
      {"Edit", IDC_PRINT_COPIES, "1", 80, 92, 30, 13, kV | ES_NUMBER | WS_BORDER | WS_TABSTOP},
      {"Button", IDC_STATIC, "Orientation", 193, 64, 100, 44, kV | BS_GROUPBOX},
      {"Button", IDC_SETUP_PORTRAIT, "P&ortrait", 200, 76, 80, 10,
       kV | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {"Button", IDC_SETUP_LANDSCAPE, "L&andscape", 200, 90, 80, 10, kV | BS_AUTORADIOBUTTON},
      {"Button", IDOK, "OK", 186, 115, 50, 14, kV | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"Button", IDCANCEL, "Cancel", 243, 115, 50, 14, kV | WS_TABSTOP},
  });
  return t;
}

// The preview's bar: a child strip across the top of the frame.
VlDialogTemplate PreviewToolbarTemplate() {
  VlDialogTemplate t;
  t.id = IDD_PREVIEW_TOOLBAR;
  t.style = WS_CHILD;
  t.cx = 400;
  t.cy = 20;
  int x = 4;
  // Places a button at the current x, then moves x past it plus a gap of 4. The capture is by
  // reference, so each call changes where the next button lands.
  auto button = [&](UINT id, const char* text, int width) {
    VlDialogItem item{"Button", I(id), text, x, 3, width, 14, kV | WS_TABSTOP};
    x += width + 4;
    return item;
  };
  // A braced list is evaluated left to right, so the order here is the order on screen: x runs 4,
  // 52, 104, 156, 208, 256, 304, and the last button ends at 344, within the width of 400.
  t.items = {
      button(IDM_PREVIEW_PRINT, "&Print...", 44),
      button(IDM_PREVIEW_NEXT, "&Next Page", 48),
      button(IDM_PREVIEW_PREV, "Pre&v Page", 48),
      button(IDM_PREVIEW_NUMPAGE, "&Two Page", 48),
      button(IDM_PREVIEW_ZOOM_IN, "Zoom &In", 44),
      button(IDM_PREVIEW_ZOOM_OUT, "Zoom &Out", 44),
      button(IDM_PREVIEW_CLOSE, "&Close", 40),
  };
  return t;
}

}  // namespace

// Each id is checked separately, so a template already registered stays in place while the others
// are still added.
void VlRegisterPrintTemplates() {
  if (VlFindDialogTemplate(IDD_PRINT) == nullptr) VlRegisterDialogTemplate(PrintTemplate());
  if (VlFindDialogTemplate(IDD_PRINT_SETUP) == nullptr) VlRegisterDialogTemplate(SetupTemplate());
  if (VlFindDialogTemplate(IDD_PREVIEW_TOOLBAR) == nullptr)
    VlRegisterDialogTemplate(PreviewToolbarTemplate());
}

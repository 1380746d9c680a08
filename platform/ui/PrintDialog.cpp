/*
 * Runs the print and print setup dialogs and turns their answers into the global memory blocks and
 * printer device context that printing needs. DoModal loads a private State from the blocks in
 * m_pd, the controls edit that State while the window is open, and OnOK validates it and writes
 * fresh blocks. Accessors therefore read State while the window exists and the blocks at other
 * times. GetDevMode hands out a pointer into State, and CreatePrinterDC copies edits made through
 * it back to the block. PrintDlg wraps the class for callers that hold a plain PRINTDLG, passing
 * blocks and DC across at the end.
 */
#include "platform/ui/PrintDialog.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

// The label needs an id of its own, since ShowOutputField looks it up to hide it with the field;
// IDC_STATIC is shared by several labels.
constexpr int IDC_OUTPUT_LABEL = 1192;

// The order here is the order in which OnInitDialog adds the entries. The first one is also
// selected when the DEVMODE holds a size that is not in the table.
const struct {
  SHORT code;
  const char* name;
} kPapers[] = {{DMPAPER_A4, "A4"},          {DMPAPER_A3, "A3"},         {DMPAPER_A2, "A2"},
               {DMPAPER_A5, "A5"},          {DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"},
               {DMPAPER_TABLOID, "Tabloid"}};

// Used when m_pd names no template of its own. Item order is the tab order, and WS_GROUP starts a
// group: "All" carries it and the next two radio buttons do not, so the three act as one choice. A
// new control placed between them would need care.
const VlDialogTemplate& BuiltInPrint() {
  // Built on the first call and kept for the life of the program, so DoModal can hold its address
  // while the dialog runs.
  static const VlDialogTemplate t = [] {
    VlDialogTemplate d;
    d.id = VL_IDD_PRINT_BUILTIN;
    d.caption = "Print";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.cx = 260;
    d.cy = 150;
    const DWORD v = WS_VISIBLE;
    // clang-format off
    d.items = {
        {"Static", IDC_STATIC, "&Printer:", 7, 9, 40, 9, v},
        {"ComboBox", IDC_PRINT_PRINTER, "", 50, 7, 150, 80, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"Static", IDC_OUTPUT_LABEL, "Output &file:", 7, 27, 40, 9, v | WS_GROUP},
        {"Edit", IDC_PRINT_OUTPUT_FILE, "", 50, 25, 150, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | WS_BORDER},
        {"Button", IDC_PRINT_OUTPUT_BROWSE, "&Browse...", 205, 24, 48, 14, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
        {"Button", IDC_STATIC, "Print range", 7, 45, 130, 70, v | BS_GROUPBOX | WS_GROUP},
        {"Button", IDC_PRINT_ALL, "&All", 13, 57, 60, 10, v | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
        {"Button", IDC_PRINT_SELECTION, "S&election", 13, 70, 60, 10, v | BS_AUTORADIOBUTTON},
        {"Button", IDC_PRINT_PAGES, "Pa&ges", 13, 83, 40, 10, v | BS_AUTORADIOBUTTON},
        {"Static", IDC_STATIC, "&from:", 20, 98, 20, 9, v | WS_GROUP},
        {"Edit", IDC_PRINT_FROM, "", 42, 96, 26, 12, v | WS_TABSTOP | WS_GROUP | ES_NUMBER | WS_BORDER},
        {"Static", IDC_STATIC, "&to:", 74, 98, 14, 9, v | WS_GROUP},
        {"Edit", IDC_PRINT_TO, "", 90, 96, 26, 12, v | WS_TABSTOP | WS_GROUP | ES_NUMBER | WS_BORDER},
        {"Static", IDC_STATIC, "Number of &copies:", 145, 57, 64, 9, v | WS_GROUP},
        {"Edit", IDC_PRINT_COPIES, "1", 212, 55, 26, 12, v | WS_TABSTOP | WS_GROUP | ES_NUMBER | WS_BORDER},
        {"Button", IDC_PRINT_COLLATE, "C&ollate", 145, 72, 60, 10, v | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
        {"Button", IDC_PRINT_TO_FILE, "Print to fi&le", 145, 86, 60, 10, BS_AUTOCHECKBOX},
        {"Button", IDOK, "OK", 146, 128, 50, 14, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"Button", IDCANCEL, "Cancel", 203, 128, 50, 14, v | WS_TABSTOP | BS_PUSHBUTTON},
    };
    // clang-format on
    return d;
  }();
  return t;
}

// The setup counterpart of BuiltInPrint. It reuses the output file ids, so ShowOutputField,
// OnCommand and ReadControls handle that field the same way in both dialogs.
const VlDialogTemplate& BuiltInSetup() {
  static const VlDialogTemplate t = [] {
    VlDialogTemplate d;
    d.id = VL_IDD_PRINTSETUP_BUILTIN;
    d.caption = "Print Setup";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.cx = 260;
    d.cy = 120;
    const DWORD v = WS_VISIBLE;
    // clang-format off
    d.items = {
        {"Static", IDC_STATIC, "&Printer:", 7, 9, 40, 9, v},
        {"ComboBox", IDC_SETUP_PRINTER, "", 50, 7, 150, 80, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"Static", IDC_OUTPUT_LABEL, "Output &file:", 7, 27, 40, 9, v | WS_GROUP},
        {"Edit", IDC_PRINT_OUTPUT_FILE, "", 50, 25, 150, 12, v | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | WS_BORDER},
        {"Button", IDC_PRINT_OUTPUT_BROWSE, "&Browse...", 205, 24, 48, 14, v | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
        {"Button", IDC_STATIC, "Paper", 7, 45, 130, 40, v | BS_GROUPBOX | WS_GROUP},
        {"Static", IDC_STATIC, "Si&ze:", 13, 59, 20, 9, v | WS_GROUP},
        {"ComboBox", IDC_SETUP_PAPER, "", 36, 57, 94, 80, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"Button", IDC_STATIC, "Orientation", 145, 45, 108, 40, v | BS_GROUPBOX | WS_GROUP},
        {"Button", IDC_SETUP_PORTRAIT, "P&ortrait", 151, 57, 60, 10, v | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
        {"Button", IDC_SETUP_LANDSCAPE, "L&andscape", 151, 70, 60, 10, v | BS_AUTORADIOBUTTON},
        {"Button", IDOK, "OK", 146, 98, 50, 14, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"Button", IDCANCEL, "Cancel", 203, 98, 50, 14, v | WS_TABSTOP | BS_PUSHBUTTON},
    };
    // clang-format on
    return d;
  }();
  return t;
}

// The template "name" must be a MAKEINTRESOURCE value: the pointer itself carries the number and
// is never read as text.
UINT TemplateId(LPCTSTR name) {
  return static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
}

}  // namespace

// The working copy behind the dialog. Controls change this and not the blocks in m_pd, so
// cancelling leaves the blocks as they were.
struct CPrintDialog::State {
  // While this is false devMode holds only zeros, and GetDevMode returns null unless it can load a
  // block.
  bool haveDevMode = false;
  // The block devMode was last read from or written to: a new block in
  // m_pd is read again, changes made through GetDevMode to the same one
  // are kept.
  HGLOBAL synced = nullptr;
  DEVMODE devMode{};
  CString device;
  // The path of the file to write when the printer is a PDF one. PrinterChosen and ReadControls
  // empty it for other printers.
  CString port;
  VlPrinterInfo printer;
  // Taken once at the start of DoModal. A printer may be gone by the time it is picked, so
  // PrinterChosen looks the name up again.
  std::vector<VlPrinterInfo> printers;
};

// --- Blocks ---

HGLOBAL VlMakeDevNames(const CString& device, const CString& port, BOOL isDefault) {
  const CString driver = VL_PRINTER_DRIVER;
  const size_t header = sizeof(DEVNAMES);
  const size_t bytes =
      header + driver.GetLength() + 1 + device.GetLength() + 1 + port.GetLength() + 1;
  if (bytes > 0xFFFF) return nullptr;  // offsets are 16 bits
  // GHND zeroes the memory, and this supplies the terminators: put copies only the characters and
  // steps over one byte more.
  HGLOBAL h = GlobalAlloc(GHND, bytes);
  auto* base = static_cast<BYTE*>(GlobalLock(h));
  if (base == nullptr) return nullptr;
  auto* dn = reinterpret_cast<DEVNAMES*>(base);
  size_t at = header;
  // Returns where the string starts and moves on past its NUL. With an 8-byte header, a
  // 4-character driver and a 6-character device, the offsets are 8, 13 and 20.
  auto put = [&](const CString& s) {
    const WORD offset = static_cast<WORD>(at);
    std::memcpy(base + at, s.GetString(), s.GetLength());
    at += s.GetLength() + 1;
    return offset;
  };
  dn->wDriverOffset = put(driver);
  dn->wDeviceOffset = put(device);
  dn->wOutputOffset = put(port);
  dn->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(h);
  return h;
}

// Any output may be null when the caller does not want that name, but all three offsets must still
// be valid for TRUE. Names are read in order, so a bad later one returns FALSE with the earlier
// outputs already filled.
BOOL VlReadDevNames(HGLOBAL hDevNames, CString* driver, CString* device, CString* port) {
  const std::vector<BYTE> bytes = VlGlobalBytes(hDevNames);
  if (bytes.size() < sizeof(DEVNAMES)) return FALSE;
  DEVNAMES dn;
  std::memcpy(&dn, bytes.data(), sizeof dn);
  // Each name must start inside the block and end there with a NUL.
  auto read = [&](WORD offset, CString* out) {
    // An offset inside the header is refused as well as one past the end, since names can only
    // follow the DEVNAMES structure.
    if (offset < sizeof(DEVNAMES) || offset >= bytes.size()) return false;
    const auto begin = bytes.begin() + offset;
    const auto end = std::find(begin, bytes.end(), BYTE{0});
    if (end == bytes.end()) return false;
    if (out) *out = CString(std::string(begin, end));
    return true;
  };
  return read(dn.wDriverOffset, driver) && read(dn.wDeviceOffset, device) &&
         read(dn.wOutputOffset, port);
}

HGLOBAL VlMakeDevModeBlock(const DEVMODE& devMode) {
  return VlGlobalFromBytes(reinterpret_cast<const BYTE*>(&devMode), sizeof devMode);
}

// Accepts a block longer than DEVMODE and ignores the rest. On FALSE the output is left untouched,
// so callers can keep what they had.
BOOL VlReadDevModeBlock(HGLOBAL hDevMode, DEVMODE* devMode) {
  const std::vector<BYTE> bytes = VlGlobalBytes(hDevMode);
  if (bytes.size() < sizeof(DEVMODE) || devMode == nullptr) return FALSE;
  std::memcpy(devMode, bytes.data(), sizeof(DEVMODE));
  // The name comes from outside and may fill the array; the forced NUL lets it be used as a C
  // string.
  devMode->dmDeviceName[CCHDEVICENAME - 1] = '\0';
  return TRUE;
}

// --- The dialog ---

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_state(std::make_unique<State>()) {
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
}

// The dialog owns whatever blocks m_pd holds at this point. Code that passes them on must clear
// the handles first, as PrintDlg does. The DC is held by m_ownedDC, so only the copy of its handle
// is dropped here.
CPrintDialog::~CPrintDialog() {
  if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
  m_pd.hDC = nullptr;
}

// Fills m_pd and State for the default printer without showing a window. The printer is looked up
// before anything is freed, so FALSE leaves the old blocks in place.
BOOL CPrintDialog::GetDefaults() {
  const CString name = VlDefaultPrinterName();
  VlPrinterInfo info;
  if (!VlFindPrinter(name, &info)) return FALSE;
  if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
  const DEVMODE dm = VlDefaultDevMode(name.GetString());
  const CString port = info.isPdf ? VlDefaultPdfPath() : CString();
  m_pd.hDevMode = VlMakeDevModeBlock(dm);
  m_pd.hDevNames = VlMakeDevNames(name, port, TRUE);
  // Marks the new block as already read; otherwise GetDevMode would load it again over changes the
  // caller makes later.
  m_state->synced = m_pd.hDevMode;
  m_state->devMode = dm;
  m_state->haveDevMode = true;
  m_state->device = name;
  m_state->port = port;
  m_state->printer = info;
  if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
  return TRUE;
}

INT_PTR CPrintDialog::DoModal() {
  // No window is wanted here, so the result of GetDefaults stands in for the user's answer.
  if (m_pd.Flags & PD_RETURNDEFAULT) return GetDefaults() ? IDOK : IDCANCEL;
  // The choice to start from: m_pd's printer when it still exists, else
  // the default one.
  State& s = *m_state;
  s.printers = VlPrinters();
  CString device, port;
  if (!VlReadDevNames(m_pd.hDevNames, nullptr, &device, &port) || !VlFindPrinter(device)) {
    device = VlDefaultPrinterName();
    // The port belonged to the printer that was not found, so it must not be carried over to the
    // default one.
    port.Empty();
  }
  VlFindPrinter(device, &s.printer);
  s.device = device;
  DEVMODE dm;
  // Three cases: a block not seen before is loaded, a known one keeps the edits already in State,
  // and defaults are used only when State has never been filled.
  if (m_pd.hDevMode != s.synced && VlReadDevModeBlock(m_pd.hDevMode, &dm)) {
    s.devMode = dm;
    s.synced = m_pd.hDevMode;
  } else if (!s.haveDevMode) {
    s.devMode = VlDefaultDevMode(device.GetString());
  }
  // strncpy adds no NUL when the name fills the space, hence the next line. With CCHDEVICENAME at
  // 32, a 40-character name is cut to 31; s.device keeps the full name for lookups.
  std::strncpy(s.devMode.dmDeviceName, device.GetString(), CCHDEVICENAME - 1);
  s.devMode.dmDeviceName[CCHDEVICENAME - 1] = '\0';
  s.haveDevMode = true;
  if (!s.printer.color) s.devMode.dmColor = DMCOLOR_MONOCHROME;
  // A PDF printer must have a file to write to, so an empty port becomes the default path; any
  // other port is kept as it was read.
  s.port = port.IsEmpty() && s.printer.isPdf ? VlDefaultPdfPath() : port;

  const VlDialogTemplate* t = nullptr;
  if (IsSetupOnly()) {
    t = (m_pd.Flags & PD_ENABLESETUPTEMPLATE) && m_pd.lpSetupTemplateName
            ? VlFindDialogTemplate(TemplateId(m_pd.lpSetupTemplateName))
            : &BuiltInSetup();
  } else {
    t = (m_pd.Flags & PD_ENABLEPRINTTEMPLATE) && m_pd.lpPrintTemplateName
            ? VlFindDialogTemplate(TemplateId(m_pd.lpPrintTemplateName))
            : &BuiltInPrint();
  }
  // The caller asked for its own template and its id was not found. No window is shown, and -1
  // differs from both IDOK and IDCANCEL.
  if (t == nullptr) return -1;
  return RunModal(t);
}

// While the window is open the block still describes the printer from before, so State answers.
// Afterwards the block answers, with State as the fallback when it cannot be read.
CString CPrintDialog::GetDeviceName() const {
  if (m_hWnd != nullptr) return m_state->device;
  CString device;
  return VlReadDevNames(m_pd.hDevNames, nullptr, &device, nullptr) ? device : m_state->device;
}

CString CPrintDialog::GetDriverName() const {
  CString driver;
  return VlReadDevNames(m_pd.hDevNames, &driver, nullptr, nullptr) ? driver
                                                                   : CString(VL_PRINTER_DRIVER);
}

CString CPrintDialog::GetPortName() const {
  if (m_hWnd != nullptr) return m_state->port;
  CString port;
  return VlReadDevNames(m_pd.hDevNames, nullptr, nullptr, &port) ? port : m_state->port;
}

// The pointer leads into State and is valid only as long as the dialog object. A block the caller
// has put into m_pd since the last read is loaded first, but not while the window is open, when
// State holds the user's choices.
LPDEVMODE CPrintDialog::GetDevMode() const {
  State& st = *m_state;
  if (m_hWnd == nullptr && m_pd.hDevMode != nullptr && m_pd.hDevMode != st.synced) {
    DEVMODE dm;
    if (VlReadDevModeBlock(m_pd.hDevMode, &dm)) {
      st.devMode = dm;
      st.haveDevMode = true;
      st.synced = m_pd.hDevMode;
    }
  }
  return st.haveDevMode ? &st.devMode : nullptr;
}

// Replaces any DC made earlier and keeps ownership until ReleasePrinterDC. On failure it returns
// null and leaves the earlier DC as it was.
HDC CPrintDialog::CreatePrinterDC() {
  const LPDEVMODE dm = GetDevMode();
  // Changes made through GetDevMode go into the block too.
  if (dm != nullptr) {
    // Freeing the block does not harm dm, which points into State and not into the block.
    if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
    m_pd.hDevMode = VlMakeDevModeBlock(*dm);
    m_state->synced = m_pd.hDevMode;
  }
  const CString device = GetDeviceName();
  const CString port = GetPortName();
  VlGdiDevicePtr dev = VlCreatePrinterDevice(device.GetString(), port.GetString(), dm, FALSE);
  if (!dev) return nullptr;
  m_ownedDC = std::move(dev);
  m_pd.hDC = m_ownedDC.get();
  return m_pd.hDC;
}

// With PD_USEDEVMODECOPIES the DEVMODE is the source and the result is at least 1, so a dmCopies
// of 0 gives 1. Otherwise nCopies is returned unchanged.
int CPrintDialog::GetCopies() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    const LPDEVMODE dm = GetDevMode();
    if (dm != nullptr) return std::max<int>(1, dm->dmCopies);
  }
  return m_pd.nCopies;
}

// Gives -1 when no page range was chosen, since nFromPage may still hold a number that does not
// apply.
int CPrintDialog::GetFromPage() const {
  return PrintRange() ? m_pd.nFromPage : -1;
}

int CPrintDialog::GetToPage() const {
  return PrintRange() ? m_pd.nToPage : -1;
}

// Fills the controls from State and m_pd. A template supplied by the caller may lack some
// controls, so most are looked up before use.
BOOL CPrintDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  State& s = *m_state;
  if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(PrinterListId()))) {
    list->ResetContent();
    for (const VlPrinterInfo& p : s.printers) list->AddString(p.name);
    // A device missing from the list gives -1, which clears the selection; PrinterChosen ignores
    // that state.
    list->SetCurSel(list->FindStringExact(-1, s.device));
  }
  // Hidden even if the caller's template shows them.
  for (int id : {IDC_PRINT_TO_FILE, IDC_PRINT_SETUP_BUTTON})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  SetDlgItemText(IDC_PRINT_OUTPUT_FILE, s.port);
  if (IsSetupOnly()) {
    if (auto* paper = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SETUP_PAPER))) {
      paper->ResetContent();
      int sel = 0;
      for (const auto& p : kPapers) {
        const int i = paper->AddString(p.name);
        // The paper code travels with the entry, so ReadControls can store it without matching
        // names.
        paper->SetItemData(i, static_cast<DWORD_PTR>(p.code));
        if (p.code == s.devMode.dmPaperSize) sel = i;
      }
      paper->SetCurSel(sel);
    }
    if (GetDlgItem(IDC_SETUP_PORTRAIT))
      CheckRadioButton(
          IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE,
          s.devMode.dmOrientation == DMORIENT_LANDSCAPE ? IDC_SETUP_LANDSCAPE : IDC_SETUP_PORTRAIT);
  } else {
    // CheckRadioButton clears the whole id range, so the selection button's id must lie between
    // these two. PD_PAGENUMS wins if PD_SELECTION is set too.
    if (GetDlgItem(IDC_PRINT_ALL))
      CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES,
                       (m_pd.Flags & PD_PAGENUMS)    ? IDC_PRINT_PAGES
                       : (m_pd.Flags & PD_SELECTION) ? IDC_PRINT_SELECTION
                                                     : IDC_PRINT_ALL);
    if (m_pd.Flags & PD_NOSELECTION)
      if (CWnd* w = GetDlgItem(IDC_PRINT_SELECTION)) w->EnableWindow(FALSE);
    if (m_pd.Flags & PD_NOPAGENUMS)
      for (int id : {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    // 0xFFFF means that the caller gave no page, so the limit is shown: with nMinPage 1 the field
    // starts at 1.
    const WORD from = m_pd.nFromPage == 0xFFFF ? m_pd.nMinPage : m_pd.nFromPage;
    const WORD to = m_pd.nToPage == 0xFFFF ? m_pd.nMaxPage : m_pd.nToPage;
    if (GetDlgItem(IDC_PRINT_FROM)) SetDlgItemInt(IDC_PRINT_FROM, from, FALSE);
    if (GetDlgItem(IDC_PRINT_TO)) SetDlgItemInt(IDC_PRINT_TO, to, FALSE);
    if (GetDlgItem(IDC_PRINT_COPIES)) SetDlgItemInt(IDC_PRINT_COPIES, GetCopies(), FALSE);
    CheckDlgButton(IDC_PRINT_COLLATE, (m_pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
  }
  ShowOutputField();
  return TRUE;
}

// Depends on State's printer, so it must run after that has been set; only PDF printers take an
// output file.
void CPrintDialog::ShowOutputField() {
  const int show = m_state->printer.isPdf ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_PRINT_OUTPUT_FILE, IDC_PRINT_OUTPUT_BROWSE, IDC_OUTPUT_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show);
}

void CPrintDialog::SelectPrinterInList(const CString& name) {
  if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(PrinterListId())))
    list->SetCurSel(list->FindStringExact(-1, name));
}

// Moves State to the printer selected in the list, keeping paper, orientation and copies.
void CPrintDialog::PrinterChosen() {
  auto* list = dynamic_cast<CComboBox*>(GetDlgItem(PrinterListId()));
  if (list == nullptr) return;
  const int sel = list->GetCurSel();
  if (sel < 0) return;
  CString name;
  list->GetLBText(sel, name);
  State& s = *m_state;
  VlPrinterInfo info;
  if (!VlFindPrinter(name, &info)) {
    // The printer vanished after the list was filled. The list goes back to the old one, so that
    // it still matches State.
    SelectPrinterInList(s.device);
    return;
  }
  // The fields printers share stay; the colour follows what the new
  // printer can do.
  GetDlgItemText(IDC_PRINT_OUTPUT_FILE, s.port);
  s.device = name;
  s.printer = info;
  std::strncpy(s.devMode.dmDeviceName, name.GetString(), CCHDEVICENAME - 1);
  s.devMode.dmDeviceName[CCHDEVICENAME - 1] = '\0';
  // A colour printer changes only an unset dmColor; monochrome, once set, stays even after a
  // switch to a printer that can do colour.
  if (!info.color)
    s.devMode.dmColor = DMCOLOR_MONOCHROME;
  else if (s.devMode.dmColor == 0)
    s.devMode.dmColor = DMCOLOR_COLOR;
  // A path already typed survives a switch between two PDF printers. Passing through another kind
  // empties it, and the default path is used on return.
  if (info.isPdf && s.port.IsEmpty()) s.port = VlDefaultPdfPath();
  if (!info.isPdf) s.port.Empty();
  SetDlgItemText(IDC_PRINT_OUTPUT_FILE, s.port);
  ShowOutputField();
}

BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(static_cast<DWORD>(wParam));
  const UINT code = HIWORD(static_cast<DWORD>(wParam));
  if (id == PrinterListId() && code == CBN_SELCHANGE) {
    // State is updated before OnPrinterChanged runs, so GetDeviceName and GetPortName already
    // answer for the new printer there.
    PrinterChosen();
    OnPrinterChanged();
  } else if (id == IDC_PRINT_OUTPUT_BROWSE && code == BN_CLICKED) {
    CString current;
    GetDlgItemText(IDC_PRINT_OUTPUT_FILE, current);
    CFileDialog file(FALSE, "pdf", current.IsEmpty() ? nullptr : current.GetString(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "PDF files (*.pdf)|*.pdf||", this);
    // Only the field changes here; State picks the path up when ReadControls or PrinterChosen next
    // reads the field.
    if (file.DoModal() == IDOK) SetDlgItemText(IDC_PRINT_OUTPUT_FILE, file.GetPathName());
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Moves the controls into State and m_pd. On bad input it shows a message, puts the focus on the
// field and returns FALSE, which makes OnOK keep the dialog open.
BOOL CPrintDialog::ReadControls() {
  State& s = *m_state;
  if (GetDlgItem(IDC_PRINT_OUTPUT_FILE)) GetDlgItemText(IDC_PRINT_OUTPUT_FILE, s.port);
  // Trimmed before the test, so a path of blanks counts as no path.
  s.port.Trim();
  if (s.printer.isPdf && s.port.IsEmpty()) {
    AfxMessageBox("Please give the name of the PDF file to write.", MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* w = GetDlgItem(IDC_PRINT_OUTPUT_FILE)) GotoDlgCtrl(w);
    return FALSE;
  }
  if (!s.printer.isPdf) s.port.Empty();
  if (IsSetupOnly()) {
    if (auto* paper = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SETUP_PAPER))) {
      const int sel = paper->GetCurSel();
      if (sel >= 0) s.devMode.dmPaperSize = static_cast<SHORT>(paper->GetItemData(sel));
    }
    if (GetDlgItem(IDC_SETUP_PORTRAIT))
      s.devMode.dmOrientation =
          IsDlgButtonChecked(IDC_SETUP_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // dmFields tells readers of the DEVMODE which members are set. Setup ends here, leaving
    // copies, range and collate as they were.
    s.devMode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    return TRUE;
  }
  if (GetDlgItem(IDC_PRINT_COPIES)) {
    BOOL ok = FALSE;
    const UINT copies = GetDlgItemInt(IDC_PRINT_COPIES, &ok, FALSE);
    // The upper limit also keeps the number within the signed 16 bits of dmCopies.
    if (!ok || copies < 1 || copies > 9999) {
      AfxMessageBox("Please enter a number of copies from 1 to 9999.", MB_OK | MB_ICONEXCLAMATION);
      GotoDlgCtrl(GetDlgItem(IDC_PRINT_COPIES));
      return FALSE;
    }
    s.devMode.dmCopies = static_cast<SHORT>(copies);
    s.devMode.dmFields |= DM_COPIES;
    m_pd.nCopies = static_cast<WORD>(copies);
  }
  // Cleared first, so that "All", or a button missing from the template, leaves its flag off.
  m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
  if (GetDlgItem(IDC_PRINT_PAGES) && IsDlgButtonChecked(IDC_PRINT_PAGES)) {
    BOOL okFrom = FALSE, okTo = FALSE;
    const UINT from = GetDlgItemInt(IDC_PRINT_FROM, &okFrom, FALSE);
    const UINT to = GetDlgItemInt(IDC_PRINT_TO, &okTo, FALSE);
    // With limits 1 and 10, pages 3 to 5 pass, while 5 to 3, 0 to 4 and 8 to 11 are refused.
    // Passing also means that both numbers fit in a WORD.
    if (!okFrom || !okTo || from < m_pd.nMinPage || to > m_pd.nMaxPage || from > to) {
      CString text;
      text.Format("Please enter pages from %u to %u.", static_cast<unsigned>(m_pd.nMinPage),
                  static_cast<unsigned>(m_pd.nMaxPage));
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      GotoDlgCtrl(GetDlgItem(IDC_PRINT_FROM));
      return FALSE;
    }
    m_pd.Flags |= PD_PAGENUMS;
    m_pd.nFromPage = static_cast<WORD>(from);
    m_pd.nToPage = static_cast<WORD>(to);
  } else if (GetDlgItem(IDC_PRINT_SELECTION) && IsDlgButtonChecked(IDC_PRINT_SELECTION)) {
    m_pd.Flags |= PD_SELECTION;
  }
  if (GetDlgItem(IDC_PRINT_COLLATE) && IsDlgButtonChecked(IDC_PRINT_COLLATE))
    m_pd.Flags |= PD_COLLATE;
  return TRUE;
}

void CPrintDialog::OnOK() {
  // Nothing is freed until the input is accepted, so a refused OK leaves the old blocks usable.
  if (!ReadControls()) return;
  State& s = *m_state;
  if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
  m_pd.hDevMode = VlMakeDevModeBlock(s.devMode);
  m_pd.hDevNames = VlMakeDevNames(s.device, s.port, s.printer.isDefault);
  s.synced = m_pd.hDevMode;
  CDialog::OnOK();
  if (m_pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
    // PD_RETURNDC wins when both flags are set. An information context serves for queries only,
    // not for output.
    if (m_pd.Flags & PD_RETURNDC) {
      CreatePrinterDC();
    } else {
      if (VlGdiDevicePtr ic =
              VlCreatePrinterDevice(s.device.GetString(), s.port.GetString(), &s.devMode, TRUE)) {
        m_ownedDC = std::move(ic);
        m_pd.hDC = m_ownedDC.get();
      }
    }
  }
}

// Returns TRUE only for OK; cancelling and a missing template both give FALSE and leave the
// caller's structure unwritten.
BOOL PrintDlg(LPPRINTDLG lppd) {
  if (lppd == nullptr) return FALSE;
  CPrintDialog pd((lppd->Flags & PD_PRINTSETUP) != 0, lppd->Flags,
                  CWnd::FromHandle(lppd->hwndOwner));
  pd.m_pd = *lppd;
  pd.m_pd.hDC = nullptr;
  const INT_PTR answer = pd.DoModal();
  if (answer != IDOK) {
    // The caller's blocks stay the caller's.
    pd.m_pd.hDevMode = pd.m_pd.hDevNames = nullptr;
    return FALSE;
  }
  if (lppd->hDevMode && lppd->hDevMode != pd.m_pd.hDevMode) GlobalFree(lppd->hDevMode);
  if (lppd->hDevNames && lppd->hDevNames != pd.m_pd.hDevNames) GlobalFree(lppd->hDevNames);
  *lppd = pd.m_pd;
  // Must follow the structure copy, which would otherwise overwrite the handle. From here the
  // caller owns the DC.
  lppd->hDC = pd.ReleasePrinterDC();
  // The caller now holds these blocks; clearing the handles stops the destructor from freeing
  // them.
  pd.m_pd.hDevMode = pd.m_pd.hDevNames = nullptr;
  pd.m_pd.hDC = nullptr;
  return TRUE;
}

// Hands the DC to the caller, who must delete it. A second call returns null unless another DC has
// been made since.
HDC CPrintDialog::ReleasePrinterDC() {
  m_pd.hDC = nullptr;
  return m_ownedDC.release();
}

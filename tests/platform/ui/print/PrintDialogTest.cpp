// The print and setup dialogs, the current printer they keep, and the
// DEVMODE and DEVNAMES blocks they hand over.
#include <cstring>

#include "PrintFixture.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WinApp.h"

namespace {

// A control id that only the program's own template uses, so finding it in the dialog proves that
// template was taken.
constexpr int kExtraBox = 1600;
// Used both to register the template and as lpPrintTemplateName; the two must agree for the dialog
// to find it.
constexpr UINT kProgramTemplate = 9475;

// CB_SETCURSEL moves the selection without telling the parent, so the CBN_SELCHANGE a user's click
// would cause is sent by hand; without it the dialog would not learn of the choice. Starting the
// search at -1 covers the whole list. A missing name fails the test but returns only from here, so
// the calling handler carries on.
void Choose(CDialog& d, int list, const char* name) {
  const LRESULT index = d.SendDlgItemMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(name));
  ASSERT_GE(index, 0) << name;
  d.SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list), CBN_SELCHANGE), 0);
}

// Gives an empty string when nothing is selected, as CB_GETCURSEL then answers -1. CB_GETLBTEXT
// takes no length, so an entry has to fit the 256 bytes together with its NUL.
std::string Selected(CDialog& d, int list) {
  const LRESULT i = d.SendDlgItemMessage(list, CB_GETCURSEL, 0, 0);
  if (i < 0) return "";
  char buf[256] = {};
  d.SendDlgItemMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

// What a derived dialog sees when the printer changes: the dialog's own
// printer and DEVMODE already switched, and the printer's colours.
class CColourTestDialog : public CPrintDialog {
 public:
  CColourTestDialog() : CPrintDialog(FALSE) {}
  struct Seen {
    std::string device;
    SHORT dmColor;
    int numColors;
  };
  // Runs while the dialog is still up and notes the state at that moment; the test reads the list
  // once DoModal has returned.
  void OnPrinterChanged() override {
    CDC ic;
    const CString device = GetDeviceName();
    // -99 is not a colour count, so a failed CreateIC shows up as a mismatch against the expected
    // 2 or 256.
    const int colours = ic.CreateIC(VL_PRINTER_DRIVER, device.GetString(), nullptr, GetDevMode())
                            ? ic.GetDeviceCaps(NUMCOLORS)
                            : -99;
    seen.push_back({device.GetString(), GetDevMode()->dmColor, colours});
  }
  std::vector<Seen> seen;
};

// Keeps the standard ids for the printer list, file, copies and buttons, since those are the ids
// the dialog and the handlers look for, and adds kExtraBox. Positions and sizes are in dialog
// units, not pixels.
void RegisterProgramTemplate() {
  VlDialogTemplate t;
  t.id = kProgramTemplate;
  t.caption = "Print";
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 240;
  t.cy = 100;
  t.items = {
      {"ComboBox", IDC_PRINT_PRINTER, "", 7, 7, 150, 80,
       WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST},
      {"Edit", IDC_PRINT_OUTPUT_FILE, "", 7, 25, 150, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
      {"Edit", IDC_PRINT_COPIES, "", 7, 42, 30, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
      {"Button", IDC_PRINT_TO_FILE, "Print to file", 7, 58, 60, 10, WS_VISIBLE | BS_AUTOCHECKBOX},
      {"Button", kExtraBox, "Black and white", 7, 70, 80, 10, WS_VISIBLE | BS_AUTOCHECKBOX},
      {"Button", IDOK, "OK", 180, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {"Button", IDCANCEL, "Cancel", 180, 24, 50, 14, WS_VISIBLE | WS_TABSTOP},
  };
  VlRegisterDialogTemplate(t);
}

}  // namespace

TEST_F(PrintTest, PrintDialogOkHandsOverPrinterFileAndCopies) {
  const std::string pdf = Path("out.pdf");
  CPrintDialog pd(FALSE);
  // The answer has to be queued before DoModal, which returns only after the handler has ended the
  // dialog. Capturing by reference works because the handler runs while the test is still inside
  // DoModal.
  vltest::AnswerNextDialog([&](CDialog& d) {
    EXPECT_EQ(Selected(d, IDC_PRINT_PRINTER), VL_PDF_PRINTER);
    EXPECT_FALSE(d.GetDlgItem(IDC_PRINT_TO_FILE)->IsWindowVisible()) << "the PDF printer stands in";
    EXPECT_TRUE(d.GetDlgItem(IDC_PRINT_OUTPUT_FILE)->IsWindowVisible());
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, pdf.c_str());
    d.SetDlgItemText(IDC_PRINT_COPIES, "3");
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(pd.DoModal(), IDOK);
  EXPECT_STREQ(pd.GetDeviceName().GetString(), VL_PDF_PRINTER);
  // For the PDF printer the port is the output file, so the path typed in the dialog comes back as
  // the port name.
  EXPECT_EQ(std::string(pd.GetPortName().GetString()), pdf);
  EXPECT_EQ(pd.GetCopies(), 3);
  ASSERT_NE(pd.GetDevMode(), nullptr);
  EXPECT_EQ(pd.GetDevMode()->dmCopies, 3);
  CString driver, device, port;
  // The DEVNAMES block is read directly too, so that it and the accessors above are held to the
  // same names.
  ASSERT_TRUE(VlReadDevNames(pd.m_pd.hDevNames, &driver, &device, &port));
  EXPECT_STREQ(device.GetString(), VL_PDF_PRINTER);
  EXPECT_EQ(std::string(port.GetString()), pdf);
  CDC dc;
  ASSERT_TRUE(dc.Attach(pd.CreatePrinterDC()));
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), 256);
  dc.Detach();
}

TEST_F(PrintTest, PrintDialogCancelAndAMissingFileKeepNothing) {
  CPrintDialog pd(FALSE);
  vltest::AnswerNextDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(pd.DoModal(), IDCANCEL);
  // A cancelled dialog that started without blocks leaves both handles null.
  EXPECT_EQ(pd.m_pd.hDevNames, nullptr);
  EXPECT_EQ(pd.m_pd.hDevMode, nullptr);

  // OK without a file for the PDF printer asks for one and stays open.
  bool stillOpen = false;
  std::vector<CString> boxes;
  vltest::AnswerNextDialog([&](CDialog& d) {
    // Two blanks count as no file name, just as an empty field would.
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, "  ");
    d.SendMessage(WM_COMMAND, IDOK, 0);
    // Taken inside the handler: SendMessage returns after OK has been dealt with, so the message
    // box is already recorded while the dialog is still up.
    boxes = vltest::TakeShownMessageBoxes();
    stillOpen = d.IsWindowVisible() != FALSE;
    // The refused OK leaves the modal loop running, so without this cancel DoModal would not
    // return.
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(pd.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PrintTest, ChoosingAPrinterSwitchesTheDialogFirstThenTellsTheProgramTemplate) {
  RegisterProgramTemplate();
  VlSetTestPrinters({{"Grey Laser", FALSE, FALSE, TRUE}});
  CColourTestDialog pd;
  pd.m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
  // The field carries a number in place of a string pointer, in the manner of MAKEINTRESOURCE, so
  // it must not be read as text.
  pd.m_pd.lpPrintTemplateName = reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(kProgramTemplate));
  bool extraThere = false;
  vltest::AnswerNextDialog([&](CDialog& d) {
    extraThere = d.GetDlgItem(kExtraBox) != nullptr;
    // Grey, PDF, grey makes three real changes and includes the return to a printer already
    // visited, so OnPrinterChanged should leave three entries.
    Choose(d, IDC_PRINT_PRINTER, "Grey Laser");
    Choose(d, IDC_PRINT_PRINTER, VL_PDF_PRINTER);
    Choose(d, IDC_PRINT_PRINTER, "Grey Laser");
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, "/tmp/unused.pdf");
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(pd.DoModal(), IDOK);
  EXPECT_TRUE(extraThere);
  // The loop below indexes three entries, so a shorter list has to stop the test here.
  ASSERT_EQ(pd.seen.size(), 3u);
  // The middle row is the telling one: back on the PDF printer the device reports 256 colours, yet
  // dmColor is still monochrome. A derived dialog therefore can't work out one value from the
  // other.
  const struct {
    const char* device;
    SHORT dmColor;
    int numColors;
  } expected[] = {{"Grey Laser", DMCOLOR_MONOCHROME, 2},
                  {VL_PDF_PRINTER, DMCOLOR_MONOCHROME, 256},
                  {"Grey Laser", DMCOLOR_MONOCHROME, 2}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pd.seen[i].device, expected[i].device) << i;
    EXPECT_EQ(pd.seen[i].dmColor, expected[i].dmColor) << i;
    EXPECT_EQ(pd.seen[i].numColors, expected[i].numColors) << i;
  }
  EXPECT_STREQ(pd.GetDeviceName().GetString(), "Grey Laser");
}

TEST_F(PrintTest, TheApplicationKeepsThePrinterChosenInSetupForTheNextDialog) {
  VlSetTestPrinters({{"Grey Laser", FALSE, FALSE, TRUE}});
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  CPrintDialog setup(TRUE);
  vltest::AnswerNextDialog([](CDialog& d) {
    EXPECT_NE(d.GetDlgItem(IDC_SETUP_PAPER), nullptr);
    Choose(d, IDC_SETUP_PRINTER, "Grey Laser");
    Choose(d, IDC_SETUP_PAPER, "A3");
    // Clears the whole range from portrait to landscape, then checks landscape, so exactly one of
    // the buttons is set.
    d.CheckRadioButton(IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE, IDC_SETUP_LANDSCAPE);
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, "/tmp/grey.pdf");
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  // Both dialogs go through the application's DoPrintDialog and not straight to DoModal. The
  // second is a fresh object, so the printer, paper and orientation it shows can only come from
  // what the application kept.
  ASSERT_EQ(app->DoPrintDialog(&setup), IDOK);
  EXPECT_EQ(setup.GetDevMode()->dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(setup.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);

  CPrintDialog next(FALSE);
  std::string shown;
  SHORT paper = 0, orientation = 0;
  vltest::AnswerNextDialog([&](CDialog& d) {
    shown = Selected(d, IDC_PRINT_PRINTER);
    // Read while the dialog is open, because the cancel that follows ends it and this test is
    // about the starting values.
    paper = next.GetDevMode()->dmPaperSize;
    orientation = next.GetDevMode()->dmOrientation;
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(app->DoPrintDialog(&next), IDCANCEL);
  EXPECT_EQ(shown, "Grey Laser");
  EXPECT_EQ(paper, DMPAPER_A3);
  EXPECT_EQ(orientation, DMORIENT_LANDSCAPE);

  // The printer goes: the default takes its place, without a message.
  VlSetTestPrinters({});
  PRINTDLG pd;
  ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
  CString device;
  // Null is passed for the names that are not wanted.
  ASSERT_TRUE(VlReadDevNames(pd.hDevNames, nullptr, &device, nullptr));
  EXPECT_STREQ(device.GetString(), VL_PDF_PRINTER);
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

TEST(DevNames, DamagedBlocksReadAsNothing) {
  HGLOBAL good = VlMakeDevNames("Some Printer", "/tmp/a.pdf", TRUE);
  CString driver, device, port;
  ASSERT_TRUE(VlReadDevNames(good, &driver, &device, &port));
  EXPECT_STREQ(driver.GetString(), VL_PRINTER_DRIVER);
  EXPECT_STREQ(device.GetString(), "Some Printer");
  EXPECT_STREQ(port.GetString(), "/tmp/a.pdf");
  // The bytes are copied out before the block is freed; the cases below each damage a copy of
  // their own.
  const std::vector<BYTE> bytes = VlGlobalBytes(good);
  GlobalFree(good);

  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  // The DEVNAMES header is four WORDs, 8 bytes, so 5 bytes cut it off in the middle of the third.
  cases.push_back({"shorter than its header", std::vector<BYTE>(bytes.begin(), bytes.begin() + 5)});
  {
    std::vector<BYTE> b = bytes;
    // The low byte comes first, so FF 7F reads as 0x7FFF, an offset of 32767.
    b[2] = 0xFF;  // wDeviceOffset far beyond the block
    b[3] = 0x7F;
    cases.push_back({"offset beyond the block", b});
  }
  {
    std::vector<BYTE> b = bytes;
    // The last byte of a good block is the NUL that ends the last string; overwriting it leaves
    // that string with no end inside the block.
    b.back() = 'x';  // the port runs off the end
    cases.push_back({"no closing NUL", b});
  }
  {
    std::vector<BYTE> b = bytes;
    // Offset 2 points into the 8-byte header, where the offsets themselves lie, so no name can
    // start there.
    b[0] = 2;  // wDriverOffset inside the header
    b[1] = 0;
    cases.push_back({"name inside the header", b});
  }
  for (const Case& c : cases) {
    HGLOBAL h = VlGlobalFromBytes(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(VlReadDevNames(h, &driver, &device, &port)) << c.name;
    GlobalFree(h);
  }
  // A null handle is refused as well, so callers may pass on a block they never got.
  EXPECT_FALSE(VlReadDevNames(nullptr, &driver, &device, &port));
}

// Uses no fixture, so it starts the application, hides the system's printers and makes its folder
// itself.
TEST(PrinterDevice, PaperCodesGiveTheirSheetsInPixelsAndInThePdf) {
  vltest::EnsureApplication();
  VlSetSystemPrintersListed(FALSE);
  const std::string dir = std::string(VL_TEST_OUT_DIR) + "/print/paper";
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    SHORT paper;
    SHORT orientation;
    // In points of 1/72 inch: A4 is 210 mm wide, and 210 / 25.4 * 72 = 595.3.
    double widthPt, heightPt;
  } cases[] = {
      {"Letter", DMPAPER_LETTER, DMORIENT_PORTRAIT, 612, 792},
      {"Tabloid", DMPAPER_TABLOID, DMORIENT_PORTRAIT, 792, 1224},
      {"Legal", DMPAPER_LEGAL, DMORIENT_PORTRAIT, 612, 1008},
      {"A3", DMPAPER_A3, DMORIENT_PORTRAIT, 841.9, 1190.6},
      {"A4", DMPAPER_A4, DMORIENT_PORTRAIT, 595.3, 841.9},
      {"A5", DMPAPER_A5, DMORIENT_PORTRAIT, 419.5, 595.3},
      {"A2", DMPAPER_A2, DMORIENT_PORTRAIT, 1190.6, 1683.8},
      {"an unknown code is A4", 70, DMORIENT_PORTRAIT, 595.3, 841.9},
      {"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 841.9, 595.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DEVMODE dm = VlDefaultDevMode(VL_PDF_PRINTER);
    dm.dmPaperSize = c.paper;
    dm.dmOrientation = c.orientation;
    dm.dmScale = 400;  // kept, never applied
    // Paper and orientation together name the file, so A4 upright and A4 landscape do not
    // overwrite each other.
    const std::string pdf =
        dir + "/" + std::to_string(c.paper) + "-" + std::to_string(c.orientation) + ".pdf";
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(VL_PRINTER_DRIVER, VL_PDF_PRINTER, pdf.c_str(), &dm));
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    EXPECT_EQ(dpi, 600);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    // Letter is 612 points wide, and 612 / 72 * 600 = 5100 pixels. The 2 pixels of slack take up
    // the rounding of the metric sizes.
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), c.widthPt / 72 * dpi, 2);
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALHEIGHT), c.heightPt / 72 * dpi, 2);
    // The printable width is the sheet less the same unprintable margin on the left and the right.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES),
              dc.GetDeviceCaps(PHYSICALWIDTH) - 2 * dc.GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), 256);
    ASSERT_GT(dc.StartDoc("paper"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    // The scale is not applied: a 1-inch box is 600 pixels.
    CPoint p(600, 600);
    // The default mapping mode is one unit to a pixel, so the point must come back unchanged; a
    // dmScale of 400 percent, if applied, would give 2400.
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(600, 600));
    dc.Rectangle(0, 0, 600, 600);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    double w = 0, h = 0;
    // Read after EndDoc, since the PDF is complete only once the job has ended.
    ASSERT_TRUE(PdfPageSize(pdf, &w, &h));
    EXPECT_NEAR(w, c.widthPt, 1.0);
    EXPECT_NEAR(h, c.heightPt, 1.0);
  }
  CDC unknown;
  // A printer name that is not in the list gives no device context instead of falling back to the
  // default printer.
  EXPECT_FALSE(unknown.CreateDC(VL_PRINTER_DRIVER, "No Such Printer", nullptr, nullptr));
  CDC ic;
  ASSERT_TRUE(ic.CreateIC(VL_PRINTER_DRIVER, VL_PDF_PRINTER, nullptr, nullptr));
  EXPECT_EQ(ic.StartDoc("x"), SP_ERROR) << "an information context takes no job";
}

TEST_F(PrintTest, PrintDlgHandsItsBlocksAndDcToTheCaller) {
  // Counted before the first PrintDlg call and compared at the end, so a block that either side
  // forgets to free shows up as a difference.
  const size_t blocks = VlGlobalBlockCount();
  {
    PRINTDLG pd;
    pd.Flags = PD_RETURNDEFAULT;
    bool shown = false;
    VlSetDialogHook([&](CDialog&) { shown = true; });
    ASSERT_TRUE(PrintDlg(&pd));
    // The hook refers to the local variable shown and must come off before the dialogs further
    // down are opened.
    VlSetDialogHook(nullptr);
    EXPECT_FALSE(shown) << "the defaults come without a dialog";
    CString device;
    ASSERT_TRUE(VlReadDevNames(pd.hDevNames, nullptr, &device, nullptr));
    EXPECT_STREQ(device.GetString(), VL_PDF_PRINTER);

    // Cancel keeps the caller's blocks as they were.
    pd.Flags = PD_RETURNDC;
    // Comparing the handle itself shows that a cancel neither frees nor replaces the caller's
    // block.
    HGLOBAL names = pd.hDevNames;
    vltest::AnswerNextDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDevNames, names);
    EXPECT_EQ(pd.hDC, nullptr);

    const std::string pdf = Path("dlg.pdf");
    vltest::AnswerNextDialog([pdf](CDialog& d) {
      d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, pdf.c_str());
      d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.Attach(pd.hDC));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // Detach before DeleteDC: otherwise the CDC destructor would delete the same handle a second
    // time.
    dc.Detach();
    EXPECT_TRUE(DeleteDC(pd.hDC));
    // After PrintDlg succeeds the DC and both blocks belong to the caller, which releases them one
    // by one.
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
  }
  EXPECT_EQ(VlGlobalBlockCount(), blocks) << "no block left behind";
}

// A derived dialog seeds the DEVMODE it starts from (as from a stored
// printer record); the seed shows and goes out with OK.
TEST_F(PrintTest, ADerivedDialogSeedsTheDevModeBeforeItShows) {
  class CSeededSetup : public CPrintDialog {
   public:
    CSeededSetup() : CPrintDialog(TRUE) {}
    // Runs before the base class opens the dialog, so the controls are filled from the changed
    // DEVMODE. With no DEVMODE there is nothing to seed and the dialog starts as usual.
    INT_PTR DoModal() override {
      LPDEVMODE dm = GetDevMode();
      if (dm != nullptr) {
        dm->dmPaperSize = DMPAPER_A3;
        dm->dmScale = 250;
        // A dmFields bit tells readers that the matching member is set; without DM_SCALE the 250
        // could be ignored.
        dm->dmFields |= DM_SCALE;
      }
      return CPrintDialog::DoModal();
    }
  };
  CSeededSetup setup;
  std::string paperShown;
  vltest::AnswerNextDialog([&](CDialog& d) {
    paperShown = Selected(d, IDC_SETUP_PAPER);
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, "/tmp/seed.pdf");
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(AfxGetApp()->DoPrintDialog(&setup), IDOK);
  EXPECT_EQ(paperShown, "A3");
  DEVMODE out{};
  // Reads the block behind the handle, which is what a program would store, and not the dialog's
  // own pointer.
  ASSERT_TRUE(VlReadDevModeBlock(setup.m_pd.hDevMode, &out));
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(out.dmScale, 250);
  EXPECT_TRUE(out.dmFields & DM_SCALE);
}

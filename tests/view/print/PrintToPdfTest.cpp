// File > Print from the editing view into a PDF file, read back with the
// poppler tools: pages, page size, where the frame lies, colours, the
// header and footer, and what the printer record keeps.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/Printer.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/qsgen/DesignManager.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/view/editing/ViewFixture.h"
#include "tests/view/print/PdfTools.h"
#include "view/VorlPrintDialog.h"

namespace view_test {
namespace {

// The PDF printer's A4 page at 600 dpi: 4961 x 7016 pixels, 4134 x 5847
// sheet units at 100 %.
constexpr double kPageUnitsX = 4961.0 * 500 / 600;

// Drives printing through the real menu command: SetUp fixes the sheet, options and printer list,
// and Print answers the dialog and returns the path of the PDF. The tests then measure that file,
// so what they check is the finished output rather than calls made on the way. Tests change a
// preference after SetUp to depart from its baseline.
class PrintToPdfTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    App();
    // With neither system printers nor test printers listed, the result does not hang on the
    // machine's own setup. Print still expects to find VL_PDF_PRINTER in the list.
    VlSetSystemPrintersListed(FALSE);
    VlSetTestPrinters({});
    App().SelectPrinter(nullptr, nullptr);
    // Counts down so that removing a sheet does not shift the indexes still to be visited. Only
    // m_sheet stays, which the page counts below depend on.
    for (int i = m_doc->GetSheetCount() - 1; i >= 0; --i)
      if (m_doc->GetSheet(i) != m_sheet) m_doc->RemoveSheetAt(i, FALSE, FALSE);
    CPreferences& prefs = m_shell.Preferences();
    // The baseline is 100 %, the current sheet, a border, black and white, and no header or
    // footer. Expected page counts and ink counts are worked out from these values.
    prefs.FitThePaper = 0;
    prefs.Scale = 100;
    prefs.AllSheets = 0;
    prefs.PrintDate = 0;
    prefs.PrintPageNum = 0;
    prefs.PrintSheetName = 0;
    prefs.PrintBorder = 1;
    prefs.BlackAndWhite = 1;
    prefs.AutoOrientation = 0;
    // A blank record keeps a printer or paper stored earlier from seeding the dialog.
    prefs.PrinterSettings = CPrinterSettings();
    Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->SetColor(RGB(255, 255, 255));
    Shell().Colors().GetColorByID(VL_COLOR_WIRE)->SetColor(RGB(255, 0, 0));
    // The frame is 5800 x 3800 units. With the outline 100 units further out on each side it takes
    // 6000 x 4000, the size the tiling is reckoned with.
    m_sheet->SetFrameRect(CVlRect(-2900, -1900, 2900, 1900));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test has a folder of its own, named after suite and test. It is emptied first, so a PDF
    // from an earlier run cannot satisfy a check that the file exists.
    m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "view-print" /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    // Undoes the fixed clock of the header and footer test, and does so even when that test leaves
    // early on a failed ASSERT.
    CTime::SetClockForTesting(std::nullopt);
    App().SelectPrinter(nullptr, nullptr);
    ViewTest::TearDown();
  }

  // Centres the frame on the origin. Taking the right and bottom as the size less its half keeps
  // odd sizes exact: a width of 5 runs from -2 to 3. The document takes over the sheet, and the
  // pointer returned is the one it hands back.
  CSheet* AddSheet(const char* name, int width, int height) {
    auto sheet = std::make_unique<CSheet>();
    sheet->SetName(name, FALSE);
    sheet->SetDocument(m_doc.get());
    sheet->SetFrameRect(CVlRect(-(width / 2), -(height / 2), width - width / 2, height - height / 2));
    return m_doc->AddSheet(std::move(sheet));
  }

  // File > Print with the PDF printer writing `name`, OK.
  std::string Print(const char* name) {
    const std::string path = (m_dir / name).string();
    // The answer has to be in place before the command is sent, because SendMessage returns only
    // once the command has been handled. The path is captured by value, so the lambda does not
    // lean on this function's locals.
    vltest::AnswerNextDialog([path](CDialog& d) {
      auto* pd = dynamic_cast<CPrintDialog*>(&d);
      // ASSERT_ returns from the lambda alone, which is why it may stand here although Print
      // returns a string. Print still returns the path after such a failure.
      ASSERT_NE(pd, nullptr);
      const int list = pd->PrinterListId();
      // A start index of -1 searches the list from its top, and a miss gives CB_ERR, which is
      // negative and caught by the check on the index.
      const int index = static_cast<int>(d.SendDlgItemMessage(
          list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(VL_PDF_PRINTER)));
      ASSERT_GE(index, 0);
      d.SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand. Without
      // it the dialog would not learn of the new printer.
      d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list), CBN_SELCHANGE), 0);
      d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, path.c_str());
      d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    m_view->SendMessage(WM_COMMAND, IDM_FILE_PRINT, 0);
    vltest::PumpUntilIdle();
    return path;
  }

  std::filesystem::path m_dir;
};

TEST_F(PrintToPdfTest, FitToPagePutsTheFrameWhereTheMappingSays) {
  m_shell.Preferences().FitThePaper = 1;
  OpenView();
  const std::string pdf = Print("fit.pdf");
  ASSERT_EQ(Pages(pdf), 1);
  const auto size = PageSize(pdf);
  // A4 in points, from the page's pixels: 4961 / 600 * 72 = 595.3 and 7016 / 600 * 72 = 841.9.
  EXPECT_NEAR(size.first, 595.3, 1.0);
  EXPECT_NEAR(size.second, 841.9, 1.0);
  const Image page = Render(pdf, 1);
  ASSERT_GT(page.width, 0);
  // 6100 units across the page's 4961 pixels: the inner frame 100 units
  // in, 150 down; its outline 100 units further out.
  const double scale = 4961.0 / 6100 * kDpi / 600;  // page pixels a unit
  // The flag picks the direction: true gives the columns where long vertical lines stand, false
  // the rows of horizontal ones.
  const auto columns = LongLines(page, true), rows = LongLines(page, false);
  EXPECT_TRUE(Near(columns, 100 * scale)) << "inner left";
  EXPECT_TRUE(Near(columns, 5900 * scale)) << "inner right";
  EXPECT_TRUE(Near(rows, 150 * scale)) << "inner top";
  EXPECT_TRUE(Near(rows, (150 + 3800) * scale)) << "inner bottom";
  // Nothing below the frame's outline.
  EXPECT_EQ(CountIf(page, static_cast<int>((150 + 3800 + 100) * scale) + 3, page.height, IsInk), 0);
}

TEST_F(PrintToPdfTest, APrintedJobIsLoggedForTheDesign) {
  std::vector<std::pair<int, CString>> logged;
  // The observer writes to a local vector by reference, so the previous one must be put back
  // before this test ends. That happens ahead of the first ASSERT_, which could return early.
  CDesignManager::Observer previous = CDesignManager::SetObserver(
      [&](int code, const CString& path) { logged.emplace_back(code, path); });
  m_doc->SetPathName((m_dir / "logged.QSSCH").string().c_str(), FALSE);
  OpenView();
  Print("logged.pdf");
  CDesignManager::SetObserver(previous);
  // At 100 % this sheet takes two pages, so a single entry shows that the job is logged and not
  // each page.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].first, CDesignManager::kPrinted);
  EXPECT_EQ(logged[0].second, m_doc->GetPathName());
}

TEST_F(PrintToPdfTest, TiledSheetContinuesOnTheNextPageOnePageWidthOn) {
  OpenView();
  const std::string pdf = Print("tiled.pdf");
  ASSERT_EQ(Pages(pdf), 2);  // 6000 x 4000 units on 4134 x 5847
  // At 100 % a sheet unit is 1/500 inch, so this is the number of rendered pixels a unit.
  const double scale = kDpi / 500.0;
  const Image first = Render(pdf, 1), second = Render(pdf, 2);
  EXPECT_TRUE(Near(LongLines(first, true), 100 * scale)) << "left edge on the first page";
  EXPECT_TRUE(Near(LongLines(first, false), 150 * scale)) << "top edge";
  // The right edge, 5900 units from the first page's left, on the second.
  EXPECT_TRUE(Near(LongLines(second, true), (5900 - kPageUnitsX) * scale)) << "right edge";
  EXPECT_TRUE(Near(LongLines(second, false), (150 + 3800) * scale)) << "bottom edge";
  // A second page that started again at the sheet's left would show the left edge at 100 units, as
  // the first page does.
  EXPECT_FALSE(Near(LongLines(second, true), 100 * scale));
}

TEST_F(PrintToPdfTest, AllSheetsPrintsEverySheetsTilesAndCurrentSheetOnlyItsOwn) {
  m_sheet->SetName("Top", FALSE);
  AddSheet("Small", 2000, 2000);   // 1 page
  // With the 100 units added on each side, 9200 / 4134 and 12200 / 5847 both come to a little over
  // 2, hence three pages each way. The small sheet's 2200 x 2200 fits on one.
  AddSheet("Big", 9000, 12000);    // 3 x 3 pages
  OpenView();
  EXPECT_EQ(Pages(Print("current.pdf")), 2);
  m_shell.Preferences().AllSheets = 1;
  EXPECT_EQ(Pages(Print("all.pdf")), 2 + 1 + 9);
}

TEST_F(PrintToPdfTest, BorderOptionDecidesWhetherTheFrameShows) {
  OpenView();
  const Image with = Render(Print("border.pdf"), 1);
  EXPECT_GT(CountIf(with, 0, with.height, IsInk), 500);
  m_shell.Preferences().PrintBorder = 0;
  const Image without = Render(Print("noborder.pdf"), 1);
  // An image that failed to render would also have no ink, so the page must be shown to exist
  // before the zero below means anything.
  ASSERT_GT(without.width, 0);
  EXPECT_EQ(CountIf(without, 0, without.height, IsInk), 0);
}

TEST_F(PrintToPdfTest, RedWireIsBlackInBlackAndWhiteAndRedInColour) {
  m_shell.Preferences().PrintBorder = 0;
  // The first page covers x from -3000 to about 1134, so the whole wire falls on it. With the
  // border off, the wire is all there is to count.
  DrawWire(-1000, 0, 1000, 0);
  OpenView();
  const Image black = Render(Print("bw.pdf"), 1);
  // SetUp made the wire colour red, so a lack of red here comes from the black and white option.
  // The ink count after it rules out a wire that was not drawn.
  EXPECT_EQ(CountIf(black, 0, black.height, IsRed), 0);
  EXPECT_GT(CountIf(black, 0, black.height, IsInk), 200);
  m_shell.Preferences().BlackAndWhite = 0;
  const Image red = Render(Print("colour.pdf"), 1);
  EXPECT_GT(CountIf(red, 0, red.height, IsRed), 200);
}

TEST_F(PrintToPdfTest, HeaderAndFooterAreTextInTheirBands) {
  CPreferences& prefs = m_shell.Preferences();
  prefs.PrintBorder = 0;
  prefs.PrintDate = prefs.PrintPageNum = prefs.PrintSheetName = 1;
  CTime::SetClockForTesting(CTime(2026, 12, 20, 9, 0, 0).GetTime());
  m_doc->SetTitle("Design");
  m_sheet->SetName("Main", FALSE);
  OpenView();
  const std::string pdf = Print("texts.pdf");
  // The final "-" sends the text to standard output. Finding it this way also proves that header
  // and footer are written as text, not as drawn shapes.
  const std::string text = RunTool({"pdftotext", "-layout", pdf, "-"});
  EXPECT_NE(text.find("Page 1 of 2 (20-Dec-2026)"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 of 2 (20-Dec-2026)"), std::string::npos) << text;
  EXPECT_NE(text.find("Design - Main"), std::string::npos) << text;
  const Image page = Render(pdf, 1);
  // 70 units at 500 to the inch make a band 0.14 inch high.
  const int band = 70 * kDpi / 500;  // a little over the text's height
  EXPECT_GT(CountIf(page, 0, band, IsInk), 20) << "header";
  EXPECT_GT(CountIf(page, page.height - band, page.height, IsInk), 20) << "footer";
  // The sheet is empty and its border off, so ink between the bands could only be header or footer
  // text out of place.
  EXPECT_EQ(CountIf(page, band, page.height - band, IsInk), 0);
}

TEST_F(PrintToPdfTest, WideSheetPrintsLandscapeAndTheRecordKeepsThePrinter) {
  m_shell.Preferences().AutoOrientation = 1;
  m_shell.Preferences().FitThePaper = 1;
  OpenView();
  m_view->ActivateDocument();
  const std::string pdf = Print("landscape.pdf");
  ASSERT_EQ(Pages(pdf), 1);
  const auto size = PageSize(pdf);
  EXPECT_GT(size.first, size.second);
  const CPrinterSettings& record = m_shell.Preferences().PrinterSettings;
  EXPECT_EQ(record.m_printerName, CString(VL_PDF_PRINTER));
  // In the device mode's numbering 2 is landscape, and the 9 below is A4. The paper keeps its A4
  // number although the page is turned.
  EXPECT_EQ(record.m_orientation, 2);
  EXPECT_EQ(record.m_paperSize, 9);
  // A tall sheet turns the paper back.
  m_sheet->SetFrameRect(CVlRect(-1900, -2900, 1900, 2900));
  // The view is activated again after the frame has changed and before printing, so that the
  // orientation is chosen for the new shape. The record still says landscape from the first job.
  m_view->ActivateDocument();
  const auto tall = PageSize(Print("portrait.pdf"));
  EXPECT_LT(tall.first, tall.second);
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// --- The print dialog on its template ---

class PrintDialogTest : public PrintToPdfTest {
 protected:
  // File > Print; `work` sees the dialog once it shows and ends it.
  void PrintWith(std::function<void(CVorlPrintDialog&)> work) {
    vltest::AnswerNextDialog([work](CDialog& d) {
      auto* dialog = dynamic_cast<CVorlPrintDialog*>(&d);
      ASSERT_NE(dialog, nullptr);
      work(*dialog);
    });
    m_view->SendMessage(WM_COMMAND, IDM_FILE_PRINT, 0);
    vltest::PumpUntilIdle();
  }
  // Reads the state from the control itself, so the tests see what the dialog shows rather than
  // what its members or the preferences hold.
  static bool Checked(CDialog& d, UINT id) {
    return d.SendDlgItemMessage(static_cast<int>(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static bool Enabled(CDialog& d, UINT id) { return d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  static void Click(CDialog& d, UINT id) {
    auto* button = dynamic_cast<CButton*>(d.GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(button, nullptr);
    button->Click();
  }
  // Sends the selection change by hand as Print does, so the options that depend on the printer
  // are brought up to date before the next check.
  static void ChoosePrinter(CDialog& d, const char* name) {
    auto* pd = dynamic_cast<CPrintDialog*>(&d);
    const int list = pd->PrinterListId();
    const int index = static_cast<int>(d.SendDlgItemMessage(
        list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
    ASSERT_GE(index, 0) << name;
    d.SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list), CBN_SELCHANGE), 0);
  }
};

TEST_F(PrintDialogTest, OpensWithTheStoredOptionsAndOkWritesWhatIsShown) {
  CPreferences& prefs = m_shell.Preferences();
  // All of these but PrintPageNum differ from the baseline in SetUp, so a dialog that ignored the
  // preferences would show up at once.
  prefs.BlackAndWhite = 0;
  prefs.FitThePaper = 1;
  prefs.Scale = 150;
  prefs.AllSheets = 1;
  prefs.PrintDate = 1;
  prefs.PrintPageNum = 0;
  prefs.PrintSheetName = 1;
  prefs.PrintBorder = 0;
  OpenView();
  const std::string path = (m_dir / "ok.pdf").string();
  short dmScale = 0;
  PrintWith([&](CVorlPrintDialog& d) {
    vltest::SaveWindowPng(&d, (m_dir / "print-dialog.png").c_str());
    EXPECT_FALSE(Checked(d, IDC_PRINT_BLACK_WHITE));
    EXPECT_TRUE(Enabled(d, IDC_PRINT_BLACK_WHITE));  // the PDF printer has colours
    EXPECT_TRUE(Checked(d, IDC_PRINT_FIT_TO_PAGE));
    EXPECT_TRUE(Checked(d, IDC_PRINT_DOCUMENT));
    EXPECT_FALSE(Checked(d, IDC_PRINT_CURRENT_SHEET));
    EXPECT_TRUE(Checked(d, IDC_PRINT_CURRENT_DATE));
    EXPECT_FALSE(Checked(d, IDC_PRINT_PAGE_NUMBER));
    EXPECT_TRUE(Checked(d, IDC_PRINT_SHEET_NAME));
    EXPECT_FALSE(Checked(d, IDC_PRINT_SHEET_BORDER));
    EXPECT_EQ(d.GetDlgItemInt(static_cast<int>(IDC_PRINT_SCALE), nullptr, TRUE), 150u);
    // Fit to page leaves the scale to the page; unchecked, it is asked for.
    EXPECT_FALSE(Enabled(d, IDC_PRINT_SCALE));
    EXPECT_FALSE(Enabled(d, IDC_PRINT_SCALE_SPIN));
    // Three clicks in all take the box from checked to off, on and off again. It must end
    // unchecked, because FitThePaper is expected to be 0 and the scale box open for typing.
    Click(d, IDC_PRINT_FIT_TO_PAGE);
    EXPECT_TRUE(Enabled(d, IDC_PRINT_SCALE));
    EXPECT_TRUE(Enabled(d, IDC_PRINT_SCALE_SPIN));
    Click(d, IDC_PRINT_FIT_TO_PAGE);
    EXPECT_FALSE(Enabled(d, IDC_PRINT_SCALE));
    Click(d, IDC_PRINT_FIT_TO_PAGE);
    // Every option turned over, a scale beyond the limit.
    Click(d, IDC_PRINT_BLACK_WHITE);
    Click(d, IDC_PRINT_CURRENT_SHEET);
    Click(d, IDC_PRINT_CURRENT_DATE);
    Click(d, IDC_PRINT_PAGE_NUMBER);
    Click(d, IDC_PRINT_SHEET_NAME);
    Click(d, IDC_PRINT_SHEET_BORDER);
    d.SetDlgItemText(static_cast<int>(IDC_PRINT_SCALE), "5000");
    // Choosing the printer after the clicks must not undo them: BlackAndWhite is still expected to
    // come out as 1.
    ChoosePrinter(d, VL_PDF_PRINTER);
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, path.c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
    // Read while the dialog object still exists. If there is no device mode, dmScale stays 0 and
    // the comparison with 1000 fails.
    if (const DEVMODE* devMode = d.GetDevMode()) dmScale = devMode->dmScale;
  });
  EXPECT_EQ(prefs.BlackAndWhite, 1);
  EXPECT_EQ(prefs.FitThePaper, 0);
  // The 5000 typed in is cut to the upper limit of 1000, and the device mode and the record must
  // carry the cut value too.
  EXPECT_EQ(prefs.Scale, 1000);
  EXPECT_EQ(prefs.AllSheets, 0);
  EXPECT_EQ(prefs.PrintDate, 0);
  EXPECT_EQ(prefs.PrintPageNum, 1);
  EXPECT_EQ(prefs.PrintSheetName, 0);
  EXPECT_EQ(prefs.PrintBorder, 1);
  EXPECT_EQ(dmScale, 1000);
  // The record takes the scale with the job's device mode.
  EXPECT_EQ(prefs.PrinterSettings.m_scale, 1000);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(PrintDialogTest, CancelChangesNoOptionAndPrintsNothing) {
  CPreferences& prefs = m_shell.Preferences();
  prefs.PrintDate = 1;
  OpenView();
  const std::string path = (m_dir / "cancel.pdf").string();
  PrintWith([&](CVorlPrintDialog& d) {
    // Both clicks turn an option away from its stored value, so anything written before Cancel
    // would be seen in the preferences afterwards.
    Click(d, IDC_PRINT_CURRENT_DATE);
    Click(d, IDC_PRINT_FIT_TO_PAGE);
    ChoosePrinter(d, VL_PDF_PRINTER);
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, path.c_str());
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(prefs.PrintDate, 1);
  EXPECT_EQ(prefs.FitThePaper, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The PDF printer was chosen in the dialog, yet Cancel must leave the record as blank as SetUp
  // made it.
  EXPECT_TRUE(prefs.PrinterSettings.m_printerName.IsEmpty());
}

TEST_F(PrintDialogTest, GreyOnlyPrinterForcesBlackAndWhite) {
  VlSetTestPrinters({{"Grey laser", FALSE, FALSE, TRUE}});
  m_shell.Preferences().BlackAndWhite = 0;
  OpenView();
  const std::string path = (m_dir / "grey.pdf").string();
  PrintWith([&](CVorlPrintDialog& d) {
    // Starts from a printer with colours, where the box is free and unchecked. The change seen
    // next is then due to the choice of printer alone.
    ChoosePrinter(d, VL_PDF_PRINTER);
    EXPECT_TRUE(Enabled(d, IDC_PRINT_BLACK_WHITE));
    EXPECT_FALSE(Checked(d, IDC_PRINT_BLACK_WHITE));
    ChoosePrinter(d, "Grey laser");
    EXPECT_TRUE(Checked(d, IDC_PRINT_BLACK_WHITE));
    EXPECT_FALSE(Enabled(d, IDC_PRINT_BLACK_WHITE));
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, path.c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  // The forced check is stored on OK like one the user made, replacing the 0 set above.
  EXPECT_EQ(m_shell.Preferences().BlackAndWhite, 1);
  EXPECT_EQ(m_shell.Preferences().PrinterSettings.m_printerName, CString("Grey laser"));
  VlSetTestPrinters({});
}

TEST_F(PrintDialogTest, StoredPrinterSeedsTheJobAndAMissingOneFallsBackQuietly) {
  // The name has 49 characters. A device mode has room for 31 and the terminator, which would cut
  // it to "Office printer with a name long".
  VlSetTestPrinters({{"Office printer with a name longer than thirty-one", TRUE, FALSE, TRUE}});
  CPrinterSettings& record = m_shell.Preferences().PrinterSettings;
  record.SetPrinterName("Office printer with a name longer than thirty-one");
  record.m_orientation = 2;
  OpenView();
  CString shown;
  short orientation = 0;
  PrintWith([&](CVorlPrintDialog& d) {
    shown = d.GetDeviceName();
    if (const DEVMODE* devMode = d.GetDevMode()) orientation = devMode->dmOrientation;
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, (m_dir / "office.pdf").c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(shown, CString("Office printer with a name longer than thirty-one"));
  EXPECT_EQ(orientation, 2);
  // The whole name comes back, not the device mode's 31 characters.
  EXPECT_EQ(record.m_printerName, CString("Office printer with a name longer than thirty-one"));
  // The record still names the office printer, which is now gone from the list, so the next dialog
  // has to fall back.
  VlSetTestPrinters({});
  // Taking the boxes empties the list, so the check at the end sees just those raised by the
  // second dialog.
  vltest::TakeShownMessageBoxes();
  PrintWith([&](CVorlPrintDialog& d) {
    shown = d.GetDeviceName();
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(shown, VlDefaultPrinterName());
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
}

TEST_F(PrintDialogTest, OkAloneGivesTheRecordTheScaleItStoresUnderTheSameName) {
  // No job takes the device mode back here (as for a preview): the
  // record's scale, which the preferences store last, must still follow.
  CPrinterSettings& record = m_shell.Preferences().PrinterSettings;
  OpenView();
  // The dialog is run directly through the application, with no print command behind it, so the
  // test can inspect it after it has closed.
  CVorlPrintDialog dialog(FALSE);
  vltest::AnswerNextDialog([&](CDialog& d) {
    // This turns fit to page on, which disables the scale box. Text set from code still reaches a
    // disabled control, and the 250 is expected to be stored all the same.
    Click(d, IDC_PRINT_FIT_TO_PAGE);
    d.SetDlgItemText(static_cast<int>(IDC_PRINT_SCALE), "250");
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, (m_dir / "unused.pdf").c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(App().DoPrintDialog(&dialog), IDOK);
  EXPECT_EQ(m_shell.Preferences().Scale, 250);
  EXPECT_EQ(record.m_scale, 250);
  // OK alone passes on the scale but not the printer: the name stays empty as SetUp left it.
  EXPECT_TRUE(record.m_printerName.IsEmpty());
  ASSERT_NE(dialog.GetDevMode(), nullptr);
  EXPECT_EQ(dialog.GetDevMode()->dmScale, 250);
  // dmScale counts only when its bit in dmFields is set, so the value by itself would not be
  // enough.
  EXPECT_NE(dialog.GetDevMode()->dmFields & DM_SCALE, 0u);
}

TEST_F(PrintDialogTest, TargetInAMissingFolderSaysSoOnceAndLeavesNoFile) {
  OpenView();
  const std::filesystem::path missing = m_dir / "no such folder" / "out.pdf";
  // Drops boxes left from before, so that the count of exactly one belongs to this print.
  vltest::TakeShownMessageBoxes();
  PrintWith([&](CVorlPrintDialog& d) {
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, missing.c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  const auto boxes = vltest::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(std::string(boxes[0].GetString()).find(missing.string()), std::string::npos)
      << boxes[0].GetString();
  // The folder itself must still be missing: the failed job may not create it on the way to the
  // file.
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(PrintDialogTest, SetupOnlyDialogUpdatesTheRecordWhicheverButtonClosesIt) {
  CPrinterSettings& record = m_shell.Preferences().PrinterSettings;
  for (const UINT button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    // Starts each round afresh. Otherwise the printer name taken in the OK round would already
    // satisfy the check in the Cancel round.
    record = CPrinterSettings();
    record.m_paperSize = 8;  // A3
    // No listed printer has this name, so the default must take its place while the paper size set
    // above is kept.
    record.SetPrinterName("Gone");
    CVorlPrintDialog::SelectRecordPrinter(&App(), record);
    CVorlPrintDialog dialog(TRUE, CVorlPrintDialog::kSetupFlags);
    vltest::AnswerNextDialog([&](CDialog& d) {
      EXPECT_NE(d.GetDlgItem(IDC_SETUP_PRINTER), nullptr);
      d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, (m_dir / "setup.pdf").c_str());
      d.SendMessage(WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    // The result is left unused on purpose: TakeIntoRecord runs after OK and Cancel alike, unlike
    // the print dialog, where Cancel leaves the record alone.
    App().DoPrintDialog(&dialog);
    CVorlPrintDialog::TakeIntoRecord(dialog, record);
    EXPECT_EQ(record.m_printerName, VlDefaultPrinterName());
    EXPECT_EQ(record.m_paperSize, 8);
  }
}

}  // namespace
}  // namespace view_test

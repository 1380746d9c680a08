// File > Print Preview of the editing view in its frame: the pages, the
// zoom steps, the page range bar, closing, and the same page as printed.
#include <filesystem>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/Printer.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TestDriver.h"
#include "resources/Resource.h"
#include "platform/ui/WinApp.h"
#include "tests/support/DesignFixture.h"
#include "tests/view/print/PdfTools.h"
#include "view/PardoView.h"
#include "view/PrintPreviewView.h"

namespace view_test {
namespace {

// Runs the print preview inside a real frame window around a one-sheet design with fixed print
// preferences. Each test calls MakeFrame first, then drives the view and the preview through
// window messages, pumping until idle after them. The preview takes the editing view's place in
// the frame's first pane, so looking at that pane tells which of the two is showing. The tests
// compare zoom states, window visibility and pixels, the last against a PDF printed from the same
// design.
class PreviewTest : public design_test::DesignTest<HeadlessShell> {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    App();
    VlSetSystemPrintersListed(FALSE);
    VlSetTestPrinters({});
    App().SelectPrinter(nullptr, nullptr);
    OpenDesign(nullptr);
    // Counts down because a removal shifts the indexes of the sheets behind it.
    for (int i = m_doc->GetSheetCount() - 1; i >= 0; --i)
      if (m_doc->GetSheet(i) != m_sheet) m_doc->RemoveSheetAt(i, FALSE, FALSE);
    m_sheet->SetName("Top", FALSE);
    m_sheet->SetFrameRect(CVlRect(-2900, -1900, 2900, 1900));
    CPreferences& prefs = m_shell.Preferences();
    // Fitting gives one page per sheet, so the page counts in the tests equal the sheet counts.
    prefs.FitThePaper = 1;
    prefs.Scale = 100;
    prefs.AllSheets = 1;
    prefs.PrintDate = prefs.PrintPageNum = prefs.PrintSheetName = 0;
    prefs.PrintBorder = 1;
    prefs.BlackAndWhite = 1;
    // An empty record lets a test see whether the preview wrote a printer name into it.
    prefs.PrinterSettings = CPrinterSettings();
    // Paper must be white, or the ink tests would count the background as lines.
    Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->SetColor(RGB(255, 255, 255));
    m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "view-preview";
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    // The frame goes first, while the design its view points to still exists. It is null in a test
    // that never made one.
    if (m_frame != nullptr) {
      m_frame->DestroyWindow();
      vltest::PumpUntilIdle();
    }
    // The application object outlives the test, so a printer left selected would reach the next
    // one.
    App().SelectPrinter(nullptr, nullptr);
    design_test::DesignTest<HeadlessShell>::TearDown();
  }

  void MakeFrame() {
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CPardoView);
    ctx.m_pCurrentDoc = m_doc.get();
    m_doc->m_bAutoDelete = FALSE;  // the fixture owns the design
    m_frame = new CFrameWnd;
    ASSERT_TRUE(m_frame->LoadFrame(1, WS_OVERLAPPEDWINDOW, nullptr, &ctx));
    m_view = dynamic_cast<CPardoView*>(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    // A failed assertion leaves only this method, which is why each test checks m_view again after
    // the call.
    ASSERT_NE(m_view, nullptr);
    m_view->m_pDoc = m_doc.get();
    // The view gets its design and sheet before the initial update, which would otherwise run
    // without a sheet.
    m_view->SetSheet(m_sheet);
    m_frame->InitialUpdateFrame(m_doc.get(), TRUE);
    m_frame->MoveWindow(0, 0, 900, 700, TRUE);
    vltest::PumpUntilIdle();
  }
  CPrintPreviewView* Preview() {
    // The cast gives null while the editing view is in the pane, so null means that no preview is
    // showing.
    return dynamic_cast<CPrintPreviewView*>(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  }
  void Command(CWnd* target, UINT id) {
    target->SendMessage(WM_COMMAND, id, 0);
    vltest::PumpUntilIdle();
  }
  void ClickPage(CPrintPreviewView* preview) {
    // The centre of the first page shown, in the preview's client coordinates, as mouse messages
    // carry them.
    const CPoint at = preview->GetPageRect(0).CenterPoint();
    preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    preview->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    vltest::PumpUntilIdle();
  }

  std::filesystem::path m_dir;
  CFrameWnd* m_frame = nullptr;
  CPardoView* m_view = nullptr;
};

TEST_F(PreviewTest, ShowsTheJobsPagesStepsTheZoomAndGivesTheSheetBack) {
  auto add = [&](const char* name, int w, int h) {
    auto sheet = std::make_unique<CSheet>();
    sheet->SetName(name, FALSE);
    sheet->SetDocument(m_doc.get());
    // Subtracting the half keeps an odd size exact: a width of 5 runs from -2 to 3.
    sheet->SetFrameRect(CVlRect(-w / 2, -h / 2, w - w / 2, h - h / 2));
    m_doc->AddSheet(std::move(sheet));
  };
  add("Second", 3000, 2000);
  add("Third", 3000, 2000);
  MakeFrame();
  ASSERT_NE(m_view, nullptr);
  // Drops boxes shown earlier, so the check after the command sees only its own.
  vltest::TakeShownMessageBoxes();
  Command(m_view, IDM_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
  CPrintPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(m_view->IsWindowVisible());
  EXPECT_EQ(m_view->m_printPages.size(), 3u);  // every sheet fitted on a page
  vltest::SaveWindowPng(m_frame, (m_dir / "preview-zoom0.png").c_str());
  // Zoomed out the bar spans the job's pages.
  int low = 0, high = 0;
  preview->GetScrollRange(SB_VERT, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  // The commands and clicks step 0, 1, 2 and back to 0.
  EXPECT_EQ(preview->m_nZoomState, ZOOM_OUT);
  Command(preview, IDM_PREVIEW_ZOOM_IN);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_MIDDLE);
  Command(preview, IDM_PREVIEW_ZOOM_IN);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_IN);
  // The commands stop at either end: a further zoom in stays at ZOOM_IN, and a further zoom out
  // below stays at ZOOM_OUT.
  Command(preview, IDM_PREVIEW_ZOOM_IN);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_IN);
  Command(preview, IDM_PREVIEW_ZOOM_OUT);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_MIDDLE);
  Command(preview, IDM_PREVIEW_ZOOM_OUT);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_OUT);
  Command(preview, IDM_PREVIEW_ZOOM_OUT);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_OUT);
  // Clicks go round where the commands stop: the third one leads from ZOOM_IN back to ZOOM_OUT.
  ClickPage(preview);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_MIDDLE);
  ClickPage(preview);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_IN);
  ClickPage(preview);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_OUT);
  preview->GetScrollRange(SB_VERT, &low, &high);
  EXPECT_EQ(high, 3);
  // A preview leaves the record's device fields as they were.
  EXPECT_TRUE(m_shell.Preferences().PrinterSettings.m_printerName.IsEmpty());
  Command(preview, IDM_PREVIEW_CLOSE);
  EXPECT_EQ(Preview(), nullptr);
  // The very view object from before must return, with its sheet, and not a new one.
  EXPECT_EQ(m_frame->GetActiveView(), m_view);
  EXPECT_TRUE(m_view->IsWindowVisible());
  EXPECT_EQ(m_view->GetSheet(), m_sheet);
}

TEST_F(PreviewTest, PageShowsTheFrameWhereThePrintedPageHasIt) {
  MakeFrame();
  ASSERT_NE(m_view, nullptr);
  Command(m_view, IDM_FILE_PRINT_PREVIEW);
  CPrintPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  const CRect page = preview->GetPageRect(0);
  ASSERT_FALSE(page.IsRectEmpty());
  vltest::SaveWindowPng(m_frame, (m_dir / "preview-page.png").c_str());
  std::vector<DWORD> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(vltest::ReadSurface(preview, pixels, width, height));
  Image shown;
  shown.width = page.Width();
  shown.height = page.Height();
  // Cuts the page out of the window's surface. Points beyond the surface become white, so the
  // image keeps the page's full size and the fractions below stay right. The mask drops the unused
  // top byte.
  for (int y = page.top; y < page.bottom; ++y)
    for (int x = page.left; x < page.right; ++x)
      shown.pixels.push_back(x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF : 0xFFFFFF);
  Command(preview, IDM_PREVIEW_CLOSE);
  // The same page printed.
  const std::string pdf = (m_dir / "same-page.pdf").string();
  // The answer is set up before the print command, since the dialog runs inside that command.
  vltest::AnswerNextDialog([pdf](CDialog& d) {
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, pdf.c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  Command(m_view, IDM_FILE_PRINT);
  const Image printed = Render(pdf, 1);
  ASSERT_GT(printed.width, 0);
  // The frame's long lines at the same fractions of the page, within 1 %.
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "columns" : "rows");
    // The screen draws the thin lines lighter.
    const auto inPreview = LongLines(shown, vertical, 240), inPdf = LongLines(printed, vertical);
    ASSERT_FALSE(inPdf.empty());
    ASSERT_FALSE(inPreview.empty());
    const double previewSize = vertical ? shown.width : shown.height;
    const double pdfSize = vertical ? printed.width : printed.height;
    // Only the outermost printed lines are compared, and each needs one preview line close by.
    for (int line : {inPdf.front(), inPdf.back()}) {
      double best = 1.0;
      // Fractions make the two sizes comparable: column 20 of 400 is 0.050 and column 42 of 850 is
      // 0.049, a difference well under 0.01.
      for (int other : inPreview) best = std::min(best, std::abs(other / previewSize - line / pdfSize));
      EXPECT_LT(best, 0.01) << line;
    }
  }
}

TEST_F(PreviewTest, StartThatFailsSaysSoAndLeavesTheView) {
  MakeFrame();
  ASSERT_NE(m_view, nullptr);
  // A preview inside a preview cannot start.
  Command(m_view, IDM_FILE_PRINT_PREVIEW);
  ASSERT_NE(Preview(), nullptr);
  vltest::TakeShownMessageBoxes();
  // The hidden editing view still receives commands, so the second start is asked of it directly.
  m_view->SendMessage(WM_COMMAND, IDM_FILE_PRINT_PREVIEW, 0);
  vltest::PumpUntilIdle();
  const auto boxes = vltest::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], CString("The print preview could not be started."));
  // The refused start has left the first preview open, and closing that one brings the view back.
  Command(Preview(), IDM_PREVIEW_CLOSE);
  EXPECT_TRUE(m_view->IsWindowVisible());
}

}  // namespace
}  // namespace view_test

// File > Print from a view to the PDF printer, read back with poppler.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "PrintFixture.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TestDriver.h"

namespace {

// Millimetres on the page to pixels of an image at dpi.
int Px(double mm, int dpi) {
  // Dividing by 25.4 gives inches and dpi turns those into pixels; the added 0.5 makes the cast
  // round to nearest for lengths from zero up. 22 mm at 30 dpi is 25.98, so pixel 26.
  return static_cast<int>(mm / 25.4 * dpi + 0.5);
}

}  // namespace

TEST_F(PrintTest, PrintsEveryPageInProtocolOrderWithInkAndTextWhereDrawn) {
  MakeFrame();
  const std::string pdf = Path("two.pdf");
  PrintTo(pdf);
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
  const std::vector<std::string> expected = {
      "OnPreparePrinting", "OnBeginPrinting", "OnPrepareDC 1", "OnPrint 1",
      "OnPrepareDC 2",     "OnPrint 2",       "OnEndPrinting"};
  EXPECT_EQ(CPrintTestView::calls, expected);
  // The size is asserted, not just expected, because the next check indexes the vector.
  ASSERT_EQ(CPrintTestView::printingFlags.size(), 2u);
  EXPECT_TRUE(CPrintTestView::printingFlags[0]);
  // The frame takes no input while the job runs, and does again after.
  EXPECT_EQ(CPrintTestView::frameEnabled, (std::vector<BOOL>{FALSE, FALSE}));
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  // The page in logical units after OnPrepareDC: A4 in 0.1 mm, y up.
  ASSERT_EQ(CPrintTestView::drawRects.size(), 2u);
  const CRect r = CPrintTestView::drawRects[0];
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_NEAR(r.right, 2100, 1);
  EXPECT_NEAR(r.bottom, -2970, 1);

  EXPECT_EQ(PdfPages(pdf), 2);
  double w = 0, h = 0;
  ASSERT_TRUE(PdfPageSize(pdf, &w, &h));
  // PDF points are 1/72 inch: 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 = 841.89.
  EXPECT_NEAR(w, 595.3, 1.0);
  EXPECT_NEAR(h, 841.9, 1.0);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Vorlant page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Vorlant page 2"), std::string::npos) << text;
  // Real text in the mapped font: "Arial" is Liberation Sans here.
  EXPECT_NE(RunTool({"pdffonts", pdf}).find("LiberationSans"), std::string::npos);

  // The box covers 20..70 mm across and 20..50 mm down, nothing around it.
  const int dpi = 30;
  const GreyImage img = PdfPageImage(pdf, 1, dpi);
  // GreyImage::At does no range check, so an image that failed to render has to stop the test
  // before the probes read it.
  ASSERT_GT(img.width, 0);
  EXPECT_NEAR(img.width, Px(210, dpi), 1);
  // The points beside the box edges keep 2 to 3 mm away, over two pixels at 30 dpi, so rounding or
  // a smoothed edge can't tip them. The left edge lies at pixel 23.6; 22 mm reads pixel 26 and 17
  // mm reads pixel 20.
  const struct {
    const char* where;
    double xMm, yMm;
    bool ink;
  } points[] = {
      {"inside, near the top left corner", 22, 22, true},
      {"inside, middle", 45, 35, true},
      {"inside, near the bottom right corner", 68, 48, true},
      {"left of the box", 17, 35, false},
      {"right of the box", 73, 35, false},
      {"above the box", 45, 17, false},
      {"below the box", 45, 53, false},
      {"the page's corner", 5, 5, false},
  };
  for (const auto& p : points) {
    const int v = img.At(Px(p.xMm, dpi), Px(p.yMm, dpi));
    // Greys from 64 to 192 fail both ways, so a half-covered pixel passes neither as ink nor as
    // paper.
    if (p.ink)
      EXPECT_LT(v, 64) << p.where;
    else
      EXPECT_GT(v, 192) << p.where;
  }
}

TEST_F(PrintTest, APageOfLinesIsAFewKilobytes) {
  CPrintTestView::pages = 1;
  CPrintTestView::linesPerPage = 100;
  MakeFrame();
  const std::string pdf = Path("lines.pdf");
  PrintTo(pdf);
  ASSERT_EQ(PdfPages(pdf), 1);
  const auto size = std::filesystem::file_size(pdf);
  EXPECT_GT(size, 500u);
  EXPECT_LT(size, 16u * 1024u) << "vector lines, not an image of the page";
  // The lines are there: ink at 10 mm down the first line, left to right.
  const GreyImage img = PdfPageImage(pdf, 1, 50);
  // Counts the columns in which the line shows. The range runs from column 30 to 363, 334 columns,
  // and more than 315 of them must be inked, so small gaps at the ends are tolerated but a missing
  // stretch is not.
  int inked = 0;
  for (int x = Px(15, 50); x < Px(185, 50); ++x) {
    int darkest = 255;
    // Looks at rows 19 to 21, because rounding may put a thin line one row above or below the
    // computed row 20.
    for (int y = Px(10, 50) - 1; y <= Px(10, 50) + 1; ++y)
      darkest = std::min(darkest, img.At(x, y));
    // The limit is looser than for the filled box: a line thinner than a pixel comes out grey, not
    // black.
    inked += darkest < 160 ? 1 : 0;
  }
  EXPECT_GT(inked, Px(160, 50));
}

// One message naming the file and why; no file and no leftover beside it.
TEST_F(PrintTest, AnUnwritableTargetGivesOneMessageAndNoFile) {
  MakeFrame();
  // A folder takes the target's own name, so the last case has a parent that can be written to and
  // still no way to create the file.
  std::filesystem::create_directories(Path("folder.pdf"));
  std::string readOnly;
  // Root passes over permission bits, so a folder with mode 0555 would still accept the file; that
  // run needs a place that refuses writes by itself.
  if (::geteuid() == 0) {
    readOnly = "/sys";  // not writable even for root
  } else {
    readOnly = Path("locked");
    // Mode 0555 takes away writing but keeps listing, so Entries can still compare the folder
    // before and after.
    std::filesystem::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
  }
  const struct {
    const char* name;
    std::string target;
    const char* cause;
    // The folder whose entries are compared. For the missing folder it is the parent, which also
    // shows that "none" was not created on the way.
    std::string folder;
  } cases[] = {
      {"missing folder", Path("none/out.pdf"), "the folder does not exist", m_dir.string()},
      {"read-only folder", readOnly + "/out.pdf", "Permission denied", readOnly},
      {"a folder in the way", Path("folder.pdf"), "it is a folder", m_dir.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = Entries(c.folder);
    // One view serves all the cases and its log is static; without the clear, an earlier run's
    // "OnEndPrinting" could satisfy the last check.
    CPrintTestView::calls.clear();
    PrintTo(c.target);
    const std::vector<CString> boxes = vltest::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string text = boxes[0].GetString();
    EXPECT_NE(text.find(c.target), std::string::npos) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    EXPECT_EQ(Entries(c.folder), before);
    // Asks for a regular file rather than mere existence, since in the last case the path does
    // exist, as a folder.
    EXPECT_FALSE(std::filesystem::is_regular_file(c.target));
    // The run still ends properly.
    ASSERT_FALSE(CPrintTestView::calls.empty());
    EXPECT_EQ(CPrintTestView::calls.back(), "OnEndPrinting");
  }
  // Gives the folder its write permission back so that it can be changed again. For root, readOnly
  // is /sys, whose mode must stay untouched.
  if (::geteuid() != 0) ::chmod(readOnly.c_str(), 0755);
}

TEST_F(PrintTest, ACancelledJobLeavesTheOldPdfAndAFinishedOneReplacesIt) {
  CPrintTestView::pages = 3;
  MakeFrame();
  const std::string pdf = Path("kept.pdf");
  { std::ofstream(pdf) << "the old file"; }
  // Cancelling on page 2 of 3 stops the job when one page is already through, so there is partial
  // output that must not reach the target.
  CPrintTestView::cancelOnPage = 2;
  PrintTo(pdf);
  EXPECT_EQ(ReadFile(pdf), "the old file");
  // The exact list of entries catches a temporary file left beside the target, under whatever
  // name.
  EXPECT_EQ(Entries(m_dir.string()), std::vector<std::string>{"kept.pdf"});
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty()) << "cancelling is no failure";
  EXPECT_EQ(CPrintTestView::calls.back(), "OnEndPrinting");

  // The static would otherwise cancel the second job too. That job uses the same frame and view,
  // which shows that a cancelled run leaves them fit to print again.
  CPrintTestView::cancelOnPage = 0;
  PrintTo(pdf);
  // The old content was no PDF, so three readable pages prove that the file was replaced.
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_EQ(Entries(m_dir.string()), std::vector<std::string>{"kept.pdf"});
}

TEST_F(PrintTest, APageRangeFromTheDialogPrintsThosePagesOnly) {
  CPrintTestView::pages = 3;
  MakeFrame();
  const std::string pdf = Path("range.pdf");
  std::vector<CString> refusals;
  // Set up before the command is sent, because the dialog runs inside that SendMessage. The lambda
  // may hold references to locals for the same reason: it runs while this test waits.
  vltest::AnswerNextDialog([&](CDialog& d) {
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, pdf.c_str());
    d.CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
    // Beyond the document first: refused, the dialog stays.
    d.SetDlgItemText(IDC_PRINT_FROM, "2");
    d.SetDlgItemText(IDC_PRINT_TO, "4");
    d.SendMessage(WM_COMMAND, IDOK, 0);
    // Collected while the dialog is still open, so the box belongs to the first OK and not to the
    // printing that follows the second.
    refusals = vltest::TakeShownMessageBoxes();
    d.SetDlgItemText(IDC_PRINT_TO, "3");
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  vltest::PumpUntilIdle();
  EXPECT_EQ(refusals.size(), 1u);
  // The pages keep their numbers in the document: a range from 2 to 3 starts with "OnPrepareDC 2"
  // and isn't renumbered from 1.
  const std::vector<std::string> expected = {
      "OnPreparePrinting", "OnBeginPrinting", "OnPrepareDC 2", "OnPrint 2",
      "OnPrepareDC 3",     "OnPrint 3",       "OnEndPrinting"};
  EXPECT_EQ(CPrintTestView::calls, expected);
  EXPECT_EQ(PdfPages(pdf), 2);
}

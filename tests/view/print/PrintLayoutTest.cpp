// The pages of a print job: how many tiles a sheet takes, where each tile
// begins, the header and footer of a page and what a printed page draws.
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/ui/PrintInfo.h"
#include "tests/view/editing/ViewFixture.h"

namespace view_test {
namespace {

// --- The tile origin, as arithmetic ---

struct TileCase {
  const char* name;
  int index, across;
  CSize window, viewport, page;
  CPoint corner;
  CPoint expected;
};

// 100 dpi at 100 %: a page of 800 x 1000 pixels is 4000 x 5000 units.
const CSize kWin(500, 500), kView100(100, -100), kPage(800, 1000);

const TileCase kTiles[] = {
    {"FirstTileBeginsLeftOfAndAboveTheFrame", 0, 2, kWin, kView100, kPage, {-2900, -1900}, {-3000, 2050}},
    {"SecondTileOnePageWidthRight", 1, 2, kWin, kView100, kPage, {-2900, -1900}, {1000, 2050}},
    {"ThirdTileOfTwoAcrossOnePageLower", 2, 2, kWin, kView100, kPage, {-2900, -1900}, {-3000, -2950}},
    {"SingleColumnStepsDown", 3, 1, kWin, kView100, kPage, {-2900, -1900}, {-3000, 2050 - 15000}},
    {"DoubleScaleHalvesTheStep", 1, 3, kWin, CSize(200, -200), kPage, {-2900, -1900}, {-1000, 2050}},
    // 500 x 10000 x 999 passes 32 bits; so does 9000 x 500 x 900.
    {"LargeJobNeedsSixtyFourBits", 999 + 900 * 1000, 1000, kWin, CSize(12000, -12000),
     CSize(10000, 9000), {-30000, -30000}, {-30100 + 416250, 30150 - 337500}},
    {"ZeroAcrossCountsAsOne", 1, 0, kWin, kView100, kPage, {0, 0}, {-100, 150 - 5000}},
};

class TileOrigin : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileOrigin, IsWhereThePageBegins) {
  const TileCase& c = GetParam();
  EXPECT_EQ(CPardoView::PrintTileOrigin(c.index, c.across, c.window, c.viewport, c.page, c.corner),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileOrigin, ::testing::ValuesIn(kTiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Header and footer texts ---

TEST(PrintTexts, DateUsesEnglishMonthsAndFooterFollowsTheOptions) {
  const CTime day(2026, 12, 20, 10, 30, 0);
  EXPECT_EQ(CPardoView::PrintDateText(TRUE, day), CString("(20-Dec-2026)"));
  EXPECT_EQ(CPardoView::PrintDateText(TRUE, CTime(2027, 5, 3, 0, 0, 0)), CString("(03-May-2027)"));
  EXPECT_EQ(CPardoView::PrintDateText(FALSE, day), CString());
  EXPECT_EQ(CPardoView::PrintFooterText(TRUE, 3, 5, CString()), CString("Page 3 of 5 "));
  EXPECT_EQ(CPardoView::PrintFooterText(TRUE, 3, 5, "(20-Dec-2026)"),
            CString("Page 3 of 5 (20-Dec-2026)"));
  EXPECT_EQ(CPardoView::PrintFooterText(FALSE, 3, 5, "(20-Dec-2026)"), CString("(20-Dec-2026)"));
  EXPECT_EQ(CPardoView::PrintFooterText(FALSE, 3, 5, CString()), CString());
}

// --- Pages laid out on a printer page ---

// A printer page of 800 x 1000 pixels at 100 dpi (8 x 10 inches).
struct PrinterPage : CMemoryDC {
  PrinterPage() : CMemoryDC(800, 1000, 100, 100) { SetPrinter(TRUE); }
};

class PrintLayoutTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    CPreferences& prefs = m_shell.Preferences();
    prefs.FitThePaper = 0;
    prefs.Scale = 100;
    prefs.PrintBorder = 1;
    // The test's sheet alone: a new design starts with a sheet of its own.
    for (int i = m_doc->GetSheetCount() - 1; i >= 0; --i)
      if (m_doc->GetSheet(i) != m_sheet) m_doc->RemoveSheetAt(i, FALSE, FALSE);
  }
  void TearDown() override {
    CTime::SetClockForTesting(std::nullopt);
    ViewTest::TearDown();
  }

  CSheet* AddSheet(const char* name, int width, int height) {
    auto sheet = std::make_unique<CSheet>();
    sheet->SetName(name, FALSE);
    sheet->SetDocument(m_doc.get());
    sheet->SetFrameRect(CVlRect(-(width / 2), -(height / 2), width - width / 2, height - height / 2));
    return m_doc->AddSheet(std::move(sheet));
  }

  // The device point of sheet point p on page `page` of the view's job.
  CPoint OnPage(CDC& dc, UINT page, CPoint p) {
    CPrintInfo info;
    info.m_nCurPage = page;
    m_view->OnPrepareDC(&dc, &info);
    dc.LPtoDP(&p);
    return p;
  }

  std::vector<std::pair<CString, int>> Layout() const {
    std::vector<std::pair<CString, int>> out;
    for (const auto& page : m_view->m_printPages) out.emplace_back(page->m_pSheet->GetName(), page->m_nIndex);
    return out;
  }
};

TEST_F(PrintLayoutTest, SheetOneAndAHalfPagesWideTakesTwoTilesSideBySide) {
  // Frame plus margins: 6000 x 4000 units, 1.5 x 0.8 of a 4000 x 5000 page.
  m_sheet->SetFrameRect(CVlRect(-2900, -1900, 2900, 1900));
  OpenView();
  PrinterPage dc;
  CPrintInfo info;
  m_doc->BuildPrintPages(&dc, &info, m_view->m_printPages, m_sheet);
  ASSERT_EQ(m_view->m_printPages.size(), 2u);
  EXPECT_EQ(m_view->m_printPages[1]->m_nIndex, 1);
  // The frame's top-left corner: 100 units (20 pixels) in, 150 (30) down;
  // on the second page one page width (800 pixels) further left.
  EXPECT_EQ(OnPage(dc, 1, CPoint(-2900, 1900)), CPoint(20, 30));
  EXPECT_EQ(OnPage(dc, 2, CPoint(-2900, 1900)), CPoint(20 - 800, 30));
  EXPECT_EQ(m_view->m_nPrintPage, 2);
  // The scale doubles every tile count.
  m_shell.Preferences().Scale = 200;
  m_doc->BuildPrintPages(&dc, &info, m_view->m_printPages, m_sheet);
  EXPECT_EQ(m_view->m_printPages.size(), 3u * 2u);
  EXPECT_EQ(OnPage(dc, 5, CPoint(-2900, 1900)), CPoint(40 - 800, 60 - 1000));
}

TEST_F(PrintLayoutTest, FitToPagePutsEverySheetOnOnePage) {
  m_shell.Preferences().FitThePaper = 1;
  m_sheet->SetName("Top", FALSE);
  m_sheet->SetFrameRect(CVlRect(-2900, -1900, 2900, 1900));
  AddSheet("Huge", 60000, 40000);
  AddSheet("Tall", 3000, 20000);
  OpenView();
  PrinterPage dc;
  CPrintInfo info;
  m_doc->BuildPrintPages(&dc, &info, m_view->m_printPages, nullptr);
  using Pages = std::vector<std::pair<CString, int>>;
  EXPECT_EQ(Layout(), (Pages{{"Top", 0}, {"Huge", 0}, {"Tall", 0}}));
  // The frame's corner is 100 units from the page's left edge and 150 from
  // its top, at the page's scale.
  CPrintInfo page;
  page.m_nCurPage = 1;
  m_view->OnPrepareDC(&dc, &page);
  CPoint corner(-2900 - 100, 1900 + 150);
  dc.LPtoDP(&corner);
  EXPECT_EQ(corner, CPoint(0, 0));
  CPoint farEdge(2900 + 200, 0);
  dc.LPtoDP(&farEdge);
  EXPECT_NEAR(farEdge.x, 800, 1);  // the width decides: 6100 units on 800 pixels
}

TEST_F(PrintLayoutTest, AllSheetsListsEachSheetsTilesInDocumentOrder) {
  m_sheet->SetName("Top", FALSE);
  m_sheet->SetFrameRect(CVlRect(-2900, -1900, 2900, 1900));  // 2 x 1
  CSheet* small = AddSheet("Small", 1000, 1000);              // 1 x 1
  AddSheet("Big", 9000, 12000);                                // 3 x 3
  OpenView();
  PrinterPage dc;
  CPrintInfo info;
  using Pages = std::vector<std::pair<CString, int>>;
  m_doc->BuildPrintPages(&dc, &info, m_view->m_printPages, small);
  EXPECT_EQ(Layout(), (Pages{{"Small", 0}}));
  m_doc->BuildPrintPages(&dc, &info, m_view->m_printPages, nullptr);
  EXPECT_EQ(Layout(), (Pages{{"Top", 0}, {"Top", 1}, {"Small", 0}, {"Big", 0}, {"Big", 1},
                             {"Big", 2}, {"Big", 3}, {"Big", 4}, {"Big", 5}, {"Big", 6},
                             {"Big", 7}, {"Big", 8}}));
  // Page 7 is the big sheet's fourth tile: second row, first column.
  EXPECT_EQ(OnPage(dc, 7, CPoint(-4500, 6000)), CPoint(20, 30 - 1000));
}

TEST_F(PrintLayoutTest, JobOfTensOfThousandsOfPagesLaysOutQuickly) {
  // The largest frame at the largest scale, three times over.
  m_shell.Preferences().Scale = 1000;
  m_sheet->SetFrameRect(CVlRect(-32000, -32000, 32000, 32000));
  AddSheet("Second", 64000, 64000);
  AddSheet("Third", 64000, 64000);
  OpenView();
  PrinterPage dc;
  CPrintInfo info;
  const auto start = std::chrono::steady_clock::now();
  m_doc->BuildPrintPages(&dc, &info, m_view->m_printPages, nullptr);
  const auto took = std::chrono::steady_clock::now() - start;
  // 64200 units on 400 across, 64200 on 500 down: 161 x 129 tiles a sheet.
  EXPECT_EQ(m_view->m_printPages.size(), 3u * 161u * 129u);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 500);
  // The last tile lies at the far corner.
  EXPECT_EQ(m_view->m_printPages.back()->m_nIndex, 161 * 129 - 1);
  EXPECT_EQ(OnPage(dc, static_cast<UINT>(m_view->m_printPages.size()), CPoint(-32000 - 100 + 160 * 400, 32000 + 150 - 128 * 500)),
            CPoint(0, 0));
}

// --- Header and footer on the page ---

struct FooterCase {
  const char* name;
  int pageNum, date, sheetName;
  const char* footer;  // null: none drawn
  const char* header;  // null: none drawn
};

const FooterCase kFooters[] = {
    {"AllOn", 1, 1, 1, "Page 3 of 5 (20-Dec-2026)", "Design - Main"},
    {"DatesOff", 1, 0, 1, "Page 3 of 5 ", "Design - Main"},
    {"DateAlone", 0, 1, 1, "(20-Dec-2026)", "Design - Main"},
    {"NoSheetName", 1, 1, 0, "Page 3 of 5 (20-Dec-2026)", nullptr},
    {"Nothing", 0, 0, 0, nullptr, nullptr},
};

class PrintFooterTest : public PrintLayoutTest, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(PrintFooterTest, DrawsTheTextsCentredInTheirBands) {
  const FooterCase& c = GetParam();
  CPreferences& prefs = m_shell.Preferences();
  prefs.PrintPageNum = c.pageNum;
  prefs.PrintDate = c.date;
  prefs.PrintSheetName = c.sheetName;
  CTime::SetClockForTesting(CTime(2026, 12, 20, 15, 0, 0).GetTime());
  m_doc->SetTitle("Design");
  m_sheet->SetName("Main", FALSE);
  OpenView();
  for (int i = 0; i < 5; ++i) m_view->m_printPages.push_back(std::make_unique<CPrintPage>(m_sheet, i));
  CRecordingDC dc;
  dc.m_bPrinting = TRUE;
  CPrintInfo info;
  info.m_nCurPage = 3;
  info.SetMaxPage(5);
  info.m_rectDraw = CRect(-3000, 2000, 5000, -4000);  // y grows upwards
  m_view->OnPrepareDC(&dc, &info);
  dc.ClearRecords();
  m_view->OnPrint(&dc, &info);
  std::vector<GdiRecord> texts;
  std::vector<LONG> font, aligns;
  for (const GdiRecord& r : dc.GetRecords()) {
    if (r.op == "TextOut" && !r.text.IsEmpty()) texts.push_back(r);
    if (r.op == "SetTextAlign") aligns.push_back(r.args.at(0));
    if (r.op == "SelectFont" && font.empty() && r.text == "Arial") font = r.args;
  }
  size_t n = 0;
  if (c.footer != nullptr) {
    ASSERT_GT(texts.size(), n);
    EXPECT_EQ(texts[n].text, CString(c.footer));
    EXPECT_EQ(texts[n].args, (std::vector<LONG>{1000, -4000}));
    ++n;
  }
  if (c.header != nullptr) {
    ASSERT_GT(texts.size(), n);
    EXPECT_EQ(texts[n].text, CString(c.header));
    EXPECT_EQ(texts[n].args, (std::vector<LONG>{1000, 2000}));
    ++n;
  }
  // The page's drawing may write texts of its own after these: only the
  // first ones belong to the bands.
  if (c.footer == nullptr && c.header == nullptr)
    for (const GdiRecord& r : texts) EXPECT_NE(r.args, (std::vector<LONG>{1000, -4000})) << r.text;
  ASSERT_GE(aligns.size(), 1u);
  EXPECT_EQ(aligns[0], static_cast<LONG>(TA_BOTTOM | TA_CENTER));
  if (c.header != nullptr) EXPECT_EQ(aligns.at(1), static_cast<LONG>(TA_CENTER));
  // Height -55, weight 400, CLIP_LH_ANGLES, PROOF_QUALITY, family 48.
  EXPECT_EQ(font, (std::vector<LONG>{-55, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0x10, 2, 48}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintFooterTest, ::testing::ValuesIn(kFooters),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What a printed page draws ---

int CountColour(const CMemoryDC& dc, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < dc.GetHeight(); ++y)
    for (int x = 0; x < dc.GetWidth(); ++x) n += dc.GetDevicePixel(x, y) == colour;
  return n;
}

TEST_F(PrintLayoutTest, PageDrawsItsOwnSheetInBlackUnlessColourIsAsked) {
  Shell().Colors().GetColorByID(VL_COLOR_WIRE)->SetColor(RGB(255, 0, 0));
  Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->SetColor(RGB(255, 255, 255));
  m_sheet->SetFrameRect(CVlRect(-1500, -1000, 1500, 1000));
  CSheet* other = AddSheet("Other", 3000, 2000);
  m_sheet = other;
  DrawWire(-1000, 0, 1000, 0);
  m_sheet = m_doc->GetSheet(0);
  OpenView();
  m_view->m_printPages.push_back(std::make_unique<CPrintPage>(other, 0));
  ViewFrame().SetAddInReload(FALSE);
  auto print = [&](BYTE colour, UINT page) {
    auto dc = std::make_unique<PrinterPage>();
    CPrintInfo info;
    info.m_nCurPage = page;
    m_view->m_bColorPrint = colour;
    m_view->OnPrepareDC(dc.get(), &info);
    m_view->OnDraw(dc.get());
    return dc;
  };
  auto black = print(0, 1);
  EXPECT_EQ(m_view->GetSheet(), m_doc->GetSheet(0));  // shown again after the page
  EXPECT_TRUE(ViewFrame().GetAddInReload());
  EXPECT_EQ(CountColour(*black, RGB(255, 0, 0)), 0);
  EXPECT_GT(CountColour(*black, RGB(0, 0, 0)), 300);
  auto red = print(1, 1);
  EXPECT_GT(CountColour(*red, RGB(255, 0, 0)), 300);
  // A page beyond the job draws nothing.
  auto none = print(1, 2);
  EXPECT_EQ(CountColour(*none, RGB(255, 255, 255)), 800 * 1000);
  ViewFrame().SetAddInReload(FALSE);
}

TEST_F(PrintLayoutTest, FrameDrawsOnPaperOnlyWithTheBorderOption) {
  Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->SetColor(RGB(255, 255, 255));
  m_sheet->SetFrameRect(CVlRect(-1500, -1000, 1500, 1000));
  OpenView();
  m_view->m_printPages.push_back(std::make_unique<CPrintPage>(m_sheet, 0));
  auto inked = [&](int border) {
    m_shell.Preferences().PrintBorder = border;
    PrinterPage dc;
    CPrintInfo info;
    m_view->m_bColorPrint = 0;
    m_view->OnPrepareDC(&dc, &info);
    m_view->OnDraw(&dc);
    return 800 * 1000 - CountColour(dc, RGB(255, 255, 255));
  };
  EXPECT_GT(inked(1), 1000);
  EXPECT_EQ(inked(0), 0);
  ViewFrame().SetAddInReload(FALSE);
}

}  // namespace
}  // namespace view_test

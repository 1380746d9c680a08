// File > Print from the editing view into a PDF file, read back with the
// poppler tools: pages, page size, where the frame lies, colours, the
// header and footer, and what the printer record keeps.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/Printer.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/view/editing/ViewFixture.h"

namespace view_test {
namespace {

CWinApp& App() {
  static CWinApp app("Vorlant");
  return app;
}

// Runs a program without a shell and answers its standard output.
std::string RunTool(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

int Pages(const std::string& pdf) {
  std::smatch m;
  const std::string info = RunTool({"pdfinfo", pdf});
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

std::pair<double, double> PageSize(const std::string& pdf) {
  std::smatch m;
  const std::string info = RunTool({"pdfinfo", pdf});
  if (!std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) return {};
  return {std::stod(m[1]), std::stod(m[2])};
}

// A page rendered in colour: 0xRRGGBB per pixel.
struct Image {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Dark(int x, int y) const {
    const DWORD p = At(x, y);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160;
  }
};

constexpr int kDpi = 100;  // a sheet unit is a fifth of a pixel

Image Render(const std::string& pdf, int page) {
  const std::string root = pdf + ".page";
  const std::string p = std::to_string(page);
  RunTool({"pdftoppm", "-r", std::to_string(kDpi), "-f", p, "-l", p, "-singlefile", pdf, root});
  Image img;
  std::ifstream in(root + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> img.width >> img.height >> maxValue;
  in.get();
  if (magic != "P6" || img.width <= 0) return Image{};
  std::vector<unsigned char> rgb(static_cast<size_t>(img.width) * img.height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    img.pixels.push_back((DWORD(rgb[i]) << 16) | (DWORD(rgb[i + 1]) << 8) | rgb[i + 2]);
  return img;
}

// Columns (or rows) that are mostly ink: the frame's lines.
std::vector<int> LongLines(const Image& img, bool vertical) {
  std::vector<int> lines;
  const int length = vertical ? img.height : img.width;
  const int count = vertical ? img.width : img.height;
  for (int i = 0; i < count; ++i) {
    int ink = 0;
    for (int j = 0; j < length; ++j) ink += vertical ? img.Dark(i, j) : img.Dark(j, i);
    if (ink > length / 4) lines.push_back(i);
  }
  return lines;
}

bool Near(const std::vector<int>& lines, double at) {
  for (int l : lines)
    if (std::abs(l - at) <= 2.0) return true;
  return false;
}

int CountIf(const Image& img, int top, int bottom, bool (*test)(DWORD)) {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, img.height); ++y)
    for (int x = 0; x < img.width; ++x) n += test(img.At(x, y));
  return n;
}
bool IsRed(DWORD p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80; }
bool IsInk(DWORD p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160; }

// The PDF printer's A4 page at 600 dpi: 4961 x 7016 pixels, 4134 x 5847
// sheet units at 100 %.
constexpr double kPageUnitsX = 4961.0 * 500 / 600;

class PrintToPdfTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    App();
    VlSetSystemPrintersListed(FALSE);
    VlSetTestPrinters({});
    App().SelectPrinter(nullptr, nullptr);
    for (int i = m_doc->GetSheetCount() - 1; i >= 0; --i)
      if (m_doc->GetSheet(i) != m_sheet) m_doc->RemoveSheetAt(i, FALSE, FALSE);
    CPreferences& prefs = m_shell.Preferences();
    prefs.FitThePaper = 0;
    prefs.Scale = 100;
    prefs.AllSheets = 0;
    prefs.PrintDate = 0;
    prefs.PrintPageNum = 0;
    prefs.PrintSheetName = 0;
    prefs.PrintBorder = 1;
    prefs.BlackAndWhite = 1;
    prefs.AutoOrientation = 0;
    prefs.PrinterSettings = CPrinterSettings();
    Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND)->SetColor(RGB(255, 255, 255));
    Shell().Colors().GetColorByID(VL_COLOR_WIRE)->SetColor(RGB(255, 0, 0));
    m_sheet->SetFrameRect(CVlRect(-2900, -1900, 2900, 1900));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "view-print" /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    CTime::SetClockForTesting(std::nullopt);
    App().SelectPrinter(nullptr, nullptr);
    ViewTest::TearDown();
  }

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
    vltest::AnswerNextDialog([path](CDialog& d) {
      auto* pd = dynamic_cast<CPrintDialog*>(&d);
      ASSERT_NE(pd, nullptr);
      const int list = pd->PrinterListId();
      const int index = static_cast<int>(d.SendDlgItemMessage(
          list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(VL_PDF_PRINTER)));
      ASSERT_GE(index, 0);
      d.SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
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
  EXPECT_NEAR(size.first, 595.3, 1.0);
  EXPECT_NEAR(size.second, 841.9, 1.0);
  const Image page = Render(pdf, 1);
  ASSERT_GT(page.width, 0);
  // 6100 units across the page's 4961 pixels: the inner frame 100 units
  // in, 150 down; its outline 100 units further out.
  const double scale = 4961.0 / 6100 * kDpi / 600;  // page pixels a unit
  const auto columns = LongLines(page, true), rows = LongLines(page, false);
  EXPECT_TRUE(Near(columns, 100 * scale)) << "inner left";
  EXPECT_TRUE(Near(columns, 5900 * scale)) << "inner right";
  EXPECT_TRUE(Near(rows, 150 * scale)) << "inner top";
  EXPECT_TRUE(Near(rows, (150 + 3800) * scale)) << "inner bottom";
  // Nothing below the frame's outline.
  EXPECT_EQ(CountIf(page, static_cast<int>((150 + 3800 + 100) * scale) + 3, page.height, IsInk), 0);
}

TEST_F(PrintToPdfTest, TiledSheetContinuesOnTheNextPageOnePageWidthOn) {
  OpenView();
  const std::string pdf = Print("tiled.pdf");
  ASSERT_EQ(Pages(pdf), 2);  // 6000 x 4000 units on 4134 x 5847
  const double scale = kDpi / 500.0;
  const Image first = Render(pdf, 1), second = Render(pdf, 2);
  EXPECT_TRUE(Near(LongLines(first, true), 100 * scale)) << "left edge on the first page";
  EXPECT_TRUE(Near(LongLines(first, false), 150 * scale)) << "top edge";
  // The right edge, 5900 units from the first page's left, on the second.
  EXPECT_TRUE(Near(LongLines(second, true), (5900 - kPageUnitsX) * scale)) << "right edge";
  EXPECT_TRUE(Near(LongLines(second, false), (150 + 3800) * scale)) << "bottom edge";
  EXPECT_FALSE(Near(LongLines(second, true), 100 * scale));
}

TEST_F(PrintToPdfTest, AllSheetsPrintsEverySheetsTilesAndCurrentSheetOnlyItsOwn) {
  m_sheet->SetName("Top", FALSE);
  AddSheet("Small", 2000, 2000);   // 1 page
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
  ASSERT_GT(without.width, 0);
  EXPECT_EQ(CountIf(without, 0, without.height, IsInk), 0);
}

TEST_F(PrintToPdfTest, RedWireIsBlackInBlackAndWhiteAndRedInColour) {
  m_shell.Preferences().PrintBorder = 0;
  DrawWire(-1000, 0, 1000, 0);
  OpenView();
  const Image black = Render(Print("bw.pdf"), 1);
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
  const std::string text = RunTool({"pdftotext", "-layout", pdf, "-"});
  EXPECT_NE(text.find("Page 1 of 2 (20-Dec-2026)"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 of 2 (20-Dec-2026)"), std::string::npos) << text;
  EXPECT_NE(text.find("Design - Main"), std::string::npos) << text;
  const Image page = Render(pdf, 1);
  const int band = 70 * kDpi / 500;  // a little over the text's height
  EXPECT_GT(CountIf(page, 0, band, IsInk), 20) << "header";
  EXPECT_GT(CountIf(page, page.height - band, page.height, IsInk), 20) << "footer";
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
  EXPECT_EQ(record.m_orientation, 2);
  EXPECT_EQ(record.m_paperSize, 9);
  // A tall sheet turns the paper back.
  m_sheet->SetFrameRect(CVlRect(-1900, -2900, 1900, 2900));
  m_view->ActivateDocument();
  const auto tall = PageSize(Print("portrait.pdf"));
  EXPECT_LT(tall.first, tall.second);
}

}  // namespace
}  // namespace view_test

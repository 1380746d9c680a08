/*
 * Runs a view that records the printing calls it gets, hosts it in a frame, and reads back the
 * PDFs that come out. The record is kept in static lists, so it outlives the view and SetUp has to
 * clear it before a test starts. MakeFrame must come before PrintTo, which queues the answer to
 * the print dialog and then sends the print command. The functions at the end run command-line PDF
 * tools on the finished file.
 */
#include "PrintFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/ui/Dialog.h"
#include "tests/support/RunTool.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WinApp.h"

namespace {
// The one application of the test program: it keeps the current printer.
CWinApp& App() {
  // Built on the first call and kept until the program ends, so the tests share it and the chosen
  // printer has to be reset between them.
  static CWinApp app("Vorlant");
  return app;
}
}  // namespace

IMPLEMENT_DYNCREATE(CPrintTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CPrintTestView, CView)

BEGIN_MESSAGE_MAP(CPrintTestView, CView)
ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPreviewCommand)
END_MESSAGE_MAP()

void CPrintTestView::OnDraw(CDC* pDC) {
  // Painting on the screen draws and records nothing, which keeps the lists to print and preview
  // output.
  if (!pDC->IsPrinting()) return;
  printingFlags.push_back(pDC->IsPrinting());
  if (linesPerPage > 0) {
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&pen);
    for (int i = 0; i < linesPerPage; ++i) {
      pDC->MoveTo(100, -100 - i * 25);
      pDC->LineTo(1900, -100 - i * 25);
    }
    // The old pen goes back before pen is destroyed, as a GDI object must not be deleted while
    // selected.
    pDC->SelectObject(old);
    return;
  }
  CBrush black(RGB(0, 0, 0));
  CBrush* oldBrush = pDC->SelectObject(&black);
  pDC->Rectangle(kBoxLeft, -kBoxTop, kBoxRight, -kBoxBottom);
  pDC->SelectObject(oldBrush);
  LOGFONT lf{};
  lf.lfHeight = 50;  // 5 mm
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = pDC->SelectObject(&font);
  CString text;
  // OnPrint adds to drawRects before it draws, so this counts the pages drawn since SetUp and is
  // not m_nCurPage: if page 5 is drawn first, it reads "page 1".
  text.Format("Vorlant page %d", static_cast<int>(drawRects.size()));
  pDC->TextOut(kBoxLeft, -1000, text);
  pDC->SelectObject(oldFont);
}

BOOL CPrintTestView::OnPreparePrinting(CPrintInfo* pInfo) {
  calls.push_back("OnPreparePrinting");
  // Refusing here comes before DoPreparePrinting, so no print dialog opens.
  if (refusePrepare) return FALSE;
  // The page count must be set before DoPreparePrinting, which hands it to the dialog.
  pInfo->SetMaxPage(static_cast<UINT>(pages));
  return DoPreparePrinting(pInfo);
}

void CPrintTestView::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
  calls.push_back(pDC && pDC->IsPrinting() ? "OnBeginPrinting" : "OnBeginPrinting without printer");
}

void CPrintTestView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  // A null pInfo means ordinary screen painting, which keeps its default mapping mode.
  if (pInfo == nullptr) return;
  calls.push_back("OnPrepareDC " + std::to_string(pInfo->m_nCurPage));
  pDC->SetMapMode(MM_LOMETRIC);
}

void CPrintTestView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  calls.push_back("OnPrint " + std::to_string(pInfo->m_nCurPage));
  drawRects.push_back(pInfo->m_rectDraw);
  // Notes whether the frame takes input while a real job runs; preview pages are left out.
  if (!pInfo->m_bPreview && GetParentFrame() != nullptr)
    frameEnabled.push_back(GetParentFrame()->IsWindowEnabled());
  // Pages count from 1, so a cancelOnPage of 0 matches none. The cancel is sent before the base
  // class draws, so the page it falls on is still drawn.
  if (cancelOnPage == static_cast<int>(pInfo->m_nCurPage))
    if (CDialog* box = VlCurrentPrintCancelBox()) box->SendMessage(WM_COMMAND, IDCANCEL, 0);
  CView::OnPrint(pDC, pInfo);
}

void CPrintTestView::OnEndPrinting(CDC*, CPrintInfo*) {
  calls.push_back("OnEndPrinting");
}

void PrintTest::SetUp() {
  vltest::EnsureApplication();
  App();
  VlSetSystemPrintersListed(FALSE);
  VlSetTestPrinters({});
  VlSetDefaultPdfPath("");
  // Drops the printer an earlier test may have left with the application.
  App().SelectPrinter(nullptr, nullptr);
  CPrintTestView::pages = 2;
  CPrintTestView::refusePrepare = false;
  CPrintTestView::cancelOnPage = 0;
  CPrintTestView::linesPerPage = 0;
  CPrintTestView::calls.clear();
  CPrintTestView::drawRects.clear();
  CPrintTestView::printingFlags.clear();
  CPrintTestView::frameEnabled.clear();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Named after suite and test, so tests do not share output. It is emptied at the start and not
  // at the end, which leaves the files of the last run to look at.
  m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "print" /
          (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(m_dir);
  std::filesystem::create_directories(m_dir);
  // Throws away boxes left over from earlier, so a test counts only its own.
  vltest::TakeShownMessageBoxes();
}

void PrintTest::TearDown() {
  if (m_frame != nullptr) {
    // The frame goes first, taking the view with it; the view refers to the document, which is
    // deleted only afterwards.
    m_frame->DestroyWindow();
    vltest::PumpUntilIdle();
  }
  m_frame = nullptr;
  m_view = nullptr;
  delete m_doc;
  m_doc = nullptr;
  App().SelectPrinter(nullptr, nullptr);
  VlSetTestPrinters({});
}

void PrintTest::MakeFrame() {
  m_doc = new CPrintTestDoc;
  m_doc->SetTitle("Sample");
  // Stops the document from deleting itself along with its last view; TearDown deletes it instead.
  m_doc->m_bAutoDelete = FALSE;
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CPrintTestView);
  ctx.m_pCurrentDoc = m_doc;
  m_frame = new CFrameWnd;
  ASSERT_TRUE(m_frame->LoadFrame(1, WS_OVERLAPPEDWINDOW, nullptr, &ctx));
  m_frame->InitialUpdateFrame(m_doc, TRUE);
  m_frame->MoveWindow(0, 0, 900, 700, TRUE);
  vltest::PumpUntilIdle();
  m_view = dynamic_cast<CPrintTestView*>(m_frame->GetActiveView());
  ASSERT_NE(m_view, nullptr);
}

void PrintTest::PrintTo(const std::string& path, const char* printer) {
  const std::string chosen = printer;
  // Queued before the command, because the dialog is modal and opens within SendMessage. Path and
  // printer name are captured as copies.
  vltest::AnswerNextDialog([path, chosen](CDialog& d) {
    auto* pd = dynamic_cast<CPrintDialog*>(&d);
    ASSERT_NE(pd, nullptr);
    // The dialog is asked for the id, since the print and setup forms have different printer
    // lists.
    const int list = pd->PrinterListId();
    const int index =
        static_cast<int>(d.SendDlgItemMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(chosen.c_str())));
    ASSERT_GE(index, 0) << chosen;
    d.SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list), CBN_SELCHANGE), 0);
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, path.c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  vltest::PumpUntilIdle();
}

std::vector<std::string> PrintTest::Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code a missing folder gives an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified, so the names are sorted for comparison.
  std::sort(names.begin(), names.end());
  return names;
}

std::string RunTool(const std::vector<std::string>& argv, int* code) {
  return vltest_support::RunTool(argv, code);
}

int PdfPages(const std::string& pdf) {
  const std::string info = RunTool({"pdfinfo", pdf});
  std::smatch m;
  // Without a page count in the output, as for a missing or broken PDF, the answer is -1.
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

bool PdfPageSize(const std::string& pdf, double* width, double* height) {
  const std::string info = RunTool({"pdfinfo", pdf});
  std::smatch m;
  // On a mismatch width and height are left untouched.
  if (!std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")))
    return false;
  *width = std::stod(m[1]);
  *height = std::stod(m[2]);
  return true;
}

std::string PdfText(const std::string& pdf) {
  return RunTool({"pdftotext", "-layout", pdf, "-"});
}

GreyImage PdfPageImage(const std::string& pdf, int page, int dpi) {
  GreyImage img;
  const std::string root = pdf + ".page";
  const std::string p = std::to_string(page);
  RunTool(
      {"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", p, "-l", p, "-singlefile", pdf, root});
  std::ifstream in(root + ".pgm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> img.width >> img.height >> maxValue;
  // One whitespace byte separates the header from the pixels; left unread, it would shift the
  // image by a byte.
  in.get();
  // If no file was written magic stays empty, so the caller gets an empty image.
  if (magic != "P5" || img.width <= 0 || img.height <= 0) return GreyImage{};
  img.pixels.resize(static_cast<size_t>(img.width) * img.height);
  in.read(reinterpret_cast<char*>(img.pixels.data()),
          static_cast<std::streamsize>(img.pixels.size()));
  std::filesystem::remove(root + ".pgm");
  return img;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

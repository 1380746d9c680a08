// A frame with a test view that prints known pages, the poppler tools that
// read the PDF back, and a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"

// What the view draws on each page, in MM_LOMETRIC (0.1 mm, y up) from
// the printable area's top left corner: a filled black box from 20 mm to
// 70 mm across and 20 mm to 50 mm down, and the text "Vorlant page <n>".
constexpr int kBoxLeft = 200, kBoxRight = 700, kBoxTop = 200, kBoxBottom = 500;

class CPrintTestView : public CView {
  DECLARE_DYNCREATE(CPrintTestView)
 public:
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  afx_msg void OnPrintCommand() { OnFilePrint(); }
  afx_msg void OnPreviewCommand() { OnFilePrintPreview(); }
  DECLARE_MESSAGE_MAP()

 public:
  // Set by the tests.
  static inline int pages = 2;
  static inline bool refusePrepare = false;
  static inline int cancelOnPage = 0;  // presses the box's Cancel while printing it
  static inline int linesPerPage = 0;  // instead of box and text
  // The protocol as it ran.
  static inline std::vector<std::string> calls;
  static inline std::vector<CRect> drawRects;
  static inline std::vector<BOOL> printingFlags;
  static inline std::vector<BOOL> frameEnabled;  // while each page printed
};

class CPrintTestDoc : public CDocument {
  DECLARE_DYNCREATE(CPrintTestDoc)
};

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An SDI frame around a CPrintTestView of a document titled "Sample".
  void MakeFrame();
  CPrintTestView* View() const { return m_view; }
  // Runs File > Print: the print dialog picks the PDF printer writing
  // path (or the printer given) and answers OK.
  void PrintTo(const std::string& path, const char* printer = VL_PDF_PRINTER);
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  // The folder's entries (names), to see no temporary file is left.
  static std::vector<std::string> Entries(const std::string& folder);

  CFrameWnd* m_frame = nullptr;
  CPrintTestView* m_view = nullptr;
  CPrintTestDoc* m_doc = nullptr;
  std::filesystem::path m_dir;
};

// --- Reading PDF files back ---
// Runs a program (no shell) and answers its standard output; the exit code
// into *code.
std::string RunTool(const std::vector<std::string>& argv, int* code = nullptr);
int PdfPages(const std::string& pdf);
// The first page's size in points.
bool PdfPageSize(const std::string& pdf, double* width, double* height);
std::string PdfText(const std::string& pdf);
// Page `page` rendered grey at dpi: width, height, one byte per pixel.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
GreyImage PdfPageImage(const std::string& pdf, int page, int dpi);
std::string ReadFile(const std::string& path);

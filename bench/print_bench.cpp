// Printing a full sheet: 1,000 parts and 5,000 wires (500 chains) fitted on
// one A3 page, written to a PDF file by the PDF printer as File > Print
// runs it, and one page of the same job shown as the print preview shows
// it (drawn into the preview's kept page, then painted on a screen image).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/settings/Preferences.h"
#include "bench/BenchChains.h"
#include "model/VlRect.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/TestDriver.h"
#include "view/PardoView.h"

namespace {

constexpr int kChains = 500;

struct PrintBench {
  PrintBench() {
    vltest::EnsureApplication();
    design.AddChains(kChains);
    design.NetPass(FALSE);
    CSheet* sheet = &design.Sheet();
    design.FitFrameToObjects();
    CPreferences& prefs = Shell().Preferences();
    prefs.FitThePaper = 1;
    prefs.PrintDate = prefs.PrintPageNum = prefs.PrintSheetName = 1;
    view = std::make_unique<CPardoView>();
    view->m_pDoc = &design.Doc();
    view->SetSheet(sheet);
    view->m_printPages.push_back(std::make_unique<CPrintPage>(sheet, 0));
    devMode = VlDefaultDevMode(VL_PDF_PRINTER);
    devMode.dmPaperSize = DMPAPER_A3;
    devMode.dmOrientation = DMORIENT_LANDSCAPE;
    pdf = (std::filesystem::temp_directory_path() / ("vorlant-print-bench-" + std::to_string(::getpid()) + ".pdf")).string();
  }

  // One page: the mapping, the header and footer, the sheet.
  void PrintPage(CDC& dc) {
    CPrintInfo info;
    info.m_nCurPage = 1;
    info.SetMaxPage(1);
    view->OnPrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    view->OnPrint(&dc, &info);
  }

  BenchChainDesign design;
  std::unique_ptr<CPardoView> view;
  DEVMODE devMode{};
  std::string pdf;
};

PrintBench& Bench() {
  static PrintBench* bench = new PrintBench;
  return *bench;
}

void BM_PrintA3SheetToPdf(benchmark::State& state) {
  PrintBench& b = Bench();
  for (auto _ : state) {
    CDC dc;
    if (!dc.CreateDC(VL_PRINTER_DRIVER, VL_PDF_PRINTER, b.pdf.c_str(), &b.devMode)) {
      state.SkipWithError("no PDF printer");
      return;
    }
    dc.m_bPrinting = TRUE;
    dc.StartDoc("bench");
    dc.StartPage();
    b.PrintPage(dc);
    dc.EndPage();
    dc.EndDoc();
  }
  std::error_code error;
  state.counters["pdf_kb"] = static_cast<double>(std::filesystem::file_size(b.pdf, error)) / 1024.0;
  std::filesystem::remove(b.pdf, error);
}
BENCHMARK(BM_PrintA3SheetToPdf)->Unit(benchmark::kMillisecond);

void BM_PreviewOnePage(benchmark::State& state) {
  PrintBench& b = Bench();
  CMemoryDC screen(900, 640);
  for (auto _ : state) {
    CDC dc;
    if (!VlCreatePreviewDC(dc, VL_PDF_PRINTER, &b.devMode)) {
      state.SkipWithError("no preview printer");
      return;
    }
    dc.m_bPrinting = TRUE;
    dc.StartDoc("bench");
    dc.StartPage();
    b.PrintPage(dc);
    dc.EndPage();
    std::vector<VlPrintedPagePtr> pages = VlTakePrintedPages(dc);
    if (!pages.empty()) VlPaintPrintedPage(screen, *pages.front(), CRect(10, 10, 890, 632));
    dc.AbortDoc();
  }
}
BENCHMARK(BM_PreviewOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

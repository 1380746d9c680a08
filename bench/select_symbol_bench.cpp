// "Select a symbol" on one library of 5,000 symbols: the first row (the
// initial library is listed before the dialog shows), the whole list after
// a filter change (the symbol worker's batches), and the longest stretch
// the user-interface thread is busy while the list fills.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/controls/SelectSymbolDlg.h"
#include "app/controls/SymbolGridList.h"
#include "app/services/HeadlessShell.h"
#include "document/PardoDoc.h"
#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "platform/registry/Profile.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Wnd.h"
#include "platform/vllib/VlLibDll.h"
#include "resources/Resource.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSymbols = 5000;

struct Setting {
  Setting() {
    vltest::EnsureApplication();
    dir = fs::temp_directory_path() / ("vl-select-symbol-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Library");
    ::setenv("VL_REGISTRY_USER_FILE", (dir / "registry.ini").c_str(), 1);
    VlRegistryReload();
    VlSetRegistryKey("Vorlant Bench");
    VlSetProfileName("SelectSymbol");
    VlWriteProfileString("Directories", "Library path", (dir / "Library").c_str());
    CShape shape;
    CLibraryConverter reader;
    reader.LoadSymbol(VlLibDll_GetShippedLibraryPath() + "Discrete.qslib", "RES", shape);
    CLibraryConverter writer;
    char name[16];
    for (int i = 0; i < kSymbols; ++i) {
      std::snprintf(name, sizeof name, "SYM%04d", i);
      shape.SetName(name);
      writer.AddShape(shape);
    }
    library = (dir / "Library" / "Big.qslib").string();
    writer.SaveToLibrary(library.c_str());
    SetShellServices(&shell);
    doc = std::make_unique<CPardoDoc>();
    shell.SetActiveDocument(doc.get());
  }
  ~Setting() {
    shell.SetActiveDocument(nullptr);
    doc.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::string library;
  HeadlessShell shell;
  std::unique_ptr<CPardoDoc> doc;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Opening on the library: DoModal until the dialog shows with its rows.
void SelectSymbolFirstRow(benchmark::State& state) {
  Setting& setting = TheSetting();
  for (auto _ : state) {
    CSelectSymbolDlg dialog;
    dialog.m_pDocument = setting.doc.get();
    dialog.m_strLibrary = setting.library.c_str();
    Clock::time_point shown;
    int rows = 0;
    vltest::AnswerNextDialog([&](CDialog& d) {
      shown = Clock::now();
      auto& select = static_cast<CSelectSymbolDlg&>(d);
      rows = select.GetShapeList()->GetItemCount();
      select.OnCancel();
    });
    const auto start = Clock::now();
    dialog.DoModal();
    state.SetIterationTime(Seconds(shown - start));
    if (rows != kSymbols) state.SkipWithError("the rows did not arrive");
  }
}
BENCHMARK(SelectSymbolFirstRow)->UseManualTime()->Unit(benchmark::kMillisecond);

// A filter change lists all 5,000 names again through the worker: time to
// the first row, to the full list, and the longest single turn of the
// user-interface loop meanwhile.
void SelectSymbolRelist(benchmark::State& state) {
  Setting& setting = TheSetting();
  double firstRowSum = 0, longestPause = 0;
  int runs = 0;
  for (auto _ : state) {
    CSelectSymbolDlg dialog;
    dialog.m_pDocument = setting.doc.get();
    dialog.m_strLibrary = setting.library.c_str();
    double full = 0;
    vltest::AnswerNextDialog([&](CDialog& d) {
      auto& select = static_cast<CSelectSymbolDlg&>(d);
      while (select.IsListing()) vltest::PumpFor(1);
      const auto start = Clock::now();
      select.GetDlgItem(IDC_SYMBOL_FILTER)->SetWindowText("S");
      bool first = false;
      while (select.IsListing()) {
        const auto turn = Clock::now();
        vltest::PumpFor(1);
        const auto after = Clock::now();
        longestPause = std::max(longestPause, Seconds(after - turn) - 0.001);
        if (!first && select.GetShapeList()->GetItemCount() > 0) {
          first = true;
          firstRowSum += Seconds(after - start);
        }
      }
      full = Seconds(Clock::now() - start);
      if (select.GetShapeList()->GetItemCount() != kSymbols) state.SkipWithError("rows missing");
      select.OnCancel();
    });
    dialog.DoModal();
    state.SetIterationTime(full);
    ++runs;
  }
  state.counters["first_row_ms"] = runs > 0 ? firstRowSum * 1000 / runs : 0;
  state.counters["longest_pause_ms"] = longestPause * 1000;
}
BENCHMARK(SelectSymbolRelist)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

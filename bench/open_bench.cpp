// Opening a saved design as a user does: the design file read into a fresh
// document and its nets derived (`ReadDesignFile` with the load check on,
// which runs `RebuildAllNets`), with the two steps also timed apart and a
// plain read of the same file's bytes beside them.
//
// Designs are the chain rows of BenchChains.h (two resistors and ten wires
// a chain) at 1,000, 10,000 and 100,000 parts, on one sheet or spread over
// 100 root sheets; each is saved once with its nets, as a user's file is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/Preferences.h"
#include "bench/BenchChains.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "platform/mfc/File.h"
#include "sheet/Sheet.h"

namespace {

// One saved design file, made on first use and removed at exit.
class SavedDesign {
 public:
  SavedDesign(int parts, int sheets) : m_parts(parts) {
    m_path = (std::filesystem::temp_directory_path() /
              ("vl_open_bench_" + std::to_string(parts) + "_" + std::to_string(sheets) + ".QSSCH"))
                 .string();
    const auto t0 = std::chrono::steady_clock::now();
    BenchChainDesign design;
    const int chains = parts / 2;
    for (int s = 0; s < sheets; ++s) {
      const int here = chains / sheets + (s < chains % sheets ? 1 : 0);
      if (s == 0)
        design.AddChains(here);
      else
        design.AddChainsTo(design.AddRootSheet(), here);
    }
    design.Doc().RebuildAllNets();
    for (int s = 0; s < design.Doc().GetSheetCount(); ++s)
      m_points += design.Doc().GetSheet(s)->GetPointCount();
    m_nets = design.Doc().GetNetCount();
    m_generateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    WriteDesignFile(design.Doc(), m_path.c_str());
    m_bytes = std::filesystem::file_size(m_path);
  }
  ~SavedDesign() { std::remove(m_path.c_str()); }
  SavedDesign(const SavedDesign&) = delete;
  SavedDesign& operator=(const SavedDesign&) = delete;

  const char* Path() const { return m_path.c_str(); }
  std::uintmax_t Bytes() const { return m_bytes; }

  void Describe(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m_bytes));
    state.counters["file_bytes"] = static_cast<double>(m_bytes);
    state.counters["parts"] = m_parts;
    state.counters["points"] = m_points;
    state.counters["nets"] = m_nets;
    state.counters["generate_s"] = m_generateSeconds;
  }

 private:
  std::string m_path;
  int m_parts = 0;
  int m_points = 0;
  int m_nets = 0;
  double m_generateSeconds = 0;
  std::uintmax_t m_bytes = 0;
};

SavedDesign& Saved(int parts, int sheets) {
  static std::map<std::pair<int, int>, std::unique_ptr<SavedDesign>> saved;
  auto& slot = saved[{parts, sheets}];
  if (!slot) slot = std::make_unique<SavedDesign>(parts, sheets);
  return *slot;
}

// The shell every read runs under; the load check decides whether the
// read derives the nets.
class ReadShell {
 public:
  explicit ReadShell(bool loadCheck) : m_previous(SetShellServices(&m_shell)) {
    m_shell.Preferences().LoadPreCheck = loadCheck ? 1 : 0;
  }
  ~ReadShell() {
    m_shell.SetActiveDocument(nullptr);
    SetShellServices(m_previous);
  }
  ReadShell(const ReadShell&) = delete;
  ReadShell& operator=(const ReadShell&) = delete;

 private:
  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
};

bool Sound(const CPardoDoc& doc, int parts) {
  return doc.GetSymbolCount() == parts && doc.GetNetCount() == parts / 2;
}

// Read and nets, as an open runs them. The document's teardown is not timed.
void BM_Open(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  SavedDesign& file = Saved(parts, static_cast<int>(state.range(1)));
  ReadShell shell(true);
  for (auto _ : state) {
    auto doc = std::make_unique<CPardoDoc>();
    ReadDesignFile(*doc, file.Path());
    state.PauseTiming();
    if (!Sound(*doc, parts)) state.SkipWithError("the design read back differs");
    doc->ClearDesign();
    doc.reset();
    state.ResumeTiming();
  }
  file.Describe(state);
}

// The read alone: the nets as the file holds them.
void BM_OpenLoad(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  SavedDesign& file = Saved(parts, static_cast<int>(state.range(1)));
  ReadShell shell(false);
  for (auto _ : state) {
    auto doc = std::make_unique<CPardoDoc>();
    ReadDesignFile(*doc, file.Path());
    state.PauseTiming();
    if (!Sound(*doc, parts)) state.SkipWithError("the design read back differs");
    doc->ClearDesign();
    doc.reset();
    state.ResumeTiming();
  }
  file.Describe(state);
}

// The nets alone, on a design just read.
void BM_OpenConnectivity(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  SavedDesign& file = Saved(parts, static_cast<int>(state.range(1)));
  ReadShell shell(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CPardoDoc>();
    ReadDesignFile(*doc, file.Path());
    state.ResumeTiming();
    doc->RebuildAllNets();
    state.PauseTiming();
    if (!Sound(*doc, parts)) state.SkipWithError("the nets rebuilt differ");
    doc->ClearDesign();
    doc.reset();
    state.ResumeTiming();
  }
  file.Describe(state);
}

// The same bytes read with nothing made of them.
void BM_OpenRawRead(benchmark::State& state) {
  SavedDesign& file = Saved(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<BYTE> buffer(static_cast<size_t>(file.Bytes()));
  for (auto _ : state) {
    CFile in(file.Path(), CFile::modeRead);
    const UINT read = in.Read(buffer.data(), static_cast<UINT>(buffer.size()));
    benchmark::DoNotOptimize(read);
  }
  file.Describe(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int sheets : {1, 100})
    for (int parts : {1000, 10000, 100000}) b->Args({parts, sheets});
  b->ArgNames({"parts", "sheets"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_Open)->Apply(Sizes);
BENCHMARK(BM_OpenLoad)->Apply(Sizes);
BENCHMARK(BM_OpenConnectivity)->Apply(Sizes);
BENCHMARK(BM_OpenRawRead)->Apply(Sizes);

}  // namespace

// Opening and saving a 10,000-part design through the document
// (OnOpenDocument, DoSave: the net tidy, the backup copy, the write through
// a temporary file) beside the bare read and write of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchChains.h"
#include "bench/BenchTemp.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"

namespace {

// Times saving and opening one chain design, both through the document and by the bare file
// functions. A single fixture, built on first use, holds the design in memory and a file written
// from it. The save benchmarks write that design over the same path again and again, and the open
// benchmarks read whatever the last write left there. Each benchmark ends by reporting the part
// count and file size.
constexpr int kChains = 5000;  // two parts each

class Fixture {
 public:
  Fixture() : m_dir(BenchTempPath("vl_docfile_bench", "")) {
    std::filesystem::create_directories(m_dir);
    m_path = (m_dir / "design.QSSCH").string();
    m_design.AddChains(kChains);
    m_design.NetPass(FALSE);
    m_design.Doc().m_lastSaveTime = CTime::GetCurrentTime();
    WriteDesignFile(m_design.Doc(), m_path.c_str());
  }
  // Runs at normal exit, as the fixture is a function static, and takes everything in the
  // directory with it.
  ~Fixture() { std::filesystem::remove_all(m_dir); }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  CPardoDoc& Doc() { return m_design.Doc(); }
  const std::string& Path() const { return m_path; }

 private:
  BenchChainDesign m_design;
  std::filesystem::path m_dir;
  std::string m_path;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Count(benchmark::State& state, const Fixture& f) {
  state.counters["parts"] = 2 * kChains;
  // Measured after the loop, so a save benchmark reports the size of its own last write.
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(f.Path()));
}

void BM_DoSave(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state)
    if (!f.Doc().DoSave(f.Path().c_str(), FALSE)) state.SkipWithError("the save failed");
  Count(state, f);
}

void BM_WriteDesignFile(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) WriteDesignFile(f.Doc(), f.Path().c_str());
  Count(state, f);
}

// Into a fresh document; making and ending it is not timed.
template <bool kThroughDocument>
void Open(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CPardoDoc>();
    state.ResumeTiming();
    // Fixed at compile time by the template argument, so both variants share the same untimed
    // setup and checks.
    if (kThroughDocument) {
      if (!doc->OnOpenDocument(f.Path().c_str())) state.SkipWithError("the open failed");
    } else {
      ReadDesignFile(*doc, f.Path().c_str());
    }
    state.PauseTiming();
    // Expects 2 * 5000 = 10,000 symbols. SkipWithError does not leave the loop body, so the
    // cleanup below still runs.
    if (doc->GetSymbolCount() != 2 * kChains) state.SkipWithError("the design read back differs");
    doc->ClearDesign();
    doc.reset();
    // Leaves the shell on the fixture's document, which outlives the loop, rather than on the one
    // just destroyed.
    Shell().SetActiveDocument(&f.Doc());
    state.ResumeTiming();
  }
  Count(state, f);
}

void BM_OnOpenDocument(benchmark::State& state) { Open<true>(state); }
void BM_ReadDesignFile(benchmark::State& state) { Open<false>(state); }

BENCHMARK(BM_DoSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteDesignFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OnOpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadDesignFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

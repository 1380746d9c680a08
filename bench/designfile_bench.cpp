// Writing and reading a large design file: 100 sheets, 10,000 parts and
// 30,000 wires (bench/BenchHierarchy.h), against a plain read of the same
// file's bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchHierarchy.h"
#include "platform/mfc/File.h"

namespace {

using benchhierarchy::Fixture;
using benchhierarchy::kSheets;

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Describe(benchmark::State& state, const Fixture& f) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.Bytes()));
  state.counters["file_bytes"] = static_cast<double>(f.Bytes());
  state.counters["parts"] = f.Parts();
  state.counters["wires"] = f.Wires();
  state.counters["generate_s"] = f.GenerateSeconds();
}

// The whole compound file through a temporary file renamed over the path.
void BM_WriteDesignFile(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) WriteDesignFile(f.Doc(), f.Path().c_str());
  Describe(state, f);
}

// Into a fresh document; its teardown is not timed.
void BM_ReadDesignFile(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CPardoDoc>();
    state.ResumeTiming();
    ReadDesignFile(*doc, f.Path().c_str());
    state.PauseTiming();
    if (doc->GetSheetCount() != kSheets || doc->GetSymbolCount() != f.Parts())
      state.SkipWithError("the design read back differs");
    doc.reset();
    f.Shell().SetActiveDocument(&f.Doc());
    state.ResumeTiming();
  }
  Describe(state, f);
}

// The same bytes read with nothing made of them.
void BM_RawFileRead(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::vector<BYTE> buffer(static_cast<size_t>(f.Bytes()));
  for (auto _ : state) {
    CFile file(f.Path().c_str(), CFile::modeRead);
    const UINT read = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
    benchmark::DoNotOptimize(read);
  }
  Describe(state, f);
}

BENCHMARK(BM_WriteDesignFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadDesignFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

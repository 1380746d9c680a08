// Net maintenance on designs of growing size: one wiring edit followed by
// the document's net passes, and the full rebuild that runs after loading.
//
// A design is rows of chains: a resistor, a run of wires end to end, a
// second resistor. Every chain is one net with two part pins; the outer pin
// of each resistor is a lone point.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "bench/BenchChains.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlText.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

using Design = BenchChainDesign;

// One user edit: a stub wire teed onto a wire of an existing net, then the net
// passes as an interactive edit runs them. The stub is erased again outside
// the timing so every iteration meets the same design.
void BM_EditTouchingNet(benchmark::State& state) {
  const int wires = static_cast<int>(state.range(0));
  const int chains = wires / kWiresPerChain;
  Design design;
  design.AddChains(chains);
  design.NetPass(TRUE);
  const int nets = design.Doc().GetNetCount();
  const CPoint at = Design::TeeOf(chains);
  // Where the time goes: the wire entering the sheet, the merge, the update.
  using Clock = std::chrono::steady_clock;
  Clock::duration enter{}, merge{}, update{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CWire* stub = design.Enter(at.x, at.y, at.x, at.y + 75);
    const auto t1 = Clock::now();
    design.Doc().MergeConnectionsIntoNets(nullptr);
    const auto t2 = Clock::now();
    design.Doc().UpdateNets(TRUE);
    const auto t3 = Clock::now();
    enter += t1 - t0;
    merge += t2 - t1;
    update += t3 - t2;
    state.PauseTiming();
    if (design.Doc().GetNetCount() != nets) state.SkipWithError("the stub made a net");
    design.Erase(stub);
    state.ResumeTiming();
  }
  const auto perEdit = [&](Clock::duration d) {
    return benchmark::Counter(std::chrono::duration<double, std::micro>(d).count(),
                              benchmark::Counter::kAvgIterations);
  };
  state.counters["enter_us"] = perEdit(enter);
  state.counters["merge_us"] = perEdit(merge);
  state.counters["update_us"] = perEdit(update);
  state.counters["wires"] = wires;
  state.counters["points"] = design.Sheet().GetPointCount();
  state.counters["nets"] = nets;
}
BENCHMARK(BM_EditTouchingNet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// After loading: every point is new and no net exists yet. Thirteen points
// a chain (eleven wire corners and ends, two outer pins). The merge looks
// for coincident points over the point's own sheet, so the figure depends
// on how the points spread over sheets: 100 sheets of 77 chains give
// 100,100 points; one sheet shows the growth with the sheet's size.
void BM_RebuildAllNets(benchmark::State& state) {
  const int sheets = static_cast<int>(state.range(0));
  const int chainsPerSheet = static_cast<int>(state.range(1));
  int points = 0, nets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto design = std::make_unique<Design>();
    design->AddChains(chainsPerSheet);
    for (int s = 1; s < sheets; ++s) design->AddChainsTo(design->AddRootSheet(), chainsPerSheet);
    state.ResumeTiming();
    design->Doc().RebuildAllNets();
    state.PauseTiming();
    points = 0;
    for (int s = 0; s < design->Doc().GetSheetCount(); ++s)
      points += design->Doc().GetSheet(s)->GetPointCount();
    nets = design->Doc().GetNetCount();
    design.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = points;
  state.counters["nets"] = nets;
}
BENCHMARK(BM_RebuildAllNets)
    ->Args({100, 77})
    ->Args({1, 77})
    ->Args({1, 770})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

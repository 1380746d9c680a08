// The clash step that ends every round of the net update, on labelled chain
// designs (every chain's net has a label name of its own) and with every
// name shared by a handful of nets: read from the net registry, and as the
// walk over every net that a comparison run takes.
#include <benchmark/benchmark.h>

#include "bench/BenchChains.h"
#include "document/NetClash.h"
#include "document/PardoDoc.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/SheetIndex.h"

namespace {

class Design : public BenchChainDesign {
 public:
  explicit Design(int chains) {
    AddChains(chains, true);
    NetPass(TRUE);
  }
};

// Arguments: wires, walk (1) or registry (0).
void BM_RenameClashingNets(benchmark::State& state) {
  Design design(static_cast<int>(state.range(0)) / kWiresPerChain);
  CSheetIndex::SetBypassed(state.range(1) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenameClashingNets(design.Doc()));
    design.Doc().GetDirtyNets()->RemoveAll();
  }
  CSheetIndex::SetBypassed(false);
  state.counters["nets"] = design.Doc().GetNetCount();
}
BENCHMARK(BM_RenameClashingNets)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

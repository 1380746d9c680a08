// The document's net update on designs of growing size: what one update
// costs when nothing changed, after one wiring edit, and step by step.
//
// Designs are rows of chains as in the net maintenance benchmark (a
// resistor, ten zigzag wires, a second resistor); with labels every chain's
// first wire carries a net label of its own, so the clash step has label
// names to compare.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "bench/BenchChains.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "tests/support/reference/FullWalkNetUpdate.h"

namespace {

// A chain design with its nets made, as after the first interactive update.
class Design : public BenchChainDesign {
 public:
  Design(int chains, bool labels) {
    AddChains(chains, labels);
    NetPass(TRUE);
  }
};

// An interactive update with nothing to do: the fixed cost of every edit.
void BM_UpdateSettled(benchmark::State& state) {
  Design design(static_cast<int>(state.range(0)) / kWiresPerChain, state.range(1) != 0);
  for (auto _ : state) design.Doc().UpdateNets(TRUE);
  state.counters["nets"] = design.Doc().GetNetCount();
}
BENCHMARK(BM_UpdateSettled)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A stub teed onto a chain, merged outside the timing; the update is timed.
// With a third argument of 1 the full-walk update runs instead.
void BM_UpdateAfterEdit(benchmark::State& state) {
  const int chains = static_cast<int>(state.range(0)) / kWiresPerChain;
  const bool fullWalk = state.range(2) != 0;
  Design design(chains, state.range(1) != 0);
  const int nets = design.Doc().GetNetCount();
  const CPoint at = Design::TeeOf(chains);
  for (auto _ : state) {
    state.PauseTiming();
    CWire* stub = design.Enter(at.x, at.y, at.x, at.y + 75);
    design.Doc().MergeConnectionsIntoNets(nullptr);
    state.ResumeTiming();
    if (fullWalk)
      netperf_test::FullWalkUpdateNets(design.Doc(), TRUE);
    else
      design.Doc().UpdateNets(TRUE);
    state.PauseTiming();
    if (design.Doc().GetNetCount() != nets) state.SkipWithError("the stub made a net");
    design.Erase(stub);
    state.ResumeTiming();
  }
  state.counters["nets"] = nets;
}
BENCHMARK(BM_UpdateAfterEdit)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The steps one by one on a settled, labelled design.
enum Step { kStrip, kGiveNets, kSplitBus, kLabelIndex };
void BM_Step(benchmark::State& state) {
  const int chains = static_cast<int>(state.range(0)) / kWiresPerChain;
  Design design(chains, true);
  for (auto _ : state) {
    switch (state.range(1)) {
      case kStrip:
        design.Doc().StripIdlePoints();
        break;
      case kGiveNets:
        design.Doc().GiveNetsToNetlessPoints();
        break;
      case kSplitBus:
        design.Doc().SplitBusPoints();
        break;
      default:
        design.Doc().RebuildLabelIndex();
        break;
    }
  }
}
BENCHMARK(BM_Step)
    ->ArgsProduct({{1000, 10000}, {kStrip, kGiveNets, kSplitBus, kLabelIndex}})
    ->Unit(benchmark::kMicrosecond);

// A label edit on a labelled design: a chain's label takes a new text (and
// back, every other time), its net is marked and the update runs.
void BM_LabelEdit(benchmark::State& state) {
  const int chains = static_cast<int>(state.range(0)) / kWiresPerChain;
  Design design(chains, true);
  const CString own = ("N" + std::to_string(chains / 2)).c_str();
  CVlAttribute* label = nullptr;
  CWire* wire = nullptr;
  for (int i = 0; i < design.Sheet().GetObjectCount() && label == nullptr; ++i) {
    wire = dynamic_cast<CWire*>(design.Sheet().GetObjectAt(i));
    CVlAttribute* found = wire != nullptr ? wire->FindAttributeByType(QS_NETNAME) : nullptr;
    if (found != nullptr && found->GetText() == own) label = found;
  }
  if (label == nullptr) {
    state.SkipWithError("no labelled chain");
    return;
  }
  bool renamed = false;
  for (auto _ : state) {
    renamed = !renamed;
    label->SetText(renamed ? CString("M") + own : own);
    if (CConnection* point = wire->GetConnection(0))
      design.Doc().GetDirtyNets()->AddUnique(point->GetNet());
    design.Doc().UpdateNets(TRUE);
  }
  state.counters["nets"] = design.Doc().GetNetCount();
}
BENCHMARK(BM_LabelEdit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

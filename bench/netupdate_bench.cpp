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

#include "app/HeadlessShell.h"
#include "app/TraceLog.h"
#include "bench/BenchShapes.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
// The update as every step walking the whole design did it, for comparison
// in the same binary and on the same design.
#include "tests/document/netperf/FullWalkNetUpdate.cpp"

namespace {

constexpr int kWiresPerChain = 10;
constexpr int kWireLength = 100;
constexpr int kResistorWidth = kBenchResistorWidth;
constexpr int kChainsPerRow = 40;
constexpr int kRowPitch = 200;
constexpr int kStep = 50;
constexpr int kChainPitch = 2 * kResistorWidth + kWiresPerChain * kWireLength + 200;

class Design {
 public:
  Design(int chains, bool labels) {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    m_sheet->SetDocument(m_doc.get());
    m_resistor = m_doc->AddShapeCopy(*MakeBenchResistor(), "RES");
    for (int c = 0; c < chains; ++c) AddChain(c, labels);
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(TRUE);
  }
  ~Design() {
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  static CPoint TeeOf(int chains) {
    const CPoint start = ChainStart(chains / 2);
    return CPoint(start.x + 2 * kWireLength + kWireLength / 2, start.y);
  }
  CWire* Enter(int x0, int y0, int x1, int y1) {
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    m_sheet->SetTransactionHandle(-2);
    wire->AddToSheet(m_sheet, FALSE);
    return wire;
  }
  void Erase(CSchemaPart* object) {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(object, m_doc->GetDirtyNets());
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(FALSE);
  }
  CPardoDoc& Doc() { return *m_doc; }

 private:
  static CPoint ChainStart(int c) {
    return CPoint((c % kChainsPerRow) * kChainPitch + kResistorWidth,
                  (c / kChainsPerRow) * kRowPitch + 100);
  }
  void AddChain(int c, bool labels) {
    CPoint at = ChainStart(c);
    PlaceResistor(at.x - kResistorWidth, at.y - 50);
    for (int w = 0; w < kWiresPerChain; ++w) {
      CPoint next = at;
      if (w % 2 == 0)
        next.x += kWireLength;
      else
        next.y += (w % 4 == 1) ? -kStep : kStep;
      CWire* wire = Enter(at.x, at.y, next.x, next.y);
      if (labels && w == 0) {
        CVlAttribute label;
        label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
        label.SetText(("N" + std::to_string(c)).c_str());
        wire->AddAttribute(&label);
      }
      at = next;
    }
    PlaceResistor(at.x, at.y - 50);
  }
  void PlaceResistor(int x, int y) {
    auto symbol = std::make_unique<CSymbol>(m_resistor, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    const std::string refdes = "R" + std::to_string(++m_parts);
    m_doc->AddSymbol(symbol, refdes.c_str());
    part->Offset(x, y);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
  }

  HeadlessShell m_shell;
  ShellServices* m_previous = nullptr;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;
  CShape* m_resistor = nullptr;
  int m_parts = 0;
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

}  // namespace

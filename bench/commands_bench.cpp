// The view's commands on a large design: the design-wide rule check with
// its single-pin report over 10,000 parts, and in a real (offscreen)
// window over a 10,000-part sheet the selection filter's refresh inside a
// remembered box and Select All with its repaint.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchChains.h"
#include "model/VlRect.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Wnd.h"
#include "resources/Resource.h"
#include "view/PardoView.h"
#include "view/ViewMath.h"

namespace {

constexpr int kChains = 5000;  // 10,000 parts, 50,000 wires

struct CommandsBench {
  CommandsBench() {
    vltest::EnsureApplication();
    design.AddChains(kChains);
    design.NetPass(FALSE);
    CSheet* sheet = &design.Sheet();
    bounds = design.FitFrameToObjects();
    sheet->SetZoom(viewmath::ZoomForBox(bounds.Width() + 200, bounds.Height() + 200, 1560, 960,
                                        96, 96));
    sheet->SetScrollOrigin(CPoint(bounds.left - 100, bounds.bottom + 100));
    host = std::make_unique<CWnd>();
    host->CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1600, 1000, nullptr, nullptr);
    view = new CPardoView;
    view->m_pDoc = &design.Doc();
    view->SetSheet(sheet);
    view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1560, 960), host.get(), 1);
    view->OnInitialUpdate();
    vltest::Show(host.get());
    vltest::PumpUntilIdle();
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  void DeselectAll() {
    CSheet* sheet = &design.Sheet();
    for (int i = 0; i < sheet->GetObjectCount(); ++i) sheet->GetObjectAt(i)->SetState(0, nullptr, FALSE);
    view->ResetFeedbackLists(FALSE);
  }

  BenchChainDesign design;
  std::unique_ptr<CWnd> host;
  CPardoView* view = nullptr;  // deletes itself with its window
  CRect bounds;
};

CommandsBench& Bench() {
  static CommandsBench* bench = new CommandsBench;
  return *bench;
}

void BM_RuleCheckAllWithReport(benchmark::State& state) {
  CommandsBench& b = Bench();
  for (auto _ : state) {
    b.Command(IDM_RULE_CHECK);
    benchmark::DoNotOptimize(CPardoView::SinglePinReport(b.design.Doc()));
  }
  state.counters["nets"] = b.design.Doc().GetNetCount();
}
BENCHMARK(BM_RuleCheckAllWithReport)->Unit(benchmark::kMillisecond);

void BM_SinglePinReport(benchmark::State& state) {
  CommandsBench& b = Bench();
  for (auto _ : state) benchmark::DoNotOptimize(CPardoView::SinglePinReport(b.design.Doc()));
}
BENCHMARK(BM_SinglePinReport)->Unit(benchmark::kMillisecond);

void BM_FilterRefreshByBox(benchmark::State& state) {
  CommandsBench& b = Bench();
  // A box over the whole sheet is remembered, as after a box selection.
  b.view->SelectInRect(b.bounds.left - 10, b.bounds.top - 10, b.bounds.right + 10,
                       b.bounds.bottom + 10, 0);
  b.view->m_bLastBoxValid = TRUE;
  b.view->m_rectLastBox = CRect(b.bounds.left - 10, b.bounds.top - 10, b.bounds.right + 10,
                                b.bounds.bottom + 10);
  for (auto _ : state) b.Command(IDM_FILTER_WIRES);  // off, on, off ...
  b.DeselectAll();
  vltest::PumpUntilIdle();
}
BENCHMARK(BM_FilterRefreshByBox)->Unit(benchmark::kMillisecond);

void BM_SelectAllWithRepaint(benchmark::State& state) {
  CommandsBench& b = Bench();
  for (auto _ : state) {
    b.Command(IDM_SELECT_ALL);
    b.view->UpdateWindow();
    state.PauseTiming();
    b.DeselectAll();
    b.view->Invalidate(TRUE);
    b.view->UpdateWindow();
    state.ResumeTiming();
  }
  state.counters["objects"] = b.design.Sheet().GetObjectCount();
}
BENCHMARK(BM_SelectAllWithRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

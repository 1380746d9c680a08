// The editing view on a large sheet: 10,000 parts and 50,000 wires in
// 5,000 chains. A full repaint at zoom full into an image of a large
// screen, a click's hit test in the middle of the design, a box selection
// over the whole sheet, and one frame of a drag of 1,000 selected objects
// in a real (offscreen) window.
#include <benchmark/benchmark.h>

#include "bench/BenchChains.h"
#include "model/VlRect.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Wnd.h"
#include "view/PardoView.h"
#include "view/ViewMath.h"

namespace {

constexpr int kChains = 5000;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

struct ViewBench {
  ViewBench() {
    design.AddChains(kChains);
    design.NetPass(FALSE);
    CSheet* sheet = &design.Sheet();
    bounds = design.FitFrameToObjects();
    sheet->SetZoom(viewmath::ZoomForBox(bounds.Width() + 200, bounds.Height() + 200,
                                        kScreenWidth, kScreenHeight, 96, 96));
    sheet->SetScrollOrigin(CPoint(bounds.left - 100, bounds.bottom + 100));
    view = std::make_unique<CPardoView>();
    view->m_pDoc = &design.Doc();
    view->SetSheet(sheet);
  }
  BenchChainDesign design;
  std::unique_ptr<CPardoView> view;
  CRect bounds;
};

ViewBench& Bench() {
  static ViewBench* bench = new ViewBench;
  return *bench;
}

void BM_ViewRepaintZoomFull(benchmark::State& state) {
  ViewBench& b = Bench();
  CMemoryDC dc(kScreenWidth, kScreenHeight);
  for (auto _ : state) {
    b.view->OnPrepareDC(&dc);
    b.view->OnDraw(&dc);
  }
}
BENCHMARK(BM_ViewRepaintZoomFull)->Unit(benchmark::kMillisecond);

void BM_ViewClickHitTest(benchmark::State& state) {
  ViewBench& b = Bench();
  const CPoint middle = b.bounds.CenterPoint();
  for (auto _ : state) {
    CSchemaPart* object = nullptr;
    benchmark::DoNotOptimize(b.view->HitTestObject(middle.x, middle.y, object));
  }
}
BENCHMARK(BM_ViewClickHitTest)->Unit(benchmark::kMillisecond);

void BM_ViewBoxSelectAll(benchmark::State& state) {
  ViewBench& b = Bench();
  for (auto _ : state) {
    b.view->SelectInRect(b.bounds.left - 10, b.bounds.top - 10, b.bounds.right + 10,
                         b.bounds.bottom + 10, 0);
    state.PauseTiming();
    b.view->DeselectAllObjects();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ViewBoxSelectAll)->Unit(benchmark::kMillisecond);

void BM_ViewDragFrame(benchmark::State& state) {
  vltest::EnsureApplication();
  BenchChainDesign design;
  design.AddChains(84);  // 168 parts and 840 wires: about 1,000 objects
  design.NetPass(FALSE);
  CSheet* sheet = &design.Sheet();
  sheet->SetFrameRect(CVlRect(0, 0, 30000, 20000));
  sheet->SetZoom(25);
  sheet->SetScrollOrigin(CPoint(-1000, 5000));
  CWnd host;
  host.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1600, 1000, nullptr, nullptr);
  auto* view = new CPardoView;
  view->m_pDoc = &design.Doc();
  view->SetSheet(sheet);
  view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1560, 960), &host, 1);
  view->OnInitialUpdate();
  vltest::Show(&host);
  vltest::PumpUntilIdle();
  for (int i = 0; i < sheet->GetObjectCount(); ++i) sheet->GetObjectAt(i)->SetState(1, nullptr, FALSE);
  view->ResetFeedbackLists(TRUE);
  // Press on the first part and pull past the start distance: a move.
  CSchemaPart* first = nullptr;
  for (int i = 0; i < sheet->GetObjectCount() && !first; ++i)
    if (sheet->GetObjectAt(i)->GetType() == QS_TYPE_SYMBOLPART) first = sheet->GetObjectAt(i);
  const CPoint grip = view->SheetPointToDevice(first->GetBoundingRect().GetRect().CenterPoint());
  vltest::MouseMove(view, grip);
  vltest::MouseDown(view, grip, MK_LBUTTON, vltest::kShift);
  vltest::MouseMove(view, grip + CPoint(30, 0), MK_LBUTTON, vltest::kShift);
  vltest::PumpUntilIdle();
  if (view->GetDrawMode() != CPardoView::kDrawFloating) state.SkipWithError("the move did not start");
  int step = 0;
  for (auto _ : state) {
    // Back and forth by a grid step or two: every frame erases and draws.
    const int dx = (step++ % 2) ? 40 : 20;
    vltest::MouseMove(view, grip + CPoint(dx, 10), MK_LBUTTON);
  }
  state.counters["objects"] = sheet->GetObjectCount();
  view->SendMessage(WM_COMMAND, 32668, 0);
  vltest::MouseUp(view, grip + CPoint(20, 10));
  vltest::PumpUntilIdle();
  host.DestroyWindow();
  vltest::PumpUntilIdle();
}
BENCHMARK(BM_ViewDragFrame)->Unit(benchmark::kMillisecond);

// A whole window of a sheet at 100 %: 300 parts and 1,500 wires in a
// 1600 x 1000 client area, invalidated and painted through WM_PAINT.
void BM_ViewWindowPainted(benchmark::State& state) {
  vltest::EnsureApplication();
  BenchChainDesign design;
  design.AddChains(150);
  design.NetPass(FALSE);
  CSheet* sheet = &design.Sheet();
  sheet->SetFrameRect(CVlRect(0, 0, 60000, 1000));
  sheet->SetZoom(100);
  sheet->SetScrollOrigin(CPoint(-100, 800));
  CWnd host;
  host.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1640, 1040, nullptr, nullptr);
  auto* view = new CPardoView;
  view->m_pDoc = &design.Doc();
  view->SetSheet(sheet);
  view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 1000), &host, 1);
  view->OnInitialUpdate();
  sheet->SetZoom(100);
  vltest::Show(&host);
  vltest::PumpUntilIdle();
  for (auto _ : state) {
    view->Invalidate(TRUE);
    view->UpdateWindow();
  }
  state.counters["objects"] = sheet->GetObjectCount();
  host.DestroyWindow();
  vltest::PumpUntilIdle();
}
BENCHMARK(BM_ViewWindowPainted)->Unit(benchmark::kMillisecond);

}  // namespace

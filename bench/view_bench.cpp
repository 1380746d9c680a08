// The editing view on a large sheet: 10,000 parts and 50,000 wires in
// 5,000 chains. A full repaint at zoom full into an image of a large
// screen, a click's hit test in the middle of the design and a box
// selection over the whole sheet.
#include <benchmark/benchmark.h>

#include "bench/BenchChains.h"
#include "model/VlRect.h"
#include "platform/gdi/MemoryDC.h"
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
    CRect box;
    for (int i = 0; i < sheet->GetObjectCount(); ++i) {
      const CRect r = sheet->GetObjectAt(i)->GetBoundingRect().GetRect();
      if (i == 0) box = r; else box.UnionRect(box, r);
    }
    sheet->SetFrameRect(CVlRect(box.left, box.top, box.right, box.bottom));
    bounds = sheet->GetFrameRect().GetRect();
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

}  // namespace

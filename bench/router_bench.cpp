// The router on a full-size sheet (5,246 by 3,534 units: 209 by 141 cells)
// with a few hundred obstacles, and the rule check over a large design.
#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <vector>

#include "app/settings/PinConnectRules.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "sheet/RouteGrid.h"
#include "sheet/RuleCheckRunner.h"

namespace {

const CVlRect kFrame(0, 0, 5246, 3534);

// 300 part bodies with pins on their left and right edges, 200 wires and
// 100 text boxes, at fixed random places.
void Feed(CRouteGrid& grid) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(2, 200), y(2, 134);
  for (int i = 0; i < 300; ++i) {
    const int cx = x(random) * 25, cy = y(random) * 25;
    grid.MarkRectangle(CVlRect(cx + 25, cy + 25, cx + 75, cy + 100), CellBlocked, TRUE);
    for (int k = 1; k <= 3; ++k) {
      grid.MarkHorizontalPinExit(CPoint(cx, cy + 25 * k));
      grid.MarkHorizontalPinExit(CPoint(cx + 100, cy + 25 * k));
    }
  }
  for (int i = 0; i < 200; ++i) {
    const int cx = x(random) * 25, cy = y(random) * 25;
    if (i % 2)
      grid.MarkSegment(CVlLine(cx, cy, cx + 500, cy), CellWireH);
    else
      grid.MarkSegment(CVlLine(cx, cy, cx, cy + 400), CellWireV);
  }
  for (int i = 0; i < 100; ++i) {
    const int cx = x(random) * 25, cy = y(random) * 25;
    grid.MarkRectangle(CVlRect(cx, cy, cx + 150, cy + 50), CellOutline, TRUE);
  }
}

int SettledCells(const CRouteGrid& grid) {
  int settled = 0;
  for (int y = 0; y <= grid.GetHeight() + 1; ++y)
    for (int x = 0; x <= grid.GetWidth() + 1; ++x)
      if (grid.GetCell(x, y) & kRouteArrivalMask) ++settled;
  return settled;
}

// The view's interactive route: the whole sheet flooded from one point.
void BM_FloodFullSheet(benchmark::State& state) {
  CRouteGrid grid;
  grid.Create(kFrame, 25, CPoint(0, 0));
  grid.SetPumping(FALSE);
  Feed(grid);
  int settled = 0;
  for (auto _ : state) {
    grid.ClearStarts();
    grid.SetFlood(TRUE);
    CPoint start(2600, 1750);
    grid.SetStart(start, FALSE);
    grid.Search(nullptr);
    state.PauseTiming();
    settled = SettledCells(grid);
    state.ResumeTiming();
  }
  state.counters["cells"] = settled;
  state.counters["cells/s"] =
      benchmark::Counter(double(settled) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloodFullSheet)->Unit(benchmark::kMillisecond);

// Routes between fixed random pairs, as the auto-wire driver runs them.
void BM_RouteBetweenPoints(benchmark::State& state) {
  CRouteGrid grid;
  grid.Create(kFrame, 25, CPoint(0, 0));
  grid.SetPumping(FALSE);
  Feed(grid);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x(1, 209), y(1, 141);
  std::vector<CPoint> path;
  long long settled = 0;
  for (auto _ : state) {
    grid.ClearTargets();
    grid.ClearStarts();
    CPoint from(x(random) * 25, y(random) * 25), to(x(random) * 25, y(random) * 25);
    grid.MarkTarget(to);
    grid.SetStart(from, FALSE);
    grid.Search(&to);
    grid.GetPath(to, path);
    benchmark::DoNotOptimize(path.data());
    state.PauseTiming();
    settled += SettledCells(grid);
    state.ResumeTiming();
  }
  state.counters["cells/s"] = benchmark::Counter(double(settled), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RouteBetweenPoints)->Unit(benchmark::kMicrosecond);

// Marking and clearing every cell of the sheet, and the full clear.
void BM_MarkAndClearWholeGrid(benchmark::State& state) {
  CRouteGrid grid;
  grid.Create(kFrame, 25, CPoint(0, 0));
  grid.SetPumping(FALSE);
  for (auto _ : state) {
    grid.MarkRectangle(kFrame, CellOutline, TRUE);
    grid.ClearRectangle(kFrame, TRUE);
    grid.ClearAll();
  }
  state.SetItemsProcessed(state.iterations() * (grid.GetWidth() + 2) * (grid.GetHeight() + 2));
}
BENCHMARK(BM_MarkAndClearWholeGrid)->Unit(benchmark::kMicrosecond);

// 10,000 nets of five pins; every tenth net drives an output into another.
void BM_RuleCheck10000Nets(benchmark::State& state) {
  std::vector<RuleCheckNet> nets(10000);
  ULONGLONG key = 0;
  for (size_t n = 0; n < nets.size(); ++n) {
    const int types[5] = {n % 10 ? 0 : 1, 1, 0, 6, 5};
    for (int type : types) {
      RuleCheckPin pin;
      pin.key = ++key;
      pin.number = "1";
      pin.designator = "U1";
      pin.type = type;
      nets[n].push_back(pin);
    }
  }
  CPinConnectRules rules;
  CRuleCheckRunner runner;
  runner.Init(&rules, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(runner.CheckNets(nets, FALSE));
  state.SetItemsProcessed(state.iterations() * nets.size());
}
BENCHMARK(BM_RuleCheck10000Nets)->Unit(benchmark::kMillisecond);

}  // namespace

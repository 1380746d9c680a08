// The rule-check results window filled with 12,000 rows: the check of one
// net on which 156 outputs meet (12,090 offending pairs) with its rows
// shown in the window and painted, and the rows cleared again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/services/HeadlessShell.h"
#include "app/settings/PinConnectRules.h"
#include "platform/ui/TestDriver.h"
#include "sheet/RuleCheckErrorsDlg.h"

namespace {

constexpr int kPins = 156;  // 156 * 155 / 2 = 12,090 pairs

RuleCheckNet ManyOutputs() {
  RuleCheckNet net;
  for (int i = 0; i < kPins; ++i) {
    RuleCheckPin pin;
    pin.key = static_cast<ULONGLONG>(i + 1);
    pin.number.Format("%d", i % 20 + 1);
    pin.designator.Format("U%d", i / 20 + 1);
    pin.type = 1;  // output
    net.emplace_back(pin);
  }
  return net;
}

void FillResultsWindow(benchmark::State& state) {
  vltest::EnsureApplication();
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  shell.Preferences().BeepOnError = 0;
  InstallRuleCheckErrorsWindow();
  CPinConnectRules rules;
  rules.SetDefaults();
  const RuleCheckNet net = ManyOutputs();
  int rows = 0;
  {
    CRuleCheckRunner runner;
    runner.Init(&rules, nullptr);
    double longest = 0;
    for (auto _ : state) {
      // The check and the fill run without the event loop: the time the
      // window cannot answer.
      const auto start = std::chrono::steady_clock::now();
      runner.CheckConnections(net, FALSE);
      const std::chrono::duration<double, std::milli> blocked =
          std::chrono::steady_clock::now() - start;
      longest = std::max(longest, blocked.count());
      rows = runner.GetWindow()->GetList().GetItemCount();
      // The paint and the queued events the fill leaves for the loop.
      vltest::PumpUntilIdle();
    }
    runner.Clear();
    state.counters["blocked_ms"] = longest;
  }
  state.counters["rows"] = rows;
  InstallRuleCheckErrorsWindow(FALSE);
  SetShellServices(previous);
}
BENCHMARK(FillResultsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void ClearResultsWindow(benchmark::State& state) {
  vltest::EnsureApplication();
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  shell.Preferences().BeepOnError = 0;
  InstallRuleCheckErrorsWindow();
  CPinConnectRules rules;
  rules.SetDefaults();
  const RuleCheckNet net = ManyOutputs();
  {
    CRuleCheckRunner runner;
    runner.Init(&rules, nullptr);
    for (auto _ : state) {
      state.PauseTiming();
      runner.CheckConnections(net, FALSE);
      vltest::PumpUntilIdle();
      state.ResumeTiming();
      runner.Clear();
      vltest::PumpUntilIdle();
    }
  }
  InstallRuleCheckErrorsWindow(FALSE);
  SetShellServices(previous);
}
BENCHMARK(ClearResultsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

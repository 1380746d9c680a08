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

// The shell, the installed results window, the default rules and the net
// every benchmark here checks; the window goes again at the end.
class ResultsWindowSetup {
 public:
  ResultsWindowSetup() : m_previous((vltest::EnsureApplication(), SetShellServices(&m_shell))) {
    m_shell.Preferences().BeepOnError = 0;
    InstallRuleCheckErrorsWindow();
    rules.SetDefaults();
  }
  ~ResultsWindowSetup() {
    InstallRuleCheckErrorsWindow(FALSE);
    SetShellServices(m_previous);
  }
  ResultsWindowSetup(const ResultsWindowSetup&) = delete;
  ResultsWindowSetup& operator=(const ResultsWindowSetup&) = delete;

  CPinConnectRules rules;
  const RuleCheckNet net = ManyOutputs();

 private:
  HeadlessShell m_shell;
  CShellServices* m_previous;
};

void FillResultsWindow(benchmark::State& state) {
  ResultsWindowSetup setup;
  CPinConnectRules& rules = setup.rules;
  const RuleCheckNet& net = setup.net;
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
}
BENCHMARK(FillResultsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void ClearResultsWindow(benchmark::State& state) {
  ResultsWindowSetup setup;
  CPinConnectRules& rules = setup.rules;
  const RuleCheckNet& net = setup.net;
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
}
BENCHMARK(ClearResultsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

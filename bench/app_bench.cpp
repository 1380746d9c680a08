// The running program's idle work: one idle pass with a design window
// open, as the loop runs it whenever it would wait (the bars' buttons and
// panes asked for their state, the status text).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "platform/ui/TestDriver.h"

namespace {

void IdleBarUpdate(benchmark::State& state) {
  vltest::EnsureApplication();
  std::string line = std::string(VL_BENCH_DATA_DIR) + "/sample_nets.QSSCH";
  std::vector<char> commandLine(line.begin(), line.end());
  commandLine.push_back('\0');
  auto app = std::make_unique<CPardoApp>();
  app->m_registerFileTypes = false;
  app->m_singleInstance = false;
  app->m_lpCmdLine = commandLine.data();
  if (!app->InitInstance()) {
    state.SkipWithError("the program did not start");
    return;
  }
  vltest::PumpUntilIdle();
  for (auto _ : state) benchmark::DoNotOptimize(app->OnIdle(0));
  if (CMainFrame* frame = app->GetMainFrame()) frame->SendMessage(WM_CLOSE);
  vltest::PumpUntilIdle();
  app->ExitInstance();
  vltest::PumpUntilIdle();
}
BENCHMARK(IdleBarUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

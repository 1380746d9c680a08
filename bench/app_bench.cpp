// The running program: start-up to the first painted window, with a new
// design and with the 100-sheet design of bench/BenchHierarchy.h on the
// command line, and one idle pass with a design window open, as the loop
// runs it whenever it would wait (the bars' buttons and panes asked for
// their state, the status text).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "bench/BenchHierarchy.h"
#include "platform/ui/TestDriver.h"

namespace {

// One start of the program as main() runs it, minus the desktop
// registration and the single-instance channel, up to its first paint.
class Run {
 public:
  explicit Run(const std::string& commandLine) : m_line(commandLine.begin(), commandLine.end()) {
    vltest::EnsureApplication();
    m_line.push_back('\0');
    m_app = std::make_unique<CPardoApp>();
    m_app->m_registerFileTypes = false;
    m_app->m_singleInstance = false;
    m_app->m_lpCmdLine = m_line.data();
    m_started = m_app->InitInstance() != FALSE;
    vltest::PumpUntilIdle(60000);
  }
  ~Run() {
    if (CMainFrame* frame = m_app->GetMainFrame()) frame->SendMessage(WM_CLOSE);
    vltest::PumpUntilIdle();
    m_app->ExitInstance();
    vltest::PumpUntilIdle();
  }
  bool Started() const { return m_started; }
  CPardoApp& App() { return *m_app; }

 private:
  std::vector<char> m_line;
  std::unique_ptr<CPardoApp> m_app;
  bool m_started = false;
};

std::string Sample() { return std::string(VL_BENCH_DATA_DIR) + "/sample_nets.QSSCH"; }

// The hierarchy written once, kept for the run under a name of its own
// and removed when the run ends.
const std::string& HierarchyFile() {
  struct Kept {
    Kept() : path(BenchTempPath("vl_app_bench_hierarchy", ".QSSCH").string()) {
      benchhierarchy::Fixture design("vl_app_bench_generated");
      std::filesystem::copy_file(design.Path(), path,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    ~Kept() { std::remove(path.c_str()); }
    std::string path;
  };
  static const Kept kept;
  return kept.path;
}

void StartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    auto run = std::make_unique<Run>("");
    state.PauseTiming();  // closing is not timed
    if (!run->Started()) state.SkipWithError("the program did not start");
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartToFirstPaint)->Unit(benchmark::kMillisecond);

void HierarchyToFirstPaint(benchmark::State& state) {
  const std::string& path = HierarchyFile();
  for (auto _ : state) {
    auto run = std::make_unique<Run>(path);
    state.PauseTiming();  // closing is not timed
    if (!run->Started()) state.SkipWithError("the program did not start");
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(HierarchyToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void IdleBarUpdate(benchmark::State& state) {
  Run run(Sample());
  if (!run.Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run.App().OnIdle(0));
}
BENCHMARK(IdleBarUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

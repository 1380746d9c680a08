// Opening a saved design as a user does: the design file read into a fresh
// document and its nets derived (`ReadDesignFile` with the load check on,
// which runs `RebuildAllNets`), with the two steps also timed apart
// (load_ms, connectivity_ms) and a plain read of the same file's bytes
// beside them. Opens are timed in processor time of the opening thread.
//
// Designs are the chain rows of BenchChains.h (two resistors and ten wires
// a chain) at 1,000, 10,000 and 100,000 parts, on one sheet or spread over
// 100 root sheets; each is saved once with its nets, as a user's file is.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/Preferences.h"
#include "bench/BenchChains.h"
#include "bench/BenchTemp.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Heap.h"
#include "sheet/Sheet.h"

namespace {

// The heap as the program sets it up at start-up, for every open below
// (each runs in a child forked from here).
const bool g_heapTuned = (VlTuneHeapForLargeDesigns(), true);

// One saved design file, made on first use and removed at exit.
class SavedDesign {
 public:
  SavedDesign(int parts, int sheets) : m_parts(parts) {
    m_path = BenchTempPath("vl_open_bench_" + std::to_string(parts) + "_" + std::to_string(sheets),
                           ".QSSCH")
                 .string();
    // Made in a child process, which leaves without tearing the design down.
    struct Made {
      int points = 0;
      int nets = 0;
      double seconds = 0;
      std::uintmax_t bytes = 0;
    };
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      Made made;
      const auto t0 = std::chrono::steady_clock::now();
      BenchChainDesign design;
      const int chains = parts / 2;
      for (int s = 0; s < sheets; ++s) {
        const int here = chains / sheets + (s < chains % sheets ? 1 : 0);
        if (s == 0)
          design.AddChains(here);
        else
          design.AddChainsTo(design.AddRootSheet(), here);
      }
      design.Doc().RebuildAllNets();
      for (int s = 0; s < design.Doc().GetSheetCount(); ++s)
        made.points += design.Doc().GetSheet(s)->GetPointCount();
      made.nets = design.Doc().GetNetCount();
      made.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      WriteDesignFile(design.Doc(), m_path.c_str());
      made.bytes = std::filesystem::file_size(m_path);
      const ssize_t written = write(pipeEnds[1], &made, sizeof made);
      _exit(written == sizeof made ? 0 : 1);
    }
    close(pipeEnds[1]);
    Made made;
    if (child > 0) {
      if (read(pipeEnds[0], &made, sizeof made) != sizeof made) made = Made{};
      waitpid(child, nullptr, 0);
    }
    close(pipeEnds[0]);
    m_points = made.points;
    m_nets = made.nets;
    m_generateSeconds = made.seconds;
    m_bytes = made.bytes;
  }
  ~SavedDesign() { std::remove(m_path.c_str()); }
  SavedDesign(const SavedDesign&) = delete;
  SavedDesign& operator=(const SavedDesign&) = delete;

  const char* Path() const { return m_path.c_str(); }
  bool IsMade() const { return m_bytes != 0; }
  std::uintmax_t Bytes() const { return m_bytes; }

  void Describe(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m_bytes));
    state.counters["file_bytes"] = static_cast<double>(m_bytes);
    state.counters["parts"] = m_parts;
    state.counters["points"] = m_points;
    state.counters["nets"] = m_nets;
    state.counters["generate_s"] = m_generateSeconds;
  }

 private:
  std::string m_path;
  int m_parts = 0;
  int m_points = 0;
  int m_nets = 0;
  double m_generateSeconds = 0;
  std::uintmax_t m_bytes = 0;
};

SavedDesign& Saved(int parts, int sheets) {
  static std::map<std::pair<int, int>, std::unique_ptr<SavedDesign>> saved;
  auto& slot = saved[{parts, sheets}];
  if (!slot) slot = std::make_unique<SavedDesign>(parts, sheets);
  return *slot;
}

// The shell every read runs under; the load check decides whether the
// read derives the nets.
class ReadShell {
 public:
  explicit ReadShell(bool loadCheck) : m_previous(SetShellServices(&m_shell)) {
    m_shell.Preferences().LoadPreCheck = loadCheck ? 1 : 0;
  }
  ~ReadShell() {
    m_shell.SetActiveDocument(nullptr);
    SetShellServices(m_previous);
  }
  ReadShell(const ReadShell&) = delete;
  ReadShell& operator=(const ReadShell&) = delete;

 private:
  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
};

bool Sound(const CPardoDoc& doc, int parts) {
  return doc.GetSymbolCount() == parts && doc.GetNetCount() == parts / 2;
}

// Seconds of one open, taken in a child process that then exits: tearing
// a large design down is not what is measured, and would take the child
// longer than the open.
struct OpenTimes {
  double load = 0;
  double connectivity = 0;
  bool sound = false;
};
template <class Open>
OpenTimes InChild(Open open) {
  int pipeEnds[2];
  OpenTimes times;
  if (pipe(pipeEnds) != 0) return times;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const OpenTimes measured = open();
    const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
    _exit(written == sizeof measured ? 0 : 1);
  }
  close(pipeEnds[1]);
  if (child > 0) {
    if (read(pipeEnds[0], &times, sizeof times) != sizeof times) times = OpenTimes{};
    waitpid(child, nullptr, 0);
  }
  close(pipeEnds[0]);
  return times;
}

// The opening thread's processor time: the machine is shared, and a
// wall clock there counts the other users too.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
double Since(double start) {
  return ThreadSeconds() - start;
}

// Read and nets, as an open with the load check runs them.
void BM_Open(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  SavedDesign& file = Saved(parts, static_cast<int>(state.range(1)));
  if (!file.IsMade()) state.SkipWithError("the design could not be made");
  for (auto _ : state) {
    const OpenTimes times = InChild([&] {
      ReadShell shell(true);
      OpenTimes measured;
      auto doc = std::make_unique<CPardoDoc>();
      const double start = ThreadSeconds();
      ReadDesignFile(*doc, file.Path());
      measured.load = Since(start);
      measured.sound = Sound(*doc, parts);
      return measured;
    });
    if (!times.sound) state.SkipWithError("the design read back differs");
    state.SetIterationTime(times.load);
  }
  file.Describe(state);
}

// The same open in its two steps: the read alone (the nets as the file
// holds them), then RebuildAllNets; the time is their sum.
void BM_OpenApart(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  SavedDesign& file = Saved(parts, static_cast<int>(state.range(1)));
  if (!file.IsMade()) state.SkipWithError("the design could not be made");
  double load = 0, connectivity = 0;
  for (auto _ : state) {
    const OpenTimes times = InChild([&] {
      ReadShell shell(false);
      OpenTimes measured;
      auto doc = std::make_unique<CPardoDoc>();
      double start = ThreadSeconds();
      ReadDesignFile(*doc, file.Path());
      measured.load = Since(start);
      start = ThreadSeconds();
      doc->RebuildAllNets();
      measured.connectivity = Since(start);
      measured.sound = Sound(*doc, parts);
      return measured;
    });
    if (!times.sound) state.SkipWithError("the nets rebuilt differ");
    state.SetIterationTime(times.load + times.connectivity);
    load += times.load;
    connectivity += times.connectivity;
  }
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["load_ms"] = 1000 * load / n;
  state.counters["connectivity_ms"] = 1000 * connectivity / n;
  file.Describe(state);
}

// The same bytes read with nothing made of them.
void BM_OpenRawRead(benchmark::State& state) {
  SavedDesign& file = Saved(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<BYTE> buffer(static_cast<size_t>(file.Bytes()));
  for (auto _ : state) {
    CFile in(file.Path(), CFile::modeRead);
    const UINT read = in.Read(buffer.data(), static_cast<UINT>(buffer.size()));
    benchmark::DoNotOptimize(read);
  }
  file.Describe(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int sheets : {1, 100})
    for (int parts : {1000, 10000, 100000}) b->Args({parts, sheets});
  b->ArgNames({"parts", "sheets"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_Open)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_OpenApart)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_OpenRawRead)->Apply(Sizes);

}  // namespace

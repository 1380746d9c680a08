// Archive throughput on a large object graph (100k objects, each referring
// to an earlier one), next to a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

// A graph node that stores its own fields and one link. The storing and loading branches must
// handle the fields in the same order, since the reader relies on position alone.
class CBenchNode : public CObject {
  DECLARE_SERIAL(CBenchNode)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_id << m_name << m_x << m_y;
      // The link points to an earlier node, which Store has already written, so storing does not
      // recurse down a chain of links.
      ar << m_ref;
    } else {
      ar >> m_id >> m_name >> m_x >> m_y;
      m_ref = static_cast<CBenchNode*>(ar.ReadObject(RUNTIME_CLASS(CBenchNode)));
    }
  }
  LONG m_id = 0;
  CString m_name;
  LONG m_x = 0;
  LONG m_y = 0;
  // Not owned: the vector of unique_ptr holds the nodes, so deleting one leaves its target alone.
  CBenchNode* m_ref = nullptr;  // an earlier node, or null
};
IMPLEMENT_SERIAL(CBenchNode, CObject, 1)

namespace {

constexpr int kNodes = 100000;

// The fixed seed gives the same graph on each call, so the write and read benchmarks handle the
// same data.
std::vector<std::unique_ptr<CBenchNode>> MakeGraph() {
  std::vector<std::unique_ptr<CBenchNode>> nodes;
  std::mt19937 rng(7);
  for (int i = 0; i < kNodes; ++i) {
    auto n = std::make_unique<CBenchNode>();
    n->m_id = i;
    n->m_name.Format("U%d", i);
    n->m_x = static_cast<LONG>(rng() % 100000);
    n->m_y = static_cast<LONG>(rng() % 100000);
    // The test for i > 0 must come first, because node 0 has no earlier node and rng() % 0 is
    // undefined. About three in four of the others get a link; node 3 can refer to nodes 0 to 2.
    if (i > 0 && rng() % 4 != 0) n->m_ref = nodes[rng() % i].get();
    nodes.push_back(std::move(n));
  }
  return nodes;
}

// Writes the count first, then the nodes in vector order, which is the order BM_ArchiveRead
// expects.
void Store(CFile& file, const std::vector<std::unique_ptr<CBenchNode>>& nodes) {
  CArchive ar(&file, CArchive::store);
  ar.WriteCount(nodes.size());
  for (const auto& n : nodes) ar << n.get();
  // Closing flushes what the archive still buffers, so the callers find the complete bytes in
  // file.Data().
  ar.Close();
}

std::vector<BYTE> StoredGraph() {
  const auto nodes = MakeGraph();
  CMemFile file;
  Store(file, nodes);
  return file.Data();
}

void BM_ArchiveWrite(benchmark::State& state) {
  // Built outside the loop, so making the graph is not timed.
  const auto nodes = MakeGraph();
  size_t bytes = 0;
  for (auto _ : state) {
    CMemFile file;
    Store(file, nodes);
    bytes = file.Data().size();
    benchmark::DoNotOptimize(file.Data().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state) {
  const std::vector<BYTE> stored = StoredGraph();
  for (auto _ : state) {
    CMemFile file(stored.data(), static_cast<UINT>(stored.size()));
    CArchive ar(&file, CArchive::load);
    const DWORD_PTR count = ar.ReadCount(kNodes, 2);
    std::vector<std::unique_ptr<CBenchNode>> nodes;
    nodes.reserve(count);
    for (DWORD_PTR i = 0; i < count; ++i) {
      // Each call yields the next node in stored order, and the vector takes ownership. The nodes
      // are freed at the end of each pass, so that cost is part of the timing.
      nodes.emplace_back(static_cast<CBenchNode*>(ar.ReadObject(RUNTIME_CLASS(CBenchNode))));
    }
    benchmark::DoNotOptimize(nodes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stored.size()));
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

// The floor: copying the stored bytes once.
void BM_MemcpySameBytes(benchmark::State& state) {
  const std::vector<BYTE> stored = StoredGraph();
  std::vector<BYTE> target(stored.size());
  for (auto _ : state) {
    std::memcpy(target.data(), stored.data(), stored.size());
    benchmark::DoNotOptimize(target.data());
    // Makes the copied bytes count as observed, so the compiler cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

#include "platform/mfc/Heap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
// The heap's top and room as glibc keeps them on Linux (mallinfo2 came
// with 2.33); elsewhere nothing is warmed.
#if defined(__linux__) && defined(__GLIBC__) && __GLIBC_PREREQ(2, 33)
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#define VL_GLIBC_HEAP 1
#endif

void VlTuneHeapForLargeDesigns() {
#if defined(M_TOP_PAD)
  // Each growth of the heap's top takes this much beyond what is asked:
  // untouched, it costs nothing; touched, fewer and larger steps.
  constexpr int kTopPadBytes = 64 << 20;
  mallopt(M_TOP_PAD, kTopPadBytes);
#endif
}

struct VlHeapWarmer::Run {
  char* from = nullptr;
  size_t bytes = 0;
  std::atomic<size_t> warmed{0};
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;

  void Warm();
};

#if defined(VL_GLIBC_HEAP)
namespace {

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

uintptr_t Page() {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return page;
}
// Pages mapped at one call: small enough to stay just ahead of the reader,
// large enough that the calls cost nothing beside the pages.
constexpr size_t kStep = 256 << 10;

// The end of the heap's room as the kernel has it: asking with zero changes
// nothing and answers the present end, whichever thread moved it last.
uintptr_t HeapEnd() {
  return static_cast<uintptr_t>(syscall(SYS_brk, 0));
}

}  // namespace

void VlHeapWarmer::Run::Warm() {
  const uintptr_t start = reinterpret_cast<uintptr_t>(from);
  const uintptr_t limit = start + bytes;
  uintptr_t at = start;
  while (at < limit) {
    const size_t n = std::min(kStep, static_cast<size_t>(limit - at));
    if (at + n <= HeapEnd()) {
      // Mapped as if written, bytes unchanged.
      if (madvise(reinterpret_cast<void*>(at), n, MADV_POPULATE_WRITE) == 0) {
        at += n;
        warmed.store(static_cast<size_t>(at - start), std::memory_order_relaxed);
        std::lock_guard<std::mutex> hold(lock);
        if (stop) return;
        continue;
      }
      // A range the heap gave back meanwhile is asked again once regrown;
      // any other answer (a kernel without the call among them) ends it.
      if (errno != ENOMEM) return;
    }
    // The heap has not grown this far yet: look again shortly.
    std::unique_lock<std::mutex> hold(lock);
    if (wake.wait_for(hold, std::chrono::microseconds(100), [&] { return stop; })) return;
  }
}

VlHeapWarmer::VlHeapWarmer(size_t bytes) {
  const uintptr_t page = Page();
  if (bytes < page || std::thread::hardware_concurrency() < 2) return;
  // The heap's free top starts where its room ends less the top's size;
  // the blocks a large read asks for come from there on.
  const struct mallinfo2 info = mallinfo2();
  const uintptr_t end = HeapEnd();
  const uintptr_t top = end - std::min<uintptr_t>(info.keepcost, end);
  auto run = std::make_unique<Run>();
  run->from = reinterpret_cast<char*>((top + page - 1) & ~(page - 1));
  run->bytes = bytes & ~(page - 1);
  try {
    run->thread = std::thread([r = run.get()] { r->Warm(); });
  } catch (const std::system_error&) {
    return;  // no thread to spare: the read faults its pages in itself
  }
  m_run = std::move(run);
}

#else

void VlHeapWarmer::Run::Warm() {}

VlHeapWarmer::VlHeapWarmer(size_t) {}

#endif

VlHeapWarmer::~VlHeapWarmer() {
  if (!m_run) return;
  {
    std::lock_guard<std::mutex> hold(m_run->lock);
    m_run->stop = true;
  }
  m_run->wake.notify_one();
  m_run->thread.join();
}

const void* VlHeapWarmer::From() const {
  return m_run ? m_run->from : nullptr;
}

size_t VlHeapWarmer::Warmed() const {
  return m_run ? m_run->warmed.load(std::memory_order_relaxed) : 0;
}

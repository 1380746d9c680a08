// How the program's heap grows. Opening a design makes hundreds of
// thousands of small objects at once; a heap that grows in small steps asks
// the system for memory over and over, and each step's fresh pages fault in
// one by one.
#pragma once

#include <cstddef>
#include <memory>

// Lets the heap grow in large steps (tens of megabytes) from here on. Called
// once at start-up by the program and by the benchmarks that time an open,
// so that both measure the same heap.
void VlTuneHeapForLargeDesigns();

// While one lives, a second thread faults in the pages at the heap's top,
// up to `bytes` past where the heap's free top began, ahead of the thread
// that fills them: a large read then finds its fresh pages mapped already
// instead of stopping for the kernel at every fourth kilobyte. Pages are
// mapped as if written but their bytes are left as they are, so blocks the
// heap hands out meanwhile are untouched. Only room the heap has already
// taken from the system is mapped, and no more than `bytes` of it, so a
// read that needs less leaves at most that much resident unused. Does
// nothing where the system cannot map pages without writing them, or with
// one processor.
class VlHeapWarmer {
 public:
  explicit VlHeapWarmer(size_t bytes);
  // Stops the thread and waits for it.
  ~VlHeapWarmer();
  VlHeapWarmer(const VlHeapWarmer&) = delete;
  VlHeapWarmer& operator=(const VlHeapWarmer&) = delete;

  // Where the warmed room starts and how much of it has been mapped.
  const void* From() const;
  size_t Warmed() const;

 private:
  struct Run;
  std::unique_ptr<Run> m_run;
};

// Room for many objects of one size, cut from large pages. A design holds
// tens of thousands of points and wires: taking a block from a page costs
// a fraction of a general allocation, leaves no header between the
// objects, and keeps those a walk visits one after the other side by side.
// A freed block is kept for the next object of the size; the pages live as
// long as the pool (a class's pool lives as long as the program, so that
// objects ended by static destructors can still give their blocks back).
//
// Under the address sanitizer a pool hands out blocks of the general
// allocator, so that a use after free is still seen.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

class FixedPool {
 public:
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kPooledByDefault = false;
#else
  static constexpr bool kPooledByDefault = true;
#endif

  // Blocks of `size` bytes, rounded up to 16 (the grain of every heap
  // block); `pooled` false: each from the general allocator.
  explicit FixedPool(std::size_t size, bool pooled = kPooledByDefault);
  ~FixedPool();
  FixedPool(const FixedPool&) = delete;
  FixedPool& operator=(const FixedPool&) = delete;

  std::size_t GetBlockSize() const { return m_size; }
  void* Take();
  // A block that Take gave (null does nothing).
  void Give(void* block);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kPageBytes = 64 * 1024;

  const std::size_t m_size;
  const bool m_pooled;
  // Objects may be made and ended on more than one thread (a library read
  // in the background).
  std::mutex m_mutex;
  FreeBlock* m_free = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::vector<void*> m_pages;
};

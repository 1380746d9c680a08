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
#include <new>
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
  // For an object of `size` bytes: a block when it fits one, else (a
  // larger derived class, or not pooled) the general allocator's of just
  // that size, so that the sanitizer sees the object's own end.
  void* TakeFor(std::size_t size) {
    return m_pooled && size <= m_size ? Take() : ::operator new(size);
  }
  void GiveFor(void* block, std::size_t size) {
    if (m_pooled && size <= m_size)
      Give(block);
    else
      ::operator delete(block, size);
  }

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

// The class's operator new and delete (declared in it as
//   static void* operator new(std::size_t size);
//   static void operator delete(void* block, std::size_t size);)
// take its objects from a pool of its size, made on first use and never
// ended, so that objects ended by static destructors can still give their
// blocks back.
#define IMPLEMENT_POOLED(class_name)                                        \
  static FixedPool& PoolOf##class_name() {                                  \
    static FixedPool* const pool = new FixedPool(sizeof(class_name));       \
    return *pool;                                                           \
  }                                                                         \
  void* class_name::operator new(std::size_t size) {                        \
    return PoolOf##class_name().TakeFor(size);                              \
  }                                                                         \
  void class_name::operator delete(void* block, std::size_t size) {         \
    PoolOf##class_name().GiveFor(block, size);                              \
  }

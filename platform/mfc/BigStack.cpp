#include "platform/mfc/BigStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <exception>

// g++ names AddressSanitizer by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VL_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_ASAN_FIBERS 1
#endif
#endif
#if defined(VL_ASAN_FIBERS)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define VL_ASAN 1
#endif

namespace {

// Set while code runs on a stack of RunWithLargeStack; the thread's own
// stack otherwise.
thread_local VlStackExtent t_fiberStack;

VlStackExtent ThreadStack() {
  thread_local VlStackExtent cached;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        cached.low = static_cast<const char*>(addr);
        cached.size = size;
      }
      pthread_attr_destroy(&attr);
    }
  }
  return cached;
}

struct Fiber {
  std::function<void()> fn;
  std::exception_ptr error;
  ucontext_t caller{};
  ucontext_t callee{};
#ifdef VL_ASAN
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
#endif
};

// makecontext passes int arguments only: the Fiber pointer comes in halves.
void FiberMain(unsigned hi, unsigned lo) {
  auto* fiber = reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(hi) << 32) |
                                         static_cast<std::uintptr_t>(lo));
#ifdef VL_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &fiber->callerBottom, &fiber->callerSize);
#endif
  // Nothing may unwind past this frame: there is no caller frame to go to.
  try {
    fiber->fn();
  } catch (...) {
    fiber->error = std::current_exception();
  }
#ifdef VL_ASAN
  // This fiber ends here: its fake stack frames can go.
  __sanitizer_start_switch_fiber(nullptr, fiber->callerBottom, fiber->callerSize);
#endif
  swapcontext(&fiber->callee, &fiber->caller);
}

}  // namespace

VlStackExtent VlCurrentStack() {
  if (t_fiberStack.size != 0) return t_fiberStack;
  return ThreadStack();
}

namespace {

// Runs the fiber on [low, low + bytes); FALSE when no context could be made.
// Kept apart from the mapping code: nothing here changes after getcontext.
bool RunFiber(Fiber& fiber, char* const low, const size_t bytes) {
  if (getcontext(&fiber.callee) != 0) return false;
  fiber.callee.uc_stack.ss_sp = low;
  fiber.callee.uc_stack.ss_size = bytes;
  fiber.callee.uc_link = nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(&fiber);
  makecontext(&fiber.callee, reinterpret_cast<void (*)()>(&FiberMain), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xFFFFFFFFu));

  const VlStackExtent outer = t_fiberStack;
  t_fiberStack = VlStackExtent{low, bytes};
#ifdef VL_ASAN
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, low, bytes);
#endif
  swapcontext(&fiber.caller, &fiber.callee);
#ifdef VL_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
  // Frames left by unwinding may still be poisoned; the pages are about to
  // be reused for other mappings.
  __asan_unpoison_memory_region(low, bytes);
#endif
  t_fiberStack = outer;
  return true;
}

}  // namespace

void RunWithLargeStack(std::function<void()> fn, std::size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t stackBytes = (bytes + page - 1) / page * page;
  // One more page below the stack stays inaccessible, so an overflow faults
  // instead of writing over other memory.
  const size_t mapped = stackBytes + page;
  void* base = stackBytes == 0
                   ? MAP_FAILED
                   : mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) {
    fn();
    return;
  }
  Fiber fiber;
  fiber.fn = std::move(fn);
  const bool ran = mprotect(base, page, PROT_NONE) == 0 &&
                   RunFiber(fiber, static_cast<char*>(base) + page, stackBytes);
  munmap(base, mapped);
  if (!ran) {
    fiber.fn();
    return;
  }
  if (fiber.error) std::rethrow_exception(fiber.error);
}

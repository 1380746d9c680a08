// Running deeply recursive work (archiving long chains of objects) on a
// stack large enough for it, and telling recursive code how much stack it
// runs on so that it can refuse to go deeper instead of overflowing.
#pragma once

#include <cstddef>
#include <functional>

constexpr std::size_t kVlLargeStackBytes = std::size_t(256) << 20;

// Runs fn to its end on a separate stack of the given size, on the calling
// thread (so thread-bound objects such as windows stay usable) while the
// caller waits. An exception leaving fn is passed on to the caller. When the
// stack cannot be had, fn runs on the caller's own stack.
void RunWithLargeStack(std::function<void()> fn, std::size_t bytes = kVlLargeStackBytes);

// The stack the calling code runs on: its lowest usable address and its
// size; both 0 when unknown.
struct VlStackExtent {
  const char* low = nullptr;
  std::size_t size = 0;
};
VlStackExtent VlCurrentStack();

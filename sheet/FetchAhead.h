// Asking ahead for the objects a walk over a list of pointers will read:
// the numerous objects lie spread over the heap, and each one the walk
// meets cold is a wait on memory. A prefetch never faults, so an ended
// entry costs nothing; a null one asks for nothing.
#pragma once

#include <cstddef>

namespace fetch_ahead {

// How far ahead of its place a walk asks for an entry's object, and half
// that for what the object points to (read from the object asked for
// before).
inline constexpr size_t kDistance = 16;
inline constexpr size_t kNear = kDistance / 2;

// The first `lines` cache lines of the object (a connection point spans
// three).
inline void Lines(const void* object, int lines = 1) {
  if (object == nullptr) return;
  const char* at = static_cast<const char*>(object);
  for (int i = 0; i < lines; ++i) __builtin_prefetch(at + 64 * i);
}

// The entry kDistance after `i`, when the list has one.
template <class List>
inline void Entry(const List& list, size_t i, int lines = 1) {
  if (i + kDistance < static_cast<size_t>(list.size())) Lines(list[i + kDistance], lines);
}

}  // namespace fetch_ahead

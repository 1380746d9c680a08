// Small array and map helpers of the framework module.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Maps.h"
#include "platform/mfc/String.h"

namespace vl_detail {

// Bottom-up merge sort over a copy of the elements. It only ever compares
// elements it holds and writes each one back exactly once, so it ends in a
// permutation of the input whatever the comparison answers, even one that
// is not a strict weak order (callers sort with banded, non-transitive
// comparisons). With a proper order it is stable.
template <class T, class Compare>
void MergeSort(std::vector<T>& items, Compare& compare) {
  const size_t n = items.size();
  std::vector<T> buffer(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Right before left only when strictly smaller: stable.
        if (compare(items[j], items[i]) < 0)
          buffer[k++] = items[j++];
        else
          buffer[k++] = items[i++];
      }
      while (i < mid) buffer[k++] = items[i++];
      while (j < hi) buffer[k++] = items[j++];
    }
    items.swap(buffer);
  }
}

}  // namespace vl_detail

// Sorts entries first .. last (inclusive) of an array (CObArray,
// CStringArray, CPtrArray, CDWordArray ...) in place. `compare(a, b)`
// returns a negative value when a goes before b, 0 when equal, a positive
// value when after. Entries that compare equal keep their order. The range
// is clipped to the array; an empty range does nothing.
template <class Array, class Compare>
void QSort(Array& array, int first, int last, Compare compare) {
  if (first < 0) first = 0;
  if (last > static_cast<int>(array.GetSize()) - 1) last = static_cast<int>(array.GetSize()) - 1;
  if (first >= last) return;
  using T = std::decay_t<decltype(array.GetAt(0))>;
  std::vector<T> items;
  items.reserve(static_cast<size_t>(last - first + 1));
  for (int i = first; i <= last; ++i) items.push_back(array.GetAt(i));
  vl_detail::MergeSort(items, compare);
  for (int i = first; i <= last; ++i) array.SetAt(i, items[static_cast<size_t>(i - first)]);
}

// The whole array, 0 .. size - 1.
template <class Array, class Compare>
void QSort(Array& array, Compare compare) {
  QSort(array, 0, static_cast<int>(array.GetSize()) - 1, compare);
}

// Nonzero when the text is in the array (exact, case-sensitive).
BOOL ElementInArray(const char* text, const CStringArray& strings);
// Nonzero when the very object is in the array.
BOOL ElementInArray(const CObject* object, const CObArray& objects);

// Drops every later repetition of an entry, keeping the first one and the
// order. Nothing is deleted: repeated object pointers name the same object.
// Returns the number of entries dropped.
int RemoveDuplicates(CObArray& objects);
int RemoveDuplicates(CPtrArray& pointers);
int RemoveDuplicates(CDWordArray& values);
int RemoveDuplicates(CStringArray& strings);

// Upper-cases every key (the program's casing rule), values kept. When two
// keys meet under one upper-case key with different values, nothing is
// dropped: a key already upper-case keeps its place, the others (in byte
// order of their old keys) take the first free "KEY_1", "KEY_2" ...; each
// such new key is appended to `renamed` when given. The same value under
// two keys is kept once. Returns the number of keys renamed so.
int MapToUpper(CMapStringToOb& map, CStringArray* renamed = nullptr);
int MapToUpper(CMapStringToPtr& map, CStringArray* renamed = nullptr);
int MapToUpper(CMapStringToString& map, CStringArray* renamed = nullptr);

// A set of small non-negative numbers as 64-bit words, one bit a number,
// grown on demand: the words past the end are empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bit_words {

using Words = std::vector<std::uint64_t>;

inline void Set(Words& words, size_t bit) {
  const size_t word = bit >> 6;
  if (word >= words.size()) words.resize(word + 1, 0);
  words[word] |= std::uint64_t{1} << (bit & 63);
}

inline void Clear(Words& words, size_t bit) {
  const size_t word = bit >> 6;
  if (word < words.size()) words[word] &= ~(std::uint64_t{1} << (bit & 63));
}

inline bool Test(const Words& words, size_t bit) {
  const size_t word = bit >> 6;
  return word < words.size() && (words[word] >> (bit & 63) & 1) != 0;
}

}  // namespace bit_words

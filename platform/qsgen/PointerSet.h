// A set of non-null pointers in one open-addressed table (linear probing,
// a run closed up again on erasure): membership tests of large stores read
// one array instead of a chain of nodes, and filling it allocates only when
// it grows. No iteration: the order would be the table's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class PointerSet {
 public:
  size_t size() const { return m_used; }
  bool empty() const { return m_used == 0; }
  size_t count(const T* p) const {
    if (m_used == 0 || p == nullptr) return 0;
    return m_slots[Probe(p)] == p ? 1 : 0;
  }
  // Whether p was not there before.
  bool insert(const T* p) {
    if (p == nullptr) return false;
    if ((m_used + 1) * 4 > m_slots.size() * 3) Grow();
    const size_t i = Probe(p);
    if (m_slots[i] == p) return false;
    m_slots[i] = p;
    ++m_used;
    return true;
  }
  size_t erase(const T* p) {
    if (m_used == 0 || p == nullptr) return 0;
    const size_t mask = m_slots.size() - 1;
    size_t gap = Probe(p);
    if (m_slots[gap] != p) return 0;
    // Later entries of the run move back into the gap unless their home
    // lies after it, so that no search stops early at a free place.
    for (size_t j = (gap + 1) & mask; m_slots[j] != nullptr; j = (j + 1) & mask) {
      const size_t home = Home(m_slots[j]);
      const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
      if (stays) continue;
      m_slots[gap] = m_slots[j];
      gap = j;
    }
    m_slots[gap] = nullptr;
    --m_used;
    return 1;
  }
  // Room for n pointers in all, so that filling it up to them grows the
  // table at most once, here.
  void reserve(size_t n) {
    size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (n * 4 > slots * 3) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
  }
  void clear() {
    m_slots.clear();
    m_used = 0;
  }
  void swap(PointerSet& other) noexcept {
    m_slots.swap(other.m_slots);
    std::swap(m_used, other.m_used);
  }

 private:
  size_t Home(const T* p) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
  }
  // The place of p, or the free place where it would go.
  size_t Probe(const T* p) const {
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(p);
    while (m_slots[i] != nullptr && m_slots[i] != p) i = (i + 1) & mask;
    return i;
  }
  void Grow() { Rehash(m_slots.empty() ? 64 : m_slots.size() * 2); }
  void Rehash(size_t slots) {
    std::vector<const T*> old(slots, nullptr);
    old.swap(m_slots);
    for (const T* p : old)
      if (p != nullptr) m_slots[Probe(p)] = p;
  }

  std::vector<const T*> m_slots;
  size_t m_used = 0;
};

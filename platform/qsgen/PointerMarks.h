// A set of non-null pointers for checks over many heap objects: a bit per
// object (AddressBits), so that objects visited in the order they were made
// find their marks side by side. A pointer off the 16-byte grain (inside an
// object) is kept in a PointerSet instead. No iteration.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mfc/AddressBits.h"
#include "platform/qsgen/PointerSet.h"

template <typename T>
class PointerMarks {
 public:
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  size_t count(const T* p) const {
    if (p == nullptr) return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (AddressBits::Fits(at)) return m_bits.Test(at) ? 1 : 0;
    return m_loose.count(p);
  }
  // Whether p was not there before.
  bool insert(const T* p) {
    if (p == nullptr) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const bool added = AddressBits::Fits(at) ? m_bits.Set(at) : m_loose.insert(p);
    if (added) ++m_size;
    return added;
  }
  size_t erase(const T* p) {
    if (p == nullptr) return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const bool gone = AddressBits::Fits(at) ? m_bits.Clear(at) : m_loose.erase(p) != 0;
    if (gone) --m_size;
    return gone ? 1 : 0;
  }

 private:
  AddressBits m_bits;
  PointerSet<T> m_loose;
  size_t m_size = 0;
};

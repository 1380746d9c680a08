// A list of owned objects that takes one pointer in its holder: the count
// and the room sit in front of the elements, in the one block it takes
// from the heap once it holds something. Most attributed objects (wires,
// pins) hold no attributes at all, and there are tens of thousands of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

template <class T>
class OwnedList {
 public:
  using value_type = std::unique_ptr<T>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  OwnedList() = default;
  ~OwnedList() { clear(); }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  OwnedList(OwnedList&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  OwnedList& operator=(OwnedList&& other) noexcept {
    if (this != &other) {
      clear();
      m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
  }

  size_t size() const { return m_block != nullptr ? m_block->size : 0; }
  bool empty() const { return size() == 0; }
  value_type* begin() { return m_block != nullptr ? m_block->items() : nullptr; }
  value_type* end() { return begin() + size(); }
  const value_type* begin() const { return m_block != nullptr ? m_block->items() : nullptr; }
  const value_type* end() const { return begin() + size(); }
  value_type& operator[](size_t i) { return begin()[i]; }
  const value_type& operator[](size_t i) const { return begin()[i]; }
  value_type& back() { return begin()[size() - 1]; }
  operator std::span<const value_type>() const { return {begin(), size()}; }

  // Room for count in all; never less than it has.
  void reserve(size_t count) {
    if (count > capacity()) Regrow(count);
  }
  void push_back(value_type element) {
    if (size() == capacity()) Regrow(capacity() == 0 ? 1 : 2 * capacity());
    ::new (static_cast<void*>(begin() + size())) value_type(std::move(element));
    ++m_block->size;
  }
  // The rest move down by one; the element at `at` is deleted.
  value_type* erase(const value_type* at) {
    value_type* items = begin();
    const size_t place = static_cast<size_t>(at - items);
    const size_t count = size();
    value_type gone = std::move(items[place]);
    for (size_t i = place + 1; i < count; ++i) items[i - 1] = std::move(items[i]);
    items[count - 1].~value_type();
    --m_block->size;
    return items + place;
  }
  // Deletes every element and gives the room back. The list is empty
  // before the first element goes, so that an element's end that asks its
  // owner about the list finds nothing half-deleted.
  void clear() {
    Block* block = std::exchange(m_block, nullptr);
    if (block == nullptr) return;
    value_type* items = block->items();
    for (size_t i = 0; i < block->size; ++i) items[i].~value_type();
    ::operator delete(block);
  }
  // Takes the elements of `elements` (emptied), in order, instead of its own.
  void assign(std::vector<value_type>&& elements) {
    clear();
    reserve(elements.size());
    for (value_type& element : elements) push_back(std::move(element));
    elements.clear();
  }

 private:
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
    value_type* items() { return reinterpret_cast<value_type*>(this + 1); }
  };
  static_assert(sizeof(Block) % alignof(value_type) == 0, "the elements follow the count");

  size_t capacity() const { return m_block != nullptr ? m_block->capacity : 0; }
  void Regrow(size_t capacity) {
    auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + capacity * sizeof(value_type)));
    grown->capacity = static_cast<std::uint32_t>(capacity);
    grown->size = 0;
    if (m_block != nullptr) {
      value_type* from = m_block->items();
      value_type* to = grown->items();
      for (size_t i = 0; i < m_block->size; ++i) {
        ::new (static_cast<void*>(to + i)) value_type(std::move(from[i]));
        from[i].~value_type();
      }
      grown->size = m_block->size;
      ::operator delete(m_block);
    }
    m_block = grown;
  }

  Block* m_block = nullptr;
};

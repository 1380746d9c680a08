// A short list of plain values kept inside its owner while it holds at most
// kInline of them, on the heap beyond. A connection point lists one to three
// objects, a wire mostly its two ends: read in place, every walk over them
// reads one block of memory fewer per object, and making one allocates
// nothing for the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T, unsigned kInline>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T>, "kept by plain copies");

 public:
  InlineList() {}
  ~InlineList() { Release(); }
  InlineList(const InlineList& other) { Assign(other.begin(), other.end()); }
  InlineList& operator=(const InlineList& other) {
    if (this != &other) Assign(other.begin(), other.end());
    return *this;
  }

  T* begin() { return Data(); }
  T* end() { return Data() + m_size; }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + m_size; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](size_t i) { return Data()[i]; }
  const T& operator[](size_t i) const { return Data()[i]; }

  T& back() { return Data()[m_size - 1]; }
  const T& back() const { return Data()[m_size - 1]; }
  void push_back(const T& value) {
    if (m_size == m_capacity) Grow(m_capacity * 2);
    Data()[m_size++] = value;
  }
  void pop_back() { --m_size; }
  // Before `at`, the rest moving up by one.
  void insert(const T* at, const T& value) {
    const size_t place = static_cast<size_t>(at - Data());
    if (m_size == m_capacity) Grow(m_capacity * 2);
    T* data = Data();
    for (size_t i = m_size; i > place; --i) data[i] = data[i - 1];
    data[place] = value;
    ++m_size;
  }
  // The rest move down by one.
  void erase(const T* at) {
    T* data = Data();
    for (size_t i = static_cast<size_t>(at - data) + 1; i < m_size; ++i) data[i - 1] = data[i];
    --m_size;
  }
  // Takes out every value `drop` names, the rest keeping their order; the
  // number taken out.
  template <class Drop>
  size_t EraseIf(Drop drop) {
    T* data = Data();
    size_t kept = 0;
    for (size_t i = 0; i < m_size; ++i)
      if (!drop(data[i])) data[kept++] = data[i];
    const size_t dropped = m_size - kept;
    m_size = static_cast<std::uint32_t>(kept);
    return dropped;
  }
  // Empty, keeping what it took from the heap.
  void clear() { m_size = 0; }
  // Empty, giving back what it took from the heap.
  void Reset() {
    Release();
    m_size = 0;
  }
  // The values of [first, last), which must not lie in this list.
  template <class It>
  void Assign(It first, It last) {
    m_size = 0;
    for (; first != last; ++first) push_back(*first);
  }

 private:
  bool OnHeap() const { return m_capacity > kInline; }
  T* Data() { return OnHeap() ? m_heap : m_inline; }
  const T* Data() const { return OnHeap() ? m_heap : m_inline; }
  void Grow(std::uint32_t capacity) {
    T* grown = new T[capacity];
    const T* data = Data();
    for (std::uint32_t i = 0; i < m_size; ++i) grown[i] = data[i];
    Release();
    m_heap = grown;
    m_capacity = capacity;
  }
  void Release() {
    if (OnHeap()) delete[] m_heap;
    m_capacity = kInline;
  }

  union {
    T m_inline[kInline];
    T* m_heap;
  };
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = kInline;
};

// A short list of plain values kept inside its owner while it holds at most
// kInline of them, on the heap beyond. A connection point lists one to three
// objects, a wire mostly its two ends, a box or a line has two to four
// points: read in place, every walk over them reads one block of memory
// fewer per object, and making one allocates nothing for the list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

template <typename T, unsigned kInline>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T>, "kept by plain copies");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  InlineList() {}
  ~InlineList() { Release(); }
  InlineList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  InlineList(const InlineList& other) { assign(other.begin(), other.end()); }
  InlineList(InlineList&& other) noexcept { TakeFrom(other); }
  InlineList& operator=(const InlineList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  InlineList& operator=(InlineList&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  InlineList& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  T* data() { return OnHeap() ? m_heap : m_inline; }
  const T* data() const { return OnHeap() ? m_heap : m_inline; }
  T* begin() { return data(); }
  T* end() { return data() + m_size; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + m_size; }
  size_t size() const { return m_size; }
  size_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }
  // Whether the list holds value: a plain walk, where std::find's unrolled
  // one costs more than the few entries such a list mostly holds.
  template <typename U>
  bool Holds(const U& value) const {
    for (const T& held : *this)
      if (held == value) return true;
    return false;
  }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& back() { return data()[m_size - 1]; }
  const T& back() const { return data()[m_size - 1]; }

  void push_back(const T& value) {
    const T copy = value;  // value may lie in the storage a growth lets go
    if (m_size == m_capacity) Grow(2 * size_t{m_capacity});
    data()[m_size++] = copy;
  }
  void pop_back() { --m_size; }
  // Before `at`, the rest moving up by one.
  T* insert(const T* at, const T& value) {
    const size_t place = static_cast<size_t>(at - data());
    const T copy = value;  // value may be one of those moved
    if (m_size == m_capacity) Grow(2 * size_t{m_capacity});
    T* values = data();
    std::copy_backward(values + place, values + m_size, values + m_size + 1);
    values[place] = copy;
    ++m_size;
    return values + place;
  }
  // The rest move down by one.
  T* erase(const T* at) {
    const size_t place = static_cast<size_t>(at - data());
    T* values = data();
    std::copy(values + place + 1, values + m_size, values + place);
    --m_size;
    return values + place;
  }
  // Takes out every value `drop` names, the rest keeping their order; the
  // number taken out.
  template <class Drop>
  size_t EraseIf(Drop drop) {
    T* values = data();
    size_t kept = 0;
    for (size_t i = 0; i < m_size; ++i)
      if (!drop(values[i])) values[kept++] = values[i];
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
  // The values of [first, last), which may lie in this list.
  template <class It>
  void assign(It first, It last) {
    const size_t count = static_cast<size_t>(std::distance(first, last));
    if (count > m_capacity) {
      // Copied before the old storage goes.
      T* grown = new T[count];
      std::copy(first, last, grown);
      Release();
      m_heap = grown;
      m_capacity = static_cast<std::uint32_t>(count);
    } else {
      std::copy(first, last, data());
    }
    m_size = static_cast<std::uint32_t>(count);
  }

  friend bool operator==(const InlineList& a, const InlineList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const InlineList& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool OnHeap() const { return m_capacity > kInline; }
  void Grow(size_t capacity) {
    T* grown = new T[capacity];
    std::copy(begin(), end(), grown);
    Release();
    m_heap = grown;
    m_capacity = static_cast<std::uint32_t>(capacity);
  }
  void Release() {
    if (OnHeap()) delete[] m_heap;
    m_capacity = kInline;
  }
  void TakeFrom(InlineList& other) {
    if (other.OnHeap()) {
      m_heap = other.m_heap;
      m_capacity = other.m_capacity;
    } else {
      // The whole inline room, a fixed size the compiler copies in a few
      // moves (a copy of the entries in use is a call).
      std::memcpy(static_cast<void*>(m_inline), static_cast<const void*>(other.m_inline),
                  sizeof m_inline);
      m_capacity = kInline;
    }
    m_size = other.m_size;
    other.m_size = 0;
    other.m_capacity = kInline;
  }

  union {
    T m_inline[kInline];
    T* m_heap;
  };
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = kInline;
};

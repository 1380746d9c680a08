// The points of a drawing object. Boxes, lines and arcs, which a design
// holds by the thousand (every text keeps a box), have at most four: those
// stay inside the object, and only longer polylines and polygons take heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/qsdraw/DrawPoint.h"

class CDrawPointList {
 public:
  static constexpr std::size_t kInline = 4;

  using value_type = CDrawPoint;
  using size_type = std::size_t;
  using iterator = CDrawPoint*;
  using const_iterator = const CDrawPoint*;
  using reference = CDrawPoint&;
  using const_reference = const CDrawPoint&;

  CDrawPointList() = default;
  CDrawPointList(std::initializer_list<CDrawPoint> points) { assign(points.begin(), points.end()); }
  CDrawPointList(const CDrawPointList& other) { assign(other.begin(), other.end()); }
  CDrawPointList(CDrawPointList&& other) noexcept { TakeFrom(other); }
  ~CDrawPointList() = default;

  CDrawPointList& operator=(const CDrawPointList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  CDrawPointList& operator=(CDrawPointList&& other) noexcept {
    if (this != &other) {
      m_heap.reset();
      m_capacity = kInline;
      TakeFrom(other);
    }
    return *this;
  }
  CDrawPointList& operator=(std::initializer_list<CDrawPoint> points) {
    assign(points.begin(), points.end());
    return *this;
  }

  void assign(const CDrawPoint* first, const CDrawPoint* last) {
    const size_type count = static_cast<size_type>(last - first);
    if (count > m_capacity) {
      // The source may lie in the old storage: copy before letting it go.
      auto heap = std::make_unique<CDrawPoint[]>(count);
      std::copy(first, last, heap.get());
      m_heap = std::move(heap);
      m_capacity = static_cast<std::uint32_t>(count);
    } else {
      std::copy(first, last, data());
    }
    m_size = static_cast<std::uint32_t>(count);
  }

  size_type size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  size_type capacity() const { return m_capacity; }
  CDrawPoint* data() { return m_heap ? m_heap.get() : m_inline; }
  const CDrawPoint* data() const { return m_heap ? m_heap.get() : m_inline; }

  iterator begin() { return data(); }
  iterator end() { return data() + m_size; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + m_size; }

  CDrawPoint& operator[](size_type i) { return data()[i]; }
  const CDrawPoint& operator[](size_type i) const { return data()[i]; }
  CDrawPoint& back() { return data()[m_size - 1]; }
  const CDrawPoint& back() const { return data()[m_size - 1]; }

  void clear() { m_size = 0; }
  void pop_back() { --m_size; }
  void push_back(const CDrawPoint& p) {
    Reserve(m_size + 1);
    data()[m_size++] = p;
  }
  void emplace_back(LONG x, LONG y) { push_back(CDrawPoint(x, y)); }

  iterator insert(const_iterator at, const CDrawPoint& p) {
    const size_type i = static_cast<size_type>(at - begin());
    const CDrawPoint copy = p;  // p may be one of the points moved below
    Reserve(m_size + 1);
    CDrawPoint* points = data();
    std::copy_backward(points + i, points + m_size, points + m_size + 1);
    points[i] = copy;
    ++m_size;
    return points + i;
  }
  iterator erase(const_iterator at) {
    const size_type i = static_cast<size_type>(at - begin());
    CDrawPoint* points = data();
    std::copy(points + i + 1, points + m_size, points + i);
    --m_size;
    return points + i;
  }

  friend bool operator==(const CDrawPointList& a, const CDrawPointList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const CDrawPointList& a, const std::vector<CDrawPoint>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Reserve(size_type wanted) {
    if (wanted <= m_capacity) return;
    const size_type grown = std::max<size_type>(wanted, 2 * size_type(m_capacity));
    auto heap = std::make_unique<CDrawPoint[]>(grown);
    std::copy(begin(), end(), heap.get());
    m_heap = std::move(heap);
    m_capacity = static_cast<std::uint32_t>(grown);
  }
  void TakeFrom(CDrawPointList& other) {
    if (other.m_heap) {
      m_heap = std::move(other.m_heap);
      m_capacity = other.m_capacity;
    } else {
      std::copy(other.begin(), other.end(), m_inline);
    }
    m_size = other.m_size;
    other.m_size = 0;
    other.m_capacity = kInline;
  }

  std::unique_ptr<CDrawPoint[]> m_heap;
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = kInline;
  CDrawPoint m_inline[kInline];
};

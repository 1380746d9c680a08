/*
 * Hands out equal-sized blocks: returned ones first, then the rest of the current page, then a new
 * page, all under one mutex.
 */
#include "platform/qsgen/FixedPool.h"

#include <new>

// Size 24 becomes 39 / 16 * 16 = 32; zero becomes 16.
FixedPool::FixedPool(std::size_t size, bool pooled)
    : m_size(size == 0 ? 16 : (size + 15) / 16 * 16), m_pooled(pooled) {}

FixedPool::~FixedPool() {
  for (void* page : m_pages) ::operator delete(page);
}

void* FixedPool::Take() {
  if (!m_pooled) return ::operator new(m_size);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (FreeBlock* block = m_free) {
    m_free = block->next;
    return block;
  }
  if (static_cast<std::size_t>(m_end - m_next) < m_size) {
    const std::size_t bytes = kPageBytes > m_size ? kPageBytes : m_size;
    // Reserving first means push_back cannot throw and lose the new page.
    m_pages.reserve(m_pages.size() + 1);
    m_next = static_cast<char*>(::operator new(bytes));
    m_end = m_next + bytes;
    m_pages.push_back(m_next);
  }
  void* block = m_next;
  m_next += m_size;
  return block;
}

void FixedPool::Give(void* block) {
  if (block == nullptr) return;
  if (!m_pooled) {
    ::operator delete(block);
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // The link lives inside the freed block itself.
  m_free = new (block) FreeBlock{m_free};
}

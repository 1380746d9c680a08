#include "sheet/NetNumberList.h"

#include <algorithm>

#include "sheet/BitWords.h"

CNetNumberList::~CNetNumberList() {
  RemoveAll();
}

void CNetNumberList::AddUniqueNumber(DWORD number) {
  // Mostly the set follows the list already and the number is a small one:
  // one bit answers, without the general path's calls.
  const INT_PTR size = GetSize();
  if (m_followed == size && number < kDense) {
    if (!bit_words::Test(m_bits, number)) {
      CDWordArray::Add(number);
      bit_words::Set(m_bits, number);
      m_followed = size + 1;
    }
  } else if (!Contains(static_cast<int>(number))) {
    Add(number);
  }
  m_lastMet = number;
}

BOOL CNetNumberList::Contains(int number) const {
  Follow();
  const auto key = static_cast<DWORD>(number);
  if (key < kDense) return bit_words::Test(m_bits, key) ? TRUE : FALSE;
  return m_listed.count(key) != 0 ? TRUE : FALSE;
}

void CNetNumberList::Mark(DWORD number) const {
  if (number >= kDense) {
    m_listed.insert(number);
    return;
  }
  bit_words::Set(m_bits, number);
}

INT_PTR CNetNumberList::Add(DWORD number) {
  Follow();
  const INT_PTR at = CDWordArray::Add(number);
  Mark(number);
  m_followed = GetSize();
  return at;
}

void CNetNumberList::RemoveAll() {
  // The bits kept are those of the numbers listed: clearing them keeps the
  // words for the next edit.
  if (m_followed <= GetSize()) {
    for (INT_PTR i = 0; i < m_followed; ++i)
      if (const DWORD number = GetAt(i); number < kDense) m_bits[number >> 6] = 0;
  } else {
    std::fill(m_bits.begin(), m_bits.end(), 0);
  }
  CDWordArray::RemoveAll();
  m_listed.clear();
  m_followed = 0;
  m_lastMet = -1;
}

void CNetNumberList::Follow() const {
  if (GetSize() < m_followed) {
    std::fill(m_bits.begin(), m_bits.end(), 0);
    m_listed.clear();
    m_followed = 0;
    m_lastMet = -1;
  }
  for (; m_followed < GetSize(); ++m_followed) Mark(GetAt(m_followed));
}

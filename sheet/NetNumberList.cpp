#include "sheet/NetNumberList.h"

#include "sheet/Net.h"

CNetNumberList::~CNetNumberList() {
  RemoveAll();
}

void CNetNumberList::AddUnique(const CNet* net) {
  if (!net) return;
  // Passes over a design meet one net many times in a row.
  const DWORD number = static_cast<DWORD>(net->GetNumber());
  if (GetSize() > 0 && GetAt(GetSize() - 1) == number) return;
  if (!Contains(net->GetNumber())) Add(number);
}

BOOL CNetNumberList::Contains(int number) const {
  Follow();
  return m_listed.count(static_cast<DWORD>(number)) != 0 ? TRUE : FALSE;
}

INT_PTR CNetNumberList::Add(DWORD number) {
  Follow();
  const INT_PTR at = CDWordArray::Add(number);
  m_listed.insert(number);
  m_followed = GetSize();
  return at;
}

void CNetNumberList::RemoveAll() {
  CDWordArray::RemoveAll();
  m_listed.clear();
  m_followed = 0;
}

void CNetNumberList::Follow() const {
  if (GetSize() < m_followed) {
    m_listed.clear();
    m_followed = 0;
  }
  for (; m_followed < GetSize(); ++m_followed) m_listed.insert(GetAt(m_followed));
}

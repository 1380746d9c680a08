#include "sheet/NetNumberList.h"

#include "sheet/Net.h"

CNetNumberList::~CNetNumberList() {
  RemoveAll();
}

void CNetNumberList::AddUnique(const CNet* net) {
  if (!net) return;
  if (!Contains(net->GetNumber())) Add(static_cast<DWORD>(net->GetNumber()));
}

BOOL CNetNumberList::Contains(int number) const {
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (static_cast<int>(GetAt(i)) == number) return TRUE;
  return FALSE;
}

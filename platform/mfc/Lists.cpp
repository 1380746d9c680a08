/*
 * Stores a list as its count and then its elements from head to tail, and loads by appending that
 * many at the tail, so their order is kept and elements already in the list stay in front.
 */
#include "platform/mfc/Lists.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_count));
    for (Node* n = m_head; n != nullptr; n = n->next) ar << n->data;
  } else {
    // An object reference takes at least its 16-bit tag.
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, 2);
    while (count-- > 0) {
      CObject* obj = nullptr;
      ar >> obj;
      AddTail(obj);
    }
  }
}

void CStringList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_count));
    for (Node* n = m_head; n != nullptr; n = n->next) ar << n->data;
  } else {
    // The smallest archived string is its one-byte length, hence the 1.
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, 1);
    while (count-- > 0) {
      CString s;
      ar >> s;
      AddTail(s);
    }
  }
}

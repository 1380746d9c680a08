/*
 * Collects the names of a document's nets once, at construction, and lets the document point to
 * the index until destruction.
 */
#include "sheet/NetNameIndex.h"

#include "document/PardoDoc.h"
#include "sheet/Net.h"

CNetNameIndex::CNetNameIndex(CPardoDoc* document) : CDesignNameIndex(document) {
  if (m_pDocument == nullptr) return;
  m_pDocument->m_pNetNameIndex = this;
  for (int i = 0; i < m_pDocument->GetNetCount(); ++i) Add(m_pDocument->GetNet(i)->GetName());
}

CNetNameIndex::~CNetNameIndex() {
  if (m_pDocument != nullptr) m_pDocument->m_pNetNameIndex = nullptr;
}

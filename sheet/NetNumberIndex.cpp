/*
 * Collects a document's net numbers once, at construction; the document's slot points here until
 * destruction, and a null document leaves it empty.
 */
#include "sheet/NetNumberIndex.h"

#include "document/PardoDoc.h"
#include "sheet/Net.h"

CNetNumberIndex::CNetNumberIndex(CPardoDoc* document) : CDesignPtrIndex(document) {
  if (m_pDocument == nullptr) return;
  m_pDocument->m_pNetNumberIndex = this;
  for (int i = 0; i < m_pDocument->GetNetCount(); ++i) Add(m_pDocument->GetNet(i)->GetNumber(), 0);
}

CNetNumberIndex::~CNetNumberIndex() {
  if (m_pDocument != nullptr) m_pDocument->m_pNetNumberIndex = nullptr;
}

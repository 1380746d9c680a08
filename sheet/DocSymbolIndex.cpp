#include "sheet/DocSymbolIndex.h"

#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "sheet/Sheet.h"

CDocSymbolIndex::CDocSymbolIndex(CPardoDoc* document) : CDesignPtrIndex(document) {
  if (m_pDocument == nullptr) return;
  // Registered before the walk, so that a repaired id is tested against
  // the ids added so far and no temporary index is built for it.
  m_pDocument->m_pSymbolIdIndex = this;
  const auto enter = [this](CSymbol* symbol, DWORD_PTR value) {
    if (Contains(symbol->GetSymbolId())) symbol->SetSymbolId(m_pDocument->NewSymbolId(-1, -1));
    Add(symbol->GetSymbolId(), value);
  };
  POSITION position = m_pDocument->GetSymbolStart();
  while (position != nullptr)
    if (CSymbol* symbol = m_pDocument->GetNextSymbol(position))
      enter(symbol, reinterpret_cast<DWORD_PTR>(symbol));
  for (int i = 0; i < m_pDocument->GetSheetCount(); ++i) enter(m_pDocument->GetSheet(i), 0);
}

CDocSymbolIndex::~CDocSymbolIndex() {
  if (m_pDocument != nullptr) m_pDocument->m_pSymbolIdIndex = nullptr;
}

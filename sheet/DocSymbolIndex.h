// The symbol ids in use: every symbol of the document (value: the symbol)
// and every sheet (value 0). Building it also mends duplicate ids: a later
// object whose id is taken gets the first free id from 0.
#pragma once

#include "sheet/DesignIndex.h"

class CDocSymbolIndex : public CDesignPtrIndex {
 public:
  // Registers with the document, then fills itself.
  explicit CDocSymbolIndex(CPardoDoc* document);
  // Clears the document's symbol-id slot.
  ~CDocSymbolIndex() override;
};

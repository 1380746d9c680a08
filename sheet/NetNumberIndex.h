// The numbers of the document's nets (value 0).
#pragma once

#include "sheet/DesignIndex.h"

class CNetNumberIndex : public CDesignPtrIndex {
 public:
  // Registers with the document, then fills itself.
  explicit CNetNumberIndex(CPardoDoc* document);
  // Clears the document's net-number slot.
  ~CNetNumberIndex() override;
};

// The names of the document's nets.
#pragma once

#include "sheet/DesignIndex.h"

class CNetNameIndex : public CDesignNameIndex {
 public:
  // Registers with the document, then fills itself.
  explicit CNetNameIndex(CPardoDoc* document);
  // Clears the document's net-name slot.
  ~CNetNameIndex() override;
};

// Base of every undoable and design object: adds copying by archive round
// trip to the framework's CObject. It has no data and no virtual operations
// of its own.
#pragma once

#include "platform/mfc/Object.h"

class CDocument;

class CObjectEx : public CObject {
  DECLARE_DYNAMIC(CObjectEx)

 public:
  CObjectEx() = default;
  ~CObjectEx() override = default;

  // A new object of this object's class, made by storing this object with
  // WriteObject into a memory archive and reading it back with ReadObject,
  // so the copy's Serialize sees the class's schema (GetObjectSchema) just
  // as when a file is read. `document` becomes the m_pDocument of both
  // archives. The class must be serial (IMPLEMENT_SERIAL); otherwise
  // CNotSupportedException. Archive errors propagate; nothing is leaked.
  CObjectEx* Clone(CDocument* document = nullptr) const;
};

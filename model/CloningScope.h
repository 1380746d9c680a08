// The cloning flag of the design and its temporary objects. The flag is
// raised while a design object is cloned or a stored selection is read
// back; objects read meanwhile that the document already owns in another
// form (the fonts of texts) are parked as temporary objects until the
// outermost clone ends.
#pragma once

#include "platform/mfc/AfxTypes.h"

class CObject;

// Raises the cloning flag for its lifetime; the outermost one deletes the
// temporary objects when it ends.
class CCloningScope {
 public:
  CCloningScope() : m_saved(GetCloning()) { SetCloning(1); }
  ~CCloningScope() {
    SetCloning(m_saved);
    if (!m_saved) DeleteTempObjects();
  }
  CCloningScope(const CCloningScope&) = delete;
  CCloningScope& operator=(const CCloningScope&) = delete;

  // The process-wide flag: 0 at start.
  static BYTE GetCloning();
  static void SetCloning(BYTE cloning);
  // Takes ownership, unless the list already holds that very object.
  static void AddTempObject(CObject* object);
  // Deletes every temporary object.
  static void DeleteTempObjects();
  static int GetTempObjectCount();

 private:
  BYTE m_saved;
};

// One entry of the symbol selection dialog's library list: a library file
// and its symbol names in the library's order, or (empty path) the
// document's own shapes. The dialog owns the entries; the rows of its
// symbol list refer to them.
#pragma once

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CLibraryEntry : public CObject {
 public:
  CLibraryEntry() = default;
  CLibraryEntry(const CString& path, const CStringArray& names) : m_strPath(path) {
    m_names.Copy(names);
  }

  CString m_strPath;     // empty for "Local"
  CStringArray m_names;
  // Our own: the library file could not be read (it lists nothing).
  bool unreadable = false;
};

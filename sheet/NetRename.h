// A rename order: the nets whose current names are listed are to take one
// name. The checks that settle a net-name conflict collect orders in an
// object array; the document applies them (CPardoDoc::ApplyNetRenames) and
// the caller deletes them afterwards.
#pragma once

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CPardoDoc;
class CSheet;

class CNetRename : public CObject {
 public:
  CNetRename() = default;
  CNetRename(const CString& name, CPardoDoc* document, CSheet* sheet)
      : m_strName(name), m_pDocument(document), m_pSheet(sheet) {}
  ~CNetRename() override = default;
  CNetRename(const CNetRename&) = delete;
  CNetRename& operator=(const CNetRename&) = delete;

  // Exact comparison.
  BOOL HasName(const CString& name) const {
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i)
      if (m_names.GetAt(i) == name) return TRUE;
    return FALSE;
  }

  CString m_strName;     // the name the nets take
  CStringArray m_names;  // the current names of those nets
  CPardoDoc* m_pDocument = nullptr;
  CSheet* m_pSheet = nullptr;
};

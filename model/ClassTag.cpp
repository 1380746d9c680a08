#include "model/ClassTag.h"

UINT SerializeClassTag(CArchive& ar, const CRuntimeClass* cls) {
  if (ar.IsStoring()) {
    ar.WriteClass(cls);
    return NO_SCHEMA;
  }
  UINT schema = NO_SCHEMA;
  const CRuntimeClass* found = ar.ReadClass(cls, &schema);
  if (found != cls) {
    CString what;
    what.Format("found class %s where %s was expected", found->m_lpszClassName,
                cls->m_lpszClassName);
    AfxThrowArchiveException(CArchiveException::badClass, static_cast<const char*>(what));
  }
  return schema;
}

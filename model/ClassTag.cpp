/*
 * Holds the out-of-line branches of SerializeClassTag: writing the class when storing, and
 * throwing badClass when loading finds another class.
 */
#include "model/ClassTag.h"

UINT vl_class_tag::Store(CArchive& ar, const CRuntimeClass* cls) {
  ar.WriteClass(cls);
  return NO_SCHEMA;
}

void vl_class_tag::FailFound(const CRuntimeClass* found, const CRuntimeClass* cls) {
  CString what;
  what.Format("found class %s where %s was expected", found->m_lpszClassName,
              cls->m_lpszClassName);
  AfxThrowArchiveException(CArchiveException::badClass, static_cast<const char*>(what));
}

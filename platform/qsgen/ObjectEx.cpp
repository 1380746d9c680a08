#include "platform/qsgen/ObjectEx.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"

IMPLEMENT_DYNAMIC(CObjectEx, CObject)

CObjectEx* CObjectEx::Clone(CDocument* document) const {
  if (!IsSerializable()) AfxThrowNotSupportedException();
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    out.m_pDocument = document;
    out.WriteObject(this);
    out.Close();
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  in.m_pDocument = document;
  // ReadObject checks that what comes back is of this very class (or
  // derived); the stream was written by this class, so it is.
  CObject* copy = in.ReadObject(GetRuntimeClass());
  in.Close();
  return static_cast<CObjectEx*>(copy);
}

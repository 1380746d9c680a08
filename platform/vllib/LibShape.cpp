/*
 * Owns, stores and reloads the drawing objects of a gate kind through raw pointers in a CObArray,
 * which does not delete what it holds. RemoveAll therefore frees them, and both the destructor and
 * a load go through it. Serialize checks the two numeric fields and each object's class as it
 * reads, and throws an archive exception at the first that breaks a rule.
 */
#include "platform/vllib/LibShape.h"

#include "platform/qsdraw/BBoxNC.h"
#include "platform/vllib/LibOwned.h"

IMPLEMENT_SERIAL(CLibShape, CObject, VERSIONABLE_SCHEMA | 1)

CLibShape::~CLibShape() {
  RemoveAll();
}

CDrawObject* CLibShape::GetDrawObject(int i) const {
  if (i < 0 || i >= m_drawObjects.GetSize()) return nullptr;
  return static_cast<CDrawObject*>(m_drawObjects.GetAt(i));
}

void CLibShape::RemoveAll() {
  for (INT_PTR i = 0; i < m_drawObjects.GetSize(); ++i) delete m_drawObjects.GetAt(i);
  m_drawObjects.RemoveAll();
}

// Layout, schema 1: LONG parts per package, LONG external swap, the name,
// the designator extension, then the drawing objects (count, each an
// object), the first a CBBoxNC.
void CLibShape::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nPartsPerPackage << m_bExternalSwap << m_strName << m_strRefDesExtension;
    ar.WriteCount(m_drawObjects.GetSize());
    for (INT_PTR i = 0; i < m_drawObjects.GetSize(); ++i) ar.WriteObject(m_drawObjects.GetAt(i));
    return;
  }
  RemoveAll();
  ar >> m_nPartsPerPackage >> m_bExternalSwap >> m_strName >> m_strRefDesExtension;
  if (m_nPartsPerPackage < 0 || m_nPartsPerPackage > 4096 || m_bExternalSwap < 0 ||
      m_bExternalSwap > 1)
    AfxThrowArchiveException(CArchiveException::genericException, "shape field out of range");
  const DWORD_PTR count = ar.ReadCount(kMaxDrawObjects, 2);
  if (count == 0)
    AfxThrowArchiveException(CArchiveException::genericException, "shape without bounding box");
  for (DWORD_PTR i = 0; i < count; ++i) {
    // The unique_ptr frees this object if the check below throws; those already added stay with
    // the shape.
    auto object = vl_lib::ReadOwned<CDrawObject>(ar, RUNTIME_CLASS(CDrawObject));
    // The two sides differ, and the load stops, when object 0 is not a CBBoxNC or when a later
    // one, say object 3, is.
    if ((i == 0) != (object->IsKindOf(RUNTIME_CLASS(CBBoxNC)) != FALSE))
      AfxThrowArchiveException(CArchiveException::genericException,
                               i == 0 ? "shape without bounding box" : "second bounding box");
    m_drawObjects.Add(object.release());
  }
}

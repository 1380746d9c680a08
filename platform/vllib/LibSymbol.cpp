/*
 * Holds a symbol's texts, package types and shapes, and moves them to and from an archive. The
 * shapes are raw pointers in a CObArray, so RemoveAll deletes them, and the destructor and each
 * load rely on it. Swap exchanges two symbols without copying a shape, which lets a reader fill a
 * temporary symbol and hand over the result once it is complete.
 */
#include "platform/vllib/LibSymbol.h"

#include <utility>

#include "platform/vllib/LibOwned.h"

IMPLEMENT_SERIAL(CLibSymbol, CObject, VERSIONABLE_SCHEMA | 1)

CLibSymbol::~CLibSymbol() {
  RemoveAll();
}

void CLibSymbol::RemoveAll() {
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) delete m_shapes.GetAt(i);
  m_shapes.RemoveAll();
  m_packageTypes.RemoveAll();
  m_strName.Empty();
  m_strRefDes.Empty();
  m_bShowInNetlist = 1;
}

CLibShape* CLibSymbol::GetShape(int i) const {
  if (i < 0 || i >= m_shapes.GetSize()) return nullptr;
  return static_cast<CLibShape*>(m_shapes.GetAt(i));
}

void CLibSymbol::Swap(CLibSymbol& other) {
  std::swap(m_strName, other.m_strName);
  std::swap(m_strRefDes, other.m_strRefDes);
  std::swap(m_bShowInNetlist, other.m_bShowInNetlist);
  CStringArray types;
  types.Append(m_packageTypes);
  m_packageTypes.RemoveAll();
  m_packageTypes.Append(other.m_packageTypes);
  other.m_packageTypes.RemoveAll();
  other.m_packageTypes.Append(types);
  // Only pointers change places here: CObArray::RemoveAll forgets them without deleting the
  // shapes, so each shape keeps one owner. Calling the symbol's own RemoveAll instead would
  // destroy them.
  CObArray shapes;
  shapes.Append(m_shapes);
  m_shapes.RemoveAll();
  m_shapes.Append(other.m_shapes);
  other.m_shapes.RemoveAll();
  other.m_shapes.Append(shapes);
}

// Layout, schema 1: the name, the designator prefix, LONG netlist flag,
// the package types (count, strings), the shapes (count, each an object).
void CLibSymbol::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << m_strRefDes << m_bShowInNetlist;
    ar.WriteCount(m_packageTypes.GetSize());
    for (INT_PTR i = 0; i < m_packageTypes.GetSize(); ++i) ar << m_packageTypes.GetAt(i);
    ar.WriteCount(m_shapes.GetSize());
    for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) ar.WriteObject(m_shapes.GetAt(i));
    return;
  }
  RemoveAll();
  ar >> m_strName >> m_strRefDes >> m_bShowInNetlist;
  if (m_bShowInNetlist < 0 || m_bShowInNetlist > 1)
    AfxThrowArchiveException(CArchiveException::genericException, "netlist flag out of range");
  const DWORD_PTR types = ar.ReadCount(kMaxPackageTypes, 1);
  for (DWORD_PTR i = 0; i < types; ++i) {
    CString s;
    ar >> s;
    m_packageTypes.Add(s);
  }
  const DWORD_PTR shapes = ar.ReadCount(kMaxShapes, 2);
  // Each shape joins the array as soon as it is read, so if a later one throws, the symbol still
  // owns the earlier ones and frees them.
  for (DWORD_PTR i = 0; i < shapes; ++i)
    m_shapes.Add(vl_lib::ReadOwned<CLibShape>(ar, RUNTIME_CLASS(CLibShape)).release());
}

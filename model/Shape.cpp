/*
 * Builds, copies, compares and stores a shape, which owns its sub-shapes and attributes. Copying
 * and loading both start from Reset and then fill in the source's contents. The order of the
 * sub-shapes carries meaning: comparison goes by position, and part slots are numbered through
 * them in sequence.
 */
#include "model/Shape.h"

#include "app/services/ShellServices.h"
#include "model/ClassTag.h"
#include "model/VlAttribute.h"
#include "platform/qsgen/StatusBar.h"

IMPLEMENT_SERIAL(CShape, CSchemaAttributePart, VERSIONABLE_SCHEMA | CShape::kSchema)

CShape::CShape() {
  m_nameText.SetTextType(0);
  m_nameText.SetDisplayMode(0);
  m_subShapes.push_back(std::make_unique<CSubShape>());
  AddDefaultAttributes();
}

CShape::~CShape() {
  m_subShapes.clear();
  DeleteAllAttributes();
}

// The answered pointer stays valid while the vector grows, since the vector holds only pointers;
// Reset, CopyFrom and loading delete the object.
CSubShape* CShape::AddSubShape(const CSubShape& subShape) {
  auto copy = std::make_unique<CSubShape>();
  copy->CopyFrom(subShape);
  m_subShapes.push_back(std::move(copy));
  return m_subShapes.back().get();
}

// Unlike the constructor, this leaves no sub-shape at all, so the caller has to add them.
void CShape::Reset() {
  DeleteAllAttributes();
  m_subShapes.clear();
  m_showInNetlist = TRUE;
  AddDefaultAttributes();
}

void CShape::CopyFrom(const CShape& other) {
  // Without this test, copying a shape onto itself would delete its attributes and sub-shapes in
  // Reset before they could be read.
  if (&other == this) return;
  Reset();
  CopyAttributesFrom(other);
  m_name = other.m_name;
  m_nameText.CopyFrom(other.m_nameText);
  m_showInNetlist = other.m_showInNetlist;
  m_subShapes.reserve(other.m_subShapes.size());
  for (const auto& subShape : other.m_subShapes) AddSubShape(*subShape);
}

BOOL CShape::IsEqual(const CShape& other) const {
  if (!AttributesEqual(other) || m_name != other.m_name ||
      m_subShapes.size() != other.m_subShapes.size() || m_showInNetlist != other.m_showInNetlist ||
      !m_nameText.IsEqual(other.m_nameText))
    return FALSE;
  for (size_t i = 0; i < m_subShapes.size(); ++i)
    if (!m_subShapes[i]->IsEqual(*other.m_subShapes[i])) return FALSE;
  return TRUE;
}

// Counts are compared by position: 4 and 1 do not match 1 and 4, although both make five parts. A
// match means FindPartSlot gives the same answer for both shapes.
BOOL CShape::HasSameFormat(const CShape& other) const {
  if (m_subShapes.size() != other.m_subShapes.size()) return FALSE;
  for (size_t i = 0; i < m_subShapes.size(); ++i)
    if (m_subShapes[i]->GetPartsPerPackage() != other.m_subShapes[i]->GetPartsPerPackage())
      return FALSE;
  return TRUE;
}

int CShape::GetSubShapeIndex(const CSubShape* subShape) const {
  for (size_t i = 0; i < m_subShapes.size(); ++i)
    if (m_subShapes[i].get() == subShape) return static_cast<int>(i);
  return -1;
}

// With 4, 0 and 2 parts per package, slot 5 passes the first four, skips the empty sub-shape and
// gives index 2, repetition 1. Slot 6 gives FALSE and leaves both outputs unset.
BOOL CShape::FindPartSlot(int n, int& subShapeIndex, int& repetition) const {
  if (n < 0) return FALSE;
  int first = 0;  // the first slot of the sub-shape at hand
  for (size_t i = 0; i < m_subShapes.size(); ++i) {
    const int count = m_subShapes[i]->GetPartsPerPackage();
    if (count > 0 && n - first < count) {
      subShapeIndex = static_cast<int>(i);
      repetition = n - first;
      return TRUE;
    }
    if (count > 0) first += count;
  }
  return FALSE;
}

// AddAttribute stores a copy, so a local attribute will do. A keyword already present is updated,
// which sets its value back to "-" and adds no duplicate.
void CShape::AddDefaultAttributes() {
  for (const char* keyword : {"QS_DEVICE", "QS_PKGTYPE", "QS_VALUE"}) {
    CVlAttribute attribute;
    attribute.SetKeyword(keyword);
    attribute.SetText("-");
    attribute.SetDisplayMode(0);
    AddAttribute(&attribute);
  }
}

CSubShape* CShape::GetSubShape(int i) const {
  // A negative index turns into a huge unsigned value, so the single comparison rejects both ends.
  const auto index = static_cast<unsigned>(i);
  return index < m_subShapes.size() ? m_subShapes[index].get() : nullptr;
}

void CShape::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The loading branch must read in exactly this order: sub-shapes, name text, name, then the
    // flag as a LONG. The base's tag and data follow in both directions.
    vl_owned::WriteOwnedArray(ar, m_subShapes);
    m_nameText.Serialize(ar);
    ar << m_name << static_cast<LONG>(m_showInNetlist);
  } else {
    // The defaults come only from the file.
    Reset();
    DeleteAllAttributes();
    m_subShapes.clear();
    vl_owned::ReadOwnedArray(ar, m_subShapes, RUNTIME_CLASS(CSubShape));
    m_nameText.Serialize(ar);
    LONG show = 0;
    ar >> m_name >> show;
    m_showInNetlist = show;
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
  // SetName keeps the case it is given, so a name set as "ab" reads back as "AB", which IsEqual
  // treats as different.
  if (ar.IsLoading()) m_name.MakeUpper();
  // Progress is shown while storing as well as loading; an archive without a document skips it.
  if (ar.m_pDocument != nullptr)
    Shell().GetStatusBar()->SetCurrentPos(static_cast<LONGLONG>(ar.GetFile()->GetPosition()));
}

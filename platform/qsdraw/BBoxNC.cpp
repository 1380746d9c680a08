/*
 * Keeps a two-corner box with one extra number, which is stored behind the base data and counts in
 * comparing and copying.
 */
#include "platform/qsdraw/BBoxNC.h"

IMPLEMENT_SERIAL(CBBoxNC, CDrawObject, VERSIONABLE_SCHEMA | 1)

void CBBoxNC::Set(int x1, int y1, int x2, int y2) {
  // Replaces all earlier points and keeps the corners as given, so x1 may exceed x2.
  m_points = {CDrawPoint(x1, y1), CDrawPoint(x2, y2)};
}

// Layout, schema 1: the drawing object, then LONG value.
void CBBoxNC::Serialize(CArchive& ar) {
  CDrawObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << LONG(m_value);
    return;
  }
  LONG value = 0;
  ar >> value;
  // Thrown before m_value is assigned; 0 and 100000 still pass.
  if (value < 0 || value > 100000)
    AfxThrowArchiveException(CArchiveException::genericException, "box value out of range");
  m_value = value;
}

BOOL CBBoxNC::IsEqual(const CDrawObject& other) const {
  const auto* box = dynamic_cast<const CBBoxNC*>(&other);
  return box && CDrawObject::IsEqual(other) && m_value == box->m_value;
}

void CBBoxNC::CopyFrom(const CDrawObject& other) {
  CDrawObject::CopyFrom(other);
  if (const auto* box = dynamic_cast<const CBBoxNC*>(&other)) m_value = box->m_value;
}

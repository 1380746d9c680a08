/*
 * Stores, compares and copies a pin's own fields on top of the base object's points and pen, with
 * the base part handled first each time.
 */
#include "platform/qsdraw/Pin.h"

IMPLEMENT_SERIAL(CPin, CDrawObject, VERSIONABLE_SCHEMA | 1)

// Layout, schema 1: the drawing object, then BYTE style, BYTE internal
// connect id, BYTE type, BYTE swap id, LONG orientation (0 to 3).
void CPin::Serialize(CArchive& ar) {
  CDrawObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_style << m_internalConnectId << m_type << m_swapId << LONG(m_orientation);
    return;
  }
  LONG orientation = 0;
  ar >> m_style >> m_internalConnectId >> m_type >> m_swapId >> orientation;
  // Checked while still in a local, so a value outside 0 to 3 throws before it can reach
  // m_orientation.
  if (orientation < 0 || orientation > 3)
    AfxThrowArchiveException(CArchiveException::genericException, "pin orientation out of range");
  m_orientation = orientation;
}

// GetObjectType is virtual, so a derived kind with code 12 answers here to 12 and also to 8, the
// plain pin.
BOOL CPin::IsObjectType(int type, int) const {
  return type == GetObjectType() || type + 4 == GetObjectType();
}

BOOL CPin::IsEqual(const CDrawObject& other) const {
  const auto* pin = dynamic_cast<const CPin*>(&other);
  return pin && CDrawObject::IsEqual(other) && m_style == pin->m_style &&
         m_internalConnectId == pin->m_internalConnectId && m_type == pin->m_type &&
         m_swapId == pin->m_swapId && m_orientation == pin->m_orientation;
}

void CPin::CopyFrom(const CDrawObject& other) {
  CDrawObject::CopyFrom(other);
  // A source that is no pin leaves these fields as they were.
  if (const auto* pin = dynamic_cast<const CPin*>(&other)) {
    m_style = pin->m_style;
    m_internalConnectId = pin->m_internalConnectId;
    m_type = pin->m_type;
    m_swapId = pin->m_swapId;
    m_orientation = pin->m_orientation;
  }
}

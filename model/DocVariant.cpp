/*
 * Archives, copies and compares the three values of a variant, which Serialize handles in one
 * fixed order.
 */
#include "model/DocVariant.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CDocVariant, CObject, CDocVariant::kSchema | VERSIONABLE_SCHEMA)

void CDocVariant::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << static_cast<LONG>(m_bVisible) << static_cast<LONG>(m_nNumber);
  } else {
    // The flag and the number were written as LONG, so they are read into LONG locals, in the
    // order of the storing branch.
    LONG visible = 0;
    LONG number = 0;
    ar >> m_strName >> visible >> number;
    m_bVisible = visible;
    m_nNumber = number;
  }
}

void CDocVariant::Copy(const CDocVariant& other) {
  m_strName = other.m_strName;
  m_bVisible = other.m_bVisible;
  m_nNumber = other.m_nNumber;
}

BOOL CDocVariant::IsEqual(const CDocVariant& other) const {
  return m_strName == other.m_strName && m_bVisible == other.m_bVisible &&
         m_nNumber == other.m_nNumber;
}

/*
 * Extends the text object with a keyword, a visibility flag and a type. Storing, comparing and
 * copying each leave the text part to CText and handle just the three extra fields here.
 */
#include "platform/qsdraw/Attribute.h"

IMPLEMENT_SERIAL(CAttribute, CText, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr int kMaxKeywordLength = 1024;
}

BOOL CAttribute::IsObjectType(int type, int) const {
  return type == GetObjectType() || type + 4 == GetObjectType();
}

// Layout, schema 1: the text, then the keyword, BYTE keyword visible,
// BYTE attribute type.
void CAttribute::Serialize(CArchive& ar) {
  CText::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_keyword << BYTE(m_keywordVisible) << BYTE(m_attributeType);
    return;
  }
  // Read into locals, so a keyword over 1024 characters or a flag above 1 throws before these
  // three fields change; the text part has already been replaced by then.
  CString keyword;
  BYTE visible = 0, type = 0;
  ar >> keyword >> visible >> type;
  if (keyword.GetLength() > kMaxKeywordLength || visible > 1)
    AfxThrowArchiveException(CArchiveException::genericException, "attribute field out of range");
  m_keyword = keyword;
  m_keywordVisible = visible;
  m_attributeType = type;
}

BOOL CAttribute::IsEqual(const CDrawObject& other) const {
  const auto* a = dynamic_cast<const CAttribute*>(&other);
  return a && CText::IsEqual(other) && m_keyword == a->m_keyword &&
         m_keywordVisible == a->m_keywordVisible && m_attributeType == a->m_attributeType;
}

void CAttribute::CopyFrom(const CDrawObject& other) {
  CText::CopyFrom(other);
  // From a source of another class these three fields keep their values.
  if (const auto* a = dynamic_cast<const CAttribute*>(&other)) {
    m_keyword = a->m_keyword;
    m_keywordVisible = a->m_keywordVisible;
    m_attributeType = a->m_attributeType;
  }
}

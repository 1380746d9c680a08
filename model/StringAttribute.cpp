#include "model/StringAttribute.h"

#include "model/ClassTag.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CStringAttribute, CSchemaPart, VERSIONABLE_SCHEMA | CStringAttribute::kSchema)

void CStringAttribute::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_value << m_keyword << m_kind;
  } else {
    ar >> m_value >> m_keyword;
    // The kind and the base's tags, mostly of classes read before: in one
    // look.
    const BYTE* at = ar.PeekInPlace(sizeof(SHORT) + kKnownTagBytes);
    const bool known = at != nullptr && AreKnownTagsAt(ar, at + sizeof(SHORT));
    if (known) {
      m_kind = static_cast<SHORT>(CArchive::FromLE<WORD>(at));
      ar.SkipInPlace(sizeof(SHORT));
    } else {
      ar >> m_kind;
    }
    // Decided on the upper-cased keyword, as a drawn attribute decides it.
    m_keyword.MakeUpper();
    if (!CVlAttribute::IsValueKeyword(m_keyword)) m_value.MakeUpper();
    if (known) {
      ReadAfterKnownTags(ar);
      return;
    }
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaPart));
  CSchemaPart::Serialize(ar);
}

CSchemaPart* CStringAttribute::Duplicate() const {
  auto* copy = new CStringAttribute;
  copy->m_value = m_value;
  copy->m_keyword = m_keyword;
  copy->m_kind = m_kind;
  return copy;
}

void CStringAttribute::SetKeyword(const CString& keyword) {
  m_kind = AttributeKindOf(keyword);
  m_keyword = keyword;
  m_keyword.MakeUpper();
}

void CStringAttribute::SetKeywordAndType(const CString& keyword, SHORT kind) {
  m_keyword = keyword;
  m_keyword.MakeUpper();
  m_kind = kind;
  if (IsNetNameKind(kind)) m_value.MakeUpper();
}

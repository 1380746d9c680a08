/*
 * Gives a text a keyword and treats its value by the kind that goes with it. SetKeyword looks the
 * kind up, SetKeywordAndType takes the caller's, and reading keeps the stored one. The keyword is
 * reached through Keyword(), which answers the own string or a shared one, so assigning while
 * shared changes the other object's string too. A free attribute settles on an unused keyword
 * before the base class adds it to the sheet.
 */
#include "model/VlAttribute.h"

#include <cstring>
#include <new>
#include <string>

#include "app/settings/TraceLog.h"
#include "model/ClassTag.h"
#include "platform/mfc/Archive.h"
#include "sheet/NetChangeLog.h"
#include "sheet/Sheet.h"

IMPLEMENT_SERIAL(CVlAttribute, CVlText, VERSIONABLE_SCHEMA | CVlAttribute::kSchema)

namespace {

struct KeywordKind {
  const char* keyword;
  SHORT kind;
};

constexpr KeywordKind kKeywordKinds[] = {
    {"QS_NETNAME", QS_NETNAME},
    {"QS_DEVICE", QS_DEVICE},
    {"QS_PKGTYPE", QS_PKGTYPE},
    {"QS_VALUE", QS_VALUE},
    {"QS_ADDIN_LBUTTONDOWN", QS_ADDIN_LBUTTONDOWN},
    {"QS_ADDIN_LBUTTONUP", QS_ADDIN_LBUTTONUP},
    {"QS_ADDIN_LBUTTONDBLCLK", QS_ADDIN_LBUTTONDBLCLK},
    {"QS_ADDIN_RBUTTONDOWN", QS_ADDIN_RBUTTONDOWN},
    {"QS_ADDIN_RBUTTONUP", QS_ADDIN_RBUTTONUP},
    {"QS_ADDIN_RBUTTONDBLCLK", QS_ADDIN_RBUTTONDBLCLK},
    {"QS_ADDIN_MBUTTONDOWN", QS_ADDIN_MBUTTONDOWN},
    {"QS_ADDIN_MBUTTONUP", QS_ADDIN_MBUTTONUP},
    {"QS_ADDIN_MBUTTONDBLCLK", QS_ADDIN_MBUTTONDBLCLK},
    {"QS_SHEETNETNAME", QS_SHEETNETNAME},
    {"QS_SHEETNAME", QS_SHEETNAME},
};

CString Upper(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper;
}

}  // namespace

// The comparison is case-sensitive: "QS_DEVICE" gives QS_DEVICE, but "qs_device" gives
// QS_TEXT_USER.
SHORT AttributeKindOf(const CString& keyword) {
  for (const KeywordKind& entry : kKeywordKinds)
    if (keyword.Compare(entry.keyword) == 0) return entry.kind;
  return QS_TEXT_USER;
}

CVlAttribute::CVlAttribute() {
  m_kind = QS_TEXT_USER;
}

// Delegating first leaves an own, empty keyword in place, which CopyFrom then assigns to; the copy
// therefore owns its keyword even when the other one shares its own.
CVlAttribute::CVlAttribute(const CVlAttribute& other) : CVlAttribute() {
  CopyFrom(other);
}

CVlAttribute::~CVlAttribute() {
  // The union destroys nothing by itself. End destroys an own string and leaves a shared one to
  // its holder.
  m_keyword.End(m_keywordShared);
}

void CVlAttribute::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << Keyword();
    SerializeClassTag(ar, RUNTIME_CLASS(CVlText));
    CVlText::Serialize(ar);
    return;
  }
  ar >> Keyword();
  // Must come before the test for "QS_VALUE" below, which is case-sensitive.
  Keyword().MakeUpper();
  SerializeClassTag(ar, RUNTIME_CLASS(CVlText));
  CVlText::Serialize(ar);
  // Mostly upper-case already, as it was written. A read object tells no
  // point: it may be half read.
  if (!IsValueKeyword(Keyword()) && !GetText().IsUpperCase()) {
    CNetChangeLog::QuietLabels quiet;
    CString value = GetText();
    value.MakeUpper();
    SetText(value);
  }
}

bool CVlAttribute::IsValueKeyword(const CString& keyword) {
  // The terminating NUL is compared too: a longer keyword matches only
  // when the NUL comes right after the name.
  constexpr size_t kBytes = std::char_traits<char>::length(kValueKeyword) + 1;
  // The length is tested first so that memcmp stays within the string: "QS_VALUE" needs 9 bytes
  // with its NUL, a 7-character keyword has only 8, and "QS_VALUE2" differs at the ninth.
  return static_cast<size_t>(keyword.GetLength()) + 1 >= kBytes &&
         std::memcmp(keyword.GetString(), kValueKeyword, kBytes) == 0;
}

void CVlAttribute::SetKeyword(const CString& keyword) {
  // The kind follows the keyword as typed; the keyword is held as a file
  // gives it back, so lookups agree before and after a save.
  const SHORT kind = AttributeKindOf(keyword);
  // Announced while the old keyword and kind still stand.
  LabelMayChange();
  Keyword() = Upper(keyword);
  m_kind = kind;
  // "QS_NETNAME" upper-cases the value; "qs_netname" is stored as the same keyword but has kind
  // QS_TEXT_USER, so its value keeps its case.
  if (IsNetNameKind(kind)) SetText(Upper(GetText()));
  m_bBoxStale = 1;
}

void CVlAttribute::SetKeywordAndType(const CString& keyword, SHORT kind) {
  LabelMayChange();
  Keyword() = Upper(keyword);
  m_kind = kind;
  if (IsNetNameKind(kind)) SetText(Upper(GetText()));
  m_bBoxStale = 1;
}

void CVlAttribute::AttachKeyword(CString* keyword) {
  m_keyword.Attach(keyword, m_keywordShared);
}

void CVlAttribute::CopyFrom(const CVlAttribute& other) {
  CVlText::CopyFrom(other);
  if (this != &other) Keyword() = other.Keyword();
}

CSchemaPart* CVlAttribute::Duplicate() const {
  return new CVlAttribute(*this);
}

void CVlAttribute::SwapContents(CSchemaPart* other, CSheet*) {
  auto* attribute = dynamic_cast<CVlAttribute*>(other);
  if (attribute == nullptr || attribute == this) return;
  // The clone keeps the other attribute's contents, which the next line overwrites.
  std::unique_ptr<CSchemaPart> clone(attribute->Clone());
  attribute->CopyFrom(*this);
  CopyFrom(*static_cast<CVlAttribute*>(clone.get()));
}

BOOL CVlAttribute::IsDifferent(const CSchemaPart* other) const {
  const auto* attribute = dynamic_cast<const CVlAttribute*>(other);
  if (attribute == nullptr) return TRUE;
  if (Keyword().Compare(attribute->Keyword()) != 0) return TRUE;
  // The kind decides here, not the keyword: one typed as "qs_value" has kind QS_TEXT_USER and is
  // compared by the base class.
  if (m_kind == QS_VALUE)
    return CTextProperties::IsDifferent(other) || GetText().Compare(attribute->GetText()) != 0;
  return CVlText::IsDifferent(other);
}

BOOL CVlAttribute::IsKeywordValid() const {
  // An empty keyword passes, as FindOneOf then answers -1.
  return Keyword().FindOneOf(" \t\n") < 0 ? TRUE : FALSE;
}

CString CVlAttribute::GetDescription() const {
  const CPoint origin = GetTraceLog()->GetOrigin();
  CString line;
  line.Format("Attribute -> Pos : (%d, %d), Rot : %d, Align : %d, Value :", m_x - origin.x,
              m_y - origin.y, m_vertical, m_alignment);
  return line + Keyword() + "=" + GetText();
}

// FALSE means nothing is shown. Showing hidden items brings out the keyword in every display mode;
// otherwise displayValue answers TRUE with an empty prefix.
BOOL CVlAttribute::GetShownParts(BOOL hiddenShown, CString& prefix) const {
  prefix.Empty();
  const bool withKeyword = hiddenShown || m_display == displayKeywordAndValue;
  if (!withKeyword && m_display != displayValue) return FALSE;
  if (withKeyword && !Keyword().IsEmpty()) prefix = Keyword() + "=";
  return TRUE;
}

CString CVlAttribute::FreeKeywordAmong(const std::vector<const CSchemaPart*>& objects) const {
  auto taken = [&](const CString& keyword) {
    for (const CSchemaPart* object : objects) {
      // Undo puts an attribute back while the store still lists it: its own
      // keyword does not count.
      if (object == nullptr || object == this || object->GetType() != QS_TYPE_ATTRIBUTE) continue;
      if (static_cast<const CVlAttribute*>(object)->GetKeyword().Compare(keyword) == 0) return true;
    }
    return false;
  };
  // An empty keyword is returned as it is, so several attributes may go without one.
  if (Keyword().IsEmpty() || !taken(Keyword())) return Keyword();
  CString candidate;
  // Ends because the objects are finite in number. With "A" and "A-1" taken, "A" becomes "A-2";
  // the suffix goes on the whole keyword, so a taken "A-1" becomes "A-1-1".
  for (int n = 1;; ++n) {
    candidate.Format("%s-%d", Keyword().GetString(), n);
    if (!taken(candidate)) return candidate;
  }
}

void CVlAttribute::AddToSheet(CSheet* sheet, BOOL enter) {
  if (sheet != nullptr) {
    std::vector<const CSchemaPart*> objects;
    const int count = sheet->GetObjectCount();
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) objects.push_back(sheet->GetObjectAt(i));
    const CString keyword = FreeKeywordAmong(objects);
    if (keyword.Compare(Keyword()) != 0) {
      // Only the keyword changes: a "QS_DEVICE" renamed to "QS_DEVICE-1" keeps its kind.
      Keyword() = keyword;
      m_bBoxStale = 1;
    }
  }
  CVlText::AddToSheet(sheet, enter);
}

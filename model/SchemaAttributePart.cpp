/*
 * Keeps the texts and attributes a schematic object owns: it stores and reads them, finds them by
 * keyword or kind, edits them through a property page and expands macros from their values. The
 * list m_attributes owns the elements, and each one added gets this object as its owner. Outside
 * reading, methods that add or remove elements finish with LabelsChanged, which passes the news to
 * the connection points of wires, buses and part pins unless labels are quiet. The connection and
 * net calls are empty or constant at this level.
 */
#include "model/SchemaAttributePart.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "model/ClassTag.h"
#include "model/VlAttribute.h"
#include "model/VlAttributeList.h"
#include "model/VlText.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Arrays.h"
#include "platform/ui/PropertySheet.h"
#include "platform/mfc/Time.h"
#include "resources/Resource.h"
#include "sheet/Connection.h"
#include "sheet/NetChangeLog.h"

IMPLEMENT_SERIAL(CSchemaAttributePart, CSchemaPart,
                 VERSIONABLE_SCHEMA | CSchemaAttributePart::kSchema)

namespace {

// A macro is a keyword with this two-character mark on both sides, as in \@QS_DATE\@.
constexpr const char* kMacroMark = "\\@";
constexpr int kMacroMarkLength = 2;
constexpr DWORD_PTR kMaxElements = 0x100000;
constexpr UINT kMinElementBytes = 2;
// Room taken ahead for a list being read; past it the list grows as it
// fills (a count in a damaged file may be far beyond what follows).
constexpr DWORD_PTR kReadReserve = 256;

CString Upper(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper;
}

// Whether `held` reads as `wanted` up to its first NUL, as Compare tells,
// for a `wanted` without a NUL: the same bytes, and then the end or a NUL.
bool ReadsAs(const std::string& held, const std::string& wanted) {
  const size_t n = wanted.size();
  // For a wanted "REF", a held "REF" followed by a NUL and more bytes passes and "REFX" fails. A
  // shorter held text is refused here, so the comparison below stays within its bytes.
  if (held.size() != n && (held.size() < n || held[n] != '\0')) return false;
  return std::memcmp(held.data(), wanted.data(), n) == 0;
}

}  // namespace

CSchemaAttributePart::CSchemaAttributePart() = default;

CSchemaAttributePart::~CSchemaAttributePart() {
  // The page was built with a pointer to this object, so it goes before the attributes do.
  ClosePropertyPages();
  DeleteAllAttributes();
}

// The short path looks ahead without consuming anything. Only if the two count bytes are zero and
// the known tags follow are the count bytes skipped; in any other case the full read starts from
// the same position.
void CSchemaAttributePart::Serialize(CArchive& ar) {
  // Most objects read hold no attributes: the empty count and the base's
  // tags in one look (nothing to delete first, so no label to keep quiet).
  if (!ar.IsStoring() && m_attributes.empty())
    if (const BYTE* at = ar.PeekInPlace(2 + kKnownTagBytes))
      if (at[0] == 0 && at[1] == 0 && AreKnownTagsAt(ar, at + 2)) {
        ar.SkipInPlace(2);
        ReadAfterKnownTags(ar);
        return;
      }
  SerializeAttributes(ar);
}

// The order is count, elements, class tag, base part. Storing and reading share the tail, so a
// change to one branch must be matched in the other.
void CSchemaAttributePart::SerializeAttributes(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_attributes.size());
    for (const auto& element : m_attributes) ar.WriteObject(element.get());
  } else {
    // Read labels may belong to no document yet. An owner's read keeps
    // them quiet already, mostly.
    std::optional<CNetChangeLog::QuietLabels> quiet;
    // The guard is made only if labels are not quiet yet, and it lasts to the end of this branch.
    // It covers the deletion of old elements and the reading of new ones, but not the base's part.
    if (!CNetChangeLog::AreLabelsQuiet()) quiet.emplace();
    if (!m_attributes.empty()) DeleteAllAttributes();
    const DWORD_PTR count = ar.ReadCount(kMaxElements, kMinElementBytes);
    // A count of 5000 reserves 256 places; the list then doubles as elements really arrive.
    m_attributes.reserve(static_cast<size_t>(std::min<DWORD_PTR>(count, kReadReserve)));
    for (DWORD_PTR i = 0; i < count; ++i) {
      std::unique_ptr<CVlText> element(static_cast<CVlText*>(ar.ReadOwned(RUNTIME_CLASS(CVlText))));
      // As AppendOwned, with labels quiet: no owner hears of it.
      element->m_pOwner = this;
      m_attributes.push_back(std::move(element));
    }
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaPart));
  CSchemaPart::Serialize(ar);
}

// The owner is set before the element joins the list, and LabelsChanged runs once it is in. The
// answered pointer survives later growth, because the list moves its owning pointers and not the
// elements.
CVlText* CSchemaAttributePart::AppendOwned(std::unique_ptr<CVlText> element) {
  element->SetOwner(this);
  m_attributes.push_back(std::move(element));
  LabelsChanged();
  return m_attributes.back().get();
}

// --- Property pages ---

CString CSchemaAttributePart::GetPropertiesCaption() const {
  return CString("Properties");
}

void CSchemaAttributePart::AddPropertyPages(CPropertySheet* sheet, CPardoView* view, int x, int y) {
  // An existing page is emptied and used again. Without a sheet the page is still filled, just not
  // shown in one.
  if (m_pAttributePage)
    m_pAttributePage->ClearList();
  else
    m_pAttributePage = std::make_unique<CVlAttributeList>(this, view, IDS_ATTRIBUTES);
  m_pAttributePage->m_x = x;
  m_pAttributePage->m_y = y;
  if (sheet != nullptr) {
    sheet->AddPage(m_pAttributePage.get());
    sheet->SetActivePage(m_pAttributePage.get());
  }
  m_pAttributePage->SetAttributes(m_attributes);
}

BOOL CSchemaAttributePart::ApplyPropertyPages() {
  if (!m_pAttributePage) return TRUE;
  std::vector<std::unique_ptr<CVlText>> edited;
  m_pAttributePage->GetAttributes(edited);
  // The page's elements replace the whole list and the old ones are deleted, so pointers to
  // attributes taken before this call are no longer valid.
  m_attributes.assign(std::move(edited));
  // Runs from the end so that an erase shifts only elements already handled. Elements with an
  // empty text are dropped, and the rest get this object as owner.
  for (size_t i = m_attributes.size(); i-- > 0;) {
    if (m_attributes[i]->GetText().IsEmpty())
      m_attributes.erase(m_attributes.begin() + static_cast<long>(i));
    else
      m_attributes[i]->SetOwner(this);
  }
  LabelsChanged();
  return TRUE;
}

void CSchemaAttributePart::ClosePropertyPages() {
  // A page leaves its property sheet when it is deleted.
  m_pAttributePage.reset();
}

// --- Attributes ---

CVlText* CSchemaAttributePart::AddAttribute(const CVlText* element) {
  if (element == nullptr) return nullptr;
  // Plain texts are always added as a copy, even when an equal one is present. In every case the
  // caller keeps its own element and gets the held one back.
  if (element->GetType() != QS_TYPE_ATTRIBUTE)
    return AppendOwned(std::unique_ptr<CVlText>(static_cast<CVlText*>(element->Duplicate())));
  const auto* attribute = static_cast<const CVlAttribute*>(element);
  // A keyword occurs once when added this way: an attribute with a known keyword overwrites the
  // existing one. Attributes with an empty keyword are exempt and are appended each time.
  if (!attribute->GetKeyword().IsEmpty()) {
    if (CVlAttribute* existing = FindAttribute(attribute->GetKeyword())) {
      existing->CopyFrom(*attribute);
      // Set again after the copy, so the owner is this object whatever CopyFrom did to it.
      existing->SetOwner(this);
      return existing;
    }
  }
  return AppendOwned(std::make_unique<CVlAttribute>(*attribute));
}

void CSchemaAttributePart::AddConnection(CConnection*) {}

CVlAttribute* CSchemaAttributePart::FindAttribute(const CString& keyword) const {
  // Keywords are held upper-cased; most are asked for so.
  CString upper;
  // The reference binds either to the caller's string or to the local, which is declared outside
  // so that it lives as long as the search.
  const CString& wanted = keyword.IsUpperCase() ? keyword : (upper = Upper(keyword));
  const int count = GetAttributeCount();
  // A keyword without a NUL in it (any but a damaged file's) is told by
  // length and bytes, without a call per attribute.
  const bool plain = wanted.str().find('\0') == std::string::npos;
  auto matches = [&](int i) {
    const CVlText* element = m_attributes[static_cast<size_t>(i)].get();
    if (element->GetType() != QS_TYPE_ATTRIBUTE) return false;
    const CString& held = static_cast<const CVlAttribute*>(element)->GetKeyword();
    return plain ? ReadsAs(held.str(), wanted.str()) : held.Compare(wanted) == 0;
  };
  // Searches from both ends towards the middle: five elements are tried as 0, 4, 1, 3, 2. With
  // equal keywords at 1 and 4 the answer is therefore 4, not the first in the list.
  for (int j = 0; j < (count + 1) / 2; ++j) {
    if (matches(j)) return static_cast<CVlAttribute*>(m_attributes[static_cast<size_t>(j)].get());
    const int k = count - 1 - j;
    if (matches(k)) return static_cast<CVlAttribute*>(m_attributes[static_cast<size_t>(k)].get());
  }
  return nullptr;
}

// Uses the same inward order as FindAttribute, so with several attributes of one kind the
// outermost is answered. Plain texts are passed over even if their text type equals the kind.
CVlAttribute* CSchemaAttributePart::FindAttributeByType(SHORT kind) const {
  const int count = GetAttributeCount();
  auto matches = [&](int i) {
    const CVlText* element = m_attributes[static_cast<size_t>(i)].get();
    return element->GetType() == QS_TYPE_ATTRIBUTE && element->GetTextType() == kind;
  };
  for (int j = 0; j < (count + 1) / 2; ++j) {
    if (matches(j)) return static_cast<CVlAttribute*>(m_attributes[static_cast<size_t>(j)].get());
    const int k = count - 1 - j;
    if (matches(k)) return static_cast<CVlAttribute*>(m_attributes[static_cast<size_t>(k)].get());
  }
  return nullptr;
}

CVlText* CSchemaAttributePart::GetAttribute(int index) const {
  // The cast turns a negative index into a very large one, so one comparison rejects both ends.
  if (static_cast<unsigned>(index) >= m_attributes.size()) return nullptr;
  return m_attributes[static_cast<size_t>(index)].get();
}

// Knows no macro at this level, which sends ExpandText on to the attributes.
BOOL CSchemaAttributePart::ExpandMacro(const CString&, CString&) const {
  return FALSE;
}

// Inserted values go straight to the result and are not searched again, so a value containing
// marks cannot cause endless expansion. With REF holding U1, "A\@REF\@B" becomes "AU1B"; an
// unknown keyword gives "AB". An opening mark without a closing one stays in the text.
CString CSchemaAttributePart::ExpandText(const CString& text) const {
  CString result;
  CString rest = text;
  for (;;) {
    const int open = rest.Find(kMacroMark);
    if (open < 0) break;
    const int close = rest.Find(kMacroMark, open + kMacroMarkLength);
    if (close < 0) break;
    result += rest.Left(open);
    const CString keyword = rest.Mid(open + kMacroMarkLength, close - open - kMacroMarkLength);
    rest = rest.Mid(close + kMacroMarkLength);
    CString value;
    // Date and time are tested first and in exact case, so an attribute of the same keyword does
    // not replace them. Attribute keywords match in any case through FindAttribute.
    if (keyword.Compare("QS_DATE") == 0) {
      result += CTime::GetCurrentTime().Format("%d-%b-%Y");
    } else if (keyword.Compare("QS_TIME") == 0) {
      result += CTime::GetCurrentTime().Format("%H:%M:%S");
    } else if (ExpandMacro(keyword, value)) {
      result += value;
    } else if (const CVlAttribute* attribute = FindAttribute(keyword)) {
      result += attribute->GetText();
    }
  }
  return result + rest;
}

// Sets the attribute named by the first macro in the text; later macros are ignored. FALSE means
// nothing changed, for want of a complete macro or of the attribute.
BOOL CSchemaAttributePart::SetMacroValue(const CString& text, const CString& value) {
  const int open = text.Find(kMacroMark);
  if (open < 0) return FALSE;
  const int close = text.Find(kMacroMark, open + kMacroMarkLength);
  if (close < 0) return FALSE;
  CVlAttribute* attribute =
      FindAttribute(text.Mid(open + kMacroMarkLength, close - open - kMacroMarkLength));
  if (attribute == nullptr) return FALSE;
  attribute->SetText(value);
  return TRUE;
}

void CSchemaAttributePart::SetNetColor(int highlight) {
  m_nNetColor = highlight;
}

int CSchemaAttributePart::GetAttributeCount() const {
  return static_cast<int>(m_attributes.size());
}

// Goes by identity, not content. The element is deleted, so the caller's pointer is dead after
// TRUE.
BOOL CSchemaAttributePart::RemoveAttribute(CVlText* element) {
  for (int i = GetAttributeCount(); i-- > 0;) {
    if (m_attributes[static_cast<size_t>(i)].get() == element) {
      RemoveAttributeAt(i);
      return TRUE;
    }
  }
  return FALSE;
}

void CSchemaAttributePart::RemoveAttributes(const CString& keyword) {
  const CString wanted = Upper(keyword);
  // Counts down because an erase moves later elements one place forward. LabelsChanged follows
  // once for the whole pass, even if nothing matched.
  for (size_t i = m_attributes.size(); i-- > 0;) {
    const CVlText* element = m_attributes[i].get();
    if (element->GetType() == QS_TYPE_ATTRIBUTE &&
        static_cast<const CVlAttribute*>(element)->GetKeyword().Compare(wanted) == 0)
      m_attributes.erase(m_attributes.begin() + static_cast<long>(i));
  }
  LabelsChanged();
}

void CSchemaAttributePart::RemoveAttributeAt(int index) {
  if (static_cast<unsigned>(index) >= m_attributes.size()) return;
  m_attributes.erase(m_attributes.begin() + index);
  LabelsChanged();
}

BOOL CSchemaAttributePart::HasAttribute(const CVlText* element) const {
  for (const auto& own : m_attributes)
    if (own.get() == element) return TRUE;
  return FALSE;
}

int CSchemaAttributePart::GetNetColor() const {
  return m_nNetColor;
}

// Looks for a partner to each own element anywhere in the other list, so order does not matter,
// unlike in AttributesEqual.
BOOL CSchemaAttributePart::SameAttributes(const CSchemaAttributePart* other) const {
  if (other == nullptr || other->GetAttributeCount() != GetAttributeCount()) return FALSE;
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* own = GetAttribute(i);
    bool found = false;
    for (int j = 0; j < other->GetAttributeCount() && !found; ++j) {
      const CVlText* theirs = other->GetAttribute(j);
      if (theirs == nullptr || theirs->GetType() != own->GetType() ||
          theirs->GetText().Compare(own->GetText()) != 0 ||
          theirs->GetTextType() != own->GetTextType())
        continue;
      // Type, text and text type already agree here. That is enough for a plain text; an attribute
      // must also have the same keyword.
      found = own->GetType() != QS_TYPE_ATTRIBUTE ||
              static_cast<const CVlAttribute*>(own)->GetKeyword().Compare(
                  static_cast<const CVlAttribute*>(theirs)->GetKeyword()) == 0;
    }
    if (!found) return FALSE;
  }
  return TRUE;
}

void CSchemaAttributePart::ReplaceAttributeValue(const CString& keyword, const CString& oldValue,
                                                 const CString& newValue) {
  const CString wanted = Upper(keyword);
  for (const auto& element : m_attributes) {
    if (element->GetText().Compare(oldValue) != 0) continue;
    // An empty keyword addresses the plain texts; any other one addresses attributes with that
    // keyword. The old value must match exactly, case included.
    const bool hit =
        wanted.IsEmpty()
            ? element->GetType() == QS_TYPE_TEXT
            : element->GetType() == QS_TYPE_ATTRIBUTE &&
                  static_cast<const CVlAttribute*>(element.get())->GetKeyword().Compare(wanted) ==
                      0;
    if (hit) element->SetText(newValue);
  }
}

void CSchemaAttributePart::LabelsChanged() {
  // Quiet labels end it before any connection is asked for, which keeps reading from reaching
  // points that may not be set up. Types other than the three below have no connections told.
  if (CNetChangeLog::AreLabelsQuiet()) return;
  const BYTE type = GetType();
  if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS && type != QS_TYPE_SYMBOLPARTPIN) return;
  for (int i = 0; i < GetConnectionCount(); ++i)
    if (CConnection* point = GetConnection(i)) point->Changed();
}

void CSchemaAttributePart::Disconnect(CConnection*, CNetNumberList*) {}

void CSchemaAttributePart::DisconnectAt(int, CNetNumberList*) {}

void CSchemaAttributePart::RemoveConnection(CConnection*) {}

void CSchemaAttributePart::RemoveConnectionAt(int) {}

void CSchemaAttributePart::CollectConnections(CConnectionList*, BOOL, BOOL) {}

BOOL CSchemaAttributePart::IsBus() const {
  return FALSE;
}

BOOL CSchemaAttributePart::IsPartPin() const {
  return FALSE;
}

BOOL CSchemaAttributePart::IsVisible() const {
  return TRUE;
}

BOOL CSchemaAttributePart::GetNets(CObArray&) const {
  return FALSE;
}

// The number is ignored, and the answer is that of GetNets.
BOOL CSchemaAttributePart::GetConnectedNets(CObArray& nets, int) const {
  return GetNets(nets);
}

// --- Plain operations ---

void CSchemaAttributePart::DeleteAllAttributes() {
  // An empty list returns without a notice, as no label changed. Otherwise the list is emptied
  // first, so whoever is told finds no attributes left.
  if (m_attributes.empty()) return;
  m_attributes.clear();
  LabelsChanged();
}

void CSchemaAttributePart::CopyAttributesFrom(const CSchemaAttributePart& other) {
  // Without this test, copying an object onto itself would delete the source before it is read.
  if (&other == this) return;
  DeleteAllAttributes();
  for (const auto& element : other.m_attributes)
    AppendOwned(std::unique_ptr<CVlText>(static_cast<CVlText*>(element->Duplicate())));
}

// Compares place by place, so the same elements in another order are unequal. Keywords are
// compared here in addition to IsEqual.
BOOL CSchemaAttributePart::AttributesEqual(const CSchemaAttributePart& other) const {
  if (other.GetAttributeCount() != GetAttributeCount()) return FALSE;
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* own = GetAttribute(i);
    const CVlText* theirs = other.GetAttribute(i);
    if (own->GetType() != theirs->GetType() || !own->IsEqual(*theirs)) return FALSE;
    if (own->GetType() == QS_TYPE_ATTRIBUTE &&
        static_cast<const CVlAttribute*>(own)->GetKeyword().Compare(
            static_cast<const CVlAttribute*>(theirs)->GetKeyword()) != 0)
      return FALSE;
  }
  return TRUE;
}

// CollectConnectedBusObjects walks connection points: it is defined with them
// (sheet/Connection.cpp).

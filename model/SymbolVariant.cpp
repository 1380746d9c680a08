#include "model/SymbolVariant.h"

#include <exception>

#include <algorithm>

#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/StringAttribute.h"
#include "model/Symbol.h"
#include "model/SymbolPartVariant.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CAlternatives, CObject, VERSIONABLE_SCHEMA | CAlternatives::kSchema)
IMPLEMENT_SERIAL(CSymbolVariant, CObject, VERSIONABLE_SCHEMA | CSymbolVariant::kSchema)

namespace {

// A variant lists no more entries than this; more is damage.
constexpr DWORD_PTR kMaxVariantElements = 0x10000;
constexpr UINT kMinReferenceBytes = 2;

CString Upper(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper;
}

CStringAttribute DefaultAttribute(const char* keyword) {
  CStringAttribute attribute;
  attribute.SetKeyword(keyword);
  attribute.m_value = "-";
  return attribute;
}

}  // namespace

CSymbolVariant::CSymbolVariant() = default;

CSymbolVariant::CSymbolVariant(CSymbol* owner) {
  m_pOwner = owner;
  AddAttribute(DefaultAttribute("QS_DEVICE"));
  AddAttribute(DefaultAttribute("QS_VALUE"));
  AddAttribute(DefaultAttribute("QS_PKGTYPE"));
}

CSymbolVariant::CSymbolVariant(const CSymbolVariant& source) : CObject() {
  CopyFrom(source, TRUE);
}

CSymbolVariant::~CSymbolVariant() {
  RemoveAll();
}

bool CSymbolVariant::IsDocumentsOwn(CArchive& ar, const CDocVariant* variant) {
  const auto* document = dynamic_cast<const CPardoDoc*>(ar.m_pDocument);
  return document != nullptr && document->FindVariantByIndex(variant->GetNumber()) == variant;
}

void CSymbolVariant::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName;
    ar.WriteObject(m_pOwner);
    ar.WriteCount(m_attributes.size());
    for (const CObject* attribute : m_attributes) ar << attribute;
    ar.WriteCount(m_designVariants.size());
    for (const CDocVariant* variant : m_designVariants) ar.WriteObject(variant);
    ar.WriteCount(m_alternatives.size());
    for (const CObject* alternative : m_alternatives) ar << alternative;
    ar.WriteCount(m_users.size());
    for (const CObject* user : m_users) ar << user;
    return;
  }
  RemoveAll();
  // A cell that fails half read and leaves must not end the variant; one
  // that the failure of this variant ends later must not find it.
  ReadHold hold(*this);
  struct DetachOnFailure {
    CSymbolVariant& variant;
    int uncaught = std::uncaught_exceptions();
    ~DetachOnFailure() {
      if (std::uncaught_exceptions() <= uncaught) return;
      const auto users = variant.m_users;
      variant.m_users.RemoveAll();
      for (INT_PTR i = 0; i < users.GetSize(); ++i)
        static_cast<CSymbolPartVariant*>(users[i])->SetVariant(nullptr);
    }
  } detach{*this};
  ar >> m_strName;
  m_strName.MakeUpper();
  m_pOwner = static_cast<CSymbol*>(ar.ReadReference(RUNTIME_CLASS(CSymbol)));
  // The values and alternatives are the variant's own; the design variants
  // and the cells only named.
  auto readList = [&](const CRuntimeClass* cls, bool owned, auto take) {
    const DWORD_PTR count = ar.ReadCount(kMaxVariantElements, kMinReferenceBytes);
    for (DWORD_PTR i = 0; i < count; ++i)
      if (CObject* element = owned ? ar.ReadOwned(cls) : ar.ReadReference(cls)) take(element);
  };
  readList(RUNTIME_CLASS(CStringAttribute), true, [&](CObject* element) {
    for (INT_PTR j = 0; j < m_attributes.GetSize(); ++j)
      if (m_attributes[j] == element)
        AfxThrowArchiveException(CArchiveException::badIndex, "a variant value listed twice");
    m_attributes.Add(element);
  });
  readList(RUNTIME_CLASS(CDocVariant), false, [&](CObject* element) {
    auto* variant = static_cast<CDocVariant*>(element);
    if (HasDesignVariant(variant)) return;
    DesignEntry entry{variant, nullptr};
    // What the document does not hold as its own is a private copy that
    // this variant holds (with any other variant listing the same copy).
    if (!IsDocumentsOwn(ar, variant)) {
      entry.owned = variant->weak_from_this().lock();
      // The first to list it takes it from the archive; one that something
      // else owns (the design's list) cannot become a private copy.
      if (!entry.owned) {
        if (!ar.AdoptObject(variant))
          AfxThrowArchiveException(CArchiveException::badIndex, "a CDocVariant owned twice");
        entry.owned = std::shared_ptr<CDocVariant>(variant);
      }
    }
    AddEntry(std::move(entry));
  });
  readList(RUNTIME_CLASS(CAlternatives), true, [&](CObject* element) {
    for (INT_PTR j = 0; j < m_alternatives.GetSize(); ++j)
      if (m_alternatives[j] == element) return;
    m_alternatives.Add(element);
  });
  readList(RUNTIME_CLASS(CSymbolPartVariant), false, [&](CObject* element) {
    // A cell naming another variant is not listed. One still being read
    // around this variant names none yet: it keeps its place (should this
    // variant fail, it is let go of first), and the symbol drops it after
    // reading if it turns out to name another variant.
    const CSymbolVariant* named = static_cast<CSymbolPartVariant*>(element)->GetVariant();
    if (named == this || named == nullptr) JoinUser(element);
  });
}

void CSymbolVariant::CopyFrom(const CSymbolVariant& source, BOOL share) {
  if (&source == this) return;
  RemoveAll();
  for (CDocVariant* variant : source.m_designVariants) {
    if (share) {
      AddEntry(DesignEntry{variant, source.OwnedCopyOf(variant)});
    } else {
      auto copy = std::make_shared<CDocVariant>();
      copy->Copy(*variant);
      AddEntry(DesignEntry{copy.get(), copy});
    }
  }
  for (INT_PTR i = 0; i < source.m_alternatives.GetSize(); ++i)
    m_alternatives.Add(new CAlternatives);
  for (int i = 0; i < source.GetAttributeCount(); ++i)
    m_attributes.Add(source.GetAttribute(i)->Duplicate());
  m_strName = source.m_strName;
  m_pOwner = nullptr;
}

void CSymbolVariant::RemoveAll() {
  const auto users = m_users;
  m_users.RemoveAll();
  for (INT_PTR i = 0; i < users.GetSize(); ++i)
    static_cast<CSymbolPartVariant*>(users[i])->SetVariant(nullptr);
  // Only private copies are released; the document's own entries belong
  // to the document, whichever document is current.
  m_designVariants.Reset();
  m_ownedCopies.reset();
  for (INT_PTR i = 0; i < m_alternatives.GetSize(); ++i) delete m_alternatives[i];
  m_alternatives.RemoveAll();
  for (INT_PTR i = 0; i < m_attributes.GetSize(); ++i) delete m_attributes[i];
  m_attributes.RemoveAll();
  m_strName.Empty();
}

// --- Design variants ---

void CSymbolVariant::AddEntry(DesignEntry entry) {
  if (entry.variant == nullptr || HasDesignVariant(entry.variant)) return;
  m_designVariants.push_back(entry.variant);
  if (entry.owned != nullptr) {
    if (!m_ownedCopies) m_ownedCopies = std::make_unique<std::vector<std::shared_ptr<CDocVariant>>>();
    m_ownedCopies->push_back(std::move(entry.owned));
  }
}

std::shared_ptr<CDocVariant> CSymbolVariant::OwnedCopyOf(const CDocVariant* variant) const {
  if (!m_ownedCopies) return nullptr;
  for (const auto& copy : *m_ownedCopies)
    if (copy.get() == variant) return copy;
  return nullptr;
}

void CSymbolVariant::AddDesignVariant(CDocVariant* variant) {
  if (variant == nullptr) return;
  // A private copy is held by every variant that lists it.
  AddEntry(DesignEntry{variant, variant->weak_from_this().lock()});
}

CDocVariant* CSymbolVariant::GetDesignVariant(int i) const {
  if (i < 0 || i >= GetDesignVariantCount()) return nullptr;
  return m_designVariants[static_cast<size_t>(i)];
}

BOOL CSymbolVariant::HasDesignVariant(const CDocVariant* variant) const {
  if (variant == nullptr) return FALSE;
  for (const CDocVariant* listed : m_designVariants)
    if (listed == variant) return TRUE;
  return FALSE;
}

void CSymbolVariant::RemoveDesignVariant(const CDocVariant* variant) {
  m_designVariants.EraseIf([variant](const CDocVariant* listed) { return listed == variant; });
  if (m_ownedCopies) {
    std::erase_if(*m_ownedCopies, [variant](const auto& copy) { return copy.get() == variant; });
    if (m_ownedCopies->empty()) m_ownedCopies.reset();
  }
}

BOOL CSymbolVariant::OwnsDesignVariant(int i) const {
  if (i < 0 || i >= GetDesignVariantCount()) return FALSE;
  return OwnedCopyOf(m_designVariants[static_cast<size_t>(i)]) != nullptr ? TRUE : FALSE;
}

// --- Part variants and owner ---

CSymbolPartVariant* CSymbolVariant::GetPartVariant(int i) const {
  if (i < 0 || i >= m_users.GetSize()) return nullptr;
  return static_cast<CSymbolPartVariant*>(m_users[i]);
}

void CSymbolVariant::DropStrayPartVariants() {
  for (INT_PTR i = m_users.GetSize() - 1; i >= 0; --i)
    if (static_cast<CSymbolPartVariant*>(m_users[i])->GetVariant() != this) m_users.RemoveAt(i);
}

void CSymbolVariant::JoinPartVariant(CSymbolPartVariant* partVariant) {
  if (partVariant != nullptr) JoinUser(partVariant);
}

bool CSymbolVariant::RemovePartVariant(CSymbolPartVariant* partVariant) {
  return LeaveUser(partVariant);
}

bool CSymbolVariant::SetOwner(CSymbol* symbol) {
  return ChangeOwner(symbol);
}

// --- Attributes ---

CStringAttribute* CSymbolVariant::GetAttribute(int i) const {
  if (i < 0 || i >= m_attributes.GetSize()) return nullptr;
  return static_cast<CStringAttribute*>(m_attributes[i]);
}

CStringAttribute* CSymbolVariant::FindAttribute(const CString& keyword) const {
  const CString wanted = Upper(keyword);
  for (int i = 0; i < GetAttributeCount(); ++i)
    if (Upper(GetAttribute(i)->GetKeyword()) == wanted) return GetAttribute(i);
  return nullptr;
}

CStringAttribute* CSymbolVariant::FindAttributeByType(SHORT kind) const {
  for (int i = 0; i < GetAttributeCount(); ++i)
    if (GetAttribute(i)->m_kind == kind) return GetAttribute(i);
  return nullptr;
}

CStringAttribute* CSymbolVariant::AddAttribute(const CStringAttribute& attribute) {
  auto* copy = static_cast<CStringAttribute*>(attribute.Duplicate());
  m_attributes.Add(copy);
  return copy;
}

CStringAttribute* CSymbolVariant::UpdateAttribute(const CVlAttribute& attribute) {
  // Read before anything is written: the attribute may itself share the
  // strings it is about to change.
  const CString keyword = attribute.GetKeyword();
  const CString value = attribute.GetText();
  CStringAttribute* target = keyword.IsEmpty() ? nullptr : FindAttribute(keyword);
  if (target == nullptr) target = AddAttribute(CStringAttribute());
  target->m_value = value;
  target->SetKeyword(keyword);
  for (int i = 0; i < GetPartVariantCount(); ++i) {
    CVlAttribute* stored = GetPartVariant(i)->SetOrAddAttribute(attribute);
    if (stored == nullptr) continue;
    stored->AttachValue(&target->m_value);
    stored->AttachKeyword(&target->m_keyword);
  }
  return target;
}

BOOL CSymbolVariant::IsEqual(const CSymbolVariant& other) const {
  if (m_strName != other.m_strName || GetDesignVariantCount() != other.GetDesignVariantCount() ||
      m_alternatives.GetSize() != other.m_alternatives.GetSize() ||
      GetAttributeCount() != other.GetAttributeCount())
    return FALSE;
  for (const CDocVariant* mine : m_designVariants) {
    const bool matched = std::any_of(
        other.m_designVariants.begin(), other.m_designVariants.end(),
        [&](const CDocVariant* theirs) { return mine->IsEqual(*theirs); });
    if (!matched) return FALSE;
  }
  return TRUE;
}

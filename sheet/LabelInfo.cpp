/*
 * Stores label entries in an archive and indexes them twice, by the label's owner and by its text.
 * Filing an entry adds it to one array of each index. Each index is a framework map, which is
 * walked, plus a hash table that finds the same arrays, so the two must change together. Since
 * both indexes list an entry, it is deleted through one of them only. The owner is read from the
 * label each time, so a label must be alive, with its owner unchanged, when its entry is filed or
 * removed by owner.
 */
#include "sheet/LabelInfo.h"

#include <memory>

#include "model/SchemaAttributePart.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "sheet/Sheet.h"

IMPLEMENT_SERIAL(CLabelInfo, CObject, VERSIONABLE_SCHEMA | CLabelInfo::kSchema)

void CLabelInfo::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<const CObject*>(m_pLabel);
    ar << static_cast<const CObject*>(m_pSheet);
    return;
  }
  // Decides how many references follow: an entry of schema 534 has a third one, which must be read
  // to leave the archive at the next item, while one of 535 ends after the sheet.
  const UINT schema = ar.GetObjectSchema();
  m_pLabel = static_cast<CVlAttribute*>(ar.ReadReference(RUNTIME_CLASS(CVlAttribute)));
  m_pSheet = static_cast<CSheet*>(ar.ReadReference(RUNTIME_CLASS(CSheet)));
  // Older entries named the label's owner too; the label knows it anyway.
  if (schema != NO_SCHEMA && schema < kSchema)
    (void)ar.ReadReference(RUNTIME_CLASS(CSchemaAttributePart));
}

// --- Label index ---

namespace {

CSchemaAttributePart* OwnerOf(const CLabelInfo* entry) {
  return entry && entry->GetLabel() ? entry->GetLabel()->GetOwner() : nullptr;
}

BOOL HoldsEqual(const CObArray* entries, const CLabelInfo& entry) {
  for (INT_PTR i = 0; entries && i < entries->GetSize(); ++i)
    if (*static_cast<const CLabelInfo*>(entries->GetAt(i)) == entry) return TRUE;
  return FALSE;
}

}  // namespace

const CObArray* CLabelIndex::FindByOwner(const CObject* owner) const {
  if (m_ownerLookup.empty()) return nullptr;  // most objects carry no label
  const auto at = m_ownerLookup.find(owner);
  return at == m_ownerLookup.end() ? nullptr : at->second;
}

const CObArray* CLabelIndex::FindByText(const CString& text) const {
  const auto at = m_textLookup.find(KeyOf(text));
  return at == m_textLookup.end() ? nullptr : at->second;
}

BOOL CLabelIndex::Index(CLabelInfo* entry) {
  if (!entry || !entry->GetLabel()) return FALSE;
  CSchemaAttributePart* owner = OwnerOf(entry);
  const CString& text = entry->GetLabel()->GetText();
  // Both lists are tested before either changes, so a refusal leaves the index as it was.
  if (HoldsEqual(FindByOwner(owner), *entry) || HoldsEqual(FindByText(text), *entry)) return FALSE;
  auto* byOwner = const_cast<CObArray*>(FindByOwner(owner));
  if (!byOwner) {
    byOwner = new CObArray;
    m_byOwner.SetAtNew(owner, byOwner);
    m_ownerLookup[owner] = byOwner;
  }
  auto* byText = const_cast<CObArray*>(FindByText(text));
  if (!byText) {
    byText = new CObArray;
    m_byText.SetAtNew(text, byText);
    m_textLookup[KeyOf(text)] = byText;
  }
  byOwner->Add(entry);
  byText->Add(entry);
  return TRUE;
}

CLabelInfo* CLabelIndex::Add(const CLabelInfo& entry) {
  auto copy = std::make_unique<CLabelInfo>(entry);
  // Once filed, the copy belongs to the index, hence the release; a refused copy is deleted on
  // return, and the equal entry is looked up instead.
  if (Index(copy.get())) return copy.release();
  if (!entry.GetLabel()) return nullptr;
  for (const CObArray* entries :
       {FindByOwner(OwnerOf(&entry)), FindByText(entry.GetLabel()->GetText())})
    for (INT_PTR i = 0; entries && i < entries->GetSize(); ++i)
      if (*static_cast<CLabelInfo*>(entries->GetAt(i)) == entry)
        return static_cast<CLabelInfo*>(entries->GetAt(i));
  return nullptr;
}

// Compares addresses only and never reads the entry passed in.
BOOL CLabelIndex::Holds(const CLabelInfo* entry) const {
  POSITION position = m_byOwner.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    m_byOwner.GetNextAssoc(position, key, value);
    auto* entries = static_cast<const CObArray*>(value);
    for (INT_PTR i = 0; i < entries->GetSize(); ++i)
      if (entries->GetAt(i) == entry) return TRUE;
  }
  return FALSE;
}

void CLabelIndex::RemoveOwner(const CObject* owner) {
  auto* ownEntries = const_cast<CObArray*>(FindByOwner(owner));
  if (!ownEntries) return;
  // Frees the array alone. Its entries are still listed by text, and the walk below deletes them
  // there.
  delete ownEntries;
  m_byOwner.RemoveKey(const_cast<CObject*>(owner));
  m_ownerLookup.erase(owner);
  // Texts left without entries are collected first, since removing keys during the walk would
  // disturb its position.
  CStringArray emptied;
  POSITION position = m_byText.GetStartPosition();
  while (position) {
    CString text;
    CObject* value = nullptr;
    m_byText.GetNextAssoc(position, text, value);
    auto* entries = static_cast<CObArray*>(value);
    // Backwards, because RemoveAt moves the later entries down: taking out 2 leaves 1 where it
    // was.
    for (INT_PTR i = entries->GetSize() - 1; i >= 0; --i) {
      auto* entry = static_cast<CLabelInfo*>(entries->GetAt(i));
      if (OwnerOf(entry) != owner) continue;
      delete entry;
      entries->RemoveAt(i);
    }
    if (entries->GetSize() == 0) emptied.Add(text);
  }
  for (INT_PTR i = 0; i < emptied.GetSize(); ++i) {
    CObject* entries = nullptr;
    m_byText.Lookup(emptied.GetAt(i), entries);
    delete entries;
    m_byText.RemoveKey(emptied.GetAt(i));
    m_textLookup.erase(KeyOf(emptied.GetAt(i)));
  }
}

void CLabelIndex::Clear() {
  // Every entry is in exactly one owner array: those arrays delete them.
  POSITION position = m_byOwner.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    m_byOwner.GetNextAssoc(position, key, value);
    auto* entries = static_cast<CObArray*>(value);
    for (INT_PTR i = 0; i < entries->GetSize(); ++i) delete entries->GetAt(i);
    delete entries;
  }
  m_byOwner.RemoveAll();
  // The entries are gone by now, so only the arrays themselves are deleted here.
  position = m_byText.GetStartPosition();
  while (position) {
    CString text;
    CObject* value = nullptr;
    m_byText.GetNextAssoc(position, text, value);
    delete value;
  }
  m_byText.RemoveAll();
  // The tables still point to the deleted arrays, and IsEmpty reads the owner table.
  m_ownerLookup.clear();
  m_textLookup.clear();
}

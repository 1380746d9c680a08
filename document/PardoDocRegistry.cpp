// The document's registries (shapes, symbols, sheets, label index, design
// variants) and the allocators of ids, numbers and designators.
#include <algorithm>
#include <limits>
#include <memory>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "sheet/Connection.h"
#include "sheet/DocSymbolIndex.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"
#include "sheet/Sheet.h"

namespace {

template <class T>
T* LookupIn(const CMapStringToOb& map, const CString& key) {
  CObject* value = nullptr;
  return map.Lookup(key, value) ? static_cast<T*>(value) : nullptr;
}

// The first value above hint that the index does not hold. Past the
// largest id the search goes on from 0, so a damaged file holding that
// id cannot make it overflow.
template <class Index>
int FirstFreeAbove(const Index& index, int hint) {
  int candidate = hint < 0 || hint == std::numeric_limits<int>::max() ? 0 : hint + 1;
  for (long long tries = 0; index.Contains(candidate) && tries <= 0xFFFFFFFFLL; ++tries)
    candidate = candidate == std::numeric_limits<int>::max() ? 0 : candidate + 1;
  return candidate;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// --- Shapes ---

CShape* CPardoDoc::AddShapeCopy(const CShape& shape, const CString& name) {
  if (LookupIn<CShape>(m_shapes, name) != nullptr) return nullptr;
  auto copy = std::make_unique<CShape>();
  copy->CopyFrom(shape);
  CShape* added = copy.get();
  m_shapes.SetAt(name, copy.release());
  return added;
}

BOOL CPardoDoc::AddShape(std::unique_ptr<CShape>& shape, const CString& name) {
  if (shape == nullptr || LookupIn<CShape>(m_shapes, name) != nullptr) return FALSE;
  m_shapes.SetAt(name, shape.release());
  return TRUE;
}

CShape* CPardoDoc::FindShape(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  return LookupIn<CShape>(m_shapes, name);
}

BOOL CPardoDoc::RenameShape(const CString& oldName, const CString& newName) {
  CShape* shape = LookupIn<CShape>(m_shapes, oldName);
  if (shape == nullptr || LookupIn<CShape>(m_shapes, newName) != nullptr) return FALSE;
  m_shapes.RemoveKey(oldName);
  m_shapes.SetAt(newName, shape);
  shape->SetName(newName);
  return TRUE;
}

void CPardoDoc::RemoveShape(const CString& name) {
  CShape* shape = LookupIn<CShape>(m_shapes, name);
  m_shapes.RemoveKey(name);
  delete shape;
}

// --- Symbols ---

BOOL CPardoDoc::AddSymbol(std::unique_ptr<CSymbol>& symbol, const CString& refdes) {
  if (symbol == nullptr || LookupIn<CSymbol>(m_symbolMap, refdes) != nullptr) return FALSE;
  symbol->SetSymbolId(NewSymbolId(symbol->GetSymbolId(), m_nSymbolIdHint));
  CSymbol* added = symbol.release();
  m_symbolMap.SetAt(refdes, added);
  if (m_pSymbolIdIndex != nullptr)
    m_pSymbolIdIndex->Add(added->GetSymbolId(), reinterpret_cast<DWORD_PTR>(added));
  return TRUE;
}

CSymbol* CPardoDoc::FindSymbol(const CString& refdes) const {
  return LookupIn<CSymbol>(m_symbolMap, refdes);
}

CSymbol* CPardoDoc::GetNextSymbol(POSITION& position) const {
  if (position == nullptr) return nullptr;
  CString key;
  CObject* symbol = nullptr;
  m_symbolMap.GetNextAssoc(position, key, symbol);
  return static_cast<CSymbol*>(symbol);
}

BOOL CPardoDoc::RemoveSymbol(const CString& refdes) {
  m_nSymbolIdHint = -1;
  CSymbol* symbol = FindSymbol(refdes);
  if (symbol == nullptr) return FALSE;
  // Only the entries of this symbol's pins go: every other label stays
  // filed, so the index needs no rebuild.
  for (int k = 0; k < symbol->GetPartCount(); ++k) {
    CSymbolPart* part = symbol->GetPart(k);
    if (part == nullptr) continue;
    for (int p = 0; p < part->GetPartPinCount(); ++p)
      if (CSymbolPartPin* pin = part->GetPartPin(p)) RemoveLabelInfosOf(pin);
    RemoveLabelInfosOf(part);
  }
  for (int k = 0; k < symbol->GetPartCount(); ++k) {
    CSymbolPart* part = symbol->GetPart(k);
    if (part == nullptr) continue;
    for (const auto& sheet : m_sheets) {
      sheet->StoreForget(part);
      if (!sheet->ContainsObject(part)) continue;
      // Unrecorded, and handed back rather than ended by the sheet: the
      // part is the symbol's, which deletes it below, so no undo step and
      // no sheet may keep it. Its pins leave their points; the part does
      // not move to a symbol of its own as an undoable removal would.
      CSuspendRecording suspend(sheet.get());
      sheet->RemoveObjectNoLog(part, m_pDirtyNets);
      Shell().SymbolsBarRemovePart(part);
    }
  }
  m_symbolMap.RemoveKey(refdes);
  delete symbol;
  return TRUE;
}

BOOL CPardoDoc::RemoveSymbolObject(CSymbol* symbol) {
  m_nSymbolIdHint = -1;
  if (symbol == nullptr) return FALSE;
  POSITION position = m_symbolMap.GetStartPosition();
  while (position != nullptr) {
    CString key;
    CObject* value = nullptr;
    m_symbolMap.GetNextAssoc(position, key, value);
    if (value == symbol) return RemoveSymbol(key);
  }
  return FALSE;
}

CSymbol* CPardoDoc::FindSymbolWithFreePart(CSymbol* symbol, int gateIndex, CSymbolPart*& freePart) {
  if (symbol == nullptr) {
    freePart = nullptr;
    return nullptr;
  }
  CShape* shape = symbol->GetShape();
  POSITION position = m_symbolMap.GetStartPosition();
  while (position != nullptr) {
    CSymbol* registered = GetNextSymbol(position);
    if (registered == nullptr || registered->GetShape() != shape || shape == nullptr) continue;
    if (gateIndex < 0 || gateIndex >= shape->GetSubShapeCount()) return nullptr;
    CSubShape* subShape = shape->GetSubShape(gateIndex);
    if (subShape == nullptr) return nullptr;
    CSymbolPart* found = nullptr;
    for (int k = 0; k < registered->GetPartCount() && found == nullptr; ++k) {
      CSymbolPart* part = registered->GetPart(k);
      if (part != nullptr && part->GetOwner() == nullptr && part->GetSubShape() == subShape &&
          symbol->IsEqual(*registered))
        found = part;
    }
    if (found == nullptr) continue;
    if (registered->GetPartCount() >= 2) {
      const auto taken = [&]() {
        for (int k = 0; k < registered->GetPartCount(); ++k) {
          const CSymbolPart* other = registered->GetPart(k);
          if (other != nullptr && other != found &&
              other->GetPartText().GetText() == found->GetPartText().GetText())
            return true;
        }
        return false;
      };
      // Among n parts one of the numbers 1 .. n is free; a name template
      // without a placeholder gives the same name whatever the number.
      for (DWORD number = 1; taken() && number <= static_cast<DWORD>(registered->GetPartCount());
           ++number) {
        found->GetPartText().SetText(subShape->GetNameText().GetText());
        found->GetPartText().SetNumber(number, 0);
      }
    }
    freePart = found;
    return registered;
  }
  freePart = nullptr;
  return nullptr;
}

CString CPardoDoc::GetRefDesPattern(const CSymbol* symbol) const {
  CString pattern;
  if (symbol == nullptr) return "?";
  const CString& refdes = symbol->GetRefdes();
  if (!refdes.IsEmpty() && !Shell().Preferences().RenumberFromShapePrefix) {
    bool placed = false;
    for (int i = 0; i < refdes.GetLength(); ++i) {
      const char c = refdes[i];
      if (!IsDigit(c)) {
        pattern += c;
      } else if (!placed) {
        pattern += '?';
        placed = true;
      }
    }
  } else if (symbol->GetShape() != nullptr) {
    pattern = symbol->GetShape()->GetNameText().GetText();
  }
  if (pattern.Find('?') < 0 && pattern.Find('$') < 0) pattern += '?';
  return pattern;
}

CString CPardoDoc::MakeRefDes(CSymbol* symbol, DWORD start, BOOL countDown, BOOL bang) {
  // Numbers are 32-bit words: counting down past 0 goes on at 4294967295.
  const DWORD step = countDown ? static_cast<DWORD>(-1) : 1;
  if (start == 0) start = step;
  const CString pattern = GetRefDesPattern(symbol);
  CVlText text;
  DWORD number = start;
  for (long long tries = 0; tries <= 0xFFFFFFFFLL; ++tries, number += step) {
    text.SetText(pattern);
    text.SetNumber(number, bang);
    if (FindSymbol(text.GetText()) == nullptr) return text.GetText();
  }
  return CString();
}

CString CPardoDoc::MakeRefDesExcluding(CSymbol* symbol, const CStringArray& excluded,
                                       BOOL countDown, BOOL bang) {
  const DWORD step = countDown ? static_cast<DWORD>(-1) : 1;
  const CString pattern = GetRefDesPattern(symbol);
  CVlText text;
  DWORD number = step;
  for (long long tries = 0; tries <= 0xFFFFFFFFLL; ++tries, number += step) {
    text.SetText(pattern);
    text.SetNumber(number, bang);
    const CString& candidate = text.GetText();
    if (FindSymbol(candidate) != nullptr) continue;
    bool isExcluded = false;
    for (INT_PTR i = 0; i < excluded.GetSize() && !isExcluded; ++i)
      isExcluded = excluded.GetAt(i) == candidate;
    if (!isExcluded) return candidate;
  }
  return CString();
}

// --- Allocators ---

int CPardoDoc::NewSymbolId(int requested, int hint) {
  std::unique_ptr<CDocSymbolIndex> temporary;
  if (m_pSymbolIdIndex == nullptr) temporary = std::make_unique<CDocSymbolIndex>(this);
  const CDocSymbolIndex& index = *m_pSymbolIdIndex;
  if (requested >= 0 && !index.Contains(requested)) return requested;
  m_nSymbolIdHint = FirstFreeAbove(index, hint);
  return m_nSymbolIdHint;
}

int CPardoDoc::NewNetNumber(int requested, int hint) {
  if (m_pNetNumberIndex != nullptr) {
    const CNetNumberIndex& index = *m_pNetNumberIndex;
    if (requested >= 0 && !index.Contains(requested)) return requested;
    m_nNetNumberHint = FirstFreeAbove(index, hint);
    return m_nNetNumberHint;
  }
  // The registry holds exactly the numbers a temporary index would.
  if (requested >= 0 && !m_netRegistry.IsNumberUsed(requested)) return requested;
  m_nNetNumberHint = m_netRegistry.FirstFreeNumberAbove(hint);
  return m_nNetNumberHint;
}

// --- Sheets ---

CSheet* CPardoDoc::AddSheet(std::unique_ptr<CSheet> sheet) {
  if (sheet == nullptr) return nullptr;
  for (const auto& listed : m_sheets)
    if (listed.get() == sheet.get()) return sheet.release();  // already ours
  sheet->SetSymbolId(NewSymbolId(sheet->GetSymbolId(), m_nSymbolIdHint));
  m_sheets.push_back(std::move(sheet));
  m_netChangeLog.TouchAll();
  CSheet* added = m_sheets.back().get();
  if (m_pSymbolIdIndex != nullptr) m_pSymbolIdIndex->Add(added->GetSymbolId(), 0);
  return added;
}

CSheet* CPardoDoc::GetSheet(int i) const {
  if (i < 0 || i >= GetSheetCount()) return nullptr;
  return m_sheets[static_cast<size_t>(i)].get();
}

void CPardoDoc::GetSheets(CObArray& sheets) const {
  for (size_t i = m_sheets.size(); i-- > 0;) sheets.InsertAt(0, m_sheets[i].get());
}

CSheet* CPardoDoc::FindSheetByName(const CString& name) const {
  for (const auto& sheet : m_sheets)
    if (sheet->GetName() == name) return sheet.get();
  return nullptr;
}

std::vector<std::unique_ptr<CSheet>> CPardoDoc::RemoveSheet(CSheet* sheet, BOOL closeWindows,
                                                            BOOL detachOnly) {
  std::vector<std::unique_ptr<CSheet>> detached;
  for (int i = GetSheetCount(); i-- > 0;) {
    if (i >= GetSheetCount() || GetSheet(i) != sheet) continue;
    auto removed = RemoveSheetAt(i, closeWindows, detachOnly);
    std::move(removed.begin(), removed.end(), std::back_inserter(detached));
  }
  return detached;
}

std::vector<std::unique_ptr<CSheet>> CPardoDoc::RemoveSheetAt(int index, BOOL closeWindows,
                                                              BOOL detachOnly) {
  std::vector<std::unique_ptr<CSheet>> detached;
  if (index < 0 || index >= GetSheetCount()) return detached;
  std::unique_ptr<CSheet> sheet = std::move(m_sheets[static_cast<size_t>(index)]);
  m_sheets.erase(m_sheets.begin() + index);
  m_netChangeLog.TouchAll();
  // Every sub-sheet goes, wherever it stands: the scan restarts after each
  // removal because the list changed under it. Each pass takes one sheet
  // out, so a damaged (cyclic) hierarchy ends too.
  for (bool found = true; found;) {
    found = false;
    for (int i = 0; i < GetSheetCount(); ++i) {
      if (GetSheet(i)->GetParentSheet() != sheet.get()) continue;
      auto removed = RemoveSheetAt(i, closeWindows, detachOnly);
      std::move(removed.begin(), removed.end(), std::back_inserter(detached));
      found = true;
      break;
    }
  }
  Shell().HierarchyRemoveSheet(sheet.get());
  if (closeWindows) {
    if (sheet->FindView() != nullptr && !m_sheets.empty()) m_sheets.front()->Activate();
    Shell().CloseSheetWindow(sheet.get());
  }
  if (detachOnly) {
    sheet->RemoveFromSheet(nullptr, m_pDirtyNets);
    detached.push_back(std::move(sheet));
  }
  // Otherwise the sheet ends here, the last one of the document too.
  return detached;
}

BOOL CPardoDoc::IsOnlyRootSheet(const CSheet* sheet) const {
  if (sheet == nullptr || sheet->GetParentSheet() != nullptr) return FALSE;
  for (const auto& other : m_sheets)
    if (other.get() != sheet && other->GetParentSheet() == nullptr) return FALSE;
  return TRUE;
}

void CPardoDoc::BeginSheetUndoGroups() {
  for (const auto& sheet : m_sheets) sheet->SetTransactionHandle(-1);
}

void CPardoDoc::EndSheetUndoGroups() {
  for (const auto& sheet : m_sheets) sheet->SetTransactionHandle(-2);
}

void CPardoDoc::ClearUndoBuffers() {
  for (const auto& sheet : m_sheets) sheet->GetStore().ClearUndoRedoBuffer();
}

// --- Label index ---

void CPardoDoc::LabelIndexChanged(const CObject* owner) {
  m_labelIndexRebuilt = false;
  const auto* part = dynamic_cast<const CSchemaPart*>(owner);
  if (part == nullptr) {
    m_netChangeLog.TouchAll(CNetChangeLog::kIdle);
    return;
  }
  for (int i = 0; i < part->GetConnectionCount(); ++i)
    if (CConnection* point = part->GetConnection(i)) point->Changed();
}

CLabelInfo* CPardoDoc::AddLabelInfo(const CLabelInfo& entry) {
  const CVlAttribute* label = entry.GetLabel();
  LabelIndexChanged(label != nullptr ? label->GetOwner() : nullptr);
  return m_labelIndex.Add(entry);
}

void CPardoDoc::RemoveLabelInfosOf(const CObject* owner) {
  // An owner without entries leaves the index as it is.
  if (m_labelIndex.FindByOwner(owner) == nullptr) return;
  LabelIndexChanged(owner);
  m_labelIndex.RemoveOwner(owner);
}

BOOL CPardoDoc::IndexLabelInfo(std::unique_ptr<CLabelInfo>& info) {
  if (info == nullptr) return FALSE;
  LabelIndexChanged(info->GetLabel() != nullptr ? info->GetLabel()->GetOwner() : nullptr);
  if (!m_labelIndex.Index(info.get())) return FALSE;
  info.release();  // the index owns it now
  return TRUE;
}

BOOL CPardoDoc::FindLabelInfos(CObArray& entries, const CSheet* sheet) const {
  if (sheet == nullptr) return FALSE;
  entries.RemoveAll();
  const CMapStringToOb& byText = m_labelIndex.ByText();
  POSITION position = byText.GetStartPosition();
  while (position != nullptr) {
    CString text;
    CObject* value = nullptr;
    byText.GetNextAssoc(position, text, value);
    const auto* list = static_cast<const CObArray*>(value);
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if (static_cast<CLabelInfo*>(list->GetAt(i))->GetSheet() == sheet)
        entries.Add(list->GetAt(i));
  }
  return entries.IsEmpty() ? FALSE : TRUE;
}

// RebuildLabelIndex: LabelIndexUpdate.cpp.

// --- Design variants ---

CDocVariant* CPardoDoc::AddVariant(const CDocVariant& variant, const CDocVariant* templ) {
  if (FindVariantByName(variant.GetName()) != nullptr) return nullptr;
  // The part variants to share are those of the template, or of the variant
  // active before this one joins: a new active variant would find none.
  const CDocVariant* source = templ != nullptr ? templ : GetActiveVariant();
  auto added = std::make_unique<CDocVariant>();
  added->Copy(variant);
  int number = 0;
  while (FindVariantByIndex(number) != nullptr) ++number;
  added->SetNumber(number);
  if (added->IsVisible())
    for (const auto& other : m_variants) other->SetVisible(FALSE);
  m_variants.push_back(std::move(added));
  CDocVariant* result = m_variants.back().get();
  if (source == nullptr) return result;
  POSITION position = m_symbolMap.GetStartPosition();
  while (position != nullptr) {
    CSymbol* symbol = GetNextSymbol(position);
    for (int k = 0; symbol != nullptr && k < symbol->GetPartCount(); ++k) {
      CSymbolPart* part = symbol->GetPart(k);
      if (part == nullptr) continue;
      if (CSymbolPartVariant* serving = part->FindPartVariantFor(source))
        part->MoveDesignVariant(serving, result);
    }
  }
  return result;
}

CDocVariant* CPardoDoc::GetVariant(int i) const {
  if (i < 0 || i >= GetVariantCount()) return nullptr;
  return m_variants[static_cast<size_t>(i)].get();
}

CDocVariant* CPardoDoc::FindVariantByName(const CString& name) const {
  for (const auto& variant : m_variants)
    if (variant->GetName() == name) return variant.get();
  return nullptr;
}

void CPardoDoc::RemoveVariant(CDocVariant* variant) {
  for (int i = GetVariantCount(); i-- > 0;)
    if (GetVariant(i) == variant) RemoveVariantAt(i);
}

void CPardoDoc::RemoveVariantAt(int i) {
  if (i < 0 || i >= GetVariantCount() || GetVariantCount() <= 1) return;
  CDocVariant* variant = GetVariant(i);
  std::vector<CSymbol*> symbols;
  POSITION position = m_symbolMap.GetStartPosition();
  while (position != nullptr)
    if (CSymbol* symbol = GetNextSymbol(position)) symbols.push_back(symbol);
  for (const auto& sheet : m_sheets) symbols.push_back(sheet.get());
  for (CSymbol* symbol : symbols) symbol->RemoveDesignVariant(variant);
  const BOOL wasActive = variant->IsVisible();
  m_variants.erase(m_variants.begin() + i);
  if (wasActive) m_variants.front()->SetVisible(TRUE);
  // No symbol may go on showing the variant just deleted.
  for (CSymbol* symbol : symbols)
    if (symbol->GetActiveVariant() == variant) symbol->SetActiveVariant(GetActiveVariant());
}

// --- Emptying ---

void CPardoDoc::ClearDesign() {
  m_netChangeLog.TouchAll();
  m_nSymbolIdHint = -1;
  m_nNetNumberHint = -1;
  Shell().SetActiveDocument(this);
  // The labels go first: nothing that ends below may find an entry whose
  // label is already gone.
  ClearLabelIndex();
  // A floating selection may hold what no sheet or symbol owns yet: it goes
  // while the symbols it refers to are still there. Ending it may take
  // sheets out of the list, so the list is looked at afresh each time.
  std::vector<CSheet*> withStores;
  for (const auto& sheet : m_sheets) withStores.push_back(sheet.get());
  for (CSheet* sheet : withStores) {
    const bool listed = std::any_of(m_sheets.begin(), m_sheets.end(),
                                    [sheet](const auto& held) { return held.get() == sheet; });
    if (listed) sheet->ClearStore();
  }
  for (const auto& sheet : m_sheets) {
    sheet->SetTransactionHandle(-1);
    sheet->RemoveAllParts();
  }
  // The parent links go once no sheet holds a block any more, so no sheet
  // ends looking into a parent that ended before it.
  for (const auto& sheet : m_sheets) sheet->SetDocument(this);
  DeleteSymbols();
  while (!m_sheets.empty()) {
    std::unique_ptr<CSheet> sheet = std::move(m_sheets.back());
    m_sheets.pop_back();
    sheet.reset();
  }
  ClearLabelIndex();
  m_variants.clear();
  for (const auto& net : m_nets) m_netRegistry.Release(net.get());
  m_nets.clear();
  POSITION position = m_shapes.GetStartPosition();
  while (position != nullptr) {
    CString name;
    CObject* shape = nullptr;
    m_shapes.GetNextAssoc(position, name, shape);
    delete shape;
  }
  m_shapes.RemoveAll();
}

/*
 * Keeps a design's symbols, variants and nets, and adds, finds, renames and removes them. Vectors
 * of unique pointers own the nets and variants, so the pointers handed out are borrowed and end
 * with their entry. Each net added is also entered in m_netRegistry, which answers questions about
 * numbers and free names, so adding or deleting a net must change both. The number and name
 * indexes are optional, and NewAutoNetName asks the name index first when there is one.
 */
#include "document/PardoDoc.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "app/services/ShellServices.h"
#include "document/SheetDragData.h"
#include "model/Symbol.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"
#include "sheet/Sheet.h"

IMPLEMENT_DYNCREATE(CPardoDoc, CDocument)

CPardoDoc::CPardoDoc() {
  StartNewDesign();
  JoinLiveDocuments(this);
  Shell().AddDocument(this);
  m_lastSaveTime = CTime::GetCurrentTime();
}

CPardoDoc::~CPardoDoc() {
  m_bDestroying = TRUE;
  LeaveLiveDocuments(this);
  // Read before the teardown and set again at the end, so another document that was active is
  // still active afterwards.
  CPardoDoc* previous = Shell().GetActiveDocument();
  DropReadLabelInfos();
  ClearDesign();
  Shell().RemoveDocument(this);
  // No shell may keep pointing at this document.
  Shell().SetActiveDocument(previous == this ? nullptr : previous);
}

// --- Symbols ---

void CPardoDoc::DeleteSymbols() {
  POSITION pos = m_symbolMap.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* symbol = nullptr;
    m_symbolMap.GetNextAssoc(pos, key, symbol);
    // The map holds bare pointers, so the symbols are deleted here; its entries dangle until
    // RemoveAll.
    delete symbol;
  }
  m_symbolMap.RemoveAll();
}

BOOL CPardoDoc::RenameSymbol(const CString& oldRefdes, const CString& newRefdes) {
  CObject* symbol = nullptr;
  if (!m_symbolMap.Lookup(oldRefdes, symbol)) return FALSE;
  // Must precede the test for a taken name: renaming R1 to R1 would otherwise find the symbol
  // itself and fail.
  if (oldRefdes == newRefdes) return TRUE;
  CObject* taken = nullptr;
  if (m_symbolMap.Lookup(newRefdes, taken)) return FALSE;
  m_symbolMap.RemoveKey(oldRefdes);
  m_symbolMap.SetAt(newRefdes, symbol);
  return TRUE;
}

CSheet* CPardoDoc::FindSheetOfObject(const CSchemaPart* object) const {
  if (object == nullptr) return nullptr;
  for (const auto& sheet : m_sheets)
    if (sheet->ContainsObject(object)) return sheet.get();
  return nullptr;
}

CDocVariant* CPardoDoc::GetActiveVariant() const {
  for (const auto& variant : m_variants)
    if (variant->IsVisible()) return variant.get();
  return nullptr;
}

void CPardoDoc::GetVariants(CObArray& variants) const {
  variants.RemoveAll();
  for (const auto& variant : m_variants) variants.Add(variant.get());
}

CDocVariant* CPardoDoc::FindVariantByIndex(int number) const {
  // Matches the variant's own number, not its position in the vector.
  for (const auto& variant : m_variants)
    if (variant->GetNumber() == number) return variant.get();
  return nullptr;
}

CDocVariant* CPardoDoc::AddVariant(std::unique_ptr<CDocVariant> variant) {
  m_variants.push_back(std::move(variant));
  return m_variants.back().get();
}

void CPardoDoc::RemoveConnection(CConnection* point, BOOL del) {
  if (point == nullptr) return;
  if (point->GetSheet() != nullptr) point->GetSheet()->RemoveConnection(point);
  if (point->GetNet() != nullptr) point->GetNet()->RemoveConnection(point);
  // Must come before Destroy, since the list reads the serial stored in the point. Without del the
  // point is detached but stays alive.
  m_newConnections.Remove(point);
  if (del) CConnection::Destroy(point);
}

// --- Nets ---

CNet* CPardoDoc::AddNet(const CNet& net) {
  m_nets.push_back(std::make_unique<CNet>(net, TRUE));
  CNet* added = m_nets.back().get();
  m_netRegistry.Adopt(added);
  if (m_pNetNumberIndex != nullptr) m_pNetNumberIndex->AddSelf(added->GetNumber());
  if (m_pNetNameIndex != nullptr) m_pNetNameIndex->Add(added->GetName());
  return added;
}

CNet* CPardoDoc::GetNet(int i) const {
  if (i < 0 || i >= GetNetCount()) return nullptr;
  return m_nets[static_cast<size_t>(i)].get();
}

CNet* CPardoDoc::FindNetByName(const CString& name) const {
  for (const auto& net : m_nets)
    if (net->GetName() == name) return net.get();
  return nullptr;
}

CNet* CPardoDoc::FindNetByNumber(int number) const {
  const std::span<CNet* const> holders = m_netRegistry.NetsNumbered(number);
  if (holders.size() == 1) return holders.front();
  if (holders.empty()) return nullptr;
  // Several nets share the number: the scan picks the first in document order.
  for (const auto& net : m_nets)
    if (net->GetNumber() == number) return net.get();
  return nullptr;
}

CString CPardoDoc::NewAutoNetName(int& counter) {
  CString name;
  if (m_pNetNameIndex != nullptr) {
    do {
      // Steps past taken names: from 5, with the names for 5 and 6 taken, it returns the one for 7
      // and leaves counter at 8.
      name = CNet::AutoName(counter++);
    } while (m_pNetNameIndex->Contains(name));
    return name;
  }
  // The registry holds exactly the names a temporary index would. Past
  // the top the counter goes on from the bottom, without overflowing.
  std::optional<int> free = m_netRegistry.FirstFreeAutoCounter(counter);
  if (!free) free = m_netRegistry.FirstFreeAutoCounter(std::numeric_limits<int>::min());
  const int chosen = free.value_or(counter);
  name = CNet::AutoName(chosen);
  // Adding as unsigned wraps the largest int round to the smallest, where a signed increment would
  // be undefined.
  counter = static_cast<int>(static_cast<unsigned>(chosen) + 1u);
  return name;
}

void CPardoDoc::DeleteNetsWithNumber(int number) {
  m_nNetNumberHint = -1;
  // Runs backwards so that an erase shifts only entries already visited. With numbers 4, 7, 4,
  // deleting 4 erases index 2, then 0.
  for (size_t i = m_nets.size(); i-- > 0;)
    if (m_nets[i]->GetNumber() == number) {
      m_netRegistry.Release(m_nets[i].get());
      m_nets.erase(m_nets.begin() + static_cast<long>(i));
    }
}

void CPardoDoc::DeleteEmptyNets() {
  m_nNetNumberHint = -1;
  for (size_t i = m_nets.size(); i-- > 0;)
    if (m_nets[i]->GetConnectionCount() == 0) {
      // Released first, because the erase destroys the net the registry refers to.
      m_netRegistry.Release(m_nets[i].get());
      m_nets.erase(m_nets.begin() + static_cast<long>(i));
    }
}

// --- Label entries of older net records ---

void CPardoDoc::KeepReadLabelInfo(CLabelInfo* entry) {
  // The set admits each entry once, so DropReadLabelInfos cannot delete it twice; the vector keeps
  // the reading order.
  if (entry && m_readLabelInfoSet.insert(entry).second) m_readLabelInfos.push_back(entry);
}

// Deletes just the entries the label index does not hold, so it must run while that index can
// still answer for them.
void CPardoDoc::DropReadLabelInfos() {
  for (CLabelInfo* entry : m_readLabelInfos)
    if (!m_labelIndex.Holds(entry)) delete entry;
  m_readLabelInfos.clear();
  m_readLabelInfoSet.clear();
}

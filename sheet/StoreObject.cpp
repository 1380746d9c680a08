// The selection store: copying a selection, its archive and the clipboard,
// new parts, sub-sheets and attribute copies, emptying and the lookups.
// Rebuilding the copies in a document lives in StoreRebuild.cpp.
#include "sheet/StoreObject.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <random>
#include <unordered_set>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/CloningScope.h"
#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/Clipboard.h"
#include "sheet/Bus.h"
#include "sheet/Net.h"
#include "sheet/ReadLinks.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

// Bounds for the counts of a store read from the clipboard.
constexpr DWORD_PTR kMaxElements = 50000000;
// The least size assumed for one stored object reference, given to ReadCount along with the
// element limit.
constexpr UINT kMinReferenceBytes = 2;
// A connection number is written as one DWORD, which takes four bytes.
constexpr UINT kMinNumberBytes = 4;

// Returned by reference so that SetSelectionPictureSource can assign through it. The store does
// not own the source and never deletes it.
CSelectionPictureSource*& PictureSource() {
  static CSelectionPictureSource* source = nullptr;
  return source;
}

template <class T>
void DeleteAll(CObArray& list) {
  // T must be the type the list was filled with, as the cast is unchecked. The pointers stay
  // listed until RemoveAll, so the list must not be used while this loop runs.
  for (INT_PTR i = list.GetSize(); i-- > 0;) delete static_cast<T*>(list.GetAt(i));
  list.RemoveAll();
}

// Compares addresses without touching the object, and counts down so that neighbouring duplicates
// are not skipped.
void RemoveEvery(CObArray& list, const CObject* object) {
  for (INT_PTR i = list.GetSize(); i-- > 0;)
    if (list.GetAt(i) == object) list.RemoveAt(i);
}

BOOL Lists(const CObArray& list, const CObject* object) {
  for (INT_PTR i = list.GetSize(); i-- > 0;)
    if (list.GetAt(i) == object) return TRUE;
  return FALSE;
}

// Keeps the working lists free of nulls and duplicates, so their users can cast and follow the
// entries unchecked. The search is linear.
void AddOnce(CObArray& list, CObject* object) {
  if (object != nullptr && !Lists(list, object)) list.Add(object);
}

BOOL IsLine(const CSchemaPart* object) {
  return object != nullptr &&
         (object->GetType() == QS_TYPE_WIRE || object->GetType() == QS_TYPE_BUS);
}

BOOL IsRemark(BYTE type) {
  return type == QS_TYPE_SHEETLINE || type == QS_TYPE_SHEETARC || type == QS_TYPE_SHEETRECT;
}

BOOL IsText(BYTE type) {
  return type == QS_TYPE_TEXT || type == QS_TYPE_ATTRIBUTE;
}

// The process part of the document values: random per run, so that data
// another process put on the clipboard names none of this run's documents.
DWORD ProcessPart() {
  // Drawn once and kept for the run. Zero is replaced because XOR with it would leave the bare
  // serial, and serials start at 1 in each process.
  static const DWORD part = [] {
    std::random_device device;
    DWORD value = static_cast<DWORD>(device());
    return value != 0 ? value : 0x5EED5EEDu;
  }();
  return part;
}

// Writes the count, then the elements; ReadList expects this order.
void WriteList(CArchive& ar, const CObArray& list) {
  ar.WriteCount(static_cast<DWORD_PTR>(list.GetSize()));
  for (INT_PTR i = 0; i < list.GetSize(); ++i) ar.WriteObject(list.GetAt(i));
}

// Reads an object array into `list`. Elements of an owning list may appear
// in no other owning list of the store.
void ReadList(CArchive& ar, CObArray& list, const CRuntimeClass* cls,
              std::unordered_set<const CObject*>* owned) {
  // With an owned set the elements are read as the store's own. Without one they are references to
  // objects held elsewhere: nulls are skipped and a repeated element rejects the data.
  const DWORD_PTR count = ar.ReadCount(kMaxElements, kMinReferenceBytes);
  for (DWORD_PTR i = 0; i < count; ++i) {
    if (owned != nullptr) {
      // The store owns these: each is new here or was only named before.
      CObject* element = ar.ReadOwned(cls);
      list.Add(element);
      owned->insert(element);
      continue;
    }
    CObject* element = ar.ReadReference(cls);
    if (element == nullptr) continue;
    if (Lists(list, element))
      AfxThrowArchiveException(CArchiveException::badIndex, "a stored copy listed twice");
    list.Add(element);
  }
}

}  // namespace

CSelectionPictureSource::~CSelectionPictureSource() = default;

// Returns the former source, so a caller can put it back later. Null switches the clipboard
// picture off.
CSelectionPictureSource* SetSelectionPictureSource(CSelectionPictureSource* source) {
  CSelectionPictureSource* previous = PictureSource();
  PictureSource() = source;
  return previous;
}

// --- Life ---

CStoreObject::CStoreObject() = default;

CStoreObject::~CStoreObject() {
  Clear();
}

// Gives each document a value that lasts for this run; null gives 0. With a process part of 0x10,
// the first document asked for gets serial 1 and the value 0x11, the second gets serial 2 and
// 0x12.
DWORD CStoreObject::GetDocumentIdentity(const CPardoDoc* document) {
  if (document == nullptr) return 0;
  static DWORD lastSerial = 0;
  // The serial is handed out on the first request, so a document passed as const still has this
  // one field written.
  auto* doc = const_cast<CPardoDoc*>(document);
  if (doc->m_nStoreSerial == 0) doc->m_nStoreSerial = ++lastSerial;
  // Distinct serials give distinct values: the process part is XORed in.
  return ProcessPart() ^ doc->m_nStoreSerial;
}

// --- Copying ---

void CStoreObject::CopySelection(CObArray* objects, CObArray* texts, CPardoDoc* document,
                                 CSheet* sheet, BOOL keepCopies) {
  // Collects what the selection refers to, then copies it list by list so that the copies point at
  // each other and not at the document. The selected objects themselves are neither moved nor
  // changed, apart from the store numbers given to their points.
  m_pDocument = document;
  Shell().SetActiveDocument(document);
  Clear();
  if (texts != nullptr)
    for (INT_PTR i = 0; i < texts->GetSize(); ++i)
      if (texts->GetAt(i) != nullptr) m_floating.Add(texts->GetAt(i));
  if (objects != nullptr) {
    for (INT_PTR i = 0; i < objects->GetSize(); ++i) {
      auto* object = dynamic_cast<CSchemaPart*>(objects->GetAt(i));
      if (object == nullptr) continue;
      m_floating.Add(object);
      if (object->GetType() == QS_TYPE_SYMBOLPART)
        CollectPart(static_cast<CSymbolPart*>(object));
      else if (IsLine(object))
        CollectLineConnections(object);
    }
    // The order of these steps is binding. Points are numbered and copied first because nets,
    // parts and lines find their copies by number. Shapes precede symbols and sheets, which look
    // them up by name, and both precede the parts, which need the copy of their owner.
    CollectSheetConnections(objects, sheet);
    NumberConnections();
    CopyShapes();
    CopySymbols();
    CopyNets();
    RecordSheetConnections();
    CopySheets();
    CopyObjects();
    m_nSourceDocument = GetDocumentIdentity(document);
  }
  // The archive in m_file is what remains: Clear empties the lists but does not touch the file,
  // and LoadArchive can bring the copies back from it.
  if (!keepCopies) {
    WriteArchive();
    Clear();
  }
}

// Notes what a part needs in order to be rebuilt: the points at its pins with their nets, its
// symbol or sub-sheet, and the shape of that owner. For a sub-sheet it goes on through the
// contents, which may lead back here for inner blocks.
void CStoreObject::CollectPart(CSymbolPart* part) {
  CSymbol* symbol = part != nullptr ? part->GetOwner() : nullptr;
  if (symbol == nullptr) return;
  for (int i = 0; i < part->GetPartPinCount(); ++i)
    if (CSymbolPartPin* pin = part->GetPartPin(i)) CollectConnection(pin->GetConnectionPoint());
  if (symbol->GetType() == QS_TYPE_SHEET) {
    auto* sheet = static_cast<CSheet*>(symbol);
    if (Lists(m_collectedSheets, sheet)) return;
    // Listed before its contents are walked: a damaged hierarchy that
    // contains itself must not recurse for ever.
    m_collectedSheets.Add(sheet);
    CollectSheetContents(sheet);
  } else {
    // A second part of the same symbol adds its pin points above, but the symbol and its shape are
    // already noted.
    if (Lists(m_collectedSymbols, symbol)) return;
    m_collectedSymbols.Add(symbol);
  }
  if (symbol->GetShape() != nullptr) AddOnce(m_collectedShapes, symbol->GetShape());
}

void CStoreObject::CollectLineConnections(CSchemaPart* line) {
  for (int i = 0; i < line->GetConnectionCount(); ++i) CollectConnection(line->GetConnection(i));
}

void CStoreObject::CollectSheetContents(CSheet* sheet) {
  for (int i = 0; i < sheet->GetObjectCount(); ++i) {
    CSchemaPart* object = sheet->GetObjectAt(i);
    if (object == nullptr) continue;
    if (object->GetType() == QS_TYPE_SYMBOLPART)
      CollectPart(static_cast<CSymbolPart*>(object));
    else if (IsLine(object))
      CollectLineConnections(object);
  }
  // Picks up points that no pin or line of the sheet led to; those already collected are ignored.
  for (int i = 0; i < sheet->GetPointCount(); ++i) CollectConnection(sheet->GetPoint(i));
}

// The place a point gets in this list becomes its store number, so a point must not be listed
// twice.
void CStoreObject::CollectConnection(CConnection* point) {
  if (point == nullptr || Lists(m_collectedPoints, point)) return;
  m_collectedPoints.Add(point);
  if (point->GetNet() != nullptr) AddOnce(m_collectedNets, point->GetNet());
}

// Separates the points lying on the source sheet itself from those inside copied sub-sheets.
// Without a sheet, the pins of the first object supply them, provided that it is a part.
void CStoreObject::CollectSheetConnections(CObArray* objects, CSheet* sheet) {
  if (sheet != nullptr) {
    // A hash set keeps the test cheap when both the sheet and the selection have many points.
    std::unordered_set<const CConnection*> onSheet;
    for (int i = 0; i < sheet->GetPointCount(); ++i) onSheet.insert(sheet->GetPoint(i));
    for (INT_PTR i = 0; i < m_collectedPoints.GetSize(); ++i)
      if (onSheet.count(static_cast<CConnection*>(m_collectedPoints.GetAt(i))) != 0)
        AddOnce(m_sheetPoints, m_collectedPoints.GetAt(i));
    return;
  }
  if (objects == nullptr || objects->GetSize() == 0) return;
  auto* first = dynamic_cast<CSymbolPart*>(objects->GetAt(0));
  if (first == nullptr) return;
  for (int i = 0; i < first->GetPartPinCount(); ++i)
    if (CSymbolPartPin* pin = first->GetPartPin(i))
      AddOnce(m_sheetPoints, pin->GetConnectionPoint());
}

// The copy takes position, number and active state, but no net or objects; later steps link those.
// The hold keeps the memory valid until ReleasePointCopies, even if the point ends earlier.
CConnection* CStoreObject::NewPointCopy(const CConnection& source) {
  auto* copy = new CConnection;
  copy->SetPosition(source.GetX(), source.GetY());
  copy->SetStoreNumber(source.GetStoreNumber());
  copy->SetActive(source.IsActive());
  m_pointCopies.Add(copy);
  m_pointHolds.emplace_back(copy);
  return copy;
}

void CStoreObject::NumberConnections() {
  for (INT_PTR i = 0; i < m_collectedPoints.GetSize(); ++i) {
    auto* point = static_cast<CConnection*>(m_collectedPoints.GetAt(i));
    // Set before the copy is made, as NewPointCopy takes the number over from its source. Point i
    // and its copy both carry i, which is also the copy's place in m_pointCopies.
    point->SetStoreNumber(static_cast<DWORD>(i));
    NewPointCopy(*point);
  }
}

void CStoreObject::CopyShapes() {
  for (INT_PTR i = 0; i < m_collectedShapes.GetSize(); ++i) {
    auto* copy = new CShape;
    copy->CopyFrom(*static_cast<CShape*>(m_collectedShapes.GetAt(i)));
    m_shapeCopies.Add(copy);
  }
}

void CStoreObject::CopySymbols() {
  for (INT_PTR i = 0; i < m_collectedSymbols.GetSize(); ++i) {
    const auto* source = static_cast<CSymbol*>(m_collectedSymbols.GetAt(i));
    auto* copy = new CSymbol;
    // Listed before it is filled, so that Clear can free it if a later step throws.
    m_symbolCopies.Add(copy);
    copy->CopyFrom(*source, FALSE);
    copy->SetRefdes(source->GetRefText(), nullptr, FALSE);
    // The symbol copy must refer to the store's shape copy. A pointer to the document's shape
    // could outlive that shape.
    copy->SetShape(source->GetShape() != nullptr ? FindShapeCopy(source->GetShape()->GetName())
                                                 : nullptr);
    copy->SetSymbolId(source->GetSymbolId());
    // The slots start empty. CopyPart fills those whose parts were selected or stand on a copied
    // sub-sheet, so a symbol copy may keep gaps.
    copy->InitPartSlots(source->GetPartCount());
  }
}

// Copies name and number, but links just the points that were collected; the rest of a net that
// runs beyond the selection stays behind.
void CStoreObject::CopyNets() {
  std::unordered_set<const CConnection*> collected;
  for (INT_PTR i = 0; i < m_collectedPoints.GetSize(); ++i)
    collected.insert(static_cast<CConnection*>(m_collectedPoints.GetAt(i)));
  for (INT_PTR i = 0; i < m_collectedNets.GetSize(); ++i) {
    const auto* source = static_cast<CNet*>(m_collectedNets.GetAt(i));
    auto* copy = new CNet;
    m_netCopies.Add(copy);
    copy->SetName(source->GetName());
    copy->SetNumber(source->GetNumber());
    for (int p = 0; p < source->GetConnectionCount(); ++p) {
      CConnection* point = source->GetConnection(p);
      // Membership is tested and not the number: an uncollected point may still carry a number
      // from an earlier copy and would then lead to an unrelated point.
      if (point == nullptr || collected.count(point) == 0) continue;
      copy->AddConnection(FindConnectionCopy(point->GetStoreNumber()), TRUE);
    }
  }
}

// Numbers are kept because they go into the archive, while the pointers in m_sheetPoints are
// dropped by Clear.
void CStoreObject::RecordSheetConnections() {
  for (INT_PTR i = 0; i < m_sheetPoints.GetSize(); ++i)
    m_sheetNumbers.Add(static_cast<CConnection*>(m_sheetPoints.GetAt(i))->GetStoreNumber());
}

void CStoreObject::CopySheets() {
  std::vector<std::pair<const CSheet*, CSheet*>> made;
  for (INT_PTR i = 0; i < m_collectedSheets.GetSize(); ++i) {
    const auto* source = static_cast<CSheet*>(m_collectedSheets.GetAt(i));
    auto* copy = new CSheet;
    m_sheetCopies.Add(copy);
    copy->SetTransactionHandle(-1);
    copy->CopyFrom(*source);
    copy->SetRefdes(source->GetRefText(), nullptr, FALSE);
    copy->SetShape(source->GetShape() != nullptr ? FindShapeCopy(source->GetShape()->GetName())
                                                 : nullptr);
    copy->SetSymbolId(source->GetSymbolId());
    copy->InitPartSlots(source->GetPartCount());
    made.emplace_back(source, copy);
  }
  // A second pass, because a block on one sheet may belong to another copied sheet; CopyPart can
  // find that owner when the sheet copies are all listed.
  for (auto& [source, copy] : made) CopySheetObjects(*source, *copy);
}

// Makes a part with its pins and ties it to the copy of its owner, or returns null when the owner
// has no copy or no free slot. With pointsByNumberOnly, as for parts inside sub-sheets, pins get
// listed point copies or none.
CSymbolPart* CStoreObject::CopyPart(const CSymbolPart& source, BOOL pointsByNumberOnly) {
  if (source.GetOwner() == nullptr) return nullptr;
  CSymbol* owner = FindSymbolCopy(source.GetOwner()->GetSymbolId());
  if (owner == nullptr) return nullptr;
  int slot = GetPartIndex(&source);
  if (owner->GetPart(slot) != nullptr) {
    // Two stored parts claim one slot: the later one takes a free slot.
    slot = -1;
    // With slots 0 and 2 of three taken, a second part claiming slot 0 goes to slot 1. With no gap
    // left the part is not copied.
    for (int k = 0; k < owner->GetPartCount() && slot < 0; ++k)
      if (owner->GetPart(k) == nullptr) slot = k;
    if (slot < 0) return nullptr;
  }
  auto* copy = new CSymbolPart;
  copy->CopyFrom(source, FALSE);
  copy->SetOwner(owner);
  CShape* shape = owner->GetShape();
  const int gate = GetGateIndex(&source);
  // GetGateIndex never returns a negative value, so the upper bound is enough. A gate the shape
  // copy lacks leaves the part without a sub-shape.
  CSubShape* subShape =
      shape != nullptr && gate < shape->GetSubShapeCount() ? shape->GetSubShape(gate) : nullptr;
  copy->SetSubShape(subShape);
  owner->SetPart(slot, copy);
  for (int j = 0; j < copy->GetPartPinCount(); ++j) {
    CSymbolPartPin* pin = copy->GetPartPin(j);
    const CSymbolPartPin* sourcePin = source.GetPartPin(j);
    if (pin == nullptr || sourcePin == nullptr) continue;
    pin->SetPart(copy);
    CConnection* from = sourcePin->GetConnectionPoint();
    CConnection* point = nullptr;
    if (from != nullptr) {
      // A selected part's point without a net gets a point of its own, carrying the number of the
      // source but listed in no copy list. Otherwise the shared copy is looked up, so that
      // whatever met at that point still meets in the store.
      if (pointsByNumberOnly || from->GetNet() != nullptr) {
        point = FindConnectionCopy(from->GetStoreNumber());
      } else {
        point = new CConnection;
        point->SetPosition(from->GetX(), from->GetY());
        point->SetStoreNumber(from->GetStoreNumber());
        point->SetActive(from->IsActive());
      }
    }
    pin->SetConnection(point);
    // The link needs both directions: the pin knows its point, and the point counts the pin among
    // its objects, which keeps ReleasePointCopies from ending it.
    if (point != nullptr) point->AddObject(pin);
    // Pins are matched to shape pins by position. A part with more pins than the sub-shape leaves
    // the extra ones without a shape pin.
    pin->SetShapePin(subShape != nullptr && j < subShape->GetPinCount() ? subShape->GetPin(j)
                                                                        : nullptr);
  }
  return copy;
}

// Used for lines inside sub-sheets, where a bus stays a bus. Selected lines are copied by
// CopyObjects instead.
CSchemaPart* CStoreObject::CopyLine(const CSchemaPart& source) {
  const auto& line = static_cast<const CWire&>(source);
  CWire* copy = source.GetType() == QS_TYPE_BUS ? new CBus : new CWire;
  copy->CopyGeometry(line);
  // The qualified call bypasses any override and counts the attributes held by the base class
  // itself.
  for (int i = 0; i < line.CSchemaAttributePart::GetAttributeCount(); ++i)
    copy->AddAttribute(line.CSchemaAttributePart::GetAttribute(i));
  // The copy is joined to point copies by number, so two lines that met at one source point meet
  // at one copy again.
  for (int i = 0; i < line.GetConnectionCount(); ++i)
    if (CConnection* point = line.GetConnection(i))
      copy->AddConnection(FindConnectionCopy(point->GetStoreNumber()));
  return copy;
}

// Fills a sheet copy after the symbols and sheets have been copied. Parts and lines are linked to
// the store's copies, other objects are cloned, and the points are listed last by number.
void CStoreObject::CopySheetObjects(const CSheet& source, CSheet& copy) {
  CSuspendRecording suspend(&copy);
  for (int i = 0; i < source.GetObjectCount(); ++i) {
    CSchemaPart* object = source.GetObjectAt(i);
    if (object == nullptr) continue;
    CSchemaPart* made = nullptr;
    if (object->GetType() == QS_TYPE_SYMBOLPART)
      made = CopyPart(*static_cast<CSymbolPart*>(object), TRUE);
    else if (IsLine(object))
      made = CopyLine(*object);
    else
      made = object->Clone();
    // A part whose owner has no copy yields null and is left out of the sheet.
    if (made != nullptr) copy.AddObject(made);
  }
  for (int i = 0; i < source.GetPointCount(); ++i)
    if (CConnection* point = source.GetPoint(i))
      copy.AddConnection(FindConnectionCopy(point->GetStoreNumber()));
}

void CStoreObject::CopyObjects() {
  // The floating selection holds the texts first.
  for (INT_PTR i = 0; i < m_floating.GetSize(); ++i) {
    // Sorts the floating objects by type into the copy lists, from which the archive is written.
    // Types that match no branch are not copied.
    auto* object = static_cast<CSchemaPart*>(m_floating.GetAt(i));
    const BYTE type = object->GetType();
    if (type == QS_TYPE_SYMBOLPART) {
      if (CSymbolPart* copy = CopyPart(*static_cast<CSymbolPart*>(object), FALSE))
        m_partCopies.Add(copy);
    } else if (type == QS_TYPE_WIRE || type == QS_TYPE_BUS) {
      // Buses travel as plain wires; the rebuild makes buses of them.
      auto* copy = new CWire;
      const auto& line = static_cast<const CWire&>(*object);
      copy->CopyGeometry(line);
      for (int a = 0; a < line.CSchemaAttributePart::GetAttributeCount(); ++a)
        copy->AddAttribute(line.CSchemaAttributePart::GetAttribute(a));
      for (int p = 0; p < line.GetConnectionCount(); ++p)
        if (CConnection* point = line.GetConnection(p))
          copy->AddConnection(FindConnectionCopy(point->GetStoreNumber()));
      (type == QS_TYPE_WIRE ? m_wireCopies : m_busCopies).Add(copy);
    } else if (IsRemark(type)) {
      // Clone is enough here: a remark has no connections and refers to no symbol or net.
      m_remarkCopies.Add(object->Clone());
    } else if (IsText(type)) {
      m_textCopies.Add(object->Clone());
    }
  }
}

// --- Archive ---

void CStoreObject::Serialize(CArchive& ar) {
  // Both halves must keep the same order of lists. Points come first, so that objects read later
  // can refer to points already held, and the reserved list keeps its place in the stream between
  // the buses and the numbers.
  if (ar.IsStoring()) {
    ar << m_nSourceDocument;
    WriteList(ar, m_pointCopies);
    WriteList(ar, m_textCopies);
    WriteList(ar, m_shapeCopies);
    WriteList(ar, m_symbolCopies);
    WriteList(ar, m_netCopies);
    WriteList(ar, m_sheetCopies);
    WriteList(ar, m_partCopies);
    WriteList(ar, m_wireCopies);
    WriteList(ar, m_busCopies);
    WriteList(ar, m_reserved);
    ar.WriteCount(static_cast<DWORD_PTR>(m_sheetNumbers.GetSize()));
    for (INT_PTR i = 0; i < m_sheetNumbers.GetSize(); ++i) ar << m_sheetNumbers.GetAt(i);
    WriteList(ar, m_remarkCopies);
    return;
  }
  std::unordered_set<const CObject*> owned;
  ar >> m_nSourceDocument;
  // Each point copy is held as soon as it is read, so that a failure
  // further on still ends it.
  const DWORD_PTR points = ar.ReadCount(kMaxElements, kMinReferenceBytes);
  for (DWORD_PTR i = 0; i < points; ++i) {
    // Held, not owned: a point copy ends with what meets there, or with
    // the sheet copy that lists it.
    auto* point = static_cast<CConnection*>(ar.ReadReference(RUNTIME_CLASS(CConnection)));
    // Refused before it is listed or held, so a point never gets two entries.
    if (point == nullptr || Lists(m_pointCopies, point))
      AfxThrowArchiveException(CArchiveException::badIndex, "a point copy missing or listed twice");
    m_pointCopies.Add(point);
    m_pointHolds.emplace_back(point);
    ar.LeaveToUsers(point, FALSE);
  }
  ReadList(ar, m_textCopies, RUNTIME_CLASS(CVlText), &owned);
  ReadList(ar, m_shapeCopies, RUNTIME_CLASS(CShape), &owned);
  ReadList(ar, m_symbolCopies, RUNTIME_CLASS(CSymbol), &owned);
  ReadList(ar, m_netCopies, RUNTIME_CLASS(CNet), &owned);
  ReadList(ar, m_sheetCopies, RUNTIME_CLASS(CSheet), &owned);
  // Read as references, because the parts belong to the slots of the symbol copies.
  // CheckLoadedCopies verifies afterwards that each one really sits in such a slot.
  ReadList(ar, m_partCopies, RUNTIME_CLASS(CSymbolPart), nullptr);
  ReadList(ar, m_wireCopies, RUNTIME_CLASS(CWire), &owned);
  // The class is CWire because CopyObjects stores selected buses as plain wires; the list they
  // stand in is what marks them as buses.
  ReadList(ar, m_busCopies, RUNTIME_CLASS(CWire), &owned);
  if (ar.ReadCount(kMaxElements, kMinReferenceBytes) != 0)
    AfxThrowArchiveException(CArchiveException::badSchema, "a store with reserved entries");
  const DWORD_PTR numbers = ar.ReadCount(kMaxElements, kMinNumberBytes);
  for (DWORD_PTR i = 0; i < numbers; ++i) {
    DWORD number = 0;
    ar >> number;
    m_sheetNumbers.Add(number);
  }
  // Reads any schema part here; CheckLoadedCopies then refuses types other than line, arc and
  // rectangle.
  ReadList(ar, m_remarkCopies, RUNTIME_CLASS(CSchemaPart), &owned);
}

void CStoreObject::WriteArchive() {
  // Cut to nothing first, so that a shorter archive leaves no tail of a longer one behind it.
  m_file.SetLength(0);
  m_file.Seek(0, CFile::begin);
  CArchive ar(&m_file, CArchive::store);
  ar.m_pDocument = m_pDocument;
  Serialize(ar);
  // Closing flushes the archive's buffer into the memory file; before that the file may be
  // incomplete.
  ar.Close();
}

// Replaces the copies with those read from m_file, which itself is left unchanged. TRUE means that
// the stream was read whole, holds something and passed CheckLoadedCopies. After FALSE the store
// is empty.
BOOL CStoreObject::LoadArchive(BOOL detached) {
  Clear();
  if (m_file.GetLength() == 0) return FALSE;
  m_file.Seek(0, CFile::begin);
  BOOL read = FALSE;
  std::vector<CObject*> unadopted;
  {
    // Detached: no design is current while the bytes are read, so that
    // objects of a damaged stream that end half read touch no document's
    // points, nets or fonts. Emptying follows with the design current
    // again, which ends the points the copies let go of.
    std::unique_ptr<CActiveDocumentScope> none;
    // A pointer makes the scope optional: it exists just for a detached read, and ends with this
    // block before any failed objects are cleaned up below.
    if (detached) none = std::make_unique<CActiveDocumentScope>(nullptr);
    try {
      // Objects read meanwhile take the fonts of the current document; the
      // font carriers read go with the scope.
      CCloningScope cloning;
      // Declared inside the outer try, so that the inner handler can still ask the archive for
      // what it read. The outer handler takes what is thrown beyond that, and read then stays
      // FALSE.
      CArchive ar(&m_file, CArchive::load);
      ar.m_pDocument = detached ? nullptr : m_pDocument;
      ar.KeepFailedObjects(TRUE);
      try {
        Serialize(ar);
        // A link the stream gave on one side only is taken out first.
        MendReadLinks(ar);
        // Every object read through a reference must be one of the copies.
        ar.CheckAllAdopted();
        // Set as the last step, so a failed link repair or adoption check counts as a failed read.
        read = TRUE;
      } catch (const CException&) {
        MendReadLinks(ar);
        // Has to be fetched while the archive still exists; the objects are sorted into the lists
        // after the block.
        unadopted = ar.TakeUnadopted();
      }
    } catch (const CException&) {
    }
  }
  if (!read) {
    // Objects reachable from the copies are claimed first, then those the archive alone knew.
    // Clear frees what the copy lists hold, so an object that joined no list would be lost.
    TakeOverReadObjects();
    std::vector<std::unique_ptr<CObject>> strays;
    TakeOverUnadopted(unadopted, strays);
    vl_detail::DeleteEachOnce(strays);
    Clear();
    return FALSE;
  }
  // Recorded point numbers alone do not make a store: with no copy in any of these lists there is
  // nothing to rebuild.
  const BOOL empty = m_pointCopies.IsEmpty() && m_textCopies.IsEmpty() && m_shapeCopies.IsEmpty() &&
                     m_symbolCopies.IsEmpty() && m_netCopies.IsEmpty() && m_sheetCopies.IsEmpty() &&
                     m_partCopies.IsEmpty() && m_wireCopies.IsEmpty() && m_busCopies.IsEmpty() &&
                     m_remarkCopies.IsEmpty();
  if (empty || !CheckLoadedCopies()) {
    Clear();
    return FALSE;
  }
  return TRUE;
}

void CStoreObject::TakeOverUnadopted(const std::vector<CObject*>& unadopted,
                                     std::vector<std::unique_ptr<CObject>>& strays) {
  // What the archive still held joins the copy list of its kind unless a
  // list has it already; what has no list ends after the copies.
  std::unordered_set<const CObject*> known;
  for (const CObArray* list :
       {&m_pointCopies, &m_textCopies, &m_shapeCopies, &m_symbolCopies, &m_netCopies,
        &m_sheetCopies, &m_partCopies, &m_wireCopies, &m_busCopies, &m_remarkCopies})
    for (INT_PTR i = 0; i < list->GetSize(); ++i) known.insert(list->GetAt(i));
  for (CObject* object : unadopted) {
    // The insertion both tests and records, so an object given twice, or one already in a list, is
    // taken once.
    if (!known.insert(object).second) continue;
    // Sheets are tested before symbols because a sheet is a symbol too and would otherwise land in
    // the wrong list.
    if (dynamic_cast<CSheet*>(object) != nullptr) {
      m_sheetCopies.Add(object);
    } else if (dynamic_cast<CSymbol*>(object) != nullptr) {
      m_symbolCopies.Add(object);
    } else if (dynamic_cast<CShape*>(object) != nullptr) {
      m_shapeCopies.Add(object);
    } else if (dynamic_cast<CNet*>(object) != nullptr) {
      m_netCopies.Add(object);
    } else if (dynamic_cast<CSymbolPart*>(object) != nullptr) {
      m_partCopies.Add(object);
    } else if (dynamic_cast<CWire*>(object) != nullptr) {
      m_wireCopies.Add(object);
    } else if (auto* point = dynamic_cast<CConnection*>(object)) {
      m_pointCopies.Add(point);
      // Listing a point is not enough: ReleasePointCopies works through the holds and then just
      // empties the list.
      m_pointHolds.emplace_back(point);
    } else {
      strays.emplace_back(object);
    }
  }
}

// Walks outwards from the points with three stacks: points lead to nets, sheets, pins and lines,
// parts to their owners and pin points, owners to their shapes, parts and sheet contents. What is
// found on the way joins a copy list.
void CStoreObject::TakeOverReadObjects() {
  // Reading stopped half way: the objects the point copies read so far
  // lead to (their symbols, sub-sheets, shapes, nets and lines) have no
  // owner yet. They join the copy lists, so that emptying ends them.
  std::unordered_set<const CObject*> known;
  auto note = [&](const CObArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) known.insert(list.GetAt(i));
  };
  for (const CObArray* list :
       {&m_pointCopies, &m_textCopies, &m_shapeCopies, &m_symbolCopies, &m_netCopies,
        &m_sheetCopies, &m_partCopies, &m_wireCopies, &m_busCopies, &m_remarkCopies})
    note(*list);
  // True means that the object is seen for the first time. The callers push it on a stack in that
  // case alone, which ends the walk even when objects refer to each other in a circle.
  auto take = [&](CObArray& list, CObject* object) {
    if (object == nullptr || !known.insert(object).second) return false;
    list.Add(object);
    return true;
  };
  // Lines are just noted during the walk, since whether a sheet holds them can be told when all
  // the sheets are known.
  std::vector<CWire*> lines;
  std::vector<CSymbol*> owners;
  std::vector<CConnection*> points;
  for (INT_PTR i = 0; i < m_pointCopies.GetSize(); ++i)
    points.push_back(static_cast<CConnection*>(m_pointCopies.GetAt(i)));
  auto takePoint = [&](CConnection* point) {
    if (point != nullptr && known.insert(point).second) {
      m_pointCopies.Add(point);
      m_pointHolds.emplace_back(point);
      points.push_back(point);
    }
  };
  std::vector<CSymbolPart*> parts;
  auto takePart = [&](CSymbolPart* part) {
    if (part != nullptr && take(m_partCopies, part)) parts.push_back(part);
  };
  auto takeOwner = [&](CSymbol* symbol) {
    if (symbol == nullptr) return;
    auto* sheet = dynamic_cast<CSheet*>(symbol);
    if (!take(sheet != nullptr ? m_sheetCopies : m_symbolCopies, symbol)) return;
    owners.push_back(symbol);
  };
  while (!points.empty() || !parts.empty() || !owners.empty()) {
    if (!points.empty()) {
      CConnection* point = points.back();
      points.pop_back();
      // The net's other points are followed once, when the net is first taken; later points of the
      // same net need not repeat it.
      if (point->GetNet() != nullptr && take(m_netCopies, point->GetNet()))
        for (int p = 0; p < point->GetNet()->GetConnectionCount(); ++p)
          takePoint(point->GetNet()->GetConnection(p));
      takeOwner(point->GetSheet());
      for (int o = 0; o < point->GetObjectCount(); ++o) {
        CSchemaAttributePart* object = point->GetObject(o);
        // A pin is not listed itself; it leads to its part, which has a list of its own.
        if (auto* pin = dynamic_cast<CSymbolPartPin*>(object)) takePart(pin->GetPart());
        if (auto* line = dynamic_cast<CWire*>(object)) lines.push_back(line);
      }
      continue;
    }
    if (!parts.empty()) {
      CSymbolPart* part = parts.back();
      parts.pop_back();
      takeOwner(part->GetOwner());
      for (int i = 0; i < part->GetPartPinCount(); ++i)
        if (CSymbolPartPin* pin = part->GetPartPin(i)) takePoint(pin->GetConnectionPoint());
      continue;
    }
    CSymbol* symbol = owners.back();
    owners.pop_back();
    if (symbol->GetShape() != nullptr) take(m_shapeCopies, symbol->GetShape());
    for (int k = 0; k < symbol->GetPartCount(); ++k) takePart(symbol->GetPart(k));
    if (auto* sheet = dynamic_cast<CSheet*>(symbol)) {
      for (int p = 0; p < sheet->GetPointCount(); ++p) takePoint(sheet->GetPoint(p));
      for (int o = 0; o < sheet->GetObjectCount(); ++o)
        if (auto* part = dynamic_cast<CSymbolPart*>(sheet->GetObjectAt(o))) takePart(part);
    }
  }
  // Sheets hold the lines of their stores; the others are the store's.
  for (CWire* line : lines) {
    BOOL held = FALSE;
    for (INT_PTR i = 0; i < m_sheetCopies.GetSize() && !held; ++i)
      held = static_cast<CSheet*>(m_sheetCopies.GetAt(i))->ContainsObject(line);
    // A line noted through two of its points is taken once, as the known set refuses it the second
    // time.
    if (!held) take(m_wireCopies, line);
  }
  // No sheet read here may look into a parent that ends before it.
  for (INT_PTR i = 0; i < m_sheetCopies.GetSize(); ++i) {
    auto* sheet = static_cast<CSheet*>(m_sheetCopies.GetAt(i));
    if (sheet->GetParentSheet() != nullptr) sheet->SetDocument(nullptr);
  }
}

// Runs after a complete read and before the copies are used. It changes nothing: on FALSE the
// caller empties the store.
BOOL CStoreObject::CheckLoadedCopies() const {
  // Read data must form a store that only refers to its own copies, so
  // that emptying it frees each object once.
  std::unordered_set<const CObject*> shapes, owners;
  for (INT_PTR i = 0; i < m_shapeCopies.GetSize(); ++i) shapes.insert(m_shapeCopies.GetAt(i));
  // Also gathers the owners, so both lists must have passed through it before the parts below are
  // tested against them.
  auto checkOwner = [&](const CObArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      const auto* symbol = static_cast<const CSymbol*>(list.GetAt(i));
      // A shape outside the store's list would not be freed with it, and might end while the
      // symbol still points at it. No shape at all is accepted.
      if (symbol->GetShape() != nullptr && shapes.count(symbol->GetShape()) == 0) return FALSE;
      owners.insert(symbol);
    }
    return TRUE;
  };
  if (!checkOwner(m_symbolCopies) || !checkOwner(m_sheetCopies)) return FALSE;
  for (INT_PTR i = 0; i < m_sheetCopies.GetSize(); ++i) {
    const auto* sheet = static_cast<const CSheet*>(m_sheetCopies.GetAt(i));
    if (sheet->GetParentSheet() != nullptr) return FALSE;
    for (int o = 0; o < sheet->GetObjectCount(); ++o) {
      const CSchemaPart* object = sheet->GetObjectAt(o);
      if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
      const CSymbol* owner = static_cast<const CSymbolPart*>(object)->GetOwner();
      // Blocks on a sheet copy have to belong to a copied symbol or sheet, since Clear decides by
      // the slots of those which parts it must end itself.
      if (owner == nullptr || owners.count(owner) == 0) return FALSE;
    }
  }
  for (INT_PTR i = 0; i < m_partCopies.GetSize(); ++i) {
    const auto* part = static_cast<const CSymbolPart*>(m_partCopies.GetAt(i));
    const CSymbol* owner = part->GetOwner();
    if (owner == nullptr || owners.count(owner) == 0) return FALSE;
    BOOL held = FALSE;
    // Naming an owner is not enough; the owner must list the part too. A link on one side would
    // leave unclear who ends the part.
    for (int k = 0; k < owner->GetPartCount() && !held; ++k) held = owner->GetPart(k) == part;
    if (!held) return FALSE;
  }
  for (INT_PTR i = 0; i < m_textCopies.GetSize(); ++i) {
    const auto* text = static_cast<const CVlText*>(m_textCopies.GetAt(i));
    // The store deletes its text copies itself, so one that already belongs to another object is
    // refused.
    if (text->GetOwner() != nullptr) return FALSE;
  }
  for (INT_PTR i = 0; i < m_remarkCopies.GetSize(); ++i)
    if (!IsRemark(static_cast<const CSchemaPart*>(m_remarkCopies.GetAt(i))->GetType()))
      return FALSE;
  return TRUE;
}

// --- Clipboard ---

BOOL CStoreObject::CopyToClipboard(CWnd* window) {
  // Sends the archive and not the copies, so CopySelection must have run with keepCopies FALSE
  // before; an empty file gives FALSE.
  if (m_file.GetLength() == 0) return FALSE;
  const CLIPFORMAT format = CClipboardService::RegisterFormat(kClipboardFormat);
  std::vector<CClipboardService::Item> items;
  items.push_back({format, m_file.Data()});
  // The picture is an extra format for other programs. It goes out in the same SetData call as the
  // store's own data, and its absence does not stop the copy.
  if (window != nullptr && PictureSource() != nullptr) {
    std::vector<BYTE> png;
    // A picture that cannot be made is left out.
    if (PictureSource()->RenderSelectionPng(window, png) && !png.empty())
      items.push_back({CClipboardService::CF_PNG, std::move(png)});
  }
  return Clipboard().SetData(items);
}

// Brings the clipboard's bytes into m_file and no further: after TRUE the copies are still empty
// and have to be loaded from the file. On FALSE the file keeps its former contents.
BOOL CStoreObject::PasteFromClipboard() {
  Clear();
  const CLIPFORMAT format = CClipboardService::RegisterFormat(kClipboardFormat);
  if (!Clipboard().IsFormatAvailable(format)) return FALSE;
  CClipboardService::Bytes data;
  if (!Clipboard().GetData(format, data) || data.empty()) return FALSE;
  // CFile::Write takes a UINT length, so larger data is refused instead of being cut short by the
  // cast.
  if (data.size() > UINT_MAX) return FALSE;
  // Read into a scratch store first: the memory file keeps what it held
  // unless the data reads as a whole store.
  CStoreObject trial;
  trial.m_file.Write(data.data(), static_cast<UINT>(data.size()));
  if (!trial.LoadArchive(TRUE)) return FALSE;
  // The trial's copies served as the check alone; what is passed on is the raw data.
  trial.Clear();
  m_file.SetLength(0);
  m_file.Seek(0, CFile::begin);
  m_file.Write(data.data(), static_cast<UINT>(data.size()));
  return TRUE;
}

// --- New objects ---

CString CStoreObject::RenameShapeFor(CShape& shape, const CPardoDoc& document) {
  // Finds a name of the form base_number that is free in the document or held by an equal shape,
  // and leaves the shape carrying it. RES gives RES_1; RES_3 starts at RES_3 and goes on to RES_4
  // if a different shape holds that name.
  const CString name = shape.GetName();
  CString base = name;
  long long counter = 1;
  const int last = name.ReverseFind('_');
  if (last >= 0) {
    const CString tail = name.Mid(last + 1);
    const char* s = tail.GetString();
    while (*s != '\0' && std::isspace(static_cast<unsigned char>(*s))) ++s;
    if (*s != '\0') {
      // The counter comes from behind the last underscore but the base ends at the first, so A_B_7
      // continues as A_7. A tail without a number, as in RES_X, starts at RES_1.
      base = name.Left(name.Find('_'));
      const char* digits = s;
      if (*digits == '+' || *digits == '-') ++digits;
      if (std::isdigit(static_cast<unsigned char>(*digits))) {
        // Reads the sign and the leading digits, so 12b counts as 12. A number too large for long
        // long comes back as its limit and is then brought into int range.
        counter = std::strtoll(s, nullptr, 10);
        counter = std::clamp<long long>(counter, INT_MIN, INT_MAX);
      }
    }
  }
  for (;; ++counter) {
    CString candidate;
    candidate.Format("%s_%lld", base.GetString(), counter);
    // The shape takes the candidate before it is compared, because names count in the comparison.
    shape.SetName(candidate);
    const CShape* held = document.FindShape(candidate);
    if (held == nullptr || held->IsEqual(shape)) return candidate;
  }
}

CSymbolPart* CStoreObject::NewPart(CShape* shape, int gateIndex, CPardoDoc* document,
                                   CSheet* sheet) {
  // Hands out a part ready to be placed: settles the shape in the document, reuses a free part of
  // an existing symbol or adds a new symbol with a fresh reference, then gives the part its points
  // through AddPart. Null means that no part could be had.
  Clear();
  m_pDocument = document;
  m_pTargetSheet = sheet;
  if (shape == nullptr || document == nullptr) return nullptr;

  auto registerCopy = [&](const CString& name) -> CShape* {
    auto copy = std::make_unique<CShape>();
    copy->CopyFrom(*shape);
    copy->SetName(name);
    // Taken before AddShape, which receives the smart pointer by reference and may empty it.
    CShape* raw = copy.get();
    if (!document->AddShape(copy, name)) return nullptr;
    m_collectedShapes.Add(raw);
    return raw;
  };
  // Three cases follow: an unknown name is registered, an equal shape is shared, and a different
  // shape under the same name makes the new one take another name.
  CShape* chosen = document->FindShape(shape->GetName());
  if (chosen == nullptr) {
    chosen = registerCopy(shape->GetName());
  } else if (!chosen->IsEqual(*shape)) {
    const CString name = RenameShapeFor(*shape, *document);
    // RenameShapeFor may return a name that an equal shape already holds, so the document is asked
    // before another copy is registered.
    chosen = document->FindShape(name);
    if (chosen == nullptr) chosen = registerCopy(name);
  }
  if (chosen == nullptr) return nullptr;

  // Serves first as the pattern for finding a free part. If one is found, this symbol is discarded
  // on return; otherwise it becomes the new owner.
  auto symbol = std::make_unique<CSymbol>(chosen, document);
  CSymbolPart* freePart = nullptr;
  CSymbol* owner = document->FindSymbolWithFreePart(symbol.get(), gateIndex, freePart);
  CSymbolPart* part = nullptr;
  if (owner != nullptr && freePart != nullptr) {
    part = freePart;
    int slot = 0;
    for (int k = 0; k < owner->GetPartCount(); ++k)
      if (owner->GetPart(k) == part) slot = k;
    // Refreshes the reused part from the pattern's part in the same slot.
    if (CSymbolPart* pattern = symbol->GetPart(slot)) part->CopyFrom(*pattern, TRUE);
  } else {
    // A gate index outside the shape gives null, the search below then finds no part, and the
    // method returns null before a symbol is added.
    CSubShape* subShape = gateIndex >= 0 && gateIndex < chosen->GetSubShapeCount()
                              ? chosen->GetSubShape(gateIndex)
                              : nullptr;
    for (int k = 0; k < symbol->GetPartCount() && part == nullptr && subShape != nullptr; ++k)
      if (symbol->GetPart(k) != nullptr && symbol->GetPart(k)->GetSubShape() == subShape)
        part = symbol->GetPart(k);
    if (part == nullptr) return nullptr;
    const CString refdes =
        document->MakeRefDes(symbol.get(), sheet != nullptr ? sheet->GetRefdesStart() : 0, 0, 0);
    // Starts from the symbol's own reference text, so that its look and position carry over and
    // just the string changes.
    CVlText text;
    text.CopyFrom(symbol->GetRefText());
    text.SetText(refdes);
    symbol->SetRefdes(text, nullptr, FALSE);
    // Must be read before AddSymbol, which may take the symbol out of the smart pointer.
    owner = symbol.get();
    if (!document->AddSymbol(symbol, refdes)) return nullptr;
    m_collectedSymbols.Add(owner);
  }
  part->SetOwner(owner);
  owner->SetActiveVariant(document->GetActiveVariant());
  AddPart(part, document, sheet);
  // Noted until it stands on a sheet: if the store is emptied before that, DiscardUnplaced
  // detaches the part from its points and owner.
  m_unplacedParts.push_back(part);
  return part;
}

// Makes a part float: each pin that GetPinPosition yields gets a new connection of its own at that
// pin's place, and the part joins the floating selection.
void CStoreObject::AddPart(CSymbolPart* part, CPardoDoc* document, CSheet* sheet) {
  m_pDocument = document;
  m_pTargetSheet = sheet;
  if (part == nullptr) return;
  for (int i = 0; i < part->GetPartPinCount(); ++i) {
    CPoint at;
    CSymbolPartPin* pin = part->GetPinPosition(i, at);
    if (pin == nullptr) continue;
    // The pin's former connection is let go before the new one is set, so that the old point no
    // longer counts this pin.
    pin->DisconnectAt(0, nullptr);
    auto* point = new CConnection;
    point->SetPosition(at.x, at.y);
    point->SetSheet(sheet);
    pin->SetConnection(point);
    point->AddObject(pin);
    AddCollectedPoint(point);
    m_sheetPoints.Add(point);
  }
  m_floating.Add(part);
  // Marks the whole floating selection and not just the new part; MarkNetTargets tells the two
  // sides of a net apart by this state.
  for (INT_PTR i = 0; i < m_floating.GetSize(); ++i)
    static_cast<CSchemaPart*>(m_floating.GetAt(i))->SetState(1, nullptr, FALSE);
  m_nLive = 1;
}

CVlText* CStoreObject::AddAttributeCopy(const CVlText* attribute, CSheet* sheet) {
  if (attribute == nullptr) return nullptr;
  // Copied before Clear runs, since the attribute passed in may be one that the store itself is
  // about to delete.
  std::unique_ptr<CVlText> copy;
  const auto* keyed = dynamic_cast<const CVlAttribute*>(attribute);
  // The attribute class is kept only with a keyword; an attribute without one goes on as a plain
  // text.
  if (keyed != nullptr && !keyed->GetKeyword().IsEmpty()) {
    auto made = std::make_unique<CVlAttribute>();
    made->CopyFrom(*keyed);
    copy = std::move(made);
  } else {
    copy = std::make_unique<CVlText>();
    copy->CopyFrom(*attribute);
  }
  m_pTargetSheet = sheet;
  Clear();
  CVlText* raw = copy.release();
  m_floating.Add(raw);
  // From here the store is responsible for the raw pointer and deletes it on emptying, unless the
  // target sheet has taken it.
  m_unplacedObjects.push_back(raw);
  raw->SetState(1, nullptr, FALSE);
  m_nLive = 1;
  return raw;
}

// Makes a sheet of the given size and hands out its block as a floating part. The block's shape
// comes from the library, or else from the document. Null if there is no active document, no shape
// or no block.
CSheet* CStoreObject::NewSubSheet(const CSize& size, const CString& name, CSheet* sheet) {
  CPardoDoc* document = Shell().GetActiveDocument();
  m_pDocument = document;
  if (document == nullptr) return nullptr;
  const CPreferences& prefs = Shell().Preferences();
  CShape working;
  CString shapeName;
  if (LibraryConverter().LoadSymbol(prefs.SheetLibraryPath, prefs.SheetShapeName, working)) {
    shapeName = working.GetName();
  } else {
    // Without the library shape, the preferred name is used if the document holds it, and the
    // built-in name otherwise. If the document lacks that as well, no sub-sheet is made.
    shapeName = !prefs.SheetShapeName.IsEmpty() && document->FindShape(prefs.SheetShapeName)
                    ? prefs.SheetShapeName
                    : CString(CPardoDoc::kSheetShapeName);
    const CShape* held = document->FindShape(shapeName);
    if (held == nullptr) return nullptr;
    working.CopyFrom(*held);
  }
  // The shape takes each name it is compared under, as shape names count
  // in the comparison.
  CShape* chosen = nullptr;
  // Tries the plain name, then name_1, name_2 and so on, until a name is free or held by an equal
  // shape. An equal shape is shared, so repeated sub-sheets do not pile up copies.
  for (int counter = 0; chosen == nullptr; ++counter) {
    CString candidate = shapeName;
    if (counter > 0) candidate.Format("%s_%d", shapeName.GetString(), counter);
    working.SetName(candidate);
    CShape* held = document->FindShape(candidate);
    if (held == nullptr) {
      chosen = document->AddShapeCopy(working, candidate);
      if (chosen == nullptr) return nullptr;
      m_collectedShapes.Add(chosen);
    } else if (held->IsEqual(working)) {
      chosen = held;
    }
  }
  auto made = std::make_unique<CSheet>(chosen, document);
  made->SetName(name, TRUE);
  made->SetFrameRect(CVlRect(0, 0, size.cx, size.cy));
  m_pTargetSheet = sheet;
  Clear();
  CSymbolPart* block = made->GetSheetSymbolPart();
  // A shape without a gate gives no block to place: nothing to hand out.
  if (block == nullptr) return nullptr;
  // Ownership leaves the smart pointer after the last early return; before that the new sheet is
  // freed automatically.
  CSheet* raw = made.release();
  m_unplacedSheets.push_back(raw);
  AddPart(block, document, sheet);
  return raw;
}

// --- Emptying ---

void CStoreObject::AddCollectedPoint(CConnection* point) {
  if (point == nullptr) return;
  m_collectedPoints.Add(point);
  m_rebuiltByNumber.emplace(point->GetStoreNumber(), point);
}

// Keeps list and index in step. If points A and B both have number 7, the index names A; dropping
// A moves the entry to B, and dropping B leaves it alone.
void CStoreObject::DropCollectedPoint(INT_PTR index) {
  auto* point = static_cast<CConnection*>(m_collectedPoints.GetAt(index));
  m_collectedPoints.RemoveAt(index);
  auto found = m_rebuiltByNumber.find(point->GetStoreNumber());
  if (found != m_rebuiltByNumber.end() && found->second == point) {
    m_rebuiltByNumber.erase(found);
    for (INT_PTR i = 0; i < m_collectedPoints.GetSize(); ++i) {
      auto* other = static_cast<CConnection*>(m_collectedPoints.GetAt(i));
      if (other->GetStoreNumber() == point->GetStoreNumber()) {
        m_rebuiltByNumber.emplace(other->GetStoreNumber(), other);
        break;
      }
    }
  }
}

// Ends what was made for placing but never reached the target sheet. What the sheet contains by
// now belongs to it and is passed over.
void CStoreObject::DiscardUnplaced() {
  std::vector<CSheet*> sheets;
  // The members are emptied by the swap, so whatever is called back during the deletions finds no
  // half-processed list.
  sheets.swap(m_unplacedSheets);
  std::vector<CSchemaPart*> objects;
  objects.swap(m_unplacedObjects);
  CSheet* target = m_pTargetSheet;
  for (CSheet* sheet : sheets) {
    CSymbolPart* block = sheet->GetSheetSymbolPart();
    if (target != nullptr && block != nullptr && target->ContainsObject(block)) continue;
    // Taken out of the floating selection before the sheet is deleted, which would leave a
    // dangling entry there.
    RemoveEvery(m_floating, block);
    // Sheets placed inside it belong to the document: they leave it here,
    // their blocks taken out first so that nothing parks them for an undo.
    {
      CSuspendRecording quiet(sheet);
      for (int o = sheet->GetObjectCount(); o-- > 0;) {
        auto* part = dynamic_cast<CSymbolPart*>(sheet->GetObjectAt(o));
        auto* inner = part != nullptr ? dynamic_cast<CSheet*>(part->GetOwner()) : nullptr;
        // Ordinary parts and the sheet's own block are left for the deletion below; only blocks of
        // other sheets need taking out.
        if (inner == nullptr || inner == sheet) continue;
        sheet->RemoveObjectNoLog(part, nullptr);
        if (m_pDocument != nullptr) m_pDocument->RemoveSheet(inner, TRUE, FALSE);
      }
    }
    delete sheet;
  }
  std::vector<CSymbolPart*> parts;
  parts.swap(m_unplacedParts);
  for (CSymbolPart* part : parts) {
    if (target != nullptr && target->ContainsObject(part)) continue;
    RemoveEvery(m_floating, part);
    // The floating part gives up the points that AddPart made for it. The part itself is not
    // deleted, because its symbol was registered with the document.
    for (int i = 0; i < part->GetPartPinCount(); ++i)
      if (CSymbolPartPin* pin = part->GetPartPin(i)) pin->DisconnectAt(0, nullptr);
    part->SetOwner(nullptr);
  }
  for (CSchemaPart* object : objects) {
    if (target != nullptr && target->ContainsObject(object)) continue;
    RemoveEvery(m_floating, object);
    delete object;
  }
}

void CStoreObject::ReleasePointCopies() {
  // Point copies that no copy holds any more end here; the holds free the
  // ones that ended while held.
  for (CConnectionHold& hold : m_pointHolds) {
    CConnection* point = hold.Get();
    // A point that still has objects is left to them. One without any is detached from its net and
    // sheet before it is destroyed, so neither keeps a pointer to it.
    if (point != nullptr && !point->IsBeingDestroyed() && point->GetObjectCount() == 0) {
      if (point->GetNet() != nullptr) point->GetNet()->RemoveConnection(point);
      point->SetSheet(nullptr);
      CConnection::Destroy(point);
    }
  }
  // Must come last, as the holds keep the memory of ended points valid while the loop is looking
  // at them.
  m_pointHolds.clear();
  m_pointCopies.RemoveAll();
}

// Empties the store in dependency order and may be called at any time, also on an empty store. The
// archive in m_file stays, which is what lets LoadArchive start with this call.
void CStoreObject::Clear() {
  DiscardUnplaced();
  m_nLive = 0;
  ClearWorkingLists();

  // Parts in the stores of sub-sheet copies belong to symbol copies; any
  // part no symbol copy holds is the store's to end.
  std::unordered_set<const CSymbolPart*> slotted;
  auto noteSlots = [&](const CObArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      const auto* symbol = static_cast<const CSymbol*>(list.GetAt(i));
      for (int k = 0; k < symbol->GetPartCount(); ++k)
        if (symbol->GetPart(k) != nullptr) slotted.insert(symbol->GetPart(k));
    }
  };
  noteSlots(m_symbolCopies);
  noteSlots(m_sheetCopies);
  std::vector<CSymbolPart*> stray;
  auto noteStray = [&](CSymbolPart* part) {
    // A part may turn up both on a sheet copy and in m_partCopies; the search makes sure that it
    // is deleted once.
    if (slotted.count(part) == 0 && std::find(stray.begin(), stray.end(), part) == stray.end())
      stray.push_back(part);
  };
  for (INT_PTR i = 0; i < m_sheetCopies.GetSize(); ++i) {
    auto* sheet = static_cast<CSheet*>(m_sheetCopies.GetAt(i));
    sheet->SetTransactionHandle(-1);
    for (int o = sheet->GetObjectCount(); o-- > 0;) {
      CSchemaPart* object = sheet->GetObjectAt(o);
      if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
      // Parts are taken off the sheet before it is deleted, so that the sheet does not end
      // something a symbol copy owns.
      sheet->RemoveObjectNoLog(object, nullptr);
      noteStray(static_cast<CSymbolPart*>(object));
    }
  }
  for (INT_PTR i = 0; i < m_partCopies.GetSize(); ++i)
    noteStray(static_cast<CSymbolPart*>(m_partCopies.GetAt(i)));
  m_partCopies.RemoveAll();
  for (CSymbolPart* part : stray) {
    // Its owner must not find it in a slot it never held.
    part->SetOwner(nullptr);
    delete part;
  }

  // Lines and texts go first, then symbols, nets and sheets. Shapes follow their users, and the
  // points come at the end, when the copies that held them are gone.
  DeleteAll<CSchemaPart>(m_remarkCopies);
  DeleteAll<CWire>(m_wireCopies);
  DeleteAll<CWire>(m_busCopies);
  DeleteAll<CSchemaPart>(m_reserved);
  DeleteAll<CVlText>(m_textCopies);
  DeleteAll<CSymbol>(m_symbolCopies);
  DeleteAll<CNet>(m_netCopies);
  // Remembered because deleting a sheet can change which document is current; it is put back
  // straight afterwards.
  CPardoDoc* current = Shell().GetActiveDocument();
  DeleteAll<CSheet>(m_sheetCopies);
  CSheet::MakeDocumentCurrent(current);
  DeleteAll<CShape>(m_shapeCopies);
  m_sheetNumbers.RemoveAll();
  ReleasePointCopies();
  m_renameOld.RemoveAll();
  m_renameNew.RemoveAll();
  m_targetShapes.clear();
}

// These lists merely refer to objects owned by the document, a sheet or the copy lists, so they
// are emptied without deleting anything.
void CStoreObject::ClearWorkingLists() {
  m_collectedShapes.RemoveAll();
  m_collectedSymbols.RemoveAll();
  m_collectedSheets.RemoveAll();
  m_collectedNets.RemoveAll();
  m_collectedPoints.RemoveAll();
  m_rebuiltByNumber.clear();
  m_sheetPoints.RemoveAll();
  m_floating.RemoveAll();
}

// For an object that is leaving by another way: the store must neither use it again nor delete it.
// The copy lists are not searched, as they hold the store's own objects.
void CStoreObject::Forget(CSchemaPart* object) {
  RemoveEvery(m_collectedShapes, object);
  RemoveEvery(m_collectedSymbols, object);
  RemoveEvery(m_floating, object);
  RemoveEvery(m_collectedSheets, object);
  // Whoever removed it owns it now.
  std::erase(m_unplacedObjects, object);
  // For an object of another class the cast gives null, which matches no entry, since null is
  // never added to these lists.
  std::erase(m_unplacedSheets, dynamic_cast<CSheet*>(object));
  std::erase(m_unplacedParts, dynamic_cast<CSymbolPart*>(object));
}

void CStoreObject::ForgetConnection(CConnection* point) {
  RemoveEvery(m_sheetPoints, point);
}

// True for a floating object, for a pin of a floating part, and for a part standing on a floating
// sub-sheet. Sheets inside that sheet are not searched here.
BOOL CStoreObject::Contains(const CObject* object) const {
  if (object == nullptr) return FALSE;
  if (Lists(m_floating, object)) return TRUE;
  if (const auto* pin = dynamic_cast<const CSymbolPartPin*>(object))
    if (pin->GetPart() != nullptr && Lists(m_floating, pin->GetPart())) return TRUE;
  const auto* part = dynamic_cast<const CSchemaPart*>(object);
  if (part == nullptr) return FALSE;
  for (INT_PTR i = 0; i < m_floating.GetSize(); ++i) {
    CObject* floating = m_floating.GetAt(i);
    const CSheet* sheet = dynamic_cast<const CSheet*>(floating);
    // A sub-sheet normally floats as its block, so the sheet is reached through the block's owner.
    if (sheet == nullptr)
      if (const auto* block = dynamic_cast<const CSymbolPart*>(floating))
        sheet = dynamic_cast<const CSheet*>(block->GetOwner());
    if (sheet != nullptr && sheet->ContainsObject(part)) return TRUE;
  }
  return FALSE;
}

// --- Lookups ---

CShape* CStoreObject::FindShapeCopy(const CString& name) const {
  for (INT_PTR i = 0; i < m_shapeCopies.GetSize(); ++i) {
    auto* shape = static_cast<CShape*>(m_shapeCopies.GetAt(i));
    if (shape->GetName() == name) return shape;
  }
  return nullptr;
}

// Symbols are searched before sheets, and the first match wins. CopyPart finds owners in this way
// for ordinary parts and sheet blocks alike.
CSymbol* CStoreObject::FindSymbolCopy(int id) const {
  for (INT_PTR i = 0; i < m_symbolCopies.GetSize(); ++i) {
    auto* symbol = static_cast<CSymbol*>(m_symbolCopies.GetAt(i));
    if (symbol->GetSymbolId() == id) return symbol;
  }
  for (INT_PTR i = 0; i < m_sheetCopies.GetSize(); ++i) {
    auto* sheet = static_cast<CSheet*>(m_sheetCopies.GetAt(i));
    if (sheet->GetSymbolId() == id) return sheet;
  }
  return nullptr;
}

CConnection* CStoreObject::FindConnectionCopy(DWORD number) const {
  // Copies are numbered by their place in the list.
  if (number < static_cast<DWORD>(m_pointCopies.GetSize())) {
    auto* point = static_cast<CConnection*>(m_pointCopies.GetAt(static_cast<INT_PTR>(number)));
    if (point->GetStoreNumber() == number) return point;
  }
  for (INT_PTR i = 0; i < m_pointCopies.GetSize(); ++i) {
    auto* point = static_cast<CConnection*>(m_pointCopies.GetAt(i));
    if (point->GetStoreNumber() == number) return point;
  }
  return nullptr;
}

// Answers from the index that AddCollectedPoint and DropCollectedPoint maintain, so of several
// points with one number it gives the one indexed.
CConnection* CStoreObject::FindRebuiltConnection(DWORD number) const {
  auto found = m_rebuiltByNumber.find(number);
  return found != m_rebuiltByNumber.end() ? found->second : nullptr;
}

// Maps a symbol copy's shape to the document's shape: a recorded match comes first, then the
// shape's name, exchanged for its new one if it was renamed.
CShape* CStoreObject::FindTargetShape(const CSymbol* symbol) const {
  if (symbol == nullptr || symbol->GetShape() == nullptr || m_pDocument == nullptr) return nullptr;
  const CShape* copy = symbol->GetShape();
  auto found = m_targetShapes.find(copy);
  if (found != m_targetShapes.end()) return found->second;
  CString name = copy->GetName();
  // The two lists run in parallel: entry i of m_renameNew is the new name for entry i of
  // m_renameOld.
  for (INT_PTR i = 0; i < m_renameOld.GetSize(); ++i)
    if (m_renameOld[i] == name) {
      name = m_renameNew[i];
      break;
    }
  return m_pDocument->FindShape(name);
}

// Gives 0 when the part, its owner or its shape is missing and when the shape does not list the
// sub-shape, so callers get a usable index but cannot tell a miss from the first gate.
int CStoreObject::GetGateIndex(const CSymbolPart* part) {
  if (part == nullptr || part->GetOwner() == nullptr || part->GetOwner()->GetShape() == nullptr)
    return 0;
  const int index = part->GetOwner()->GetShape()->GetSubShapeIndex(part->GetSubShape());
  return index < 0 ? 0 : index;
}

// Also falls back to 0 when the owner does not list the part. CopyPart therefore checks whether
// the slot is taken before it uses the result.
int CStoreObject::GetPartIndex(const CSymbolPart* part) {
  if (part == nullptr || part->GetOwner() == nullptr) return 0;
  const CSymbol* owner = part->GetOwner();
  for (int k = 0; k < owner->GetPartCount(); ++k)
    if (owner->GetPart(k) == part) return k;
  return 0;
}

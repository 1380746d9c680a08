#include "sheet/Sheet.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/2DDraw.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "platform/gdi/DC.h"
#include "platform/qsgen/Helpers.h"
#include "platform/qsgen/StatusBar.h"
#include "resources/Resource.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetChangeLog.h"
#include "sheet/NetNumberList.h"
#include "sheet/SheetIndex.h"
#include "sheet/SheetViews.h"
#include "sheet/StoreObject.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CSheet, CSymbol, VERSIONABLE_SCHEMA | CSheet::kSchema)

namespace {

constexpr COLORREF kFrameColor = 0x00C0C0C0;
constexpr COLORREF kNameColor = 0x0000FFFF;
constexpr COLORREF kTemplateColor = 0x0000FFFF;
constexpr int kTemplateDrop = 100;
constexpr int kFrameMargin = 100;
// Bounds the walks over parent links: a damaged hierarchy must not loop.
constexpr int kMaxDepth = 100000;
// Limits for the point list read from a file.
constexpr DWORD_PTR kMaxPoints = 50000000;
constexpr UINT kMinPointBytes = 2;
// The index reserves room for the counted points up front, but a count
// that is damage must not reserve more than the rest of the stream could
// describe: every real point brings far more than this many bytes of its
// own, its wires, parts and texts (a chain design about 270).
constexpr DWORD_PTR kPointsReservedAhead = DWORD_PTR{1} << 16;
constexpr ULONGLONG kStreamBytesPerReservedPoint = 64;

// v moved to a multiple of 25: a remainder up to 12 goes toward zero.
int SnapToGrid(int v) {
  return v < 0 ? ((v - 12) / 25) * 25 : ((v + 12) / 25) * 25;
}

CPardoDoc* ActiveDocument() {
  return Shell().GetActiveDocument();
}

CSheet* SheetOfPart(const CSchemaPart* object) {
  if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) return nullptr;
  CSymbol* symbol = static_cast<const CSymbolPart*>(object)->GetOwner();
  return dynamic_cast<CSheet*>(symbol);
}

// Looked up under its reference designator first; a symbol filed under
// another key is still found by the scan.
BOOL DocumentHolds(CPardoDoc* document, CSymbol* symbol) {
  if (document == nullptr || symbol == nullptr) return FALSE;
  CObject* held = nullptr;
  if (document->m_symbolMap.Lookup(symbol->GetRefdes(), held) && held == symbol) return TRUE;
  for (POSITION pos = document->m_symbolMap.GetStartPosition(); pos != nullptr;) {
    CString key;
    document->m_symbolMap.GetNextAssoc(pos, key, held);
    if (held == symbol) return TRUE;
  }
  return FALSE;
}

// Deletes a part taken off a sheet that nothing records: through its
// symbol when no other part keeps that symbol and the document does not
// keep it, else the part alone. A free gate (a slot's part without an
// owner, as a private symbol makes for its other gates) lies on no sheet
// and in no undo history: it keeps nothing and ends with its symbol. A
// part with an owner may be placed or held by a history, so it keeps it.
void DeletePart(CSymbolPart* part, CPardoDoc* document) {
  CSymbol* symbol = part->GetOwner();
  if (symbol == nullptr) {
    delete part;
    return;
  }
  int others = 0;
  for (int j = 0; j < symbol->GetPartCount(); ++j) {
    const CSymbolPart* other = symbol->GetPart(j);
    if (other != nullptr && other != part && other->GetOwner() != nullptr) ++others;
  }
  const BOOL documentHolds = DocumentHolds(document, symbol);
  if (others == 0 && !documentHolds && dynamic_cast<CSheet*>(symbol) == nullptr) {
    part->Destroy();  // the symbol with it, and its private shape
    return;
  }
  for (int j = 0; j < symbol->GetPartCount(); ++j)
    if (symbol->GetPart(j) == part) symbol->SetPart(j, nullptr);
  delete part;
}

BOOL DocumentLists(const CPardoDoc* document, const CSheet* sheet) {
  for (int i = 0; i < document->GetSheetCount(); ++i)
    if (document->GetSheet(i) == sheet) return TRUE;
  return FALSE;
}

// The leading number of a pin name as atoi reads it, saturated; `rest` is
// what follows it.
long long LeadingNumber(const CString& text, const char*& rest) {
  const char* s = text.GetString();
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(s, &end, 10);
  rest = end == s ? s : end;
  return value;
}

}  // namespace

// --- Life ---

CSheet::CSheet() : CSymbol() {
  Init();
}

CSheet::CSheet(CShape* shape, CPardoDoc* document) : CSymbol() {
  Init();
  if (document != nullptr) m_pDocument = document;
  m_store.SetDocument(m_pDocument);
  BuildSymbolFrom(shape, FALSE, FALSE);
}

CSheet::~CSheet() {
  m_nTransaction = -1;
  m_store.SetDocument(nullptr);
  ClearContents();
  m_pDocument = nullptr;
  m_pStore.reset();
}

void CSheet::Init() {
  m_pStore = std::make_unique<CStoreObject>();
  m_pIndex = std::make_unique<CSheetIndex>(&m_points);
  m_pParentSheet = nullptr;
  m_nZoom = 100;
  m_nGrid = kGrid;
  const CPreferences& prefs = Shell().Preferences();
  SetFrameRect(CVlRect(0, 0, prefs.DefaultSizeX, prefs.DefaultSizeY));
  m_nScrollX = m_frame.MinX();
  m_nScrollY = -m_frame.MinY();
  m_pDocument = ActiveDocument();
  m_pName = std::make_unique<CVlText>();
  m_pName->SetText(prefs.DefaultName);
  m_pName->SetAlignment(kTextAlignBottomLeft);
  m_pName->SetColor(kNameColor);
  m_pName->SetOwner(this);
  m_nTransaction = 0;
  m_store.SetSheet(this);
  m_store.SetDocument(m_pDocument);
  m_store.SetUndoBufSize(kUndoDepth);
  m_nRefdesStart = 0;
  m_bModified = FALSE;
}

void CSheet::BuildSymbolFrom(CShape* shape, BOOL withPoints, BOOL enterParent) {
  // Sheet pins keep no point of their own (a symbol pin holds none): the
  // block's part pins get theirs when the block enters the parent sheet.
  (void)withPoints;
  SetActiveVariant(nullptr);
  GetRefText().SetTextType(0);
  GetRefText().SetDisplayMode(0);
  const bool buildsBlock = shape != nullptr && shape->GetSubShapeCount() > 0;
  if (buildsBlock) {
    // The new block takes the part slots: the block the sheet had leaves
    // its parent and is deleted, so that it neither lingers there nor leaks.
    for (int slot = 0; slot < GetPartCount(); ++slot) {
      CSymbolPart* old = GetPart(slot);
      if (old == nullptr) continue;
      if (m_pParentSheet != nullptr && m_pParentSheet->ContainsObject(old)) {
        CSuspendRecording suspend(m_pParentSheet);
        m_pParentSheet->RemoveObjectNoLog(old, m_pDocument ? m_pDocument->m_pDirtyNets : nullptr);
      }
      SetPart(slot, nullptr);
      delete old;
    }
  }
  SetShape(shape);
  if (buildsBlock) {
    CSubShape* gate = shape->GetSubShape(0);
    const CVlRect& outline = gate->GetOutline();
    m_pName->SetPosition(outline.MinX(), outline.MaxY());
    auto part = std::make_unique<CSymbolPart>();
    part->SetSubShape(gate);
    part->SetExternalSwap(FALSE);
    CVlText& templ = gate->GetNameText();
    if (templ.GetText().IsEmpty()) {
      templ.SetText("$");
      templ.SetColor(kTemplateColor);
      templ.TransformObject(CPoint(0, kTemplateDrop), CPoint(0, 0), 0);
      templ.SetTextType(0);
    }
    CVlText& text = part->GetPartText();
    text.CopyFrom(templ);
    text.SetOwner(part.get());
    text.SetNumber(1, FALSE);
    // Bus pins are no ports of the sub-sheet; a pin without a number has
    // nothing to key it by.
    for (int i = 0; i < gate->GetPinCount(); ++i) {
      CShapePin* pin = gate->GetPin(i);
      if (pin == nullptr || pin->IsBusPin() || pin->GetNumberText(0) == nullptr) continue;
      part->CreatePartPin(pin, this, 0);
    }
    InitPartSlots(1);
    CSymbolPart* placed = part.release();
    SetPart(0, placed);
    placed->SetOwner(this);
    if (enterParent && m_pParentSheet != nullptr) {
      CSuspendRecording suspend(m_pParentSheet);
      m_pParentSheet->AddObject(placed);
    }
  }
  if (GetVariantCount() == 0) {
    CObArray designVariants;
    if (m_pDocument != nullptr) m_pDocument->GetVariants(designVariants);
    AddNewVariant(designVariants, nullptr);
  }
  SetSymbolId(0);
}

void CSheet::BuildSheetSymbol() {
  CPardoDoc* document = ActiveDocument();
  CShape* shape = document != nullptr ? document->FindShape("QS_SHEETSHAPE") : nullptr;
  // Without the document's sheet shape the sheet keeps the shape it has.
  if (shape == nullptr) shape = GetShape();
  BuildSymbolFrom(shape, TRUE, TRUE);
}

CSymbolPart* CSheet::GetSheetSymbolPart() const {
  for (int j = 0; j < GetPartCount(); ++j)
    if (GetPart(j) != nullptr) return GetPart(j);
  return nullptr;
}

void CSheet::ClearContents() {
  CSymbolPart* block = GetSheetSymbolPart();
  if (m_pParentSheet != nullptr && block != nullptr && m_pParentSheet->ContainsObject(block)) {
    CSuspendRecording suspend(m_pParentSheet);
    m_pParentSheet->RemoveObjectNoLog(block, m_pDocument ? m_pDocument->m_pDirtyNets : nullptr);
  }
  RemoveAll();
  MakeDocumentCurrent(m_pDocument);
  while (!m_points.empty()) {
    CConnection* point = m_points.front();
    RemoveConnection(point);
    if (m_pDocument != nullptr)
      m_pDocument->RemoveConnection(point, TRUE);
    else
      CConnection::Destroy(point);
  }
  while (GetObjectCount() > 0) {
    const int before = GetObjectCount();
    RemoveObject(GetObjectAt(0), nullptr);
    if (GetObjectCount() >= before) break;  // the store refused: do not spin
  }
  Shell().HierarchyRemoveSheet(this);
}

void CSheet::CopyFrom(const CSheet& other) {
  ClearContents();
  CopySheetData(other);
  m_pDocument = nullptr;
  m_pParentSheet = nullptr;
  CSymbol::CopyFrom(other, FALSE);
}

void CSheet::CopySheetData(const CSheet& other) {
  m_pDocument = other.m_pDocument;
  m_pParentSheet = other.m_pParentSheet;
  m_pName->CopyFrom(*other.m_pName);
  m_pName->SetOwner(this);
  SetName(CString(other.m_pName->GetText()), TRUE);
  m_nZoom = other.m_nZoom;
  m_nScrollX = other.m_nScrollX;
  m_nScrollY = other.m_nScrollY;
  SetFrameRect(other.m_frame);
  m_nRefdesStart = other.m_nRefdesStart;
  m_nGrid = kGrid;
}

// --- Frame ---

CVlRect CSheet::SetFrameRect(const CVlRect& rect) {
  CVlRect previous = m_frame;
  m_frame = rect;
  m_frame.Normalize();
  const int w = m_frame.GetWidth();
  const int h = m_frame.GetHeight();
  const int x0 = SnapToGrid(-((w + 1) / 2));
  const int y0 = SnapToGrid(-((h + 1) / 2));
  m_frame = CVlRect(x0, y0, x0 + w, y0 + h);
  m_nGrid = kGrid;
  return previous;
}

// --- Protocol ---

CString CSheet::GetPropertiesCaption() const {
  CString caption;
  caption.LoadString(IDS_SHEET_PROPERTIES);
  return caption;
}

BOOL CSheet::IsDifferent(const CSchemaPart* other) const {
  const auto* sheet = dynamic_cast<const CSheet*>(other);
  if (sheet == nullptr) return TRUE;
  const CVlRect& a = m_frame;
  const CVlRect& b = sheet->m_frame;
  const BOOL sameFrame =
      a.MinX() == b.MinX() && a.MinY() == b.MinY() && a.MaxX() == b.MaxX() && a.MaxY() == b.MaxY();
  return !(m_pName->IsEqual(*sheet->m_pName) && sameFrame);
}

BOOL CSheet::ChangeShape(CShape* shape, CPardoDoc* document) {
  if (!CanChangeShape(shape)) return FALSE;
  CSymbol::ChangeShape(shape, document);
  return TRUE;
}

CString CSheet::GetDescription() const {
  CString text;
  text.Format("Sheet -> Name : %s", m_pName->GetText().GetString());
  return text;
}

// --- Hierarchy and document ---

void CSheet::MakeDocumentCurrent(CPardoDoc* document) {
  if (document != nullptr) Shell().SetActiveDocument(document);
}

CPardoView* CSheet::FindView() const {
  CSheetViewLink* view = SheetViews().Find(this);
  return view != nullptr ? view->GetPardoView() : nullptr;
}

void CSheet::SetParentSheet(CSheet* parent) {
  // The depths the nets' names are chosen by change with the hierarchy.
  MarkNetsWhole();
  m_pParentSheet = parent;
  m_pDocument = parent != nullptr ? parent->GetDocument() : nullptr;
  MarkNetsWhole();
  m_store.SetDocument(m_pDocument);
  Shell().HierarchyAddSheet(this, m_pDocument);
  WalkPlacedSubSheets();
}

CNetChangeLog* CSheet::GetNetChangeLog() const {
  return m_pDocument != nullptr ? &m_pDocument->GetNetChangeLog() : nullptr;
}

void CSheet::MarkNetsWhole() const {
  if (CNetChangeLog* log = GetNetChangeLog()) log->TouchAll();
}

void CSheet::SetDocument(CPardoDoc* document) {
  // The points of a sheet joining or leaving a document changed behind the
  // logs' back.
  MarkNetsWhole();
  if (document != nullptr) document->GetNetChangeLog().TouchAll();
  m_pParentSheet = nullptr;
  m_pDocument = document;
  m_store.SetDocument(document);
  Shell().HierarchyAddSheet(this, document);
  WalkPlacedSubSheets();
}

void CSheet::WalkPlacedSubSheets() {
  for (int i = 0; i < GetObjectCount(); ++i) {
    CSheet* sub = SheetOfPart(GetObjectAt(i));
    // A block of this sheet or of an ancestor inside it would recurse
    // forever; such a damaged hierarchy is left as it is.
    if (sub == nullptr || sub == this || sub->IsInSameHierarchy(this)) continue;
    if (m_pDocument != nullptr && !DocumentLists(m_pDocument, sub))
      m_pDocument->AddSheet(std::unique_ptr<CSheet>(sub));
    sub->SetParentSheet(this);
  }
}

void CSheet::AddToSheet(CSheet* parent, BOOL replaying) {
  if (replaying) RegisterPartsInDocument(m_pDocument);
  MarkNetsWhole();
  m_pParentSheet = parent;
  m_pDocument = parent != nullptr ? parent->GetDocument() : nullptr;
  MarkNetsWhole();
  m_store.SetDocument(m_pDocument);
  Shell().HierarchyAddSheet(this, m_pDocument);
  if (!replaying && parent != nullptr) parent->AddObject(this);
}

int CSheet::RemoveFromSheet(CSheet*, CNetNumberList* dirtyNets) {
  Shell().HierarchyRemoveSheet(this);
  // A window must not go on showing a sheet that left its design.
  Shell().CloseSheetWindow(this);
  ReleaseParts();
  DetachConnectionsFromNets(dirtyNets);
  return GetPointCount();
}

void CSheet::ReleaseParts() {
  for (int i = 0; i < GetObjectCount(); ++i) {
    CSchemaPart* object = GetObjectAt(i);
    if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
    auto* part = static_cast<CSymbolPart*>(object);
    Shell().SymbolsBarRemovePart(part);
    CSymbol* symbol = part->GetOwner();
    // A sub-sheet's block stays with its sheet.
    if (symbol == nullptr || dynamic_cast<CSheet*>(symbol) != nullptr) continue;
    // The shared symbol keeps a free copy in the part's slot and goes
    // once it holds no placed part. Symbol pins hold no points, so none
    // is unlinked from the document here.
    part->ReleaseToPrivateSymbol(m_pDocument);
  }
}

void CSheet::DetachConnectionsFromNets(CNetNumberList* dirtyNets) {
  for (CConnection* point : m_points) {
    CNet* net = point->GetNet();
    if (net == nullptr) continue;
    if (dirtyNets != nullptr) dirtyNets->AddUnique(net);
    net->RemoveConnection(point);
  }
}

void CSheet::SetDocRecursive(CPardoDoc* document, bool holdsNoSheets) {
  m_pDocument = document;
  m_store.SetDocument(document);
  if (holdsNoSheets) return;
  // Every object is asked its type: fetched a few ahead, as each is a cache
  // miss in a large sheet.
  constexpr int kAhead = 8;
  const int count = GetObjectCount();
  for (int i = 0; i < std::min(kAhead, count); ++i) __builtin_prefetch(GetObjectAt(i));
  for (int i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(GetObjectAt(i + kAhead));
    CSchemaPart* object = GetObjectAt(i);
    if (object != nullptr && object->GetType() == QS_TYPE_SHEET && object != this)
      static_cast<CSheet*>(object)->SetDocRecursive(document);
  }
}

void CSheet::RegisterPartsInDocument(CPardoDoc* document) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    CSchemaPart* object = GetObjectAt(i);
    if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
    if (CSheet* sub = SheetOfPart(object)) {
      if (sub != this) sub->RegisterPartsInDocument(document);
      continue;
    }
    Shell().SymbolsBarAddPart(static_cast<CSymbolPart*>(object));
  }
}

void CSheet::ExtractSubSheets() {
  CSuspendRecording suspend(this);
  for (int i = GetObjectCount(); i-- > 0;) {
    CSchemaPart* object = GetObjectAt(i);
    if (object == nullptr || object->GetType() != QS_TYPE_SHEET) continue;
    auto* sub = static_cast<CSheet*>(object);
    sub->m_pParentSheet = this;
    sub->m_pDocument = m_pDocument;
    MarkNetsWhole();
    RemoveObjectNoLog(sub, nullptr);
  }
}

BOOL CSheet::IsInSameHierarchy(const CSheet* other) const {
  if (other == nullptr) return FALSE;
  const CSheet* root = other;
  int steps = 0;
  for (const CSheet* p = other->m_pParentSheet; p != nullptr && steps < kMaxDepth;
       p = p->m_pParentSheet, ++steps) {
    if (p == this) return TRUE;
    root = p;
  }
  // From this sheet's parent up: a parent that is itself a root ends the
  // walk; the root of `other` must be met one level above a non-root.
  steps = 0;
  for (const CSheet* p = m_pParentSheet; p != nullptr && steps < kMaxDepth;
       p = p->m_pParentSheet, ++steps) {
    if (p->m_pParentSheet == nullptr) return FALSE;
    if (p->m_pParentSheet == root) return TRUE;
  }
  return FALSE;
}

int CSheet::GetDepth() const {
  int depth = 0;
  for (const CSheet* sheet = m_pParentSheet; sheet && depth < kMaxDepth;
       sheet = sheet->m_pParentSheet)
    ++depth;
  return depth;
}

void CSheet::TakeOwnShapeCopy() {
  CShape* shared = GetShape();
  if (shared == nullptr) return;
  auto copy = std::make_unique<CShape>();
  copy->CopyFrom(*shared);
  SetShape(copy.get());
  if (CSymbolPart* block = GetSheetSymbolPart()) block->ChangeSubShape(copy.get(), 0);
  // The block now stands on the new copy: an earlier own copy can go.
  m_pOwnShape = std::move(copy);
}

void CSheet::SetName(const CString& text, BOOL renameInTree) {
  const CString name = text;  // text may be the name's own string
  m_pName->SetText(name);
  if (CSymbolPart* block = GetSheetSymbolPart()) {
    CVlAttribute* attribute = block->FindAttributeByType(QS_SHEETNAME);
    if (attribute == nullptr) {
      CVlAttribute pattern;
      static_cast<CTextProperties&>(pattern).CopyFrom(*m_pName);
      pattern.SetKeyword("QS_SHEETNAME");
      pattern.SetText(name);
      block->AddAttribute(&pattern);
      attribute = block->FindAttributeByType(QS_SHEETNAME);
    }
    if (attribute != nullptr) attribute->SetText(name);
    // The block shows the new name in the parent's window.
    if (CSheetViewLink* view = SheetViews().Find(m_pParentSheet))
      block->InvalidateScreenArea(view->GetViewWindow());
  }
  if (renameInTree) Shell().HierarchyRenameSheet(this, name);
  Shell().RefreshSheetCaption(this);
}

// --- Object store ---

void CSheet::AddObject(CSchemaPart* object) {
  if (object == nullptr) return;
  const int sizeBefore = m_store.GetSize();
  m_nTransaction = m_store.Add(object, m_nTransaction);
  IndexStoreChange(object, sizeBefore, true);
  GetTraceLog()->Write("   Add %s", object->GetDescription().GetString());
  object->SetParentSheet(this);
}

CSchemaPart* CSheet::AddObjectCopy(const CSchemaPart* object) {
  if (object == nullptr) return nullptr;
  CSchemaPart* copy = object->Clone();
  if (copy == nullptr) return nullptr;
  GetTraceLog()->Write("   Add %s", copy->GetDescription().GetString());
  const int sizeBefore = m_store.GetSize();
  m_nTransaction = m_store.Add(copy, m_nTransaction);
  IndexStoreChange(copy, sizeBefore, true);
  copy->SetParentSheet(this);
  return copy;
}

void CSheet::RemoveObject(CSchemaPart* object, CNetNumberList* dirtyNets) {
  if (object == nullptr) return;
  MakeDocumentCurrent(m_pDocument);
  GetTraceLog()->Write("   Remove %s", object->GetDescription().GetString());
  // Only an object the store held comes back to us to delete; deleting
  // anything else would free what someone else owns.
  const BOOL held = m_store.Contains(object);
  const int sizeBefore = m_store.GetSize();
  m_nTransaction = m_store.Remove(object, m_nTransaction);
  IndexStoreChange(object, sizeBefore, false);
  if (m_pStore) m_pStore->Forget(object);
  object->RemoveFromSheet(this, dirtyNets);
  auto* part =
      object->GetType() == QS_TYPE_SYMBOLPART ? static_cast<CSymbolPart*>(object) : nullptr;
  // A part's pin labels leave the index with it, whether the history keeps
  // the part or it ends here; the next rebuild files them again.
  for (int p = 0; part && m_pDocument && p < part->GetPartPinCount(); ++p)
    if (CSymbolPartPin* pin = part->GetPartPin(p)) m_pDocument->RemoveLabelInfosOf(pin);
  if (m_nTransaction != -1 || !held) return;
  if (part)
    DeletePart(part, m_pDocument);
  else
    delete object;
}

void CSheet::RemoveObjectAt(int index, CNetNumberList* dirtyNets) {
  if (CSchemaPart* object = GetObjectAt(index)) RemoveObject(object, dirtyNets);
}

void CSheet::RemoveObjectNoLog(CSchemaPart* object, CNetNumberList* dirtyNets) {
  if (object == nullptr) return;
  const int sizeBefore = m_store.GetSize();
  m_store.Remove(object, m_nTransaction);
  IndexStoreChange(object, sizeBefore, false);
  if (dirtyNets != nullptr) object->DetachConnections(dirtyNets, FALSE);
}

void CSheet::RemoveAllParts() {
  for (int i = 0; i < GetObjectCount();) {
    CSchemaPart* object = GetObjectAt(i);
    const int before = GetObjectCount();
    if (object != nullptr && object->GetType() == QS_TYPE_SYMBOLPART) {
      const BOOL held = m_store.Contains(object);
      RemoveObjectNoLog(object, nullptr);
      // Parts of symbols the document keeps end with those symbols; a part
      // with a private symbol (or none) has no one else to end it.
      auto* part = static_cast<CSymbolPart*>(object);
      CSymbol* symbol = part->GetOwner();
      if (m_nTransaction == -1 && held && dynamic_cast<CSheet*>(symbol) == nullptr &&
          !DocumentHolds(m_pDocument, symbol))
        DeletePart(part, m_pDocument);
    }
    if (GetObjectCount() == before) ++i;  // else the next one moved into place
  }
}

void CSheet::ChangeObject(CSchemaPart* undoCopy, CSchemaPart* object) {
  m_nTransaction = m_store.Change(object, undoCopy, m_nTransaction);
}

BOOL CSheet::ContainsObject(const CSchemaPart* object) const {
  return m_store.Contains(object);
}

CSchemaPart* CSheet::GetObjectAt(int index) const {
  return static_cast<CSchemaPart*>(m_store.GetObject(index));
}

// --- Connection points ---

void CSheet::AddConnection(CConnection* point) {
  // The index files exactly the points the list holds.
  if (!point || !m_pIndex->AddPointIfUnfiled(point)) return;
  m_points.push_back(point);
  // A point read names its sheet already.
  if (point->GetSheet() != this) point->SetSheet(this);
}

void CSheet::RemoveConnection(CConnection* point) {
  // The index files exactly the points the list holds, each once and in
  // the list's order: a point is found by its order, and a point it does
  // not file is not listed.
  if (const std::uint64_t order = point != nullptr ? m_pIndex->PointOrder(point) : 0) {
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), order,
                                     [this](const CConnection* listed, std::uint64_t wanted) {
                                       return m_pIndex->PointOrder(listed) < wanted;
                                     });
    if (at != m_points.end() && *at == point) m_points.erase(at);
  }
  m_pIndex->RemovePoint(point);
  if (point && point->GetSheet() == this) point->SetSheet(nullptr);
}

// --- Undo copies ---

CSchemaPart* CSheet::CreateUndoCopy() const {
  auto* self = const_cast<CSheet*>(this);
  MakeDocumentCurrent(m_pDocument);
  CSheet* parent = self->m_pParentSheet;
  self->m_pParentSheet = nullptr;
  std::vector<CConnection*> kept;
  kept.swap(self->m_points);
  m_store.SetArchiveObjects(FALSE);
  CSchemaPart* copy = nullptr;
  try {
    copy = Clone();
  } catch (...) {
    m_store.SetArchiveObjects(TRUE);
    self->m_points.swap(kept);
    self->m_pParentSheet = parent;
    throw;
  }
  self->m_pParentSheet = parent;
  // Points the clone entered here belong to nobody else.
  for (CConnection* point : self->m_points) {
    point->SetSheet(nullptr);
    CConnection::Destroy(point);
  }
  self->m_points.swap(kept);
  // The clone may have listed points here meanwhile.
  m_pIndex->ResetPoints(m_points);
  m_store.SetArchiveObjects(TRUE);
  return copy;
}

void CSheet::SwapContents(CSchemaPart* otherPart, CSheet* parent) {
  auto* other = dynamic_cast<CSheet*>(otherPart);
  if (other == nullptr || other == this) return;
  std::unique_ptr<CSheet> copy(static_cast<CSheet*>(other->Clone()));
  other->ClearContents();
  if (other->m_pDocument == nullptr) MakeDocumentCurrent(m_pDocument);
  other->CopySheetData(*this);
  other->m_pDocument = nullptr;
  other->m_pParentSheet = nullptr;
  // This sheet's attributes go to the copy, the copy's old ones come here.
  other->DeleteAllAttributes();
  other->CopyAttributesFrom(*this);
  DeleteAllAttributes();
  if (copy) {
    CopyAttributesFrom(*copy);
    const CPoint scroll(m_nScrollX, m_nScrollY);
    const int zoom = m_nZoom;
    CPardoDoc* document = m_pDocument;
    // The copy's points are its own; none of them must come along.
    std::vector<CConnection*> copyPoints;
    copyPoints.swap(copy->m_points);
    for (CConnection* point : copyPoints) {
      point->SetSheet(nullptr);
      CConnection::Destroy(point);
    }
    m_pName->CopyFrom(*copy->m_pName);
    m_pName->SetOwner(this);
    SetName(CString(copy->m_pName->GetText()), TRUE);
    SetFrameRect(copy->m_frame);
    m_nRefdesStart = copy->m_nRefdesStart;
    m_nScrollX = scroll.x, m_nScrollY = scroll.y;
    m_nZoom = zoom;
    m_nGrid = kGrid;
    m_pDocument = document;
  }
  m_pParentSheet = parent;
}

// --- Undo and modification ---

int CSheet::RunNetPasses() {
  // The points the replay entered are merged into nets, then the nets the
  // replay touched are split or renamed as needed.
  if (m_pDocument == nullptr) return 0;
  // The replay changed objects and points without the nets hearing of it.
  m_pDocument->GetNetRegistry().MarkAllChanged();
  m_pDocument->MergeConnectionsIntoNets(nullptr);
  return m_pDocument->UpdateNets(1);
}

void CSheet::RepaintAreas(CPtrArray& areas) const {
  // The view showing the sheet takes the replayed areas and repaints them.
  if (CSheetViewLink* view = SheetViews().Find(this)) {
    view->RepaintAreas(areas);
    return;
  }
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) delete static_cast<CVlRect*>(areas[i]);
  areas.RemoveAll();
}

int CSheet::Undo(BOOL redoable) {
  MakeDocumentCurrent(m_pDocument);
  // The replay swaps points and objects behind the change log's back.
  MarkNetsWhole();
  CPtrArray areas;
  // The replay moves objects in and out of the store behind the sheet.
  m_pIndex->InvalidateLines();
  m_store.Undo(&areas, redoable);
  SetModified(m_store.IsModified());
  RepaintAreas(areas);
  return RunNetPasses();
}

int CSheet::Redo() {
  MakeDocumentCurrent(m_pDocument);
  MarkNetsWhole();
  CPtrArray areas;
  m_pIndex->InvalidateLines();
  m_store.Redo(&areas);
  SetModified(m_store.IsModified());
  RepaintAreas(areas);
  return RunNetPasses();
}

void CSheet::SetModified(BOOL modified) {
  modified = modified ? TRUE : FALSE;
  if (!modified) m_store.SetSaved();
  // The caption's mark follows the flag and the undo store alike.
  Shell().RefreshSheetCaption(this);
  if (modified == m_bModified) return;
  m_bModified = modified;
  if (m_pDocument == nullptr) return;
  if (modified) {
    m_pDocument->SetModifiedFlag(TRUE);
  } else {
    for (int i = 0; i < m_pDocument->GetSheetCount(); ++i) {
      const CSheet* sheet = m_pDocument->GetSheet(i);
      if (sheet != nullptr && (sheet->m_bModified || sheet->m_store.IsModified())) return;
    }
    if (!m_store.IsModified()) m_pDocument->SetModifiedFlag(FALSE);
  }
}

// --- Storage ---

void CSheet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_nScrollX) << static_cast<LONG>(m_nScrollY)
       << static_cast<LONG>(m_nZoom) << static_cast<LONG>(m_nGrid);
    ar.WriteObject(m_pParentSheet);
    ar << static_cast<LONG>(m_nRefdesStart);
    m_pName->Serialize(ar);
    ar.WriteCount(m_points.size());
    for (CConnection* point : m_points) ar.WriteObject(point);
    m_frame.Serialize(ar);
    m_store.SetSaveUndo(Shell().Preferences().SaveUndo);
    m_store.Serialize(ar);
    SerializeClassTag(ar, RUNTIME_CLASS(CSymbol));
    CSymbol::Serialize(ar);
    return;
  }

  // The points read in never told a change log.
  MarkNetsWhole();
  UINT schema = ar.GetObjectSchema();
  if (schema == NO_SCHEMA) schema = 0;
  ClearContents();
  const BOOL older = schema < kSchemaSymbolSheet;
  LONG x = 0, y = 0, zoom = 0, grid = 0, refdes = 0, dropped = 0;
  ar >> x >> y >> zoom;
  if (older) ar >> dropped;
  ar >> grid;
  CObject* parent = ar.ReadReference(RUNTIME_CLASS(CSheet));
  if (older) ar >> dropped >> dropped;
  ar >> refdes;
  m_nScrollX = x;
  m_nScrollY = y;
  m_nZoom = zoom;
  m_nGrid = kGrid;  // whatever was stored
  m_pParentSheet = static_cast<CSheet*>(parent);
  m_nRefdesStart = refdes;

  m_pName->Serialize(ar);
  m_pName->SetOwner(this);
  SetName(CString(m_pName->GetText()), TRUE);

  const DWORD_PTR count = ar.ReadCount(kMaxPoints, kMinPointBytes);
  // The index takes its room once; a count that is damage takes no more
  // than a design of 64 k points would, or than the bytes left could hold.
  const DWORD_PTR reservable = std::max<DWORD_PTR>(
      kPointsReservedAhead, static_cast<DWORD_PTR>(ar.BytesRemaining() / kStreamBytesPerReservedPoint));
  const size_t reserved = std::min<DWORD_PTR>(count, reservable);
  m_pIndex->ReservePoints(reserved);
  m_points.reserve(m_points.size() + reserved);
  if (CNetChangeLog* log = GetNetChangeLog()) log->Reserve(reserved);
  for (DWORD_PTR i = 0; i < count; ++i) {
    // The sheet owns its points; the nets read before only named them.
    auto* point = static_cast<CConnection*>(ar.ReadOwned(RUNTIME_CLASS(CConnection)));
    AddConnection(point);
  }
  m_frame.Serialize(ar);
  if (older) {
    CVlRect first, second;
    first.Serialize(ar);
    second.Serialize(ar);
    C2DDraw drawing;
    drawing.Serialize(ar);
  }
  m_store.SetSaveUndo(Shell().Preferences().SaveUndo);
  m_pIndex->InvalidateLines();
  m_store.Serialize(ar);
  if (older) {
    SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
    CSchemaAttributePart::Serialize(ar);
  } else {
    SerializeClassTag(ar, RUNTIME_CLASS(CSymbol));
    CSymbol::Serialize(ar);
  }
  m_nGrid = kGrid;
}

// --- Drawing ---

void CSheet::Draw(CSchemaDraw* draw, int) const {
  if (draw == nullptr) return;
  const CPreferences& prefs = draw->GetPreferences();
  if (!draw->m_bPrinting || prefs.PrintBorder) DrawFrame(draw);
  const bool batching = draw->m_bBatching;
  draw->m_bBatching = true;
  for (int i = 0; i < GetObjectCount(); ++i) {
    CSchemaPart* object = GetObjectAt(i);
    if (object == nullptr) continue;
    const BYTE type = object->GetType();
    if (draw->m_bHighlightPass) {
      if (type == QS_TYPE_WIRE) {
        const auto* wire = dynamic_cast<const CSchemaAttributePart*>(object);
        if (wire == nullptr || !wire->GetNetColor()) continue;
      }
      if (type == QS_TYPE_BUS || type == QS_TYPE_TEXT || type == QS_TYPE_ATTRIBUTE) continue;
    }
    if ((type == QS_TYPE_TEXT || type == QS_TYPE_ATTRIBUTE) && !prefs.Attributes &&
        !prefs.InvisibleAttributes)
      continue;
    if ((type == QS_TYPE_SHEETLINE || type == QS_TYPE_SHEETARC || type == QS_TYPE_SHEETRECT) &&
        !prefs.RemarkLines)
      continue;
    object->Draw(draw, 0);
  }
  draw->FlushBatches();
  draw->m_bBatching = batching;
  if (draw->m_bHighlightPass) return;
  auto* self = const_cast<CSheet*>(this);
  for (int i = GetPointCount(); i-- > 0;) {
    if (i >= GetPointCount()) continue;
    CConnection* point = m_points[static_cast<size_t>(i)];
    if (point->GetObjectCount() == 0) {
      // A point nothing uses any more is dropped here.
      if (m_pDocument != nullptr) {
        m_pDocument->RemoveConnection(point, TRUE);
      } else {
        self->RemoveConnection(point);
        CConnection::Destroy(point);
      }
      continue;
    }
    if (!point->IsActive()) continue;
    const BYTE cls = CConnection::Classify(point);
    if (cls == QS_CONN_BUS_TEE)
      draw->DrawJunction(point->GetPosition(), CSchemaDraw::kBusJunction);
    else if (cls == 3 || cls == QS_CONN_TEE)
      draw->DrawJunction(point->GetPosition(), 2);
  }
}

void CSheet::DrawFrame(CSchemaDraw* draw) const {
  if (draw == nullptr) return;
  const COLORREF color = draw->m_bPrinting ? 0 : kFrameColor;
  const int x0 = m_frame.MinX(), y0 = m_frame.MinY();
  const int x2 = m_frame.MaxX(), y2 = m_frame.MaxY();
  const int ox0 = x0 - kFrameMargin, oy0 = y0 - kFrameMargin;
  const int ox2 = x2 + kFrameMargin, oy2 = y2 + kFrameMargin;
  const int w = x2 - x0, h = y2 - y0;
  auto outline = [&](int a, int b, int c, int d) {
    draw->Line(a, b, c, b);
    draw->Line(c, b, c, d);
    draw->Line(c, d, a, d);
    draw->Line(a, d, a, b);
  };
  draw->SelectPen(0, 1, color);
  outline(x0, y0, x2, y2);
  if (draw->m_bHighlightPass) return;
  outline(ox0, oy0, ox2, oy2);

  CVlText label;
  LOGFONT font{};
  font.lfHeight = 56;
  font.lfWeight = 400;
  font.lfClipPrecision = 16;
  font.lfQuality = 2;
  font.lfPitchAndFamily = 48;
  std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", "Arial");
  label.SetFont(font);
  label.SetAlignment(4);
  label.SetColor(color);
  auto text = [&](int x, int y, const CString& s) {
    label.SetText(s);
    label.SetPosition(x, y);
    label.Draw(draw, 0);
  };
  draw->SelectPen(0, 1, color);
  for (int k = 0; k <= 4; ++k) {
    const int y = y0 + (k * h) / 4;
    draw->Line(ox0, y, x0, y);
    draw->Line(x2, y, ox2, y);
  }
  for (int k = 1; k <= 4; ++k) {
    const int y = y0 + ((2 * k - 1) * h) / 8;
    const CString letter(static_cast<char>(64 + k));
    text((ox0 + x0) / 2, y, letter);
    text((x2 + ox2) / 2, y, letter);
  }
  draw->SelectPen(0, 1, color);
  for (int k = 0; k <= 8; ++k) {
    const int x = x0 + (k * w) / 8;
    draw->Line(x, oy0, x, y0);
    draw->Line(x, y2, x, oy2);
  }
  for (int k = 1; k <= 8; ++k) {
    const int x = x0 + ((2 * k - 1) * w) / 16;
    CString number;
    number.Format("%d", 9 - k);
    text(x, (oy0 + y0) / 2, number);
    text(x, (y2 + oy2) / 2, number);
  }
}

// --- Checks ---

int CSheet::ComparePinNames(const CString& a, const CString& b) {
  const char* restA = nullptr;
  const char* restB = nullptr;
  const long long na = LeadingNumber(a, restA);
  const long long nb = LeadingNumber(b, restB);
  const bool numberedA = na != 0, numberedB = nb != 0;
  if (numberedA != numberedB) return numberedA ? -1 : 1;
  if (numberedA) {
    if (na != nb) return na < nb ? -1 : 1;
    const int c = std::strcmp(restA, restB);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const int c = std::strcmp(a.GetString(), b.GetString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

BOOL CSheet::CheckPinNetNames() const {
  CStringArray names;
  const CMapStringToOb& pins = GetPinMap();
  for (POSITION pos = pins.GetStartPosition(); pos != nullptr;) {
    CString key;
    CObject* value = nullptr;
    pins.GetNextAssoc(pos, key, value);
    auto* pin = dynamic_cast<CSymbolPin*>(value);
    if (pin == nullptr) continue;
    if (pin->FindAttributeByType(QS_NETNAME) || pin->FindAttributeByType(QS_SHEETNETNAME)) continue;
    names.Add(pin->GetNumberText().GetText());
  }
  if (names.GetSize() == 0) return TRUE;
  QSort(names, [](const CString& a, const CString& b) { return ComparePinNames(a, b); });
  CString format;
  format.LoadString(IDS_PINS_WITHOUT_NET_NAME);
  CString message;
  message.Format(format.GetString(), m_pName->GetText().GetString());
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    if (i > 0) message += ", ";
    message += names[i];
  }
  Shell().MessageBox(message, MB_OK);
  return FALSE;
}

// --- Selection store forwarding ---

void CSheet::CopySelectionToStore(CObArray* objects, CObArray* texts, BOOL keepCopies) {
  m_pStore->CopySelection(objects, texts, m_pDocument, this, keepCopies);
}

void CSheet::CopySelectionToStoreFrom(CObArray* objects, CObArray* texts, CPardoDoc* document,
                                      CSheet* sheet, BOOL keepCopies) {
  m_pStore->CopySelection(objects, texts, document, sheet, keepCopies);
}

void CSheet::ClearStore() {
  m_pStore->Clear();
}

int CSheet::StorePaste(BOOL useLiveCopies) {
  return m_pStore->Paste(this, useLiveCopies);
}

void CSheet::StoreForget(CSchemaPart* object) {
  m_pStore->Forget(object);
}

BOOL CSheet::CopyToClipboard() {
  // The picture of the selection comes from the view that shows the sheet.
  CSheetViewLink* view = SheetViews().Find(this);
  return m_pStore->CopyToClipboard(view != nullptr ? view->GetViewWindow() : nullptr);
}

BOOL CSheet::PasteFromClipboard() {
  return m_pStore->PasteFromClipboard();
}

CSymbolPart* CSheet::StoreNewPart(CShape* shape, int gateIndex) {
  return m_pStore->NewPart(shape, gateIndex, m_pDocument, this);
}

CVlText* CSheet::StoreAttributeCopy(const CVlText* attribute) {
  return m_pStore->AddAttributeCopy(attribute, this);
}

CSheet* CSheet::StoreNewSubSheet(const CSize& size, const CString& name) {
  return m_pStore->NewSubSheet(size, name, this);
}

void CSheet::StoreAddPart(CSymbolPart* part) {
  m_pStore->AddPart(part, m_pDocument, this);
}

// PlaceStore and the other placements: SheetPlace.cpp.

// --- Free places and library layout ---

namespace {

// The part's sub-shape outline as placed: turned, moved, normalised.
CVlRect PlacedOutline(const CSymbolPart& part) {
  CVlRect outline;
  if (part.GetSubShape() == nullptr) return outline;
  outline = part.GetSubShape()->GetOutline();
  CPoint position;
  int orientation = 0;
  part.GetPosition(position, orientation);
  outline.TransformObject(CPoint(0, 0), position, orientation);
  outline.Normalize();
  return outline;
}

}  // namespace

BOOL CSheet::FindOverlappingPart(const CVlRect& rect, CVlRect& outline) const {
  const int g = m_nGrid;
  CVlRect r(rect);
  r.Normalize();
  for (int i = 0; i < GetObjectCount(); ++i) {
    const CSchemaPart* object = GetObjectAt(i);
    if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
    const CVlRect o = PlacedOutline(*static_cast<const CSymbolPart*>(object));
    if (r.MinX() > o.MaxX() + g || r.MaxX() < o.MinX() - g || r.MinY() > o.MaxY() + g ||
        r.MaxY() < o.MinY() - g)
      continue;
    outline = o;
    return TRUE;
  }
  return FALSE;
}

CPoint CSheet::PlaceStoreAtFreePlace(CSymbolPart* part) {
  const int g = m_nGrid;
  int w = 0, h = 0;
  if (part != nullptr && part->GetSubShape() != nullptr) {
    CVlRect size = part->GetSubShape()->GetOutline();
    size.Normalize();
    w = size.GetWidth();
    h = size.GetHeight();
  }
  const int x = ((m_frame.MinX() + (g + 1) / 2) / g) * g;
  const int y = ((m_frame.MaxY() + (g + 1) / 2) / g) * g;
  CVlRect r(x, y + g, x + w, y + g + h);
  CVlRect o;
  // Each step moves right past the part met or starts a row above it, so
  // the search ends; the cap only guards a damaged store.
  for (int steps = 0; steps < 1000000 && FindOverlappingPart(r, o); ++steps) {
    if (w + o.MaxX() + g <= m_frame.MaxX())
      r = CVlRect(o.MaxX() + 2 * g, r.MinY(), o.MaxX() + 2 * g + w, r.MaxY());
    else
      r = CVlRect(x, o.MaxY() + 2 * g, x + w, r.MaxY() + h + 2 * g);
  }
  const CPoint corner(r.MinX(), r.MinY());
  PlaceStore(CPoint(0, 0), corner, 0, FALSE, TRUE);
  return corner;
}

void CSheet::PlaceSymbols(CObArray& shapes, CQSStatusBar* statusBar) {
  const int g = m_nGrid;
  if (statusBar != nullptr) {
    statusBar->SetTextInfo("Placing symbols");
    statusBar->StartProgress(0, shapes.GetSize());
  }
  CPoint position(m_frame.MinX(), m_frame.MinY());
  int top = m_frame.MinY();
  INT_PTR first = 0;
  while (first < shapes.GetSize() && shapes[first] == nullptr) ++first;
  for (INT_PTR n = first; n < shapes.GetSize(); ++n) {
    auto* shape = dynamic_cast<CShape*>(shapes[n]);
    if (shape == nullptr) continue;  // not a shape: nothing to lay out
    for (int j = 0; j < shape->GetSubShapeCount(); ++j) {
      StoreNewPart(shape, j);
      if (StorePaste(FALSE) == 0) continue;
      // A part that could not be put down leaves no outline to lay out by.
      if (PlaceStore(CPoint(0, 0), position, 0, FALSE, FALSE) == 0) continue;
      auto* placed = dynamic_cast<CSymbolPart*>(GetObjectAt(GetObjectCount() - 1));
      if (placed == nullptr || placed->GetSubShape() == nullptr) continue;
      CVlRect b = placed->GetSubShape()->GetOutline();
      CPoint at;
      int orientation = 0;
      placed->GetPosition(at, orientation);
      b.TransformObject(CPoint(0, 0), at, 0);
      b.Normalize();
      top = std::max(top, b.MaxY());
      if (b.MaxX() + g > m_frame.MaxX())
        position = CPoint((m_frame.MinX() / g) * g, ((top + 2 * g) / g) * g);
      else
        position.x = ((b.MaxX() + 2 * g) / g) * g;
    }
    shapes[n] = nullptr;
    if (statusBar != nullptr) statusBar->SetCurrentPos(n);
    if (top > m_frame.MaxY() - g) break;
  }
  if (statusBar != nullptr) statusBar->EndProgress();
}

int CSheet::CompareByRefdesNumber(const CObject* a, const CObject* b) {
  auto number = [](const CObject* object, bool& ok) -> long long {
    ok = false;
    const auto* part = dynamic_cast<const CSymbolPart*>(object);
    if (part == nullptr) return 0;
    ok = true;
    const CSymbol* symbol = part->GetOwner();
    if (symbol == nullptr || symbol->GetShape() == nullptr) return 0;
    DWORD value = 0;
    if (!symbol->GetRefText().GetNumber(symbol->GetShape()->GetNameText().GetText(), value))
      return 0;  // an unreadable number sorts as 0
    return value;
  };
  bool okA = false, okB = false;
  const long long na = number(a, okA);
  const long long nb = number(b, okB);
  if (!okA || !okB) return 0;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

void CSheet::GetSelection(CObArray* objects, CObArray* texts) const {
  if (objects == nullptr) return;
  const CObArray& floating = m_pStore->GetFloatingSelection();
  for (INT_PTR i = 0; i < floating.GetSize(); ++i) objects->Add(floating[i]);
  if (objects->GetSize() == 0) {
    auto addText = [&](CVlText* text, const CSchemaPart* owner) {
      if (text != nullptr && text->GetState() != stateNone && text->GetOwnerObject() == owner)
        texts->Add(text);
    };
    for (int i = GetObjectCount(); i-- > 0;) {
      CSchemaPart* object = GetObjectAt(i);
      if (object == nullptr) continue;
      const BYTE type = object->GetType();
      if (object->GetState() != stateNone) {
        if (type != QS_TYPE_TEXT && type != QS_TYPE_ATTRIBUTE)
          objects->Add(object);
        else if (texts != nullptr)
          texts->Add(object);
        continue;
      }
      if (texts == nullptr) continue;
      if (type == QS_TYPE_SYMBOLPART) {
        auto* part = static_cast<CSymbolPart*>(object);
        if (part->GetOwner() != nullptr && m_pDocument != nullptr)
          part->GetOwner()->SetActiveVariant(m_pDocument->GetActiveVariant());
        addText(&part->GetPartText(), part);
        for (int k = part->GetAttributeCount(); k-- > 0;) addText(part->GetAttribute(k), part);
        for (int p = 0; p < part->GetPartPinCount(); ++p) {
          CSymbolPartPin* pin = part->GetPartPin(p);
          if (pin == nullptr) continue;
          for (int k = pin->GetAttributeCount(); k-- > 0;) addText(pin->GetAttribute(k), part);
        }
      } else if (type == QS_TYPE_WIRE || type == QS_TYPE_BUS) {
        auto* line = static_cast<CSchemaAttributePart*>(object);
        for (int k = 0; k < line->GetAttributeCount(); ++k) addText(line->GetAttribute(k), line);
      }
    }
  }
  QSort(*objects, [](CObject* a, CObject* b) { return CompareByRefdesNumber(a, b); });
}

// --- Printing and activation ---

void CSheet::GetPrintPageCount(CDC* dc, int& across, int& down) const {
  across = down = 1;
  if (dc == nullptr) return;
  const CSize window = dc->GetWindowExt();
  const CSize viewport = dc->GetViewportExt();
  const double cx = window.cx, cy = window.cy;
  const double horz = dc->GetDeviceCaps(HORZRES), vert = dc->GetDeviceCaps(VERTRES);
  if (cx != 0 && horz != 0)
    across = static_cast<int>(std::ceil(std::abs(static_cast<double>(viewport.cx)) *
                                        (m_frame.GetWidth() + 200) / (cx * horz)));
  if (cy != 0 && vert != 0)
    down = static_cast<int>(std::ceil(std::abs(static_cast<double>(viewport.cy)) *
                                      (m_frame.GetHeight() + 200) / (cy * vert)));
  across = std::max(across, 1);
  down = std::max(down, 1);
}

void CSheet::PreparePrintDC(CDC* dc, CPrintInfo*) const {
  if (dc == nullptr) return;
  dc->SetBkMode(OPAQUE);
  dc->SetMapMode(MM_ISOTROPIC);
  dc->SetWindowExt(500, 500);
  if (!dc->IsPrinting()) return;
  const CPreferences& prefs = Shell().Preferences();
  if (prefs.FitThePaper) {
    dc->SetWindowExt(m_frame.GetWidth() + 300, m_frame.GetHeight() + 300);
    dc->SetWindowOrg(m_frame.MinX() - 100, 150 - m_frame.MinY());
    dc->SetViewportExt(dc->GetDeviceCaps(HORZRES), -dc->GetDeviceCaps(VERTRES));
  } else {
    dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX) * prefs.Scale / 100,
                       -(dc->GetDeviceCaps(LOGPIXELSY) * prefs.Scale / 100));
  }
  if (const CColorInfo* background = Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND))
    dc->SetBkColor(background->GetColor());
}

void CSheet::Activate() {
  MakeDocumentCurrent(m_pDocument);
  if (FindView() == nullptr) Shell().OpenSheetWindow(this);
}

// --- Label queries ---

void CSheet::CollectLabelConnections(CConnectionList& points, const CObArray& names) const {
  if (m_pDocument == nullptr) return;
  CObArray entries;
  if (!m_pDocument->FindLabelInfos(entries, this)) return;
  for (INT_PTR n = 0; n < names.GetSize(); ++n) {
    const auto* name = dynamic_cast<const CVlText*>(names[n]);
    if (name == nullptr) continue;
    for (INT_PTR e = 0; e < entries.GetSize(); ++e) {
      const auto* entry = dynamic_cast<const CLabelInfo*>(entries.GetAt(e));
      const CVlAttribute* label = entry != nullptr ? entry->GetLabel() : nullptr;
      if (label == nullptr || label->GetTextType() == QS_SHEETNETNAME) continue;
      if (label->GetText() != name->GetText()) continue;
      CSchemaAttributePart* owner = label->GetOwner();
      CConnection* point = owner != nullptr ? owner->GetConnection(0) : nullptr;
      if (point == nullptr || point->IsMarked()) continue;
      point->SetMark(TRUE);
      points.Add(point);
    }
  }
}

void CSheet::CollectNetNames(CStringArray& names) const {
  auto add = [&](const CSchemaAttributePart* object) {
    const CVlAttribute* attribute = object->FindAttributeByType(QS_NETNAME);
    if (attribute == nullptr) return;
    const CString& value = attribute->GetText();
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
      if (names[i] == value) return;
    names.Add(value);
  };
  for (int i = 0; i < GetObjectCount(); ++i) {
    CSchemaPart* object = GetObjectAt(i);
    if (object == nullptr) continue;
    if (object->GetType() == QS_TYPE_SYMBOLPART) {
      auto* part = static_cast<CSymbolPart*>(object);
      for (int p = 0; p < part->GetPartPinCount(); ++p)
        if (CSymbolPartPin* pin = part->GetPartPin(p)) add(pin);
    } else if (object->GetType() == QS_TYPE_WIRE) {
      add(static_cast<CSchemaAttributePart*>(object));
    }
  }
}

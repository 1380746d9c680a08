// A symbol part entering and leaving sheets and documents: its pins'
// connection points, the private symbol it takes into the undo store, its
// registration in a document again and its final release.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "sheet/AutoWire.h"
#include "sheet/Connection.h"
#include "sheet/Sheet.h"

namespace {

// The shapes copied for the private symbols of parts in undo stores. A
// part's release deletes its symbol's shape only when it is one of these,
// whatever document happens to be current.
std::unordered_set<const CShape*>& PrivateShapes() {
  static std::unordered_set<const CShape*> shapes;
  return shapes;
}

// The sheets a removed sub-sheet part took out of its document, by the
// sub-sheet (itself last, its sub-sheets before it). The part in the undo
// store holds them through this until it is put back or released.
using DetachedHierarchy = std::vector<std::unique_ptr<CSheet>>;
std::unordered_map<const CSheet*, DetachedHierarchy>& DetachedSheets() {
  static std::unordered_map<const CSheet*, DetachedHierarchy> sheets;
  return sheets;
}

// The sheets of a detached hierarchy come back: listed by the document, on
// their nets again, their parts registered.
void RestoreDetachedSheets(CSheet* subSheet, CPardoDoc* document) {
  auto found = DetachedSheets().find(subSheet);
  if (found == DetachedSheets().end()) return;
  DetachedHierarchy sheets = std::move(found->second);
  DetachedSheets().erase(found);
  std::vector<CSheet*> restored;
  // The sub-sheet first, as it was listed before its own sub-sheets.
  restored.push_back(document->AddSheet(std::move(sheets.back())));
  for (size_t i = 0; i + 1 < sheets.size(); ++i)
    restored.push_back(document->AddSheet(std::move(sheets[i])));
  for (CSheet* sheet : restored) {
    if (sheet == nullptr) continue;
    for (int p = 0; p < sheet->GetPointCount(); ++p) document->AddConnection(sheet->GetPoint(p));
    for (int o = 0; o < sheet->GetObjectCount(); ++o) {
      CSchemaPart* object = sheet->GetObjectAt(o);
      if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
      auto* part = static_cast<CSymbolPart*>(object);
      CSymbol* owner = part->GetOwner();
      // Sheet blocks stay with their sheets; parts the document holds
      // already are left alone.
      if (owner == nullptr || dynamic_cast<CSheet*>(owner) != nullptr) continue;
      if (document->FindSymbol(owner->GetRefdes()) == owner) continue;
      part->AddToDocument(document, sheet);
    }
  }
}

CPardoDoc* DocumentOf(CSheet* sheet) {
  return sheet != nullptr && sheet->GetDocument() != nullptr ? sheet->GetDocument()
                                                             : Shell().GetActiveDocument();
}

int SlotOf(const CSymbol* symbol, const CSymbolPart* part) {
  for (int k = 0; k < symbol->GetPartCount(); ++k)
    if (symbol->GetPart(k) == part) return k;
  return -1;
}

}  // namespace

// --- Entering a sheet ---

void CSymbolPart::SetParentSheet(CSheet* sheet) {
  auto* subSheet = dynamic_cast<CSheet*>(m_pOwner);
  if (sheet == nullptr || subSheet == nullptr || subSheet == sheet) return;
  // A block placed inside its own sub-sheet's hierarchy would make a cycle.
  int steps = 0;
  for (const CSheet* up = sheet->GetParentSheet(); up != nullptr && steps < 4096;
       up = up->GetParentSheet(), ++steps)
    if (up == subSheet) return;
  // Only a sheet of the design passes it on: a sheet still being built (a
  // paste being rebuilt) joins with everything on it later.
  CPardoDoc* document = sheet->GetDocument();
  bool listed = false;
  for (int i = 0; document != nullptr && i < document->GetSheetCount() && !listed; ++i)
    listed = document->GetSheet(i) == sheet;
  if (!listed) return;
  // The store that made it hands it over; the design keeps it from now on.
  sheet->StoreForget(subSheet);
  document->AddSheet(std::unique_ptr<CSheet>(subSheet));
  subSheet->SetParentSheet(sheet);
}

void CSymbolPart::AddToSheet(CSheet* sheet, BOOL restoring) {
  if (sheet == nullptr) return;
  CPardoDoc* document = sheet->GetDocument();
  if (restoring) {
    if (auto* subSheet = dynamic_cast<CSheet*>(m_pOwner)) {
      if (document != nullptr) RestoreDetachedSheets(subSheet, document);
      subSheet->SetParentSheet(sheet);
      if (document != nullptr) subSheet->RegisterPartsInDocument(document);
    } else if (document != nullptr) {
      AddToDocument(document, sheet);
    }
  }
  if (m_pOwner == nullptr) return;
  if (document != nullptr) m_pOwner->SetActiveVariant(document->GetActiveVariant());

  for (int i = 0; i < GetPartPinCount(); ++i) {
    CPoint at;
    CSymbolPartPin* pin = GetPinPosition(i, at);
    if (pin == nullptr) continue;
    CConnection* point = pin->GetConnectionPoint();
    if (point == nullptr) {
      // A pin that reaches a sheet without a point gets one where it is.
      point = new CConnection;
      point->SetPosition(at.x, at.y);
      pin->AddConnection(point);
    }
    sheet->AddConnection(point);
    sheet->AttachLinesAtConnection(point);
    if (document != nullptr) document->AddConnection(point);
    if (CSymbolPin* logical = pin->GetSymbolPin()) logical->CopyAttributesToPartPins(pin);
  }
  if (!restoring) sheet->AddObject(this);
  Shell().SymbolsBarAddPart(this);
}

// --- Leaving a sheet ---

int CSymbolPart::RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) {
  CPardoDoc* document = DocumentOf(sheet);
  if (m_pOwner != nullptr && document != nullptr) {
    // Variants still serving design variants the document dropped would
    // keep the part on the sheet for good: they let go of them first.
    CObArray listed;
    document->GetVariants(listed);
    std::vector<CDocVariant*> dropped;
    const CMapStringToOb& variants = m_pOwner->GetVariantMap();
    for (POSITION pos = variants.GetStartPosition(); pos != nullptr;) {
      CString key;
      CObject* value = nullptr;
      variants.GetNextAssoc(pos, key, value);
      auto* variant = static_cast<CSymbolVariant*>(value);
      for (int d = 0; d < variant->GetDesignVariantCount(); ++d) {
        CDocVariant* designVariant = variant->GetDesignVariant(d);
        bool known = false;
        for (INT_PTR l = 0; l < listed.GetSize() && !known; ++l)
          known = listed.GetAt(l) == designVariant;
        if (!known && designVariant != nullptr) dropped.push_back(designVariant);
      }
    }
    for (CDocVariant* designVariant : dropped) m_pOwner->RemoveDesignVariant(designVariant);
  }

  DetachConnections(dirtyNets, FALSE);
  if (auto* subSheet = dynamic_cast<CSheet*>(m_pOwner)) {
    subSheet->TakeOwnShapeCopy();
    // The document lets go of the sheet and its sub-sheets; this part
    // keeps them until it is put back or released.
    if (document != nullptr) {
      DetachedHierarchy detached = document->RemoveSheet(subSheet, TRUE, TRUE);
      if (!detached.empty()) DetachedSheets()[subSheet] = std::move(detached);
    }
  } else if (m_pOwner != nullptr) {
    MoveToPrivateSymbol(document);
    DetachConnections(dirtyNets, FALSE);
  }
  Shell().SymbolsBarRemovePart(this);
  return 0;
}

void CSymbolPart::MoveToPrivateSymbol(CPardoDoc* document) {
  CSymbol* owner = m_pOwner;
  CShape* shape = owner->GetShape();
  const int slot = SlotOf(owner, this);
  if (shape == nullptr || slot < 0) return;

  auto* shapeCopy = new CShape;
  shapeCopy->CopyFrom(*shape);
  PrivateShapes().insert(shapeCopy);
  auto* own = new CSymbol(shapeCopy, document);
  own->SetRefdes(owner->GetRefText(), nullptr, FALSE);
  own->SetSymbolId(owner->GetSymbolId());
  const CMapStringToOb& variants = owner->GetVariantMap();
  for (POSITION pos = variants.GetStartPosition(); pos != nullptr;) {
    CString key;
    CObject* value = nullptr;
    variants.GetNextAssoc(pos, key, value);
    own->ReplaceVariant(*static_cast<CSymbolVariant*>(value));
  }

  // The owner keeps a free copy in this part's slot.
  CSymbolPart* freeCopy = own->GetPart(slot);
  if (freeCopy != nullptr) {
    freeCopy->CopyFrom(*this, TRUE);
    owner->SetPart(slot, freeCopy);
    freeCopy->SetOwner(nullptr);
  }
  own->SetPart(slot, this);

  CSubShape* oldSubShape = m_pSubShape;
  const int index = oldSubShape != nullptr ? shape->GetSubShapeIndex(oldSubShape) : -1;
  CSubShape* newSubShape = shapeCopy->GetSubShape(index >= 0 ? index : 0);
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    const int p = oldSubShape != nullptr ? oldSubShape->GetPinIndex(pin->GetShapePin()) : -1;
    pin->SetShapePin(newSubShape != nullptr && p >= 0 ? newSubShape->GetPin(p) : nullptr);
  }
  m_pSubShape = newSubShape;

  if (!owner->HasOwnParts()) {
    if (document == nullptr || !document->RemoveSymbolObject(owner)) delete owner;
  }
}

// --- Registering in a document ---

void CSymbolPart::AddToDocument(CPardoDoc* document, CSheet* sheet) {
  if (document == nullptr || m_pOwner == nullptr || m_pOwner->GetShape() == nullptr) return;
  CSymbol* symbol = m_pOwner;
  CShape* own = symbol->GetShape();
  int index = m_pSubShape != nullptr ? own->GetSubShapeIndex(m_pSubShape) : 0;
  if (index < 0) index = 0;

  CShape* registered = document->FindShape(own->GetName());
  if (registered == nullptr) {
    registered = document->AddShapeCopy(*own, own->GetName());
  } else if (!registered->IsEqual(*own)) {
    const CString name = own->GetName();
    CString base = name;
    int number = 1;
    const int underscore = name.ReverseFind('_');
    if (underscore >= 0) {
      const CString tail = name.Mid(underscore + 1);
      if (!tail.IsEmpty()) {
        base = name.Left(name.Find('_'));
        number = atoi(tail.GetString());
      }
    }
    for (;;) {
      CString candidate;
      candidate.Format("%s_%d", base.GetString(), number);
      own->SetName(candidate);
      CShape* taken = document->FindShape(candidate);
      if (taken == nullptr) {
        registered = document->AddShapeCopy(*own, candidate);
        break;
      }
      if (taken->IsEqual(*own)) {
        registered = taken;
        break;
      }
      ++number;
    }
  }
  if (registered == nullptr) return;

  // The part now draws the document's shape; its private copy goes with
  // the private symbol.
  symbol->SetShape(registered);
  for (int k = 0; k < symbol->GetPartCount(); ++k) {
    CSymbolPart* part = symbol->GetPart(k);
    if (part == nullptr || part == this || part->GetSubShape() == nullptr) continue;
    const int at = own->GetSubShapeIndex(part->GetSubShape());
    part->ChangeSubShape(registered, at >= 0 ? at : 0);
  }
  ChangeSubShape(registered, index);

  CSymbolPart* freePart = nullptr;
  CSymbol* target = document->FindSymbolWithFreePart(symbol, index, freePart);
  if (target != nullptr && freePart != nullptr) {
    const int mine = SlotOf(symbol, this);
    const int theirs = SlotOf(target, freePart);
    symbol->SetPart(mine, freePart);
    freePart->SetOwner(nullptr);
    target->SetPart(theirs, this);
    if (!symbol->HasOwnParts()) {
      if (!document->RemoveSymbolObject(symbol)) delete symbol;
    }
  } else {
    CVlText refdes(symbol->GetRefText());
    refdes.SetText(document->MakeRefDes(symbol, sheet ? sheet->GetRefdesStart() : 0, 0, 0));
    symbol->SetRefdes(refdes, nullptr, FALSE);
    std::unique_ptr<CSymbol> held(symbol);
    if (!document->AddSymbol(held, refdes.GetText())) held.release();
  }
  if (PrivateShapes().erase(own) != 0) delete own;
}

// --- Undo copies and release ---

CSchemaPart* CSymbolPart::CreateUndoCopy() const {
  auto* self = const_cast<CSymbolPart*>(this);
  CSymbol* owner = m_pOwner;
  CSubShape* subShape = m_pSubShape;
  self->m_pOwner = nullptr;
  self->m_pSubShape = nullptr;
  std::vector<CConnection*> points;
  std::vector<CShapePin*> shapePins;
  std::vector<CConnectionPtr> copies;
  // The logical pins lead to the owner and its other parts: the clone gets
  // ownerless copies of them, so that it drags no symbol along.
  std::vector<CSymbolPin*> logicalPins;
  // Without an owner the variants take private copies of their symbol
  // variants; SetOwner below links them back.
  for (int i = 0; i < GetPartVariantCount(); ++i) self->LinkPartVariant(GetPartVariant(i));
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    points.push_back(pin->GetConnectionPoint());
    shapePins.push_back(pin->GetShapePin());
    CSymbolPin* logical = pin->GetSymbolPin();
    logicalPins.push_back(logical);
    if (logical != nullptr) {
      // The copy is held by the pin alone and goes when the pin leaves it.
      auto* logicalCopy = new CSymbolPin;
      logicalCopy->CopyFrom(*logical);
      pin->ForgetSymbolPin(logical);
      pin->SetSymbolPin(logicalCopy);
    }
    CConnectionPtr copy(new CConnection);
    if (CConnection* point = pin->GetConnectionPoint())
      copy->SetPosition(point->GetX(), point->GetY());
    pin->SetConnection(copy.get());
    pin->SetShapePin(nullptr);
    copies.push_back(std::move(copy));
  }
  CSchemaPart* clone = Clone();
  // Back to the logical pins before the owner relinks the pins; each pin
  // is still listed by its logical pin, so it keeps its place there.
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (CSymbolPin* logical = logicalPins[static_cast<size_t>(i)])
      GetPartPin(i)->SetSymbolPin(logical);
  self->m_pSubShape = subShape;
  self->SetOwner(owner, TRUE);
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    pin->SetConnection(points[static_cast<size_t>(i)]);
    pin->SetShapePin(shapePins[static_cast<size_t>(i)]);
  }
  return clone;
}

void CSymbolPart::Destroy() {
  CSymbol* owner = m_pOwner;
  if (owner == nullptr) {
    // A copy without an owner belongs to nobody else.
    delete this;
    return;
  }
  if (auto found = DetachedSheets().find(dynamic_cast<const CSheet*>(owner));
      found != DetachedSheets().end()) {
    // The detached hierarchy ends here, its sub-sheets before the sheet,
    // which ends this part with it.
    DetachedHierarchy sheets = std::move(found->second);
    DetachedSheets().erase(found);
    for (auto& sheet : sheets) sheet.reset();
    return;
  }
  CShape* shape = owner->GetShape();
  const bool privateShape = shape != nullptr && PrivateShapes().erase(shape) != 0;
  delete owner;  // and this part with it
  if (privateShape) delete shape;
}

// --- Connections ---

int CSymbolPart::DetachPins(CNetNumberList* dirtyNets, BOOL keepSheetPorts, CAutoWire* autoWire) {
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    CConnection* shared = pin ? pin->GetConnectionPoint() : nullptr;
    if (shared == nullptr) continue;
    auto* copy = new CConnection;
    copy->SetPosition(shared->GetX(), shared->GetY());
    CSheet* sheet = shared->GetSheet();
    if (autoWire != nullptr) autoWire->ReplaceFrom(shared, copy);
    pin->DisconnectAt(0, dirtyNets);
    pin->AddConnection(copy);
    CSymbolPin* logical = pin->GetSymbolPin();
    if (keepSheetPorts && logical != nullptr && dynamic_cast<CSheet*>(logical->GetOwner())) {
      copy->SetActive(FALSE);
      if (sheet != nullptr) sheet->AddConnection(copy);
    }
  }
  return GetPartPinCount();
}

int CSymbolPart::DetachConnections(CNetNumberList* dirtyNets, BOOL flag) {
  return DetachPins(dirtyNets, flag, nullptr);
}

void CSymbolPart::DetachConnectionsForRoute(CAutoWire* autoWire, CNetNumberList* dirtyNets) {
  DetachPins(dirtyNets, TRUE, autoWire);
}

void CSymbolPart::RepairConnections(CSheet* sheet) {
  CPardoDoc* document = DocumentOf(sheet);
  CNetNumberList* dirtyNets = document ? document->m_pDirtyNets : nullptr;
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CPoint at;
    CSymbolPartPin* pin = GetPinPosition(i, at);
    if (pin == nullptr) continue;
    CConnection* point = pin->GetConnectionPoint();
    if (point != nullptr && !point->IsAt(at.x, at.y)) pin->Disconnect(point, dirtyNets);
    if (pin->GetConnectionPoint() != nullptr) continue;
    point = new CConnection;
    point->SetPosition(at.x, at.y);
    pin->AddConnection(point);
    if (sheet != nullptr) sheet->AddConnection(point);
    if (document != nullptr) document->AddConnection(point);
  }
}

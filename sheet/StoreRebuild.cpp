// Rebuilding a stored selection as live objects of a target document: the
// floating selection of a sheet (Paste) or a root sheet of the document
// (PasteIntoDocument).
#include <memory>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "model/VlText.h"
#include "platform/mfc/Exceptions.h"
#include "sheet/Bus.h"
#include "sheet/DocSymbolIndex.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"

namespace {

// Null passes through as null, so callers hand over a part's owner unchecked and use the answer
// both as a test and as the cast pointer.
CSheet* AsSheet(CSymbol* symbol) {
  return symbol != nullptr && symbol->GetType() == QS_TYPE_SHEET ? static_cast<CSheet*>(symbol)
                                                                 : nullptr;
}

// The text keeps its own string and takes every other property.
void TakeTextProperties(CVlText& text, const CVlText& from) {
  const CString kept = text.GetText();
  // The string and the owner are read before CopyFrom and put back after it, so whatever the copy
  // does to them, the text stays attached to its own part.
  CSchemaAttributePart* owner = text.GetOwner();
  text.CopyFrom(from);
  text.SetText(kept);
  text.SetOwner(owner);
  text.MarkBoxStale();
}

void NewRefdes(CPardoDoc* document, CSymbol* symbol, DWORD start) {
  // The symbol's present reference text serves as the template: it is copied and only its string
  // is exchanged. Callers therefore set the stored reference text on the symbol first, or the new
  // designator loses the stored look.
  const CString refdes = document->MakeRefDes(symbol, start, 0, 0);
  CVlText text;
  text.CopyFrom(symbol->GetRefText());
  text.SetText(refdes);
  symbol->SetRefdes(text, nullptr, FALSE);
}

}  // namespace

// --- Entry points ---

int CStoreObject::Paste(CSheet* sheet, BOOL useLiveCopies) {
  // Target and document are replaced before the check, so they hold the new values even when the
  // answer is 0.
  m_pTargetSheet = sheet;
  m_pDocument = sheet != nullptr ? sheet->GetDocument() : nullptr;
  if (m_pDocument == nullptr) return 0;
  // The previous current document comes back however the paste ends.
  CActiveDocumentScope current(m_pDocument);
  // A live store already has its rebuilt objects in the floating selection. Rebuilding again would
  // add them a second time, so a repeated Paste only marks the objects again further down.
  if (m_nLive == 0) {
    if (useLiveCopies) {
      // Live copies are the ones a CopySelection with keepCopies left in the lists: only the
      // working lists are emptied and the copies are used as they stand. Otherwise the copies come
      // from the memory file.
      ClearWorkingLists();
    } else if (!LoadArchive()) {
      return 0;
    }
    // Compared after the load, because the stored data carries the identity of its source. The
    // answer decides in RebuildOnePart how variants are matched: design variant numbers mean
    // something only within one document.
    m_nSameDocument = m_nSourceDocument == GetDocumentIdentity(m_pDocument) ? 1 : 0;
    try {
      RebuildAll(sheet, TRUE);
    } catch (const CException&) {
      // What was made for the floating selection goes; shapes and symbols
      // registered meanwhile stay with the document.
      Clear();
      return 0;
    }
  }
  for (INT_PTR i = 0; i < m_floating.GetSize(); ++i)
    static_cast<CSchemaPart*>(m_floating.GetAt(i))->SetState(1, nullptr, 0);
  m_nLive = 1;
  return m_nLive;
}

BOOL CStoreObject::PasteIntoDocument(CPardoDoc* document) {
  m_pDocument = document;
  m_pTargetSheet = nullptr;
  if (document == nullptr) return FALSE;
  CActiveDocumentScope current(document);
  if (m_nLive == 0) {
    ClearWorkingLists();
    if (!LoadArchive()) return FALSE;
    m_nSameDocument = m_nSourceDocument == GetDocumentIdentity(document) ? 1 : 0;
    try {
      // Without objects the selection's own wires, buses, texts and remarks stay behind; those
      // inside a sub-sheet are still rebuilt by RebuildSheet. There is no target sheet, so
      // designator numbering for the selection's parts starts at 0.
      RebuildAll(nullptr, FALSE);
      document->RebuildLabelIndex();
    } catch (const CException&) {
      Clear();
      return FALSE;
    }
  }
  m_nLive = 1;
  for (INT_PTR i = 0; i < m_floating.GetSize(); ++i) {
    auto* part = dynamic_cast<CSymbolPart*>(m_floating.GetAt(i));
    CSheet* sheet = part != nullptr ? AsSheet(part->GetOwner()) : nullptr;
    if (sheet == nullptr) continue;
    // The sheet leaves the unplaced list before the document takes it over; left there, it would
    // have two owners and could be deleted twice. The loop ends at the first sub-sheet, and later
    // ones stay in the unplaced list.
    std::erase(m_unplacedSheets, sheet);
    document->AddSheet(std::unique_ptr<CSheet>(sheet));
    break;
  }
  return TRUE;
}

void CStoreObject::RebuildAll(CSheet* targetSheet, BOOL withObjects) {
  // The order matters. Points come first because nets, pins and lines find theirs by store number;
  // shapes come before parts, which need a target shape. Tidying waits until everything is
  // attached, since a point with no objects is dropped. Sheet-level points are listed last, from
  // what survived.
  RebuildConnections();
  RebuildShapes();
  RebuildNets();
  RebuildParts(targetSheet);
  if (withObjects) {
    RebuildWires();
    RebuildBuses();
    RebuildTexts();
    RebuildRemarks();
  }
  TidyConnections();
  RebuildSheetConnections();
}

// --- Steps ---

CConnection* CStoreObject::NewRebuiltPoint(const CConnection& like, CSheet* sheet, BOOL listed) {
  auto* point = new CConnection;
  point->SetPosition(like.GetX(), like.GetY());
  // The store number is the only link between a copy and its rebuilt point: stored nets, pins and
  // lines refer to point copies, and the rebuild translates each reference through this number.
  point->SetStoreNumber(like.GetStoreNumber());
  point->SetActive(like.IsActive());
  point->SetSheet(sheet);
  if (listed) AddCollectedPoint(point);
  return point;
}

void CStoreObject::RebuildConnections() {
  // The points start without a sheet. A pin that connects to one sets it later, as does
  // RebuildSheetConnections.
  for (INT_PTR i = 0; i < m_pointCopies.GetSize(); ++i)
    NewRebuiltPoint(*static_cast<CConnection*>(m_pointCopies.GetAt(i)), nullptr, TRUE);
}

void CStoreObject::RebuildShapes() {
  // The keys are addresses of shape copies, so entries of an earlier rebuild must not survive into
  // this one.
  m_targetShapes.clear();
  auto registerCopy = [&](CShape* stored, const CString& name) {
    auto copy = std::make_unique<CShape>();
    copy->CopyFrom(*stored);
    // The plain pointer is taken before AddShape, which may empty the unique pointer. Only an
    // accepted shape is recorded; a refused one gets no target entry here.
    CShape* raw = copy.get();
    if (m_pDocument->AddShape(copy, name)) {
      m_collectedShapes.Add(raw);
      m_targetShapes[stored] = raw;
    }
  };
  for (INT_PTR i = 0; i < m_shapeCopies.GetSize(); ++i) {
    auto* stored = static_cast<CShape*>(m_shapeCopies.GetAt(i));
    const CString name = stored->GetName();
    CShape* held = m_pDocument->FindShape(name);
    // Three cases: a free name registers a copy, an equal shape under that name is reused and
    // nothing is added, and a different shape under that name forces a new name for the stored
    // one. The shape already in the document is never replaced.
    if (held == nullptr) {
      registerCopy(stored, name);
    } else if (held->IsEqual(*stored)) {
      m_targetShapes[stored] = held;
    } else {
      // The old name comes from the string read above, because RenameShapeFor changes the stored
      // shape's name. One entry goes into each list per renamed shape, so equal indexes belong
      // together.
      m_renameOld.Add(name);
      const CString newName = RenameShapeFor(*stored, *m_pDocument);
      CShape* equal = m_pDocument->FindShape(newName);
      if (equal == nullptr)
        registerCopy(stored, newName);
      else
        m_targetShapes[stored] = equal;
      m_renameNew.Add(newName);
    }
  }
}

void CStoreObject::RebuildNets() {
  // Nets the document marked dirty before stay marked: the new ones join.
  CNetNumberList* dirty = m_pDocument->GetDirtyNets();
  CNetNumberIndex numbers(m_pDocument);
  CNetNameIndex names(m_pDocument);
  // Goes up after each name clash, so the next clashing net does not ask for an automatic name
  // with the same value.
  int counter = 0;
  for (INT_PTR i = 0; i < m_netCopies.GetSize(); ++i) {
    const auto* stored = static_cast<CNet*>(m_netCopies.GetAt(i));
    CNet templ;
    templ.SetNumber(
        m_pDocument->NewNetNumber(stored->GetNumber(), m_pDocument->GetNetNumberHint()));
    // Nets are not merged by name. If the document already has a net CLK, a stored CLK becomes a
    // separate net with an automatic name; without a clash it keeps CLK.
    if (m_pDocument->FindNetByName(stored->GetName()) != nullptr) {
      templ.SetName(m_pDocument->NewAutoNetName(counter));
      ++counter;
    } else {
      templ.SetName(stored->GetName());
    }
    CNet* net = m_pDocument->AddNet(templ);
    if (dirty != nullptr) dirty->AddUnique(net);
    m_collectedNets.Add(net);
    for (int p = 0; p < stored->GetConnectionCount(); ++p)
      if (CConnection* point = stored->GetConnection(p))
        net->AddConnection(FindRebuiltConnection(point->GetStoreNumber()), TRUE);
  }
}

void CStoreObject::RebuildParts(CSheet* targetSheet) {
  CDocSymbolIndex ids(m_pDocument);
  for (INT_PTR i = 0; i < m_partCopies.GetSize(); ++i) {
    auto* stored = static_cast<CSymbolPart*>(m_partCopies.GetAt(i));
    CSymbolPart* part = RebuildOnePart(stored, targetSheet, FALSE);
    if (part == nullptr) continue;
    m_floating.Add(part);
    // Sub-sheets are already in the unplaced sheets through RebuildOnePart. Other parts belong to
    // symbols of the document, so they are noted separately, to be given back as free gates if
    // never placed.
    if (AsSheet(part->GetOwner()) == nullptr) m_unplacedParts.push_back(part);
  }
}

void CStoreObject::RebuildPartOnSheet(CSheet* sheet, CSymbolPart* stored) {
  if (CSymbolPart* part = RebuildOnePart(stored, sheet, TRUE)) {
    CSuspendRecording suspend(sheet);
    sheet->AddObject(part);
  }
}

// Builds a complete symbol or sub-sheet first, then decides whether to keep it or use a free gate
// of an existing symbol. The on-sheet form serves sub-sheet contents, and the path is recursive:
// RebuildSheet calls RebuildPartOnSheet, which comes back here and calls RebuildSheet again for a
// nested sub-sheet.
CSymbolPart* CStoreObject::RebuildOnePart(CSymbolPart* stored, CSheet* sheet, BOOL onSheet) {
  CPardoDoc* document = m_pDocument;
  CSymbol* storedOwner = stored != nullptr ? stored->GetOwner() : nullptr;
  if (storedOwner == nullptr) return nullptr;
  storedOwner->SetActiveVariant(document->GetActiveVariant());
  CShape* shape = FindTargetShape(storedOwner);
  if (shape == nullptr) return nullptr;

  CSheet* storedSheet = AsSheet(storedOwner);
  // Owns the new symbol until the document or the unplaced list takes it, so each early return
  // below also deletes it.
  std::unique_ptr<CSymbol> made;
  if (storedSheet != nullptr) {
    CSheet* rebuilt = RebuildSheet(sheet, storedSheet);
    if (rebuilt == nullptr) return nullptr;
    made.reset(rebuilt);
  } else {
    made = std::make_unique<CSymbol>(shape, document);
  }
  CSymbol* symbol = made.get();

  // Variants: with the same document by number, else onto every design
  // variant for those that served a visible one.
  CObArray designVariants;
  document->GetVariants(designVariants);
  const CMapStringToOb& variants = storedOwner->GetVariantMap();
  for (POSITION pos = variants.GetStartPosition(); pos != nullptr;) {
    CString key;
    CObject* value = nullptr;
    variants.GetNextAssoc(pos, key, value);
    const auto* variant = static_cast<const CSymbolVariant*>(value);
    CSymbolVariant working;
    working.CopyFrom(*variant, TRUE);
    // The design variants of the source are taken off first, from the last index down so that the
    // remaining indexes stay valid. Those of the target document are added below.
    for (int d = working.GetDesignVariantCount(); d-- > 0;)
      working.RemoveDesignVariant(working.GetDesignVariant(d));
    if (m_nSameDocument) {
      // Numbers that the document no longer has are skipped: with 1 and 4 stored and 4 since
      // deleted, only 1 is served. The variant is put on the symbol even if none is left.
      for (int d = 0; d < variant->GetDesignVariantCount(); ++d) {
        const CDocVariant* designVariant = variant->GetDesignVariant(d);
        if (designVariant == nullptr) continue;
        if (CDocVariant* found = document->FindVariantByIndex(designVariant->GetNumber()))
          working.AddDesignVariant(found);
      }
      symbol->ReplaceVariant(working);
    } else {
      // Numbers of another document cannot be matched, so visibility decides. In a document with
      // three design variants, a stored variant that served a visible one now serves all three;
      // one that served only hidden ones is left out.
      BOOL servedVisible = FALSE;
      for (int d = 0; d < variant->GetDesignVariantCount() && !servedVisible; ++d)
        servedVisible =
            variant->GetDesignVariant(d) != nullptr && variant->GetDesignVariant(d)->IsVisible();
      if (servedVisible)
        for (INT_PTR d = 0; d < designVariants.GetSize(); ++d)
          working.AddDesignVariant(static_cast<CDocVariant*>(designVariants.GetAt(d)));
      if (working.GetDesignVariantCount() > 0) symbol->ReplaceVariant(working);
    }
  }
  // Set before the branches below: the search for a free gate is made with this symbol, and
  // NewRefdes builds on its reference text.
  symbol->SetRefdes(storedOwner->GetRefText(), nullptr, FALSE);
  symbol->SetSymbolId(storedOwner->GetSymbolId());

  const DWORD start = sheet != nullptr ? static_cast<DWORD>(sheet->GetRefdesStart()) : 0;
  CSymbol* owner = nullptr;
  CSymbolPart* part = nullptr;
  CSymbolPart* freePart = nullptr;
  if (auto* rebuiltSheet = AsSheet(symbol)) {
    // Checked while the unique pointer still owns the sheet. After the release, the sheet goes to
    // the document in the on-sheet form, or waits in the unplaced list in the floating form.
    part = symbol->GetPart(GetPartIndex(stored));
    if (part == nullptr) return nullptr;  // made deletes the sheet
    NewRefdes(document, symbol, start);
    made.release();
    if (onSheet) {
      document->AddSheet(std::unique_ptr<CSheet>(rebuiltSheet));
    } else {
      rebuiltSheet->GetNameText()->TransformObject(CPoint(0, 0), stored->GetPartPosition(),
                                                   stored->GetOrientation());
      m_collectedSheets.Add(rebuiltSheet);
      m_unplacedSheets.push_back(rebuiltSheet);
    }
    owner = symbol;
  } else if (CSymbol* found =
                 document->FindSymbolWithFreePart(symbol, GetGateIndex(stored), freePart);
             found != nullptr && freePart != nullptr) {
    // The new symbol was only the search pattern. From here on `symbol` points to deleted memory,
    // so the code after the branches must work through `owner` and `part`. The gate joins the
    // found symbol, which keeps its designator.
    made.reset();
    owner = found;
    part = freePart;
  } else {
    part = symbol->GetPart(GetPartIndex(stored));
    if (part == nullptr) return nullptr;
    NewRefdes(document, symbol, start);
    // Read after NewRefdes, so that the symbol is registered under its new designator, and copied
    // before the symbol is handed over.
    const CString refdes = symbol->GetRefdes();
    if (!document->AddSymbol(made, refdes)) return nullptr;
    if (!onSheet) m_collectedSymbols.Add(symbol);
    owner = symbol;
  }

  part->SetOwner(owner);
  owner->SetActiveVariant(document->GetActiveVariant());
  // A reused gate may still carry an earlier placement; the reset makes the stored position and
  // orientation apply from the default one.
  part->ResetPlacement();
  part->TransformObject(CPoint(0, 0), stored->GetPartPosition(), stored->GetOrientation());
  TakeTextProperties(part->GetPartText(), stored->GetPartText());

  for (int v = 0; v < stored->GetPartVariantCount(); ++v) {
    const CSymbolPartVariant* variant = stored->GetPartVariant(v);
    if (variant == nullptr) continue;
    // Borrows the stored attributes only for the call; the array does not delete them.
    CObArray attributes;
    for (int a = 0; a < variant->CSchemaAttributePart::GetAttributeCount(); ++a)
      attributes.Add(variant->CSchemaAttributePart::GetAttribute(a));
    part->ReplaceVariantAttributes(attributes, variant->GetVariantName());
  }

  for (int i = 0; i < stored->GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = part->GetPartPin(i);
    const CSymbolPartPin* storedPin = stored->GetPartPin(i);
    if (pin == nullptr || storedPin == nullptr) continue;
    for (int a = 0; a < storedPin->CSchemaAttributePart::GetAttributeCount(); ++a)
      pin->AddAttribute(storedPin->CSchemaAttributePart::GetAttribute(a));
    pin->DisconnectAt(0, nullptr);
    const CConnection* from = storedPin->GetConnectionPoint();
    CConnection* point = from != nullptr ? FindRebuiltConnection(from->GetStoreNumber()) : nullptr;
    // No rebuilt point answers to the stored number, or the stored pin had no point, so the pin
    // gets a new one. The on-sheet form puts it at the pin. The floating form prefers the stored
    // position, keeps number and active flag, and lists the point as collected and as sheet-level.
    if (point == nullptr) {
      if (onSheet) {
        CPoint at;
        part->GetPinPosition(i, at);
        point = new CConnection;
        point->SetPosition(at.x, at.y);
      } else {
        CPoint at;
        if (from != nullptr)
          at = from->GetPosition();
        else
          part->GetPinPosition(i, at);
        point = new CConnection;
        point->SetPosition(at.x, at.y);
        if (from != nullptr) {
          point->SetStoreNumber(from->GetStoreNumber());
          point->SetActive(from->IsActive());
        }
        point->SetSheet(sheet);
        AddCollectedPoint(point);
        m_sheetPoints.Add(point);
      }
    }
    // The link is made from both sides. TidyConnections counts the objects on a point, so a point
    // that does not know its pin would be dropped while the pin still refers to it.
    pin->SetConnection(point);
    point->SetSheet(sheet);
    pin->SetVisible(storedPin->GetVisibleValue());
    point->AddObject(pin);
    if (!onSheet) TakeTextProperties(pin->GetNumberText(), storedPin->GetNumberText());
    if (pin->GetSymbolPin() != nullptr && storedPin->GetSymbolPin() != nullptr)
      pin->GetSymbolPin()->SetPinType(storedPin->GetSymbolPin()->GetPinType());
  }

  if (!onSheet) {
    // The floating part ends up with exactly the stored attributes, none of its own. Removal runs
    // from the end so that no index shifts under the loop.
    for (int a = part->CSchemaAttributePart::GetAttributeCount(); a-- > 0;)
      part->CSchemaAttributePart::RemoveAttributeAt(a);
    for (int a = 0; a < stored->CSchemaAttributePart::GetAttributeCount(); ++a)
      part->CSchemaAttributePart::AddAttribute(stored->CSchemaAttributePart::GetAttribute(a));
    if (CSheet* ownerSheet = AsSheet(owner))
      ownerSheet->SetName(CString(ownerSheet->GetName()), TRUE);
  }

  // Pins the stored part did not have get points of their own, hidden.
  for (int i = stored->GetPartPinCount(); i < part->GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = part->GetPartPin(i);
    // With 14 stored pins and 16 on the new part, this handles indexes 14 and 15. A pin that
    // already has a point, as on a reused gate, is left alone.
    if (pin == nullptr || pin->GetConnectionPoint() != nullptr) continue;
    CPoint at;
    part->GetPinPosition(i, at);
    auto* point = new CConnection;
    point->SetPosition(at.x, at.y);
    point->SetActive(FALSE);
    point->SetSheet(sheet);
    if (!onSheet) AddCollectedPoint(point);
    pin->SetConnection(point);
    pin->SetVisible(0);
    point->AddObject(pin);
  }
  return part;
}

CSheet* CStoreObject::RebuildSheet(CSheet* parent, CSheet* stored) {
  CPardoDoc* document = m_pDocument;
  CShape* shape = FindTargetShape(stored);
  if (shape == nullptr) return nullptr;
  CString name = stored->GetName();
  // Each candidate starts from the stored name, so with Amp and Amp_1 taken the result is Amp_2,
  // not Amp_1_2.
  for (int c = 1; document->FindSheetByName(name) != nullptr; ++c)
    name.Format("%s_%d", stored->GetName().GetString(), c);

  auto sheet = std::make_unique<CSheet>(shape, document);
  // Declared after the sheet's pointer, so it is destroyed first and the sheet is still alive when
  // the suspension ends, on a normal return as well as on an exception.
  CSuspendRecording suspend(sheet.get());
  sheet->SetTransactionHandle(-1);
  sheet->SetName(name, TRUE);
  sheet->SetFrameRect(stored->GetFrameRect());
  sheet->SetScrollOrigin(stored->GetScrollOrigin());
  sheet->SetZoom(stored->GetZoom());
  if (parent != nullptr) sheet->SetParentSheet(parent);
  sheet->SetDocRecursive(document);
  sheet->SetRefdesStart(stored->GetRefdesStart());
  for (int a = 0; a < stored->CSchemaAttributePart::GetAttributeCount(); ++a)
    sheet->AddAttribute(stored->CSchemaAttributePart::GetAttribute(a));
  // The sheet gets its points before its objects. Points without a rebuilt counterpart are passed
  // over.
  for (int p = 0; p < stored->GetPointCount(); ++p)
    if (CConnection* point = stored->GetPoint(p))
      if (CConnection* rebuilt = FindRebuiltConnection(point->GetStoreNumber()))
        sheet->AddConnection(rebuilt);
  for (int o = 0; o < stored->GetObjectCount(); ++o) {
    CSchemaPart* object = stored->GetObjectAt(o);
    if (object == nullptr) continue;
    const BYTE type = object->GetType();
    if (type == QS_TYPE_SYMBOLPART) {
      RebuildPartOnSheet(sheet.get(), static_cast<CSymbolPart*>(object));
    } else if (type == QS_TYPE_WIRE || type == QS_TYPE_BUS) {
      const auto& line = static_cast<const CWire&>(*object);
      // Only a template: AddObjectCopy gives the sheet its own line. The points are attached to
      // that copy, because the template is deleted at the end of this pass and must not be left on
      // any point.
      std::unique_ptr<CWire> working(type == QS_TYPE_BUS ? new CBus : new CWire);
      for (int a = 0; a < line.CSchemaAttributePart::GetAttributeCount(); ++a)
        working->AddAttribute(line.CSchemaAttributePart::GetAttribute(a));
      working->CopyGeometry(line);
      working->SetEndsOnly(FALSE);
      auto* copy = static_cast<CWire*>(sheet->AddObjectCopy(working.get()));
      if (copy == nullptr) continue;
      for (int p = 0; p < line.GetConnectionCount(); ++p)
        if (CConnection* point = line.GetConnection(p))
          copy->AddConnection(FindRebuiltConnection(point->GetStoreNumber()));
    } else {
      sheet->AddObjectCopy(object);
    }
  }
  // The caller takes over the finished sheet; until here an exception deletes it.
  return sheet.release();
}

void CStoreObject::RebuildWires() {
  RebuildLines(m_wireCopies, FALSE);
}

void CStoreObject::RebuildBuses() {
  RebuildLines(m_busCopies, TRUE);
}

// Wire and bus copies are both stored as CWire; the rebuilt line takes the
// class of its list.
void CStoreObject::RebuildLines(const CObArray& copies, BOOL bus) {
  for (INT_PTR i = 0; i < copies.GetSize(); ++i) {
    const auto* stored = static_cast<CWire*>(copies.GetAt(i));
    CWire* line = bus ? new CBus : new CWire;
    // Noted right after creation, so that if a later step throws, the Clear in the entry point can
    // still find and delete the line.
    m_unplacedObjects.push_back(line);
    for (int a = 0; a < stored->CSchemaAttributePart::GetAttributeCount(); ++a)
      line->AddAttribute(stored->CSchemaAttributePart::GetAttribute(a));
    line->CopyGeometry(*stored);
    line->SetEndsOnly(FALSE);
    for (int p = 0; p < stored->GetConnectionCount(); ++p)
      if (CConnection* point = stored->GetConnection(p))
        line->AddConnection(FindRebuiltConnection(point->GetStoreNumber()));
    m_floating.Add(line);
  }
}

void CStoreObject::RebuildTexts() {
  for (INT_PTR i = 0; i < m_textCopies.GetSize(); ++i) {
    CSchemaPart* copy = static_cast<CSchemaPart*>(m_textCopies.GetAt(i))->Clone();
    if (copy == nullptr) continue;
    // The floating selection does not own the clone; this entry is what lets an unplaced one be
    // deleted. Remarks follow the same rule.
    m_unplacedObjects.push_back(copy);
    m_floating.Add(copy);
  }
}

void CStoreObject::RebuildRemarks() {
  for (INT_PTR i = 0; i < m_remarkCopies.GetSize(); ++i) {
    CSchemaPart* copy = static_cast<CSchemaPart*>(m_remarkCopies.GetAt(i))->Clone();
    if (copy == nullptr) continue;
    m_unplacedObjects.push_back(copy);
    m_floating.Add(copy);
  }
}

void CStoreObject::TidyConnections() {
  CPardoDoc* document = m_pDocument;
  // The index moves on only when a point stays, since a dropped point's place is taken by the next
  // one.
  for (INT_PTR i = 0; i < m_collectedPoints.GetSize();) {
    auto* point = static_cast<CConnection*>(m_collectedPoints.GetAt(i));
    // An object listed twice would make a point look shared in the counts below. The first entry
    // stays: for A, B, A the pass at index 2 matches index 0 and leaves A, B.
    for (int j = point->GetObjectCount(); j-- > 1;)
      for (int k = 0; k < j; ++k)
        if (point->GetObject(k) == point->GetObject(j)) {
          point->DropObjectAt(j);
          break;
        }
    // Points with two or more different objects stay. With one object, a pin keeps its point, but
    // without a label the point leaves its net; a wire or bus keeps it only at a line end. On a
    // line from (0,0) to (10,0), a lone point at (5,0) goes and one at (10,0) stays.
    BOOL drop = point->GetObjectCount() == 0;
    if (point->GetObjectCount() == 1) {
      CSchemaAttributePart* object = point->GetObject(0);
      if (object->IsPartPin()) {
        auto* pin = static_cast<CSymbolPartPin*>(object);
        CObArray labels;
        const BOOL labelled = pin->GetSymbolPin() != nullptr && pin->GetLabelInfos(labels);
        // Only the yes or no of GetLabelInfos is wanted; the label objects it hands out are
        // deleted here.
        for (INT_PTR l = 0; l < labels.GetSize(); ++l) delete labels.GetAt(l);
        if (!labelled && point->GetNet() != nullptr) point->GetNet()->RemoveConnection(point);
      } else if (object->GetType() == QS_TYPE_SYMBOLPIN) {
        // A logical pin changes nothing.
      } else if (const auto* line = dynamic_cast<const CWire*>(object)) {
        drop = !line->IsLineEnd(point->GetX(), point->GetY());
      }
    }
    if (!drop) {
      ++i;
      continue;
    }
    // The store's own lists let go of the point before the document removes it, so none of them
    // keeps a pointer to it.
    DropCollectedPoint(i);
    ForgetConnection(point);
    document->RemoveConnection(point, TRUE);
  }
  // Runs after the points, because the loop above may have emptied a net. Each empty net leaves
  // the collected list before the document deletes it.
  for (INT_PTR i = m_collectedNets.GetSize(); i-- > 0;) {
    auto* net = static_cast<CNet*>(m_collectedNets.GetAt(i));
    if (net->GetConnectionCount() != 0) continue;
    m_collectedNets.RemoveAt(i);
    document->DeleteNetsWithNumber(net->GetNumber());
  }
}

void CStoreObject::RebuildSheetConnections() {
  for (INT_PTR i = 0; i < m_sheetNumbers.GetSize(); ++i) {
    CConnection* point = FindRebuiltConnection(m_sheetNumbers.GetAt(i));
    // A number may have no point any more, for example when tidying dropped it.
    if (point == nullptr) continue;
    m_sheetPoints.Add(point);
    point->SetSheet(m_pTargetSheet);
  }
}

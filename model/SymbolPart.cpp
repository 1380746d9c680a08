/*
 * Holds one gate of a component as placed on a sheet: its position, orientation and name text,
 * plus the pins and variants it owns. Loading, copying and creating fill these lists, and the link
 * methods then tie each pin and variant to its counterpart in the owning symbol, or to a private
 * copy when the part has no symbol. Attribute calls are routed to the part variant that serves the
 * symbol's active design variant. Moves and turns pass through one visitor, so that the texts,
 * which are held in sheet coordinates, follow the part. The owner has to be set before pins or
 * variants are linked, and the sub-shape before pin positions are computed.
 */
#include "model/SymbolPart.h"

#include <algorithm>

#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/StringAttribute.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"

// VERSIONABLE_SCHEMA lets objects stored under another schema number reach Serialize, which
// converts them; without it the archive would refuse them.
IMPLEMENT_SERIAL(CSymbolPart, CSchemaAttributePart, VERSIONABLE_SCHEMA | CSymbolPart::kSchema)

namespace {

constexpr const char* kRefdesMacro = "QS_REFDES";
// A part has no more pins or variants than this; more is damage.
constexpr DWORD_PTR kMaxPartElements = 0x10000;
constexpr UINT kMinReferenceBytes = 2;

}  // namespace

CSymbolPart::CSymbolPart() {
  m_partText.SetTextType(QS_TEXT_NAME);
  m_partText.SetDisplayMode(0);
  m_partText.SetOwner(this);
}

// The default constructor runs first, because CopyFrom begins with RemoveAll and needs empty lists
// and a part text that already has its owner.
CSymbolPart::CSymbolPart(const CSymbolPart& other) : CSymbolPart() {
  CopyFrom(other, TRUE);
}

// The part owns its pins and variants and deletes them here; the symbol, the sub-shape and the
// design variants are not its own.
CSymbolPart::~CSymbolPart() {
  RemoveAll();
}

// --- Storage ---

void CSymbolPart::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order written here is the format: four LONGs, sub-shape, owner, part text, pins,
    // variants, class tag, base class data. The loading half below reads in exactly this order, so
    // a change to one needs the same change in the other.
    ar << static_cast<LONG>(m_position.x) << static_cast<LONG>(m_position.y)
       << static_cast<LONG>(m_bExternalSwap) << static_cast<LONG>(m_nOrientation);
    ar.WriteObject(m_pSubShape);
    ar.WriteObject(m_pOwner);
    m_partText.Serialize(ar);
    ar.WriteCount(m_partPins.GetSize());
    for (INT_PTR i = 0; i < m_partPins.GetSize(); ++i) ar.WriteObject(m_partPins[i]);
    ar.WriteCount(m_partVariants.GetSize());
    for (INT_PTR i = 0; i < m_partVariants.GetSize(); ++i) ar.WriteObject(m_partVariants[i]);
    SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
    CSchemaAttributePart::Serialize(ar);
    return;
  }
  // Taken before anything nested is read and kept in a local, since the text conversion near the
  // end still depends on it.
  UINT schema = ar.GetObjectSchema();
  // A direct Serialize or a clone is the current layout: converting it
  // again would move its texts twice.
  if (schema == NO_SCHEMA) schema = kSchema;
  // Loading into a part that already has content replaces that content instead of appending to it.
  RemoveAll();
  LONG x = 0, y = 0, swap = 1, orientation = 0;
  // The four in one look at the bytes where a memory file holds them.
  if (const BYTE* at = ar.PeekInPlace(4 * sizeof(LONG))) {
    // Each LONG takes four little-endian bytes, so the fields start at 0, 4, 8 and 12. Both
    // branches consume the same 16 bytes and must stay in step.
    x = CArchive::FromLE<LONG>(at);
    y = CArchive::FromLE<LONG>(at + 4);
    swap = CArchive::FromLE<LONG>(at + 8);
    orientation = CArchive::FromLE<LONG>(at + 12);
    ar.SkipInPlace(4 * sizeof(LONG));
  } else {
    ar >> x >> y >> swap >> orientation;
  }
  // Checked before any placement field is assigned, so a damaged orientation never enters the
  // part. The lists have been emptied by then.
  if (!IsValidOrientation(orientation))
    AfxThrowArchiveException(CArchiveException::badSchema, "a part orientation outside 0 to 7");
  m_position = CPoint(x, y);
  m_bExternalSwap = swap;
  m_nOrientation = orientation;
  m_pSubShape = static_cast<CSubShape*>(ar.ReadReference(RUNTIME_CLASS(CSubShape)));
  // Assigned directly and not through SetOwner, so no pin or variant is relinked while the part is
  // still being read.
  m_pOwner = static_cast<CSymbol*>(ar.ReadReference(RUNTIME_CLASS(CSymbol)));
  m_partText.Serialize(ar);
  // Each object joins its list as soon as it is read. If a later read throws, the ones already
  // read are still owned by the part and go with it.
  auto readOwned = [&](auto& list, const CRuntimeClass* cls, const char* what) {
    const DWORD_PTR count = ar.ReadCount(kMaxPartElements, kMinReferenceBytes);
    for (DWORD_PTR i = 0; i < count; ++i) {
      list.Add(ar.ReadOwned(cls));
    }
  };
  readOwned(m_partPins, RUNTIME_CLASS(CSymbolPartPin), "a part pin listed twice");
  readOwned(m_partVariants, RUNTIME_CLASS(CSymbolPartVariant), "a part variant listed twice");
  m_partText.SetOwner(this);
  for (INT_PTR i = 0; i < m_partVariants.GetSize(); ++i)
    static_cast<CSymbolPartVariant*>(m_partVariants[i])->SetPart(this);
  // A text stored at (10, 5) in a part at (100, 50) with orientation 0 becomes (110, 55). This
  // runs after the variants have been read and before the base class data, so it reaches the part
  // text and the variants' attributes.
  if (schema < kSchemaSheetCoordinates) {
    // Older files kept these texts relative to the part.
    m_partText.TransformObject(CPoint(0, 0), m_position, m_nOrientation);
    for (int v = 0; v < GetPartVariantCount(); ++v) {
      // The qualified calls bypass virtual dispatch and walk the list stored in the variant
      // itself. The same form is used wherever this code means an element's own attributes.
      CSymbolPartVariant* variant = GetPartVariant(v);
      for (int i = 0; i < variant->CSchemaAttributePart::GetAttributeCount(); ++i)
        variant->CSchemaAttributePart::GetAttribute(i)->TransformObject(CPoint(0, 0), m_position,
                                                                        m_nOrientation);
    }
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
}

// --- Protocol ---

void CSymbolPart::TransformObject(const CPoint& before, const CPoint& after, int code) {
  // The turn is about the coordinate origin, so the first shift brings the pivot there and the
  // last one takes the result to its place. A part at (30, 20) with before (-30, -20) and after
  // (100, 50) ends at (100, 50), whatever the code.
  Offset(before.x, before.y);
  Rotate(code);
  Offset(after.x, after.y);
}

// Undoes TransformObject called with the same arguments: the steps run in reverse order, each one
// inverted. Turning before the after shift is taken back would swing the part around the wrong
// point.
void CSymbolPart::InverseTransformObject(const CPoint& before, const CPoint& after, int code) {
  Offset(-after.x, -after.y);
  RotateInverse(code);
  Offset(-before.x, -before.y);
}

void CSymbolPart::GetPosition(CPoint& point, int& orientation) const {
  point = m_position;
  orientation = m_nOrientation;
}

int CSymbolPart::GetConnectionCount() const {
  return GetPartPinCount();
}

// A connection index is a pin index. The result is null for an index out of range as well as for a
// pin that has no connection point.
CConnection* CSymbolPart::GetConnection(int index) const {
  const CSymbolPartPin* pin = GetPartPin(index);
  return pin != nullptr ? pin->GetConnectionPoint() : nullptr;
}

// Pins and variants are compared pairwise by index, so the same pins in another order can count as
// different. The counts are compared first, which keeps the index lookups in the loops within both
// parts. Owner and sub-shape are not compared, and null or a part of another class is different.
BOOL CSymbolPart::IsDifferent(const CSchemaPart* other) const {
  const auto* part = dynamic_cast<const CSymbolPart*>(other);
  if (part == nullptr) return TRUE;
  if (m_nOrientation != part->m_nOrientation || !m_partText.IsEqual(part->m_partText) ||
      m_position != part->m_position || GetPartPinCount() != part->GetPartPinCount() ||
      GetPartVariantCount() != part->GetPartVariantCount() ||
      m_bExternalSwap != part->m_bExternalSwap)
    return TRUE;
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i)->IsDifferent(part->GetPartPin(i))) return TRUE;
  for (int i = 0; i < GetPartVariantCount(); ++i)
    if (!GetPartVariant(i)->IsSameVariant(*part->GetPartVariant(i))) return TRUE;
  return FALSE;
}

CString CSymbolPart::GetDescription() const {
  // Coordinates are reported relative to the trace log's origin: a part at (150, 80) with the
  // origin at (100, 50) is shown as (50, 30).
  const CPoint origin = GetTraceLog()->GetOrigin();
  const int x = m_position.x - origin.x;
  const int y = m_position.y - origin.y;
  CString line;
  if (m_pOwner == nullptr) {
    line.Format("Invalid Symbol part -> Coor : (%d, %d), Rot : %d, Refdes : %s", x, y,
                m_nOrientation, m_partText.GetText().GetString());
  } else {
    // The dot and the part text are added here even for a symbol with one part, unlike in
    // GetFullName.
    const CString name = m_pOwner->GetRefdes() + "." + m_partText.GetText();
    line.Format(m_pOwner->GetType() == QS_TYPE_SHEET
                    ? "Sheet part -> Coor : (%d, %d), Rot : %d, Refdes : %s"
                    : "Symbol part -> Coor : (%d, %d), Rot : %d, Refdes : %s",
                x, y, m_nOrientation, name.GetString());
  }
  // Both lookups go through the active part variant, so device and value are left out of the line
  // when the symbol has no active design variant.
  if (const CVlAttribute* device = FindAttributeByType(QS_DEVICE))
    line += ", Device : " + device->GetText();
  if (const CVlAttribute* value = FindAttributeByType(QS_VALUE))
    line += ", Value : " + value->GetText();
  return line;
}

// --- Attribute routing ---

CSymbolPartVariant* CSymbolPart::GetActivePartVariant() const {
  // The attribute methods below depend on this lookup. For a part without a symbol, or a symbol
  // without an active design variant, they find nothing, count 0 and remove nothing.
  if (m_pOwner == nullptr || m_pOwner->GetActiveVariant() == nullptr) return nullptr;
  return FindPartVariantFor(m_pOwner->GetActiveVariant());
}

CVlText* CSymbolPart::AddAttribute(const CVlText* element) {
  return AddVariantAttribute(element, FALSE);
}

// With an active design variant only the part variant serving it takes the element, and
// copyPlacement plays no role. Without one, every part variant is updated.
CVlText* CSymbolPart::AddVariantAttribute(const CVlText* element, BOOL copyPlacement) {
  if (element == nullptr) return nullptr;
  if (m_pOwner != nullptr && m_pOwner->GetActiveVariant() != nullptr) {
    CSymbolPartVariant* active = GetActivePartVariant();
    // An active design variant that no part variant serves takes nothing.
    return active != nullptr ? active->AddAttribute(element) : nullptr;
  }
  for (int i = 0; i < GetPartVariantCount(); ++i)
    GetPartVariant(i)->UpdateVariantAttribute(element, copyPlacement);
  // Null here does not mean failure: several variants may have been updated, so there is no single
  // stored text to return.
  return nullptr;
}

CVlAttribute* CSymbolPart::FindAttribute(const CString& keyword) const {
  CSymbolPartVariant* active = GetActivePartVariant();
  return active != nullptr ? active->FindAttribute(keyword) : nullptr;
}

CVlAttribute* CSymbolPart::FindAttributeByType(SHORT kind) const {
  CSymbolPartVariant* active = GetActivePartVariant();
  return active != nullptr ? active->FindAttributeByType(kind) : nullptr;
}

CVlText* CSymbolPart::GetAttribute(int index) const {
  CSymbolPartVariant* active = GetActivePartVariant();
  return active != nullptr ? active->GetAttribute(index) : nullptr;
}

int CSymbolPart::GetAttributeCount() const {
  CSymbolPartVariant* active = GetActivePartVariant();
  return active != nullptr ? active->GetAttributeCount() : 0;
}

BOOL CSymbolPart::RemoveAttribute(CVlText* element) {
  CSymbolPartVariant* active = GetActivePartVariant();
  return active != nullptr ? active->RemoveAttribute(element) : FALSE;
}

void CSymbolPart::RemoveAttributes(const CString& keyword) {
  if (CSymbolPartVariant* active = GetActivePartVariant()) active->RemoveAttributes(keyword);
}

void CSymbolPart::RemoveAttributeAt(int index) {
  if (CSymbolPartVariant* active = GetActivePartVariant()) active->RemoveAttributeAt(index);
}

// Searches every part variant, while HasActiveAttribute looks only in the active one.
BOOL CSymbolPart::HasAttribute(const CVlText* element) const {
  for (int i = 0; i < GetPartVariantCount(); ++i)
    if (GetPartVariant(i)->HasAttribute(element)) return TRUE;
  return FALSE;
}

BOOL CSymbolPart::HasActiveAttribute(const CVlText* element) const {
  // Compares addresses, so a different object with the same text does not match.
  for (int i = GetAttributeCount(); i-- > 0;)
    if (GetAttribute(i) == element) return TRUE;
  return FALSE;
}

BOOL CSymbolPart::GetNets(CObArray& nets) const {
  // The caller's list is emptied first, and each net enters it once, in pin order: pins on nets A,
  // B and A give A, B. Pins without a connection point or a net are passed over.
  nets.RemoveAll();
  for (int i = 0; i < GetPartPinCount(); ++i) {
    const CConnection* point = GetPartPin(i)->GetConnectionPoint();
    CNet* net = point != nullptr ? point->GetNet() : nullptr;
    if (net == nullptr) continue;
    bool listed = false;
    for (INT_PTR n = 0; n < nets.GetSize() && !listed; ++n) listed = nets[n] == net;
    if (!listed) nets.Add(net);
  }
  return nets.IsEmpty() ? FALSE : TRUE;
}

BOOL CSymbolPart::ExpandMacro(const CString& keyword, CString& value) const {
  // The keyword has to match in case too, and value is left untouched when the result is FALSE.
  if (keyword.Compare(kRefdesMacro) != 0 || m_pOwner == nullptr) return FALSE;
  const CVlAttribute* own = FindAttribute(keyword);
  // The text of the part's own attribute under this keyword goes in front as a prefix. With "X"
  // there, designator "U1", part text "B" and two parts, the value is "XU1.B"; with one part it is
  // "XU1".
  value = own != nullptr ? own->GetText() : CString();
  value += m_pOwner->GetRefdes();
  if (m_pOwner->GetPartCount() >= 2) value += "." + m_partText.GetText();
  return TRUE;
}

// --- Construction and copying ---

void CSymbolPart::CopyFrom(const CSymbolPart& other, BOOL share) {
  // Copying a part onto itself would empty the source in RemoveAll before anything was read from
  // it.
  if (&other == this) return;
  RemoveAll();
  CopyAttributesFrom(other);
  // This brings the owner, which has to be known before the loops below, because linking looks
  // pins and variants up in it.
  CopyPlacement(other);
  for (int i = 0; i < other.GetPartPinCount(); ++i) {
    auto* pin = new CSymbolPartPin;
    pin->CopyFrom(*other.GetPartPin(i), share);
    m_partPins.Add(pin);
    pin->SetPart(this);
    LinkPartPin(pin);
  }
  for (int i = 0; i < other.GetPartVariantCount(); ++i) {
    auto* variant = new CSymbolPartVariant;
    m_partVariants.Add(variant);
    variant->SetPart(this);
    variant->CopyVariant(*other.GetPartVariant(i), share);
    // Linking searches the symbol by variant name, so it has to follow CopyVariant, which supplies
    // the variant to take the name from.
    LinkPartVariant(variant);
  }
}

// Takes over everything but the three lists of attributes, pins and variants, which stay as they
// are.
void CSymbolPart::CopyPlacement(const CSymbolPart& other) {
  // The owner is taken without relinking: the caller links the pins and
  // variants it copies.
  m_pOwner = other.m_pOwner;
  m_position = other.m_position;
  m_nOrientation = other.m_nOrientation;
  m_pSubShape = other.m_pSubShape;
  m_partText.CopyFrom(other.m_partText);
  m_partText.SetOwner(this);
  m_bExternalSwap = other.m_bExternalSwap;
}

// A pin is taken off the list before it is deleted, so the list holds no pointer to a dying pin.
// Working from the end avoids shifting the rest.
void CSymbolPart::DeleteAllPins() {
  // Each pin leaves its logical pin and its connection point as it goes.
  while (!m_partPins.IsEmpty()) {
    CObject* pin = m_partPins[m_partPins.GetUpperBound()];
    m_partPins.RemoveAt(m_partPins.GetUpperBound());
    delete pin;
  }
}

void CSymbolPart::DeleteAllVariants() {
  while (!m_partVariants.IsEmpty()) {
    CObject* variant = m_partVariants[m_partVariants.GetUpperBound()];
    m_partVariants.RemoveAt(m_partVariants.GetUpperBound());
    delete variant;
  }
}

// Empties the lists and puts the external swap flag back to 1. Owner, sub-shape, position,
// orientation and part text stay.
void CSymbolPart::RemoveAll() {
  DeleteAllAttributes();
  DeleteAllPins();
  DeleteAllVariants();
  m_bExternalSwap = 1;
}

CSymbolPartPin* CSymbolPart::GetPartPin(int index) const {
  if (index < 0 || index >= m_partPins.GetSize()) return nullptr;
  return static_cast<CSymbolPartPin*>(m_partPins[index]);
}

void CSymbolPart::DeletePartPin(int index) {
  if (index < 0 || index >= m_partPins.GetSize()) return;
  CObject* pin = m_partPins[index];
  // The later pins move down by one: deleting index 1 of four puts the old 2 and 3 at 1 and 2. A
  // loop that deletes therefore has to run from the end.
  m_partPins.RemoveAt(index);
  delete pin;
}

// A pattern without a logical pin is refused with null. The part owns the new pin, and linking may
// put it on another logical pin than the pattern's.
CSymbolPartPin* CSymbolPart::AddPartPin(const CSymbolPartPin& pattern) {
  if (pattern.GetSymbolPin() == nullptr) return nullptr;
  auto* pin = new CSymbolPartPin;
  pin->CopyFrom(pattern, TRUE);
  m_partPins.Add(pin);
  pin->SetPart(this);
  LinkPartPin(pin);
  return pin;
}

// Creates the part pin for one pin of the shape. Null comes back when the shape pin or symbol is
// missing, or when the shape pin has no number for this repetition.
CSymbolPartPin* CSymbolPart::CreatePartPin(CShapePin* shapePin, CSymbol* symbol, int repetition) {
  if (shapePin == nullptr || symbol == nullptr) return nullptr;
  const CVlText* number = shapePin->GetNumberText(repetition);
  if (number == nullptr) return nullptr;
  CSymbolPin* logical = symbol->FindPin(number->GetText());
  // Only a number new to the symbol gets a logical pin with type, swap and connect ids from the
  // shape. A pin already there, perhaps in use by other parts, keeps its own settings.
  if (logical == nullptr) {
    CSymbolPin pattern;
    pattern.SetNumberText(*number, nullptr);
    logical = symbol->FindOrAddPin(pattern);
    logical->SetPinType(shapePin->GetPinType());
    logical->SetSwapId(shapePin->GetSwapId());
    logical->SetInternalConnectId(shapePin->GetInternalConnectId());
  }
  // The new pin starts on a private copy of the logical pin; linking puts
  // it on the owner's pin of its number once the part has an owner.
  CSymbolPartPin pattern;
  auto* privateCopy = new CSymbolPin;
  privateCopy->CopyFrom(*logical);
  pattern.SetSymbolPin(privateCopy);
  CSymbolPartPin* pin = AddPartPin(pattern);
  if (pin == nullptr) return nullptr;
  pin->SetNumberText(*number);
  pin->SetVisible(shapePin->IsVisible() ? 1 : 0);
  pin->SetShapePin(shapePin);
  // The pin starts without a connection point; Reshape adds one when it is given a sheet.
  pin->SetConnection(nullptr);
  // The number arrives in the shape's coordinates and has to follow the part: (5, 2) in a part at
  // (100, 50) with orientation 0 becomes (105, 52).
  pin->GetNumberText().TransformObject(CPoint(0, 0), m_position, m_nOrientation);
  // Straight into this pin's list: the shape's defaults are not mirrored to
  // the other part pins of the number, which got their own.
  for (int i = 0; i < shapePin->GetAttributeCount(); ++i) {
    CVlText* stored = pin->CSchemaAttributePart::AddAttribute(shapePin->GetAttribute(i));
    if (stored != nullptr) stored->TransformObject(CPoint(0, 0), m_position, m_nOrientation);
  }
  return pin;
}

// Swaps the sub-shape pin by pin by index: a pin that used pin 3 of the old sub-shape now uses pin
// 3 of the new one. No part pin is added, deleted or moved; Reshape does that, matching by number.
// A part pin not found in the old sub-shape keeps its shape pin.
void CSymbolPart::ChangeSubShape(CShape* shape, int index) {
  if (shape == nullptr) return;
  CSubShape* target = shape->GetSubShape(index);
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    const int j = m_pSubShape != nullptr ? m_pSubShape->GetPinIndex(pin->GetShapePin()) : -1;
    if (j >= 0) pin->SetShapePin(target != nullptr ? target->GetPin(j) : nullptr);
  }
  // Set last, because the loop above looks the pins up in the old sub-shape.
  m_pSubShape = target;
}

// Compares the text the part pin shows, not the number of its logical pin, and returns the first
// exact match.
CSymbolPartPin* CSymbolPart::FindPartPinByNumber(const CString& number) const {
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i)->GetNumberText().GetText() == number) return GetPartPin(i);
  return nullptr;
}

// Fits the part to another sub-shape by pin number. With old numbers 1, 2, 3 and new numbers 2, 3,
// 4, pin 1 is deleted, 2 and 3 are reshaped and 4 is created. Without a sheet the pins end up with
// no new connection points.
void CSymbolPart::Reshape(CSubShape* newSubShape, int repetition, CSheet* sheet) {
  if (newSubShape == nullptr) return;
  CPardoDoc* document = sheet != nullptr ? sheet->GetDocument() : nullptr;
  CNetNumberList* dirtyNets = document != nullptr ? document->m_pDirtyNets : nullptr;
  for (int i = 0; i < GetPartPinCount(); ++i) GetPartPin(i)->DisconnectAt(0, dirtyNets);
  // Runs from the end because DeletePartPin shifts the pins behind the deleted one.
  for (int i = GetPartPinCount(); i-- > 0;) {
    // The number belongs to the pin's own text, so it must not be used once the pin is deleted.
    const CString& number = GetPartPin(i)->GetNumberText().GetText();
    if (newSubShape->FindPinByNumber(repetition, number) == nullptr) DeletePartPin(i);
  }
  // A part without a symbol gains no pins here, since CreatePartPin needs the symbol; its matching
  // pins are still reshaped.
  for (int p = 0; p < newSubShape->GetPinCount(); ++p) {
    CShapePin* shapePin = newSubShape->GetPin(p);
    const CVlText* number = shapePin->GetNumberText(repetition);
    if (number == nullptr) continue;
    if (CSymbolPartPin* pin = FindPartPinByNumber(number->GetText()))
      pin->Reshape(shapePin, repetition);
    else
      CreatePartPin(shapePin, m_pOwner, repetition);
  }
  // The old sub-shape is kept for the text and attribute steps, which are given both the old and
  // the new one.
  const CSubShape* oldSubShape = m_pSubShape;
  if (oldSubShape != nullptr)
    m_partText.CopyChangedText(oldSubShape->GetNameText(), newSubShape->GetNameText(), m_position,
                               m_nOrientation);
  for (int a = 0; a < newSubShape->GetAttributeCount(); ++a)
    for (int v = 0; v < GetPartVariantCount(); ++v)
      GetPartVariant(v)->ReshapeAttribute(*newSubShape->GetAttribute(a), oldSubShape, m_position,
                                          m_nOrientation);
  // Has to precede the loop below: GetPinPosition reads the outline of the current sub-shape.
  m_pSubShape = newSubShape;
  if (sheet == nullptr) return;
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* pin = GetPartPin(i);
    pin->DisconnectAt(0, dirtyNets);
    CPoint at;
    GetPinPosition(i, at);
    auto* point = new CConnection;
    // Position and sheet are set before the pin and the document receive the point.
    point->SetPosition(at.x, at.y);
    point->SetSheet(sheet);
    pin->AddConnection(point);
    if (document != nullptr) document->AddConnection(point);
  }
}

// --- Links to the symbol ---

void CSymbolPart::SetOwner(CSymbol* symbol, BOOL force) {
  // Setting the same symbol again does nothing unless forced; forcing relinks the pins and
  // variants, for instance after the symbol's own have changed. A null symbol leaves the part with
  // private copies.
  if (symbol == m_pOwner && !force) return;
  m_pOwner = symbol;
  for (int i = 0; i < GetPartPinCount(); ++i) LinkPartPin(GetPartPin(i));
  // A part without variants gets one on the symbol's first variant. This comes before the last
  // loop, so the new one is linked along with the others.
  if (m_partVariants.IsEmpty() && symbol != nullptr)
    if (CSymbolVariant* first = symbol->GetFirstVariant()) AddPartVariantFor(first);
  for (int i = 0; i < GetPartVariantCount(); ++i) LinkPartVariant(GetPartVariant(i));
}

// Chooses the logical pin the part pin should use. The symbol's pin of the same number wins, then
// the one with the same serial; when neither exists the current pin stays.
void CSymbolPart::LinkPartPin(CSymbolPartPin* partPin) {
  if (partPin == nullptr) return;
  CSymbolPin* current = partPin->GetSymbolPin();
  CSymbolPin* chosen = current;
  if (m_pOwner != nullptr) {
    const CString number =
        current != nullptr ? current->GetNumber() : partPin->GetNumberText().GetText();
    if (CSymbolPin* byNumber = m_pOwner->FindPin(number)) {
      chosen = byNumber;
    } else if (current != nullptr) {
      // The number is unknown to the symbol, so the pin may have been renumbered. If the symbol
      // holds serial 3 under "7" and the part pin's logical pin has serial 3 and number "9", the
      // symbol's pin is chosen and its text becomes "9".
      POSITION pos = m_pOwner->GetPinMap().GetStartPosition();
      while (pos != nullptr) {
        CString key;
        CObject* value = nullptr;
        m_pOwner->GetPinMap().GetNextAssoc(pos, key, value);
        auto* pin = static_cast<CSymbolPin*>(value);
        if (pin != nullptr && pin->GetPinSerial() == current->GetPinSerial()) {
          // The key in the map stays as it was.
          pin->SetNumberText(current->GetNumberText(), nullptr);
          chosen = pin;
          break;
        }
      }
    }
  } else if (current != nullptr && current->GetOwner() != nullptr) {
    // A part without a symbol holds its own copies of the pins.
    chosen = new CSymbolPin;
    chosen->CopyFrom(*current);
  }
  partPin->ReplaceLibraryPin(chosen);
}

// With a symbol, the variant is matched by name, and a name the symbol lacks leaves the part
// variant as it is. Without one, a variant that belongs to a symbol is replaced by a private copy,
// and an already private one is kept.
void CSymbolPart::LinkPartVariant(CSymbolPartVariant* partVariant) {
  if (partVariant == nullptr) return;
  CSymbolVariant* target = nullptr;
  if (m_pOwner != nullptr) {
    target = m_pOwner->FindVariant(partVariant->GetVariantName());
  } else if (partVariant->GetVariant() != nullptr &&
             partVariant->GetVariant()->GetOwner() != nullptr) {
    target = new CSymbolVariant(*partVariant->GetVariant());
  }
  if (target != nullptr) partVariant->AttachVariant(target);
}

// The part owns the new part variant, and the caller gets the pointer only for use. A null symbol
// variant is accepted and gives a part variant attached to none.
CSymbolPartVariant* CSymbolPart::AddPartVariantFor(CSymbolVariant* symbolVariant) {
  auto* variant = new CSymbolPartVariant;
  variant->SetPart(this);
  m_partVariants.Add(variant);
  variant->SetVariant(symbolVariant);
  if (symbolVariant != nullptr) symbolVariant->JoinPartVariant(variant);
  return variant;
}

CSymbolPartVariant* CSymbolPart::GetPartVariant(int index) const {
  if (index < 0 || index >= m_partVariants.GetSize()) return nullptr;
  return static_cast<CSymbolPartVariant*>(m_partVariants[index]);
}

// Design variants are reached through the symbol variant. If one symbol variant serves D1 and D2,
// both lead to the same part variant. The first match is returned.
CSymbolPartVariant* CSymbolPart::FindPartVariantFor(const CDocVariant* designVariant) const {
  if (designVariant == nullptr) return nullptr;
  for (int i = 0; i < GetPartVariantCount(); ++i) {
    const CSymbolVariant* variant = GetPartVariant(i)->GetVariant();
    if (variant != nullptr && variant->HasDesignVariant(designVariant)) return GetPartVariant(i);
  }
  return nullptr;
}

// The comparison is exact, so the name has to match in case as well, although the symbol's variant
// map has upper-cased keys.
CSymbolPartVariant* CSymbolPart::FindPartVariantByName(const CString& name) const {
  for (int i = 0; i < GetPartVariantCount(); ++i)
    if (GetPartVariant(i)->GetVariantName() == name) return GetPartVariant(i);
  return nullptr;
}

BOOL CSymbolPart::UsesDesignVariant(const CDocVariant* designVariant) const {
  return FindPartVariantFor(designVariant) != nullptr ? TRUE : FALSE;
}

void CSymbolPart::RemovePartVariantByName(const CString& name) {
  // Removes every part variant of that name, not just the first; running from the end keeps the
  // remaining indexes valid.
  for (int i = GetPartVariantCount(); i-- > 0;) {
    CSymbolPartVariant* variant = GetPartVariant(i);
    if (variant->GetVariantName() != name) continue;
    m_partVariants.RemoveAt(i);
    // Deleting detaches it from its symbol variant first.
    delete variant;
  }
}

// Makes partVariant the one that serves designVariant. If V1 serves D1 and D2 and V2 serves none,
// moving D2 to V2 leaves V1 with D1 and gives V2 both D2 and V1's attributes.
void CSymbolPart::MoveDesignVariant(CSymbolPartVariant* partVariant, CDocVariant* designVariant) {
  if (partVariant == nullptr || designVariant == nullptr) return;
  CSymbolPartVariant* serving = FindPartVariantFor(designVariant);
  // When nobody serves the design variant yet, the first part variant stands in as the source of
  // attributes.
  if (serving == nullptr) serving = GetPartVariant(0);
  // Has to be asked before the design variant is added, since afterwards the count is no longer
  // zero.
  const bool servedNone = partVariant->GetDesignVariantCount() == 0;
  // The new holder takes the design variant before the old one gives it
  // up: a private copy stays alive through the move.
  partVariant->AddDesignVariant(designVariant);
  if (serving == nullptr || serving == partVariant) return;
  if (serving->GetVariant() != nullptr) serving->GetVariant()->RemoveDesignVariant(designVariant);
  // Only a variant that served nothing before is filled this way; one already in use keeps its
  // attributes without additions.
  if (servedNone)
    for (int i = 0; i < serving->CSchemaAttributePart::GetAttributeCount(); ++i)
      partVariant->AddAttribute(serving->CSchemaAttributePart::GetAttribute(i));
}

void CSymbolPart::CopyPartVariantsFrom(const CSymbolPart& other, BOOL share) {
  // The part's variants go before the other's are read, so other has to be a different part.
  DeleteAllVariants();
  for (int i = 0; i < other.GetPartVariantCount(); ++i) {
    const CSymbolPartVariant* source = other.GetPartVariant(i);
    auto* variant = new CSymbolPartVariant;
    m_partVariants.Add(variant);
    variant->SetPart(this);
    variant->CopyVariant(*source, share);
    LinkPartVariant(variant);
    // The copied attributes are dropped and added again one by one, so that they enter through
    // AddAttribute of a variant already linked to this part's symbol.
    variant->DeleteAllAttributes();
    for (int a = 0; a < source->CSchemaAttributePart::GetAttributeCount(); ++a) {
      const CVlText* from = source->CSchemaAttributePart::GetAttribute(a);
      CVlText* added = variant->AddAttribute(from);
      if (!share && added != nullptr) {
        // When nothing is shared, position, alignment and direction are taken from the source
        // explicitly.
        added->SetPosition(from->GetX(), from->GetY());
        added->SetAlignment(from->GetAlignment());
        added->SetVertical(from->IsVertical());
      }
    }
  }
}

void CSymbolPart::ReplaceVariantAttributes(const CObArray& attributes, const CString& name) {
  for (int v = 0; v < GetPartVariantCount(); ++v) {
    CSymbolPartVariant* variant = GetPartVariant(v);
    if (variant->GetVariantName() != name) continue;
    // The old attributes go even when the variant has no symbol variant, in which case no new ones
    // are added.
    variant->DeleteAllAttributes();
    CSymbolVariant* symbolVariant = variant->GetVariant();
    if (symbolVariant == nullptr) continue;
    for (INT_PTR i = 0; i < attributes.GetSize(); ++i) {
      auto* source = static_cast<CVlText*>(attributes[i]);
      if (source == nullptr) continue;
      CVlText* added = variant->AddAttribute(source);
      if (added != nullptr) {
        added->SetPosition(source->GetX(), source->GetY());
        added->SetAlignment(source->GetAlignment());
        added->SetVertical(source->IsVertical());
      }
      // The stored copy shares the variant's strings; the caller's own
      // attribute is left alone, so it never points into the variant.
      if (added == nullptr || added->GetType() != QS_TYPE_ATTRIBUTE) continue;
      auto* attribute = static_cast<CVlAttribute*>(added);
      if (CStringAttribute* shared = symbolVariant->FindAttribute(attribute->GetKeyword())) {
        attribute->AttachValue(&shared->m_value);
        attribute->AttachKeyword(&shared->m_keyword);
      }
    }
  }
}

// --- Placement ---

template <class Fn>
void CSymbolPart::ForEachPlacedText(Fn fn) {
  // Visits the texts that must follow the part, each once, as a second visit would double a shift.
  // Every variant is covered, not only the active one; otherwise the texts of inactive variants
  // would be left behind when the part moves.
  fn(m_partText);
  // A sub-sheet's block carries the sheet's name.
  if (m_pOwner != nullptr && m_pOwner->GetType() == QS_TYPE_SHEET)
    if (CVlText* name = static_cast<CSheet*>(m_pOwner)->GetNameText()) fn(*name);
  for (int v = 0; v < GetPartVariantCount(); ++v) {
    CSymbolPartVariant* variant = GetPartVariant(v);
    for (int i = 0; i < variant->CSchemaAttributePart::GetAttributeCount(); ++i)
      fn(*variant->CSchemaAttributePart::GetAttribute(i));
  }
  for (int p = 0; p < GetPartPinCount(); ++p) {
    CSymbolPartPin* pin = GetPartPin(p);
    fn(pin->GetNumberText());
    for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i)
      fn(*pin->CSchemaAttributePart::GetAttribute(i));
  }
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i)
    fn(*CSchemaAttributePart::GetAttribute(i));
}

void CSymbolPart::Offset(int dx, int dy) {
  // Position and texts move by the same amount, so their relative layout is kept. Connection
  // points are not moved here.
  m_position.x += dx;
  m_position.y += dy;
  const CPoint by(dx, dy);
  ForEachPlacedText([&](CVlText& text) { text.TransformObject(by, CPoint(0, 0), 0); });
}

void CSymbolPart::Rotate(int code) {
  // Turns about (0, 0) of the sheet, not about the part, so a part elsewhere also changes place.
  // TransformObject supplies the shifts for another pivot.
  m_position = TransformPoint(m_position.x, m_position.y, code);
  m_nOrientation = CombineOrientation(m_nOrientation, code);
  ForEachPlacedText([&](CVlText& text) { text.ApplyOrientation(code); });
}

void CSymbolPart::RotateInverse(int code) {
  // Position and texts have direct inverses, but the former orientation is searched for. A part
  // that went from 0 to 3 by code 3 is matched at o = 0; if no code matched, the orientation would
  // stay.
  m_position = InverseTransformPoint(m_position.x, m_position.y, code);
  // The code that Rotate(code) turns into the current one.
  for (int o = 0; o < kOrientationCount; ++o) {
    if (CombineOrientation(o, code) == m_nOrientation) {
      m_nOrientation = o;
      break;
    }
  }
  ForEachPlacedText([&](CVlText& text) { text.ApplyInverseOrientation(code); });
}

void CSymbolPart::ResetPlacement() {
  // The code that undoes the current orientation: 1 gives 3, 2 gives 2 and 3 gives 1, while 0 and
  // 4 to 7 undo themselves.
  const int inverse =
      (m_nOrientation >= 1 && m_nOrientation <= 3) ? 4 - m_nOrientation : m_nOrientation;
  // Computed before the position is cleared. With the part at (100, 50) and orientation 0, a text
  // at (110, 55) returns to (10, 5).
  const CPoint back(-m_position.x, -m_position.y);
  // Cleared before the pin loop, so that GetPinPosition yields coordinates relative to the
  // sub-shape for the connection points.
  m_position = CPoint(0, 0);
  m_nOrientation = 0;
  m_partText.TransformObject(back, CPoint(0, 0), inverse);
  for (int v = 0; v < GetPartVariantCount(); ++v) {
    CSymbolPartVariant* variant = GetPartVariant(v);
    for (int i = 0; i < variant->CSchemaAttributePart::GetAttributeCount(); ++i)
      variant->CSchemaAttributePart::GetAttribute(i)->TransformObject(back, CPoint(0, 0), inverse);
  }
  for (int p = 0; p < GetPartPinCount(); ++p) {
    CSymbolPartPin* pin = GetPartPin(p);
    if (CConnection* point = pin->GetConnectionPoint()) {
      CPoint at;
      GetPinPosition(p, at);
      point->SetPosition(at.x, at.y);
    }
    for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i)
      pin->CSchemaAttributePart::GetAttribute(i)->TransformObject(back, CPoint(0, 0), inverse);
    pin->GetNumberText().TransformObject(back, CPoint(0, 0), inverse);
    pin->SetNumberText(pin->GetNumberText());
  }
}

// Computes where a pin connects on the sheet: its shape position is pushed to the edge it faces,
// then turned and moved with the part. For an index out of range the result is null and point is
// unchanged.
CSymbolPartPin* CSymbolPart::GetPinPosition(int index, CPoint& point) const {
  CSymbolPartPin* pin = GetPartPin(index);
  if (pin == nullptr) return nullptr;
  const CShapePin* shapePin = pin->GetShapePin();
  int x = shapePin != nullptr ? shapePin->GetX() : 0;
  int y = shapePin != nullptr ? shapePin->GetY() : 0;
  // The third outline point serves as the corner opposite the origin. With it at (40, 30), a pin
  // at (35, 10) facing +x connects at (40, 10); a part at (100, 50) with orientation 0 puts that
  // at (140, 60). With fewer than three points the corner stays (0, 0).
  CPoint corner2(0, 0);
  if (m_pSubShape != nullptr && m_pSubShape->GetOutline().GetPointCount() > 2)
    corner2 = CPoint(m_pSubShape->GetOutline().GetPoint(2));
  // Pins facing -x or -y connect at 0 of the sub-shape, not at the
  // outline's first corner: outlines start at the origin, and stored
  // designs connect there.
  switch (shapePin != nullptr ? shapePin->GetOrientation() : PIN_FACES_PLUS_X) {
    case PIN_FACES_PLUS_X:
      x = corner2.x;
      break;
    case PIN_FACES_MINUS_X:
      x = 0;
      break;
    case PIN_FACES_PLUS_Y:
      y = corner2.y;
      break;
    case PIN_FACES_MINUS_Y:
      y = 0;
      break;
    default:
      break;
  }
  point = TransformPoint(x, y, m_nOrientation) + m_position;
  return pin;
}

CString CSymbolPart::GetFullName() const {
  // Without a symbol the part text alone.
  if (m_pOwner == nullptr) return m_partText.GetText();
  // The part text is added only when it tells parts apart: "U1.A" in a symbol with several parts,
  // plain "U1" with one part or an empty part text.
  if (!m_partText.GetText().IsEmpty() && m_pOwner->GetPartCount() > 1)
    return m_pOwner->GetRefdes() + "." + m_partText.GetText();
  return m_pOwner->GetRefdes();
}

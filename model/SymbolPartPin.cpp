/*
 * Implements the links between a placed pin, its logical pin and its connection point, along with
 * saving, copying, reshaping and painting. Attribute edits made through the overridden operations
 * go to the logical pin first and then to this pin's own list; calls qualified with the base class
 * change just the own list. Label changes travel to the point through LabelsChanged, which reads
 * m_pConnection, so it has to run while that member still names the point concerned. When a link
 * is left, the member is cleared before the other side is told, because that side may delete
 * itself or call back.
 */
#include "model/SymbolPartPin.h"

#include <optional>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/SymbolPart.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "model/VlAttributeList.h"
#include "platform/mfc/Archive.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetChangeLog.h"
#include "sheet/NetNumberList.h"
#include "view/draw/SchemaDraw.h"

// VERSIONABLE_SCHEMA lets the archive hand over objects of a schema other than kSchema instead of
// refusing them; the reading branch of Serialize then adapts the older layout.
IMPLEMENT_SERIAL(CSymbolPartPin, CSchemaAttributePart, VERSIONABLE_SCHEMA | CSymbolPartPin::kSchema)

namespace {

constexpr const char* kPinNumberMacro = "QS_PINNUM";

// Each channel moved five sevenths of the way towards 127, truncated
// towards zero.
COLORREF DimmedColor(COLORREF color) {
  auto dim = [](int c) { return c - (c - 127) * 5 / 7; };
  return RGB(dim(GetRValue(color)), dim(GetGValue(color)), dim(GetBValue(color)));
}

}  // namespace

CSymbolPartPin::CSymbolPartPin() {
  // The number text has a fixed kind and owner. Wherever this class copies or reads that text as a
  // whole it sets both again, so that nothing of the source's kind or owner stays behind.
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  m_numberText.SetOwner(this);
}

// Both links have to be given up here, or the logical pin and the point would go on listing a dead
// object. No nets are collected, as there is no list to put them in.
CSymbolPartPin::~CSymbolPartPin() {
  Reset(nullptr);
}

// The order of the fields is the file format: shape pin, part, point, visibility, logical pin,
// colour, number text, class tag, base class data. The two branches must stay in step, and a field
// added to one needs its counterpart in the other, with a schema check for files that lack it.
void CSymbolPartPin::Serialize(CArchive& ar) {
  // A read object tells no point: it may be half read.
  std::optional<CNetChangeLog::QuietLabels> quiet;
  if (!ar.IsStoring()) quiet.emplace();
  if (ar.IsStoring()) {
    ar.WriteObject(m_pShapePin);
    ar.WriteObject(m_pPart);
    ar.WriteObject(m_pConnection);
    ar << static_cast<LONG>(m_bVisible);
    ar.WriteObject(m_pSymbolPin);
    ar << static_cast<DWORD>(m_color);
    m_numberText.Serialize(ar);
  } else {
    UINT schema = ar.GetObjectSchema();
    // A direct Serialize or a clone is the current layout.
    if (schema == NO_SCHEMA) schema = kSchema;
    // A pin read in place leaves what it held.
    LeaveSymbolPin();
    // Has to come before the new pointer is read, since reading overwrites the member and the old
    // point would keep this pin in its object list.
    if (m_pConnection != nullptr) DisconnectAt(0, nullptr);
    m_pShapePin = static_cast<CShapePin*>(ar.ReadReference(RUNTIME_CLASS(CShapePin)));
    m_pPart = static_cast<CSymbolPart*>(ar.ReadReference(RUNTIME_CLASS(CSymbolPart)));
    m_pConnection = static_cast<CConnection*>(ar.ReadReference(RUNTIME_CLASS(CConnection)));
    LONG visible = 1;
    ar >> visible;
    // A stored value other than 1 counts as hidden, the same rule as in SetVisible.
    m_bVisible = visible == 1 ? 1 : 0;
    m_pSymbolPin = static_cast<CSymbolPin*>(ar.ReadReference(RUNTIME_CLASS(CSymbolPin)));
    // A pin names its logical pin and is listed there, whatever the file's
    // list says.
    if (m_pSymbolPin != nullptr) {
      // Held by its part pins until its symbol takes it.
      ar.LeaveToUsers(m_pSymbolPin);
      m_pSymbolPin->ListPartPin(this);
    }
    DWORD color = kDefaultColor;
    ar >> color;
    m_color = color;
    m_numberText.Serialize(ar);
    m_numberText.SetTextType(QS_TEXT_PINNUM);
    m_numberText.SetOwner(this);
    if (m_pConnection != nullptr) m_pConnection->SetActive(m_bVisible == 1);
    SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
    CSchemaAttributePart::Serialize(ar);
    // Older texts are relative to the part, so they are turned and moved by its placement once.
    // This has to follow the base class read, which supplies the attributes, and it needs the
    // part: without one the texts stay as they were read.
    if (schema < kSchemaSheetCoordinates && m_pPart != nullptr) {
      CPoint position;
      int orientation = 0;
      m_pPart->GetPosition(position, orientation);
      m_numberText.TransformObject(CPoint(0, 0), position, orientation);
      for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i)
        CSchemaAttributePart::GetAttribute(i)->TransformObject(CPoint(0, 0), position, orientation);
    }
    return;
  }
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  m_numberText.SetOwner(this);
  if (m_pConnection != nullptr) m_pConnection->SetActive(m_bVisible == 1);
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
}

// --- Protocol ---

void CSymbolPartPin::InvalidateScreenArea(CWnd* view) const {
  if (m_pShapePin == nullptr) return;
  const int m = Shell().Preferences().BusWidth;
  const int x = m_pShapePin->GetX();
  const int y = m_pShapePin->GetY();
  CPoint corner0(0, 0);
  CPoint corner2(0, 0);
  const CSubShape* subShape = m_pPart != nullptr ? m_pPart->GetSubShape() : nullptr;
  if (subShape != nullptr) {
    const CVlRect& outline = subShape->GetOutline();
    // A missing corner counts as 0.
    if (outline.GetPointCount() > 0) corner0 = CPoint(outline.GetPoint(0));
    if (outline.GetPointCount() > 2) corner2 = CPoint(outline.GetPoint(2));
  }
  CRect rect;
  switch (m_pShapePin->GetOrientation()) {
    case PIN_FACES_PLUS_Y:
      rect = CRect(x - m, y - m, x + m, corner2.y + m);
      break;
    case PIN_FACES_MINUS_X:
      rect = CRect(corner0.x - m, y - m, x + m, y + m);
      break;
    case PIN_FACES_MINUS_Y:
      rect = CRect(x - m, corner0.y - m, x + m, y + m);
      break;
    default:
      rect = CRect(x - m, y - m, corner2.x + m, y + m);
      break;
  }
  CPoint position;
  int orientation = 0;
  GetPartPlacement(position, orientation);
  const CPoint a = TransformPoint(rect.left, rect.top, orientation) + position;
  const CPoint b = TransformPoint(rect.right, rect.bottom, orientation) + position;
  CRect turned(a.x, a.y, b.x, b.y);
  // Turning can swap left with right or top with bottom, so the sides are put back in order before
  // the rectangle is used.
  turned.NormalizeRect();
  Shell().InvalidateObjectRect(view, turned);
}

BOOL CSymbolPartPin::ApplyPropertyPages() {
  const CVlAttributeList* page = GetAttributePage();
  if (page == nullptr) return TRUE;
  std::vector<std::unique_ptr<CVlText>> edited;
  // The edited list is read out before the removal below empties the pin's own list. Removal and
  // addition then go through the overrides, which mirror each step.
  page->GetAttributes(edited);
  while (CSchemaAttributePart::GetAttributeCount() > 0) RemoveAttributeAt(0);
  for (const auto& element : edited)
    if (!element->GetText().IsEmpty()) AddAttribute(element.get());
  return TRUE;
}

CString CSymbolPartPin::GetPropertiesCaption() const {
  return CString("Pin properties");
}

// GetConnectionCount reports 1 even for an unconnected pin, so a caller must expect null for index
// 0 as well.
CConnection* CSymbolPartPin::GetConnection(int index) const {
  return index == 0 ? m_pConnection : nullptr;
}

// Compares visibility, colour, number text and attributes. The links to part, shape pin, logical
// pin and point don't count, and a null or an object of another class is different.
BOOL CSymbolPartPin::IsDifferent(const CSchemaPart* other) const {
  const auto* pin = dynamic_cast<const CSymbolPartPin*>(other);
  if (pin == nullptr) return TRUE;
  if (m_bVisible != pin->m_bVisible || m_color != pin->m_color) return TRUE;
  if (!m_numberText.IsEqual(pin->m_numberText)) return TRUE;
  return AttributesEqual(*pin) ? FALSE : TRUE;
}

CSchemaPart* CSymbolPartPin::GetOwnerPart() {
  return m_pPart;
}

// The result is the entry in this pin's own list, not one of the mirrored copies.
CVlText* CSymbolPartPin::AddAttribute(const CVlText* element) {
  if (m_pSymbolPin != nullptr) m_pSymbolPin->MirrorAddAttribute(element, this);
  return CSchemaAttributePart::AddAttribute(element);
}

// A pin holds one point at most: a second is ignored, not swapped in, so the old one has to be
// left first. Unlike SetConnection, this also enters the pin in the point's object list.
void CSymbolPartPin::AddConnection(CConnection* point) {
  if (point == nullptr || m_pConnection != nullptr) return;
  m_pConnection = point;
  point->SetActive(m_bVisible == 1);
  point->AddObject(this);
}

BOOL CSymbolPartPin::RemoveAttribute(CVlText* element) {
  // Not mirrored: the base would take it out through the mirroring
  // RemoveAttributeAt.
  for (int i = CSchemaAttributePart::GetAttributeCount(); i-- > 0;) {
    if (CSchemaAttributePart::GetAttribute(i) == element) {
      CSchemaAttributePart::RemoveAttributeAt(i);
      break;
    }
  }
  return FALSE;
}

void CSymbolPartPin::RemoveAttributes(const CString& keyword) {
  if (m_pSymbolPin != nullptr) m_pSymbolPin->MirrorRemoveAttributes(keyword, this);
  CSchemaAttributePart::RemoveAttributes(keyword);
}

void CSymbolPartPin::RemoveAttributeAt(int index) {
  // Mirrored while the own list still holds the element, so the index means the same entry here
  // until the base call removes it.
  if (m_pSymbolPin != nullptr) m_pSymbolPin->MirrorRemoveAttributeAt(index, this);
  CSchemaAttributePart::RemoveAttributeAt(index);
}

void CSymbolPartPin::ReplaceAttributeValue(const CString& keyword, const CString& oldValue,
                                           const CString& newValue, BOOL propagate) {
  if (propagate && m_pSymbolPin != nullptr)
    m_pSymbolPin->ReplaceAttributeValue(keyword, oldValue, newValue, TRUE);
  CSchemaAttributePart::ReplaceAttributeValue(keyword, oldValue, newValue);
}

void CSymbolPartPin::Disconnect(CConnection* point, CNetNumberList* dirtyNets) {
  if (point != nullptr && point == m_pConnection) DisconnectAt(0, dirtyNets);
}

// Leaves the point and tidies up what remains there. The nets touched are noted first, while the
// point still has its objects; then the link is cut on both sides; then a point without objects is
// removed from the document, or a lone wire or bus may let go of it.
void CSymbolPartPin::DisconnectAt(int index, CNetNumberList* dirtyNets) {
  if (m_pConnection == nullptr || index != 0) return;
  CConnection* point = m_pConnection;
  if (dirtyNets != nullptr) {
    if (point->GetNet() != nullptr) {
      dirtyNets->AddUnique(point->GetNet());
    } else if (point->HasBusObject()) {
      for (int i = 0; i < point->GetObjectCount(); ++i) {
        CSchemaAttributePart* object = point->GetObject(i);
        if (object == nullptr || !object->IsBus()) continue;
        CObArray nets;
        if (object->GetConnectedNets(nets, 0))
          for (INT_PTR n = 0; n < nets.GetSize(); ++n)
            dirtyNets->AddUnique(static_cast<CNet*>(nets[n]));
      }
    }
  }
  // Cleared before DropObject, so that a nested call to this method for the same pin returns at
  // once.
  m_pConnection = nullptr;
  point->DropObject(this);
  CPardoDoc* document = Shell().GetActiveDocument();
  if (point->GetObjectCount() == 0) {
    // A point already being destroyed is left alone, as removing it again would end it twice.
    if (!point->IsBeingDestroyed() && document != nullptr) document->RemoveConnection(point, TRUE);
    return;
  }
  if (point->GetObjectCount() == 1) {
    CSchemaAttributePart* line = point->GetObject(0);
    const BYTE type = line->GetType();
    if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) return;
    // A wire does not keep a tee point in its middle.
    const auto* ends = dynamic_cast<const CConnectionLine*>(line);
    // For a wire from (0, 0) to (100, 0), a point left at (50, 0) is dropped by the wire, while
    // one at (100, 0) stays as its end. A point still used by a route also stays.
    const bool atEnd = ends != nullptr && ends->IsLineEnd(point->GetX(), point->GetY());
    if (!atEnd && point->GetRouteUseCount() <= 0) line->Disconnect(point, dirtyNets);
  }
}

void CSymbolPartPin::RemoveConnection(CConnection* point) {
  if (point == m_pConnection) RemoveConnectionAt(0);
}

// Forgets the point on this side without touching its object list, unlike DisconnectAt. The label
// notice comes first because LabelsChanged reaches the point through the member cleared next.
void CSymbolPartPin::RemoveConnectionAt(int index) {
  if (index != 0) return;
  if (m_pConnection != nullptr && GetAttributeCount() > 0) LabelsChanged();
  m_pConnection = nullptr;
}

void CSymbolPartPin::LabelsChanged() {
  if (CNetChangeLog::AreLabelsQuiet()) return;
  if (m_pConnection != nullptr) m_pConnection->Changed();
}

void CSymbolPartPin::CollectConnections(CConnectionList* walkers, BOOL viaSymbolPin,
                                        BOOL viaInternal) {
  // A marked point is not added again, which keeps a walk over connected objects from returning to
  // it.
  if (m_pConnection != nullptr && walkers != nullptr && !m_pConnection->IsMarked())
    walkers->Add(m_pConnection);
  // A bus pin never continues through its logical pin.
  if (!IsBus() && viaSymbolPin && m_pSymbolPin != nullptr)
    m_pSymbolPin->CollectConnections(walkers, TRUE, viaInternal);
}

BOOL CSymbolPartPin::IsBus() const {
  return m_pShapePin != nullptr && m_pShapePin->IsBusPin();
}

// An ordinary pin hands over to GetNets. A bus pin gathers the objects connected to it, looks at
// the buses among them and lists the net of each of their points once, in the order found. The
// result is FALSE if no net turns up.
BOOL CSymbolPartPin::GetConnectedNets(CObArray& nets, int) const {
  if (!IsBus()) return GetNets(nets);
  nets.RemoveAll();
  CObArray buses;
  const_cast<CSymbolPartPin*>(this)->CollectConnectedBusObjects(const_cast<CSymbolPartPin*>(this),
                                                                buses, Shell().GetActiveDocument());
  for (INT_PTR i = 0; i < buses.GetSize(); ++i) {
    auto* bus = static_cast<CSchemaAttributePart*>(buses[i]);
    // The collected objects can be of other kinds, and those don't contribute nets here.
    if (bus->GetType() != QS_TYPE_BUS) continue;
    for (int c = 0; c < bus->GetConnectionCount(); ++c) {
      const CConnection* point = bus->GetConnection(c);
      CNet* net = point != nullptr ? point->GetNet() : nullptr;
      if (net == nullptr) continue;
      bool listed = false;
      for (INT_PTR n = 0; n < nets.GetSize() && !listed; ++n) listed = nets[n] == net;
      if (!listed) nets.Add(net);
    }
  }
  return nets.IsEmpty() ? FALSE : TRUE;
}

// --- Links ---

void CSymbolPartPin::LeaveSymbolPin() {
  // The old pin is kept in a local because RemovePartPin may delete it. With the member already
  // null, a ForgetSymbolPin call coming back from it finds no match and does nothing.
  CSymbolPin* old = m_pSymbolPin;
  m_pSymbolPin = nullptr;
  if (old != nullptr) old->RemovePartPin(this);
}

// Colour and number text keep their values. Visibility is set directly, without updating the
// active flag of the point, which is left a few steps later.
void CSymbolPartPin::Reset(CNetNumberList* dirtyNets) {
  DeleteAllAttributes();
  m_pPart = nullptr;
  m_pShapePin = nullptr;
  m_bVisible = 1;
  LeaveSymbolPin();
  DisconnectAt(0, dirtyNets);
}

void CSymbolPartPin::SetSymbolPin(CSymbolPin* symbolPin) {
  if (symbolPin == m_pSymbolPin) {
    // Joining again, without leaving first, takes over the pin's number anew. ReplaceLibraryPin
    // differs here: it returns at once for the same pin.
    if (symbolPin != nullptr) symbolPin->AddPartPin(this);
    return;
  }
  // Told before the logical pin changes, since the labels a pin offers depend on having one, as
  // GetLabelInfos shows.
  if (GetAttributeCount() > 0) LabelsChanged();
  LeaveSymbolPin();
  m_pSymbolPin = symbolPin;
  if (symbolPin != nullptr) symbolPin->AddPartPin(this);
}

void CSymbolPartPin::ReplaceLibraryPin(CSymbolPin* symbolPin) {
  // Leaving the pin it already has could delete it: nothing to do.
  if (symbolPin == m_pSymbolPin) return;
  if (GetAttributeCount() > 0) LabelsChanged();
  LeaveSymbolPin();
  m_pSymbolPin = symbolPin;
  if (symbolPin != nullptr) symbolPin->AddPartPin(this);
}

void CSymbolPartPin::SetConnection(CConnection* point) {
  // The labels count for the sheet of the pin's point.
  if (point != m_pConnection && GetAttributeCount() > 0) {
    // Called twice on purpose: the first call reaches the old point and the second the new one.
    // Either may be null, which LabelsChanged skips.
    LabelsChanged();
    m_pConnection = point;
    LabelsChanged();
  }
  m_pConnection = point;
  if (point != nullptr) point->SetActive(m_bVisible == 1);
}

void CSymbolPartPin::SetNumberText(const CVlText& text) {
  // The caller may pass this pin's own text, obtained from GetNumberText; copying it onto itself
  // is skipped, but the value still goes to the logical pin.
  if (&text != &m_numberText) m_numberText.CopyFrom(text);
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  m_numberText.SetOwner(this);
  if (m_pSymbolPin != nullptr) {
    CVlText& logical = const_cast<CVlText&>(m_pSymbolPin->GetNumberText());
    logical.SetText(m_numberText.GetText());
  }
}

void CSymbolPartPin::SetVisible(int value) {
  // For example 2 or -1 is stored as 0, so comparisons with 1 elsewhere are enough.
  m_bVisible = value == 1 ? 1 : 0;
  if (m_pConnection != nullptr) m_pConnection->SetActive(m_bVisible == 1);
}

// --- Copies ---

void CSymbolPartPin::CopyFrom(const CSymbolPartPin& source, BOOL joinConnection) {
  // Without this check Reset would wipe the source before anything was copied.
  if (&source == this) return;
  // Besides clearing old content, this leaves the logical pin and the point. The attributes copied
  // next therefore have no logical pin to be mirrored through, and AddConnection at the end finds
  // the free slot it needs.
  Reset(nullptr);
  CopyAttributesFrom(source);
  m_pShapePin = source.m_pShapePin;
  m_bVisible = source.m_bVisible;
  m_color = source.m_color;
  m_numberText.CopyFrom(source.m_numberText);
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  m_numberText.SetOwner(this);
  if (source.m_pSymbolPin != nullptr) {
    // Sharing the source's logical pin would list this pin among the source's part pins and mirror
    // later edits between the two, so a separate one is made.
    auto* copy = new CSymbolPin;
    copy->CopyFrom(*source.m_pSymbolPin);
    // The copy has no owner: this pin is its only holder.
    m_pSymbolPin = copy;
    copy->AddPartPin(this);
  }
  // Comes last because AddConnection sets the point's active flag from the visibility copied
  // above. Source and copy then share the same point.
  if (joinConnection && source.m_pConnection != nullptr) AddConnection(source.m_pConnection);
}

BOOL CSymbolPartPin::CopyFrom2(const CSymbolPartPin& source, BOOL takeNumber) {
  // Read before CopyFrom overwrites it. A pin numbered 3 that copies one numbered 7 with
  // takeNumber 0 ends up as 3 again, and so does its private logical pin.
  const CString ownNumber = m_numberText.GetText();
  CopyFrom(source, TRUE);
  if (!takeNumber) {
    m_numberText.SetText(ownNumber);
    if (m_pSymbolPin != nullptr) m_pSymbolPin->SetNumberText(m_numberText, nullptr);
  }
  return TRUE;
}

// Values that still equal the old shape pin's count as inherited and are replaced; those that
// differ count as changed by the user and stay. The old shape pin must therefore still exist
// during the call. Attributes are changed through the base class, so the other part pins of the
// number are not touched.
BOOL CSymbolPartPin::Reshape(CShapePin* newShapePin, int numberIndex) {
  CPoint position;
  int orientation = 0;
  GetPartPlacement(position, orientation);
  const CShapePin* old = m_pShapePin;
  if (old != nullptr) {
    // Runs backwards so that a removal doesn't shift the entries still to be checked.
    for (int i = CSchemaAttributePart::GetAttributeCount(); i-- > 0;) {
      const CVlText* element = CSchemaAttributePart::GetAttribute(i);
      bool drop = false;
      if (element->GetType() == QS_TYPE_ATTRIBUTE) {
        const CVlAttribute* same =
            old->FindAttribute(static_cast<const CVlAttribute*>(element)->GetKeyword());
        // If the old shape pin gives a keyword the text A, a pin that still says A loses the
        // entry, while one edited to B keeps it. Plain texts have no keyword and are matched by
        // text alone.
        drop = same != nullptr && same->GetText() == element->GetText();
      } else {
        for (int j = 0; j < old->GetAttributeCount() && !drop; ++j) {
          const CVlText* text = old->GetAttribute(j);
          drop = text->GetType() == QS_TYPE_TEXT && text->GetText() == element->GetText();
        }
      }
      if (drop) CSchemaAttributePart::RemoveAttributeAt(i);
    }
  }
  if (newShapePin != nullptr) {
    for (int j = 0; j < newShapePin->GetAttributeCount(); ++j) {
      CVlText* stored = CSchemaAttributePart::AddAttribute(newShapePin->GetAttribute(j));
      // Shape texts are in shape coordinates while the pin's texts are in sheet coordinates, so
      // each new copy is placed as the part is.
      if (stored != nullptr) stored->TransformObject(CPoint(0, 0), position, orientation);
    }
  }
  if (old != nullptr && newShapePin != nullptr) {
    if (m_bVisible == (old->IsVisible() ? 1 : 0)) m_bVisible = newShapePin->IsVisible() ? 1 : 0;
    // If pin and old shape pin are both red and the new one is blue, the pin turns blue; a pin
    // recoloured green stays green. Visibility and the logical pin's internal connect id, type and
    // swap id follow the same rule.
    if (m_color == old->GetColor()) m_color = newShapePin->GetColor();
    if (m_pSymbolPin != nullptr) {
      if (m_pSymbolPin->GetInternalConnectId() == old->GetInternalConnectId())
        m_pSymbolPin->SetInternalConnectId(newShapePin->GetInternalConnectId());
      if (m_pSymbolPin->GetPinType() == old->GetPinType())
        m_pSymbolPin->SetPinType(newShapePin->GetPinType());
      if (m_pSymbolPin->GetSwapId() == old->GetSwapId())
        m_pSymbolPin->SetSwapId(newShapePin->GetSwapId());
    }
  }
  m_pShapePin = newShapePin;
  if (newShapePin != nullptr) {
    // The number changes just when the new shape pin has a text at this index; otherwise the pin
    // keeps both its number and the text's place.
    if (const CVlText* number = newShapePin->GetNumberText(numberIndex)) {
      m_numberText.CopyFrom(*number);
      m_numberText.SetTextType(QS_TEXT_PINNUM);
      m_numberText.SetOwner(this);
      m_numberText.TransformObject(CPoint(0, 0), position, orientation);
    }
  }
  return TRUE;
}

BOOL CSymbolPartPin::GetLabelInfos(CObArray& labels) const {
  // Emptied even when the result is FALSE, so no old entries remain. The array holds plain
  // pointers, and entries the caller still owns must be deleted before it is passed in again.
  labels.RemoveAll();
  if (m_pConnection == nullptr || m_pSymbolPin == nullptr) return FALSE;
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i) {
    CVlText* element = CSchemaAttributePart::GetAttribute(i);
    // The check must stay ahead of the cast to CVlAttribute below.
    if (element->GetType() != QS_TYPE_ATTRIBUTE) continue;
    const SHORT kind = element->GetTextType();
    if (kind == QS_NETNAME || kind == QS_SHEETNETNAME)
      labels.Add(new CLabelInfo(static_cast<CVlAttribute*>(element), m_pConnection->GetSheet()));
  }
  return labels.IsEmpty() ? FALSE : TRUE;
}

// Looks at the text kind alone, so it can be TRUE for a pin without a point or logical pin, where
// GetLabelInfos returns FALSE.
BOOL CSymbolPartPin::HasLabelAttribute() const {
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i) {
    const SHORT kind = CSchemaAttributePart::GetAttribute(i)->GetTextType();
    if (kind == QS_NETNAME || kind == QS_SHEETNETNAME) return TRUE;
  }
  return FALSE;
}

void CSymbolPartPin::DrawPin(CSchemaDraw* draw, const CVlRect& outline, const CPoint&,
                             const CPoint& position, int orientation) const {
  if (draw == nullptr || m_pSymbolPin == nullptr || m_pShapePin == nullptr) return;
  const CPreferences& preferences = draw->GetPreferences();
  const bool visible = m_bVisible == 1;
  const bool hiddenShown = preferences.InvisibleAttributes != 0 || draw->m_bShowHiddenPins;
  // A hidden pin is still painted when its net is coloured or when hidden pins are to be shown.
  if (!visible && m_nNetColor == 0 && !hiddenShown) return;
  // Dimming marks a hidden pin shown by preference or by the draw flag. One painted just because
  // of its net colour passes its full colour on.
  const COLORREF color = visible || !hiddenShown ? m_color : DimmedColor(m_color);
  m_pShapePin->DrawPin(draw, outline, color, position, orientation, m_nNetColor != 0,
                       GetState() == stateSelected);
  // The overview and XOR drawing get the pin's shape without texts. With the Attributes preference
  // off, the number is left out too, whatever PinNumbers says.
  if (draw->m_bOverview || preferences.Attributes == 0 || draw->IsXorMode()) return;
  if (preferences.PinNumbers != 0) m_numberText.Draw(draw, 0);
  for (int i = 0; i < CSchemaAttributePart::GetAttributeCount(); ++i)
    CSchemaAttributePart::GetAttribute(i)->Draw(draw, 0);
}

// The pin's own attribute of the same keyword serves as a prefix: with the text P and the number
// 12 the value is P12, and without the attribute it is 12. For other keywords the result is FALSE
// and value is untouched.
BOOL CSymbolPartPin::ExpandMacro(const CString& keyword, CString& value) const {
  if (keyword.Compare(kPinNumberMacro) != 0) return FALSE;
  const CVlAttribute* own = FindAttribute(keyword);
  value = own != nullptr ? own->GetText() : CString();
  value += m_numberText.GetText();
  return TRUE;
}

void CSymbolPartPin::GetPartPlacement(CPoint& position, int& orientation) const {
  position = CPoint(0, 0);
  orientation = 0;
  if (m_pPart != nullptr) m_pPart->GetPosition(position, orientation);
}

/*
 * Keeps one pin together with the list of part pins that show it. Most queries are answered by
 * walking that list, and an attribute edit made on one part pin is replayed on the others under
 * static guards that stop it from echoing back. Owner and part pins hold the pin jointly, so
 * letting go of the last of them can delete it. Reading needs the most care: pins and part pins
 * refer to each other in the file, so a part pin may be met before it knows its pin, and its place
 * in the list is remembered for later.
 */
#include "model/SymbolPin.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/ClassTag.h"
#include "model/GuardFlag.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "sheet/Connection.h"
#include "sheet/Sheet.h"

IMPLEMENT_SERIAL(CSymbolPin, CSchemaAttributePart, VERSIONABLE_SCHEMA | CSymbolPin::kSchema)

bool CSymbolPin::s_inMirrorAdd = false;
bool CSymbolPin::s_inMirrorRemoveAt = false;
bool CSymbolPin::s_inMirrorRemoveKeyword = false;

namespace {

// A file lists no more part pins of one number than this; more is damage.
constexpr DWORD_PTR kMaxPartPins = 0x10000;
constexpr UINT kMinReferenceBytes = 2;

}  // namespace

CSymbolPin::CSymbolPin() {
  m_numberText.SetTextType(QS_TEXT_PINNUM);
}

// The loop walks m_users itself, so ForgetSymbolPin must not change that list.
CSymbolPin::~CSymbolPin() {
  // Part pins still pointing here are left to their part; they only hold
  // a reference.
  for (INT_PTR i = 0; i < m_users.GetSize(); ++i)
    static_cast<CSymbolPartPin*>(m_users[i])->ForgetSymbolPin(this);
  m_users.RemoveAll();
  Reset();
}

CSymbolPartPin* CSymbolPin::GetPartPin(int i) const {
  if (i < 0 || i >= m_users.GetSize()) return nullptr;
  return static_cast<CSymbolPartPin*>(m_users[i]);
}

// Both branches handle the fields in the same order, and the number text, class tag and base
// follow the part pins. A field added to one branch has to be added at the same place in the
// other, with a new schema.
void CSymbolPin::Serialize(CArchive& ar) {
  // Part pins that the failure of this pin ends later must not find it.
  struct DetachOnFailure {
    explicit DetachOnFailure(CSymbolPin& p) : pin(p) {}
    CSymbolPin& pin;
    // Counted on entry so that an exception already in flight outside is not taken for a failure
    // here: with 1 on entry and 1 on leaving nothing happens, with 2 on leaving the reading has
    // failed.
    int uncaught = std::uncaught_exceptions();
    ~DetachOnFailure() {
      if (std::uncaught_exceptions() <= uncaught) return;
      // The list is copied and emptied first, so a part pin that looks back at this pin finds no
      // entries, and changes to the list cannot disturb the loop.
      const auto users = pin.m_users;
      pin.m_users.RemoveAll();
      for (INT_PTR i = 0; i < users.GetSize(); ++i)
        static_cast<CSymbolPartPin*>(users[i])->ForgetSymbolPin(&pin);
    }
  };
  // Declared outside the loading branch so that it still covers the base part read at the end. It
  // stays empty while storing, where the part pins must keep their pin.
  std::optional<DetachOnFailure> detach;
  if (ar.IsStoring()) {
    ar << m_nPinType;
    ar.WriteObject(m_pOwner);
    ar << m_nSwapId << m_nInternalConnect << static_cast<LONG>(m_nPinSerial);
    ar.WriteCount(m_users.GetSize());
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) ar.WriteObject(m_users[i]);
    m_numberText.Serialize(ar);
  } else {
    UINT schema = ar.GetObjectSchema();
    // A direct Serialize or a clone is the current layout.
    if (schema == NO_SCHEMA) schema = kSchema;
    // The point stands first in the old layout: schema 549 has one, 550 does not. It is read even
    // when no document can take it, or the fields after it would be read from the wrong place.
    if (schema < kSchemaWithoutPoint) {
      auto* point = static_cast<CConnection*>(ar.ReadReference(RUNTIME_CLASS(CConnection)));
      if (point != nullptr) {
        CPardoDoc* document = Shell().GetActiveDocument();
        if (document == nullptr) document = dynamic_cast<CPardoDoc*>(ar.m_pDocument);
        // Several pins of an old file may name one point: it is listed once.
        if (document != nullptr) document->AddConnection(point);
      }
    }
    ar >> m_nPinType;
    // The symbol that lists the pin in its map takes it over once it is
    // read; the stored owner is not trusted before that. Holding it here
    // would keep the pin alive, unowned by anyone, when the symbol's reading
    // fails before the map is in.
    ar.ReadReference(RUNTIME_CLASS(CSymbol));
    m_pOwner = nullptr;
    LONG serial = 0;
    ar >> m_nSwapId >> m_nInternalConnect >> serial;
    m_nPinSerial = serial;
    m_users.RemoveAll();
    m_readOrder.clear();
    if (!detach) detach.emplace(*this);
    {
      // The owner is null and the list empty at this point, so a part pin that joins and leaves
      // again during the nested reading could otherwise end the pin (see RemovePartPin).
      ReadHold hold(*this);
      const DWORD_PTR count = ar.ReadCount(kMaxPartPins, kMinReferenceBytes);
      for (DWORD_PTR i = 0; i < count; ++i) {
        auto* partPin = static_cast<CSymbolPartPin*>(ar.ReadReference(RUNTIME_CLASS(CSymbolPartPin)));
        // Only a part pin naming this pin is listed. One still being read
        // around this pin names none yet: it lists itself once it does (in
        // the place the file gives it), and an entry for it now would
        // outlive it should it turn out to name another pin.
        if (partPin == nullptr) continue;
        // Recorded before the test below, so that a part pin still being read keeps its place for
        // ListPartPin.
        m_readOrder.push_back(partPin);
        if (partPin->GetSymbolPin() == this) JoinUser(partPin);
      }
      m_numberText.Serialize(ar);
    }
  }
  // The stored text brings its own type, so the pin number type is set again, as after each copy.
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
}

// --- Protocol ---

void CSymbolPin::InvalidateScreenArea(CWnd* view) const {
  for (int i = 0; i < GetPartPinCount(); ++i) GetPartPin(i)->InvalidateScreenArea(view);
}

// Null or an object of another class counts as different. The owner is not compared, so a private
// copy can be held against its original.
BOOL CSymbolPin::IsDifferent(const CSchemaPart* other) const {
  const auto* pin = dynamic_cast<const CSymbolPin*>(other);
  if (pin == nullptr) return TRUE;
  if (!AttributesEqual(*pin)) return TRUE;
  if (m_nPinType != pin->m_nPinType || m_nSwapId != pin->m_nSwapId ||
      m_nInternalConnect != pin->m_nInternalConnect)
    return TRUE;
  if (!m_numberText.IsEqual(pin->m_numberText)) return TRUE;
  return m_nPinSerial != pin->m_nPinSerial ? TRUE : FALSE;
}

// The first part pin in list order that has the keyword wins, so the order of the list decides
// when values differ.
CVlAttribute* CSymbolPin::FindAttribute(const CString& keyword) const {
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (CVlAttribute* found = GetPartPin(i)->FindAttribute(keyword)) return found;
  return nullptr;
}

CVlAttribute* CSymbolPin::FindAttributeByType(SHORT kind) const {
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (CVlAttribute* found = GetPartPin(i)->FindAttributeByType(kind)) return found;
  return nullptr;
}

// The index runs through the part pins' lists one after another. With lists of 2 and 3 attributes,
// index 3 becomes 1 in the second list, and index 5 runs past the end and gives null.
CVlText* CSymbolPin::GetAttribute(int index) const {
  if (index < 0) return nullptr;
  for (int i = 0; i < GetPartPinCount(); ++i) {
    const int count = GetPartPin(i)->GetAttributeCount();
    if (index < count) return GetPartPin(i)->GetAttribute(index);
    index -= count;
  }
  return nullptr;
}

int CSymbolPin::GetAttributeCount() const {
  int total = 0;
  for (int i = 0; i < GetPartPinCount(); ++i) total += GetPartPin(i)->GetAttributeCount();
  return total;
}

void CSymbolPin::SetNetColor(int highlight) {
  for (int i = 0; i < GetPartPinCount(); ++i) GetPartPin(i)->SetNetColor(highlight);
}

// Answers 1 as soon as one part pin has a colour other than 0, not the colour itself.
int CSymbolPin::GetNetColor() const {
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i)->GetNetColor() != 0) return 1;
  return 0;
}

void CSymbolPin::ReplaceAttributeValue(const CString& keyword, const CString& oldValue,
                                       const CString& newValue, BOOL propagate) {
  // The part pins are passed FALSE because this loop already reaches each of them.
  if (propagate)
    for (int i = 0; i < GetPartPinCount(); ++i)
      GetPartPin(i)->ReplaceAttributeValue(keyword, oldValue, newValue, FALSE);
  CSchemaAttributePart::ReplaceAttributeValue(keyword, oldValue, newValue);
}

// Follows up to three routes: labels into a sub-sheet, the part pins, and pins joined inside the
// component. The two flags choose the last two routes; the first depends on the owner and on
// walkers being given.
void CSymbolPin::CollectConnections(CConnectionList* walkers, BOOL viaPartPins, BOOL viaInternal) {
  // A port of a sub-sheet reaches the points inside that carry its labels.
  if (m_pOwner != nullptr && m_pOwner->GetType() == QS_TYPE_SHEET && walkers != nullptr) {
    CObArray labels;
    for (int i = 0; i < GetPartPinCount(); ++i) {
      const CSymbolPartPin* partPin = GetPartPin(i);
      // The qualified calls read the list the part pin itself holds, whatever its overrides would
      // answer.
      for (int a = 0; a < partPin->CSchemaAttributePart::GetAttributeCount(); ++a) {
        CVlText* element = partPin->CSchemaAttributePart::GetAttribute(a);
        const SHORT kind = element->GetTextType();
        if (element->GetType() == QS_TYPE_ATTRIBUTE &&
            (kind == QS_NETNAME || kind == QS_SHEETNETNAME))
          labels.Add(element);
      }
    }
    static_cast<const CSheet*>(m_pOwner)->CollectLabelConnections(*walkers, labels);
  }
  if (viaPartPins)
    for (int i = 0; i < GetPartPinCount(); ++i)
      GetPartPin(i)->CollectConnections(walkers, FALSE, FALSE);
  // Only a shared non-zero id connects pins inside their component.
  if (viaInternal && m_pOwner != nullptr && GetInternalConnectId() != 0) {
    // The other pins are asked with viaInternal FALSE, which ends the recursion after one step. If
    // pins 1, 2 and 3 share an id, a call on pin 1 reaches the part pins of 2 and 3, and neither
    // comes back to 1.
    CObArray pins;
    if (m_pOwner->GetInternallyConnectedPins(this, pins) > 1)
      for (INT_PTR i = 0; i < pins.GetSize(); ++i)
        if (pins[i] != this)
          static_cast<CSymbolPin*>(pins[i])->CollectConnections(walkers, TRUE, FALSE);
  }
}

BOOL CSymbolPin::IsBus() const {
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i)->IsBus()) return TRUE;
  return FALSE;
}

BOOL CSymbolPin::IsVisible() const {
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i)->IsVisible()) return TRUE;
  return FALSE;
}

// --- Lifetime and copies ---

void CSymbolPin::Reset() {
  DeleteAllAttributes();
  m_nPinType = kDefaultPinType;
  m_nSwapId = 0;
  m_nInternalConnect = 0;
  m_nPinSerial = 0;
  // The pointer is just dropped: unlike SetOwner, this does not test whether the pin should delete
  // itself.
  m_pOwner = nullptr;
}

void CSymbolPin::CopyData(const CSymbolPin& source) {
  // The own attributes are deleted before the source is read, so copying onto itself would lose
  // them.
  if (&source == this) return;
  DeleteAllAttributes();
  // The qualified calls are needed here, since this class's GetAttribute and GetAttributeCount
  // answer for the part pins.
  for (int i = 0; i < source.CSchemaAttributePart::GetAttributeCount(); ++i) {
    const CVlText* element = source.CSchemaAttributePart::GetAttribute(i);
    // AppendOwned is used because AddAttribute does nothing in this class.
    AppendOwned(std::unique_ptr<CVlText>(static_cast<CVlText*>(element->Clone())));
  }
  m_nPinType = source.m_nPinType;
  m_numberText.CopyFrom(source.m_numberText);
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  m_nSwapId = source.m_nSwapId;
  m_nInternalConnect = source.m_nInternalConnect;
  m_nPinSerial = source.m_nPinSerial;
}

void CSymbolPin::CopyFrom(const CSymbolPin& source) {
  Reset();
  CopyData(source);
  m_pOwner = nullptr;
}

void CSymbolPin::AddPartPin(CSymbolPartPin* partPin) {
  // A part pin already listed is left entirely alone, its number included.
  if (partPin == nullptr || IsUser(partPin)) return;
  JoinUser(partPin);
  // The part pin keeps its own placement and font; only the value changes.
  CVlText number(partPin->GetNumberText());
  number.SetText(GetNumber());
  partPin->SetNumberText(number);
}

void CSymbolPin::ListPartPin(CSymbolPartPin* partPin) {
  if (partPin == nullptr || IsUser(partPin)) return;
  // Before the first user that the file read last listed after it.
  const auto at = std::find(m_readOrder.begin(), m_readOrder.end(), partPin);
  // If the file listed A, B, C and B was still being read, the users are A, C. C is the first user
  // recorded after B, so B goes in at index 1 and the file's order is restored. A part pin the
  // file did not list goes through JoinUser.
  if (at != m_readOrder.end())
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i)
      if (std::find(at + 1, m_readOrder.end(), m_users[i]) != m_readOrder.end()) {
        m_users.InsertAt(i, partPin);
        return;
      }
  JoinUser(partPin);
}

void CSymbolPin::DropStrayPartPins() {
  // Runs backwards so that a removal does not shift entries still to be visited. The entries are
  // taken straight out of the list, so the pin does not delete itself when it ends up empty.
  for (INT_PTR i = m_users.GetSize() - 1; i >= 0; --i)
    if (static_cast<CSymbolPartPin*>(m_users[i])->GetSymbolPin() != this) m_users.RemoveAt(i);
}

bool CSymbolPin::RemovePartPin(CSymbolPartPin* partPin) {
  // After FALSE the pin is gone and the caller must not touch it again; the same holds for
  // SetOwner.
  return LeaveUser(partPin);
}

bool CSymbolPin::SetOwner(CSymbol* symbol) {
  return ChangeOwner(symbol);
}

BOOL CSymbolPin::SetNumberText(const CVlText& text, CSymbol* symbol) {
  // The map is re-keyed while GetNumber still gives the old number. With a null symbol no map is
  // touched, so the pin must not be listed under its old number, or the caller re-keys it.
  if (symbol != nullptr && !symbol->RenamePin(GetNumber(), text.GetText())) return FALSE;
  m_numberText.CopyFrom(text);
  m_numberText.SetTextType(QS_TEXT_PINNUM);
  // Only the wording changes; each part pin keeps its own number text object.
  for (int i = 0; i < GetPartPinCount(); ++i) GetPartPin(i)->GetNumberText().SetText(GetNumber());
  return TRUE;
}

BOOL CSymbolPin::HasConnectedPartPin() const {
  if (GetPartPinCount() <= 1) return FALSE;
  for (int i = 0; i < GetPartPinCount(); ++i) {
    const CConnection* point = GetPartPin(i)->GetConnectionPoint();
    // The part pin itself counts as one object on its point, so a count of 1 is an open end and 2
    // means that something else is attached.
    if (point != nullptr && point->GetObjectCount() > 1) return TRUE;
  }
  return FALSE;
}

CNet* CSymbolPin::GetPartPinNet() const {
  if (GetPartPinCount() <= 1) return nullptr;
  // List order decides if the part pins lie on different nets.
  for (int i = 0; i < GetPartPinCount(); ++i) {
    const CConnection* point = GetPartPin(i)->GetConnectionPoint();
    if (point != nullptr && point->GetNet() != nullptr) return point->GetNet();
  }
  return nullptr;
}

// --- Mirrored edits ---

std::unique_ptr<CVlText> CSymbolPin::PlacedCopy(const CVlText& text, const CSymbolPartPin* from,
                                                const CSymbolPartPin* to) {
  std::unique_ptr<CVlText> copy;
  // Copied by its real class, as a plain CVlText copy of an attribute would lose the keyword.
  if (text.GetType() == QS_TYPE_ATTRIBUTE)
    copy = std::make_unique<CVlAttribute>(static_cast<const CVlAttribute&>(text));
  else
    copy = std::make_unique<CVlText>(text);
  const CSymbolPart* fromPart = from != nullptr ? from->GetPart() : nullptr;
  const CSymbolPart* toPart = to != nullptr ? to->GetPart() : nullptr;
  // The step back through the source part gives a place relative to the part, which the target
  // part then moves to its own. With unturned parts at (100, 0) and (300, 50), a text at (110, 5)
  // becomes (10, 5) and then (310, 55). If either part is missing, the coordinates stay unchanged.
  if (fromPart != nullptr && toPart != nullptr) {
    CPoint position;
    int orientation = 0;
    fromPart->GetPosition(position, orientation);
    copy->InverseTransformObject(CPoint(0, 0), position, orientation);
    toPart->GetPosition(position, orientation);
    copy->TransformObject(CPoint(0, 0), position, orientation);
  }
  return copy;
}

void CSymbolPin::CopyAttributesToPartPins(CSymbolPartPin* source) {
  if (source == nullptr) return;
  // All three guards are set because the edits below go through the part pins' normal methods,
  // which mirror. Without them, clearing a target would also clear the source before it is copied.
  CGuardFlag add(s_inMirrorAdd);
  CGuardFlag removeAt(s_inMirrorRemoveAt);
  CGuardFlag removeKeyword(s_inMirrorRemoveKeyword);
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* target = GetPartPin(i);
    if (target == source) continue;
    while (target->GetAttributeCount() > 0) target->RemoveAttributeAt(0);
    for (int a = 0; a < source->GetAttributeCount(); ++a)
      target->AddAttribute(PlacedCopy(*source->GetAttribute(a), source, target).get());
  }
}

void CSymbolPin::MirrorAddAttribute(const CVlText* text, CSymbolPartPin* fromPartPin) {
  // A target's AddAttribute calls back here, and the flag ends that second round. It is static, so
  // adds on other pins are not mirrored either while this runs.
  if (s_inMirrorAdd || text == nullptr) return;
  CGuardFlag guard(s_inMirrorAdd);
  for (int i = 0; i < GetPartPinCount(); ++i) {
    CSymbolPartPin* target = GetPartPin(i);
    if (target == fromPartPin) continue;
    // The placed copy dies at the end of this statement, so the target has to make its own.
    target->AddAttribute(PlacedCopy(*text, fromPartPin, target).get());
  }
}

// The same index is used for each part pin, so this relies on their lists running in the same
// order. An edit that changes one list alone breaks that.
void CSymbolPin::MirrorRemoveAttributeAt(int index, CSymbolPartPin* fromPartPin) {
  if (s_inMirrorRemoveAt) return;
  CGuardFlag guard(s_inMirrorRemoveAt);
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i) != fromPartPin) GetPartPin(i)->RemoveAttributeAt(index);
}

// Goes by keyword, so unlike the removal by index it does not depend on the order of the lists. It
// has its own flag, so it blocks only further removals by keyword.
void CSymbolPin::MirrorRemoveAttributes(const CString& keyword, CSymbolPartPin* fromPartPin) {
  if (s_inMirrorRemoveKeyword) return;
  CGuardFlag guard(s_inMirrorRemoveKeyword);
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (GetPartPin(i) != fromPartPin) GetPartPin(i)->RemoveAttributes(keyword);
}

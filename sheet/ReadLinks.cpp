#include "sheet/ReadLinks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "platform/mfc/Archive.h"
#include "platform/qsgen/PointerMarks.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

// Whether a line or pin lists the point itself. Only these two keep the
// point on their side; anything else a point lists has no side to match.
bool ListsPoint(const CSchemaAttributePart* object, const CConnection* point) {
  if (object->IsKindOf(RUNTIME_CLASS(CWire))) {
    const auto* wire = static_cast<const CWire*>(object);
    for (int i = 0; i < wire->GetConnectionCount(); ++i)
      if (wire->GetConnection(i) == point) return true;
    return false;
  }
  if (object->IsKindOf(RUNTIME_CLASS(CSymbolPartPin)))
    return static_cast<const CSymbolPartPin*>(object)->GetConnectionPoint() == point;
  return false;
}

// The classes the mending looks at, asked once an object: the runtime
// class chain is a few pointer steps, where a failed dynamic_cast compares
// type names.
enum class Kind {
  other,
  sheet,
  symbol,
  point,
  net,
  wire,
  partPin,
  partVariant,
  symbolPin,
  variant
};

Kind KindOfClass(const CRuntimeClass* cls) {
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSheet))) return Kind::sheet;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSymbol))) return Kind::symbol;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CConnection))) return Kind::point;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CNet))) return Kind::net;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CWire))) return Kind::wire;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSymbolPartPin))) return Kind::partPin;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSymbolPartVariant))) return Kind::partVariant;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSymbolPin))) return Kind::symbolPin;
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSymbolVariant))) return Kind::variant;
  return Kind::other;
}

// A load has a few dozen classes: each is sorted out once.
class KindsByClass {
 public:
  Kind Of(const CRuntimeClass* cls) {
    if (cls == m_last) return m_lastKind;
    auto it = std::find_if(m_known.begin(), m_known.end(),
                           [cls](const auto& known) { return known.first == cls; });
    if (it == m_known.end()) it = m_known.insert(m_known.end(), {cls, KindOfClass(cls)});
    m_last = cls;
    m_lastKind = it->second;
    return m_lastKind;
  }

 private:
  std::vector<std::pair<const CRuntimeClass*, Kind>> m_known;
  const CRuntimeClass* m_last = nullptr;
  Kind m_lastKind = Kind::other;
};

// The values of a symbol's map that name that symbol as their owner.
template <class Value, class Alive>
void CollectHeld(const CSymbol* owner, const CMapStringToOb& map, const CRuntimeClass* cls,
                 const Alive& alive, PointerMarks<CObject>& held) {
  POSITION position = map.GetStartPosition();
  while (position != nullptr) {
    CString key;
    CObject* value = nullptr;
    map.GetNextAssoc(position, key, value);
    if (alive(value) && value->IsKindOf(cls) &&
        static_cast<const Value*>(value)->GetOwner() == owner)
      held.insert(value);
  }
}

// An object its owner and its users hold together: the owner must hold it
// in its map (`held`), each user must name it. The links taken out; one
// left with no one goes to `emptied`.
template <class User, class Held, class Alive, class Names>
int MendJointlyHeld(Held* object, const PointerMarks<CObject>& held, const CRuntimeClass* userClass,
                    const Alive& alive, Names names, std::vector<const CObject*>& emptied) {
  int gone = 0;
  if (object->GetOwner() != nullptr && held.count(object) == 0) {
    object->ForgetOwner();
    ++gone;
  }
  gone += object->ForgetUsersIf([&](CObject* user) {
    if (!alive(user) || !user->IsKindOf(userClass)) return true;
    return names(static_cast<User*>(user)) != object;
  });
  if (gone > 0 && object->GetUserCount() == 0 && object->GetOwner() == nullptr)
    emptied.push_back(object);
  return gone;
}

// The objects of a large load lie far apart in memory, and the pass below
// visits each again long after it was read: asking for the one a few
// places ahead while this one is checked overlaps their fetches.
constexpr size_t kFetchAhead = 8;
void FetchAhead(const std::vector<CObject*>& objects, size_t i) {
  if (i + kFetchAhead < objects.size()) __builtin_prefetch(objects[i + kFetchAhead]);
}

}  // namespace

int MendReadLinks(CArchive& ar) {
  // The classes come from the archive: objects the mending has no business
  // with are not even touched.
  std::vector<CObject*> objects;
  std::vector<Kind> kinds;
  KindsByClass kindsByClass;
  const std::vector<CArchive::LiveObject> made = ar.LiveObjectsAndClasses();
  objects.reserve(made.size());
  kinds.reserve(made.size());
  for (const CArchive::LiveObject& live : made) {
    const Kind kind = kindsByClass.Of(live.cls);
    if (kind == Kind::other) continue;
    objects.push_back(live.object);
    kinds.push_back(kind);
  }
  auto alive = [&ar](const void* object) { return ar.IsLiveObject(object) != FALSE; };
  int dropped = 0;
  // First every side is checked against the other as read, then the
  // emptied are handed back: one pass must not see the other's mending.
  std::vector<const CObject*> emptied;
  // A point is on the sheet that lists it (and owns it), whatever the point
  // read of its sheet: a point taken by its sheet while still being read
  // reads its own field after. The first sheet that lists it counts.
  PointerMarks<CConnection> listed;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (kinds[i] != Kind::sheet) continue;
    auto* sheet = static_cast<CSheet*>(objects[i]);
    for (int p = 0; p < sheet->GetPointCount(); ++p) {
      if (p + static_cast<int>(kFetchAhead) < sheet->GetPointCount())
        __builtin_prefetch(sheet->GetPoint(p + static_cast<int>(kFetchAhead)));
      CConnection* point = sheet->GetPoint(p);
      if (!listed.insert(point) || !alive(point)) continue;
      if (point->GetSheet() != sheet) {
        point->TakeSheetQuietly(sheet);
        ++dropped;
      }
    }
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    FetchAhead(objects, i);
    CObject* object = objects[i];
    switch (kinds[i]) {
      case Kind::point: {
        auto* point = static_cast<CConnection*>(object);
        const int gone = point->ForgetObjectsIf(
            [&](CSchemaAttributePart* user) { return !alive(user) || !ListsPoint(user, point); });
        dropped += gone;
        if (point->GetSheet() != nullptr && listed.count(point) == 0) {
          point->TakeSheetQuietly(nullptr);
          ++dropped;
        }
        // Only what this pass empties: a point may be kept without objects
        // by other means (a route hold of a copy).
        if (gone > 0 && point->GetObjectCount() == 0) emptied.push_back(point);
        CNet* net = point->GetNet();
        if (net != nullptr && (!alive(net) || !net->Lists(point))) {
          point->ForgetNet();
          ++dropped;
        }
        break;
      }
      case Kind::net: {
        auto* net = static_cast<CNet*>(object);
        const int before = net->GetConnectionCount();
        net->KeepConnections(
            [&](CConnection* point) { return alive(point) && point->GetNet() == net; });
        dropped += before - net->GetConnectionCount();
        break;
      }
      case Kind::wire: {
        auto* wire = static_cast<CWire*>(object);
        dropped += wire->ForgetConnectionsIf(
            [&](CConnection* point) { return !alive(point) || !point->HasObject(wire); });
        break;
      }
      case Kind::partPin: {
        auto* partPin = static_cast<CSymbolPartPin*>(object);
        CConnection* point = partPin->GetConnectionPoint();
        if (point != nullptr && (!alive(point) || !point->HasObject(partPin))) {
          partPin->ForgetConnection();
          ++dropped;
        }
        CSymbolPin* symbolPin = partPin->GetSymbolPin();
        if (symbolPin != nullptr && (!alive(symbolPin) || !symbolPin->IsUser(partPin))) {
          partPin->ForgetSymbolPinQuietly();
          ++dropped;
        }
        break;
      }
      case Kind::partVariant: {
        auto* partVariant = static_cast<CSymbolPartVariant*>(object);
        CSymbolVariant* variant = partVariant->GetVariant();
        if (variant != nullptr && (!alive(variant) || !variant->IsUser(partVariant))) {
          partVariant->ForgetVariant();
          ++dropped;
        }
        break;
      }
      default:
        break;
    }
  }
  // An owner the stream names must hold the object in its map: what each
  // symbol read holds as its own, gathered once.
  PointerMarks<CObject> heldPins, heldVariants;
  std::vector<CObject*> symbols;
  for (size_t i = 0; i < objects.size(); ++i)
    if (kinds[i] == Kind::symbol || kinds[i] == Kind::sheet) symbols.push_back(objects[i]);
  for (size_t i = 0; i < symbols.size(); ++i) {
    FetchAhead(symbols, i);
    const auto* symbol = static_cast<const CSymbol*>(symbols[i]);
    CollectHeld<CSymbolPin>(symbol, symbol->GetPinMap(), RUNTIME_CLASS(CSymbolPin), alive,
                            heldPins);
    CollectHeld<CSymbolVariant>(symbol, symbol->GetVariantMap(), RUNTIME_CLASS(CSymbolVariant),
                                alive, heldVariants);
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    FetchAhead(objects, i);
    CObject* object = objects[i];
    // A part sits in the slot of the symbol it names as its owner only: a
    // slot of another symbol would end it a second time.
    if (kinds[i] == Kind::symbol || kinds[i] == Kind::sheet) {
      auto* symbol = static_cast<CSymbol*>(object);
      for (int slot = 0; slot < symbol->GetPartCount(); ++slot) {
        CSymbolPart* part = symbol->GetPart(slot);
        if (part != nullptr && (!alive(part) || part->GetOwner() != symbol)) {
          symbol->SetPart(slot, nullptr);
          ++dropped;
        }
      }
    } else if (kinds[i] == Kind::symbolPin) {
      dropped += MendJointlyHeld<CSymbolPartPin>(
          static_cast<CSymbolPin*>(object), heldPins, RUNTIME_CLASS(CSymbolPartPin), alive,
          [](CSymbolPartPin* user) { return user->GetSymbolPin(); }, emptied);
    } else if (kinds[i] == Kind::variant) {
      dropped += MendJointlyHeld<CSymbolPartVariant>(
          static_cast<CSymbolVariant*>(object), heldVariants, RUNTIME_CLASS(CSymbolPartVariant),
          alive, [](CSymbolPartVariant* user) { return user->GetVariant(); }, emptied);
    }
  }
  for (const CObject* object : emptied) {
    // A point the archive hands out ends as a plain object: it leaves its
    // net first, which would otherwise go on listing it.
    if (object->IsKindOf(RUNTIME_CLASS(CConnection))) {
      auto* point = static_cast<CConnection*>(const_cast<CObject*>(object));
      if (!ar.IsAdopted(point) && point->GetNet() != nullptr) {
        CNet* net = point->GetNet();
        net->KeepConnections([point](CConnection* member) { return member != point; });
        point->ForgetNet();
      }
    }
    ar.TakeBackFromUsers(object);
  }
  return dropped;
}

#include "sheet/ReadLinks.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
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
#include "sheet/FetchAhead.h"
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
  variant,
  part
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
  if (cls->IsDerivedFrom(RUNTIME_CLASS(CSymbolPart))) return Kind::part;
  return Kind::other;
}

// A load has a few dozen classes: each is sorted out once, and found again
// in a small table by its address (the objects of a load change class at
// almost every step, so the last one alone would seldom do).
class KindsByClass {
 public:
  Kind Of(const CRuntimeClass* cls) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cls));
    Known& known = m_known[(bits * 0x9e3779b97f4a7c15ULL) >> (64 - kSlotBits)];
    if (known.cls != cls) known = {cls, KindOfClass(cls)};
    return known.kind;
  }

 private:
  static constexpr int kSlotBits = 7;
  struct Known {
    const CRuntimeClass* cls = nullptr;
    Kind kind = Kind::other;
  };
  Known m_known[1 << kSlotBits];
};

// The values of a symbol's map that name that symbol as their owner.
template <class Value, class Alive>
void CollectHeld(const CSymbol* owner, const CMapStringToOb& map, const CRuntimeClass* cls,
                 const Alive& alive, PointerMarks<CObject>& held) {
  map.ForEachAssoc([&](const CString&, CObject* value) {
    if (alive(value) && value->IsKindOf(cls) &&
        static_cast<const Value*>(value)->GetOwner() == owner)
      held.insert(value);
  });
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

// Each kind of two-sided link, seen from both of its sides.
enum Relation {
  sheetPoint,    // a sheet lists a point / the point names its sheet
  pointObject,   // a point lists a line or pin / the line or pin lists it
  pointNet,      // a net lists a point / the point names the net
  pinUser,       // a pin lists a part pin / the part pin names the pin
  variantUser,   // a variant lists a part variant / that names the variant
  pinOwner,      // a symbol's map holds a pin / the pin names the symbol
  variantOwner,  // the same for variants
  partOwner,     // a symbol's slot holds a part / the part names the symbol
  relations
};

// Every link both sides keep in step appears once from each side: what
// each side names, tallied as a sum of pairs hashed under a key of this
// pass, with their number. Sides that name the same pairs give the same
// tallies; a link given on one side only, twice on one side, or naming an
// object that ended or was never read, tallies on one side alone and tips
// the sums apart (sums agreeing by chance are about one in 2^64, and the key
// changes at each pass, so no stream can aim at it); a pair more or less
// tips the counts whatever the key.
class LinkTally {
 public:
  explicit LinkTally(std::uint64_t key) : m_keyA(Mix(key)), m_keyB(Mix(~key)) {}
  void Name(Relation relation, int side, const CObject* a, const CObject* b) {
    Side& tally = m_sides[relation][side];
    // Both halves of a full product of the keyed pair: every bit of each
    // side reaches the middle of it.
    const auto product = static_cast<unsigned __int128>(Bits(a) ^ m_keyA) * (Bits(b) ^ m_keyB);
    tally.sum += static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    ++tally.count;
  }
  bool Agree() const {
    for (const auto& sides : m_sides)
      if (sides[0].sum != sides[1].sum || sides[0].count != sides[1].count) return false;
    return true;
  }
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
  }

 private:
  static std::uint64_t Bits(const CObject* p) { return reinterpret_cast<std::uintptr_t>(p); }
  struct Side {
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
  };
  Side m_sides[relations][2];
  std::uint64_t m_keyA;
  std::uint64_t m_keyB;
};

// A key no stream can know beforehand: the system's randomness drawn once
// a run, the time, the place of the archive, and how many passes ran
// before.
std::uint64_t PassKey(const void* salt) {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }();
  static std::atomic<std::uint64_t> passes{0};
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return LinkTally::Mix(seed ^ now ^
                        LinkTally::Mix(reinterpret_cast<std::uintptr_t>(salt) + ++passes));
}

// Every map value a symbol holds, seen from the symbol's side.
void NameHeld(LinkTally& tally, Relation relation, const CSymbol* owner,
              const CMapStringToOb& map) {
  map.ForEachAssoc([&](const CString&, CObject* value) { tally.Name(relation, 0, owner, value); });
}

// What one object names, told to the tally.
// Inlined into the one loop that calls it, which keeps the tally in
// registers.
[[gnu::always_inline]] inline void TellLinks(LinkTally& tally, const CObject* object, Kind kind) {
  switch (kind) {
    case Kind::sheet: {
      const auto* sheet = static_cast<const CSheet*>(object);
      for (int p = 0; p < sheet->GetPointCount(); ++p)
        tally.Name(sheetPoint, 0, sheet, sheet->GetPoint(p));
    }
      [[fallthrough]];
    case Kind::symbol: {
      const auto* symbol = static_cast<const CSymbol*>(object);
      for (int slot = 0; slot < symbol->GetPartCount(); ++slot)
        if (const CSymbolPart* part = symbol->GetPart(slot)) tally.Name(partOwner, 0, symbol, part);
      NameHeld(tally, pinOwner, symbol, symbol->GetPinMap());
      NameHeld(tally, variantOwner, symbol, symbol->GetVariantMap());
      break;
    }
    case Kind::point: {
      const auto* point = static_cast<const CConnection*>(object);
      for (int k = 0; k < point->GetObjectCount(); ++k)
        tally.Name(pointObject, 0, point, point->GetObject(k));
      if (const CSheet* sheet = point->GetSheet()) tally.Name(sheetPoint, 1, sheet, point);
      if (const CNet* net = point->GetNet()) tally.Name(pointNet, 1, net, point);
      break;
    }
    case Kind::net: {
      const auto* net = static_cast<const CNet*>(object);
      for (int k = 0; k < net->GetConnectionCount(); ++k)
        tally.Name(pointNet, 0, net, net->GetConnection(k));
      break;
    }
    case Kind::wire: {
      const auto* wire = static_cast<const CWire*>(object);
      for (auto at = wire->ConnectionsBegin(); at != wire->ConnectionsEnd(); ++at)
        tally.Name(pointObject, 1, *at, wire);
      break;
    }
    case Kind::partPin: {
      const auto* partPin = static_cast<const CSymbolPartPin*>(object);
      if (const CConnection* point = partPin->GetConnectionPoint())
        tally.Name(pointObject, 1, point, partPin);
      if (const CSymbolPin* pin = partPin->GetSymbolPin()) tally.Name(pinUser, 1, pin, partPin);
      break;
    }
    case Kind::partVariant: {
      const auto* partVariant = static_cast<const CSymbolPartVariant*>(object);
      if (const CSymbolVariant* variant = partVariant->GetVariant())
        tally.Name(variantUser, 1, variant, partVariant);
      break;
    }
    case Kind::symbolPin: {
      const auto* pin = static_cast<const CSymbolPin*>(object);
      for (INT_PTR k = 0; k < pin->GetUserCount(); ++k)
        tally.Name(pinUser, 0, pin, pin->GetUser(k));
      if (const CSymbol* owner = pin->GetOwner()) tally.Name(pinOwner, 1, owner, pin);
      break;
    }
    case Kind::variant: {
      const auto* variant = static_cast<const CSymbolVariant*>(object);
      for (INT_PTR k = 0; k < variant->GetUserCount(); ++k)
        tally.Name(variantUser, 0, variant, variant->GetUser(k));
      if (const CSymbol* owner = variant->GetOwner()) tally.Name(variantOwner, 1, owner, variant);
      break;
    }
    case Kind::part: {
      const auto* part = static_cast<const CSymbolPart*>(object);
      if (const CSymbol* owner = part->GetOwner()) tally.Name(partOwner, 1, owner, part);
      break;
    }
    case Kind::other:
      break;
  }
}

// The kind of each number the load gave a class, sorted out once a pass:
// the walk below then finds an object's kind by its number alone.
class KindsByNumber {
 public:
  KindsByNumber(const CArchive& ar, KindsByClass& byClass) : m_byClass(byClass) {
    for (size_t number = 0; number < kNumbers; ++number) {
      const CRuntimeClass* cls = ar.KindClass(number);
      m_kinds[number] = cls != nullptr ? byClass.Of(cls) : Kind::other;
    }
  }
  Kind Of(size_t number, const CRuntimeClass* cls) const {
    return number != CArchive::kUnnumbered ? m_kinds[number] : m_byClass.Of(cls);
  }
  // Whether a walk asks for an entry of this number ahead: not for the
  // texts and drawings that make up most of a load (nor for classes).
  bool Linked(size_t number) const {
    return number == CArchive::kUnnumbered || m_kinds[number] != Kind::other;
  }

 private:
  static constexpr size_t kNumbers = 256;
  KindsByClass& m_byClass;
  Kind m_kinds[kNumbers];
};

// Whether every link of the objects read has its other side: each object
// is visited once, in the order the load made them (which is mostly their
// order in memory), and tells what it names without reaching into what it
// names. Only the live objects take part, so a link to one that ended has
// no partner.
bool EveryLinkTwoSided(const CArchive& ar, KindsByClass& kindsByClass, std::uint64_t key,
                       size_t& sheets) {
  LinkTally tally(key);
  const KindsByNumber kinds(ar, kindsByClass);
  // The walk goes over the archive's entries in place; an object with
  // links is asked for a few entries ahead of its turn (the fields looked
  // at span the first two lines of an object).
  ar.ForEachLiveObject(
      [&](const CObject* object, const CRuntimeClass* cls, size_t number)
          __attribute__((always_inline)) {
        const Kind kind = kinds.Of(number, cls);
        if (kind == Kind::other) return;
        if (kind == Kind::sheet) ++sheets;
        TellLinks(tally, object, kind);
      },
      [&](const void* address, size_t number) __attribute__((always_inline)) {
        if (kinds.Linked(number)) fetch_ahead::Lines(address, 2);
      },
      kFetchAhead);
  return tally.Agree();
}

// Takes out every link whose other side is missing, looking at each.
int MendEachLink(CArchive& ar, const std::vector<CArchive::LiveObject>& made,
                 KindsByClass& kindsByClass, size_t& sheets) {
  std::vector<CObject*> objects;
  std::vector<Kind> kinds;
  objects.reserve(made.size());
  kinds.reserve(made.size());
  for (const CArchive::LiveObject& live : made) {
    const Kind kind = kindsByClass.Of(live.cls);
    if (kind == Kind::other) continue;
    if (kind == Kind::sheet) ++sheets;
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

}  // namespace

int MendReadLinks(CArchive& ar, size_t* sheetsMade) {
  // The classes come from the archive: objects the mending has no business
  // with are not even touched.
  KindsByClass kindsByClass;
  size_t sheets = 0;
  // A sound stream, which is almost every one, has nothing to take out:
  // both sides agree as a whole, and only a damaged one is looked at link
  // by link.
  int dropped = 0;
  if (!EveryLinkTwoSided(ar, kindsByClass, PassKey(&ar), sheets)) {
    sheets = 0;
    dropped = MendEachLink(ar, ar.LiveObjectsAndClasses(), kindsByClass, sheets);
  }
  if (sheetsMade != nullptr) *sheetsMade = sheets;
  return dropped;
}

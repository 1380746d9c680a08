#include "sheet/ReadLinks.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "platform/mfc/Archive.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

// Whether a line or pin lists the point itself. Only these two keep the
// point on their side; anything else a point lists has no side to match.
bool ListsPoint(const CSchemaAttributePart* object, const CConnection* point) {
  if (const auto* wire = dynamic_cast<const CWire*>(object)) {
    for (int i = 0; i < wire->GetConnectionCount(); ++i)
      if (wire->GetConnection(i) == point) return true;
    return false;
  }
  if (const auto* pin = dynamic_cast<const CSymbolPartPin*>(object))
    return pin->GetConnectionPoint() == point;
  return false;
}

}  // namespace

int MendReadLinks(CArchive& ar) {
  const std::vector<CObject*> objects = ar.LiveObjects();
  const std::unordered_set<const void*> live(objects.begin(), objects.end());
  auto alive = [&live](const void* object) { return live.count(object) != 0; };
  int dropped = 0;
  // First every side is checked against the other as read, then the
  // emptied are handed back: one pass must not see the other's mending.
  std::vector<const CObject*> emptied;
  // A point is on the sheet that lists it (and owns it), whatever the point
  // read of its sheet: a point taken by its sheet while still being read
  // reads its own field after.
  std::unordered_map<const CConnection*, CSheet*> sheetOf;
  for (CObject* object : objects)
    if (auto* sheet = dynamic_cast<CSheet*>(object))
      for (int i = 0; i < sheet->GetPointCount(); ++i) sheetOf.emplace(sheet->GetPoint(i), sheet);
  for (CObject* object : objects) {
    if (auto* point = dynamic_cast<CConnection*>(object)) {
      const int gone = point->ForgetObjectsIf([&](CSchemaAttributePart* user) {
        return !alive(user) || !ListsPoint(user, point);
      });
      dropped += gone;
      const auto listed = sheetOf.find(point);
      CSheet* sheet = listed != sheetOf.end() ? listed->second : nullptr;
      if (point->GetSheet() != sheet) {
        point->TakeSheetQuietly(sheet);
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
    } else if (auto* net = dynamic_cast<CNet*>(object)) {
      const int before = net->GetConnectionCount();
      net->KeepConnections(
          [&](CConnection* point) { return alive(point) && point->GetNet() == net; });
      dropped += before - net->GetConnectionCount();
    } else if (auto* wire = dynamic_cast<CWire*>(object)) {
      dropped += wire->ForgetConnectionsIf(
          [&](CConnection* point) { return !alive(point) || !point->HasObject(wire); });
    } else if (auto* partPin = dynamic_cast<CSymbolPartPin*>(object)) {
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
    } else if (auto* partVariant = dynamic_cast<CSymbolPartVariant*>(object)) {
      CSymbolVariant* variant = partVariant->GetVariant();
      if (variant != nullptr && (!alive(variant) || !variant->IsUser(partVariant))) {
        partVariant->ForgetVariant();
        ++dropped;
      }
    }
  }
  // An owner the stream names must hold the object in its map.
  auto heldBy = [&alive](const CSymbol* owner, const CMapStringToOb& (CSymbol::*map)() const,
                         const CObject* object) {
    if (!alive(owner)) return false;
    POSITION position = (owner->*map)().GetStartPosition();
    while (position != nullptr) {
      CString key;
      CObject* value = nullptr;
      (owner->*map)().GetNextAssoc(position, key, value);
      if (value == object) return true;
    }
    return false;
  };
  for (CObject* object : objects) {
    // A part sits in the slot of the symbol it names as its owner only: a
    // slot of another symbol would end it a second time.
    if (auto* symbol = dynamic_cast<CSymbol*>(object)) {
      for (int slot = 0; slot < symbol->GetPartCount(); ++slot) {
        CSymbolPart* part = symbol->GetPart(slot);
        if (part != nullptr && (!alive(part) || part->GetOwner() != symbol)) {
          symbol->SetPart(slot, nullptr);
          ++dropped;
        }
      }
    }
    if (auto* symbolPin = dynamic_cast<CSymbolPin*>(object)) {
      int gone = 0;
      if (symbolPin->GetOwner() != nullptr &&
          !heldBy(symbolPin->GetOwner(), &CSymbol::GetPinMap, symbolPin)) {
        symbolPin->ForgetOwner();
        ++gone;
      }
      gone += symbolPin->ForgetUsersIf([&](CObject* user) {
        auto* partPin = alive(user) ? dynamic_cast<CSymbolPartPin*>(user) : nullptr;
        return partPin == nullptr || partPin->GetSymbolPin() != symbolPin;
      });
      dropped += gone;
      if (gone > 0 && symbolPin->GetUserCount() == 0 && symbolPin->GetOwner() == nullptr)
        emptied.push_back(symbolPin);
    } else if (auto* variant = dynamic_cast<CSymbolVariant*>(object)) {
      int gone = 0;
      if (variant->GetOwner() != nullptr &&
          !heldBy(variant->GetOwner(), &CSymbol::GetVariantMap, variant)) {
        variant->ForgetOwner();
        ++gone;
      }
      gone += variant->ForgetUsersIf([&](CObject* user) {
        auto* partVariant = alive(user) ? dynamic_cast<CSymbolPartVariant*>(user) : nullptr;
        return partVariant == nullptr || partVariant->GetVariant() != variant;
      });
      dropped += gone;
      if (gone > 0 && variant->GetUserCount() == 0 && variant->GetOwner() == nullptr)
        emptied.push_back(variant);
    }
  }
  for (const CObject* object : emptied) {
    // A point the archive hands out ends as a plain object: it leaves its
    // net first, which would otherwise go on listing it.
    auto* point = dynamic_cast<CConnection*>(const_cast<CObject*>(object));
    if (point != nullptr && !ar.IsAdopted(point) && point->GetNet() != nullptr) {
      CNet* net = point->GetNet();
      net->KeepConnections([point](CConnection* member) { return member != point; });
      point->ForgetNet();
    }
    ar.TakeBackFromUsers(object);
  }
  return dropped;
}

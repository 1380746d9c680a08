#include "sheet/Connection.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>

#include "document/PardoDoc.h"
#include "model/SchemaAttributePart.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "platform/qsgen/Helpers.h"
#include "platform/qsgen/PointerSet.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetChangeLog.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"

IMPLEMENT_SERIAL(CConnection, CObject, VERSIONABLE_SCHEMA | CConnection::kSchema)

namespace {

// An object reference of a point stands for at least its two-byte tag.
constexpr UINT kMinReferenceBytes = 2;
// A point's place and store number: three 32-bit values.
constexpr UINT kPlaceBytes = 12;

BOOL IsBusLike(const CSchemaAttributePart* object) {
  return object && object->IsBus();
}

// Whether the point is one of the two ends of a wire or bus. A line that
// cannot tell counts as passing through.
BOOL IsEndOf(const CSchemaAttributePart* line, const CConnection* point) {
  auto* ends = dynamic_cast<const CConnectionLine*>(line);
  return ends && ends->IsLineEnd(point->GetX(), point->GetY());
}

BOOL IsType(const CSchemaAttributePart* object, BYTE type) {
  return object && object->GetType() == type;
}

}  // namespace

// --- Lifetime ---

CConnection::CConnection() = default;

CConnection::CConnection(const CConnection& other)
    : CObject(),
      m_objects(other.m_objects),
      m_x(other.m_x),
      m_y(other.m_y),
      m_active(other.m_active),
      m_storeNumber(other.m_storeNumber) {}

CConnection::~CConnection() {
  m_beingDestroyed = 1;
  Changed();
  CSheetIndex::PointEnded(this);
  RemoveAllObjects();
  if (m_pLog != nullptr) m_pLog->Forget(this);
  if (m_pLabelLog != nullptr) m_pLabelLog->LabelPointEnded(this);
}

void CConnection::Destroy(CConnection* point) {
  if (!point || point->m_retired) return;
  if (point->m_nRouteUse > 0)
    point->Retire();
  else
    delete point;
}

void CConnection::Retire() {
  m_retired = 1;
  m_beingDestroyed = 1;
  Changed();
  CSheetIndex::PointEnded(this);
  RemoveAllObjects();
  if (m_pLog != nullptr) m_pLog->Forget(this);
  if (m_pLabelLog != nullptr) m_pLabelLog->LabelPointEnded(this);
  m_pSheet = nullptr;
  m_pNet = nullptr;
}

void CConnection::TellChange(CSchemaAttributePart* leaving) {
  // An ending point that left its sheet's index may outlive the sheet.
  const bool sheetAlive = m_pSheet != nullptr && (!m_beingDestroyed || m_pIndex != nullptr);
  CNetChangeLog* log = sheetAlive ? m_pSheet->GetNetChangeLog() : m_pLog;
  // A labelled line or pin leaving may change what its other points offer
  // (a line's labels count for the sheet of its first point).
  if (leaving != nullptr && leaving->GetAttributeCount() > 0) leaving->LabelsChanged();
  if (log == nullptr) return;
  // An ending point is no longer pending itself; the points that read it are.
  log->TouchWithDependents(this, leaving);
}

void CConnection::AddRouteUse() {
  ++m_nRouteUse;
  Changed();
}

void CConnection::ReleaseRouteUse() {
  --m_nRouteUse;
  if (m_retired && m_nRouteUse <= 0) {
    delete this;
    return;
  }
  if (!m_retired) Changed();
}

void CConnection::SetActive(BOOL active) {
  const BYTE value = active ? 1 : 0;
  if (m_active == value) return;
  m_active = value;
  Changed();
}

void CConnection::SetSheet(CSheet* sheet) {
  if (m_pSheet == sheet) return;
  Changed();
  m_pSheet = sheet;
  Changed();
}

void CConnection::SetNet(CNet* net) {
  if (m_pNet == net) return;
  m_pNet = net;
  Changed();
}

void CConnectionHold::Reset(CConnection* point) {
  if (point == m_point) return;
  if (point) point->AddRouteUse();
  CConnection* old = m_point;
  m_point = point;
  if (old) old->ReleaseRouteUse();
}

void CConnection::SetPosition(int x, int y) {
  const bool moved = m_x != x || m_y != y;
  m_x = x;
  m_y = y;
  if (m_pIndex) CSheetIndex::PointMoved(this);
  if (moved) Changed();
}

// --- Objects ---

void CConnection::AddObject(CSchemaAttributePart* object) {
  if (HasObject(object)) return;
  m_objects.push_back(object);
  ++m_objectsVersion;
  Changed();
}

void CConnection::RemoveObjectAt(int i) {
  if (i < 0 || i >= GetObjectCount()) return;
  CSchemaAttributePart* object = m_objects[static_cast<size_t>(i)];
  m_objects.erase(m_objects.begin() + i);
  ++m_objectsVersion;
  Changed(object);
  if (object) object->Disconnect(this, nullptr);
}

void CConnection::RemoveObject(CSchemaAttributePart* object) {
  auto it = std::find(m_objects.begin(), m_objects.end(), object);
  if (it != m_objects.end()) RemoveObjectAt(static_cast<int>(it - m_objects.begin()));
}

void CConnection::DropObjectAt(int i) {
  if (i < 0 || i >= GetObjectCount()) return;
  CSchemaAttributePart* object = m_objects[static_cast<size_t>(i)];
  m_objects.erase(m_objects.begin() + i);
  ++m_objectsVersion;
  Changed(object);
}

void CConnection::DropObject(CSchemaAttributePart* object) {
  auto it = std::find(m_objects.begin(), m_objects.end(), object);
  if (it != m_objects.end()) DropObjectAt(static_cast<int>(it - m_objects.begin()));
}

void CConnection::RemoveAllObjects() {
  while (!m_objects.empty()) RemoveObjectAt(0);
}

BOOL CConnection::HasSameObjects(const CConnection* other) const {
  if (other == this) return TRUE;
  if (!other || other->GetObjectCount() != GetObjectCount()) return FALSE;
  for (CSchemaAttributePart* object : m_objects)
    if (!other->HasObject(object)) return FALSE;
  return TRUE;
}

BOOL CConnection::HasBusObject() const {
  return std::any_of(m_objects.begin(), m_objects.end(), IsBusLike);
}

BOOL CConnection::HasOnlyBusObjects() const {
  return std::all_of(m_objects.begin(), m_objects.end(), IsBusLike);
}

BOOL CConnection::HasSymbolPin() const {
  return std::any_of(m_objects.begin(), m_objects.end(), [](const CSchemaAttributePart* object) {
    return IsType(object, QS_TYPE_SYMBOLPIN);
  });
}

namespace {

int CountPlain(const InlineList<CSchemaAttributePart*, 2>& objects) {
  int plain = 0;
  for (const CSchemaAttributePart* object : objects)
    if (!IsBusLike(object)) ++plain;
  return plain;
}

}  // namespace

BOOL CConnection::AcceptsLine(const CSchemaAttributePart* line) const {
  const int count = GetObjectCount();
  if (count < 2) return TRUE;
  return AcceptsGiven(CountPlain(m_objects), count, IsBusLike(line) != FALSE);
}

BOOL CConnection::NoteAndAccept(bool lineIsBus, std::uint64_t run) {
  const int count = GetObjectCount();
  if (run == 0 || count > UINT8_MAX) return AcceptsGiven(CountPlain(m_objects), count, lineIsBus);
  LinesAttached& note = m_linesAttached;
  // A note of another run or of other objects tells nothing: it starts
  // again, attached by no line.
  if (note.run != run || note.version != m_objectsVersion) note = {run, m_objectsVersion};
  if (!note.plainKnown) {
    note.plainObjects = static_cast<std::uint8_t>(CountPlain(m_objects));
    note.plainKnown = true;
  }
  return AcceptsGiven(note.plainObjects, count, lineIsBus);
}

// --- Merging ---

BOOL CConnection::MergeWith(CConnection* other, CPardoDoc* document) {
  if (!other || other == this || !m_active || !other->m_active) return FALSE;

  const BOOL thisOnlyBuses = HasOnlyBusObjects();
  const BOOL otherOnlyBuses = other->HasOnlyBusObjects();
  const BOOL thisNoBus = !HasBusObject();
  const BOOL otherNoBus = !other->HasBusObject();
  const BOOL full = (thisOnlyBuses && otherOnlyBuses) || (thisNoBus && otherNoBus) ||
                    (GetObjectCount() == 1 && (otherOnlyBuses || otherNoBus)) ||
                    (other->GetObjectCount() == 1 && (thisOnlyBuses || thisNoBus)) ||
                    HasSameObjects(other);

  if (full) {
    // The objects move over; other keeps listing them until it ends, and
    // its ending tells them nothing they still hold.
    const std::vector<CSchemaAttributePart*> moving(other->m_objects.begin(),
                                                    other->m_objects.end());
    for (CSchemaAttributePart* object : moving) {
      if (!object) continue;
      object->RemoveConnection(other);
      object->AddConnection(this);
    }
    if (document) document->RemoveConnection(other, TRUE);
    return TRUE;
  }

  // A bus meets plain objects: the plain objects keep their own points and
  // the buses come to lie on both.
  const std::vector<CSchemaAttributePart*> otherObjects(other->m_objects.begin(),
                                                        other->m_objects.end());
  const std::vector<CSchemaAttributePart*> ownObjects(m_objects.begin(), m_objects.end());
  for (CSchemaAttributePart* object : otherObjects)
    if (IsBusLike(object)) object->AddConnection(this);
  for (CSchemaAttributePart* object : ownObjects)
    if (IsBusLike(object)) object->AddConnection(other);
  return FALSE;
}

// --- Classification ---

BYTE CConnection::Classify(const CConnection* point) {
  if (!point || !point->m_active) return QS_CONN_NONE;
  const int count = point->GetObjectCount();
  if (count == 1) return QS_CONN_OPEN_END;
  if (count != 2) return point->HasBusObject() ? QS_CONN_BUS_TEE : QS_CONN_TEE;

  const CSchemaAttributePart* a = point->GetObject(0);
  const CSchemaAttributePart* b = point->GetObject(1);
  if (IsBusLike(a) != IsBusLike(b)) return QS_CONN_BUS_TEE;
  if (IsType(a, QS_TYPE_WIRE)) {
    if (!IsEndOf(a, point)) return QS_CONN_TEE;
    return IsType(b, QS_TYPE_WIRE) && !IsEndOf(b, point) ? QS_CONN_TEE : QS_CONN_WIRE;
  }
  if (IsType(b, QS_TYPE_WIRE)) return IsEndOf(b, point) ? QS_CONN_WIRE : QS_CONN_TEE;
  if (IsType(a, QS_TYPE_BUS)) {
    if (!IsEndOf(a, point)) return QS_CONN_BUS_TEE;
    return IsType(b, QS_TYPE_BUS) && !IsEndOf(b, point) ? QS_CONN_BUS_TEE : QS_CONN_BUS;
  }
  if (IsType(b, QS_TYPE_BUS)) return IsEndOf(b, point) ? QS_CONN_BUS : QS_CONN_BUS_TEE;
  if (!a || !b || !a->IsPartPin() || !b->IsPartPin()) return QS_CONN_NONE;
  return IsBusLike(a) ? QS_CONN_BUS : QS_CONN_WIRE;
}

// --- Net trace ---

namespace {

// The sub-sheet whose block carries the label: the label's owner, taken as
// its part, is the block of a sheet in its parent. Null otherwise.
CSheet* SubSheetOf(const CLabelInfo* entry) {
  const CVlAttribute* label = entry ? entry->GetLabel() : nullptr;
  CSchemaAttributePart* owner = label ? label->GetOwner() : nullptr;
  CSchemaPart* part = owner ? owner->GetOwnerPart() : nullptr;
  if (!part || part->GetType() != QS_TYPE_SYMBOLPART) return nullptr;
  CSymbol* symbol = static_cast<CSymbolPart*>(part)->GetOwner();
  if (!symbol || symbol->GetType() != QS_TYPE_SHEET) return nullptr;
  return static_cast<CSheet*>(symbol);
}

CSchemaAttributePart* OwnerOf(const CLabelInfo* entry) {
  const CVlAttribute* label = entry ? entry->GetLabel() : nullptr;
  return label ? label->GetOwner() : nullptr;
}

SHORT KindOf(const CLabelInfo* entry) {
  const CVlAttribute* label = entry ? entry->GetLabel() : nullptr;
  return label ? label->GetTextType() : SHORT(-1);
}

// The like-named labels that join the object's own labels: both on root
// sheets, both on one sheet, or a label in a sub-sheet and the pin label of
// the sub-sheet's block in the parent sheet.
void TraceLabels(CSchemaAttributePart* object, CConnectionList& list, CPardoDoc* document) {
  const CObArray* own = document->FindLabelInfosOf(object);
  if (!own) return;
  for (INT_PTR i = 0; i < own->GetSize(); ++i) {
    auto* entry = static_cast<CLabelInfo*>(own->GetAt(i));
    CSchemaAttributePart* owner = OwnerOf(entry);
    if (!entry || !entry->GetLabel() || !entry->GetSheet()) continue;
    if (KindOf(entry) == QS_SHEETNETNAME || IsBusLike(owner)) continue;
    const CObArray* named = document->FindLabelInfosNamed(entry->GetLabel()->GetText());
    if (!named) continue;
    CSheet* sheet = entry->GetSheet();
    for (INT_PTR j = 0; j < named->GetSize(); ++j) {
      auto* other = static_cast<CLabelInfo*>(named->GetAt(j));
      if (!other || other == entry) continue;
      CSchemaAttributePart* otherOwner = OwnerOf(other);
      if (!otherOwner || otherOwner->IsBus()) continue;
      CConnection* point = otherOwner->GetConnection(0);
      if (!point || point->IsMarked()) continue;
      CSheet* otherSheet = other->GetSheet();
      const BOOL bothRoot = otherSheet && !sheet->GetParentSheet() && !otherSheet->GetParentSheet();
      const BOOL sameSheet = otherSheet == sheet && KindOf(other) != QS_SHEETNETNAME;
      const BOOL block = SubSheetOf(other) == sheet;
      if (bothRoot || sameSheet || block) list.Add(point);
    }
  }
}

// Points on other sheets reached along the buses from `bus` whose wire
// labels carry one of the names found where the trace met the bus.
void TraceBusNames(CSchemaAttributePart* bus, const CStringArray& names, CConnectionList& list,
                   CPardoDoc* document) {
  CObArray gathered;
  bus->CollectConnectedBusObjects(bus, gathered, document);
  CConnection* first = bus->GetConnection(0);
  CSheet* startSheet = first ? first->GetSheet() : nullptr;
  CStringArray found;
  std::vector<CConnection*> points;
  for (INT_PTR i = 0; i < gathered.GetSize(); ++i) {
    auto* object = static_cast<CSchemaAttributePart*>(gathered.GetAt(i));
    for (int k = 0; object && k < object->GetConnectionCount(); ++k) {
      CConnection* point = object->GetConnection(k);
      if (!point || point->IsMarked() || point->GetSheet() == startSheet) continue;
      if (!CConnection::CollectWireLabelNames(point, found, points, document)) continue;
      BOOL shared = FALSE;
      for (INT_PTR n = 0; n < found.GetSize() && !shared; ++n)
        shared = ElementInArray(found.GetAt(n), names);
      if (!shared) continue;
      for (CConnection* reached : points)
        if (!reached->IsMarked()) list.Add(reached);
    }
  }
}

}  // namespace

BOOL CConnection::CollectWireLabelNames(CConnection* point, CStringArray& names,
                                        std::vector<CConnection*>& points, CPardoDoc* document) {
  names.RemoveAll();
  points.clear();
  if (!point) return FALSE;
  points.push_back(point);
  std::unordered_set<const CSchemaAttributePart*> visited;
  for (size_t i = 0; i < points.size(); ++i) {
    const std::vector<CSchemaAttributePart*> objects(points[i]->m_objects.begin(),
                                                     points[i]->m_objects.end());
    for (CSchemaAttributePart* object : objects) {
      if (!object || object->IsBus() || !visited.insert(object).second) continue;
      if (const CObArray* entries = document ? document->FindLabelInfosOf(object) : nullptr) {
        for (INT_PTR e = 0; e < entries->GetSize(); ++e) {
          auto* entry = static_cast<CLabelInfo*>(entries->GetAt(e));
          if (!entry || !entry->GetLabel() || KindOf(entry) == QS_SHEETNETNAME) continue;
          const CString& text = entry->GetLabel()->GetText();
          if (!ElementInArray(text, names)) names.Add(text);
        }
      }
      if (object->GetType() != QS_TYPE_WIRE) continue;
      for (int k = 0; k < object->GetConnectionCount(); ++k) {
        CConnection* next = object->GetConnection(k);
        if (next && std::find(points.begin(), points.end(), next) == points.end())
          points.push_back(next);
      }
    }
  }
  return names.GetSize() > 0;
}

namespace {

// The objects a trace met: most nets hold a few dozen, found in a small
// table in place (open addressing, at most half full); past that a set
// takes over. A wire comes up at each of its points, so most objects are
// asked for twice: a scan of every object met would grow with the net.
class VisitedObjects {
 public:
  VisitedObjects() { std::fill(std::begin(m_first), std::end(m_first), nullptr); }

  // Whether the object was not met before.
  bool Insert(const CSchemaAttributePart* object) {
    if (m_count < kInPlace) {
      for (size_t at = SlotOf(object);; at = (at + 1) & (kSlots - 1)) {
        if (m_first[at] == object) return false;
        if (m_first[at] == nullptr) {
          m_first[at] = object;
          ++m_count;
          return true;
        }
      }
    }
    if (m_rest.empty()) {
      m_rest.reserve(2 * kInPlace);
      for (const CSchemaAttributePart* met : m_first)
        if (met != nullptr) m_rest.insert(met);
    }
    return m_rest.insert(object);
  }

 private:
  static constexpr size_t kInPlace = 32;
  static constexpr size_t kSlots = 2 * kInPlace;
  static size_t SlotOf(const CSchemaAttributePart* object) {
    const auto bits = reinterpret_cast<std::uintptr_t>(object);
    return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 58) & (kSlots - 1);
  }

  const CSchemaAttributePart* m_first[kSlots];
  size_t m_count = 0;
  PointerSet<CSchemaAttributePart> m_rest;
};

}  // namespace

void CConnection::TraceNet(CConnection* start, CConnectionList& list, CPardoDoc* document) {
  if (start && !start->IsMarked()) list.Add(start);
  VisitedObjects visited;
  CStringArray names;
  std::vector<CConnection*> scratch;
  // A copy of a point's objects: they may attach further points while they
  // collect. Most points hold two.
  constexpr size_t kInPlace = 8;
  CSchemaAttributePart* inPlace[kInPlace];
  std::vector<CSchemaAttributePart*> more;
  // An empty label index joins nothing over labels; nothing here files any.
  const bool labelled = document != nullptr && !document->GetLabelIndex().IsEmpty();
  for (int i = 0; i < list.GetSize(); ++i) {
    const auto& held = list.GetAt(i)->m_objects;
    const size_t count = held.size();
    CSchemaAttributePart* const* objects = inPlace;
    if (count <= 2) {
      // Without a call for the copy of the usual two.
      if (count > 0) inPlace[0] = held[0];
      if (count > 1) inPlace[1] = held[1];
    } else if (count <= kInPlace) {
      std::copy(held.begin(), held.end(), inPlace);
    } else {
      more.assign(held.begin(), held.end());
      objects = more.data();
    }
    for (size_t k = 0; k < count; ++k) {
      CSchemaAttributePart* object = objects[k];
      if (!object || !visited.Insert(object)) continue;
      if (!object->IsBus()) {
        object->CollectConnections(&list, TRUE, TRUE);
        if (labelled) TraceLabels(object, list, document);
      } else if (CollectWireLabelNames(list.GetAt(i), names, scratch, document)) {
        TraceBusNames(object, names, list, document);
      }
    }
  }
}

// --- Buses reached over points and labels ---

namespace {

// Whether a bus label F (found under the text of the object's label R)
// joins R: root sheets' sub-sheet blocks, QS_SHEETNETNAME labels between a
// sub-sheet and its block, and labels on one sheet.
BOOL BusLabelJoins(const CLabelInfo* r, const CLabelInfo* f) {
  CSheet* p = SubSheetOf(r);
  CSheet* g = SubSheetOf(f);
  CSheet* rSheet = r->GetSheet();
  CSheet* fSheet = f->GetSheet();
  if (p && g && !p->GetParentSheet() && !g->GetParentSheet()) return TRUE;
  if (KindOf(r) == QS_SHEETNETNAME && p) {
    if (KindOf(f) == QS_SHEETNETNAME && g) return p == g;
    return p == fSheet;
  }
  if (KindOf(f) == QS_SHEETNETNAME && g) return rSheet && rSheet == g;
  if (rSheet && rSheet == fSheet) return TRUE;
  if (g && rSheet == g) return TRUE;
  return p && (p == fSheet || (g && p == g));
}

}  // namespace

// Lives with the connection points it walks.
int CSchemaAttributePart::CollectConnectedBusObjects(CSchemaAttributePart* start, CObArray& result,
                                                     CPardoDoc* document) {
  result.RemoveAll();
  if (!start) return 0;
  std::unordered_set<const CConnection*> visitedPoints;
  std::unordered_set<const CObject*> inResult;
  auto append = [&](CSchemaAttributePart* object) {
    if (!inResult.insert(object).second) return FALSE;
    result.Add(object);
    return TRUE;
  };
  auto traceLabels = [&](CSchemaAttributePart* object) {
    const CObArray* own = document ? document->FindLabelInfosOf(object) : nullptr;
    for (INT_PTR i = 0; own && i < own->GetSize(); ++i) {
      auto* r = static_cast<CLabelInfo*>(own->GetAt(i));
      if (!r || !r->GetLabel()) continue;
      const CObArray* named = document->FindLabelInfosNamed(r->GetLabel()->GetText());
      for (INT_PTR j = 0; named && j < named->GetSize(); ++j) {
        auto* f = static_cast<CLabelInfo*>(named->GetAt(j));
        CSchemaAttributePart* owner = OwnerOf(f);
        if (!owner || !owner->IsBus() || inResult.count(owner)) continue;
        if (BusLabelJoins(r, f)) append(owner);
      }
    }
  };
  std::unordered_set<const CObject*> traced;
  auto traceOnce = [&](CSchemaAttributePart* object) {
    if (traced.insert(object).second) traceLabels(object);
  };

  if (start->IsBus()) {
    append(start);
    traceOnce(start);
  } else {
    for (int k = 0; k < start->GetConnectionCount(); ++k) {
      CConnection* point = start->GetConnection(k);
      if (!point || !visitedPoints.insert(point).second) continue;
      for (int n = 0; n < point->GetObjectCount(); ++n)
        if (IsBusLike(point->GetObject(n))) append(point->GetObject(n));
      traceOnce(start);
    }
  }
  // Every bus object met on a point walked here has its labels traced,
  // whether it was new to the result or not.
  for (INT_PTR i = 0; i < result.GetSize(); ++i) {
    auto* element = static_cast<CSchemaAttributePart*>(result.GetAt(i));
    for (int k = 0; k < element->GetConnectionCount(); ++k) {
      CConnection* point = element->GetConnection(k);
      if (!point || !visitedPoints.insert(point).second) continue;
      for (int n = 0; n < point->GetObjectCount(); ++n) {
        CSchemaAttributePart* other = point->GetObject(n);
        if (!IsBusLike(other)) continue;
        append(other);
        traceOnce(other);
      }
    }
  }
  return static_cast<int>(result.GetSize());
}

// --- Storage ---

void CConnection::Serialize(CArchive& ar) {
  // The base keeps nothing.
  if (ar.IsStoring()) {
    ar.WriteCount(m_objects.size());
    for (const CSchemaAttributePart* object : m_objects) ar << object;
    ar << m_x << m_y << m_storeNumber;
    ar << static_cast<const CObject*>(m_pSheet);
    ar << static_cast<LONG>(m_active ? 1 : 0);
    ar << static_cast<const CObject*>(m_pNet);
    return;
  }

  (void)ar.GetObjectSchema();
  // An object that fails half read may let go of this point while it is
  // still being read: it stays memory for the archive, which ends it.
  ++m_nRouteUse;
  try {
    const DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, kMinReferenceBytes);
    const auto readObject = [&ar]() {
      CObject* read = ar.ReadReference(RUNTIME_CLASS(CSchemaAttributePart));
      // A point stands for what meets there: an empty slot is damage.
      if (read == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, "a point listing no object");
      return static_cast<CSchemaAttributePart*>(read);
    };
    // Listed on the point only once all are read: an object that fails
    // half read finds the point as it was. Each object at most once, as
    // AddObject keeps it.
    if (count <= 2) {
      // Most points: one or two objects, held in locals until then.
      CSchemaAttributePart* first = count > 0 ? readObject() : nullptr;
      CSchemaAttributePart* second = count > 1 ? readObject() : nullptr;
      m_objects.clear();
      if (first != nullptr) m_objects.push_back(first);
      if (second != nullptr && second != first) m_objects.push_back(second);
    } else {
      InlineList<CSchemaAttributePart*, 2> objects;
      for (DWORD_PTR i = 0; i < count; ++i) {
        CSchemaAttributePart* object = readObject();
        if (!objects.Holds(object)) objects.push_back(object);
      }
      m_objects = std::move(objects);
    }
    ++m_objectsVersion;
    // The place and store number in one look at the bytes where they lie.
    if (const BYTE* at = ar.PeekInPlace(kPlaceBytes)) {
      m_x = CArchive::FromLE<LONG>(at);
      m_y = CArchive::FromLE<LONG>(at + 4);
      m_storeNumber = CArchive::FromLE<DWORD>(at + 8);
      ar.SkipInPlace(kPlaceBytes);
    } else {
      ar >> m_x >> m_y >> m_storeNumber;
    }
    // A sheet read while this point's objects were may have listed (and
    // filed) the point before its position was known.
    if (m_pIndex) CSheetIndex::PointMoved(this);
    m_pSheet = static_cast<CSheet*>(ar.ReadReference(RUNTIME_CLASS(CSheet)));
    LONG active = 0;
    ar >> active;
    m_active = active == 1 ? 1 : 0;
    m_pNet = static_cast<CNet*>(ar.ReadReference(RUNTIME_CLASS(CNet)));
    // What meets at a point ends it when the last of them leaves: the
    // archive leaves it to them. One on a sheet is the sheet's as well.
    if (!m_objects.empty()) ar.LeaveToUsers(this, m_pSheet != nullptr);
  } catch (...) {
    // An owner that ended it meanwhile (its sheet failing) only retired it,
    // and the archive leaves an adopted object to its owner: it ends here.
    --m_nRouteUse;
    if (m_retired && m_nRouteUse <= 0 && ar.IsAdopted(this)) delete this;
    throw;
  }
  --m_nRouteUse;
}

// --- Connection list ---

BOOL CConnectionList::Contains(const CConnection* point) const {
  return std::find(m_points.begin(), m_points.end(), point) != m_points.end();
}

void CConnectionList::RemoveAll() {
  for (CConnection* point : m_points) point->SetMark(FALSE);
  m_points.clear();
}

void CConnectionList::MoveTo(std::vector<CConnection*>& points) {
  points = m_points;
  RemoveAll();
}

void CConnectionList::TakeFrom(std::vector<CConnection*>& points) {
  for (CConnection* point : points) Add(point);
  points.clear();
}

// What lies at a place of a sheet: the class of a point, its net, the line
// through it; and the tidying and merging of points after edits.
#include <algorithm>

#include "document/PardoDoc.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "platform/qsgen/PointerSet.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/FetchAhead.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "sheet/Wire.h"

namespace {

CWire* AsLine(CSchemaPart* object) {
  if (!object) return nullptr;
  const BYTE type = object->GetType();
  if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) return nullptr;
  // By the runtime class: asked for every object of a store.
  return object->IsKindOf(RUNTIME_CLASS(CWire)) ? static_cast<CWire*>(object) : nullptr;
}

}  // namespace

// Ends a point nothing uses: through the document when the sheet has one.
static void EndSheetPoint(CSheet* sheet, CConnection* point) {
  if (CPardoDoc* document = sheet->GetDocument()) {
    document->RemoveConnection(point, TRUE);
    return;
  }
  sheet->RemoveConnection(point);
  if (point->GetNet()) point->GetNet()->RemoveConnection(point);
  CConnection::Destroy(point);
}

BYTE CSheet::ClassifyConnection(const CConnection* point) const {
  return CConnection::Classify(point);
}

void CSheet::FindConnectionAt(const CPoint& position, CNet*& net, BYTE& cls) {
  net = nullptr;
  cls = QS_CONN_NONE;
  for (int i = GetPointCount(); i-- > 0;) {
    if (i >= GetPointCount()) continue;
    CConnection* point = m_points[static_cast<size_t>(i)];
    if (point->GetObjectCount() == 0) {
      EndSheetPoint(this, point);
      continue;
    }
    if (point->GetPosition() != position || !point->IsActive() || point->HasBusObject()) continue;
    net = point->GetNet();
    cls = ClassifyConnection(point);
    if (cls != QS_CONN_NONE) return;
  }
  net = nullptr;
  BOOL connectedWire = FALSE, otherLine = FALSE;
  std::vector<CWire*> lines;
  CollectLinesAt(position, lines);
  for (CWire* line : lines) {
    if (!line->GetLine().HitTest(position.x, position.y, FALSE)) continue;
    CConnection* first = line->GetConnection(0);
    if (line->GetType() == QS_TYPE_WIRE && first) {
      connectedWire = TRUE;
      net = first->GetNet();
    } else {
      otherLine = TRUE;
    }
  }
  if (otherLine) {
    cls = QS_CONN_BUS;
  } else if (connectedWire) {
    cls = QS_CONN_WIRE;
  } else {
    net = nullptr;
    cls = QS_CONN_NONE;
  }
}

CNet* CSheet::GetNetAt(const CPoint& position) {
  CNet* net = nullptr;
  BYTE cls = 0;
  FindConnectionAt(position, net, cls);
  return net;
}

BYTE CSheet::GetConnectionCodeAt(const CPoint& position) {
  CNet* net = nullptr;
  BYTE cls = 0;
  FindConnectionAt(position, net, cls);
  return cls;
}

CConnection* CSheet::FindConnection(int x, int y, int n) const {
  if (n < 0) n = 0;
  int count = 0;
  for (CConnection* point : m_points) {
    if (!point->IsActive() || !point->IsAt(x, y)) continue;
    if (count == n) return point;
    ++count;
  }
  return nullptr;
}

BOOL CSheet::IsBusAt(const CPoint& position) const {
  std::vector<CWire*> lines;
  CollectLinesAt(position, lines);
  for (CWire* line : lines) {
    if (line->GetType() == QS_TYPE_BUS && line->GetLine().HitTest(position.x, position.y, FALSE))
      return TRUE;
  }
  return FALSE;
}

void CSheet::CollectBusNets(CSchemaAttributePart* object, std::vector<CNet*>& nets) const {
  nets.clear();
  if (!object) return;
  CObArray gathered;
  object->CollectConnectedBusObjects(object, gathered, m_pDocument);
  for (INT_PTR i = 0; i < gathered.GetSize(); ++i) {
    auto* bus = dynamic_cast<CSchemaAttributePart*>(gathered.GetAt(i));
    for (int k = 0; bus && k < bus->GetConnectionCount(); ++k) {
      CConnection* point = bus->GetConnection(k);
      CNet* net = point ? point->GetNet() : nullptr;
      if (net && std::find(nets.begin(), nets.end(), net) == nets.end()) nets.push_back(net);
    }
  }
}

void CSheet::TidyConnections() {
  for (int i = 0; i < GetPointCount();) {
    CConnection* point = m_points[static_cast<size_t>(i)];
    const int count = point->GetObjectCount();
    if (count == 0) {
      EndSheetPoint(this, point);
      continue;
    }
    if (count == 1) {
      CSchemaAttributePart* object = point->GetObject(0);
      if (CWire* line = AsLine(object)) {
        if (!line->IsLineEnd(point->GetX(), point->GetY()) && point->GetRouteUseCount() <= 0) {
          // The line lets go and the emptied point is ended with it.
          line->Disconnect(point, nullptr);
          if (GetPoint(i) != point) continue;
        }
      } else if (!point->GetNet() && object && object->GetType() == QS_TYPE_SYMBOLPARTPIN) {
        CSymbolPin* pin = static_cast<CSymbolPartPin*>(object)->GetSymbolPin();
        if (pin && pin->HasConnectedPartPin())
          if (CNet* net = pin->GetPartPinNet()) net->AddConnection(point, TRUE);
      }
    }
    ++i;
  }
}

bool CSheet::MergeDuplicateConnections() {
  // A merge ends only the later point it absorbs, so the later points at
  // the place, taken once from the index, are those the walk down the
  // list meets.
  const auto merge = [this](CConnection* p, CConnection* q) {
    if (q == p || q->GetPosition() != p->GetPosition() || !q->IsActive() || !p->IsActive()) return;
    CNet* noted = q->GetNet();
    const BOOL absorbed = p->MergeWith(q, m_pDocument);
    if (absorbed && !m_pDocument) EndSheetPoint(this, q);
    if (noted && p->GetNet() && noted != p->GetNet()) p->GetNet()->MoveConnection(p, noted);
  };
  std::vector<CSheetIndex::OrderedPoint> at;
  // Only a listed point that another listed point lies on meets anything:
  // merging ends points and moves none, so the others are passed over.
  PointerSet<CConnection> sharing;
  if (!CSheetIndex::IsBypassed()) {
    std::vector<CConnection*> shared;
    CollectPointsSharingPlaces(shared);
    if (shared.empty()) return false;
    for (const CConnection* point : shared) sharing.insert(point);
  }
  for (int i = 0; i < GetPointCount(); ++i) {
    CConnection* p = m_points[static_cast<size_t>(i)];
    if (CSheetIndex::IsBypassed()) {
      for (int j = GetPointCount() - 1; j > i; --j) {
        if (j >= GetPointCount() || i >= GetPointCount()) continue;
        merge(p, m_points[static_cast<size_t>(j)]);
      }
      continue;
    }
    if (sharing.count(p) == 0) continue;
    CollectPointsAt(p->GetX(), p->GetY(), 0, at);
    const auto self = std::find_if(at.begin(), at.end(),
                                   [p](const CSheetIndex::OrderedPoint& q) { return q.point == p; });
    if (self == at.end()) continue;
    for (auto q = at.end(); q-- > std::next(self);) merge(p, q->point);
  }
  return true;
}

void CSheet::RepairConnections(CSheet*) {
  // A comparison run repeats every step.
  static std::uint64_t s_lastRun = 0;
  m_repairRun = CSheetIndex::IsBypassed() ? 0 : ++s_lastRun;
  m_lastRepairRun = m_repairRun;
  try {
    // Each object, each wire's points and each part's pins are met cold:
    // asked for ahead, the points and pins once the object asked for before
    // has arrived.
    constexpr int kAhead = static_cast<int>(fetch_ahead::kDistance);
    constexpr int kNear = static_cast<int>(fetch_ahead::kNear);
    // The store is read in place: a call for each look would cost more.
    const auto objectAt = [this](int i) { return static_cast<CSchemaPart*>(m_store.GetObject(i)); };
    for (int i = 0; i < GetObjectCount(); ++i) {
      const int count = GetObjectCount();
      // A wire, part or part pin spans up to four cache lines, a point three.
      if (i + kAhead < count) fetch_ahead::Lines(objectAt(i + kAhead), 4);
      if (i + kNear < count)
        if (const CSchemaPart* object = objectAt(i + kNear)) {
          // Told by its class alone: a hint needs no more.
          const CRuntimeClass* kind = object->GetRuntimeClass();
          if (kind == RUNTIME_CLASS(CWire) || kind == RUNTIME_CLASS(CBus)) {
            const auto* line = static_cast<const CWire*>(object);
            for (const CConnection* const* p = line->ConnectionsBegin(); p != line->ConnectionsEnd(); ++p)
              fetch_ahead::Lines(*p, 3);
          } else if (kind == RUNTIME_CLASS(CSymbolPart)) {
            const auto* part = static_cast<const CSymbolPart*>(object);
            for (int p = 0; p < part->GetPartPinCount(); ++p) fetch_ahead::Lines(part->GetPartPin(p), 4);
          }
        }
      if (CSchemaPart* object = objectAt(i)) object->RepairConnections(this);
    }
  } catch (...) {
    m_repairRun = 0;
    throw;
  }
  m_repairRun = 0;
  const bool shared = MergeDuplicateConnections();
  for (int i = GetPointCount(); i-- > 0;) {
    if (i >= GetPointCount()) continue;
    CConnection* point = m_points[static_cast<size_t>(i)];
    if (point->GetObjectCount() == 0) EndSheetPoint(this, point);
  }
  m_unsharedRun = shared ? 0 : m_lastRepairRun;
  m_unsharedCount = GetPointCount();
}

// --- Lines at points ---

BOOL CSheet::IsPointOnLine(const CVlLine& line, const CPoint& point, BOOL endsOnly) {
  if (line.GetPointCount() < 2) return FALSE;
  if (endsOnly) {
    const CPoint a(line.GetPoint(0).x, line.GetPoint(0).y);
    const CPoint b(line.GetPoint(1).x, line.GetPoint(1).y);
    if (point != a && point != b) return FALSE;
  }
  return CWire::HitsLine(line, point.x, point.y);
}

void CSheet::AttachLinesAtConnection(CConnection* point) {
  if (!point || !point->IsActive()) return;
  std::vector<CWire*> lines;
  CollectLinesAt(point->GetPosition(), lines);
  for (CWire* line : lines)
    if (IsPointOnLine(line->GetLine(), point->GetPosition(), line->IsEndsOnly()))
      line->AddConnection(point);
}

// Collinear merging lives with the wire placement (WirePlacement.cpp).

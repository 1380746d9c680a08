// The document's net maintenance: after every wiring edit, undo, load and
// explicit check the nets are brought in line with the connection points.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/NetClash.h"
#include "document/PardoDoc.h"
#include "document/WalkOrder.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlAttribute.h"
#include "platform/mfc/AfxTypes.h"
#include "platform/qsgen/PointerSet.h"
#include "resources/Resource.h"
#include "sheet/AutoWire.h"
#include "sheet/Connection.h"
#include "sheet/FetchAhead.h"
#include "sheet/Net.h"
#include "sheet/NetChangeLog.h"
#include "sheet/NetRegistry.h"
#include "sheet/NetRename.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "sheet/Wire.h"

BOOL CPardoDoc::s_bNetClashRenamed = FALSE;

namespace {

BOOL IsLine(const CSchemaAttributePart* object) {
  const BYTE type = object->GetType();
  return type == QS_TYPE_WIRE || type == QS_TYPE_BUS;
}

// A wire or bus is the one object on a point that lies on neither of its
// ends: the point only sits in the middle of a line.
BOOL IsMidLinePoint(const CConnection* point) {
  if (point->GetObjectCount() != 1) return FALSE;
  const auto* line = dynamic_cast<const CWire*>(point->GetObject(0));
  return line != nullptr && !line->IsLineEnd(point->GetX(), point->GetY());
}

BOOL LinePassesThrough(const CWire& line, const CConnection& point) {
  if (line.IsEndsOnly()) return line.IsLineEnd(point.GetX(), point.GetY());
  return line.GetLine().HitTest(point.GetX(), point.GetY(), FALSE);
}

// The still-listed index of a point that an operation may have ended.
BOOL NetStillHolds(const CNet* net, int i, const CConnection* point) {
  return i < net->GetConnectionCount() && net->GetConnection(i) == point;
}

BOOL HasLabelEntries(const CPardoDoc* document, const CObject* owner) {
  const CObArray* entries = document->FindLabelInfosOf(owner);
  return entries != nullptr && entries->GetSize() > 0;
}

BOOL IsInternallyConnected(CSymbolPin* pin) {
  CSymbol* symbol = pin->GetOwner();
  // Only a shared non-zero id connects pins inside their component.
  if (symbol == nullptr || pin->GetInternalConnectId() == 0) return FALSE;
  CObArray pins;
  return symbol->GetInternallyConnectedPins(pin, pins) >= 2;
}

// Whether a point holding only this logical pin keeps its net.
BOOL LogicalPinKeepsNet(const CPardoDoc* document, CSymbolPin* pin) {
  if (pin->GetPartPinCount() == 0) return TRUE;
  if (IsInternallyConnected(pin)) return TRUE;
  for (int i = 0; i < pin->GetPartPinCount(); ++i) {
    CSymbolPartPin* partPin = pin->GetPartPin(i);
    const CConnection* point = partPin ? partPin->GetConnectionPoint() : nullptr;
    if (point == nullptr) continue;
    if (point->GetObjectCount() > 1) return TRUE;
    if (point->GetObjectCount() == 1 && HasLabelEntries(document, partPin)) return TRUE;
  }
  return FALSE;
}

// Whether a point holding only this part pin keeps its net.
BOOL PartPinKeepsNet(const CPardoDoc* document, CSymbolPartPin* pin) {
  if (HasLabelEntries(document, pin)) return TRUE;
  CSymbolPin* logical = pin->GetSymbolPin();
  if (logical == nullptr || logical->GetOwner() == nullptr) return FALSE;
  return IsInternallyConnected(logical) || logical->HasConnectedPartPin();
}

// The owner that must still be on the sheet for an object on a point.
const CSchemaPart* SheetOwnerOf(CSchemaAttributePart* object) {
  const BYTE type = object->GetType();
  if (type == QS_TYPE_WIRE || type == QS_TYPE_BUS) return object;
  if (type == QS_TYPE_SYMBOLPARTPIN) return static_cast<CSymbolPartPin*>(object)->GetPart();
  return nullptr;
}

// The number after a label's last "-", read up to the first non-digit and
// kept well inside int so that counting on never overflows.
int ReadSuffixNumber(const CString& name, int from) {
  long long number = 0;
  for (int i = from; i < name.GetLength() && name[i] >= '0' && name[i] <= '9'; ++i) {
    number = number * 10 + (name[i] - '0');
    if (number > INT_MAX / 2) return INT_MAX / 2;
  }
  return static_cast<int>(number);
}

// Drops from the net's points the objects that left their sheet, and ends
// points that only lie in the middle of one line.
void PruneStrayObjects(CNet* net, CNetNumberList* dirty) {
  for (int i = net->GetConnectionCount(); i-- > 0;) {
    if (i >= net->GetConnectionCount()) continue;
    CConnection* point = net->GetConnection(i);
    CSheet* sheet = point ? point->GetSheet() : nullptr;
    if (sheet == nullptr || point->GetRouteUseCount() > 0) continue;
    // Only taking an object off may end the point and its place in the net.
    bool holds = true;
    for (int k = point->GetObjectCount(); k-- > 0 && holds;) {
      if (k >= point->GetObjectCount()) continue;
      CSchemaAttributePart* object = point->GetObject(k);
      const CSchemaPart* owner = SheetOwnerOf(object);
      if (owner != nullptr && !sheet->HoldsLiveObject(*owner)) {
        point->RemoveObject(object);
        holds = NetStillHolds(net, i, point);
      }
    }
    if (holds && IsMidLinePoint(point)) point->GetObject(0)->Disconnect(point, dirty);
  }
}

// Asks ahead, at the start of a net of a walk over nets, their points and
// the points' objects, for what the walk reads next: the net four on
// (`netAt(4)`, null past the end), the point list of the one three on, the
// points of the one two on and the objects of the points of the next one,
// `lines` cache lines of each. Long nets ask ahead within themselves: of
// the points, the walk's first few (the last ones for a walk from the last
// point down).
struct NetFetch {
  bool lastPointsFirst;
  int lines;
  int objectsPerPoint;
};
template <class NetAt>
void FetchNetsAhead(NetAt netAt, const NetFetch& how) {
  static constexpr int kFew = 16;
  const auto eachPoint = [&how](const CNet* net, auto visit) {
    if (net == nullptr) return;
    const int count = net->GetConnectionCount();
    const int from = how.lastPointsFirst ? std::max(count - kFew, 0) : 0;
    const int to = how.lastPointsFirst ? count : std::min(count, kFew);
    for (int k = to; k-- > from;)
      if (const CConnection* point = net->GetConnection(k)) visit(point);
  };
  fetch_ahead::Lines(netAt(4));
  if (const CNet* net = netAt(3)) fetch_ahead::Lines(net->ConnectionsPlace());
  eachPoint(netAt(2), [&how](const CConnection* point) { fetch_ahead::Lines(point, how.lines); });
  eachPoint(netAt(1), [&how](const CConnection* point) {
    for (int o = 0; o < how.objectsPerPoint; ++o) fetch_ahead::Lines(point->GetObject(o), how.lines);
  });
}

// Within a net walked from its last point down, at point i.
void FetchPointsAhead(const CNet& net, int i) {
  const int distance = static_cast<int>(fetch_ahead::kDistance);
  if (i >= distance) fetch_ahead::Lines(net.GetConnection(i - distance), 2);
  if (const CConnection* near = net.GetConnection(i - static_cast<int>(fetch_ahead::kNear)))
    fetch_ahead::Lines(near->GetObject(0));
}

// Lends a list the room an earlier list of the same kind left, and takes it
// back empty with the list's marks cleared: a split traces every net of a
// full check. A nested list finds no room to borrow and makes its own.
class ListRoom {
 public:
  explicit ListRoom(CConnectionList& list) : m_list(list) { m_list.TradeRoom(Spare()); }
  ~ListRoom() {
    m_list.RemoveAll();
    m_list.TradeRoom(Spare());
  }
  ListRoom(const ListRoom&) = delete;
  ListRoom& operator=(const ListRoom&) = delete;

 private:
  static std::vector<CConnection*>& Spare() {
    __attribute__((tls_model("initial-exec"))) thread_local std::vector<CConnection*> spare;
    return spare;
  }
  CConnectionList& m_list;
};

// Where a point listed once stands now that entries may have left the list
// since it stood at `was`. Removals only move it towards the front, so it is
// looked for there first; the end of the list means it left.
size_t PlaceInList(const std::vector<CConnection*>& list, size_t was, const CConnection* point) {
  if (was < list.size() && list[was] == point) return was;
  for (size_t k = std::min(was, list.size()); k-- > 0;)
    if (list[k] == point) return k;
  const auto at = std::find(list.begin(), list.end(), point);
  return static_cast<size_t>(at - list.begin());
}

// A net's point list while a split walks it by place: components leave it
// from anywhere, so each departure would shift the rest of a long list.
// The places are kept here exactly as the list would have them (a Fenwick
// tree over the points still listed); the net's list is written once at
// the end.
class LeavingPoints {
 public:
  explicit LeavingPoints(const CNet& net) {
    const int count = net.GetConnectionCount();
    m_points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) m_points.push_back(net.GetConnection(i));
    m_left.assign(m_points.size(), 0);
    m_tree.assign(m_points.size() + 1, 0);
    for (size_t k = 1; k <= m_points.size(); ++k) {
      m_tree[k] += 1;
      const size_t up = k + (k & (~k + 1));
      if (up <= m_points.size()) m_tree[up] += m_tree[k];
    }
    m_slots.reserve(m_points.size());
    for (size_t k = 0; k < m_points.size(); ++k) m_slots.emplace(m_points[k], k);
    m_count = count;
  }

  int GetCount() const { return m_count; }
  // The point at place i of the list as it stands; null out of range.
  CConnection* Get(int i) const {
    if (i < 0 || i >= m_count) return nullptr;
    // The smallest slot with i + 1 points listed up to it.
    size_t at = 0;
    int rest = i + 1;
    for (size_t step = HighestBit(m_points.size()); step > 0; step >>= 1) {
      if (at + step <= m_points.size() && m_tree[at + step] < rest) {
        at += step;
        rest -= m_tree[at];
      }
    }
    return m_points[at];
  }
  BOOL Holds(int i, const CConnection* point) const { return Get(i) == point; }
  // The point leaves the list; FALSE when it was not listed.
  BOOL Remove(const CConnection* point) {
    const auto found = m_slots.find(point);
    if (found == m_slots.end() || m_left[found->second]) return FALSE;
    m_left[found->second] = 1;
    for (size_t k = found->second + 1; k <= m_points.size(); k += k & (~k + 1)) m_tree[k] -= 1;
    --m_count;
    return TRUE;
  }
  // The net keeps the points still listed.
  void WriteTo(CNet& net) const {
    net.KeepConnections([&](const CConnection* point) {
      const auto found = m_slots.find(point);
      return found == m_slots.end() || !m_left[found->second];
    });
  }

 private:
  static size_t HighestBit(size_t n) {
    size_t bit = 1;
    while (bit <= n / 2) bit <<= 1;
    return n == 0 ? 0 : bit;
  }

  std::vector<CConnection*> m_points;
  std::vector<char> m_left;
  std::vector<int> m_tree;
  std::unordered_map<const CConnection*, size_t> m_slots;
  int m_count = 0;
};

// Which nets carry each label name, as ascending net indexes. The clash step
// reads the label names as they stand when it starts: renaming changes the
// labels' texts, and the names follow only at the next label-index rebuild.
class NetsByLabel {
 public:
  explicit NetsByLabel(const CPardoDoc& document) : m_document(document) {
    for (int n = 0; n < document.GetNetCount(); ++n) {
      const CNet* net = document.GetNet(n);
      for (int l = 0; l < net->GetLabelCount(); ++l) {
        std::vector<int>& nets = m_nets[Key(net->GetLabel(l))];
        if (nets.empty() || nets.back() != n) nets.push_back(n);
      }
    }
  }

  // The first net in array order other than `net` that has the label name.
  CNet* FindOther(const CString& name, const CNet* net) const {
    const auto at = m_nets.find(Key(name));
    if (at == m_nets.end()) return nullptr;
    for (const int n : at->second)
      if (m_document.GetNet(n) != net) return m_document.GetNet(n);
    return nullptr;
  }

  // The nets after index n that share a label name with net n, ascending.
  void LaterSharing(int n, std::vector<int>& sharing) const {
    sharing.clear();
    const CNet* net = m_document.GetNet(n);
    for (int l = 0; l < net->GetLabelCount(); ++l) {
      const auto at = m_nets.find(Key(net->GetLabel(l)));
      if (at == m_nets.end()) continue;
      sharing.insert(sharing.end(), std::upper_bound(at->second.begin(), at->second.end(), n),
                     at->second.end());
    }
    std::sort(sharing.begin(), sharing.end());
    sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
  }

 private:
  static std::string Key(const CString& name) {
    return std::string(name.GetString(), static_cast<size_t>(name.GetLength()));
  }

  const CPardoDoc& m_document;
  std::unordered_map<std::string, std::vector<int>> m_nets;
};

// New names for the net's labels that another net carries too ("-%d"
// counting on from the number after the last "-"); `findOther` answers the
// first other net with a label name.
template <class FindOther>
void RenameLabelsCarriedElsewhere(CNet* net, FindOther findOther) {
  // The label names stay as they are until the next label-index rebuild.
  const CStringArray labels = net->GetLabelNames();
  for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
    const CString& label = labels.GetAt(i);
    if (findOther(label, net) == nullptr) continue;
    CString name = label;
    int number = 0;
    do {
      const int dash = name.ReverseFind('-');
      if (dash >= 0 && dash + 1 < name.GetLength() && name[dash + 1] >= '0' &&
          name[dash + 1] <= '9') {
        number = ReadSuffixNumber(name, dash + 1);
        name = name.Left(dash);
      }
      ++number;
      CString suffix;
      suffix.Format("-%d", number);
      name += suffix;
    } while (findOther(name, net) != nullptr);
    if (name != label) net->RenameLabel(label, name);
  }
}

// The clash step of a round: every later net sharing a label name with an
// earlier one that has points is renamed and marked, and nets without
// points are marked, in the order and number of times of comparing every
// pair of nets (earlier net first, then later net). Answers whether labels
// were renamed. This one builds its index over every net.
BOOL RenameClashingNetsByWalk(CPardoDoc& document) {
  const int count = document.GetNetCount();
  CNetNumberList* dirty = document.GetDirtyNets();
  const auto isEmpty = [&](int n) { return document.GetNet(n)->GetConnectionCount() == 0; };
  // Nets without points before the first one with points: each is marked
  // in its own turn and compares with nothing.
  int first = 0;
  for (; first + 1 < count && isEmpty(first); ++first) dirty->AddUnique(document.GetNet(first));
  if (first + 1 >= count) return FALSE;

  const NetsByLabel index(document);
  const auto findOther = [&](const CString& name, const CNet* net) {
    return index.FindOther(name, net);
  };
  BOOL renamed = FALSE;
  const auto rename = [&](CNet* other) {
    RenameLabelsCarriedElsewhere(other, findOther);
    dirty->AddUnique(other);
    renamed = TRUE;
  };
  // The first net with points meets every later net: the ones without
  // points are marked here, among the renamed ones in array order.
  std::vector<int> sharing;
  index.LaterSharing(first, sharing);
  for (int m = first + 1, next = 0; m < count; ++m) {
    const bool shares = next < static_cast<int>(sharing.size()) && sharing[next] == m;
    if (shares) ++next;
    if (isEmpty(m))
      dirty->AddUnique(document.GetNet(m));
    else if (shares)
      rename(document.GetNet(m));
  }
  // Every later net without points is marked already; a later net with
  // points only meets the nets that share a label name with it.
  for (int n = first + 1; n + 1 < count; ++n) {
    if (isEmpty(n) || document.GetNet(n)->GetLabelCount() == 0) continue;
    index.LaterSharing(n, sharing);
    for (const int m : sharing)
      if (!isEmpty(m)) rename(document.GetNet(m));
  }
  return renamed;
}

// Whether the registry's order keys stand for the places in the document's
// net list: AddNet and the load adopt each net as it joins the end of the
// list, and every erase releases the net without reordering the rest. A
// comparison run walks instead.
bool RegistryFollowsNetList(const CPardoDoc& document) {
  if (CSheetIndex::IsBypassed()) return false;
  const CNetRegistry& registry = document.GetNetRegistry();
  const int count = document.GetNetCount();
  if (registry.GetCount() != count) return false;
  if (count == 0) return true;
  const CNetRegistry::OrderedNets& nets = registry.InOrder();
  return nets.begin()->second == document.GetNet(0) &&
         nets.rbegin()->second == document.GetNet(count - 1);
}

using OrderedNet = std::pair<std::uint64_t, CNet*>;

// The nets after `order` that share a label name with the net, in order.
void LaterSharing(const CNetRegistry& registry, const CNet& net, std::uint64_t order,
                  std::vector<OrderedNet>& sharing) {
  sharing.clear();
  for (int l = 0; l < net.GetLabelCount(); ++l) {
    const CNetRegistry::OrderedNets* holders = registry.NetsLabelled(net.GetLabel(l));
    if (holders == nullptr || holders->size() < 2) continue;
    sharing.insert(sharing.end(), holders->upper_bound(order), holders->end());
  }
  std::sort(sharing.begin(), sharing.end());
  sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
}

// The clash step read from the registry, with the walk's results. The walk
// marks each net without points before the first net with points (F); then
// F meets every later net: those without points are marked and those
// sharing a label name with F renamed, in list order; then each later net
// with points meets the later nets with points sharing a name with it. A
// net whose names no other net holds shares with none, so only F, the nets
// without points and the nets holding a shared name are visited, in the
// same order. Renaming changes label texts, neither the nets' label names
// nor their points, so the whole sequence is planned first and then run.
BOOL RenameClashingNetsByIndex(CPardoDoc& document) {
  const CNetRegistry& registry = document.GetNetRegistry();
  const CNetRegistry::OrderedNets& nets = registry.InOrder();
  CNetNumberList* dirty = document.GetDirtyNets();
  const auto hasPoints = [](const CNet* net) { return net->GetConnectionCount() != 0; };
  // Before F, and when F is the last net, nets without points are marked
  // in their own turn; the last net compares with nothing.
  auto first = nets.begin();
  for (; first != nets.end() && std::next(first) != nets.end() && !hasPoints(first->second);
       ++first)
    dirty->AddUnique(first->second);
  if (first == nets.end() || std::next(first) == nets.end()) return FALSE;
  const std::uint64_t firstOrder = first->first;

  struct Step {
    CNet* net;
    bool rename;
  };
  std::vector<Step> plan;
  std::vector<OrderedNet> sharing;
  LaterSharing(registry, *first->second, firstOrder, sharing);
  std::erase_if(sharing, [&](const OrderedNet& entry) { return !hasPoints(entry.second); });
  auto empty = registry.WithoutPoints().upper_bound(firstOrder);
  const auto emptyEnd = registry.WithoutPoints().end();
  for (auto later = sharing.begin(); later != sharing.end() || empty != emptyEnd;) {
    if (later == sharing.end() || (empty != emptyEnd && empty->first < later->first))
      plan.push_back({(empty++)->second, false});
    else
      plan.push_back({(later++)->second, true});
  }
  const CNetRegistry::OrderedNets& holding = registry.HoldingSharedLabel();
  for (auto n = holding.upper_bound(firstOrder); n != holding.end(); ++n) {
    if (!hasPoints(n->second)) continue;
    LaterSharing(registry, *n->second, n->first, sharing);
    for (const OrderedNet& later : sharing)
      if (hasPoints(later.second)) plan.push_back({later.second, true});
  }

  const auto findOther = [&](const CString& name, const CNet* net) {
    return registry.FirstLabelled(name, net);
  };
  BOOL renamed = FALSE;
  for (const Step& step : plan) {
    if (step.rename) {
      RenameLabelsCarriedElsewhere(step.net, findOther);
      renamed = TRUE;
    }
    dirty->AddUnique(step.net);
  }
  return renamed;
}

}  // namespace

BOOL RenameClashingNets(CPardoDoc& document) {
  if (RegistryFollowsNetList(document)) return RenameClashingNetsByIndex(document);
  return RenameClashingNetsByWalk(document);
}

namespace {

// The points pending on a channel that the document's sheets list, in the
// order a walk of every sheet's list meets them; nothing when the step must
// walk every point instead (the channel was marked whole, a comparison run
// bypasses the indexes, or a sheet reports to another document).
std::optional<std::vector<CConnection*>> TakeListedPoints(CPardoDoc& document,
                                                          CNetChangeLog::Channel channel) {
  CNetChangeLog& log = document.GetNetChangeLog();
  const bool whole = log.TakeWhole(channel);
  std::vector<CConnection*> pending = log.Take(channel);
  if (whole || CSheetIndex::IsBypassed() || !CWalkOrder::SheetsReportTo(document))
    return std::nullopt;
  if (pending.empty()) return pending;
  const CWalkOrder walk(document);
  std::vector<std::pair<CWalkOrder::Place, CConnection*>> places;
  places.reserve(pending.size());
  for (CConnection* point : pending)
    if (const auto place = walk.PlaceOf(point)) places.emplace_back(*place, point);
  std::sort(places.begin(), places.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  pending.clear();
  for (const auto& place : places) pending.push_back(place.second);
  return pending;
}

}  // namespace

// --- Merging new points ---

void CPardoDoc::MergeConnectionsIntoNets(CAutoWire* autoWire) { MergeNewPoints(autoWire, false); }

void CPardoDoc::MergeNewPoints(CAutoWire* autoWire, bool mostPointsNew) {
  CNet* passNet = nullptr;
  int counter = 0;
  std::vector<CWire*> lines;
  std::vector<CSheetIndex::OrderedPoint> atPoint;
  // Per sheet, the listed points another listed point lies on. The pass
  // only ends points and moves none, so a listed point outside the set
  // meets no other point here.
  std::vector<std::pair<CSheet*, std::unique_ptr<PointerSet<CConnection>>>> sharing;
  CSheet* lastSheet = nullptr;
  const PointerSet<CConnection>* lastSharing = nullptr;
  const auto sharingOn = [&](CSheet* sheet) -> const PointerSet<CConnection>& {
    if (sheet == lastSheet) return *lastSharing;
    auto known = std::find_if(sharing.begin(), sharing.end(),
                              [sheet](const auto& entry) { return entry.first == sheet; });
    if (known == sharing.end()) {
      std::vector<CConnection*> shared;
      sheet->CollectPointsSharingPlaces(shared);
      auto set = std::make_unique<PointerSet<CConnection>>();
      for (const CConnection* point : shared) set->insert(point);
      sharing.emplace_back(sheet, std::move(set));
      known = std::prev(sharing.end());
    }
    lastSheet = sheet;
    lastSharing = known->second.get();
    return *lastSharing;
  };
  for (size_t i = 0; i < m_newConnections.size(); ++i) {
    // Every field of a point is read here, then the line that attached the
    // lines through it and its net.
    fetch_ahead::Entry(m_newConnections, i, 3);
    if (i + fetch_ahead::kNear < m_newConnections.size()) {
      const CConnection* near = m_newConnections[i + fetch_ahead::kNear];
      fetch_ahead::Lines(near->GetLinesAttached().by, 4);
      fetch_ahead::Lines(near->GetNet());
    }
    CConnection* point = m_newConnections[i];
    if (CSheet* sheet = point->GetSheet()) {
      // The sheet's index gives the points at the place in the sheet's
      // order, asked afresh after each merge. The route requests' merge
      // may change the sheet at will: scan then.
      const bool scan = autoWire != nullptr || CSheetIndex::IsBypassed();
      std::uint64_t order = 0;
      bool ask = !scan;
      if (ask && mostPointsNew && point->IsActive() && sheet->GetPointOrder(point) != 0 &&
          (sheet->RepairLeftNoSharedPlaces() || sharingOn(sheet).count(point) == 0))
        ask = false;
      while (ask && point->IsActive()) {
        sheet->CollectPointsAt(point->GetX(), point->GetY(), order, atPoint);
        ask = false;
        for (const CSheetIndex::OrderedPoint& other : atPoint) {
          order = other.order;
          if (other.point == point || !other.point->IsActive()) continue;
          point->MergeWith(other.point, this);
          ask = true;
          break;
        }
      }
      for (int j = 0; scan && j < sheet->GetPointCount();) {
        CConnection* other = sheet->GetPoint(j);
        if (other == point || !point->IsActive() || !other->IsActive() ||
            !other->IsAt(point->GetX(), point->GetY())) {
          ++j;
          continue;
        }
        if (autoWire != nullptr) autoWire->MergeConnections(point, other);
        // A full merge ends the other point and takes it off the list.
        if (!point->MergeWith(other, this)) ++j;
      }
      // After a repair of every sheet, a point whose lines the repair
      // attached with its objects as they are has none left to take.
      if (point->IsActive() &&
          !(mostPointsNew && !scan && CWire::LinesThroughAttached(point, *sheet))) {
        sheet->CollectLinesAt(point->GetPosition(), lines);
        for (CWire* line : lines) {
          // A plain wire never joins a point where a bus meets plain objects.
          if (point->HasObject(line) || !LinePassesThrough(*line, *point) ||
              !point->AcceptsLine(line))
            continue;
          line->AddConnection(point);
        }
      }
    }
    if (point->GetNet() != nullptr) {
      m_pDirtyNets->AddUnique(point->GetNet());
    } else {
      if (passNet == nullptr) {
        CNet net;
        net.SetName(NewAutoNetName(counter));
        net.SetNumber(NewNetNumber(-1, 0));
        passNet = AddNet(net);
        m_pDirtyNets->AddUnique(passNet);
      }
      passNet->AddConnection(point, TRUE);
    }
    // Merged points ahead of this one left the list: go on after it.
    i = PlaceInList(m_newConnections, i, point);
  }

  for (size_t i = 0; i < m_newConnections.size();) {
    fetch_ahead::Entry(m_newConnections, i, 3);
    if (i + fetch_ahead::kNear < m_newConnections.size())
      fetch_ahead::Lines(m_newConnections[i + fetch_ahead::kNear]->GetObject(0));
    CConnection* point = m_newConnections[i];
    const BOOL idle =
        point->GetObjectCount() == 0 || (IsMidLinePoint(point) && point->GetRouteUseCount() <= 0);
    if (idle)
      RemoveConnection(point, TRUE);  // takes it off the list
    else
      ++i;
  }
  m_newConnections.clear();
}

// --- The net update ---

void CPardoDoc::FetchDirtyNetsAhead(INT_PTR i) const {
  // A number's one net, looked up afresh: a split may delete nets. The
  // split traces a net from its points and both objects of each.
  const auto netAt = [this, i](INT_PTR on) -> const CNet* {
    if (i + on >= m_pDirtyNets->GetSize()) return nullptr;
    const std::span<CNet* const> holders =
        m_netRegistry.NetsNumbered(static_cast<int>(m_pDirtyNets->GetAt(i + on)));
    return holders.size() == 1 ? holders.front() : nullptr;
  };
  FetchNetsAhead(netAt, NetFetch{false, 3, 2});
}

BOOL CPardoDoc::UpdateNets(BOOL ask) {
  if (m_bNetUpdatesSuspended) return TRUE;
  if (ask) {
    s_bNetClashRenamed = FALSE;
    SplitBusPoints();
    RebuildLabelIndex();
  }
  // Each round is what a nested update would do: split, rename, and go on
  // with the nets the renaming marked.
  BOOL settled = FALSE;
  for (int round = 0; round < kMaxNetUpdateRounds; ++round) {
    GiveNetsToNetlessPoints();
    if (m_pDirtyNets->GetSize() == 0) {
      settled = TRUE;
      break;
    }
    for (INT_PTR i = 0; i < m_pDirtyNets->GetSize(); ++i) {
      FetchDirtyNetsAhead(i);
      SplitNet(FindNetByNumber(static_cast<int>(m_pDirtyNets->GetAt(i))));
    }
    m_pDirtyNets->RemoveAll();

    if (!m_bClashRenamingOff && RenameClashingNets(*this)) s_bNetClashRenamed = TRUE;
    if (s_bNetClashRenamed) RebuildLabelIndex();
  }

  if (ask && s_bNetClashRenamed) {
    // The checks asked for may change the sheets: a full check prunes
    // every net afterwards.
    m_pruneRun = 0;
    CString question;
    question.LoadString(IDS_EQUAL_NET_NAMES_RENAMED);
    if (Shell().MessageBox(question, MB_YESNO) == IDYES) {
      BOOL anyFound = FALSE;
      for (int i = 0; i < GetSheetCount(); ++i)
        if (!GetSheet(i)->CheckPinNetNames()) anyFound = TRUE;
      if (!anyFound) {
        CString note;
        note.LoadString(IDS_NO_PINS_WITHOUT_NET_NAME);
        Shell().MessageBox(note, MB_OK);
      }
    }
  }
  return settled;
}

BOOL CPardoDoc::NetsShareLabel(const CNet* net, const CNet* other) const {
  for (int i = 0; i < net->GetLabelCount(); ++i)
    if (other->HasLabel(net->GetLabel(i))) return TRUE;
  return FALSE;
}

CNet* CPardoDoc::FindOtherNetWithLabel(const CString& name, const CNet* net) const {
  if (RegistryFollowsNetList(*this)) return m_netRegistry.FirstLabelled(name, net);
  for (const auto& candidate : m_nets)
    if (candidate.get() != net && candidate->HasLabel(name)) return candidate.get();
  return nullptr;
}

CNet* CPardoDoc::FindNetWithName(const CString& name) const {
  if (RegistryFollowsNetList(*this)) return m_netRegistry.FirstLabelled(name, nullptr);
  for (const auto& candidate : m_nets)
    if (candidate->HasLabel(name)) return candidate.get();
  return nullptr;
}

void CPardoDoc::RenameClashingLabels(CNet* net) {
  RenameLabelsCarriedElsewhere(net, [this](const CString& name, const CNet* self) {
    return FindOtherNetWithLabel(name, self);
  });
}

// --- Splitting ---

BOOL CPardoDoc::SplitNet(CNet* net) {
  if (net == nullptr || net->GetConnectionCount() == 0 || net->GetConnection(0) == nullptr)
    return TRUE;
  CConnectionList first;
  const ListRoom room(first);
  CConnection::TraceNet(net->GetConnection(0), first, this);
  SplitNetComponents(net, first);

  // Objects that left their sheet must not hold the net's points.
  PruneStrayObjects(net, m_pDirtyNets);
  if (m_pruneRun != 0) net->NotePruned(m_pruneRun);
  first.RemoveAll();
  return TRUE;
}

void CPardoDoc::SplitNetComponents(CNet* net, CConnectionList& first) {
  int counter = 0;
  // Mostly the net is whole: every point of it is in the first component,
  // which the list's marks tell while it holds them. Then no other
  // component is traced, and the first keeps its points and marks.
  bool whole = true;
  for (int i = 0; whole && i < net->GetConnectionCount(); ++i) {
    const CConnection* point = net->GetConnection(i);
    whole = point == nullptr || point->IsMarked();
  }
  if (whole) {
    JoinFirstComponent(net, first, counter);
    return;
  }
  std::vector<CConnection*> firstPoints;
  first.MoveTo(firstPoints);
  PointerSet<CConnection> inFirst;
  for (const CConnection* point : firstPoints) inFirst.insert(point);

  // The net's list stays as it is until the first point outside the first
  // component, and only then is it kept for leaving.
  int start = 0;
  for (; start < net->GetConnectionCount(); ++start) {
    const CConnection* point = net->GetConnection(start);
    if (point != nullptr && inFirst.count(point) == 0) break;
  }
  CConnectionList component;
  // Nothing else reads the net's list while the components leave it.
  std::optional<LeavingPoints> leaving;
  if (start < net->GetConnectionCount()) leaving.emplace(*net);
  for (int i = start; leaving && i < leaving->GetCount();) {
    LeavingPoints& listed = *leaving;
    CConnection* point = listed.Get(i);
    if (point == nullptr || inFirst.count(point) != 0) {
      ++i;
      continue;
    }
    component.RemoveAll();
    CConnection::TraceNet(point, component, this);
    CNet* target = nullptr;
    for (int c = 0; c < component.GetSize() && target == nullptr; ++c) {
      CNet* owned = component.GetAt(c)->GetNet();
      if (owned != nullptr && owned != net) target = owned;
    }
    if (target == nullptr) {
      CNet fresh;
      // The net registry answers without a walk over every net.
      fresh.SetNumber(NewNetNumber(-1, -1));
      fresh.SetName(NewAutoNetName(counter));
      ++counter;
      target = AddNet(fresh);
    }
    for (int c = 0; c < component.GetSize(); ++c) {
      CConnection* member = component.GetAt(c);
      if (member->GetNet() == nullptr) {
        target->AddConnection(member, TRUE);
      } else if (member->GetNet() == net) {
        // As the net's MoveConnection: out of the list, then the target's.
        listed.Remove(member);
        member->SetNet(nullptr);
        target->AddConnection(member, TRUE);
      } else {
        member->GetNet()->MoveConnection(member, target);
      }
    }
    target->ChooseName(this, net->GetName());
    // The point left the net: the same index holds the next one. A trace
    // that did not take the point along must still not stall here.
    if (listed.Holds(i, point)) ++i;
  }
  if (leaving) leaving->WriteTo(*net);
  component.RemoveAll();
  first.TakeFrom(firstPoints);
  JoinFirstComponent(net, first, counter);
}

// The first component's points that are not the net's join it (their nets
// are deleted when emptied, else marked dirty); then the net chooses its
// name from its own and theirs, or takes an automatic one without labels.
void CPardoDoc::JoinFirstComponent(CNet* net, CConnectionList& first, int& counter) {
  // The preferred name: the first of the net's own and the joining nets'
  // names (as they read when met) that is not automatic ("$..."); an empty
  // one counts.
  const auto preferable = [](const CString& name) {
    return name.GetLength() == 0 || name[0] != '$';
  };
  std::optional<CString> preferred;
  if (preferable(net->GetName())) preferred = net->GetName();
  for (int q = 0; q < first.GetSize(); ++q) {
    CConnection* point = first.GetAt(q);
    CNet* other = point->GetNet();
    if (other == net) continue;
    if (other == nullptr) {
      net->AddConnection(point, TRUE);
      continue;
    }
    if (!preferred && preferable(other->GetName())) preferred = other->GetName();
    other->MoveConnection(point, net);
    if (other->GetConnectionCount() == 0 && other->GetNumber() != net->GetNumber()) {
      DeleteNetsWithNumber(other->GetNumber());
    } else {
      m_pDirtyNets->AddUnique(other);
    }
  }

  net->ChooseName(this, preferred ? *preferred : CString());
  if (net->GetLabelCount() == 0) net->SetName(NewAutoNetName(counter));
}

// --- Idle points and netless points ---

void CPardoDoc::StripIdlePoints() {
  // A point that is idle leaves its net; whether it is reads only the point,
  // its objects and the label index, so the points can be visited in any
  // order (the walk below keeps the net order all the same).
  const auto strip = [this](CNet* net, CConnection* point) {
    const int count = point->GetObjectCount();
    if (count >= 2) {
      // Mostly the first object is plain already.
      const CSchemaAttributePart* first = point->GetObject(0);
      if (first != nullptr && first->IsBus() && point->HasOnlyBusObjects())
        net->RemoveConnection(point);
      return;
    }
    if (count == 0) return;
    CSchemaAttributePart* object = point->GetObject(0);
    const BYTE type = object->GetType();
    if (type == QS_TYPE_SYMBOLPARTPIN && object->IsBus()) {
      net->RemoveConnection(point);
    } else if (IsLine(object)) {
      if (IsMidLinePoint(point) && point->GetRouteUseCount() <= 0)
        RemoveConnection(point, TRUE);
      else if (type == QS_TYPE_BUS)
        net->RemoveConnection(point);
    } else if (type == QS_TYPE_SYMBOLPARTPIN) {
      if (!PartPinKeepsNet(this, static_cast<CSymbolPartPin*>(object)))
        net->RemoveConnection(point);
    } else if (type == QS_TYPE_SYMBOLPIN) {
      if (!LogicalPinKeepsNet(this, static_cast<CSymbolPin*>(object))) net->RemoveConnection(point);
    }
  };

  // The nets whose point list changed since the last strip: those left
  // without points go, as the walk would delete them.
  const std::vector<CNet*> changed = m_netRegistry.TakeChanged(CNetRegistry::kEmptying);
  if (std::optional<std::vector<CConnection*>> pending = TakePendingNetPoints()) {
    std::vector<int> emptied;
    for (CNet* net : changed)
      if (net->GetConnectionCount() == 0) emptied.push_back(net->GetNumber());
    for (CConnection* point : *pending) {
      CNet* net = point->GetNet();
      strip(net, point);
      if (net->GetConnectionCount() == 0) emptied.push_back(net->GetNumber());
    }
    for (const int number : emptied) DeleteNetsWithNumber(number);
    return;
  }

  for (int n = 0; n < GetNetCount();) {
    FetchNetsAhead(
        [this, n](int on) -> const CNet* {
          const size_t at = static_cast<size_t>(n + on);
          return at < m_nets.size() ? m_nets[at].get() : nullptr;
        },
        NetFetch{true, 2, 1});
    CNet* net = GetNet(n);
    for (int i = net->GetConnectionCount(); i-- > 0;) {
      if (i >= net->GetConnectionCount()) continue;
      FetchPointsAhead(*net, i);
      CConnection* point = net->GetConnection(i);
      if (point != nullptr) strip(net, point);
    }
    if (net->GetConnectionCount() == 0) {
      const int before = GetNetCount();
      DeleteNetsWithNumber(net->GetNumber());
      if (GetNetCount() < before) continue;  // the same index again
    }
    ++n;
  }
}

std::optional<std::vector<CConnection*>> CPardoDoc::TakePendingNetPoints() {
  const bool whole = m_netChangeLog.TakeWhole(CNetChangeLog::kIdle);
  std::vector<CConnection*> pending = m_netChangeLog.Take(CNetChangeLog::kIdle);
  if (whole || CSheetIndex::IsBypassed() || !CWalkOrder::SheetsReportTo(*this)) return std::nullopt;
  // Deleting an emptied net deletes every net of its number: with numbers
  // shared the walk's order decides, so walk.
  if (m_netRegistry.HasSharedNumbers()) return std::nullopt;
  std::erase_if(pending, [&](const CConnection* point) {
    const CNet* net = point->GetNet();
    return net == nullptr || !m_netRegistry.Holds(net);
  });
  return pending;
}

void CPardoDoc::GiveNetsToNetlessPoints() {
  StripIdlePoints();
  int counter = 0;
  const auto give = [&](CConnection* point) {
    if (point == nullptr || point->GetNet() != nullptr) return;
    const int count = point->GetObjectCount();
    if (count == 0 || point->HasOnlyBusObjects()) return;
    CSchemaAttributePart* first = point->GetObject(0);
    if (first->GetType() == QS_TYPE_SYMBOLPARTPIN) return;  // also a pin without logical pin
    if (count == 1 && !IsLine(first)) return;
    CNet net;
    net.SetName(NewAutoNetName(counter));
    net.SetNumber(NewNetNumber(-1, GetNetNumberHint()));
    CNet* added = AddNet(net);
    added->AddConnection(point, TRUE);
    m_pDirtyNets->AddUnique(added);
  };
  if (std::optional<std::vector<CConnection*>> pending =
          TakeListedPoints(*this, CNetChangeLog::kNetless)) {
    for (CConnection* point : *pending) give(point);
    return;
  }
  for (int s = 0; s < GetSheetCount(); ++s) {
    CSheet* sheet = GetSheet(s);
    for (int p = 0; p < sheet->GetPointCount(); ++p) {
      fetch_ahead::Lines(sheet->GetPoint(p + static_cast<int>(fetch_ahead::kDistance)), 2);
      give(sheet->GetPoint(p));
    }
  }
}

void CPardoDoc::SplitBusPoints() {
  // Each plain object beyond the first gets a point of its own, which the
  // buses share. Points added here hold one plain object each: no need to
  // revisit them.
  const auto split = [this](CSheet* sheet, CConnection* point) {
    if (point == nullptr || point->GetObjectCount() < 3 || !point->HasBusObject()) return;
    std::vector<CSchemaAttributePart*> plain;
    for (int k = 0; k < point->GetObjectCount(); ++k)
      if (!point->GetObject(k)->IsBus()) plain.push_back(point->GetObject(k));
    for (size_t k = 1; k < plain.size(); ++k) {
      CSchemaAttributePart* object = plain[k];
      auto* own = new CConnection;
      own->SetPosition(point->GetX(), point->GetY());
      own->SetActive(point->IsActive());
      sheet->AddConnection(own);
      point->RemoveObject(object);
      object->AddConnection(own);
      for (int b = 0; b < point->GetObjectCount(); ++b)
        if (point->GetObject(b)->IsBus()) point->GetObject(b)->AddConnection(own);
    }
    if (plain.size() > 1) m_pDirtyNets->AddUnique(point->GetNet());
  };
  if (std::optional<std::vector<CConnection*>> pending =
          TakeListedPoints(*this, CNetChangeLog::kBusSplit)) {
    for (CConnection* point : *pending) split(point->GetSheet(), point);
    return;
  }
  for (int s = 0; s < GetSheetCount(); ++s) {
    CSheet* sheet = GetSheet(s);
    const int pointCount = sheet->GetPointCount();
    for (int p = 0; p < pointCount; ++p) {
      // Most points hold two objects: nothing to split there.
      fetch_ahead::Lines(sheet->GetPoint(p + static_cast<int>(fetch_ahead::kDistance)), 2);
      CConnection* point = sheet->GetPoint(p);
      if (point != nullptr && point->GetObjectCount() >= 3) split(sheet, point);
    }
  }
}

// --- Full checks ---

BOOL CPardoDoc::CheckAllNets() {
  // A full check looks at every point, whatever the log says.
  m_netChangeLog.TouchAll();
  PurgeUnplacedSymbols();
  for (size_t n = 0; n < m_nets.size(); ++n) {
    if (n + fetch_ahead::kDistance < m_nets.size())
      fetch_ahead::Lines(m_nets[n + fetch_ahead::kDistance].get());
    m_pDirtyNets->AddUnique(m_nets[n].get());
  }
  // Every net is split, and pruned with it, in the update. Between its
  // prune and the end nothing takes objects off its points or lets a line
  // end a point of it, so only a net that some point joined since (or
  // that was never split) can have strays left. A comparison run prunes
  // every net again.
  static std::uint64_t s_lastRun = 0;
  m_pruneRun = CSheetIndex::IsBypassed() ? 0 : ++s_lastRun;
  BOOL updated = FALSE;
  try {
    updated = UpdateNets(TRUE);
  } catch (...) {
    m_pruneRun = 0;
    throw;
  }
  const std::uint64_t run = m_pruneRun;
  m_pruneRun = 0;
  if (!updated) return FALSE;
  for (int n = GetNetCount(); n-- > 0;) {
    if (n >= GetNetCount()) continue;
    if (n >= static_cast<int>(fetch_ahead::kDistance))
      fetch_ahead::Lines(GetNet(n - static_cast<int>(fetch_ahead::kDistance)));
    if (GetNet(n)->PrunedSince(run)) continue;
    PruneStrayObjects(GetNet(n), m_pDirtyNets);
  }
  return TRUE;
}

void CPardoDoc::RepairAllConnections() {
  m_netChangeLog.TouchAll();
  // The repair lists the points it touches as new: about every point of
  // every sheet after a read, so the list takes that room once.
  size_t points = m_newConnections.size();
  for (int s = 0; s < GetSheetCount(); ++s) points += GetSheet(s)->GetPointCount();
  m_newConnections.Reserve(points);
  for (int s = 0; s < GetSheetCount(); ++s) GetSheet(s)->RepairConnections(GetSheet(s));
}

void CPardoDoc::RebuildAllNets() {
  RepairAllConnections();
  MergeNewPoints(nullptr, true);
  CheckAllNets();
}

// --- Renaming ---

void CPardoDoc::ApplyNetRenames(const CObArray& renames) {
  for (INT_PTR r = 0; r < renames.GetSize(); ++r) {
    const auto* order = dynamic_cast<const CNetRename*>(renames.GetAt(r));
    if (order == nullptr) continue;
    for (const auto& net : m_nets) {
      if (!order->HasName(net->GetName())) continue;
      net->SetName(order->m_strName);
      m_pDirtyNets->AddUnique(net.get());
    }
  }
  DeleteEmptyNets();
}

void CPardoDoc::RenameNetLabels(const CString& newName, const CStringArray& oldNames,
                                CSheet* sheet) {
  for (INT_PTR n = 0; n < oldNames.GetSize(); ++n) {
    const CObArray* found = FindLabelInfosNamed(oldNames.GetAt(n));
    if (found == nullptr) continue;
    // Renaming does not refile the entries, but copy them all the same.
    std::vector<CLabelInfo*> entries;
    for (INT_PTR e = 0; e < found->GetSize(); ++e)
      entries.push_back(static_cast<CLabelInfo*>(found->GetAt(e)));
    for (CLabelInfo* entry : entries) {
      if (sheet != nullptr && entry->GetSheet() != sheet) continue;
      CVlAttribute* label = entry->GetLabel();
      if (label == nullptr) continue;
      if (CSchemaAttributePart* owner = label->GetOwner())
        if (CConnection* point = owner->GetConnection(0)) m_pDirtyNets->AddUnique(point->GetNet());
      label->SetText(newName);
    }
  }
  UpdateNets(TRUE);
  UpdateAllViews();
}

BOOL CPardoDoc::CanNameWire(const CString& name, CWire* wire) {
  const CNet* named = FindNetWithName(name);
  if (named == nullptr) return TRUE;
  // The pass below may delete or renumber nets: keep the number, not the
  // net, and look it up again afterwards.
  const int namedNumber = named->GetNumber();

  CVlAttribute* label = wire->FindAttributeByType(QS_NETNAME);
  const CString oldText = label ? label->GetText() : CString();
  if (label != nullptr) {
    label->SetText(name);
  } else {
    CVlAttribute trial;
    trial.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    trial.SetText(name);
    wire->AddAttribute(&trial);
  }
  RebuildLabelIndex();
  GiveNetsToNetlessPoints();

  BOOL result = FALSE;
  if (CConnection* start = wire->GetConnection(0)) {
    const CNet* target = FindNetByNumber(namedNumber);
    if (target == nullptr || target->GetConnectionCount() == 0 || !target->HasLabel(name))
      target = FindOtherNetWithLabel(name, start->GetNet());
    if (target == nullptr || target->GetConnection(0) == nullptr) {
      result = TRUE;  // no other net carries the name any more
    } else {
      CConnectionList reached;
      CConnection::TraceNet(start, reached, this);
      result = reached.Contains(target->GetConnection(0));
    }
  }

  if (label != nullptr)
    label->SetText(oldText);
  else
    wire->RemoveAttributes("QS_NETNAME");
  RebuildLabelIndex();
  GiveNetsToNetlessPoints();
  return result;
}

// --- Sheet pins, highlights, rule check ---

void CPardoDoc::CreateSheetPinConnections(CSheet* sheet) {
  CSymbolPart* part = sheet ? sheet->GetSheetSymbolPart() : nullptr;
  if (part == nullptr) return;
  for (int i = 0; i < part->GetPartPinCount(); ++i) {
    CPoint at;
    CSymbolPartPin* pin = part->GetPinPosition(i, at);
    if (pin == nullptr || pin->GetConnectionPoint() != nullptr) continue;
    auto* point = new CConnection;
    point->SetPosition(at.x, at.y);
    pin->SetConnection(point);
    point->AddObject(pin);
  }
}

int CPardoDoc::ClearNetHighlights() {
  for (const auto& net : m_nets) net->SetHighlight(this, 0);
  return GetNetCount();
}

BOOL CPardoDoc::IsAnyNetHighlighted() const {
  return std::any_of(m_nets.begin(), m_nets.end(),
                     [](const auto& net) { return net->GetHighlight() != 0; });
}

// The label-index rebuild: what each connection point offers the index,
// kept per point, so that after an edit only the points the change log
// lists offer again.
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "document/PardoDoc.h"
#include "document/WalkOrder.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "sheet/Connection.h"
#include "sheet/FetchAhead.h"
#include "sheet/LabelInfo.h"
#include "sheet/NetChangeLog.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetRegistry.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"

namespace {

// A point offers only labels its objects hold themselves (a line's own
// list, a part pin's own list): most points' objects hold none.
bool OffersNothing(const CConnection& point) {
  for (int o = 0; o < point.GetObjectCount(); ++o) {
    const CSchemaAttributePart* object = point.GetObject(o);
    if (object != nullptr && object->HoldsOwnAttributes()) return false;
  }
  return true;
}

}  // namespace

void CPardoDoc::CollectLabelOffers(const CConnection* point, PointLabelOffers& offers) {
  offers.clear();
  if (point == nullptr) return;
  const auto offer = [&offers](CVlAttribute* label, CSheet* sheet) {
    offers.push_back(PointLabelOffer{
        label, sheet, LabelOffer{label->GetOwner(), label, sheet, label->GetText()}});
  };
  for (int o = 0; o < point->GetObjectCount(); ++o) {
    CSchemaAttributePart* object = point->GetObject(o);
    if (object == nullptr) continue;
    const BYTE type = object->GetType();
    if (type == QS_TYPE_SYMBOLPARTPIN) {
      // As CSymbolPartPin::GetLabelInfos: its own list, for the sheet of
      // its point; nothing without point or logical pin. Most pins carry
      // no attributes of their own.
      if (object->CSchemaAttributePart::GetAttributeCount() == 0) continue;
      auto* pin = dynamic_cast<CSymbolPartPin*>(object);
      if (pin == nullptr || pin->GetConnectionPoint() == nullptr || pin->GetSymbolPin() == nullptr)
        continue;
      CSheet* sheet = pin->GetConnectionPoint()->GetSheet();
      for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i) {
        CVlText* element = pin->CSchemaAttributePart::GetAttribute(i);
        if (element->GetType() != QS_TYPE_ATTRIBUTE) continue;
        const SHORT kind = element->GetTextType();
        if (kind == QS_NETNAME || kind == QS_SHEETNETNAME)
          offer(static_cast<CVlAttribute*>(element), sheet);
      }
    } else if ((type == QS_TYPE_WIRE || type == QS_TYPE_BUS) && object->GetAttributeCount() > 0) {
      // A line's labels count for the sheet of its first point.
      CConnection* first = object->GetConnection(0);
      CSheet* sheet = first != nullptr ? first->GetSheet() : nullptr;
      for (int i = 0; i < object->GetAttributeCount(); ++i) {
        CVlText* element = object->GetAttribute(i);
        if (element == nullptr || element->GetType() != QS_TYPE_ATTRIBUTE) continue;
        if (element->GetTextType() != QS_NETNAME) continue;
        offer(static_cast<CVlAttribute*>(element), sheet);
      }
    }
  }
}

void CPardoDoc::FileLabelOffers(std::vector<PointLabelOffer> offered) {
  std::vector<LabelOffer> offers;
  offers.reserve(offered.size());
  for (const PointLabelOffer& entry : offered) offers.push_back(entry.offer);
  // The index is filed from empty in the offers' order; the same offers
  // would file it again exactly as it stands.
  if (m_labelIndexRebuilt && offers == m_labelOffers) return;
  // Whether a net point is idle reads whether a part pin on it has
  // entries, and a pin offers only at its own point: the points whose
  // offers changed are looked at again (every point after a whole walk;
  // owners changed by others meanwhile were told then).
  if (m_labelRebuildWhole) {
    m_netChangeLog.TouchAll(CNetChangeLog::kIdle);
  } else {
    for (const CConnection* point : m_labelChangedPoints)
      const_cast<CConnection*>(point)->Changed();
  }
  m_labelIndex.Clear();
  // A wire is met at each of its points: its entries come once.
  for (const PointLabelOffer& entry : offered) {
    auto info = std::make_unique<CLabelInfo>(entry.label, entry.sheet);
    if (m_labelIndex.Index(info.get())) info.release();  // the index owns it now
  }
  m_labelOffers = std::move(offers);
  m_labelIndexRebuilt = true;
}

void CPardoDoc::WalkLabelOffers() {
  m_labelRebuildWhole = true;
  m_labelChangedPoints.clear();
  m_pointLabelOffers.clear();
  m_netChangeLog.ReleaseAllLabels();
  (void)m_netChangeLog.TakeEndedLabelPoints();
  // The kept offers stand for the walk only while each point is listed
  // once, by the sheet it names.
  m_labelOffersKept = true;
  std::vector<PointLabelOffer> offered;
  PointLabelOffers offers;
  for (const auto& sheet : m_sheets) {
    for (int p = 0; p < sheet->GetPointCount(); ++p) {
      // A point's objects are asked their type and their attributes.
      fetch_ahead::Lines(sheet->GetPoint(p + static_cast<int>(fetch_ahead::kDistance)), 3);
      if (const CConnection* near = sheet->GetPoint(p + static_cast<int>(fetch_ahead::kNear))) {
        fetch_ahead::Lines(near->GetObject(0), 2);
        fetch_ahead::Lines(near->GetObject(1), 2);
      }
      CConnection* point = sheet->GetPoint(p);
      if (point == nullptr) continue;
      if (point->GetSheet() != sheet.get()) m_labelOffersKept = false;
      if (OffersNothing(*point)) continue;
      CollectLabelOffers(point, offers);
      if (offers.empty()) continue;
      offered.insert(offered.end(), offers.begin(), offers.end());
      if (!m_pointLabelOffers.emplace(point, offers).second) m_labelOffersKept = false;
      m_netChangeLog.KeepLabels(point);
    }
  }
  FileLabelOffers(std::move(offered));
}

BOOL CPardoDoc::UpdateLabelOffersOfChangedPoints() {
  const std::vector<const CConnection*> ended = m_netChangeLog.TakeEndedLabelPoints();
  const std::vector<CConnection*> pending = m_netChangeLog.Take(CNetChangeLog::kLabels);
  if (!m_labelOffersKept || CSheetIndex::IsBypassed() || !CWalkOrder::SheetsReportTo(*this))
    return FALSE;
  const CWalkOrder walk(*this);
  m_labelRebuildWhole = false;
  m_labelChangedPoints.clear();
  bool changed = false;
  // An ended point's address may serve a new point by now, which is then
  // pending itself: what the old one offered goes first.
  for (const CConnection* point : ended) changed |= m_pointLabelOffers.erase(point) > 0;
  // A line's labels count for the sheet of its first point: the other
  // points of a labelled line on a changed point offer again too.
  std::vector<CConnection*> visit;
  std::unordered_set<const CConnection*> seen;
  const auto add = [&](CConnection* point) {
    if (point != nullptr && seen.insert(point).second) visit.push_back(point);
  };
  for (CConnection* point : pending) {
    add(point);
    for (int o = 0; o < point->GetObjectCount(); ++o) {
      CSchemaAttributePart* object = point->GetObject(o);
      if (object == nullptr || object->GetAttributeCount() == 0) continue;
      if (object->GetType() != QS_TYPE_WIRE && object->GetType() != QS_TYPE_BUS) continue;
      for (int c = 0; c < object->GetConnectionCount(); ++c) add(object->GetConnection(c));
    }
  }
  m_labelVisitedPoints = visit;
  PointLabelOffers offers;
  for (CConnection* point : visit) {
    if (walk.PlaceOf(point))
      CollectLabelOffers(point, offers);
    else
      offers.clear();
    const auto kept = m_pointLabelOffers.find(point);
    const bool had = kept != m_pointLabelOffers.end();
    if (!had && offers.empty()) continue;
    if (had && kept->second.size() == offers.size() &&
        std::equal(
            offers.begin(), offers.end(), kept->second.begin(),
            [](const PointLabelOffer& a, const PointLabelOffer& b) { return a.offer == b.offer; }))
      continue;
    changed = true;
    m_labelChangedPoints.push_back(point);
    if (offers.empty()) {
      m_pointLabelOffers.erase(kept);
    } else {
      m_pointLabelOffers[point] = offers;
      m_netChangeLog.KeepLabels(point);
    }
  }
  // The index stands as it is, unless something else changed it: it is
  // then filed from empty with the kept offers, as a whole walk would.
  if (!changed && m_labelIndexRebuilt) return TRUE;
  // The offers of the labelled points in the walk's order: sheet by sheet,
  // each sheet's points in its list order.
  std::vector<std::pair<CWalkOrder::Place, const PointLabelOffers*>> places;
  places.reserve(m_pointLabelOffers.size());
  for (const auto& [point, kept] : m_pointLabelOffers) {
    const auto place = walk.PlaceOf(point);
    if (!place) return FALSE;  // kept offers that no walk would meet
    places.emplace_back(*place, &kept);
  }
  std::sort(places.begin(), places.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PointLabelOffer> offered;
  for (const auto& place : places)
    offered.insert(offered.end(), place.second->begin(), place.second->end());
  FileLabelOffers(std::move(offered));
  return TRUE;
}

void CPardoDoc::RebuildLabelIndex() {
  const bool whole = m_netChangeLog.TakeWhole(CNetChangeLog::kLabels);
  m_labelVisitedPoints.clear();
  if (whole || !UpdateLabelOffersOfChangedPoints()) WalkLabelOffers();
  // Filing the index anew from the kept offers changes the entries of the
  // owners whose offers changed only: the nets of the points looked at.
  ChooseNetNames(m_labelRebuildWhole);
  m_labelVisitedPoints.clear();
}

void CPardoDoc::ChooseNetNames(bool everyNet) {
  // A net chooses as it chose last time unless its points, their objects,
  // its name or the index changed meanwhile: the registry's changed nets
  // and the nets of the points the rebuild looked at.
  std::vector<CNet*> nets = m_netRegistry.TakeChanged(CNetRegistry::kNaming);
  if (everyNet) {
    nets.clear();
    for (const auto& net : m_nets) nets.push_back(net.get());
  } else {
    for (const CConnection* point : m_labelVisitedPoints)
      if (m_netRegistry.Holds(point->GetNet())) nets.push_back(point->GetNet());
    std::sort(nets.begin(), nets.end());
    nets.erase(std::unique(nets.begin(), nets.end()), nets.end());
  }
  std::unordered_set<const CNet*> unnamed;
  for (CNet* net : nets) {
    const CString own = net->GetName();
    if (net->ChooseName(this, own)) continue;
    if (net->GetName().IsEmpty() || net->GetName()[0] != '$') unnamed.insert(net);
  }
  // Automatic names go out in the nets' order; the net registry hears of
  // each name handed out.
  if (!unnamed.empty()) {
    for (const auto& net : m_nets) {
      if (unnamed.count(net.get()) == 0) continue;
      int counter = 0;
      net->SetName(NewAutoNetName(counter));
      if (m_pNetNameIndex != nullptr) m_pNetNameIndex->Add(net->GetName());
    }
  }
  // The names chosen here are what the next rebuild would choose again.
  m_netRegistry.TakeChanged(CNetRegistry::kNaming);
}

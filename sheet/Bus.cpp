/*
 * Keeps a bus in step with its sheet as it is added, edited, selected and removed, and works out
 * which nets it carries. The bus stores no net list: nets are read from the connection points of
 * the buses reached from it, so they must be gathered while those points are still attached.
 * Adding puts its own points on the sheet, searches the line for others, creates points at bare
 * ends that another line passes, then attaches the bus to what was found. Removing reads the nets
 * before the points go.
 */
#include "sheet/Bus.h"

#include <algorithm>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/ClassTag.h"
#include "platform/mfc/Archive.h"
#include "resources/Resource.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CBus, CWire, VERSIONABLE_SCHEMA | CWire::kSchema)

CBus::~CBus() {
  // Once this body ends, virtual calls such as IsBus and GetType resolve to CWire, so anything the
  // points ask of the bus must be asked from here.
  CSheetIndex::LineEnded(this);
  // While the bus is still a bus for the points it leaves.
  RemoveAllConnections(nullptr);
}

void CBus::Serialize(CArchive& ar) {
  // The same two calls serve reading and writing, so their order is the stored layout; the bus
  // adds no fields of its own.
  SerializeClassTag(ar, RUNTIME_CLASS(CWire));
  CWire::Serialize(ar);
}

CWire::Look CBus::GetLook(const CPreferences& preferences) const {
  return Look{preferences.BusWidth, VL_COLOR_BUS, false, true, true};
}

CString CBus::GetPropertiesCaption() const {
  CString text;
  if (!text.LoadString(IDS_BUS_PROPERTIES)) text = "Bus properties";
  return text;
}

BOOL CBus::ApplyPropertyPages() {
  // The wire's comparison and question; the nets are those of the bus.
  if (!CWire::ApplyPropertyPages()) return FALSE;
  CConnection* first = GetConnection(0);
  CPardoDoc* document = first ? DocumentOf(first) : nullptr;
  // Without a first point there may be no way to the document; the edit still stands, but no nets
  // are refreshed.
  if (!document) return TRUE;
  document->RebuildLabelIndex();
  // Emptying the list first leaves in it just the nets gathered below, dropping whatever was
  // queued before.
  document->m_pDirtyNets->RemoveAll();
  CObArray nets;
  GetNets(nets);
  for (INT_PTR i = 0; i < nets.GetSize(); ++i)
    document->m_pDirtyNets->AddUnique(static_cast<CNet*>(nets.GetAt(i)));
  document->UpdateNets(TRUE);
  return TRUE;
}

void CBus::SetState(int state, CSchemaDraw* draw, BOOL propagate) {
  const BOOL changed = state != m_nState;
  m_nState = state;
  if (changed && draw) Draw(draw, 0);
  // Entries are visited even when the bus's own state did not change, so one in a different state
  // is still brought in line.
  if (!propagate) return;
  for (CConnection* point : m_connections) {
    for (int k = 0; point && k < point->GetObjectCount(); ++k) {
      auto* wire = dynamic_cast<CWire*>(point->GetObject(k));
      if (!wire || wire == this || wire->GetType() != QS_TYPE_WIRE) continue;
      const CPoint a = wire->GetStart(), b = wire->GetEnd();
      // Equal horizontal and vertical extents mean 45 degrees: (0,0) to (30,-30) passes as 30 ==
      // 30, (0,0) to (30,20) does not. Passing FALSE stops the spread at the entry.
      if (std::abs(b.x - a.x) == std::abs(b.y - a.y)) wire->SetState(state, draw, FALSE);
    }
  }
}

namespace {

BOOL CollectNets(const CBus* bus, CObArray& nets, CPardoDoc* document) {
  nets.RemoveAll();
  CObArray gathered;
  auto* self = const_cast<CBus*>(bus);
  // The result starts with the bus itself. A null document switches off label tracing, leaving
  // only buses joined through shared points.
  self->CollectConnectedBusObjects(self, gathered, document);
  for (INT_PTR i = 0; i < gathered.GetSize(); ++i) {
    auto* object = dynamic_cast<CSchemaAttributePart*>(gathered.GetAt(i));
    // Bus-like objects of another type help the walk reach further buses but contribute no nets
    // themselves.
    if (!object || object->GetType() != QS_TYPE_BUS) continue;
    for (int k = 0; k < object->GetConnectionCount(); ++k) {
      CConnection* point = object->GetConnection(k);
      CNet* net = point ? point->GetNet() : nullptr;
      BOOL listed = FALSE;
      for (INT_PTR n = 0; net && n < nets.GetSize() && !listed; ++n) listed = nets.GetAt(n) == net;
      if (net && !listed) nets.Add(net);
    }
  }
  return nets.GetSize() > 0;
}

}  // namespace

BOOL CBus::GetNets(CObArray& nets) const {
  return CollectNets(this, nets, nullptr);
}

BOOL CBus::GetNetsViaLabels(CObArray& nets, CPardoDoc* document) const {
  return CollectNets(this, nets, document);
}

int CBus::RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) {
  // Its labels leave the index with it, as a wire's do.
  if (CPardoDoc* document = DocumentOf(GetConnection(0), sheet)) document->RemoveLabelInfosOf(this);
  // Must run before DetachConnections, because the nets are found through the points it takes
  // away.
  if (dirtyNets) {
    CObArray nets;
    GetNets(nets);
    for (INT_PTR i = 0; i < nets.GetSize(); ++i)
      dirtyNets->AddUnique(static_cast<CNet*>(nets.GetAt(i)));
  }
  return DetachConnections(dirtyNets, FALSE);
}

namespace {

// The wires and buses that may pass through either end, in store order.
std::vector<CWire*> LinesAtEnds(CSheet* sheet, const CPoint* e0, const CPoint* e1) {
  std::vector<CWire*> at0, at1;
  if (e0) sheet->CollectLinesAt(*e0, at0);
  if (e1) sheet->CollectLinesAt(*e1, at1);
  if (at1.empty()) return at0;
  if (at0.empty()) return at1;
  CSheetIndex* index = sheet->GetLineIndex();
  // Without the index both are the whole store.
  if (!index) return at0;
  std::vector<CWire*> both;
  const auto byOrder = [index](const CWire* a, const CWire* b) {
    return index->OrderOf(a) < index->OrderOf(b);
  };
  // Both lists are already in store order, as the merge requires. A line through both ends comes
  // out twice side by side: orders 1,4,7 and 4,9 give 1,4,4,7,9, and unique then leaves 1,4,7,9.
  std::merge(at0.begin(), at0.end(), at1.begin(), at1.end(), std::back_inserter(both), byOrder);
  both.erase(std::unique(both.begin(), both.end()), both.end());
  return both;
}

}  // namespace

void CBus::FindConnectionsOnLine(std::vector<CConnection*>& found, CSheet* sheet) {
  found.clear();
  if (!sheet) return;
  const CPoint e0 = GetStart(), e1 = GetEnd();
  BOOL matched0 = FALSE, matched1 = FALSE;
  // A slanted line is hit a little beyond its box.
  const int margin = CSheetIndex::kLineMargin;
  std::vector<CConnection*> near;
  // The box only preselects candidates; IsPointOnLine below decides.
  sheet->CollectPointsIn(CSheetIndex::Widen(std::min(e0.x, e1.x), -margin),
                         CSheetIndex::Widen(std::min(e0.y, e1.y), -margin),
                         CSheetIndex::Widen(std::max(e0.x, e1.x), margin),
                         CSheetIndex::Widen(std::max(e0.y, e1.y), margin), near);
  for (CConnection* point : near) {
    if (!point || !point->IsActive()) continue;
    if (!CSheet::IsPointOnLine(m_line, point->GetPosition(), IsEndsOnly())) continue;
    found.push_back(point);
    if (point->GetPosition() == e0) matched0 = TRUE;
    if (point->GetPosition() == e1) matched1 = TRUE;
  }
  if (matched0 && matched1) return;

  struct End {
    CPoint at;
    BOOL matched;
    BOOL netTaken = FALSE;
  };
  // For a zero-length bus the second end counts as matched, so the shared spot is handled once.
  End ends[2] = {{e0, matched0}, {e1, matched1 || e1 == e0}};
  for (CWire* object :
       LinesAtEnds(sheet, ends[0].matched ? nullptr : &e0, ends[1].matched ? nullptr : &e1)) {
    if (!object || object == this) continue;
    const BYTE type = object->GetType();
    if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) continue;
    auto* line = dynamic_cast<CWire*>(object);
    if (!line) continue;
    for (End& end : ends) {
      if (end.matched) continue;
      if (!CSheet::IsPointOnLine(line->GetLine(), end.at, line->IsEndsOnly())) continue;
      if (type == QS_TYPE_WIRE) {
        // Only the first wire that already has a point gets a new one at this end; its net, if it
        // has one, takes the point too.
        if (end.netTaken || !line->GetConnection(0)) continue;
        CNet* net = line->GetConnection(0)->GetNet();
        end.netTaken = TRUE;
        auto* point = new CConnection;
        point->SetPosition(end.at.x, end.at.y);
        sheet->AddConnection(point);
        found.push_back(point);
        line->AddConnection(point);
        if (net) net->AddConnection(point, TRUE);
      } else {
        auto* point = new CConnection;
        point->SetPosition(end.at.x, end.at.y);
        sheet->AddConnection(point);
        found.push_back(point);
        line->AddConnection(point);
      }
    }
  }
}

void CBus::AddToSheet(CSheet* sheet, BOOL restoring) {
  if (!sheet) return;
  CPardoDoc* document = DocumentOf(nullptr, sheet);
  for (CConnection* point : m_connections)
    if (point) sheet->AddConnection(point);
  // Merging comes before the search, so the search works on the line as the merge left it.
  if (!restoring) sheet->MergeCollinearBus(this, nullptr);
  std::vector<CConnection*> found;
  FindConnectionsOnLine(found, sheet);
  // The search tied new points to the sheet and the line passing there, but not to this bus; that
  // happens here.
  for (CConnection* point : found) {
    AddConnection(point);
    if (document) document->AddConnection(point);
  }
  if (!restoring) sheet->AddObject(this);
  // Put back by undo or redo: its labels count again.
  std::vector<CLabelInfo> labels;
  if (restoring && document && GetLabelInfos(labels))
    for (const CLabelInfo& label : labels) document->AddLabelInfo(label);
}

// The placement check: a moved or pasted selection is tried at its
// destination without being placed. The sheet's objects there are attached
// on trial to the selection's points (sheet points only through copies),
// each resulting net is traced, rule-checked and compared with the nets the
// route requests of the move stand for; then the trial is taken back.
//
// Trial attachments are made and taken back without telling the objects, so
// that no point is ended or pruned on the way: the sheet's points keep their
// objects exactly.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/TextProperties.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "sheet/AutoWire.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetRename.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"

namespace {

// Goes by the type byte, not by a cast to CWire; a bus passes too, since CBus derives from CWire.
// Null and objects of other kinds give null, so callers can test the result directly.
CWire* AsLine(CObject* object) {
  auto* part = dynamic_cast<CSchemaPart*>(object);
  if (part == nullptr) return nullptr;
  const BYTE type = part->GetType();
  return type == QS_TYPE_WIRE || type == QS_TYPE_BUS ? static_cast<CWire*>(part) : nullptr;
}

template <class T>
bool Lists(const std::vector<T>& list, const T& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Keeps the order of first appearance, which TraceEachNet relies on when it takes names[0]. The
// search is linear, meant for the short lists of one trace.
template <class T>
void AddOnce(std::vector<T>& list, const T& item) {
  if (!Lists(list, item)) list.push_back(item);
}

// The array owns its orders, but emptying a CObArray does not delete them, so each is deleted
// first.
void DeleteOrders(CObArray& orders) {
  for (INT_PTR i = 0; i < orders.GetSize(); ++i) delete orders.GetAt(i);
  orders.RemoveAll();
}

// Takes the object off the point without telling it anything else.
void Unlink(CConnection* point, int index) {
  // Read before the drop: afterwards the index stands for another entry or none.
  CSchemaAttributePart* object = point->GetObject(index);
  point->DropObjectAt(index);
  if (object != nullptr) object->RemoveConnection(point);
}

// A trial point: every object lets go of it quietly, then it ends.
void EndTrialPoint(CConnection* point, CPardoDoc* document) {
  while (point->GetObjectCount() > 0) Unlink(point, 0);
  // Nothing here destroys the point after this call, whereas MergeCoincidentPoints passes FALSE
  // and destroys the point itself.
  if (document != nullptr)
    document->RemoveConnection(point, TRUE);
  else
    CConnection::Destroy(point);
}

// A provisional route line lets go of its points quietly before it goes.
void ReleaseLine(CWire& line) {
  // Each turn takes out the front entry, null or not, so the loop ends when the list is empty.
  // Both sides are cleared by hand, because the points may outlive the line and would go on
  // listing it.
  while (line.GetConnectionCount() > 0) {
    CConnection* point = line.GetConnection(0);
    line.RemoveConnectionAt(0);
    if (point != nullptr) point->DropObject(&line);
  }
}

// Files the wire's net-name labels in the document's label index, where CollectLabelNames and
// TraceMeetsOtherNets look them up by object. Buses and other kinds of text add nothing.
void EnterWireLabels(CWire* line, CSheet* sheet, CPardoDoc* document) {
  if (document == nullptr || line->GetType() != QS_TYPE_WIRE) return;
  for (int i = 0; i < line->GetAttributeCount(); ++i) {
    auto* label = dynamic_cast<CVlAttribute*>(line->GetAttribute(i));
    if (label != nullptr && label->GetTextType() == QS_NETNAME)
      document->AddLabelInfo(CLabelInfo(label, sheet));
  }
}

}  // namespace

// Attaches what the sheet has at (x, y) to the point, though the point itself keeps its stored
// position. Pins must match the coordinates exactly; lines are matched by IsPointOnLine.
void CSheet::AttachAtPlacedPoint(int x, int y, CConnection* point) {
  if (point == nullptr) return;
  const CPoint at(x, y);
  for (int i = 0; i < GetObjectCount(); ++i) {
    CSchemaPart* object = GetObjectAt(i);
    // Only objects in stateNone count as lying at the destination; TraceMeetsOtherNets takes lines
    // in another state for moving ones.
    if (object == nullptr || object->GetState() != stateNone) continue;
    if (object->GetType() == QS_TYPE_SYMBOLPART) {
      const auto* part = static_cast<const CSymbolPart*>(object);
      for (int k = 0; k < part->GetPartPinCount(); ++k) {
        CPoint pinAt;
        CSymbolPartPin* pin = part->GetPinPosition(k, pinAt);
        if (pin != nullptr && pinAt == at) point->AddObject(pin);
      }
    } else if (CWire* line = AsLine(object)) {
      if (IsPointOnLine(line->GetLine(), at, line->IsEndsOnly())) line->AddConnection(point);
    }
  }
  if (m_pDocument == nullptr) return;
  // Runs over everything the point now lists, so the labels of pins it brought along are entered
  // as well as those of pins just attached.
  for (int i = 0; i < point->GetObjectCount(); ++i) {
    CSchemaAttributePart* object = point->GetObject(i);
    if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPARTPIN) continue;
    for (int k = 0; k < object->GetAttributeCount(); ++k) {
      auto* label = dynamic_cast<CVlAttribute*>(object->GetAttribute(k));
      if (label != nullptr && IsNetNameKind(label->GetTextType()))
        m_pDocument->AddLabelInfo(CLabelInfo(label, this));
    }
  }
}

// The line keeps its own stored coordinates and `placed` tells where it would lie. Sheet points
// are therefore tested where they are, while moving points are first carried to their destination.
void CSheet::AttachToPlacedLine(const CVlLine& placed, CWire* line,
                                std::vector<CConnection*>& copies,
                                const std::vector<CConnection*>& moving, const CPoint& before,
                                const CPoint& after, int orientation) {
  if (line == nullptr) return;
  const BOOL endsOnly = line->IsEndsOnly();
  // Copies let the trace walk from the line into the sheet's nets without
  // the sheet's own points learning of the line.
  for (int i = 0; i < GetPointCount(); ++i) {
    CConnection* point = GetPoint(i);
    if (point == nullptr || !point->IsActive()) continue;
    if (!IsPointOnLine(placed, point->GetPosition(), endsOnly)) continue;
    auto* copy = new CConnection(*point);
    // The list is the record by which RevertPlacementCheck later finds and ends the copies.
    copies.push_back(copy);
    line->AddConnection(copy);
  }
  // Moving points are attached themselves, not through copies; the revert strips them of all that
  // is not in the selection.
  for (CConnection* point : moving) {
    if (point == nullptr || !point->IsActive()) continue;
    if (IsPointOnLine(placed, PlacePoint(point->GetPosition(), before, after, orientation),
                      endsOnly))
      line->AddConnection(point);
  }
  EnterWireLabels(line, this, m_pDocument);
}

// Ends the points that belong to nobody, strips the others of objects outside the selection, then
// ends the remaining copies. Expects `points` to hold the moving points and the copies together;
// both lists are changed, and the copies end up empty.
void CSheet::RevertPlacementCheck(std::vector<CConnection*>& points,
                                  std::vector<CConnection*>& copies, const CObArray* objects) {
  std::vector<CSchemaPart*> list;
  if (objects != nullptr)
    for (INT_PTR i = 0; i < objects->GetSize(); ++i)
      if (auto* object = dynamic_cast<CSchemaPart*>(objects->GetAt(i))) list.push_back(object);

  // With objects given, a copy attached to a selected line counts as belonging, since that line
  // lists it. It then passes the first loop and is ended by the second.
  auto belongs = [&](const CConnection* point) {
    if (objects == nullptr) {
      const CObArray& own = m_pStore->GetSheetConnections();
      for (INT_PTR i = 0; i < own.GetSize(); ++i)
        if (own.GetAt(i) == point) return true;
      return false;
    }
    for (const CSchemaPart* object : list)
      for (int i = 0; i < object->GetConnectionCount(); ++i)
        if (object->GetConnection(i) == point) return true;
    return false;
  };
  // Decides which links survive the revert: those to a selected object, to a pin of a selected
  // part, or to anything inside a selected sheet or a block whose owner is a sheet.
  auto selected = [&](const CSchemaAttributePart* object) -> bool {
    if (objects == nullptr) return m_pStore->Contains(object);
    for (const CSchemaPart* entry : list) {
      if (entry == object) return true;
      if (object->GetType() == QS_TYPE_SYMBOLPARTPIN &&
          static_cast<const CSymbolPartPin*>(object)->GetPart() == entry)
        return true;
      // The objects inside a moved sheet travel with its block.
      const CSheet* inner = dynamic_cast<const CSheet*>(entry);
      // A block is a symbol part whose owner is the sheet, so the sheet is reached through the
      // part.
      if (inner == nullptr && entry->GetType() == QS_TYPE_SYMBOLPART)
        inner = dynamic_cast<const CSheet*>(static_cast<const CSymbolPart*>(entry)->GetOwner());
      if (inner != nullptr && inner->ContainsObject(object)) return true;
    }
    return false;
  };

  // The index moves on only when the point stays, because erasing brings the next one to the same
  // place.
  for (size_t i = 0; i < points.size();) {
    CConnection* point = points[i];
    if (!belongs(point)) {
      // Taken off both lists before it ends, so the loop over the copies cannot end it a second
      // time.
      std::erase(copies, point);
      std::erase(points, point);
      EndTrialPoint(point, m_pDocument);
      continue;
    }
    for (int k = 0; k < point->GetObjectCount();) {
      CSchemaAttributePart* object = point->GetObject(k);
      // Label entries go for kept and departing objects alike, and before the unlinking, while the
      // point still leads to the object.
      if (object != nullptr && m_pDocument != nullptr &&
          (object->GetType() == QS_TYPE_SYMBOLPARTPIN || object->GetType() == QS_TYPE_WIRE))
        m_pDocument->RemoveLabelInfosOf(object);
      if (object == nullptr || !selected(object)) {
        Unlink(point, k);
        continue;
      }
      ++k;
    }
    ++i;
  }
  for (CConnection* copy : copies) {
    std::erase(points, copy);
    EndTrialPoint(copy, m_pDocument);
  }
  copies.clear();
}

// Adds to the names already there, each text once, and answers whether the list holds any name at
// all; TRUE can thus come from names the caller put in.
BOOL CSheet::CollectLabelNames(const CConnectionList& traced, std::vector<CString>& names) const {
  if (m_pDocument != nullptr) {
    for (int i = 0; i < traced.GetSize(); ++i) {
      const CConnection* point = traced.GetAt(i);
      if (point == nullptr) continue;
      for (int k = 0; k < point->GetObjectCount(); ++k) {
        const CObArray* entries = m_pDocument->FindLabelInfosOf(point->GetObject(k));
        if (entries == nullptr) continue;
        for (INT_PTR e = 0; e < entries->GetSize(); ++e) {
          const auto* entry = static_cast<const CLabelInfo*>(entries->GetAt(e));
          if (entry != nullptr && entry->GetLabel() != nullptr)
            AddOnce(names, entry->GetLabel()->GetText());
        }
      }
    }
  }
  return names.empty() ? FALSE : TRUE;
}

// The state of one placement check: the moving points (each listed once: a
// point two objects share is still one point, and merging or ending it must
// leave no second entry), the copies of sheet points lent to the placed
// lines, and the provisional lines of the route requests.
struct CSheet::PlacementTrial {
  CPoint before;
  CPoint after;
  int orientation = 0;
  // Borrowed from the sheet or the selected objects, with their positions unchanged.
  std::vector<CConnection*> moving = {};
  std::vector<CConnection*> copies = {};
  // Owned here, but points may list them, so each must go through ReleaseLine before it is
  // destroyed.
  std::vector<std::unique_ptr<CWire>> routeLines = {};

  CPoint Place(const CPoint& point) const { return PlacePoint(point, before, after, orientation); }
};

// Without objects, the sheet store's own points and floating selection are what moves; otherwise
// the points of the given objects are.
void CSheet::CollectMovingPoints(PlacementTrial& trial, const CObArray* objects) {
  std::vector<CObject*> placed;
  auto addMoving = [&](CConnection* point) {
    // Tested before attaching, so a point shared by two objects is attached to the destination
    // once.
    if (point == nullptr || Lists(trial.moving, point)) return;
    const CPoint at = trial.Place(point->GetPosition());
    AttachAtPlacedPoint(at.x, at.y, point);
    trial.moving.push_back(point);
  };

  if (objects == nullptr) {
    const CObArray& own = m_pStore->GetSheetConnections();
    for (INT_PTR i = 0; i < own.GetSize(); ++i) addMoving(static_cast<CConnection*>(own.GetAt(i)));
    const CObArray& floating = m_pStore->GetFloatingSelection();
    for (INT_PTR i = 0; i < floating.GetSize(); ++i) placed.push_back(floating.GetAt(i));
  } else {
    for (INT_PTR i = 0; i < objects->GetSize(); ++i) {
      auto* object = dynamic_cast<CSchemaPart*>(objects->GetAt(i));
      if (object == nullptr) continue;
      for (int k = 0; k < object->GetConnectionCount(); ++k) addMoving(object->GetConnection(k));
      placed.push_back(object);
    }
  }
  // Lines wait until every moving point is listed, because each line is tested against all of
  // them.
  for (CObject* object : placed)
    if (CWire* line = AsLine(object))
      AttachToPlacedLine(PlaceLine(line->GetLine(), trial.before, trial.after, trial.orientation),
                         line, trial.copies, trial.moving, trial.before, trial.after,
                         trial.orientation);
}

// Stored positions are compared, which is enough since all points take the same move. With points
// at A, B, A, A, the first absorbs the fourth and then the third if MergeWith agrees, leaving A,
// B.
void CSheet::MergeCoincidentPoints(std::vector<CConnection*>& moving) {
  for (size_t i = 0; i < moving.size(); ++i) {
    // Going down from the end, erasing entry j shifts only entries already tried against i.
    for (size_t j = moving.size() - 1; j > i; --j) {
      CConnection* kept = moving[i];
      CConnection* merged = moving[j];
      if (merged->GetPosition() != kept->GetPosition() || !kept->MergeWith(merged, nullptr))
        continue;
      // The store, the sheet, the document and the moving list all let go of the point before it
      // is destroyed.
      m_pStore->ForgetConnection(merged);
      if (merged->GetSheet() != nullptr) merged->GetSheet()->RemoveConnection(merged);
      if (m_pDocument != nullptr) m_pDocument->RemoveConnection(merged, FALSE);
      moving.erase(moving.begin() + static_cast<std::ptrdiff_t>(j));
      CConnection::Destroy(merged);
    }
  }
}

// Builds one provisional line a request, from the far end, which stays, to the near end as moved.
// Runs after the merge, so the lines attach only to points that survived it.
void CSheet::AddRouteLines(PlacementTrial& trial, const CAutoWire* routes) {
  const int requestCount = routes != nullptr ? routes->GetRequestCount() : 0;
  for (int r = 0; r < requestCount; ++r) {
    const CRouteRequest* request = routes->GetRequest(r);
    if (request == nullptr) continue;
    std::unique_ptr<CWire> line =
        request->m_bBus ? std::make_unique<CBus>() : std::make_unique<CWire>();
    const CPoint to = request->GetToPoint();
    const CPoint from = request->GetFromPoint();
    const CPoint fromPlaced = trial.Place(from);
    line->SetLine(to.x, to.y, fromPlaced.x, fromPlaced.y);
    // This is the sheet's own point, not a copy, and it is not entered in any trial list;
    // ReleaseLine is what takes the line off it.
    if (CConnection* stayed = FindConnection(to.x, to.y, 0)) line->AddConnection(stayed);
    // Moving points still hold their old positions, so the request's unmoved near end is the one
    // to compare.
    auto start =
        std::find_if(trial.moving.begin(), trial.moving.end(),
                     [&](const CConnection* point) { return point->GetPosition() == from; });
    if (start != trial.moving.end()) line->AddConnection(*start);
    AttachToPlacedLine(line->GetLine(), line.get(), trial.copies, trial.moving, trial.before,
                       trial.after, trial.orientation);
    trial.routeLines.push_back(std::move(line));
  }
}

// Tells whether the trace joins nets that the requests keep apart. Without requests it never does,
// so the check can then fail only on the rule check.
bool CSheet::TraceMeetsOtherNets(const CConnectionList& traced, const std::vector<CNet*>& nets,
                                 const CAutoWire* routes, bool& lineOnTrace) const {
  // Set before the early returns: a trace given up here counts as having no moving line, which
  // lets TraceEachNet allow renaming.
  lineOnTrace = false;
  const int requestCount = routes != nullptr ? routes->GetRequestCount() : 0;
  if (requestCount == 0 || traced.GetSize() <= 1) return false;

  // Only a point where objects meet can join what the requests keep apart.
  bool crowded = false;
  // Stops early only once both answers are known, since the caller needs lineOnTrace even when
  // there is no conflict.
  for (int i = 0; i < traced.GetSize() && !(crowded && lineOnTrace); ++i) {
    const CConnection* point = traced.GetAt(i);
    if (point->GetObjectCount() > 1) crowded = true;
    for (int k = 0; k < point->GetObjectCount(); ++k) {
      const CSchemaAttributePart* object = point->GetObject(k);
      if (object != nullptr &&
          (object->GetType() == QS_TYPE_WIRE || object->GetType() == QS_TYPE_BUS) &&
          object->GetState() != stateNone)
        lineOnTrace = true;
    }
  }
  if (!crowded) return false;

  // The nets the requests on this trace stand for: those at their far ends,
  // and those their near ends' labels name.
  std::vector<CNet*> requested;
  int number = -1;
  const CRouteRequest* last = nullptr;
  for (int r = 0; r < requestCount; ++r) {
    const CRouteRequest* request = routes->GetRequest(r);
    if (request == nullptr) continue;
    last = request;
    CConnection* to = request->GetTo();
    const bool toTraced = to != nullptr && traced.Contains(to);
    // Numbers are compared only when the far end brings a net not yet listed. Requests numbered 3
    // and 5 ending on nets A and B conflict at the second; if both end on A, the second is not
    // compared.
    if (toTraced && to->GetNet() != nullptr && !Lists(requested, to->GetNet())) {
      requested.push_back(to->GetNet());
      if (number == -1)
        number = request->m_nNetNumber;
      else if (request->m_nNetNumber != number)
        return true;  // two requests of different nets meet
    }
    CConnection* from = request->GetFrom();
    // Near-end labels count only when the request's far end is on this trace.
    if (from == nullptr || !toTraced || m_pDocument == nullptr) continue;
    for (int k = 0; k < from->GetObjectCount(); ++k) {
      const CSchemaAttributePart* object = from->GetObject(k);
      if (object == nullptr ||
          (object->GetType() != QS_TYPE_SYMBOLPARTPIN && object->GetType() != QS_TYPE_WIRE))
        continue;
      const CObArray* entries = m_pDocument->FindLabelInfosOf(object);
      if (entries == nullptr) continue;
      for (INT_PTR e = 0; e < entries->GetSize(); ++e) {
        const auto* entry = static_cast<const CLabelInfo*>(entries->GetAt(e));
        if (entry == nullptr || entry->GetLabel() == nullptr) continue;
        CNet* net = m_pDocument->FindNetByName(entry->GetLabel()->GetText());
        if (net != nullptr) AddOnce(requested, net);
      }
    }
  }
  // With nets A and B on the trace but only A requested, 1 differs from 2 and the trace conflicts,
  // provided the last request has an end on it. Otherwise only the membership test below decides.
  if (last != nullptr && requested.size() != nets.size()) {
    const bool lastTraced = (last->GetTo() != nullptr && traced.Contains(last->GetTo())) ||
                            (last->GetFrom() != nullptr && traced.Contains(last->GetFrom()));
    if (lastTraced) return true;
  }
  for (CNet* net : requested)
    if (!Lists(nets, net)) return true;
  return false;
}

// Stops at the first trace that fails. Orders added for earlier traces stay in `renames` even
// then, and the caller has to delete them.
int CSheet::TraceEachNet(std::vector<CConnection*>& points, CObArray& renames,
                         const CAutoWire* routes, BOOL renameAllowed) {
  CPardoDoc* document = m_pDocument;
  const BOOL realTime = Shell().Preferences().RealTimeCheck != 0;
  BOOL rename = renameAllowed;
  CConnectionList traced;
  std::vector<CNet*> nets;
  std::vector<CString> names;
  // The trace list holds points the sheet still owns; it is emptied before
  // every answer.
  auto answer = [&](int result) {
    traced.RemoveAll();
    return result;
  };
  for (size_t x = 0; x < points.size(); ++x) {
    CConnection* start = points[x];
    if (start->IsMarked()) continue;  // reached by the trace before
    traced.RemoveAll();
    names.clear();
    CConnection::TraceNet(start, traced, document);

    if (realTime && document != nullptr) {
      std::vector<CConnection*> joined;
      for (int i = 0; i < traced.GetSize(); ++i) joined.push_back(traced.GetAt(i));
      if (!document->GetRuleCheckRunner().CheckConnections(CPardoDoc::RuleCheckPinsOf(joined),
                                                           FALSE))
        return answer(kPlacementRuleCheckFailed);
    }

    CollectNetsOfPoints(traced, nets);
    bool lineOnTrace = false;
    // Must come before the decision on renaming, which reads the lineOnTrace it sets.
    const bool conflict = TraceMeetsOtherNets(traced, nets, routes, lineOnTrace);
    // Once a trace without a moving line on it is met, names may be merged.
    if (!rename && !lineOnTrace) rename = TRUE;
    if (!conflict) continue;
    if (!rename) return answer(kPlacementConflict);

    // The joined nets may become one only under a single name.
    for (const CNet* net : nets)
      if (!net->GetName().IsEmpty() && net->GetName()[0] != '$') AddOnce(names, net->GetName());
    CollectLabelNames(traced, names);
    // Empty names and net names starting with '$' were left out above. Nets "A" and "$$0001" with
    // a label "A" leave one name and may merge; a label "B" makes two and is a conflict.
    if (names.size() > 1) return answer(kPlacementConflict);
    if (nets.empty()) continue;  // no net to rename
    auto order = std::make_unique<CNetRename>(names.empty() ? nets.front()->GetName() : names[0],
                                              document, this);
    // Without a given name the first net's name is kept, so that net is skipped: "$$0001" and
    // "$$0002" list only "$$0002". With a given name every net is listed, even one that already
    // bears it.
    for (size_t n = names.empty() ? 1 : 0; n < nets.size(); ++n)
      order->m_names.Add(nets[n]->GetName());
    // The array owns the order from here on.
    renames.Add(order.release());
  }
  return answer(kPlacementFree);
}

// Any orders left in `renames` are deleted first, so the array must hold only orders the caller no
// longer needs. The selection is attached, merged, given its route lines and traced, and the trial
// is taken back whatever the result.
int CSheet::CheckPlacement(const CPoint& before, const CPoint& after, int orientation,
                           CObArray& renames, const CObArray* objects, const CAutoWire* routes,
                           BOOL renameAllowed) {
  DeleteOrders(renames);
  // Comes first, as the attaching steps add their label entries to this index.
  if (m_pDocument != nullptr) m_pDocument->RebuildLabelIndex();

  PlacementTrial trial{before, after, orientation};
  CollectMovingPoints(trial, objects);
  MergeCoincidentPoints(trial.moving);
  AddRouteLines(trial, routes);

  // Gathered only now, because the route lines may have added copies and the merge may have
  // destroyed points.
  std::vector<CConnection*> points = trial.moving;
  points.insert(points.end(), trial.copies.begin(), trial.copies.end());
  const int result = TraceEachNet(points, renames, routes, renameAllowed);

  // The route lines must still exist here, as points list them and the revert reads their type. It
  // may end points that trial.moving still names, so that list must not be used afterwards.
  RevertPlacementCheck(points, trial.copies, objects);
  for (auto& line : trial.routeLines) ReleaseLine(*line);
  trial.routeLines.clear();
  return result;
}

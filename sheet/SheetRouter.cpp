// The sheet's router feed: putting the sheet's objects, a net's points or a
// net's targets on a routing grid.
#include <algorithm>

#include "model/SchemaAttributePart.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/RouteGrid.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

// Compares addresses and never looks into the point, so it can be asked about one that may already
// have ended.
bool Listed(const std::vector<CConnection*>& points, const CConnection* point) {
  return std::find(points.begin(), points.end(), point) != points.end();
}

// Null entries are dropped from the net's point list on the way.
void DropNullPoints(CNet* net) {
  // Counts down, since each removal shifts the entries behind it.
  for (int i = net->GetConnectionCount(); i-- > 0;)
    if (!net->GetConnection(i)) net->RemoveConnectionAt(i);
}

}  // namespace

void CSheet::FeedRouter(CRouteGrid* grid) {
  if (!grid) return;
  // Holds the grid busy until the method returns, on whatever path.
  CRouteGridBusyScope busy(*grid);
  for (int i = 0; i < GetObjectCount(); ++i)
    if (CSchemaPart* object = GetObjectAt(i)) object->MarkOnRouteGrid(grid);
  for (CConnection* point : m_points)
    if (point && point->IsActive()) grid->MarkPoint(point->GetPosition());
}

void CSheet::FeedRouterPartial(CRouteGrid* grid, const std::vector<CWire*>& objects,
                               const std::vector<CConnection*>& points,
                               const std::vector<CPoint>& positions) {
  if (!grid) return;
  // Three empty lists mean that no selection was made, and the whole sheet is fed. A single entry
  // in one list limits the feed to the lists. The busy scope starts after this branch because
  // FeedRouter opens its own.
  if (objects.empty() && points.empty() && positions.empty()) {
    FeedRouter(grid);
    return;
  }
  CRouteGridBusyScope busy(*grid);
  // The lists come from an earlier target marking; wires merged or cut
  // since then have left the sheet and points may have been ended, so
  // only what the sheet still holds is marked.
  for (CWire* object : objects)
    if (object && ContainsObject(object)) object->MarkOnRouteGrid(grid);
  // The membership test comes before IsActive, so a point that has left the sheet is not looked
  // into.
  for (CConnection* point : points)
    if (point && Listed(m_points, point) && point->IsActive())
      grid->MarkPoint(point->GetPosition());
  for (const CPoint& position : positions) grid->MarkPoint(position);
}

void CSheet::MarkNetOnGrid(CRouteGrid* grid, CNet* net) {
  if (!grid || !net) return;
  CRouteGridBusyScope busy(*grid);
  DropNullPoints(net);
  for (int i = 0; i < net->GetConnectionCount(); ++i) {
    CConnection* point = net->GetConnection(i);
    // A net may run over several sheets; points elsewhere have no place on this grid.
    if (!point->IsActive() || point->GetSheet() != this) continue;
    grid->MarkPoint(point->GetPosition());
    for (int k = 0; k < point->GetObjectCount(); ++k)
      if (CSchemaAttributePart* object = point->GetObject(k)) object->MarkOnRouteGrid(grid);
  }
}

// Refills both lists with the net's targets on this sheet. Side 1 takes objects whose state is
// non-zero, other values take those in state 0.
void CSheet::MarkNetTargets(CRouteGrid* grid, CNet* net, std::vector<CWire*>& wires,
                            std::vector<CConnection*>& points, int side) {
  if (!grid || !net) return;
  wires.clear();
  points.clear();
  CRouteGridBusyScope busy(*grid);
  DropNullPoints(net);
  for (int i = 0; i < net->GetConnectionCount(); ++i) {
    CConnection* point = net->GetConnection(i);
    if (!point->IsActive() || point->GetSheet() != this) continue;
    BOOL counted = FALSE;
    for (int k = 0; k < point->GetObjectCount(); ++k) {
      CSchemaAttributePart* object = point->GetObject(k);
      CSchemaPart* owner = object ? object->GetOwnerPart() : nullptr;
      if (!owner) continue;
      const bool selected = owner->GetState() != 0;
      // An object of the wrong side neither marks anything nor makes its point a target.
      if (selected != (side == 1)) continue;
      counted = TRUE;
      // A part's pin still makes the point count, but wires alone are marked along their length.
      if (owner->GetType() != QS_TYPE_WIRE) continue;
      auto* wire = dynamic_cast<CWire*>(owner);
      if (!wire || wire->GetConnectionCount() < 1) continue;
      // A wire is reached once through each of its points; the list keeps it to one entry and one
      // marking.
      if (std::find(wires.begin(), wires.end(), wire) != wires.end()) continue;
      grid->MarkSegment(wire->GetLine(), kRouteMarkTarget);
      wires.push_back(wire);
    }
    if (!counted) continue;
    points.push_back(point);
    grid->MarkTarget(point->GetPosition());
  }
}

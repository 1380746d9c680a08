#include "sheet/AutoWire.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/VlLine.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "sheet/Bus.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

// --- Requests ---

BOOL CRouteRequest::IsBusRoute() const {
  CConnection* from = GetFrom();
  CConnection* to = GetTo();
  if (!from || !to) return FALSE;
  if (from != to) return from->HasBusObject() && to->HasBusObject();
  // One shared point: a bus connection between the moved and the unmoved
  // side meets there.
  bool selected = false;
  bool unselected = false;
  for (int i = 0; i < from->GetObjectCount(); ++i) {
    CSchemaAttributePart* object = from->GetObject(i);
    if (!object || !object->IsBus()) continue;
    const CSchemaPart* owner = object->GetOwnerPart();
    if (!owner) continue;
    (owner->GetState() != 0 ? selected : unselected) = true;
  }
  return selected && unselected;
}

int CAutoWire::AddRequest(std::unique_ptr<CRouteRequest> request) {
  if (!request) return -1;
  const int listed = FindRequest(request.get());
  if (listed >= 0) {
    // Already ours: the list keeps its one owner.
    (void)request.release();
    return listed;
  }
  m_requests.push_back(std::move(request));
  return 0;
}

int CAutoWire::FindRequest(const CRouteRequest* request) const {
  for (size_t i = m_requests.size(); i-- > 0;)
    if (m_requests[i].get() == request) return static_cast<int>(i);
  return -1;
}

// --- The run ---

struct CAutoWire::RunState {
  // Every request's ends: marked as points again after a target marking
  // cleared their cells.
  std::vector<CPoint> positions;
  // What the previous target marking made targets.
  std::vector<CWire*> targetWires;
  std::vector<CConnection*> targetPoints;
  bool haveTo = false;
  CPoint previousTo;
  bool havePreviousFrom = false;
  CPoint previousFrom;
  // The points of the new segments, for the trimming.
  std::vector<CPoint> collected;
  // Where lifted wires stayed, for requests that placed a path.
  std::vector<CPoint> lifted;
};

void CAutoWire::Run() {
  if (!m_pSheet) {
    m_requests.clear();
    return;
  }
  CSheet& sheet = *m_pSheet;
  CPardoDoc* document = sheet.GetDocument();

  std::unique_ptr<CRouteGrid> ownGrid;
  CRouteGrid* grid = m_pGrid;
  if (!grid) {
    ownGrid = std::make_unique<CRouteGrid>();
    grid = ownGrid.get();
  }

  RunState state;
  grid->SetPumping(FALSE);
  if (grid->Create(sheet.GetFrameRect(), CSheet::kGrid, CPoint(0, 0))) {
    if (document) document->UpdateNets(TRUE);
    grid->ClearAll();
    sheet.FeedRouter(grid);
    for (const auto& request : m_requests) {
      state.positions.push_back(request->GetFromPoint());
      state.positions.push_back(request->GetToPoint());
    }
    for (const auto& request : m_requests) RouteRequest(*request, *grid, state);
    grid->Release();
  }
  grid->SetPumping(TRUE);
  m_requests.clear();

  TrimDanglingWires(state.collected, state.lifted);
  if (m_pView) m_pView->InvalidatePendingRects();
  if (document) document->UpdateNets(TRUE);
}

void CAutoWire::RestoreTargets(CRouteGrid& grid, CNet* net) {
  grid.ClearTargets();
  if (net) m_pSheet->MarkNetOnGrid(&grid, net);
}

void CAutoWire::ShowRoutingBox() {
  if (!m_pView || !m_pView->IsShowRouting()) return;
  m_pView->ShowRoutingGridNow();
  Shell().MessageBox(CRouteRequest::kWaitingText, MB_OK);
}

void CAutoWire::RouteRequest(CRouteRequest& request, CRouteGrid& grid, RunState& state) {
  CSheet& sheet = *m_pSheet;
  CPoint from = request.GetFromPoint();
  const CPoint from0 = from;
  CPoint to = request.GetToPoint();
  const BOOL bus = request.m_bBus != 0;
  std::vector<std::unique_ptr<CVlText>> carried = request.TakeObjects();

  CNet* toNet = bus ? nullptr : sheet.GetNetAt(to);

  // What the previous request's target marking took off comes back.
  grid.ClearSearchMarks();
  CNet* previousNet = nullptr;
  if (state.haveTo) {
    previousNet = sheet.GetNetAt(state.previousTo);
    if (!previousNet) grid.MarkPoint(state.previousTo);
  }
  grid.ClearStarts();
  RestoreTargets(grid, previousNet);
  sheet.FeedRouterPartial(&grid, state.targetWires, state.targetPoints, state.positions);

  // The unmoved side of the to-net becomes the target.
  sheet.MarkNetTargets(&grid, toNet, state.targetWires, state.targetPoints, 0);
  grid.MarkTarget(to);
  state.positions.push_back(to);
  state.previousTo = to;
  state.haveTo = true;

  grid.SetStart(from, FALSE);
  grid.Search(&to);
  const CPoint to1 = to;
  ShowRoutingBox();

  CNet* fromNet = sheet.GetNetAt(from);
  state.positions.push_back(from);

  std::vector<CPoint> path;
  if (!fromNet || bus) {
    if (from == from0)
      grid.GetPath(to, path);
    else
      path = {to1, from0};
  } else if (fromNet == toNet) {
    // Both ends already lie on one net: nothing to build.
  } else {
    // The nets differ: search back from the to side toward the moved side
    // of the from-net.
    grid.ClearSearchMarks();
    CNet* net = state.havePreviousFrom ? sheet.GetNetAt(state.previousFrom) : previousNet;
    grid.ClearStarts();
    RestoreTargets(grid, net);
    sheet.FeedRouterPartial(&grid, state.targetWires, state.targetPoints, state.positions);
    sheet.MarkNetTargets(&grid, fromNet, state.targetWires, state.targetPoints, 1);
    grid.MarkTarget(from);
    state.previousFrom = from;
    state.havePreviousFrom = true;
    grid.SetStart(to, FALSE);
    grid.Search(&from);
    ShowRoutingBox();
    if (to == to1)
      grid.GetPath(from, path);
    else
      path = {from, to1};
  }

  PlaceSegments(request, grid, state, path, bus, carried);
}

void CAutoWire::PlaceSegments(CRouteRequest& request, CRouteGrid& grid, RunState& state,
                              const std::vector<CPoint>& path, BOOL bus,
                              std::vector<std::unique_ptr<CVlText>>& carried) {
  CSheet& sheet = *m_pSheet;
  CPardoDoc* document = sheet.GetDocument();
  CNetNumberList* dirtyNets = document ? document->GetDirtyNets() : nullptr;

  // Each carried object goes onto the segment nearest its anchor; the
  // first of equally near ones wins.
  std::vector<size_t> segmentOf(carried.size(), 0);
  for (size_t i = 0; i < carried.size(); ++i) {
    CVlText* object = carried[i].get();
    const CPoint anchor = object->GetAnchor();
    int best = INT_MAX;
    CPoint nearest = anchor;
    for (size_t k = 1; k < path.size(); ++k) {
      const CVlLine line(path[k - 1].x, path[k - 1].y, path[k].x, path[k].y);
      const LONGLONG squared = line.GetSquaredDistance(anchor.x, anchor.y);
      const double root = std::sqrt(static_cast<double>(squared));
      const int distance = root >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(root);
      if (distance >= best) continue;
      best = distance;
      nearest = line.GetNearestPoint(anchor.x, anchor.y);
      segmentOf[i] = k;
    }
    if (segmentOf[i] != 0)
      object->TransformObject(CPoint(0, 0), CPoint(nearest.x - anchor.x, nearest.y - anchor.y), 0);
  }

  bool placedAny = false;
  for (size_t k = 1; k < path.size(); ++k) {
    // A segment of no length joins nothing; a degenerate line would only
    // leave a stray point behind.
    if (path[k - 1] == path[k]) continue;
    // The floating line is ours whether or not the sheet takes a copy.
    std::unique_ptr<CWire> line = bus ? std::make_unique<CBus>() : std::make_unique<CWire>();
    line->SetLine(path[k - 1].x, path[k - 1].y, path[k].x, path[k].y);
    line->SetEndsOnly(FALSE);
    CWire* placed = nullptr;
    if (bus) {
      sheet.PlaceBus(static_cast<CBus*>(line.get()), &placed, TRUE);
    } else {
      CNet* net = sheet.GetNetForNewWire(line.get(), &request);
      if (!net) continue;  // the question was cancelled or the rule check failed
      if (sheet.PlaceWire(line.get(), net, &placed, TRUE) == 1 && dirtyNets)
        dirtyNets->AddUnique(net);
    }
    if (!placed) continue;
    if (m_pView) placed->InvalidateScreenArea(m_pView->GetRouteWindow());
    placed->MarkOnRouteGrid(&grid);
    for (size_t i = 0; i < carried.size(); ++i)
      if (segmentOf[i] == k) placed->AddAttribute(carried[i].get());
    // The segment's own ends are what the trimming may cut; the placed
    // line may have merged with a line the user drew, whose open ends are
    // not the run's to cut.
    state.collected.push_back(path[k - 1]);
    state.collected.push_back(path[k]);
    placedAny = true;
  }
  // The lifted wire stayed at the request's to point; a path that met the
  // net elsewhere leaves the old leg to that point open, so it may be cut
  // back too. A request that placed nothing keeps the old wiring.
  if (placedAny && request.GetTo() != nullptr) state.lifted.push_back(request.GetToPoint());
}

// --- Trimming ---

namespace {

BOOL HasNetLabel(const CWire& line) {
  for (int i = 0; i < line.GetAttributeCount(); ++i) {
    const CVlText* text = line.GetAttribute(i);
    if (text && text->GetTextType() == QS_NETNAME) return TRUE;
  }
  return FALSE;
}

}  // namespace

void CAutoWire::CollectArea(const CSchemaPart* object) {
  if (m_pView && m_pView->GetPendingRects()) object->CollectScreenAreas(m_pView->GetPendingRects());
}

void CAutoWire::TrimDanglingWires(const std::vector<CPoint>& positions, const std::vector<CPoint>& lifted) {
  if (!m_pSheet) return;
  CSheet& sheet = *m_pSheet;
  // Removing one stub can leave the end of the line before it open at a
  // position already walked: walk again until a pass trims nothing. A line
  // trimmed away entirely opens its other end, which joins the walk.
  std::vector<CPoint> trimmable = positions;
  for (const CPoint& p : lifted)
    if (std::find(trimmable.begin(), trimmable.end(), p) == trimmable.end()) trimmable.push_back(p);
  for (size_t pass = 0; pass <= trimmable.size(); ++pass) {
    const int before = m_trimmed;
    for (size_t p = 0; p < trimmable.size(); ++p) {
      const CPoint position = trimmable[p];
      CConnection* point = sheet.FindConnection(position.x, position.y, 0);
      if (!point) continue;
      for (int i = point->GetObjectCount(); i-- > 0;) {
        // Trimming takes lines off the point and may end it: look again.
        point = sheet.FindConnection(position.x, position.y, 0);
        if (!point) break;
        if (i >= point->GetObjectCount()) continue;
        CSchemaAttributePart* object = point->GetObject(i);
        if (!object || (object->GetType() != QS_TYPE_WIRE && object->GetType() != QS_TYPE_BUS))
          continue;
        if (auto* line = dynamic_cast<CWire*>(object)) TrimDanglingEnds(line, trimmable, positions);
      }
    }
    if (m_trimmed == before) break;
  }
  // Points the trimming emptied go now.
  sheet.TidyConnections();
}

void CAutoWire::TrimDanglingEnds(CWire* line, std::vector<CPoint>& trimmable,
                                 const std::vector<CPoint>& route) {
  if (!line || !m_pSheet) return;
  CSheet& sheet = *m_pSheet;
  CPardoDoc* document = sheet.GetDocument();
  CNetNumberList* dirtyNets = document ? document->GetDirtyNets() : nullptr;
  const CPoint e0 = line->GetStart();
  const CPoint e1 = line->GetEnd();

  std::vector<CPoint> positions;
  for (int i = 0; i < line->GetConnectionCount(); ++i)
    if (const CConnection* point = line->GetConnection(i))
      positions.push_back(point->GetPosition());

  for (const CPoint& position : positions) {
    // Only ends the run made are cut: an open end the user drew (a bus
    // end, a stub) on a line the route touched is the user's.
    if (std::find(trimmable.begin(), trimmable.end(), position) == trimmable.end()) continue;
    CConnection* point = sheet.FindConnection(position.x, position.y, 0);
    if (!point || point->GetObjectCount() != 1 || point->GetObject(0) != line) continue;
    if (position != e0 && position != e1) continue;

    CConnection* nearest = nullptr;
    double best = 0.0;
    for (int i = 0; i < line->GetConnectionCount(); ++i) {
      CConnection* other = line->GetConnection(i);
      if (!other || other == point) continue;
      const double dx = static_cast<double>(other->GetX()) - position.x;
      const double dy = static_cast<double>(other->GetY()) - position.y;
      const double distance = dx * dx + dy * dy;
      if (!nearest || distance < best) nearest = other, best = distance;
    }
    // A line with no other point has nowhere to be cut back to.
    if (!nearest) continue;
    // Both ends dangle: the line is left as it is.
    if (nearest->GetObjectCount() <= 1 && line->GetConnectionCount() == 2) return;
    const CPoint nearestAt = nearest->GetPosition();
    const bool fromStart = position == e0;
    // An old leg whose only other point is on the new route holds the
    // route's end there: it stays.
    auto onRoute = [&](const CPoint& p) { return std::find(route.begin(), route.end(), p) != route.end(); };
    if (!onRoute(position) && line->GetConnectionCount() == 2 && onRoute(nearestAt)) continue;

    line->RemoveConnection(point);
    point->DropObject(line);
    CollectArea(line);
    ++m_trimmed;

    if (line->GetConnectionCount() == 1) {
      if (HasNetLabel(*line)) return;
      CConnection* last = line->GetConnection(0);
      line->RemoveConnection(last);
      if (last) {
        const CPoint opened = last->GetPosition();
        last->DropObject(line);
        if (std::find(trimmable.begin(), trimmable.end(), opened) == trimmable.end())
          trimmable.push_back(opened);
      }
      CollectArea(line);
      sheet.RemoveObject(line, dirtyNets);
      return;
    }

    CConnection* first = line->GetConnection(0);
    CNet* net = first ? first->GetNet() : nullptr;
    const BOOL isBus = line->IsBus();
    if (!isBus && !net) return;
    std::unique_ptr<CWire> replacement =
        isBus ? std::make_unique<CBus>() : std::make_unique<CWire>();
    replacement->Assign(*line);
    replacement->SetState(line->GetState(), nullptr, FALSE);
    if (fromStart)
      replacement->SetLine(nearestAt.x, nearestAt.y, e1.x, e1.y);
    else
      replacement->SetLine(e0.x, e0.y, nearestAt.x, nearestAt.y);
    sheet.RemoveObject(line, dirtyNets);
    CWire* placed = nullptr;
    if (isBus)
      sheet.PlaceBus(static_cast<CBus*>(replacement.get()), &placed, TRUE);
    else
      sheet.PlaceWire(replacement.get(), net, &placed, TRUE);
    return;
  }
}

// --- Route diagnostics drawing ---

CRect CGridDebugDraw::CellSquare(int x, int y) const {
  const int p = m_pitch;
  return CRect(x * p - p / 2 + m_origin.x, y * p - p / 2 + m_origin.y,
               (x + 1) * p - p / 2 + m_origin.x, (y + 1) * p - p / 2 + m_origin.y);
}

void CGridDebugDraw::Draw(CDC* dc, const CRouteGrid* grid) {
  if (!dc || !grid || !grid->IsValid()) return;
  m_pDC = dc;
  m_pGrid = grid;
  m_pitch = grid->GetPitch();
  m_origin = grid->GetOrigin();
  const int previous = dc->SetROP2(R2_COPYPEN);
  for (int pass = 1; pass <= 9; ++pass) PaintPass(pass);
  dc->SetROP2(previous);
  m_pDC = nullptr;
  m_pGrid = nullptr;
}

void CGridDebugDraw::PaintPass(int pass) {
  static const COLORREF kColors[10] = {0,
                                       RGB(255, 0, 0),
                                       RGB(0, 0, 255),
                                       RGB(0, 255, 255),
                                       RGB(255, 0, 255),
                                       RGB(0, 255, 0),
                                       RGB(0, 255, 255),
                                       RGB(255, 0, 255),
                                       RGB(255, 255, 0),
                                       RGB(255, 255, 255)};
  CDC& dc = *m_pDC;
  const COLORREF color = kColors[pass];
  CPen pen(PS_SOLID, 1, color);
  CBrush brush(color);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  const int q = (m_pitch - 11) / 2;
  auto line = [&](int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
  };
  for (int y = 0; y <= m_pGrid->GetHeight() + 1; ++y) {
    for (int x = 0; x <= m_pGrid->GetWidth() + 1; ++x) {
      const BYTE cell = m_pGrid->GetCell(x, y);
      const int kind = cell & kRouteKindMask;
      const bool target = (cell & kRouteTargetBit) != 0;
      const bool start = (cell & kRouteStartBit) != 0;
      const CRect r = CellSquare(x, y);
      if (pass <= 7) {
        if (kind != pass) continue;
        switch (pass) {
          case 1:
          case 2:
          case 5:
            dc.Rectangle(r.left, r.top, r.right, r.bottom);
            break;
          case 3:
            line(r.left, r.top, r.right, r.top);
            line(r.left, r.bottom, r.right, r.bottom);
            break;
          case 4:
            line(r.left, r.top, r.left, r.bottom);
            line(r.right, r.top, r.right, r.bottom);
            break;
          default:
            line(r.left, r.top, r.right, r.bottom);
            line(r.left, r.bottom, r.right, r.top);
            break;
        }
      } else if (pass == 8) {
        if (target && !start) dc.Ellipse(r.left, r.top, r.right, r.bottom);
      } else {
        const int code = (cell & kRouteArrivalMask) >> 4;
        const CRect s(x * m_pitch - q + m_origin.x, y * m_pitch - q + m_origin.y,
                      (x + 1) * m_pitch - q - 5 + m_origin.x,
                      (y + 1) * m_pitch - q - 5 + m_origin.y);
        const int cx = (s.left + s.right) / 2;
        const int cy = (s.top + s.bottom) / 2;
        if (start && !target) {
          line(s.left, s.top, s.right, s.bottom);
          line(s.left, s.bottom, s.right, s.top);
        } else if (code >= 1 && code <= 4) {
          // Toward the neighbour the cell was reached from: code 1 +y,
          // 2 +x, 3 -y, 4 -x.
          int tx = cx, ty = cy, bx = cx, by = cy;
          switch (code) {
            case 1:
              ty = s.bottom, by = s.top;
              break;
            case 2:
              tx = s.right, bx = s.left;
              break;
            case 3:
              ty = s.top, by = s.bottom;
              break;
            default:
              tx = s.left, bx = s.right;
              break;
          }
          line(bx, by, tx, ty);
          // The two strokes of the head, half the shaft long, at right
          // angles to each other.
          const int dx = (bx - tx) / 2, dy = (by - ty) / 2;
          line(tx, ty, tx + dx - dy, ty + dy + dx);
          line(tx, ty, tx + dx + dy, ty + dy - dx);
        }
      }
    }
  }
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

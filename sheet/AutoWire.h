// The auto-wire driver: after a move, the view records one route request
// per connection the move lifted (from a point on the moved side to the
// point that stayed) and hands them to its CAutoWire, which re-routes each
// on the routing grid, places the path as wire or bus segments, puts the
// lifted labels back onto the nearest new segment and trims the wire ends
// the new segments left dangling.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/VlText.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "sheet/Connection.h"
#include "sheet/RouteGrid.h"

class CDC;
class CNet;
class CPtrArray;
class CSchemaPart;
class CSheet;
class CWire;
class CWnd;

// What the driver needs of the editing view: where to repaint, the pending
// repaint list, and the route diagnostics switches of the search.
class CAutoWireView : public CRouteDiagnosticsView {
 public:
  // The window objects invalidate their screen areas in.
  virtual CWnd* GetRouteWindow() = 0;
  // The view's pending repaint rectangles (new CVlRect copies it owns).
  virtual CPtrArray* GetPendingRects() = 0;
  virtual void InvalidatePendingRects() = 0;
};

class CRouteRequest : public CObject {
 public:
  // Text of the box shown after each search while routing is shown.
  static constexpr const char* kWaitingText = "Waiting";

  CRouteRequest() = default;
  ~CRouteRequest() override { Clear(); }
  CRouteRequest(const CRouteRequest&) = delete;
  CRouteRequest& operator=(const CRouteRequest&) = delete;

  // Setting a point holds it (route use) and remembers its position; the
  // previous point is let go. A null point keeps the saved position.
  void SetFrom(CConnection* point) {
    m_from.Reset(point);
    if (point) m_fromPos = point->GetPosition();
  }
  void SetTo(CConnection* point) {
    m_to.Reset(point);
    if (point) m_toPos = point->GetPosition();
  }
  CConnection* GetFrom() const { return m_from.Get(); }
  CConnection* GetTo() const { return m_to.Get(); }
  // The saved positions.
  CPoint GetFromPosition() const { return m_fromPos; }
  CPoint GetToPosition() const { return m_toPos; }
  // The point's position while a point is set, else the saved one.
  CPoint GetFromPoint() const { return GetFrom() ? GetFrom()->GetPosition() : m_fromPos; }
  CPoint GetToPoint() const { return GetTo() ? GetTo()->GetPosition() : m_toPos; }

  // Both points set, and: two points each holding a bus object, or one
  // shared point whose bus objects are partly selected and partly not.
  BOOL IsBusRoute() const;

  // Exact comparison, from the last name.
  BOOL HasLabelName(const CString& name) const {
    for (INT_PTR i = m_labelNames.GetSize(); i-- > 0;)
      if (m_labelNames.GetAt(i) == name) return TRUE;
    return FALSE;
  }

  // --- Carried objects: the attribute clones of the lifted connection ---
  // The request owns them until the driver takes them over.
  void AddObject(std::unique_ptr<CVlText> object) {
    if (object) m_objects.push_back(std::move(object));
  }
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  CVlText* GetObject(int i) const {
    return i >= 0 && i < GetObjectCount() ? m_objects[static_cast<size_t>(i)].get() : nullptr;
  }
  // Hands every carried object over and empties the list.
  std::vector<std::unique_ptr<CVlText>> TakeObjects() { return std::move(m_objects); }
  // Drops the carried objects (nobody else owns them), lets go of both
  // points, bus flag 0.
  void Clear() {
    m_objects.clear();
    m_from.Reset(nullptr);
    m_to.Reset(nullptr);
    m_bBus = 0;
  }

  BYTE m_bBus = 0;
  int m_nNetNumber = 0;
  CString m_strNetName;
  // The lifted net's label names, each once.
  CStringArray m_labelNames;

 private:
  CConnectionHold m_from;
  CConnectionHold m_to;
  CPoint m_fromPos;
  CPoint m_toPos;
  std::vector<std::unique_ptr<CVlText>> m_objects;
};

class CAutoWire : public CObject {
 public:
  CAutoWire() = default;
  ~CAutoWire() override = default;
  CAutoWire(const CAutoWire&) = delete;
  CAutoWire& operator=(const CAutoWire&) = delete;

  // The sheet routed on, the view repainted and the grid routed over; the
  // view may be null (nothing is repainted), so may the grid (the run then
  // builds one of its own).
  void Init(CSheet* sheet, CAutoWireView* view, CRouteGrid* grid) {
    m_pSheet = sheet;
    m_pView = view;
    m_pGrid = grid;
  }

  // A new empty request at the end of the list.
  CRouteRequest* AddRequest() {
    m_requests.push_back(std::make_unique<CRouteRequest>());
    return m_requests.back().get();
  }
  // The list takes the request: 0 when it was appended, its index when it
  // is listed already (searched from the end), -1 for none.
  int AddRequest(std::unique_ptr<CRouteRequest> request);
  // From the end; -1 when not listed.
  int FindRequest(const CRouteRequest* request) const;
  int GetRequestCount() const { return static_cast<int>(m_requests.size()); }
  CRouteRequest* GetRequest(int i) const {
    return i >= 0 && i < GetRequestCount() ? m_requests[static_cast<size_t>(i)].get() : nullptr;
  }
  void ClearRequests() { m_requests.clear(); }

  // A moved object took a private copy of a point: the requests that start
  // at the old point start at the copy (the to side stays).
  void ReplaceFrom(CConnection* oldPoint, CConnection* newPoint) {
    for (const auto& request : m_requests)
      if (request->GetFrom() == oldPoint) request->SetFrom(newPoint);
  }

  // Two coincident points are merged: requests follow the kept point, and
  // a request that would then run from a point to itself goes.
  void MergeConnections(CConnection* kept, CConnection* merged) {
    for (size_t i = m_requests.size(); i-- > 0;) {
      CRouteRequest* request = m_requests[i].get();
      if (request->GetFrom() != merged) continue;
      if (request->GetTo() == kept)
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
      else
        request->SetFrom(kept);
    }
    for (size_t i = m_requests.size(); i-- > 0;) {
      CRouteRequest* request = m_requests[i].get();
      if (request->GetTo() != merged) continue;
      if (request->GetFrom() == kept)
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
      else
        request->SetTo(kept);
    }
  }

  // Routes every request in list order, then deletes them all. Nothing
  // happens without a sheet.
  void Run();

  // The first active point at each position: every wire and bus on it,
  // from the last, is trimmed of its dangling ends at those positions (the
  // new route's points). At `lifted` points (where a lifted wire stayed) the
  // old wiring left open is trimmed too, leg by leg, but never a leg whose
  // removal would open an end of the new route.
  void TrimDanglingWires(const std::vector<CPoint>& positions,
                         const std::vector<CPoint>& lifted = {});
  // Cuts a line back from an end at one of the positions that touches
  // nothing to its nearest point, or takes it off the sheet when only one
  // point would be left and it carries no net label. A line whose two
  // points both dangle stays.
  // `trimmable` grows by the points a removed leg opens; `route` are the
  // new route's points.
  void TrimDanglingEnds(CWire* line, std::vector<CPoint>& trimmable, const std::vector<CPoint>& route);

 private:
  struct RunState;
  // Targets of the previous search off, the net's points and objects back
  // on the grid.
  void RestoreTargets(CRouteGrid& grid, CNet* net);
  void RouteRequest(CRouteRequest& request, CRouteGrid& grid, RunState& state);
  void ShowRoutingBox();
  void PlaceSegments(CRouteRequest& request, CRouteGrid& grid, RunState& state,
                     const std::vector<CPoint>& path, BOOL bus,
                     std::vector<std::unique_ptr<CVlText>>& carried);
  void CollectArea(const CSchemaPart* object);

  std::vector<std::unique_ptr<CRouteRequest>> m_requests;
  CSheet* m_pSheet = nullptr;
  CAutoWireView* m_pView = nullptr;
  CRouteGrid* m_pGrid = nullptr;
  // Ends cut so far; a trimming pass that adds none is the last.
  int m_trimmed = 0;
};

// Paints the routing grid instead of the sheet while the view shows the
// route diagnostics: cell (x, y) covers the pitch-wide square centred on
// (x * pitch, y * pitch), offset by the grid's origin.
class CGridDebugDraw {
 public:
  // Nothing without a grid or with one not built.
  void Draw(CDC* dc, const CRouteGrid* grid);

 private:
  CRect CellSquare(int x, int y) const;
  void PaintPass(int pass);

  CDC* m_pDC = nullptr;
  const CRouteGrid* m_pGrid = nullptr;
  int m_pitch = 25;
  CPoint m_origin;
};

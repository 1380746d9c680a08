// The routing grid of one sheet: a raster of cells, one per sheet grid
// point, on which design objects mark themselves as obstacles for the
// auto-wire router, and the least-cost path search over it.
//
// There is one grid engine per process (cells, bucket queue, costs): every
// CRouteGrid works on it and creating a grid replaces the previous one. A
// grid whose engine another grid has since replaced counts as not built and
// does nothing, so it never writes into cells of another size.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"

class CVlLine;
class CVlRect;
class CPreferences;

// The kind held in a cell's low three bits.
enum RouteCellKind : BYTE {
  CellFree = 0,
  CellBlocked = 1,   // part body, border ring: never entered
  CellOutline = 2,   // text box, slanted wire: crossed at the cross-path cost
  CellWireH = 3,     // horizontal wire or bus: crossed vertically only
  CellWireV = 4,     // vertical wire or bus: crossed horizontally only
  CellPoint = 5,     // connection point: entered only as a target or while flooding
  CellPinExitH = 6,  // pin on a left or right body edge: left horizontally
  CellPinExitV = 7,  // pin on a top or bottom body edge: left vertically
};

// The bits of a cell byte.
constexpr BYTE kRouteKindMask = 0x07;
constexpr BYTE kRouteTargetBit = 0x08;
constexpr BYTE kRouteArrivalMask = 0x70;  // arrival code 1 to 4 in bits 4 to 6
constexpr BYTE kRouteStartBit = 0x80;
// Handed to MarkSegment as the kind: sets the target bit of every cell instead.
constexpr BYTE kRouteMarkTarget = 8;

// What the search needs of the editing view for its step-by-step
// diagnostics. The view implements it.
class CRouteDiagnosticsView {
 public:
  virtual ~CRouteDiagnosticsView() = default;
  virtual BOOL IsShowRouting() const = 0;
  virtual BOOL IsStepRouting() const = 0;
  virtual void SetStepRouting(BOOL step) = 0;
  virtual int GetRouteSkipCount() const = 0;
  virtual void SetRouteSkipCount(int count) = 0;
  // Switches the view to painting the routing grid and repaints it at once.
  virtual void ShowRoutingGridNow() = 0;
};

class CRouteGrid {
 public:
  // Loads the router costs from the preferences into the engine.
  CRouteGrid();
  ~CRouteGrid();
  CRouteGrid(const CRouteGrid&) = delete;
  CRouteGrid& operator=(const CRouteGrid&) = delete;

  // Builds the engine grid over the frame with pitch max(gridStep, 25) and
  // records the usable cell nearest the point as the start cell (nothing is
  // seeded). FALSE, with nothing changed, while any grid is busy; FALSE and
  // no grid when the frame is too large to hold in memory.
  BOOL Create(CVlRect frame, int gridStep, CPoint point);
  // Frees the engine grid unless busy.
  void Release();
  BOOL IsValid() const;

  // All four do nothing while busy.
  void ClearAll();
  void ClearSearchMarks();
  void ClearTargets();
  void ClearStarts();

  // Marking. Each call is one step of the message-pump counter.
  void MarkPoint(const CPoint& point);
  void MarkHorizontalPinExit(const CPoint& point);
  void MarkVerticalPinExit(const CPoint& point);
  // Not on column 0, row 0 or the start cell.
  void MarkTarget(const CPoint& point);
  // Every cell on the line between points 0 and 1 takes the kind, or the
  // target bit for kRouteMarkTarget.
  void MarkSegment(const CVlLine& line, BYTE kind);
  // A slanted wire: its cells as an outline, its two ends as points.
  void MarkWire(const CVlLine& line);
  // The rectangle's border cells or, when filled, all its cells (through
  // corners 0 and 2) take the kind.
  void MarkRectangle(const CVlRect& rect, BYTE kind, BOOL filled);

  // The same cells are set free, whatever they held. The border ring stays
  // blocked: it is what keeps the search inside the array.
  void ClearPoint(const CPoint& point);
  void ClearSegment(const CVlLine& line);
  void ClearWire(const CVlLine& line);
  void ClearRectangle(const CVlRect& rect, BOOL filled);

  // Every sheet point has a cell: clamped to 0..W and 0..H.
  void PointToCell(int x, int y, int& cx, int& cy) const;
  void CellToPoint(int cx, int cy, CPoint& point) const;
  // The application's preferences; objects read their display switches
  // from it while they mark.
  CPreferences& GetPreferences() const;

  // --- Search ---
  // The router costs and the corner limit into the engine (clamped to the
  // ranges the options page allows); clears the flood switch. Ignored while
  // a search or feed runs.
  void LoadCosts(const CPreferences& preferences);
  // The view's interactive route: point cells may be entered too.
  void SetFlood(BOOL flood);
  // Moves the point onto the usable cell nearest it along its row and
  // column, records that cell as the start and, unless testOnly, seeds the
  // search there.
  void SetStart(CPoint& point, BOOL testOnly);
  // Runs the search from the seeded start until a target is settled or,
  // without one, until every reachable cell is; the end point (when given)
  // moves onto the target reached. The view enables step diagnostics.
  int Search(CPoint* end, CRouteDiagnosticsView* view = nullptr);
  // The path of the last search toward the end point: from the end (moved
  // onto the cell where the path ends) back to the start, one point per bend.
  void GetPath(CPoint& end, std::vector<CPoint>& path);
  // Whether the search may start from the cell; other kinds than free only
  // at the point's own cell.
  BOOL IsUsableStartCell(int x, int y, BOOL ownCell) const;

  // --- State ---
  // Busy while searched or fed: nothing may create, release or clear the
  // engine meanwhile, since both let the message queue run.
  BOOL IsBusy() const { return m_busy; }
  void SetBusy(BOOL busy) { m_busy = busy ? 1 : 0; }
  // On at construction; the auto-wire driver turns it off for its run.
  BOOL IsPumping() const { return m_pumping; }
  void SetPumping(BOOL pumping) { m_pumping = pumping ? 1 : 0; }

  int GetPitch() const { return m_pitch; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  CPoint GetOrigin() const { return CPoint(m_originX, m_originY); }
  CPoint GetStartCell() const { return CPoint(m_startX, m_startY); }
  // The byte of a cell; 0 outside the array or without a grid.
  BYTE GetCell(int x, int y) const;

 private:
  void CountOperation();
  void MarkCellsOnLine(int x0, int y0, int x1, int y1, BYTE kind);
  void ClearCellsOnLine(int x0, int y0, int x1, int y1);
  void MarkKind(const CPoint& point, BYTE kind);
  void RectangleCells(const CVlRect& rect, int& x0, int& y0, int& x1, int& y1) const;
  void LineCells(const CVlLine& line, int& x0, int& y0, int& x1, int& y1) const;
  BOOL EngineBusy() const;
  BOOL IsReachedEnd(int x, int y, int ownX, int ownY) const;
  BOOL TraceStep(int& x, int& y, int& code, BOOL& notStart) const;

  int m_pitch = 25;
  int m_width = 0;
  int m_height = 0;
  int m_startX = 0;
  int m_startY = 0;
  LONG m_originX = 0;
  LONG m_originY = 0;
  int m_invalid = 1;
  WORD m_operations = 0;
  int m_busy = 0;
  int m_pumping = 1;
};

// Holds a grid busy for a scope (a search, a sheet feed) and restores the
// flag it found.
class CRouteGridBusyScope {
 public:
  explicit CRouteGridBusyScope(CRouteGrid& grid) : m_grid(grid), m_saved(grid.IsBusy()) {
    grid.SetBusy(TRUE);
  }
  ~CRouteGridBusyScope() { m_grid.SetBusy(m_saved); }
  CRouteGridBusyScope(const CRouteGridBusyScope&) = delete;
  CRouteGridBusyScope& operator=(const CRouteGridBusyScope&) = delete;

 private:
  CRouteGrid& m_grid;
  BOOL m_saved;
};

/*
 * Maps drawing coordinates to a grid of byte cells and marks or clears points, lines and boxes in
 * it for a route search. The cells live in one RouteEngine shared by the CRouteGrid objects, and
 * its owner field names the grid that holds it. Create takes the engine over and drops the former
 * owner's cells; after that the former owner's marking and clearing calls return without effect,
 * since IsValid compares the owner. Marks therefore go in after a successful Create, and a new
 * Create or ClearAll wipes them.
 */
#include "sheet/RouteGrid.h"

#include <algorithm>
#include <new>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "sheet/RouteSearch.h"

namespace {

// Lower bound for the pitch, so a grid step of zero or less still gives a usable divisor.
constexpr int kMinPitch = 25;
// A damaged frame must not make us allocate the whole memory: beyond these
// the grid is not built. A full-size sheet needs about 30,000 cells.
constexpr LONGLONG kMaxCellsPerAxis = 32000;
// Both limits are needed: 32000 by 32000 cells pass the axis test but make over a thousand million
// bytes, while this one stops at 67,108,864.
constexpr LONGLONG kMaxCells = LONGLONG(1) << 26;

// New kind when kind n (column) is marked on a cell of kind o (row).
constexpr BYTE kCombine[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 1, 2, 2, 4, 5, 6, 7},
    {3, 1, 3, 3, 5, 5, 6, 7}, {4, 1, 4, 5, 4, 5, 6, 7}, {5, 1, 5, 5, 5, 5, 6, 7},
    {6, 1, 6, 6, 6, 6, 6, 7}, {7, 1, 7, 7, 7, 7, 6, 7},
};

// Merges a mark into what the cell already holds. Start and target bits survive from either side,
// the kind comes from the table (3 then 4 gives 5, and 1 stays 1 whatever follows), and other bits
// are dropped.
void MarkCell(RouteEngine& e, int x, int y, BYTE kind) {
  if (!e.InArray(x, y)) return;
  BYTE& cell = e.At(x, y);
  cell = static_cast<BYTE>(((cell | kind) & (kRouteTargetBit | kRouteStartBit)) |
                           kCombine[cell & kRouteKindMask][kind & kRouteKindMask]);
}

// Adds the target bit and leaves the kind alone. Column 0, row 0 and start cells are skipped, so a
// point clamped to the left or top edge sets no target.
void SetTargetCell(RouteEngine& e, int x, int y) {
  if (!e.InArray(x, y) || x == 0 || y == 0) return;
  BYTE& cell = e.At(x, y);
  if (cell & kRouteStartBit) return;
  cell |= kRouteTargetBit;
}

// Zeroes the whole cell, start and target bits included. A cell stores only the merged result, so
// clearing one object also removes what others marked there.
void ClearCell(RouteEngine& e, int x, int y) {
  if (!e.InArray(x, y) || e.OnRing(x, y)) return;
  e.At(x, y) = 0;
}

// Integer Bresenham: the start cell first, then one cell per step along the
// longer axis (the vertical one on a tie).
template <class Visit>
void VisitLine(int x0, int y0, int x1, int y1, Visit visit) {
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x1 < x0 ? -1 : 1;
  const int sy = y1 < y0 ? -1 : 1;
  int x = x0;
  int y = y0;
  visit(x, y);
  if (dx > dy) {
    // From (0,0) to (4,2) the error starts at 2 and drops by 2 per step; it goes below zero at x =
    // 2 and x = 4, giving (0,0), (1,0), (2,1), (3,1), (4,2).
    int error = dx / 2;
    for (int i = 0; i < dx; ++i) {
      x += sx;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
      visit(x, y);
    }
  } else {
    int error = dy / 2;
    for (int i = 0; i < dy; ++i) {
      y += sy;
      error -= dx;
      if (error < 0) {
        x += sx;
        error += dy;
      }
      visit(x, y);
    }
  }
}

// The four border lines of a box in their drawing order.
template <class Visit>
void VisitOutline(int x0, int y0, int x1, int y1, Visit visit) {
  // Neighbouring lines share a corner, so visit must tolerate being called twice for the same
  // cell.
  VisitLine(x0, y0, x1, y0, visit);
  VisitLine(x1, y0, x1, y1, visit);
  VisitLine(x1, y1, x0, y1, visit);
  VisitLine(x0, y1, x0, y0, visit);
}

// Every cell of the box. Marking is idempotent, so one visit per cell
// leaves the same cells as drawing the shrinking outlines row by row.
template <class Visit>
void VisitFilled(int x0, int y0, int x1, int y1, Visit visit) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) visit(x, y);
}

}  // namespace

RouteEngine& TheRouteEngine() {
  static RouteEngine engine;
  return engine;
}

// Bounds are inclusive and clamped to 1 through width + 1 and height + 1, so loops over the window
// stay inside the array.
void RouteEngine::SetWindow(int x0, int y0, int x1, int y1) {
  windowX0 = std::max(x0, 1);
  windowY0 = std::max(y0, 1);
  windowX1 = std::min(x1, width + 1);
  windowY1 = std::min(y1, height + 1);
}

void RouteEngine::Free() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<BYTE>().swap(cells);
  queue.FreeAll();
  width = 0;
  height = 0;
  // First bound above last: an empty window, over which loops do nothing.
  windowX0 = windowY0 = 1;
  windowX1 = windowY1 = 0;
  searchMarks = FALSE;
  owner = nullptr;
}

CRouteGrid::CRouteGrid() {
  LoadCosts(GetPreferences());
}

// Frees the engine only when this grid owns it, so destroying an older grid leaves the current
// owner's cells alone.
CRouteGrid::~CRouteGrid() {
  RouteEngine& e = TheRouteEngine();
  if (e.owner == this) e.Free();
}

// The owner's state counts too, because taking the engine from a busy grid would free cells still
// in use.
BOOL CRouteGrid::EngineBusy() const {
  const RouteEngine& e = TheRouteEngine();
  return m_busy || (e.owner != nullptr && e.owner->IsBusy());
}

BOOL CRouteGrid::IsValid() const {
  return !m_invalid && TheRouteEngine().owner == this;
}

// When busy, returns FALSE and changes nothing. When the frame is too large or memory runs out,
// the engine has already been emptied, so the previous grid is lost as well. A 2500 by 1000 frame
// at pitch 50 gives 50 by 20 cells, stored as 52 by 22 with the ring.
BOOL CRouteGrid::Create(CVlRect frame, int gridStep, CPoint point) {
  if (EngineBusy()) return FALSE;
  RouteEngine& e = TheRouteEngine();
  const CDrawPoint& a = frame.GetPoint(0);
  const CDrawPoint& b = frame.GetPoint(2);
  const LONGLONG left = std::min(a.x, b.x);
  const LONGLONG top = std::min(a.y, b.y);
  const LONGLONG pitch = std::max(gridStep, kMinPitch);
  const LONGLONG width = (std::max<LONGLONG>(a.x, b.x) - left) / pitch;
  const LONGLONG height = (std::max<LONGLONG>(a.y, b.y) - top) / pitch;
  // The bucket count comes from the costs held before they are reloaded.
  const DWORD buckets = RouteBucketCount(e.costs);

  e.Free();
  m_invalid = 1;
  if (width > kMaxCellsPerAxis || height > kMaxCellsPerAxis ||
      (width + 2) * (height + 2) > kMaxCells)
    return FALSE;
  try {
    e.cells.assign(static_cast<size_t>((width + 2) * (height + 2)), 0);
  } catch (const std::bad_alloc&) {
    e.Free();
    return FALSE;
  }
  m_pitch = static_cast<int>(pitch);
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  m_originX = static_cast<LONG>(left);
  m_originY = static_cast<LONG>(top);
  e.width = m_width;
  e.height = m_height;
  // Must precede ClearAll, which returns at once unless this grid is the owner.
  e.owner = this;
  e.queue.SetBucketCount(buckets);
  ClearAll();
  m_invalid = 0;
  LoadCosts(GetPreferences());
  CPoint start = point;
  SetStart(start, TRUE);
  return TRUE;
}

void CRouteGrid::Release() {
  if (EngineBusy()) return;
  RouteEngine& e = TheRouteEngine();
  if (e.owner == this) e.Free();
  m_invalid = 1;
}

// Tests the owner rather than IsValid, because Create calls it while m_invalid is still set.
void CRouteGrid::ClearAll() {
  RouteEngine& e = TheRouteEngine();
  if (e.owner != this || EngineBusy()) return;
  std::fill(e.cells.begin(), e.cells.end(), 0);
  for (int x = 0; x < e.width + 2; ++x) e.At(x, 0) = e.At(x, e.height + 1) = CellBlocked;
  for (int y = 0; y < e.height + 2; ++y) e.At(0, y) = e.At(e.width + 1, y) = CellBlocked;
  e.searchMarks = FALSE;
  // Every cell a search can settle; a window that left out the last column
  // and row would keep stale arrival codes there for the next search.
  e.SetWindow(1, 1, e.width + 1, e.height + 1);
}

// Removes only the arrival bits, and only inside the window, so the window must cover the cells a
// search wrote to.
void CRouteGrid::ClearSearchMarks() {
  if (!IsValid() || EngineBusy()) return;
  RouteEngine& e = TheRouteEngine();
  for (int y = e.windowY0; y <= e.windowY1; ++y)
    for (int x = e.windowX0; x <= e.windowX1; ++x) e.At(x, y) &= ~kRouteArrivalMask;
  e.searchMarks = FALSE;
}

// Resets the whole cell, so its kind goes with the target bit. Cells that are both target and
// start stay as they are.
void CRouteGrid::ClearTargets() {
  if (!IsValid() || EngineBusy()) return;
  RouteEngine& e = TheRouteEngine();
  for (int y = 1; y <= e.height; ++y)
    for (int x = 1; x <= e.width; ++x) {
      BYTE& cell = e.At(x, y);
      if ((cell & kRouteTargetBit) && !(cell & kRouteStartBit)) cell = 0;
    }
}

// Mirror of ClearTargets: a cell carrying both bits is kept here too.
void CRouteGrid::ClearStarts() {
  if (!IsValid() || EngineBusy()) return;
  RouteEngine& e = TheRouteEngine();
  for (int y = 1; y <= e.height; ++y)
    for (int x = 1; x <= e.width; ++x) {
      BYTE& cell = e.At(x, y);
      if ((cell & kRouteStartBit) && !(cell & kRouteTargetBit)) cell = 0;
    }
}

// After a reset the next 1001 calls see 0 to 1000; the 1002nd sees 1001, pumps if enabled and
// starts over. Pumping can run other handlers, so callers finish their cell work first and the
// next call tests IsValid afresh.
void CRouteGrid::CountOperation() {
  const WORD before = m_operations++;
  if (before > 1000) {
    if (m_pumping) Shell().PumpWaitingMessages();
    m_operations = 0;
  }
}

void CRouteGrid::MarkKind(const CPoint& point, BYTE kind) {
  if (!IsValid()) return;
  int x, y;
  PointToCell(point.x, point.y, x, y);
  MarkCell(TheRouteEngine(), x, y, kind);
  CountOperation();
}

void CRouteGrid::MarkPoint(const CPoint& point) {
  MarkKind(point, CellPoint);
}

void CRouteGrid::MarkHorizontalPinExit(const CPoint& point) {
  MarkKind(point, CellPinExitH);
}

void CRouteGrid::MarkVerticalPinExit(const CPoint& point) {
  MarkKind(point, CellPinExitV);
}

void CRouteGrid::MarkTarget(const CPoint& point) {
  if (!IsValid()) return;
  int x, y;
  PointToCell(point.x, point.y, x, y);
  SetTargetCell(TheRouteEngine(), x, y);
  CountOperation();
}

void CRouteGrid::LineCells(const CVlLine& line, int& x0, int& y0, int& x1, int& y1) const {
  const CDrawPoint& a = line.GetPoint(0);
  const CDrawPoint& b = line.GetPoint(1);
  PointToCell(a.x, a.y, x0, y0);
  PointToCell(b.x, b.y, x1, y1);
}

// Points 0 and 2 are taken as opposite corners; they may come in either order.
void CRouteGrid::RectangleCells(const CVlRect& rect, int& x0, int& y0, int& x1, int& y1) const {
  const CDrawPoint& a = rect.GetPoint(0);
  const CDrawPoint& b = rect.GetPoint(2);
  PointToCell(a.x, a.y, x0, y0);
  PointToCell(b.x, b.y, x1, y1);
}

void CRouteGrid::MarkSegment(const CVlLine& line, BYTE kind) {
  if (!IsValid()) return;
  RouteEngine& e = TheRouteEngine();
  int x0, y0, x1, y1;
  LineCells(line, x0, y0, x1, y1);
  // kRouteMarkTarget asks for the target bit and is not passed to the combining table.
  if (kind == kRouteMarkTarget)
    VisitLine(x0, y0, x1, y1, [&e](int x, int y) { SetTargetCell(e, x, y); });
  else
    VisitLine(x0, y0, x1, y1, [&e, kind](int x, int y) { MarkCell(e, x, y, kind); });
  CountOperation();
}

// The ends are marked again as points after the line, so the table merges CellPoint onto the
// outline already there.
void CRouteGrid::MarkWire(const CVlLine& line) {
  MarkSegment(line, CellOutline);
  MarkPoint(line.GetPoint(0));
  MarkPoint(line.GetPoint(1));
}

void CRouteGrid::MarkRectangle(const CVlRect& rect, BYTE kind, BOOL filled) {
  if (!IsValid()) return;
  RouteEngine& e = TheRouteEngine();
  int x0, y0, x1, y1;
  RectangleCells(rect, x0, y0, x1, y1);
  auto mark = [&e, kind](int x, int y) { MarkCell(e, x, y, kind); };
  if (filled)
    VisitFilled(x0, y0, x1, y1, mark);
  else
    VisitOutline(x0, y0, x1, y1, mark);
  CountOperation();
}

void CRouteGrid::ClearPoint(const CPoint& point) {
  if (!IsValid()) return;
  int x, y;
  PointToCell(point.x, point.y, x, y);
  ClearCell(TheRouteEngine(), x, y);
  CountOperation();
}

void CRouteGrid::ClearSegment(const CVlLine& line) {
  if (!IsValid()) return;
  RouteEngine& e = TheRouteEngine();
  int x0, y0, x1, y1;
  LineCells(line, x0, y0, x1, y1);
  VisitLine(x0, y0, x1, y1, [&e](int x, int y) { ClearCell(e, x, y); });
  CountOperation();
}

void CRouteGrid::ClearWire(const CVlLine& line) {
  ClearSegment(line);
  ClearPoint(line.GetPoint(0));
  ClearPoint(line.GetPoint(1));
}

void CRouteGrid::ClearRectangle(const CVlRect& rect, BOOL filled) {
  if (!IsValid()) return;
  RouteEngine& e = TheRouteEngine();
  int x0, y0, x1, y1;
  RectangleCells(rect, x0, y0, x1, y1);
  auto clear = [&e](int x, int y) { ClearCell(e, x, y); };
  if (filled)
    VisitFilled(x0, y0, x1, y1, clear);
  else
    VisitOutline(x0, y0, x1, y1, clear);
  CountOperation();
}

// Rounds to the nearest grid point: with origin 100 and pitch 50, x = 174 gives cell 1 and 175
// gives cell 2. Points outside the frame are clamped to its edge cells, not rejected, and the
// result never reaches the ring at width + 1.
void CRouteGrid::PointToCell(int x, int y, int& cx, int& cy) const {
  const LONGLONG half = m_pitch / 2;
  const LONGLONG gx = (LONGLONG(x) + half - m_originX) / m_pitch;
  const LONGLONG gy = (LONGLONG(y) + half - m_originY) / m_pitch;
  cx = static_cast<int>(std::clamp<LONGLONG>(gx, 0, m_width));
  cy = static_cast<int>(std::clamp<LONGLONG>(gy, 0, m_height));
}

// Returns the grid point, not the original one: with those numbers 175 comes back as 200. Cell
// numbers are not clamped here.
void CRouteGrid::CellToPoint(int cx, int cy, CPoint& point) const {
  point.x = static_cast<LONG>(LONGLONG(cx) * m_pitch + m_originX);
  point.y = static_cast<LONG>(LONGLONG(cy) * m_pitch + m_originY);
}

CPreferences& CRouteGrid::GetPreferences() const {
  return Shell().Preferences();
}

// Returns 0 for an invalid grid or a position outside the array, which a caller cannot tell from
// an unmarked cell.
BYTE CRouteGrid::GetCell(int x, int y) const {
  const RouteEngine& e = TheRouteEngine();
  if (!IsValid() || !e.InArray(x, y)) return 0;
  return e.At(x, y);
}

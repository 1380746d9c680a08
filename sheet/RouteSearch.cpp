/*
 * Searches the routing grid from a start cell and reads the result back as a list of bend points.
 * SetStart seeds the bucket queue, Search takes the nodes out by cost and has Expand settle each
 * cell and queue its neighbours, and GetPath follows the arrival codes left in the cells back to
 * the start. The cells of the one process-wide RouteEngine carry the result from step to step. A
 * search uses up its seed, so SetStart without testOnly comes before each Search, and GetPath
 * before the codes are cleared or the start moves.
 */
#include "sheet/RouteSearch.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "sheet/RouteGrid.h"

namespace {

// Directions in the order a node tries them: +y, +x, -y, -x.
constexpr int kDx[4] = {0, 1, 0, -1};
// Odd indexes move in x and even ones in y, which Expand relies on when it tests i & 1. The
// columns of kStepClass and the entries of kArrivalOf follow the same order.
constexpr int kDy[4] = {1, 0, -1, 0};
// The arrival code a move writes names the way back: stepping back from
// code c goes in direction c - 1.
constexpr BYTE kArrivalOf[4] = {3, 4, 1, 2};

// Step class by the kind of the cell entered (row) and the direction.
// 0 no entry, 1 plain, 2 crossing, 3 point cell, 4 and 5 pin left across
// its exit direction.
constexpr BYTE kStepClass[8][4] = {
    {1, 1, 1, 1}, {0, 0, 0, 0}, {2, 2, 2, 2}, {2, 0, 2, 0},
    {0, 2, 0, 2}, {3, 3, 3, 3}, {4, 1, 4, 1}, {1, 5, 1, 5},
};

// Stands for a distance not found in GetPath, so it must stay above every real cell distance.
constexpr int kNotFound = 100000;

int ClampInt(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

bool IsEndKind(BYTE kind) {
  return kind == CellPoint || kind == CellPinExitH || kind == CellPinExitV;
}

BYTE ArrivalOf(BYTE cell) {
  return static_cast<BYTE>((cell & kRouteArrivalMask) >> 4);
}

// A start that is also a target fails this test, which is why callers compare with m_startX and
// m_startY as well.
bool IsStartCell(BYTE cell) {
  return (cell & kRouteStartBit) && !(cell & kRouteTargetBit);
}

// Settles the node's cell and queues its neighbours.
void Expand(RouteEngine& e, const RouteNode& node) {
  // Several neighbours may queue the same cell. The first node taken settles it and the later ones
  // stop here.
  const BYTE cell = e.At(node.x, node.y);
  if (cell & kRouteArrivalMask) return;  // settled by a cheaper node
  const BYTE kind = cell & kRouteKindMask;
  const bool isStart = (node.cellBits & kRouteStartBit) != 0;
  bool turnY = false;
  bool turnX = false;
  int wayBack = -1;
  if (isStart) {
    // A first move across the preferred exit counts as a turn and pays pinExitCorner. Starts on
    // other kinds may leave in all directions without it.
    if (kind == CellFree || kind == CellPinExitH)
      turnY = true;
    else if (kind == CellPinExitV)
      turnX = true;
  } else {
    // Codes 1 and 3 mean the cell was entered moving in y, so going on in x is a turn. Code 4 came
    // from a +x move, and its way back is direction 3, -x.
    const BYTE arrival = ArrivalOf(node.cellBits);
    wayBack = arrival - 1;
    if (arrival == 1 || arrival == 3)
      turnX = true;
    else
      turnY = true;
  }
  // Points and pins end a path; they are never passed through.
  const bool spreads = isStart || !IsEndKind(kind);
  const RouteCosts& costs = e.costs;
  for (int i = 0; spreads && i < 4; ++i) {
    if (i == wayBack) continue;
    const int nx = node.x + kDx[i];
    const int ny = node.y + kDy[i];
    // Both borders: the ring normally stops the search, but the array bound
    // is what must never be crossed.
    if (!e.InArray(nx, ny)) continue;
    const BYTE next = e.At(nx, ny);
    if (next & kRouteArrivalMask) continue;
    // No path is cheaper through its own start.
    if (next & kRouteStartBit) continue;
    // The limit is tested before the move, not after it: with maxCorners 3 a node with 3 turns
    // still spreads and may make a fourth, while a node with 4 queues nothing.
    if (node.turns > costs.maxCorners) continue;
    const BYTE stepClass = kStepClass[next & kRouteKindMask][i];
    if (stepClass == 0) continue;
    const bool inX = (i & 1) != 0;
    DWORD cost = 0;
    // A target costs only its step and corner, and it skips the flood test below, so a point
    // marked as target can be entered. Step class 0 was refused before this, target or not.
    if (next & kRouteTargetBit) {
      cost = 0;
    } else if (stepClass == 2) {
      cost = costs.crossPath;
    } else if (stepClass == 4 || stepClass == 5) {
      cost = costs.pinExitCorner;
    } else if (stepClass == 3) {
      if (!e.flood) continue;
      if (kind == CellWireH && inX) continue;
      if (kind == CellWireV && !inX) continue;
    }
    // With the default costs a plain step costs 2, and 2 + 30 = 32 when it turns a corner.
    cost += inX ? costs.xStep : costs.yStep;
    const bool turn = inX ? turnX : turnY;
    if (turn) cost += isStart ? costs.pinExitCorner : costs.corner;
    // The neighbour's cell stays unwritten until its node is taken, so a cheaper way found in the
    // meantime can still win it.
    e.queue.Add(nx, ny, static_cast<signed char>(node.turns + (turn ? 1 : 0)), stepClass,
                static_cast<BYTE>((kArrivalOf[i] << 4) | (next & kRouteKindMask)), cost);
  }
  // Storing the arrival code is what settles the cell. The start node has no code; its start bit
  // keeps neighbours from entering it instead.
  e.At(node.x, node.y) =
      static_cast<BYTE>((cell & (kRouteTargetBit | kRouteStartBit)) | node.cellBits);
}

// Expand takes any arrival code for a settled cell, so old codes would stop a new search. Kinds,
// targets and starts survive.
void ClearArrivalCodes(RouteEngine& e) {
  for (int y = e.windowY0; y <= e.windowY1; ++y)
    for (int x = e.windowX0; x <= e.windowX1; ++x) e.At(x, y) &= ~kRouteArrivalMask;
  e.searchMarks = FALSE;
}

}  // namespace

// --- Costs ---

RouteCosts RouteCostsFromPreferences(const CPreferences& preferences) {
  RouteCosts costs;
  costs.xStep = static_cast<DWORD>(ClampInt(preferences.XStepCost, 1, 10));
  costs.yStep = static_cast<DWORD>(ClampInt(preferences.YStepCost, 1, 10));
  costs.corner = static_cast<DWORD>(ClampInt(preferences.CornerCost, 2, 50));
  costs.crossPath = static_cast<DWORD>(ClampInt(preferences.CrossPathCost, 2, 50));
  costs.maxCorners = ClampInt(preferences.MaxCorners, 3, 50);
  // With steps of 2 and a corner of 30 this gives 30 + 2 * 2 + 1 = 35, one more than a corner and
  // two steps; without the preference it stays 30.
  costs.pinExitCorner = preferences.OrthoPinConnectCost
                            ? costs.corner + 2 * std::max(costs.xStep, costs.yStep) + 1
                            : costs.corner;
  return costs;
}

DWORD RouteBucketCount(const RouteCosts& costs) {
  return std::max(
      {costs.xStep, costs.yStep, costs.pinExitCorner, costs.corner, costs.crossPath, DWORD(1)});
}

// --- Queue ---

void CRouteQueue::SetBucketCount(DWORD buckets) {
  // The queued nodes must return to the pool first, because assign drops the only pointers to
  // them.
  Empty();
  m_buckets.assign(std::max<DWORD>(buckets, 1), Bucket{});
  m_current = 0;
}

// Takes a node from the free list, refilling it with a block of 200 when empty. Growing m_blocks
// moves only the owning pointers, so node addresses stay valid.
RouteNode* CRouteQueue::NewNode() {
  if (m_free == nullptr) {
    auto block = std::make_unique<RouteNode[]>(kBlockNodes);
    for (int i = 0; i < kBlockNodes; ++i) {
      block[i].next = m_free;
      m_free = &block[i];
    }
    m_blocks.push_back(std::move(block));
  }
  RouteNode* node = m_free;
  m_free = node->next;
  return node;
}

void CRouteQueue::Add(int x, int y, signed char turns, BYTE stepClass, BYTE cellBits, DWORD cost) {
  if (m_buckets.empty()) SetBucketCount(1);
  const DWORD n = GetBucketCount();
  // A cost of n would wrap round to the current bucket and leave as if it were free.
  if (cost > n - 1) cost = n - 1;
  // With 35 buckets, current index 30 and cost 10, the sum 40 wraps to bucket 5.
  DWORD index = m_current + cost;
  if (index >= n) index -= n;
  RouteNode* node = NewNode();
  node->next = nullptr;
  node->x = x;
  node->y = y;
  node->turns = turns;
  node->stepClass = stepClass;
  node->cellBits = cellBits;
  Bucket& bucket = m_buckets[index];
  if (bucket.tail)
    bucket.tail->next = node;
  else
    bucket.head = node;
  bucket.tail = node;
}

// Moves on to the next filled bucket and stays there, so costs added afterwards count from the
// taken node. When all are empty, the index makes one full round and ends where it began.
RouteNode* CRouteQueue::Take() {
  const DWORD n = GetBucketCount();
  for (DWORD advanced = 0; n && advanced <= n; ++advanced) {
    Bucket& bucket = m_buckets[m_current];
    if (RouteNode* node = bucket.head) {
      bucket.head = node->next;
      if (!bucket.head) bucket.tail = nullptr;
      node->next = nullptr;
      return node;
    }
    if (advanced < n) m_current = m_current + 1 == n ? 0 : m_current + 1;
  }
  return nullptr;
}

void CRouteQueue::Recycle(RouteNode* node) {
  if (!node) return;
  node->next = m_free;
  m_free = node;
}

void CRouteQueue::Empty() {
  for (Bucket& bucket : m_buckets) {
    while (RouteNode* node = bucket.head) {
      bucket.head = node->next;
      Recycle(node);
    }
    bucket.tail = nullptr;
  }
  m_current = 0;
}

// Nodes still queued or held by a caller die with their blocks, so the bucket and free-list
// pointers are dropped first. The bucket count stays.
void CRouteQueue::FreeAll() {
  for (Bucket& bucket : m_buckets) bucket = Bucket{};
  m_free = nullptr;
  m_blocks.clear();
  m_current = 0;
}

BOOL CRouteQueue::IsEmpty() const {
  for (const Bucket& bucket : m_buckets)
    if (bucket.head) return FALSE;
  return TRUE;
}

// --- The search on the grid ---

void CRouteGrid::LoadCosts(const CPreferences& preferences) {
  // Costs and the flood switch must not change under a running search.
  if (EngineBusy()) return;
  RouteEngine& e = TheRouteEngine();
  e.costs = RouteCostsFromPreferences(preferences);
  e.flood = FALSE;
}

void CRouteGrid::SetFlood(BOOL flood) {
  // LoadCosts clears this switch, so set it after loading costs.
  if (EngineBusy()) return;
  TheRouteEngine().flood = flood ? TRUE : FALSE;
}

BOOL CRouteGrid::IsUsableStartCell(int x, int y, BOOL ownCell) const {
  if (!IsValid() || x < 0 || y < 0 || x > m_width || y > m_height) return FALSE;
  const RouteEngine& e = TheRouteEngine();
  const BYTE kind = e.At(x, y) & kRouteKindMask;
  if (kind == CellBlocked) return FALSE;
  if (kind == CellFree) return TRUE;
  if (!ownCell) return FALSE;
  if (kind == CellOutline || kind == CellWireH || kind == CellWireV) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  // A point or pin is a start only when the path can leave it.
  auto kindAt = [&e](int cx, int cy) { return e.At(cx, cy) & kRouteKindMask; };
  // A vertical wire can be crossed sideways and a horizontal one up or down. A point with
  // horizontal wires left and right and blocked cells above and below is therefore no start.
  const auto sideOpen = [](BYTE k) { return k == CellFree || k == CellOutline || k == CellWireV; };
  const auto endOpen = [](BYTE k) { return k == CellFree || k == CellOutline || k == CellWireH; };
  return sideOpen(kindAt(x - 1, y)) || sideOpen(kindAt(x + 1, y)) || endOpen(kindAt(x, y + 1)) ||
         endOpen(kindAt(x, y - 1));
}

void CRouteGrid::SetStart(CPoint& point, BOOL testOnly) {
  if (!IsValid()) return;
  int cx, cy;
  PointToCell(point.x, point.y, cx, cy);
  int x = cx;
  int y = cy;
  // Looks outward one cell at a time in the order left, right, lower y, higher y, so the first of
  // equally near cells wins. Cells outside the grid fail the test, and the loop ends once all four
  // arms have left it.
  if (!IsUsableStartCell(cx, cy, TRUE)) {
    for (int k = 1;; ++k) {
      const int l = cx - k, r = cx + k, d = cy - k, u = cy + k;
      if (l < 0 && d < 0 && r > m_width && u > m_height) break;  // keep the own cell
      if (IsUsableStartCell(l, cy, FALSE)) {
        x = l;
        break;
      }
      if (IsUsableStartCell(r, cy, FALSE)) {
        x = r;
        break;
      }
      if (IsUsableStartCell(cx, d, FALSE)) {
        y = d;
        break;
      }
      if (IsUsableStartCell(cx, u, FALSE)) {
        y = u;
        break;
      }
    }
  }
  CellToPoint(x, y, point);
  m_startX = x;
  m_startY = y;
  // A test still moves the point and records the start cell, but leaves the cells and the queue
  // alone.
  if (testOnly) return;
  RouteEngine& e = TheRouteEngine();
  e.At(x, y) |= kRouteStartBit;
  e.queue.Add(x, y, 0, 1, kRouteStartBit, 0);
}

int CRouteGrid::Search(CPoint* end, CRouteDiagnosticsView* view) {
  if (!IsValid()) return 1;
  RouteEngine& e = TheRouteEngine();
  // Pumping messages and the step dialog can let other code run in the middle of the search; the
  // busy flag keeps it from changing the engine.
  CRouteGridBusyScope busy(*this);
  // Arrival codes of an earlier search go first, busy or not.
  if (e.searchMarks) ClearArrivalCodes(e);
  WORD counter = 0;
  bool reached = false;
  int targetX = 0;
  int targetY = 0;
  try {
    while (RouteNode* node = e.queue.Take()) {
      // Counts every node taken, also those whose cell was already settled, and pumps once in
      // 10002 nodes.
      if (counter++ > 10000) {
        if (m_pumping) Shell().PumpWaitingMessages();
        counter = 0;
      }
      const int x = node->x;
      const int y = node->y;
      Expand(e, *node);
      // Recycled only after Expand, which still reads the node while it draws new ones from the
      // pool. The position was copied because the node may be reused from here on.
      e.queue.Recycle(node);
      if (view && view->IsShowRouting() && view->IsStepRouting()) {
        // After NO, the next 100 nodes only count down before the question comes again; CANCEL
        // ends stepping.
        if (view->GetRouteSkipCount() > 0) {
          view->SetRouteSkipCount(view->GetRouteSkipCount() - 1);
        } else {
          view->SetRouteSkipCount(0);
          view->ShowRoutingGridNow();
          const int answer = Shell().MessageBox("YES = Do next\nNO = skip 100\nCANCEL = Skip rest",
                                                MB_YESNOCANCEL);
          if (answer == IDNO)
            view->SetRouteSkipCount(100);
          else if (answer == IDCANCEL)
            view->SetStepRouting(FALSE);
        }
      }
      const BYTE cell = e.At(x, y);
      // A start that is itself marked as a target does not end the search.
      if ((cell & kRouteTargetBit) && !(cell & kRouteStartBit)) {
        reached = true;
        targetX = x;
        targetY = y;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of node memory: the search ends with what it has settled.
  }
  // Leftover nodes must not leak into the next search, and the flag makes that search clear the
  // codes written by this one.
  e.queue.Empty();
  e.searchMarks = TRUE;
  if (reached && end) CellToPoint(targetX, targetY, *end);
  return 1;
}

// A path may end on a settled free cell, on the start, or on the asked cell itself if settled.
// Wires and outlines that the search merely crossed do not count.
BOOL CRouteGrid::IsReachedEnd(int x, int y, int ownX, int ownY) const {
  const RouteEngine& e = TheRouteEngine();
  if (!e.InArray(x, y)) return FALSE;
  const BYTE cell = e.At(x, y);
  // Every path begins at the start, so it is where a path may end too.
  if (IsStartCell(cell) || (x == m_startX && y == m_startY)) return TRUE;
  if (!(cell & kRouteArrivalMask)) return FALSE;
  return (cell & kRouteKindMask) == CellFree || (x == ownX && y == ownY);
}

// Walks one straight run back and stops at the start or where the code changes, which is a bend.
// From (7,4) with code 4 through (6,4) with code 4 to (5,4) with code 1, it stops at (5,4) and the
// next run goes +y. Returns whether it moved.
BOOL CRouteGrid::TraceStep(int& x, int& y, int& code, BOOL& notStart) const {
  const RouteEngine& e = TheRouteEngine();
  const int fromX = x;
  const int fromY = y;
  if (code == 0) {
    code = ArrivalOf(e.At(x, y));
    notStart = !(x == m_startX && y == m_startY);
    return FALSE;
  }
  // Codes point back to cells settled earlier, so the walk ends; the limit
  // only guards against a grid changed since the search.
  const size_t limit = e.cells.size();
  for (size_t steps = 0; steps < limit; ++steps) {
    const int nx = x + kDx[code - 1];
    const int ny = y + kDy[code - 1];
    if (!e.InArray(nx, ny)) break;
    x = nx;
    y = ny;
    const BYTE cell = e.At(x, y);
    if (IsStartCell(cell) || (x == m_startX && y == m_startY)) break;
    if (ArrivalOf(cell) != code) break;
  }
  code = ArrivalOf(e.At(x, y));
  notStart = !(x == m_startX && y == m_startY) && !IsStartCell(e.At(x, y));
  return x != fromX || y != fromY;
}

void CRouteGrid::GetPath(CPoint& end, std::vector<CPoint>& path) {
  path.clear();
  if (!IsValid()) return;
  int ownX, ownY;
  PointToCell(end.x, end.y, ownX, ownY);
  // The ring cells at 0 are no path ends, so the looking begins inside it; ownX and ownY keep the
  // unclamped cell.
  int x = ClampInt(ownX, 1, std::max(m_width, 1));
  int y = ClampInt(ownY, 1, std::max(m_height, 1));
  const int sx = m_startX;
  const int sy = m_startY;
  auto reached = [&](int cx, int cy) { return IsReachedEnd(cx, cy, ownX, ownY); };

  int right = kNotFound, down = kNotFound, left = kNotFound, up = kNotFound;
  for (int k = 0; x + k <= m_width; ++k)
    if (reached(x + k, y)) {
      right = k;
      break;
    }
  for (int k = 0; y + k <= m_height; ++k)
    if (reached(x, y + k)) {
      down = k;
      break;
    }
  for (int cx = x; cx >= 0; --cx)
    if (reached(cx, y)) {
      // A hit in column 0 ends the scan without counting; row 0 is treated alike below.
      if (cx >= 1) left = x - cx;
      break;
    }
  for (int cy = y; cy >= 0; --cy)
    if (reached(x, cy)) {
      if (cy >= 1) up = y - cy;
      break;
    }

  const int m = std::min({right, down, left, up});
  if (m < kNotFound) {
    enum { kNone, kRight, kLeft, kDown, kUp } choice = kNone;
    int cx = x, cy = y;
    if (right == m) {
      choice = kRight;
      cx = x + m;
    }
    // Among equal distances the cell nearer the start along its own axis wins. From x 5 with m 2
    // and the start at x 1, left gives |3 - 1| = 2 against |7 - 1| = 6 for right, so left is
    // taken.
    if (left == m && (choice == kNone || std::abs((x - m) - sx) < std::abs((x + m) - sx))) {
      choice = kLeft;
      cx = x - m;
    }
    if (down == m && (choice == kNone || std::abs((y + m) - sy) < std::abs(cx - sx))) {
      choice = kDown;
      cx = x;
      cy = y + m;
    }
    if (up == m) {
      const bool horizontal = choice == kRight || choice == kLeft;
      if (choice == kNone || (horizontal && std::abs((y - m) - sy) < std::abs(cx - sx)) ||
          (choice == kDown && std::abs((y - m) - sy) < std::abs((y + m) - sy))) {
        choice = kUp;
        cx = x;
        cy = y - m;
      }
    }
    x = cx;
    y = cy;
  } else {
    // Nothing reached along the row or column: walk toward the start.
    auto walkRow = [&](int atY, int& found) {
      for (int cx = x; cx != sx; cx += sx > x ? 1 : -1)
        if (reached(cx, atY)) {
          found = cx;
          return true;
        }
      return false;
    };
    auto walkColumn = [&](int atX, int& found) {
      for (int cy = y; cy != sy; cy += sy > y ? 1 : -1)
        if (reached(atX, cy)) {
          found = cy;
          return true;
        }
      return false;
    };
    int newX = x, newY = y;
    bool foundX, foundY;
    if (std::abs(sx - x) < std::abs(sy - y)) {
      foundX = walkRow(y, newX);
      foundY = walkColumn(newX, newY);
    } else {
      foundY = walkColumn(x, newY);
      foundX = walkRow(newY, newX);
    }
    // The start itself becomes the end. If it holds no arrival code, the path is that one point
    // twice.
    if (!foundX && !foundY) {
      newX = sx;
      newY = sy;
    }
    x = newX;
    y = newY;
  }

  CellToPoint(x, y, end);
  path.push_back(end);
  int code = ArrivalOf(TheRouteEngine().At(x, y));
  BOOL notStart = TRUE;
  CPoint point;
  if (x == sx && y == sy) {
    if (TraceStep(x, y, code, notStart) && notStart) {
      CellToPoint(x, y, point);
      path.push_back(point);
    }
  } else {
    // Reaching the start ends the loop without adding it; the last lines add it once. A route with
    // one bend thus gives three points.
    while (TraceStep(x, y, code, notStart) && notStart) {
      CellToPoint(x, y, point);
      path.push_back(point);
    }
  }
  CellToPoint(x, y, point);
  path.push_back(point);
}

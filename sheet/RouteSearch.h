// The routing engine behind every CRouteGrid: the one cell array of the
// process, the bucket queue of the search with its node pool, and the
// router costs.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"

class CPreferences;
class CRouteGrid;

// The costs the search pays, loaded from the "Router" preferences.
struct RouteCosts {
  DWORD xStep = 2;
  DWORD yStep = 2;
  DWORD corner = 30;
  // A pin left across its exit direction, or a first move in y from a free
  // start: corner + 2 * max(xStep, yStep) + 1 with the 90-degree pin exit.
  DWORD pinExitCorner = 35;
  DWORD crossPath = 20;
  int maxCorners = 3;
};

// The one place where stored router settings are brought into the ranges
// that the options page allows (corner and cross path 2 to 50, steps 1 to
// 10, corners 3 to 50): costs out of range would size the bucket queue
// wildly, and a turn count beyond 126 would overflow the node's signed byte.
RouteCosts RouteCostsFromPreferences(const CPreferences& preferences);
// As many buckets as the largest single cost.
DWORD RouteBucketCount(const RouteCosts& costs);

struct RouteNode {
  RouteNode* next = nullptr;
  int x = 0;
  int y = 0;
  signed char turns = 0;
  BYTE stepClass = 0;
  // Written into the cell when the node is expanded: arrival code and kind,
  // or the start bit alone for the start node.
  BYTE cellBits = 0;
};

// A ring of FIFO buckets, one per cost value: a node queued with cost c
// leaves c buckets after the current one, so nodes of equal cost leave in
// the order they came. A cost of n or more is queued as n - 1.
class CRouteQueue {
 public:
  CRouteQueue() = default;
  CRouteQueue(const CRouteQueue&) = delete;
  CRouteQueue& operator=(const CRouteQueue&) = delete;

  // Empties the queue and sets the bucket count (at least 1).
  void SetBucketCount(DWORD buckets);
  DWORD GetBucketCount() const { return static_cast<DWORD>(m_buckets.size()); }
  DWORD GetCurrentIndex() const { return m_current; }

  // Queues a copy of the node's fields.
  void Add(int x, int y, signed char turns, BYTE stepClass, BYTE cellBits, DWORD cost);
  // The next node, or null when every bucket is empty. Hand it back with
  // Recycle.
  RouteNode* Take();
  void Recycle(RouteNode* node);
  // Every queued node back to the pool; the current index to 0.
  void Empty();
  // Frees the node blocks too.
  void FreeAll();
  BOOL IsEmpty() const;
  int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }

 private:
  static constexpr int kBlockNodes = 200;
  struct Bucket {
    RouteNode* head = nullptr;
    RouteNode* tail = nullptr;
  };
  RouteNode* NewNode();

  std::vector<Bucket> m_buckets;
  DWORD m_current = 0;
  RouteNode* m_free = nullptr;
  std::vector<std::unique_ptr<RouteNode[]>> m_blocks;
};

// The process-wide engine state. Only CRouteGrid works on it.
struct RouteEngine {
  std::vector<BYTE> cells;  // (height + 2) rows of (width + 2) cells
  int width = 0;
  int height = 0;
  // The cells that clearing the search marks visits, inclusive.
  int windowX0 = 1;
  int windowY0 = 1;
  int windowX1 = 0;
  int windowY1 = 0;
  BOOL searchMarks = FALSE;
  RouteCosts costs;
  BOOL flood = FALSE;
  CRouteQueue queue;
  // The grid that built the cells; null when none is built.
  const CRouteGrid* owner = nullptr;

  bool InArray(int x, int y) const {
    return !cells.empty() && x >= 0 && y >= 0 && x < width + 2 && y < height + 2;
  }
  bool OnRing(int x, int y) const { return x == 0 || y == 0 || x == width + 1 || y == height + 1; }
  BYTE& At(int x, int y) {
    return cells[static_cast<size_t>(y) * static_cast<size_t>(width + 2) + x];
  }
  BYTE At(int x, int y) const {
    return cells[static_cast<size_t>(y) * static_cast<size_t>(width + 2) + x];
  }
  void SetWindow(int x0, int y0, int x1, int y1);
  void Free();
};

RouteEngine& TheRouteEngine();

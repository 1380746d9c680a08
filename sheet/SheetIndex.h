// Where a sheet's connection points and lines lie, so that an edit looks at
// its neighbourhood instead of the whole sheet.
//
// The plane is cut into square cells. A point is filed in the cell of its
// position; a wire or bus in every cell its box (widened by kLineMargin)
// covers, or, when that is more than kMaxLineCells cells, on a short list
// that every query reads. Queries answer candidates: the caller still
// applies its own exact test, so a candidate too many costs time, never a
// result.
//
// Order. Each filed point and line carries an order number that grows with
// the place it took at the end of its list (the sheet's point list, the
// object store); taking entries out of a list does not change the order of
// the rest, so sorting candidates by it gives the list order. Lists that
// are rebuilt as a whole are filed anew (ResetPoints, ResetLines).
//
// Upkeep. The sheet files points as they enter and leave its list, and
// lines as they enter and leave its store. A point re-files itself when it
// moves and leaves its index when it ends; a line does the same through
// LineMoved and LineEnded. While the store replays an undo step it moves
// objects without the sheet; the sheet then drops its line part
// (InvalidateLines) and files the store anew once the replay is over.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/qsgen/InlineList.h"

class CConnection;
class CUndoStorArray;
class CWire;

class CSheetIndex {
 public:
  static constexpr int kCellSize = 64;
  // A slanted line is hit within 2 units of its segment.
  static constexpr int kLineMargin = 4;
  static constexpr int kMaxLineCells = 256;

  // `points` is the sheet's point list, read when the point part has to be
  // filed anew.
  explicit CSheetIndex(const std::vector<CConnection*>* points) : m_list(points) {}
  ~CSheetIndex();
  CSheetIndex(const CSheetIndex&) = delete;
  CSheetIndex& operator=(const CSheetIndex&) = delete;

  // v + by, kept inside int.
  static int Widen(int v, int by) {
    const std::int64_t w = std::int64_t{v} + by;
    return static_cast<int>(w < INT32_MIN ? INT32_MIN : w > INT32_MAX ? INT32_MAX : w);
  }

  // Comparison runs: the sheets scan their lists as if there were no index
  // (the index is still kept up to date).
  static void SetBypassed(bool bypassed) { s_bypassed = bypassed; }
  static bool IsBypassed() { return s_bypassed; }

  // --- Points, in the order of the sheet's list ---
  // The point was appended to the list.
  void AddPoint(CConnection* point);
  // For a point the sheet is about to append: files it as AddPoint would
  // and answers TRUE, unless the index files it already (FALSE, nothing
  // done). PointOrder and AddPoint in one call, for a sheet read's points.
  bool AddPointIfUnfiled(CConnection* point);
  void RemovePoint(CConnection* point);
  void ResetPoints(const std::vector<CConnection*>& points);
  // Room for about `points` more points, so that filing them one by one
  // does not grow the cell table step by step.
  void ReservePoints(size_t points);
  // From the point itself.
  static void PointMoved(CConnection* point);
  static void PointEnded(CConnection* point);

  // Filed points inside the box (inclusive), in list order.
  void PointsIn(int minX, int minY, int maxX, int maxY, std::vector<CConnection*>& out);
  // The filed point at (x, y) that comes next after `order` in list order
  // (0 starts); `order` becomes its order. Null when there is none.
  CConnection* NextPointAt(int x, int y, std::uint64_t& order);
  // Every filed point at (x, y) that comes after `order` in list order,
  // with its order, in list order: one look at the cell where stepping
  // with NextPointAt looks once per point and once more.
  struct OrderedPoint {
    std::uint64_t order;
    CConnection* point;
  };
  void PointsAt(int x, int y, std::uint64_t order, std::vector<OrderedPoint>& out);
  int GetPointCount() const { return m_pointCount; }
  // Every filed point that another filed point lies exactly on, in no
  // particular order: one pass over the cells, for steps that would
  // otherwise ask the cell of each point in turn.
  void PointsSharingPlaces(std::vector<CConnection*>& out);
  // The order of a point filed here, that is listed by the sheet; 0 when it
  // is not.
  std::uint64_t PointOrder(const CConnection* point);

  // --- Lines (wires and buses of the store), in store order ---
  // The line was appended to the store.
  void AddLine(CWire* line);
  void RemoveLine(CWire* line);
  // Files every wire and bus of the store, in its order.
  void ResetLines(const CUndoStorArray& store);
  void InvalidateLines();
  // Filed lines that match the store the sheet last told of.
  bool LinesValid(int storeSize) const { return m_linesValid && storeSize == m_storeSize; }
  void NoteStoreSize(int storeSize) { m_storeSize = storeSize; }
  // From the line itself.
  static void LineMoved(const CWire* line);
  static void LineEnded(const CWire* line);

  // What LinesNear gives for the one place (x, y), read in the cell's own
  // list: it stays valid while no line is filed or unfiled. False when the
  // answer is more than one cell's list (lines are on the short list).
  bool LinesAtInPlace(int x, int y, std::span<CWire* const>& lines) const {
    if (!m_longLines.empty()) return false;
    // One cell, whose lines are in order already, each once.
    const LineList* slots = m_lineCells.Find(Key(CellOf(x), CellOf(y)));
    lines = slots != nullptr ? std::span<CWire* const>(slots->begin(), slots->size())
                             : std::span<CWire* const>();
    return true;
  }
  // Filed lines whose widened box meets the box, in store order.
  void LinesNear(int minX, int minY, int maxX, int maxY, std::vector<CWire*>& out) const;
  // The order of a filed line; 0 when it is not filed.
  std::uint64_t OrderOf(const CWire* line) const;
  int GetLineCount() const { return m_lineCount; }

  // Where a filed line is filed; the line keeps it (CWire::m_lineEntry).
  // Cell numbers are coordinates over kCellSize, so they fit 32 bits.
  struct CellRange {
    std::int32_t x0, y0, x1, y1;
    std::int64_t Count() const {
      return (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
    }
  };
  struct LineEntry {
    std::uint64_t order = 0;
    CellRange cells{0, 0, -1, -1};
    // A line of fewer than two points has no cells; one over too many
    // cells is not filed in them. Both are on the short list every query
    // reads.
    bool OnLongList() const {
      const std::int64_t count = cells.Count();
      return count == 0 || count > kMaxLineCells;
    }
  };

 private:
  using CellKey = std::uint64_t;
  // The point's position is kept beside it (the point re-files itself on
  // every move), so that a query tests it without reaching into the point;
  // its order only the point keeps (CConnection::m_indexOrder), read for
  // the hits alone.
  struct PointSlot {
    CConnection* point;
    int x;
    int y;
  };

  // A cell's list. Most cells hold one point, or a line or two (points lie
  // a cell or more apart, a wire meets another at its ends): those are
  // kept in the cell itself, so that a query reads the cell's slots where
  // it finds the cell, and filing a cell allocates nothing; a longer list
  // moves to the heap. Slots are plain values; a list moves only with its
  // cell.
  template <typename Slot, unsigned kInline>
  class SlotList : public InlineList<Slot, kInline> {
   public:
    SlotList() = default;
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;
    SlotList(SlotList&&) noexcept = default;
    SlotList& operator=(SlotList&&) noexcept = default;
    // Empties the list and gives back what it took from the heap.
    void clear() { this->Reset(); }
  };
  // A line with its order, as the short list and a query gather them.
  struct LineSlot {
    CWire* line;
    std::uint64_t order;
  };
  using PointList = SlotList<PointSlot, 1>;
  // A cell lists its lines in order, each keeping its order itself
  // (m_lineEntry): a cell takes 40 bytes, not 64, and the one query that
  // orders lines of several cells reads the lines it gives anyway.
  using LineList = SlotList<CWire*, 3>;

  // Cells by key. A sheet's points and lines lie thinly spread (a cell
  // every few along a wire), so only cells that hold something are kept:
  // side by side in pages that stay put, found by key through one
  // open-addressed table (linear probing, a run closed up again when a
  // cell empties) whose places hold a cell's number and bits of its hash,
  // so that a search compares keys only where the bits match. An emptied
  // cell takes the last one's place, so the cells stay dense. Filing
  // allocates only when a cell's list grows or a page is first used.
  template <typename List>
  class CellTable {
   public:
    CellTable() = default;
    CellTable(const CellTable&) = delete;
    CellTable& operator=(const CellTable&) = delete;
    // Inline: every query asks it for each cell it reads.
    List* Find(CellKey key) {
      if (m_count == 0) return nullptr;
      const std::uint32_t hash = HashOf(key);
      const size_t mask = m_places.size() - 1;
      const Place* places = m_places.data();
      const Place tag = TagOf(hash);
      for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Place place = places[i];
        if (place == kFree) return nullptr;
        if ((place & ~kCellMask) != tag) continue;
        Cell& cell = At(NumberOf(place));
        if (cell.key == key) return &cell.list;
      }
    }
    const List* Find(CellKey key) const { return const_cast<CellTable*>(this)->Find(key); }
    // The cell's list, a new empty one when the cell holds nothing. It
    // stays where it is until a cell is added or erased.
    List& operator[](CellKey key);
    // Room for `cells` cells without growing while they are filed.
    void Reserve(size_t cells);
    void Erase(CellKey key);
    // The cells that hold something.
    size_t size() const { return m_count; }
    // Grows each time adding a cell may have moved the others (erasing
    // always may).
    std::uint32_t Moves() const { return m_moves; }
    void clear();
    // Every cell that holds something, in no particular order.
    template <typename Visit>
    void ForEach(Visit visit) const {
      for (size_t i = 0; i < m_count; ++i) {
        const Cell& cell = At(i);
        visit(cell.key, cell.list);
      }
    }

   private:
    // A cell of half a cache line is kept from straddling two.
    static constexpr size_t kCellBytes = sizeof(CellKey) + sizeof(List);
    struct alignas(kCellBytes == 32 ? 32 : alignof(CellKey)) Cell {
      CellKey key = 0;
      List list;
    };
    // A place of the table: the cell's number plus one in the low bits,
    // the top bits of its hash above them, so that a search compares keys
    // only where those match; 0 when free. Four bytes a place keep the
    // table half the size it would be with the whole hash beside the cell.
    using Place = std::uint32_t;
    static constexpr int kCellBits = 26;
    static constexpr Place kCellMask = (Place{1} << kCellBits) - 1;
    static constexpr Place kFree = 0;
    static constexpr size_t kMaxCells = kCellMask - 1;
    static Place TagOf(std::uint32_t hash) { return hash & ~kCellMask; }
    static Place PlaceOf(std::uint32_t hash, size_t cell) {
      return TagOf(hash) | static_cast<Place>(cell + 1);
    }
    static size_t NumberOf(Place place) { return (place & kCellMask) - 1; }
    // The first page grows to kPage cells; every later page has kPage.
    static constexpr int kPageShift = 10;
    static constexpr size_t kPage = size_t{1} << kPageShift;
    // Cells of one block of 4 x 4 get places side by side, so that the
    // walks, which go along the sheet, probe places they probed just
    // before; the blocks themselves are spread.
    static std::uint32_t HashOf(CellKey key) {
      const CellKey block = (key >> 2) & 0x3fffffff3fffffffull;
      const auto within = static_cast<std::uint32_t>(((key >> 30) & 0xc) | (key & 3));
      return static_cast<std::uint32_t>((block * 0x9E3779B97F4A7C15ull) >> 32) + within;
    }
    Cell& At(size_t i) {
      return i < kPage ? m_first[i] : m_pages[(i >> kPageShift) - 1][i & (kPage - 1)];
    }
    const Cell& At(size_t i) const { return const_cast<CellTable*>(this)->At(i); }
    // The place of the key, or the free place where it would go.
    size_t Probe(CellKey key, std::uint32_t hash) const {
      const size_t mask = m_places.size() - 1;
      const Place* places = m_places.data();
      const Place tag = TagOf(hash);
      for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Place place = places[i];
        if (place == kFree) return i;
        if ((place & ~kCellMask) == tag && At(NumberOf(place)).key == key) return i;
      }
    }
    void Grow(size_t size);
    void ErasePlace(size_t at);
    std::vector<Place> m_places;
    std::vector<Cell> m_first;
    std::vector<std::unique_ptr<Cell[]>> m_pages;
    size_t m_count = 0;
    std::uint32_t m_moves = 0;
  };

  // Inline: every query starts here.
  static constexpr int kCellShift = 6;
  static_assert(kCellSize == 1 << kCellShift);
  static std::int64_t CellOf(int v) {
    // Rounds towards minus infinity (the shift of a negative value does),
    // so that cells do not double up at 0.
    return std::int64_t{v} >> kCellShift;
  }
  static CellKey Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<CellKey>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
  }
  static CellRange RangeOf(int minX, int minY, int maxX, int maxY) {
    const auto cell = [](int v) { return static_cast<std::int32_t>(CellOf(v)); };
    return {cell(minX < maxX ? minX : maxX), cell(minY < maxY ? minY : maxY),
            cell(minX < maxX ? maxX : minX), cell(minY < maxY ? maxY : minY)};
  }
  void EnsurePoints();
  // The slots of the list at exactly (x, y).
  static size_t CountAt(const PointList& slots, int x, int y);
  void FilePoint(CConnection* point, std::uint64_t order);
  void UnfilePoint(CConnection* point);
  // Every filed point lets go of this index.
  void ReleasePoints();
  void FileLine(CWire* line, std::uint64_t order);
  // The cells a line of the store is filed in, from its geometry.
  static LineEntry EntryOf(const CWire* line, std::uint64_t order);
  void UnfileLine(const CWire* line);
  void ClearLines();

  const std::vector<CConnection*>* m_list;
  bool m_pointsStale = false;
  std::uint64_t m_nextPointOrder = 1;
  // A filed point keeps its order and cell itself (CConnection::m_pIndex).
  int m_pointCount = 0;
  // Pairs of filed points at the same place, kept as they are filed.
  size_t m_pointPairs = 0;
  CellTable<PointList> m_pointCells;

  bool m_linesValid = true;
  int m_storeSize = 0;
  std::uint64_t m_nextLineOrder = 1;
  // A filed line keeps its entry itself (CWire::m_lineEntry).
  int m_lineCount = 0;
  CellTable<LineList> m_lineCells;
  std::vector<LineSlot> m_longLines;
  // What a line query gathers before sorting, kept between queries so
  // that each does not allocate anew.
  mutable std::vector<LineSlot> m_lineHits;

  static bool s_bypassed;
};

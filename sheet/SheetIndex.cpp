#include "sheet/SheetIndex.h"

#include <algorithm>
#include <stdexcept>

#include "model/VlLine.h"
#include "model/VlRect.h"
#include "platform/qsgen/UndoStorArray.h"
#include "sheet/Connection.h"
#include "sheet/FetchAhead.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

bool CSheetIndex::s_bypassed = false;

namespace {

CWire* AsLine(CSchemaPart* object) {
  if (!object) return nullptr;
  const BYTE type = object->GetType();
  if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) return nullptr;
  // By the runtime class: asked for every object of a store.
  return object->IsKindOf(RUNTIME_CLASS(CWire)) ? static_cast<CWire*>(object) : nullptr;
}

template <typename Slot>
void SortByOrder(std::vector<Slot>& slots) {
  std::sort(slots.begin(), slots.end(),
            [](const Slot& a, const Slot& b) { return a.order < b.order; });
}

}  // namespace

// --- The cell table ---

template <typename List>
List& CSheetIndex::CellTable<List>::operator[](CellKey key) {
  if ((m_count + 1) * 2 > m_places.size()) Grow(std::max<size_t>(16, m_places.size() * 2));
  const std::uint32_t hash = HashOf(key);
  Place& place = m_places[Probe(key, hash)];
  if (place != kFree) return At(NumberOf(place)).list;
  const size_t at = m_count;
  // Beyond what a place can name: more cells than any sheet fills.
  if (at >= kMaxCells) throw std::length_error("sheet index: too many cells");
  if (at < kPage) {
    if (m_first.size() == m_first.capacity()) ++m_moves;
    m_first.emplace_back();
  } else if ((at & (kPage - 1)) == 0) {
    m_pages.push_back(std::make_unique<Cell[]>(kPage));
  }
  Cell& cell = At(at);
  cell.key = key;
  place = PlaceOf(hash, at);
  ++m_count;
  return cell.list;
}

template <typename List>
void CSheetIndex::CellTable<List>::Erase(CellKey key) {
  if (m_count == 0) return;
  const size_t at = Probe(key, HashOf(key));
  if (m_places[at] == kFree) return;
  const size_t gone = NumberOf(m_places[at]);
  ErasePlace(at);
  // The last cell fills the gap.
  const size_t last = m_count - 1;
  if (gone != last) {
    Cell& from = At(last);
    Cell& to = At(gone);
    to.key = from.key;
    to.list = std::move(from.list);
    const std::uint32_t hash = HashOf(to.key);
    m_places[Probe(to.key, hash)] = PlaceOf(hash, gone);
  }
  At(last).list.clear();
  --m_count;
  if (last < kPage) {
    m_first.pop_back();
  } else if ((last & (kPage - 1)) == 0) {
    m_pages.pop_back();
  }
}

template <typename List>
void CSheetIndex::CellTable<List>::ErasePlace(size_t gap) {
  const size_t mask = m_places.size() - 1;
  // Later places of the run move back into the gap unless their home lies
  // after it, so that no search stops early at a free place. A place keeps
  // only a few bits of its hash: the home comes from its cell's key.
  for (size_t j = (gap + 1) & mask; m_places[j] != kFree; j = (j + 1) & mask) {
    const size_t home = HashOf(At(NumberOf(m_places[j])).key) & mask;
    const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
    if (stays) continue;
    m_places[gap] = m_places[j];
    gap = j;
  }
  m_places[gap] = kFree;
}

template <typename List>
void CSheetIndex::CellTable<List>::clear() {
  m_places.clear();
  m_first.clear();
  m_pages.clear();
  m_count = 0;
}

template <typename List>
void CSheetIndex::CellTable<List>::Reserve(size_t cells) {
  size_t size = std::max<size_t>(16, m_places.size());
  while ((cells + 1) * 2 > size) size *= 2;
  if (size > m_places.size()) Grow(size);
  m_first.reserve(std::min(kPage, cells));
}

template <typename List>
void CSheetIndex::CellTable<List>::Grow(size_t size) {
  // From the cells, which lie side by side, rather than from the places.
  std::vector<Place> places(size, kFree);
  const size_t mask = places.size() - 1;
  for (size_t cell = 0; cell < m_count; ++cell) {
    const std::uint32_t hash = HashOf(At(cell).key);
    size_t i = hash & mask;
    while (places[i] != kFree) i = (i + 1) & mask;
    places[i] = PlaceOf(hash, cell);
  }
  m_places.swap(places);
}

CSheetIndex::~CSheetIndex() {
  ReleasePoints();
  ClearLines();
}

void CSheetIndex::ReleasePoints() {
  m_pointCells.ForEach([this](CellKey, const PointList& slots) {
    for (const PointSlot& slot : slots)
      if (slot.point->m_pIndex == this) {
        slot.point->m_pIndex = nullptr;
        slot.point->m_indexOrder = 0;
      }
  });
  m_pointCells.clear();
  m_pointCount = 0;
  m_pointPairs = 0;
}

// --- Cells ---

// --- Points ---

void CSheetIndex::FilePoint(CConnection* point, std::uint64_t order) {
  if (CSheetIndex* first = point->m_pIndex; first != nullptr && first != this) {
    // Listed by a second sheet: the first one files its list anew when
    // next asked.
    first->UnfilePoint(point);
    first->m_pointsStale = true;
  }
  const CellKey cell = Key(CellOf(point->GetX()), CellOf(point->GetY()));
  if (point->m_pIndex != this) ++m_pointCount;
  PointList& slots = m_pointCells[cell];
  m_pointPairs += CountAt(slots, point->GetX(), point->GetY());
  slots.push_back({point, point->GetX(), point->GetY()});
  point->m_pIndex = this;
  point->m_indexOrder = order;
  point->m_indexCell = cell;
}

void CSheetIndex::UnfilePoint(CConnection* point) {
  if (point->m_pIndex != this) return;
  if (PointList* cell = m_pointCells.Find(point->m_indexCell)) {
    PointList& slots = *cell;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].point != point) continue;
      const int x = slots[i].x, y = slots[i].y;
      slots[i] = slots.back();
      slots.pop_back();
      m_pointPairs -= CountAt(slots, x, y);
      break;
    }
    if (slots.empty()) m_pointCells.Erase(point->m_indexCell);
  }
  --m_pointCount;
  point->m_indexOrder = 0;
  point->m_pIndex = nullptr;
}

void CSheetIndex::AddPoint(CConnection* point) {
  if (!point || m_pointsStale) return;
  if (point->m_pIndex == this) UnfilePoint(point);
  FilePoint(point, m_nextPointOrder++);
}

bool CSheetIndex::AddPointIfUnfiled(CConnection* point) {
  EnsurePoints();
  if (point->m_pIndex == this) return false;
  if (!m_pointsStale) FilePoint(point, m_nextPointOrder++);
  return true;
}

void CSheetIndex::RemovePoint(CConnection* point) {
  if (point && point->m_pIndex == this) UnfilePoint(point);
}

void CSheetIndex::ResetPoints(const std::vector<CConnection*>& points) {
  ReleasePoints();
  m_pointsStale = false;
  for (CConnection* point : points)
    if (point && point->m_pIndex != this) FilePoint(point, m_nextPointOrder++);
}

void CSheetIndex::ReservePoints(size_t points) {
  m_pointCells.Reserve(m_pointCells.size() + points);
}

std::uint64_t CSheetIndex::PointOrder(const CConnection* point) {
  EnsurePoints();
  return point != nullptr && point->m_pIndex == this ? point->m_indexOrder : 0;
}

void CSheetIndex::EnsurePoints() {
  if (m_pointsStale && m_list) ResetPoints(*m_list);
}

void CSheetIndex::PointMoved(CConnection* point) {
  CSheetIndex* index = point ? point->m_pIndex : nullptr;
  if (!index) return;
  const CellKey cell = Key(CellOf(point->GetX()), CellOf(point->GetY()));
  if (cell == point->m_indexCell) {
    if (PointList* slots = index->m_pointCells.Find(cell))
      for (PointSlot& slot : *slots)
        if (slot.point == point) {
          // The others at the place it leaves and at the one it takes.
          index->m_pointPairs -= CountAt(*slots, slot.x, slot.y) - 1;
          slot.x = point->GetX();
          slot.y = point->GetY();
          index->m_pointPairs += CountAt(*slots, slot.x, slot.y) - 1;
        }
    return;
  }
  const std::uint64_t order = point->m_indexOrder;
  index->UnfilePoint(point);
  index->FilePoint(point, order);
}

void CSheetIndex::PointEnded(CConnection* point) {
  if (point && point->m_pIndex) point->m_pIndex->UnfilePoint(point);
}

void CSheetIndex::PointsIn(int minX, int minY, int maxX, int maxY, std::vector<CConnection*>& out) {
  out.clear();
  EnsurePoints();
  if (minX > maxX) std::swap(minX, maxX);
  if (minY > maxY) std::swap(minY, maxY);
  const CellRange range = RangeOf(minX, minY, maxX, maxY);
  // Mostly a hit or two, often in order already: taken straight into the
  // answer, sorted only when out of order.
  std::uint64_t last = 0;
  bool sorted = true;
  const auto take = [&](const PointList& slots) {
    for (const PointSlot& slot : slots) {
      const int x = slot.x, y = slot.y;
      if (minX <= x && x <= maxX && minY <= y && y <= maxY) {
        // A hit's order is read from the point, which the caller reads
        // next anyway.
        const std::uint64_t order = slot.point->m_indexOrder;
        sorted = sorted && last < order;
        last = order;
        out.push_back(slot.point);
      }
    }
  };
  if (range.Count() > static_cast<std::int64_t>(m_pointCells.size())) {
    m_pointCells.ForEach([&](CellKey, const PointList& slots) { take(slots); });
  } else {
    for (std::int64_t cx = range.x0; cx <= range.x1; ++cx)
      for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
        if (const PointList* slots = m_pointCells.Find(Key(cx, cy))) take(*slots);
      }
  }
  // A filed point keeps its slot's order. A few hits out of order (a
  // line drawn up or to the left meets its end first) are put in place
  // one by one.
  if (sorted) return;
  const auto before = [](const CConnection* a, const CConnection* b) {
    return a->m_indexOrder < b->m_indexOrder;
  };
  if (out.size() > 8) {
    std::sort(out.begin(), out.end(), before);
    return;
  }
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

CConnection* CSheetIndex::NextPointAt(int x, int y, std::uint64_t& order) {
  EnsurePoints();
  const PointList* slots = m_pointCells.Find(Key(CellOf(x), CellOf(y)));
  if (!slots) return nullptr;
  CConnection* next = nullptr;
  for (const PointSlot& slot : *slots) {
    if (slot.x != x || slot.y != y) continue;
    const std::uint64_t at = slot.point->m_indexOrder;
    if (at <= order || (next != nullptr && next->m_indexOrder < at)) continue;
    next = slot.point;
  }
  if (!next) return nullptr;
  order = next->m_indexOrder;
  return next;
}

void CSheetIndex::PointsAt(int x, int y, std::uint64_t order, std::vector<OrderedPoint>& out) {
  out.clear();
  EnsurePoints();
  const PointList* slots = m_pointCells.Find(Key(CellOf(x), CellOf(y)));
  if (!slots) return;
  for (const PointSlot& slot : *slots)
    if (slot.x == x && slot.y == y && slot.point->m_indexOrder > order)
      out.push_back({slot.point->m_indexOrder, slot.point});
  std::sort(out.begin(), out.end(),
            [](const OrderedPoint& a, const OrderedPoint& b) { return a.order < b.order; });
}

size_t CSheetIndex::CountAt(const PointList& slots, int x, int y) {
  size_t count = 0;
  for (const PointSlot& slot : slots) count += slot.x == x && slot.y == y ? 1 : 0;
  return count;
}

void CSheetIndex::PointsSharingPlaces(std::vector<CConnection*>& out) {
  out.clear();
  EnsurePoints();
  // Mostly none after a load or a clean-up: known without a walk.
  if (m_pointPairs == 0) return;
  m_pointCells.ForEach([&](CellKey, const PointList& slots) {
    if (slots.size() < 2) return;
    for (const PointSlot& slot : slots)
      for (const PointSlot& other : slots)
        if (&other != &slot && other.x == slot.x && other.y == slot.y) {
          out.push_back(slot.point);
          break;
        }
  });
}

// --- Lines ---

CSheetIndex::LineEntry CSheetIndex::EntryOf(const CWire* line, std::uint64_t order) {
  LineEntry entry;
  entry.order = order;
  const CVlLine& geometry = line->GetLine();
  if (geometry.GetPointCount() >= 2) {
    const CDrawPoint& a = geometry.GetPoint(0);
    const CDrawPoint& b = geometry.GetPoint(1);
    // The corners come in order already: no second ordering as RangeOf's.
    const auto cell = [](int v, int by) { return static_cast<std::int32_t>(CellOf(Widen(v, by))); };
    entry.cells = {cell(std::min(a.x, b.x), -kLineMargin), cell(std::min(a.y, b.y), -kLineMargin),
                   cell(std::max(a.x, b.x), kLineMargin), cell(std::max(a.y, b.y), kLineMargin)};
  }
  return entry;
}

void CSheetIndex::FileLine(CWire* line, std::uint64_t order) {
  if (CSheetIndex* first = line->m_pLineIndex; first != nullptr && first != this) {
    // In a second store: the first one files its store anew.
    first->UnfileLine(line);
    first->m_linesValid = false;
  }
  const LineEntry entry = EntryOf(line, order);
  if (entry.OnLongList()) {
    m_longLines.push_back({line, order});
  } else {
    // A cell keeps its lines in order (a line re-filed after a move keeps
    // its old order), so that a query of one cell needs no sorting.
    for (std::int64_t cx = entry.cells.x0; cx <= entry.cells.x1; ++cx)
      for (std::int64_t cy = entry.cells.y0; cy <= entry.cells.y1; ++cy) {
        LineList& slots = m_lineCells[Key(cx, cy)];
        if (slots.empty() || slots.back()->m_lineEntry.order < order) {
          slots.push_back(line);
          continue;
        }
        const auto at = std::upper_bound(
            slots.begin(), slots.end(), order,
            [](std::uint64_t wanted, const CWire* filed) { return wanted < filed->m_lineEntry.order; });
        slots.insert(at, line);
      }
  }
  if (line->m_pLineIndex != this) ++m_lineCount;
  line->m_lineEntry = entry;
  line->m_pLineIndex = this;
}

void CSheetIndex::UnfileLine(const CWire* line) {
  if (line->m_pLineIndex != this) return;
  const LineEntry& entry = line->m_lineEntry;
  if (entry.OnLongList()) {
    for (size_t i = 0; i < m_longLines.size(); ++i) {
      if (m_longLines[i].line != line) continue;
      m_longLines[i] = m_longLines.back();
      m_longLines.pop_back();
      break;
    }
  } else {
    for (std::int64_t cx = entry.cells.x0; cx <= entry.cells.x1; ++cx)
      for (std::int64_t cy = entry.cells.y0; cy <= entry.cells.y1; ++cy) {
        LineList* cell = m_lineCells.Find(Key(cx, cy));
        if (!cell) continue;
        // The rest stay in order.
        const auto at = std::find(cell->begin(), cell->end(), line);
        if (at != cell->end()) cell->erase(at);
        if (cell->empty()) m_lineCells.Erase(Key(cx, cy));
      }
  }
  --m_lineCount;
  CWire* unfiled = const_cast<CWire*>(line);
  unfiled->m_pLineIndex = nullptr;
  unfiled->m_lineEntry = LineEntry{};
}

void CSheetIndex::ClearLines() {
  const auto release = [this](CWire* line) {
    if (line->m_pLineIndex != this) return;
    line->m_pLineIndex = nullptr;
    line->m_lineEntry = LineEntry{};
  };
  m_lineCells.ForEach([&](CellKey, const LineList& lines) {
    for (CWire* line : lines) release(line);
  });
  for (const LineSlot& slot : m_longLines) release(slot.line);
  m_lineCount = 0;
  m_lineCells.clear();
  m_longLines.clear();
}

void CSheetIndex::AddLine(CWire* line) {
  if (!line || !m_linesValid) return;
  if (line->m_pLineIndex == this) return;  // already in the store, where it was
  FileLine(line, m_nextLineOrder++);
}

void CSheetIndex::RemoveLine(CWire* line) {
  if (line) UnfileLine(line);
}

void CSheetIndex::ResetLines(const CUndoStorArray& store) {
  ClearLines();
  // One pass: each line is filed where it is read, so that it is met once
  // (its object, its shape, its entry). As the orders only grow, each
  // cell's list grows at its end. A line the store holds twice is filed
  // once, at its first place. Most objects of a store are lines of a cell
  // or two, so the table takes room for about one cell an object at once
  // and grows beyond.
  m_lineCells.Reserve(static_cast<size_t>(store.GetSize()) * 3 / 2);
  // Lines next to each other in the store mostly lie next to each other:
  // the cells filed last are kept at hand, as long as no cell moves, one
  // for each place in a block of 4 x 4 cells, so that neighbours do not
  // push each other out.
  constexpr size_t kRecent = 16;
  CellKey recentKeys[kRecent] = {};
  LineList* recentLists[kRecent] = {};
  std::uint32_t moves = m_lineCells.Moves();
  const auto cellList = [&](CellKey key) -> LineList& {
    const size_t slot = static_cast<size_t>(((key >> 30) & 0xc) | (key & 3));
    if (recentLists[slot] != nullptr && recentKeys[slot] == key) return *recentLists[slot];
    LineList& list = m_lineCells[key];
    if (m_lineCells.Moves() != moves) {
      moves = m_lineCells.Moves();
      std::fill(std::begin(recentLists), std::end(recentLists), nullptr);
    }
    recentKeys[slot] = key;
    recentLists[slot] = &list;
    return list;
  };
  int filed = 0;
  for (int i = 0; i < store.GetSize(); ++i) {
    // Each object is met cold, its class and its line's corners apart.
    fetch_ahead::Lines(store.GetObject(i + static_cast<int>(fetch_ahead::kDistance)), 4);
    CWire* line = AsLine(static_cast<CSchemaPart*>(store.GetObject(i)));
    if (line == nullptr || line->m_pLineIndex == this) continue;
    if (CSheetIndex* first = line->m_pLineIndex) {
      // In a second store: the first one files its store anew.
      first->UnfileLine(line);
      first->m_linesValid = false;
    }
    const LineEntry entry = EntryOf(line, m_nextLineOrder++);
    line->m_lineEntry = entry;
    line->m_pLineIndex = this;
    ++filed;
    if (entry.OnLongList()) {
      m_longLines.push_back({line, entry.order});
      continue;
    }
    for (std::int64_t cx = entry.cells.x0; cx <= entry.cells.x1; ++cx)
      for (std::int64_t cy = entry.cells.y0; cy <= entry.cells.y1; ++cy)
        cellList(Key(cx, cy)).push_back(line);
  }
  m_lineCount += filed;
  m_storeSize = store.GetSize();
  m_linesValid = true;
}

void CSheetIndex::InvalidateLines() {
  ClearLines();
  m_linesValid = false;
}

void CSheetIndex::LineMoved(const CWire* line) {
  CSheetIndex* index = line->m_pLineIndex;
  if (index == nullptr) return;
  const std::uint64_t order = index->OrderOf(line);
  index->UnfileLine(line);
  index->FileLine(const_cast<CWire*>(line), order);
}

void CSheetIndex::LineEnded(const CWire* line) {
  if (line->m_pLineIndex != nullptr) line->m_pLineIndex->UnfileLine(line);
}

std::uint64_t CSheetIndex::OrderOf(const CWire* line) const {
  return line->m_pLineIndex == this ? line->m_lineEntry.order : 0;
}

void CSheetIndex::LinesNear(int minX, int minY, int maxX, int maxY,
                            std::vector<CWire*>& out) const {
  out.clear();
  const CellRange range = RangeOf(minX, minY, maxX, maxY);
  if (range.Count() == 1 && m_longLines.empty()) {
    // One cell: its lines are in order already, each once.
    if (const LineList* slots = m_lineCells.Find(Key(range.x0, range.y0)))
      out.assign(slots->begin(), slots->end());
    return;
  }
  std::vector<LineSlot>& hits = m_lineHits;
  hits.assign(m_longLines.begin(), m_longLines.end());
  const auto take = [&hits](const LineList& lines) {
    for (CWire* line : lines) hits.push_back({line, line->m_lineEntry.order});
  };
  if (range.Count() > static_cast<std::int64_t>(m_lineCells.size())) {
    m_lineCells.ForEach([&](CellKey cell, const LineList& slots) {
      const std::int64_t cx = static_cast<std::int32_t>(cell >> 32);
      const std::int64_t cy = static_cast<std::int32_t>(cell & 0xffffffffu);
      if (cx < range.x0 || cx > range.x1 || cy < range.y0 || cy > range.y1) return;
      take(slots);
    });
  } else {
    for (std::int64_t cx = range.x0; cx <= range.x1; ++cx)
      for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
        if (const LineList* slots = m_lineCells.Find(Key(cx, cy))) take(*slots);
      }
  }
  SortByOrder(hits);
  out.reserve(hits.size());
  for (size_t i = 0; i < hits.size(); ++i)
    if (i == 0 || hits[i].line != hits[i - 1].line) out.push_back(hits[i].line);
}

// --- The sheet's lookups ---

CSheetIndex* CSheet::GetLineIndex() const {
  if (CSheetIndex::IsBypassed() || m_store.IsReplaying()) return nullptr;
  if (!m_pIndex->LinesValid(m_store.GetSize())) m_pIndex->ResetLines(m_store);
  return m_pIndex.get();
}

void CSheet::CollectPointsIn(int minX, int minY, int maxX, int maxY,
                             std::vector<CConnection*>& points) const {
  if (CSheetIndex::IsBypassed()) {
    points = m_points;
    return;
  }
  m_pIndex->PointsIn(minX, minY, maxX, maxY, points);
}

CConnection* CSheet::NextPointAt(int x, int y, std::uint64_t& order) const {
  return m_pIndex->NextPointAt(x, y, order);
}

void CSheet::CollectPointsAt(int x, int y, std::uint64_t order,
                             std::vector<CSheetIndex::OrderedPoint>& points) const {
  m_pIndex->PointsAt(x, y, order, points);
}

void CSheet::CollectPointsSharingPlaces(std::vector<CConnection*>& points) const {
  m_pIndex->PointsSharingPlaces(points);
}

void CSheet::CollectLinesNear(int minX, int minY, int maxX, int maxY,
                              std::vector<CWire*>& lines) const {
  if (const CSheetIndex* index = GetLineIndex()) {
    index->LinesNear(minX, minY, maxX, maxY, lines);
    return;
  }
  lines.clear();
  for (int i = 0; i < GetObjectCount(); ++i)
    if (CWire* line = AsLine(GetObjectAt(i))) lines.push_back(line);
}

void CSheet::CollectLinesAt(const CPoint& at, std::vector<CWire*>& lines) const {
  CollectLinesNear(at.x, at.y, at.x, at.y, lines);
}

void CSheet::IndexStoreChange(CSchemaPart* object, int sizeBefore, bool added) {
  const int sizeAfter = m_store.GetSize();
  // A store that changed behind the sheet's back is filed anew when next
  // asked.
  if (!m_pIndex->LinesValid(sizeBefore)) {
    m_pIndex->InvalidateLines();
    return;
  }
  if (sizeAfter != sizeBefore) {
    if (CWire* line = AsLine(object)) {
      if (added)
        m_pIndex->AddLine(line);
      else
        m_pIndex->RemoveLine(line);
    }
  }
  m_pIndex->NoteStoreSize(sizeAfter);
}

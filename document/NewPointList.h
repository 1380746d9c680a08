// The document's list of new points: in the order the edits entered them,
// each once. A point listed here carries the list's serial (serials are
// never given twice), so that entering a point (a rebuild enters every
// point of the design) needs no lookup. A point that carries another
// list's serial (listed there too, or left marked by a list that ended) is
// answered by a set beside the list instead. A serial is the list's own
// number and the round since it was last emptied: emptying starts a new
// round and leaves the points' marks of the round that ended, which the
// list knows for its own, so that it need not visit every point again.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qsgen/PointerSet.h"
#include "sheet/Connection.h"

class CNewPointList {
 public:
  CNewPointList() = default;
  CNewPointList(const CNewPointList&) = delete;
  CNewPointList& operator=(const CNewPointList&) = delete;

  // Appends the point unless it is listed; FALSE when it was. The test of
  // this list's serial inline: a repair enters most points twice, once from
  // the line at each side.
  bool Add(CConnection* point) {
    if (point->GetNewListSerial() == m_serial) return false;
    return AddUnmarked(point);
  }
  // Takes the point out, keeping the order of the rest; FALSE when it was
  // not listed.
  bool Remove(CConnection* point) {
    if (point->GetNewListSerial() == m_serial)
      point->SetNewListSerial(0);
    else if (m_elsewhere.empty() || m_elsewhere.erase(point) == 0)
      return false;
    std::erase(m_points, point);
    return true;
  }
  bool Contains(const CConnection* point) const {
    return point->GetNewListSerial() == m_serial ||
           (!m_elsewhere.empty() && m_elsewhere.count(point) != 0);
  }
  // The listed points keep the mark of the round that ends here.
  void clear() {
    m_points.clear();
    m_elsewhere.clear();
    if ((m_serial & kRoundMask) != kRoundMask) {
      ++m_serial;
    } else {
      // Out of rounds: a new number, whose rounds no point carries.
      m_serial = NextList() << kRoundBits | 1;
    }
  }

  // Room for this many points in all, so that a pass listing a whole
  // design's points does not copy the list as it grows.
  void Reserve(size_t points) { m_points.reserve(points); }

  // Read access as to the ordered list.
  size_t size() const { return m_points.size(); }
  bool empty() const { return m_points.empty(); }
  CConnection* operator[](size_t i) const { return m_points[i]; }
  CConnection* back() const { return m_points.back(); }
  auto begin() const { return m_points.begin(); }
  auto end() const { return m_points.end(); }
  const std::vector<CConnection*>& Items() const { return m_points; }
  operator const std::vector<CConnection*>&() const { return m_points; }

 private:
  static constexpr unsigned kRoundBits = 32;
  static constexpr std::uint64_t kRoundMask = (std::uint64_t{1} << kRoundBits) - 1;

  // Add for a point that does not carry this list's serial.
  __attribute__((noinline)) bool AddUnmarked(CConnection* point) {
    const std::uint64_t serial = point->GetNewListSerial();
    if (!m_elsewhere.empty() && m_elsewhere.count(point) != 0) return false;
    if (serial != 0 && !IsEndedRound(serial))
      m_elsewhere.insert(point);
    else
      point->SetNewListSerial(m_serial);
    m_points.push_back(point);
    return true;
  }

  static std::uint64_t NextList() {
    static std::atomic<std::uint64_t> s_last{0};
    return ++s_last;
  }
  // A mark this list left in a round that ended: the point is not listed.
  bool IsEndedRound(std::uint64_t serial) const {
    return serial >> kRoundBits == m_serial >> kRoundBits && serial != m_serial;
  }

  std::vector<CConnection*> m_points;
  PointerSet<CConnection> m_elsewhere;
  std::uint64_t m_serial = NextList() << kRoundBits | 1;
};

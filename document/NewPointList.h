// The document's list of new points: in the order the edits entered them,
// each once. A point listed here carries the list's serial (serials are
// never given twice), so that entering a point (a rebuild enters every
// point of the design) needs no lookup. A point that carries another
// list's serial (listed there too, or left marked by a list that ended) is
// answered by a set beside the list instead.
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

  // Appends the point unless it is listed; FALSE when it was.
  bool Add(CConnection* point) {
    const std::uint64_t serial = point->GetNewListSerial();
    if (serial == m_serial) return false;
    if (!m_elsewhere.empty() && m_elsewhere.count(point) != 0) return false;
    if (serial != 0)
      m_elsewhere.insert(point);
    else
      point->SetNewListSerial(m_serial);
    m_points.push_back(point);
    return true;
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
  // The listed points are still there: they leave the list before they end.
  void clear() {
    for (CConnection* point : m_points)
      if (point->GetNewListSerial() == m_serial) point->SetNewListSerial(0);
    m_points.clear();
    m_elsewhere.clear();
  }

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
  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> s_last{0};
    return ++s_last;
  }

  std::vector<CConnection*> m_points;
  PointerSet<CConnection> m_elsewhere;
  const std::uint64_t m_serial = NextSerial();
};

// The document's list of new points: in the order the edits entered them,
// each once, with membership answered by a set beside the list (one
// open-addressed table: a rebuild enters every point of the design) so that
// entering and removing a point need not search the whole list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/qsgen/PointerSet.h"

class CConnection;

class CNewPointList {
 public:
  // Appends the point unless it is listed; FALSE when it was.
  bool Add(CConnection* point) {
    if (!m_members.insert(point)) return false;
    m_points.push_back(point);
    return true;
  }
  // Takes the point out, keeping the order of the rest; FALSE when it was
  // not listed.
  bool Remove(const CConnection* point) {
    if (m_members.erase(point) == 0) return false;
    std::erase(m_points, point);
    return true;
  }
  bool Contains(const CConnection* point) const { return m_members.count(point) != 0; }
  void clear() {
    m_points.clear();
    m_members.clear();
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
  std::vector<CConnection*> m_points;
  PointerSet<CConnection> m_members;
};

// The auto-wire driver's requests: one per connection a move lifted, from a
// point on the moved side to the point that stayed. Only what the wiring
// objects call is here so far; the driver itself (routing, placing, label
// carrying, trimming) fills in the rest.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "sheet/Connection.h"

class CRouteRequest : public CObject {
 public:
  CRouteRequest() = default;
  ~CRouteRequest() override = default;
  CRouteRequest(const CRouteRequest&) = delete;
  CRouteRequest& operator=(const CRouteRequest&) = delete;

  // Setting a point holds it (route use) and remembers its position; the
  // previous point is let go.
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
  CPoint GetFromPosition() const { return m_fromPos; }
  CPoint GetToPosition() const { return m_toPos; }

  // Exact comparison, from the last name.
  BOOL HasLabelName(const CString& name) const {
    for (INT_PTR i = m_labelNames.GetSize(); i-- > 0;)
      if (m_labelNames.GetAt(i) == name) return TRUE;
    return FALSE;
  }

  BYTE m_bBus = 0;
  int m_nNetNumber = 0;
  CString m_strNetName;
  CStringArray m_labelNames;

 private:
  CConnectionHold m_from;
  CConnectionHold m_to;
  CPoint m_fromPos;
  CPoint m_toPos;
};

class CAutoWire : public CObject {
 public:
  CAutoWire() = default;
  ~CAutoWire() override = default;
  CAutoWire(const CAutoWire&) = delete;
  CAutoWire& operator=(const CAutoWire&) = delete;

  CRouteRequest* AddRequest() {
    m_requests.push_back(std::make_unique<CRouteRequest>());
    return m_requests.back().get();
  }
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

 private:
  std::vector<std::unique_ptr<CRouteRequest>> m_requests;
};

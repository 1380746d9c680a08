#include "sheet/NetChangeLog.h"

#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "sheet/Connection.h"

CNetChangeLog::~CNetChangeLog() {
  for (const auto& [point, channels] : m_pending) point->m_pLog = nullptr;
}

void CNetChangeLog::Touch(CConnection* point) {
  if (point == nullptr) return;
  if (point->m_pLog != this) {
    // A point is pending in one log at a time: the one of its sheet now.
    if (point->m_pLog != nullptr) point->m_pLog->Forget(point);
    point->m_pLog = this;
  }
  m_pending[point] = kAllChannels;
  m_any = kAllChannels;
}

namespace {

// Whether a point holding only a part pin keeps its net reads the other
// part pins' points; a point holding the logical pin reads them all.
template <class Visit>
void VisitReaders(CSchemaAttributePart* object, Visit visit) {
  auto* partPin = dynamic_cast<CSymbolPartPin*>(object);
  CSymbolPin* logical = partPin != nullptr ? partPin->GetSymbolPin() : nullptr;
  if (logical == nullptr) return;
  for (int c = 0; c < logical->GetConnectionCount(); ++c) visit(logical->GetConnection(c));
  for (int i = 0; i < logical->GetPartPinCount(); ++i)
    if (CSymbolPartPin* other = logical->GetPartPin(i)) visit(other->GetConnectionPoint());
}

}  // namespace

void CNetChangeLog::TouchWithDependents(CConnection* point, CSchemaAttributePart* leaving) {
  if (point == nullptr) return;
  if (!point->IsBeingDestroyed()) Touch(point);
  const auto touch = [this](CConnection* reader) {
    if (reader != nullptr && !reader->IsBeingDestroyed()) Touch(reader);
  };
  for (int k = 0; k < point->GetObjectCount(); ++k) VisitReaders(point->GetObject(k), touch);
  if (leaving != nullptr) VisitReaders(leaving, touch);
}

void CNetChangeLog::Forget(CConnection* point) {
  if (point == nullptr || point->m_pLog != this) return;
  m_pending.erase(point);
  point->m_pLog = nullptr;
}

bool CNetChangeLog::TakeWhole(Channel channel) {
  if ((m_whole & Bit(channel)) == 0) return false;
  m_whole &= static_cast<std::uint8_t>(~Bit(channel));
  Drop(channel);
  return true;
}

std::vector<CConnection*> CNetChangeLog::Take(Channel channel) {
  std::vector<CConnection*> points;
  if ((m_any & Bit(channel)) == 0) return points;
  for (const auto& [point, channels] : m_pending)
    if ((channels & Bit(channel)) != 0) points.push_back(point);
  Drop(channel);
  return points;
}

bool CNetChangeLog::IsPending(Channel channel) const {
  return (m_any & Bit(channel)) != 0;
}

void CNetChangeLog::Drop(Channel channel) {
  if ((m_any & Bit(channel)) == 0) return;
  m_any &= static_cast<std::uint8_t>(~Bit(channel));
  for (auto at = m_pending.begin(); at != m_pending.end();) {
    at->second &= static_cast<std::uint8_t>(~Bit(channel));
    if (at->second == 0) {
      at->first->m_pLog = nullptr;
      at = m_pending.erase(at);
    } else {
      if (at->second != 0) m_any |= at->second;
      ++at;
    }
  }
}

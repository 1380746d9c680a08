#include "sheet/NetChangeLog.h"

#include <algorithm>
#include <atomic>

#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "sheet/Connection.h"

namespace {

// Bumped by every label change that no document can be told of.
std::atomic<unsigned> g_labelGeneration{1};

}  // namespace

CNetChangeLog::~CNetChangeLog() {
  for (CConnection* point : m_pending) point->m_pLog = nullptr;
  ReleaseAllLabels();
}

// Inline in this file: a read tells the log of most points it makes.
[[gnu::always_inline]] inline void CNetChangeLog::TouchListed(CConnection* point) {
  if (point->m_pLog != this) {
    // A point is pending in one log at a time: the one of its sheet now.
    if (point->m_pLog != nullptr) point->m_pLog->Forget(point);
    point->m_pLog = this;
    point->m_logSlot = m_pending.size();
    m_pending.push_back(point);
    m_channels.push_back(kAllChannels);
  } else {
    m_channels[point->m_logSlot] = kAllChannels;
  }
  m_any = kAllChannels;
}

void CNetChangeLog::Touch(CConnection* point) {
  if (point == nullptr) return;
  TouchListed(point);
}

void CNetChangeLog::Reserve(size_t points) {
  // Never less than doubling: each sheet of a read asks for more, and
  // room taken exactly would copy the lists once a sheet.
  const auto makeRoom = [points](auto& list) {
    const size_t wanted = list.size() + points;
    if (wanted > list.capacity()) list.reserve(std::max(wanted, 2 * list.capacity()));
  };
  makeRoom(m_pending);
  makeRoom(m_channels);
}

void CNetChangeLog::Unlist(CConnection* point) {
  const size_t at = point->m_logSlot;
  CConnection* last = m_pending.back();
  m_pending[at] = last;
  m_channels[at] = m_channels.back();
  last->m_logSlot = at;
  m_pending.pop_back();
  m_channels.pop_back();
  point->m_pLog = nullptr;
}

namespace {

// Whether a point holding only a part pin keeps its net reads the other
// part pins' points; a point holding the logical pin reads them all.
// By the runtime class (a failed dynamic_cast compares type names), asked
// only of what gives the part pin's type: this runs for every object of
// every point a line read tells of, mostly lines, whose class chain is
// long. Nothing derives from the part pin, but other objects may give its
// type.
CSymbolPin* LogicalPinOf(const CSchemaAttributePart* object) {
  if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPARTPIN ||
      !object->IsKindOf(RUNTIME_CLASS(CSymbolPartPin)))
    return nullptr;
  return static_cast<const CSymbolPartPin*>(object)->GetSymbolPin();
}

template <class Visit>
void VisitReaders(CSymbolPin* logical, Visit visit) {
  for (int c = 0; c < logical->GetConnectionCount(); ++c) visit(logical->GetConnection(c));
  for (int i = 0; i < logical->GetPartPinCount(); ++i)
    if (CSymbolPartPin* other = logical->GetPartPin(i)) visit(other->GetConnectionPoint());
}

}  // namespace

void CNetChangeLog::TouchWithDependents(CConnection* point, CSchemaAttributePart* leaving) {
  if (point == nullptr) return;
  if (!point->IsBeingDestroyed()) TouchListed(point);
  const auto touch = [this](CConnection* reader) {
    if (reader != nullptr && !reader->IsBeingDestroyed()) TouchListed(reader);
  };
  for (int k = 0; k < point->GetObjectCount(); ++k)
    if (CSymbolPin* logical = LogicalPinOf(point->GetObject(k))) VisitReaders(logical, touch);
  if (CSymbolPin* logical = LogicalPinOf(leaving)) VisitReaders(logical, touch);
}

void CNetChangeLog::Forget(CConnection* point) {
  if (point == nullptr) return;
  LabelPointEnded(point);
  if (point->m_pLog != this) return;
  Unlist(point);
}

bool CNetChangeLog::TakeWhole(Channel channel) {
  if (channel == kLabels) {
    const unsigned generation = g_labelGeneration.load();
    if (generation != m_labelGeneration) {
      m_labelGeneration = generation;
      m_whole |= Bit(channel);
    }
  }
  if ((m_whole & Bit(channel)) == 0) return false;
  m_whole &= static_cast<std::uint8_t>(~Bit(channel));
  Drop(channel);
  return true;
}

std::vector<CConnection*> CNetChangeLog::Take(Channel channel) {
  std::vector<CConnection*> points;
  Drop(channel, &points);
  return points;
}

bool CNetChangeLog::IsPending(Channel channel) const {
  return (m_any & Bit(channel)) != 0;
}

void CNetChangeLog::Drop(Channel channel, std::vector<CConnection*>* taken) {
  if ((m_any & Bit(channel)) == 0) return;
  const std::uint8_t bit = Bit(channel);
  // A point pending only on channels marked whole is dropped when those
  // are taken, unread: after a load or a full check every channel is
  // whole, and the list goes in one pass instead of one per channel.
  if (taken == nullptr && (m_any & static_cast<std::uint8_t>(~bit) & ~m_whole) == 0) {
    for (CConnection* point : m_pending) point->m_pLog = nullptr;
    m_pending.clear();
    m_channels.clear();
    m_any = 0;
    return;
  }
  m_any = 0;
  // Kept points close up in their order.
  size_t kept = 0;
  for (size_t i = 0; i < m_pending.size(); ++i) {
    CConnection* point = m_pending[i];
    std::uint8_t channels = m_channels[i];
    if ((channels & bit) != 0 && taken != nullptr) taken->push_back(point);
    channels &= static_cast<std::uint8_t>(~bit);
    if (channels == 0) {
      point->m_pLog = nullptr;
      continue;
    }
    m_any |= channels;
    if (kept != i) {
      point->m_logSlot = kept;
      m_pending[kept] = point;
    }
    m_channels[kept++] = channels;
  }
  m_pending.resize(kept);
  m_channels.resize(kept);
}

// --- Kept label points ---

void CNetChangeLog::KeepLabels(CConnection* point) {
  if (point == nullptr || point->m_pLabelLog == this) return;
  if (point->m_pLabelLog != nullptr) point->m_pLabelLog->LabelPointEnded(point);
  point->m_pLabelLog = this;
  point->m_labelKeptAt = m_labelKept.size();
  m_labelKept.push_back(point);
}

void CNetChangeLog::ReleaseAllLabels() {
  for (CConnection* point : m_labelKept) point->m_pLabelLog = nullptr;
  m_labelKept.clear();
}

void CNetChangeLog::LabelPointEnded(CConnection* point) {
  if (point == nullptr || point->m_pLabelLog != this) return;
  // Swap-remove: the last kept point takes the slot.
  const size_t at = point->m_labelKeptAt;
  CConnection* last = m_labelKept.back();
  m_labelKept[at] = last;
  last->m_labelKeptAt = at;
  m_labelKept.pop_back();
  point->m_pLabelLog = nullptr;
  m_labelEnded.push_back(point);
}

std::vector<const CConnection*> CNetChangeLog::TakeEndedLabelPoints() {
  std::vector<const CConnection*> ended;
  ended.swap(m_labelEnded);
  return ended;
}

void CNetChangeLog::TouchAllLabelsEverywhere() {
  ++g_labelGeneration;
}

// Only the outermost quiet span tells (QuietLabels): the spans inside it
// change nothing that its end does not tell again (a text read inside a
// part read).
__thread int CNetChangeLog::t_quietLabels = 0;

// The document's nets as the nets themselves report them: which numbers and
// names are held, by how many nets, and which nets saw their point list
// change, and which label names each net holds. Allocating a number or an
// automatic name, finding a net by its number or label name, or comparing
// the nets' label names, then costs a lookup instead of a walk over every
// net.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/String.h"
#include "platform/qsgen/InlineList.h"

class CNet;

// A set of ints, so that the first value missing from a given one on is
// found in logarithmic time. Values in [0, kDense) (net numbers and
// automatic-name counters as they come) are bits, with a bit per word
// telling the full words and a bit per such word telling the full ones;
// the others are kept as maximal runs of consecutive values.
class CIntRuns {
 public:
  static constexpr int kDense = 1 << 20;

  // The value must not be held yet.
  void Insert(int value);
  // The value must be held.
  void Erase(int value);
  bool Contains(int value) const;
  // The first value >= from that is not held; none when every value from
  // `from` up to INT_MAX is.
  std::optional<int> FirstFreeFrom(int from) const;
  bool IsEmpty() const { return m_denseCount == 0 && m_runs.empty(); }

 private:
  static bool IsDense(int value) { return value >= 0 && value < kDense; }
  // The first dense value >= from (dense itself) not held, if any.
  std::optional<int> FirstFreeDense(int from) const;
  void RunInsert(int value);
  void RunErase(int value);
  bool RunContains(int value) const;
  // As FirstFreeFrom over the runs alone.
  std::optional<int> RunFirstFree(int from) const;

  // Bit v of word v / 64: the dense value v is held. Words past the end
  // are empty.
  std::vector<std::uint64_t> m_bits;
  // Bit w: word w of m_bits is full; bit f of m_fullWords2: word f of
  // m_fullWords is.
  std::vector<std::uint64_t> m_fullWords;
  std::vector<std::uint64_t> m_fullWords2;
  size_t m_denseCount = 0;
  // Values outside [0, kDense): first value of each run -> last value.
  std::map<int, int> m_runs;
};

class CNetRegistry {
 public:
  enum Channel { kNaming = 0, kEmptying = 1, kChannelCount = 2 };
  // Nets by their order key: a number handed out at adoption that grows
  // with every net adopted, so that while nets join the document's list at
  // its end (and leave it without reordering it) the keys sort like the
  // nets' places in the list.
  using OrderedNets = std::map<std::uint64_t, CNet*>;

  CNetRegistry() = default;
  // Nets still adopted then are let go, so none points at a dead registry.
  ~CNetRegistry();
  CNetRegistry(const CNetRegistry&) = delete;
  CNetRegistry& operator=(const CNetRegistry&) = delete;

  // The net reports to this registry from now on (a net held by another
  // registry leaves that one first); it counts as changed on every
  // channel. Null is ignored.
  void Adopt(CNet* net);
  // Room for this many more nets, adopted next (a design read), so that
  // the registry's tables take it once rather than growing as they come.
  void Reserve(size_t nets);
  // The net no longer reports here and leaves the channels.
  void Release(CNet* net);
  bool Holds(const CNet* net) const;
  int GetCount() const { return static_cast<int>(m_nets.size()); }

  // The nets (still in the document) whose point list changed since the
  // last take of the channel, in no particular order; the channel is
  // emptied. A change of name counts on kNaming too.
  std::vector<CNet*> TakeChanged(Channel channel);
  // Every adopted net counts as changed on every channel (loads, undo
  // replays).
  void MarkAllChanged();

  bool IsNumberUsed(int number) const;
  // Exact comparison, as the design's name indexes compare.
  bool IsNameUsed(const CString& name) const;
  // Some number is held by two or more nets.
  bool HasSharedNumbers() const { return m_sharedNumbers > 0; }
  // The adopted nets with the number (usually one), in no particular order.
  std::span<CNet* const> NetsNumbered(int number) const;

  // The first number above hint that no net holds: from 0 when hint is
  // negative or INT_MAX, going on from 0 past INT_MAX.
  int FirstFreeNumberAbove(int hint) const;
  // The first counter >= from whose automatic name ("$$%04d") no net
  // holds; none when the counter would pass INT_MAX.
  std::optional<int> FirstFreeAutoCounter(int from) const;

  // --- Order, points and label names ---
  // The net's order key; 0 for a net not adopted here.
  std::uint64_t GetOrder(const CNet* net) const;
  // Every adopted net, and the ones without points.
  const OrderedNets& InOrder() const { return m_inOrder; }
  const OrderedNets& WithoutPoints() const { return m_withoutPoints; }
  // The nets whose label names hold the name (exact comparison); none
  // when no net holds it.
  const OrderedNets* NetsLabelled(const CString& name) const;
  // The first net in order other than `except` whose label names hold the
  // name (except may be null).
  CNet* FirstLabelled(const CString& name, const CNet* except) const;
  // How many label names two or more nets hold, and the nets holding one
  // of them.
  int GetSharedLabelCount() const { return m_sharedLabels; }
  const OrderedNets& HoldingSharedLabel() const { return m_holdingShared; }

  // --- Told by the nets ---
  void NumberChanging(CNet* net, int from, int to);
  void NameChanging(CNet* net, const CString& from, const CString& to);
  // After the point list changed.
  void PointsChanged(CNet* net);
  // After the label names may have changed; an unchanged list costs a
  // comparison.
  void LabelNamesChanged(CNet* net);

 private:
  static std::string Key(const CString& name) {
    return std::string(name.GetString(), static_cast<size_t>(name.GetLength()));
  }
  // The counter whose automatic name this is exactly.
  static std::optional<int> AutoCounterOf(const CString& name);

  void AddNumber(CNet* net, int number);
  void DropNumber(CNet* net, int number);
  void AddName(const CString& name);
  void DropName(const CString& name);
  void Mark(CNet* net, int channel);
  void Unmark(CNet* net, int channel);
  void FollowPoints(CNet* net);
  void AddLabel(CNet* net, const std::string& key);
  void DropLabel(CNet* net, const std::string& key);
  void CountShared(CNet* net, int delta);

  // What the registry keeps of each adopted net, at the net's place.
  struct Entry {
    std::uint64_t order = 0;
    bool withoutPoints = false;
    // How many of the net's distinct label names other nets hold too.
    int sharedLabels = 0;
    // The label names as last filed, in the net's order (duplicates kept,
    // so an unchanged list compares without building anything).
    std::vector<std::string> labels;
  };
  Entry& EntryOf(const CNet* net);

  // Adopted nets; each net keeps its place here.
  std::vector<CNet*> m_nets;
  std::vector<Entry> m_entries;
  std::uint64_t m_nextOrder = 1;
  OrderedNets m_inOrder;
  OrderedNets m_withoutPoints;
  std::unordered_map<std::string, OrderedNets> m_byLabel;
  int m_sharedLabels = 0;
  OrderedNets m_holdingShared;
  // The nets of each number, mostly one: kept in the map's node.
  std::unordered_map<int, InlineList<CNet*, 1>> m_byNumber;
  // The numbers >= 0 held (allocation never hands out negative ones).
  CIntRuns m_numberRuns;
  int m_sharedNumbers = 0;
  // The names held other than automatic ones, with how many nets hold each.
  std::unordered_map<std::string, int> m_nameCounts;
  // The counters of the automatic names held, and for a name two or more
  // nets hold how many beyond the first: a rebuild hands out and takes
  // back an automatic name for many nets, and a run of counters costs no
  // string and mostly no allocation.
  CIntRuns m_autoRuns;
  std::unordered_map<int, int> m_autoExtra;
  // Each net keeps its place in every channel it is on.
  std::vector<CNet*> m_changed[kChannelCount];
};

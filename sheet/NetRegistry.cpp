/*
 * Answers questions about a set of nets without walking them: which numbers and names are taken,
 * which value is free next, who carries a label and which nets changed. CIntRuns supplies the
 * integer sets, as bits for the dense range and as runs in a map elsewhere. Adopt files a net
 * under its number, name and labels, and Release takes it out again. In between, changes must be
 * reported through the Changing and Changed members, because Release looks up the number and name
 * the net has by then. A net's slot finds its Entry; the ordered maps use its adoption order,
 * which stays put when slots move.
 */
#include "sheet/NetRegistry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "sheet/BitWords.h"
#include "sheet/Net.h"

namespace {
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

// The distinct names of a list, sorted.
std::vector<std::string> Distinct(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
}  // namespace

// Mark, Unmark and TakeChanged index a net's m_changedSlot with the channel, so a further channel
// needs a further slot in CNet as well.
static_assert(CNetRegistry::kChannelCount == 2, "CNet keeps one slot per channel");

// --- CIntRuns ---

void CIntRuns::RunInsert(int value) {
  // Values mostly come in rising order (a load files its nets' names and
  // numbers so): past the last run the search is over at once.
  auto after = !m_runs.empty() && value > m_runs.rbegin()->first ? m_runs.end()
                                                                  : m_runs.upper_bound(value);
  // The value must not be held yet, as the tests look only at the direct neighbours. The kMinInt
  // and kMaxInt checks keep value - 1 and value + 1 from overflowing.
  const bool joinsBefore =
      after != m_runs.begin() && value != kMinInt && std::prev(after)->second == value - 1;
  const bool joinsAfter = after != m_runs.end() && value != kMaxInt && after->first == value + 1;
  if (joinsBefore) {
    auto before = std::prev(after);
    // The value closes the gap between two runs: with 3-5 and 7-9 held, inserting 6 stretches the
    // first to 3-9 and drops the second.
    before->second = joinsAfter ? after->second : value;
    if (joinsAfter) m_runs.erase(after);
  } else if (joinsAfter) {
    // The run's node takes its new first value: nothing is allocated.
    auto node = m_runs.extract(after);
    node.key() = value;
    m_runs.insert(std::move(node));
  } else {
    m_runs.emplace_hint(after, value, value);
  }
}

// Shrinks, removes or splits the run around the value; a value in no run changes nothing. Taking 6
// out of 3-9 leaves 3-5 and 7-9.
void CIntRuns::RunErase(int value) {
  auto after = m_runs.upper_bound(value);
  if (after == m_runs.begin()) return;
  auto run = std::prev(after);
  const int first = run->first;
  const int last = run->second;
  if (value > last) return;
  if (first == value && value != last) {
    auto node = m_runs.extract(run);
    node.key() = value + 1;
    m_runs.insert(std::move(node));
  } else if (first == value) {
    m_runs.erase(run);
  } else {
    // The value lies past first here, so value - 1 cannot underflow. The old end was copied to
    // last beforehand, since the right-hand part still needs it.
    run->second = value - 1;
    if (value != last) m_runs.emplace(value + 1, last);
  }
}

bool CIntRuns::RunContains(int value) const {
  auto after = m_runs.upper_bound(value);
  return after != m_runs.begin() && std::prev(after)->second >= value;
}

std::optional<int> CIntRuns::RunFirstFree(int from) const {
  auto after = m_runs.upper_bound(from);
  if (after == m_runs.begin()) return from;
  const int last = std::prev(after)->second;
  if (last < from) return from;
  // Runs are maximal: the value after a run is free.
  if (last == kMaxInt) return std::nullopt;
  return last + 1;
}

namespace {
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// The first bit >= from that is clear (bits past the end are), from the
// word on and ignoring `from`'s lower bits.
size_t FirstClear(const std::vector<std::uint64_t>& words, size_t from) {
  size_t word = from >> 6;
  if (word >= words.size()) return from;
  // The shift masks out the bits below from, so that a clear bit before the starting point is not
  // taken for the answer.
  const std::uint64_t clear = ~words[word] & (kAllOnes << (from & 63));
  if (clear != 0) return (word << 6) + static_cast<size_t>(__builtin_ctzll(clear));
  for (++word; word < words.size(); ++word)
    if (words[word] != kAllOnes)
      return (word << 6) + static_cast<size_t>(__builtin_ctzll(~words[word]));
  return word << 6;
}
}  // namespace

// Dense values use three levels: a bit per value, a bit in m_fullWords per full word of 64 values,
// and a bit in m_fullWords2 per full group of 4096. Value 4100 is in word 64 and group 1.
// FirstFreeDense relies on the upper levels to skip full stretches.
void CIntRuns::Insert(int value) {
  if (!IsDense(value)) {
    RunInsert(value);
    return;
  }
  const auto bit = static_cast<size_t>(value);
  if (bit_words::Test(m_bits, bit)) return;
  bit_words::Set(m_bits, bit);
  ++m_denseCount;
  const size_t word = bit >> 6;
  if (m_bits[word] != kAllOnes) return;
  bit_words::Set(m_fullWords, word);
  if (m_fullWords[word >> 6] == kAllOnes) bit_words::Set(m_fullWords2, word >> 6);
}

void CIntRuns::Erase(int value) {
  if (!IsDense(value)) {
    RunErase(value);
    return;
  }
  const auto bit = static_cast<size_t>(value);
  if (!bit_words::Test(m_bits, bit)) return;
  bit_words::Clear(m_bits, bit);
  --m_denseCount;
  // With one value gone neither its word nor its group can be full, so both marks are cleared
  // without a test. Leaving one set would hide the freed value from the search.
  bit_words::Clear(m_fullWords, bit >> 6);
  bit_words::Clear(m_fullWords2, bit >> 12);
}

bool CIntRuns::Contains(int value) const {
  if (!IsDense(value)) return RunContains(value);
  return bit_words::Test(m_bits, static_cast<size_t>(value));
}

// Example: with exactly 0 to 127 held and from = 70, the rest of word 1 is full, m_fullWords gives
// word 2 as the first not full, and the answer is 128.
std::optional<int> CIntRuns::FirstFreeDense(int from) const {
  size_t bit = static_cast<size_t>(from);
  // The word of `from` itself, then the first word after it not full.
  const size_t word = bit >> 6;
  // Words past the end of m_bits hold nothing, so there from itself is free and the search is
  // skipped.
  if (word < m_bits.size()) {
    const std::uint64_t clear = ~m_bits[word] & (kAllOnes << (bit & 63));
    if (clear != 0)
      return static_cast<int>((word << 6) + static_cast<size_t>(__builtin_ctzll(clear)));
    // The first word from `next` on that is not full: in next's own word of
    // m_fullWords, else in the first group m_fullWords2 does not mark full.
    const size_t next = word + 1;
    size_t notFull = next;
    if ((next >> 6) < m_fullWords.size()) {
      const std::uint64_t open = ~m_fullWords[next >> 6] & (kAllOnes << (next & 63));
      if (open != 0) {
        notFull = ((next >> 6) << 6) + static_cast<size_t>(__builtin_ctzll(open));
      } else {
        // The rest of next's group is full, so the search goes up a level to find a group with
        // room and then down to a word in it. A group beyond m_fullWords has no full words, so its
        // first word will do.
        const size_t group = FirstClear(m_fullWords2, (next >> 6) + 1);
        notFull = group < m_fullWords.size() ? FirstClear(m_fullWords, group << 6) : group << 6;
      }
    }
    bit = notFull << 6;
    // A word not marked full has a clear bit, so the count of trailing zeros never gets a zero
    // argument, for which it is undefined.
    if (notFull < m_bits.size()) bit += static_cast<size_t>(__builtin_ctzll(~m_bits[notFull]));
  }
  // No room in the dense range; FirstFreeFrom then goes on at kDense in the runs.
  if (bit >= static_cast<size_t>(kDense)) return std::nullopt;
  return static_cast<int>(bit);
}

// Searches upward through the negative runs, the dense bits and the runs from kDense on, in that
// order, and is empty only when nothing up to the largest int is free.
std::optional<int> CIntRuns::FirstFreeFrom(int from) const {
  if (from < 0) {
    // The runs end below 0 or run up to -1, where the bits go on.
    const std::optional<int> free = RunFirstFree(from);
    // With -5 to -1 held, the runs answer 0 for from = -5. They know nothing of the dense values,
    // so only a negative answer counts.
    if (free && *free < 0) return free;
    from = 0;
  }
  if (from < kDense) {
    if (const std::optional<int> free = FirstFreeDense(from)) return free;
    from = kDense;
  }
  return RunFirstFree(from);
}

// --- CNetRegistry ---

CNetRegistry::~CNetRegistry() {
  // The nets are not deleted here, only detached. Their slots go back to -1 because Mark takes any
  // slot >= 0 for a net already listed, which would mislead the next registry.
  for (CNet* net : m_nets) {
    net->m_pRegistry = nullptr;
    net->m_registrySlot = -1;
    for (int& slot : net->m_changedSlot) slot = -1;
  }
}

// A net belongs to one registry at a time: adopting it again does nothing, and another registry
// has to release it first.
void CNetRegistry::Adopt(CNet* net) {
  if (net == nullptr || net->m_pRegistry == this) return;
  if (net->m_pRegistry != nullptr) net->m_pRegistry->Release(net);
  net->m_pRegistry = this;
  // The slot must be set before the labels are filed, since AddLabel finds the Entry through it.
  // m_nets and m_entries grow together and share the index.
  net->m_registrySlot = static_cast<int>(m_nets.size());
  m_nets.push_back(net);
  Entry& entry = m_entries.emplace_back();
  entry.order = m_nextOrder++;
  // Each order is the largest yet.
  m_inOrder.emplace_hint(m_inOrder.end(), entry.order, net);
  entry.withoutPoints = net->GetConnectionCount() == 0;
  if (entry.withoutPoints) m_withoutPoints.emplace_hint(m_withoutPoints.end(), entry.order, net);
  const CStringArray& labels = net->GetLabelNames();
  // The keys are kept as listed, with repeats, for LabelNamesChanged to compare against, while the
  // label index gets each distinct key once.
  for (INT_PTR i = 0; i < labels.GetSize(); ++i) entry.labels.push_back(Key(labels.GetAt(i)));
  for (const std::string& key : Distinct(entry.labels)) AddLabel(net, key);
  AddNumber(net, net->GetNumber());
  AddName(net->GetName());
  for (int channel = 0; channel < kChannelCount; ++channel) Mark(net, channel);
}

void CNetRegistry::Reserve(size_t nets) {
  m_nets.reserve(m_nets.size() + nets);
  m_entries.reserve(m_entries.size() + nets);
  m_byNumber.reserve(m_byNumber.size() + nets);
  for (std::vector<CNet*>& changed : m_changed) changed.reserve(changed.size() + nets);
}

void CNetRegistry::Release(CNet* net) {
  if (!Holds(net)) return;
  for (int channel = 0; channel < kChannelCount; ++channel) Unmark(net, channel);
  DropNumber(net, net->GetNumber());
  DropName(net->GetName());
  // What was filed goes, whatever the net's lists read now.
  Entry& entry = EntryOf(net);
  // Must come before the slots are moved below, because DropLabel still reaches the net's Entry
  // through its slot.
  for (const std::string& key : Distinct(entry.labels)) DropLabel(net, key);
  m_holdingShared.erase(entry.order);
  m_withoutPoints.erase(entry.order);
  m_inOrder.erase(entry.order);
  const size_t slot = static_cast<size_t>(net->m_registrySlot);
  // The last net fills the gap in both vectors: releasing A from A, B, C leaves C, B. If the net
  // is itself the last, it is written onto itself and popped, so its own slot is reset only at the
  // end.
  m_nets[slot] = m_nets.back();
  m_nets[slot]->m_registrySlot = static_cast<int>(slot);
  m_nets.pop_back();
  m_entries[slot] = std::move(m_entries.back());
  m_entries.pop_back();
  net->m_pRegistry = nullptr;
  net->m_registrySlot = -1;
}

bool CNetRegistry::Holds(const CNet* net) const {
  return net != nullptr && net->m_pRegistry == this;
}

// Hands over the channel's list and leaves it empty. Resetting the slots lets the next change list
// a net again. A net released later is not removed from the vector given out.
std::vector<CNet*> CNetRegistry::TakeChanged(Channel channel) {
  if (channel < 0 || channel >= kChannelCount) return {};
  std::vector<CNet*> taken;
  taken.swap(m_changed[channel]);
  for (CNet* net : taken) net->m_changedSlot[channel] = -1;
  return taken;
}

void CNetRegistry::MarkAllChanged() {
  for (CNet* net : m_nets)
    for (int channel = 0; channel < kChannelCount; ++channel) Mark(net, channel);
}

bool CNetRegistry::IsNumberUsed(int number) const {
  return m_byNumber.count(number) != 0;
}

bool CNetRegistry::IsNameUsed(const CString& name) const {
  // Automatic names are filed by counter alone and never reach m_nameCounts, so each kind is
  // looked up in its own place.
  if (const auto counter = AutoCounterOf(name)) return m_autoRuns.Contains(*counter);
  return m_nameCounts.count(Key(name)) != 0;
}

// The span looks into the stored list itself, so it must not be kept across a change to the
// registry.
std::span<CNet* const> CNetRegistry::NetsNumbered(int number) const {
  const auto found = m_byNumber.find(number);
  if (found == m_byNumber.end()) return {};
  return {found->second.begin(), found->second.size()};
}

int CNetRegistry::FirstFreeNumberAbove(int hint) const {
  // A hint of 7 starts at 8. A negative hint starts at 0, and so does the largest int, where hint
  // + 1 would overflow.
  const int start = hint < 0 || hint == kMaxInt ? 0 : hint + 1;
  if (const auto free = m_numberRuns.FirstFreeFrom(start)) return *free;
  // Every number from start on is held: the search goes on from 0.
  if (const auto free = m_numberRuns.FirstFreeFrom(0)) return *free;
  // Every number >= 0 held cannot happen (that many nets do not fit in
  // memory); start is as good an answer as any.
  return start;
}

std::optional<int> CNetRegistry::FirstFreeAutoCounter(int from) const {
  return m_autoRuns.FirstFreeFrom(from);
}

// Goes by the two numbers passed in, not by what the net reads at the moment; from must be the
// number it is filed under, or the old entry stays behind.
void CNetRegistry::NumberChanging(CNet* net, int from, int to) {
  if (!Holds(net) || from == to) return;
  DropNumber(net, from);
  AddNumber(net, to);
}

void CNetRegistry::NameChanging(CNet* net, const CString& from, const CString& to) {
  if (!Holds(net) || from == to) return;
  // The new name first: a name held once and given again stays held.
  AddName(to);
  DropName(from);
  // A name given from outside may be one the net's labels overrule.
  Mark(net, kNaming);
}

void CNetRegistry::PointsChanged(CNet* net) {
  if (!Holds(net)) return;
  for (int channel = 0; channel < kChannelCount; ++channel) Mark(net, channel);
  FollowPoints(net);
}

void CNetRegistry::LabelNamesChanged(CNet* net) {
  if (!Holds(net)) return;
  Entry& entry = EntryOf(net);
  const CStringArray& labels = net->GetLabelNames();
  const size_t count = static_cast<size_t>(labels.GetSize());
  // Compares in list order first, so an unchanged list costs no sorting. A list that is only
  // reordered or has other repeats gets past this, but yields no differences and leaves the index
  // alone.
  bool same = count == entry.labels.size();
  for (size_t i = 0; same && i < count; ++i)
    same = entry.labels[i] == Key(labels.GetAt(static_cast<INT_PTR>(i)));
  if (same) return;
  std::vector<std::string> now;
  now.reserve(count);
  for (size_t i = 0; i < count; ++i) now.push_back(Key(labels.GetAt(static_cast<INT_PTR>(i))));
  const std::vector<std::string> before = Distinct(entry.labels);
  const std::vector<std::string> after = Distinct(now);
  entry.labels = std::move(now);
  std::vector<std::string> gone, added;
  // set_difference needs sorted input, which Distinct provides. Going from A, B to B, C, C drops
  // A, adds C and leaves B's holders untouched.
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  for (const std::string& key : gone) DropLabel(net, key);
  for (const std::string& key : added) AddLabel(net, key);
}

std::uint64_t CNetRegistry::GetOrder(const CNet* net) const {
  if (!Holds(net)) return 0;
  return m_entries[static_cast<size_t>(net->m_registrySlot)].order;
}

// Null when no net carries the label. The pointer is to the live entry, which DropLabel erases
// along with its last holder.
const CNetRegistry::OrderedNets* CNetRegistry::NetsLabelled(const CString& name) const {
  const auto found = m_byLabel.find(Key(name));
  return found == m_byLabel.end() ? nullptr : &found->second;
}

CNet* CNetRegistry::FirstLabelled(const CString& name, const CNet* except) const {
  const OrderedNets* holders = NetsLabelled(name);
  if (holders == nullptr) return nullptr;
  for (const auto& [order, net] : *holders)
    if (net != except) return net;
  return nullptr;
}

// Only an exact match may count, since the counter replaces the text in the index: "$$0042" gives
// 42, but "$$42" and "$$00042" are ordinary names, or they would be confused with it.
std::optional<int> CNetRegistry::AutoCounterOf(const CString& text) {
  // "$$" and a decimal int that "%04d" gives back exactly.
  const char* name = text.GetString();
  const size_t size = static_cast<size_t>(text.GetLength());
  // The longest int, -2147483648, has 11 characters; the limit also keeps the sum below well
  // inside a long long, so the range check can come after it.
  if (size < 3 || size > 2 + 11 || name[0] != '$' || name[1] != '$') return {};
  size_t at = 2;
  const bool negative = name[at] == '-';
  if (negative) ++at;
  if (at == size) return {};
  long long value = 0;
  for (; at < size; ++at) {
    if (name[at] < '0' || name[at] > '9') return {};
    value = value * 10 + (name[at] - '0');
  }
  if (negative) value = -value;
  if (value < kMinInt || value > kMaxInt) return {};
  // A counter >= 0 reads back exactly when it has four digits, or more
  // without a leading zero.
  const size_t digits = size - 2;
  if (!negative) {
    if (digits < 4 || (digits > 4 && name[2] == '0')) return {};
    return static_cast<int>(value);
  }
  // Negative texts are formatted back and compared, which also refuses "$$-000", as its value 0 is
  // written without a sign.
  char formatted[24];
  const int length = CNet::FormatAutoName(static_cast<int>(value), formatted);
  if (static_cast<size_t>(length) != size || std::memcmp(name, formatted, size) != 0) return {};
  return static_cast<int>(value);
}

void CNetRegistry::AddNumber(CNet* net, int number) {
  InlineList<CNet*, 1>& holders = m_byNumber[number];
  holders.push_back(net);
  // Negative numbers are held in m_byNumber only; the runs serve the search for a free number,
  // which starts at 0 or above.
  if (holders.size() == 1 && number >= 0) m_numberRuns.Insert(number);
  if (holders.size() == 2) ++m_sharedNumbers;
}

void CNetRegistry::DropNumber(CNet* net, int number) {
  const auto found = m_byNumber.find(number);
  if (found == m_byNumber.end()) return;
  InlineList<CNet*, 1>& holders = found->second;
  const auto at = std::find(holders.begin(), holders.end(), net);
  if (at == holders.end()) return;
  holders.erase(at);
  // Mirrors AddNumber: m_sharedNumbers counts numbers with two or more holders, so it changes only
  // on the step between one and two.
  if (holders.size() == 1) --m_sharedNumbers;
  if (holders.empty()) {
    m_byNumber.erase(found);
    if (number >= 0) m_numberRuns.Erase(number);
  }
}

void CNetRegistry::AddName(const CString& name) {
  if (const auto counter = AutoCounterOf(name)) {
    // The set records that a counter is held, m_autoExtra how many holders there are beyond the
    // first. Three nets named "$$0007" give one set member and an extra of 2, and DropName uses up
    // the extras before it frees the counter.
    if (m_autoRuns.Contains(*counter))
      ++m_autoExtra[*counter];
    else
      m_autoRuns.Insert(*counter);
    return;
  }
  ++m_nameCounts[Key(name)];
}

void CNetRegistry::DropName(const CString& name) {
  if (const auto counter = AutoCounterOf(name)) {
    const auto extra = m_autoExtra.find(*counter);
    if (extra == m_autoExtra.end()) {
      m_autoRuns.Erase(*counter);
    } else if (--extra->second == 0) {
      m_autoExtra.erase(extra);
    }
    return;
  }
  const auto found = m_nameCounts.find(Key(name));
  if (found == m_nameCounts.end() || --found->second != 0) return;
  m_nameCounts.erase(found);
}

// Only for a net held here: a slot of -1 would index far outside. The reference does not outlast
// an Adopt or Release, which may move entries.
CNetRegistry::Entry& CNetRegistry::EntryOf(const CNet* net) {
  return m_entries[static_cast<size_t>(net->m_registrySlot)];
}

void CNetRegistry::FollowPoints(CNet* net) {
  Entry& entry = EntryOf(net);
  const bool without = net->GetConnectionCount() == 0;
  if (without == entry.withoutPoints) return;
  entry.withoutPoints = without;
  if (without)
    m_withoutPoints.emplace(entry.order, net);
  else
    m_withoutPoints.erase(entry.order);
}

void CNetRegistry::AddLabel(CNet* net, const std::string& key) {
  OrderedNets& holders = m_byLabel[key];
  holders.emplace(EntryOf(net).order, net);
  // With the second holder the first one starts sharing too, so both are counted; later ones count
  // only themselves. A key must be filed once per net, as a repeat at size 2 would count both
  // again.
  if (holders.size() == 2) {
    ++m_sharedLabels;
    for (const auto& [order, holder] : holders) CountShared(holder, +1);
  } else if (holders.size() > 2) {
    CountShared(net, +1);
  }
}

void CNetRegistry::DropLabel(CNet* net, const std::string& key) {
  const auto found = m_byLabel.find(key);
  if (found == m_byLabel.end()) return;
  OrderedNets& holders = found->second;
  if (holders.erase(EntryOf(net).order) == 0) return;
  // One holder is left and shares the label with nobody, so it is counted down together with the
  // net that leaves.
  if (holders.size() == 1) {
    --m_sharedLabels;
    CountShared(net, -1);
    CountShared(holders.begin()->second, -1);
  } else if (holders.size() >= 2) {
    CountShared(net, -1);
  } else {
    m_byLabel.erase(found);
  }
}

void CNetRegistry::CountShared(CNet* net, int delta) {
  Entry& entry = EntryOf(net);
  // m_holdingShared lists the nets with at least one shared label, so it changes only when the
  // count leaves or reaches zero.
  const bool held = entry.sharedLabels > 0;
  entry.sharedLabels += delta;
  if (!held && entry.sharedLabels > 0)
    m_holdingShared.emplace(entry.order, net);
  else if (held && entry.sharedLabels <= 0)
    m_holdingShared.erase(entry.order);
}

void CNetRegistry::Mark(CNet* net, int channel) {
  // The slot is both the membership flag and the position in the list, so repeated changes list a
  // net once and Unmark needs no search.
  if (net->m_changedSlot[channel] >= 0) return;
  net->m_changedSlot[channel] = static_cast<int>(m_changed[channel].size());
  m_changed[channel].push_back(net);
}

void CNetRegistry::Unmark(CNet* net, int channel) {
  const int slot = net->m_changedSlot[channel];
  if (slot < 0) return;
  std::vector<CNet*>& changed = m_changed[channel];
  changed[static_cast<size_t>(slot)] = changed.back();
  // The moved net learns its new place. When the net is itself the last, this writes its own old
  // slot, so the reset to -1 has to come after.
  changed[static_cast<size_t>(slot)]->m_changedSlot[channel] = slot;
  changed.pop_back();
  net->m_changedSlot[channel] = -1;
}

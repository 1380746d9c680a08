#include "platform/mfc/Archive.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/AddressBits.h"
#include "platform/mfc/BigStack.h"

// g++ names AddressSanitizer by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VL_ARCHIVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_ARCHIVE_ASAN 1
#endif
#endif
#if defined(VL_ARCHIVE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Tags of the stream (see Archive.h).
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr DWORD kMaxMapIndex = 0x7FFFFFFEu;

// The framework refuses longer class names; so do we, in both directions.
constexpr WORD kMaxClassNameLength = 63;

// Lengths and counts up to this many bytes are read without first asking
// the file how much is left: such a read allocates little and runs into
// the end of the file on its own.
constexpr ULONGLONG kCheapBytes = 4096;

// Stack one nesting level may take: the archive's frames plus a design
// object's Serialize and its array and string locals, with room for
// sanitizer builds, whose frames are several times larger.
constexpr size_t kStackPerLevel = 8 * 1024;
// Assumed when the stack's size cannot be found out.
constexpr size_t kDefaultStack = size_t(8) << 20;

[[noreturn]] void Fail(CArchiveException::Cause cause, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

void Fail(CArchiveException::Cause cause, const char* fmt, ...) {
  CString detail;
  va_list args;
  va_start(args, fmt);
  detail.FormatV(fmt, args);
  va_end(args);
  throw CArchiveException(cause, detail);
}

// A class name from the stream, fit for a message.
std::string Printable(const char* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return out;
}

template <typename T>
void PutLE(BYTE* out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i)
    out[i] = static_cast<BYTE>(static_cast<ULONGLONG>(v) >> (8 * i));
}

size_t StackSize(const VlStackExtent& stack) {
  return stack.size != 0 ? stack.size : kDefaultStack;
}

// How much of a stack's end a frame must keep clear.
size_t StackReserve(const VlStackExtent& stack) {
  return std::max<size_t>(128 * 1024, stack.size / 16);
}

// Fails when the frame of the caller is close to the end of its stack: the
// last line of defence should the per-level estimate be too low.
void CheckStackLeft(const VlStackExtent& stack) {
  if (stack.size == 0) return;
  const char* frame = static_cast<const char*>(__builtin_frame_address(0));
  if (frame < stack.low || frame > stack.low + stack.size) return;  // not on that stack
  if (static_cast<size_t>(frame - stack.low) < StackReserve(stack))
    Fail(CArchiveException::genericException, "objects nested too deeply for the stack");
}

// Entry indexes by object address: open addressing with linear probing in
// one table, so that a load of many objects allocates a few times, not once
// per object. Once marking starts (a large load), the bits beside it answer
// whether an address is a key at all (almost every question a check over a
// load asks) without the table; a small load (a clone) never pays for them.
class AddressIndex {
 public:
  static constexpr DWORD kNone = 0;  // entry 0 is null, never an object

  DWORD Find(const void* key) const {
    if (m_slots.empty()) return kNone;
    if (!MayHold(key)) return kNone;
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      if (m_slots[i].key == key) return m_slots[i].value;
      if (m_slots[i].key == nullptr) return kNone;
    }
  }
  // Whether a key's bit alone tells whether it is marked: a key of its own
  // grain is the only one there, and while every key has a grain of its
  // own, an address off the grain is no key at all.
  bool BitsExact() const { return m_marking && m_misfits == 0; }
  bool Marking() const { return m_marking; }
  // From here on keys are marked; the caller marks those it has already.
  void StartMarking() { m_marking = true; }
  // Whether the key is marked (and not erased); while BitsExact.
  bool Contains(const void* key) const {
    const auto at = reinterpret_cast<uintptr_t>(key);
    return AddressBits::Fits(at) && m_bits.Test(at);
  }
  // Mark for a key of the grain in the block of bits at hand, the most
  // common; false for any other (and while not marking), to be marked
  // the long way.
  bool MarkAtHand(const void* key) { return m_bits.SetAtHand(reinterpret_cast<uintptr_t>(key)); }
  // A key to be set later, known at once: whether an address may be a key
  // is then answered before the table is filled.
  void Mark(const void* key) {
    if (!m_marking) return;
    const auto at = reinterpret_cast<uintptr_t>(key);
    if (AddressBits::Fits(at))
      m_bits.Set(at);
    else
      ++m_misfits;
  }
  bool MayHold(const void* key) const { return !BitsExact() || Contains(key); }
  // Contains, when its bit is at hand with one test (1 or 0); -1 for a key
  // to be asked the long way.
  int ContainsAtHand(const void* key) const {
    if (m_misfits != 0) return -1;
    return m_bits.TestAtHand(reinterpret_cast<uintptr_t>(key));
  }
  void Set(const void* key, DWORD value) {
    if ((m_used + 1) * 4 > m_slots.size() * 3) Grow();
    if (Insert(key, value)) Mark(key);
  }
  void Erase(const void* key) {
    if (m_slots.empty()) return;
    size_t i = Home(key);
    for (; m_slots[i].key != key; i = (i + 1) & m_mask)
      if (m_slots[i].key == nullptr) return;
    // Moves later keys of the run back into the gap, so that no search
    // stops early at it.
    for (size_t j = (i + 1) & m_mask; m_slots[j].key != nullptr; j = (j + 1) & m_mask) {
      const size_t home = Home(m_slots[j].key);
      // Whether home lies cyclically in (i, j]: then the key stays.
      const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      m_slots[i] = m_slots[j];
      i = j;
    }
    m_slots[i] = {};
    --m_used;
    ++m_erased;
    const auto at = reinterpret_cast<uintptr_t>(key);
    if (m_marking && AddressBits::Fits(at)) m_bits.Clear(at);
  }
  // Whether any key ever left: until then every key still names the entry
  // it was set for.
  bool EverErased() const { return m_erased != 0; }

 private:
  // Key and value side by side: a lookup reads one place.
  struct Slot {
    const void* key = nullptr;
    DWORD value = kNone;
  };
  size_t Home(const void* key) const {
    // Objects made one after another lie near each other, and so do their
    // places here: checks over a load's objects read the table in order.
    auto bits = static_cast<ULONGLONG>(reinterpret_cast<uintptr_t>(key));
    return static_cast<size_t>((bits >> 4) ^ (bits >> 24)) & m_mask;
  }
  // Whether the key is new.
  bool Insert(const void* key, DWORD value) {
    size_t i = Home(key);
    for (; m_slots[i].key != nullptr && m_slots[i].key != key; i = (i + 1) & m_mask) {
    }
    const bool added = m_slots[i].key == nullptr;
    if (added) ++m_used;
    m_slots[i] = {key, value};
    return added;
  }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    m_used = 0;
    for (const Slot& slot : old)
      if (slot.key != nullptr) Insert(slot.key, slot.value);
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  size_t m_used = 0;
  size_t m_erased = 0;
  AddressBits m_bits;
  size_t m_misfits = 0;  // keys ever marked that share a grain with other addresses
  bool m_marking = false;
};

}  // namespace

struct CArchive::Impl {
  using Own = CArchive::Own;
  using State = CArchive::State;
  explicit Impl(CArchive& ar)
      : entries(ar.m_entries),
        kindClasses(ar.m_kindClasses),
        states(ar.m_states),
        pendingEnds(ar.m_pendingEnds),
        reading(ar.m_reading) {}

  // Storing.
  std::vector<BYTE> buffer;
  size_t used = 0;
  std::unordered_map<const CObject*, DWORD> objectIndex;
  std::unordered_map<const CRuntimeClass*, DWORD> classIndex;
  // Loading; entry 0 stands for null. Both halves (the archive's entries
  // and states) have room reserved for as many entries as the
  // stream could name (see Reserve), so that they are not copied as they
  // grow.
  EntryTable& entries;
  const CRuntimeClass** kindClasses;  // the archive's, kKinds of them
  Table<State>& states;
  // Entries of kAsideKind, whole.
  struct Whole {
    const void* ptr;
    const CRuntimeClass* cls;  // null for a class
  };
  std::unordered_map<DWORD, Whole> aside;
  // What entry i names: the address, the class of an object (null for a
  // class or a null object), whether it is a class.
  const void* Ptr(size_t i) const {
    const Entry entry = entries[i];
    if ((entry >> kKindShift) == kAsideKind) return AsidePtr(i);
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entry & kAddressMask & ~kClassBit));
  }
  const CRuntimeClass* Cls(size_t i) const {
    const size_t kind = entries[i] >> kKindShift;
    if (kind == kAsideKind) return AsideClass(i);
    return kindClasses[kind];
  }
  bool IsClass(size_t i) const { return (entries[i] & kClassBit) != 0; }
  // Whether entry i names the object at obj (not null) in its word: false
  // for one kept aside.
  bool NamesObjectAt(size_t i, const void* obj) const {
    return (entries[i] & kAddressMask) == reinterpret_cast<std::uintptr_t>(obj);
  }
  [[gnu::noinline]] const void* AsidePtr(size_t i) const {
    return aside.find(static_cast<DWORD>(i))->second.ptr;
  }
  [[gnu::noinline]] const CRuntimeClass* AsideClass(size_t i) const {
    return aside.find(static_cast<DWORD>(i))->second.cls;
  }
  // Kinds: each class entry hands out one to the objects made as its
  // class, kept above the class's address with kClassKind set (so that
  // no reference to the class matches it); kinds run out at kObjectKinds.
  static constexpr size_t kObjectKinds = kLastObjectKind + 1;
  // Whether MapObject entered an object this load did not make.
  bool mappedWhileLoading = false;
  static constexpr size_t kClassKind = 0x80;
  size_t kindsUsed = 1;  // kinds 1 to kindsUsed - 1 are handed out
  // A kind of its own for a class, 0 once they ran out.
  size_t NewKind(const CRuntimeClass* cls) {
    if (kindsUsed == kObjectKinds) return 0;
    kindClasses[kindsUsed] = cls;
    return kindsUsed++;
  }
  // The kind of a class (not null): one handed out before, else a new
  // one, 0 once they ran out. A stream that names a class anew many times
  // uses up one kind.
  [[gnu::noinline]] size_t KindFor(const CRuntimeClass* cls) {
    for (size_t kind = 1; kind < kindsUsed; ++kind)
      if (kindClasses[kind] == cls) return kind;
    return NewKind(cls);
  }
  // The kind of an object of a class (not null) where its class entry
  // gave none: kAsideKind once they ran out.
  size_t KindOf(const CRuntimeClass* cls) {
    const size_t kind = KindFor(cls);
    return kind != 0 ? kind : kAsideKind;
  }
  // Appends an entry: an object of class cls and its kind (null and 0
  // with a null object), or the class ptr with the kind it gives its
  // objects.
  void PushEntry(const void* ptr, const CRuntimeClass* cls, size_t kind, bool isClass) {
    const auto at = reinterpret_cast<std::uintptr_t>(ptr);
    const Entry classBit = isClass ? kClassBit : 0;
    const size_t top = isClass ? kClassKind | kind : kind;
    // Kept aside: past the kinds, an address above the word's, or odd.
    if (top != kAsideKind && (at & (~kAddressMask | kClassBit)) == 0) {
      entries.push_back((Entry{top} << kKindShift) | at | classBit);
      return;
    }
    PushAside(ptr, cls, isClass);
  }
  [[gnu::noinline]] void PushAside(const void* ptr, const CRuntimeClass* cls, bool isClass) {
    aside.emplace(static_cast<DWORD>(entries.size()), Whole{ptr, cls});
    entries.push_back((Entry{kAsideKind} << kKindShift) | (isClass ? kClassBit : 0));
  }
  // The class an object was created as, where the object names another
  // one as its own (for messages).
  std::unordered_map<DWORD, const CRuntimeClass*> madeAs;
  const CRuntimeClass* MadeClass(DWORD index) const {
    if (!madeAs.empty())
      if (const auto it = madeAs.find(index); it != madeAs.end()) return it->second;
    return Cls(index);
  }
  size_t EntryCount() const { return entries.size(); }
  const CRuntimeClass* KnownClass(DWORD full, UINT& storedSchema, size_t& kind) const;
  // The class of a new object by its class tag (in the long form, see
  // KnownClass) and the class asked for, as found and checked before: a
  // tag names the same class entry for the whole load. In the place
  // NewHitPlace gives for both; a place not filled yet holds a tag never
  // read.
  struct NewHit {
    DWORD full = 1;
    WORD schema = NO_SCHEMA;
    BYTE kind = 0;
    const CRuntimeClass* asked = nullptr;
    const CRuntimeClass* found = nullptr;
  };
  static constexpr size_t kNewHits = 64;
  static size_t NewHitPlace(DWORD full, const CRuntimeClass* asked) {
    return (full ^ (reinterpret_cast<std::uintptr_t>(asked) >> 4)) % kNewHits;
  }
  NewHit newHits[kNewHits];
  // An object's entry, with its class and the class's kind (null and 0
  // for a null object).
  DWORD AddEntry(const void* ptr, const CRuntimeClass* cls, size_t kind, State state) {
    const DWORD index = NextEntry();
    PushEntry(ptr, cls, kind, false);
    states.push_back(state);
    return index;
  }
  // The state of an object this load made, written whole; by ReadUse
  // (plain, reference, owned) in kMadeStates.
  static constexpr State MadeState(Own own) {
    State state;
    state.own = own;
    state.made = true;
    return state;
  }
  static const State kMadeStates[3];
  // The entry of an object this load made for a read of the given use, as
  // `made` with the kind given (0: none yet).
  DWORD AddMade(const void* ptr, const CRuntimeClass* made, size_t kind, ReadUse use) {
    if (kind == 0) kind = KindOf(made);
    const DWORD index = NextEntry();
    PushEntry(ptr, made, kind, false);
    states.push_back(kMadeStates[static_cast<size_t>(use)]);
    if (use == ReadUse::reference) referenced.push_back(index);
    return index;
  }
  DWORD AddClassEntry(const CRuntimeClass* cls, WORD schema) {
    const DWORD index = NextEntry();
    PushEntry(cls, nullptr, KindFor(cls), true);
    State state;
    state.schema = schema;
    states.push_back(state);
    return index;
  }
  // Room for the entries a stream of `bytes` more bytes can name: every
  // new object or class takes a tag of two bytes at least. Address space
  // only, up to a bound: pages are touched as entries fill them.
  static constexpr size_t kMaxReservedEntries = size_t{1} << 24;
  void Reserve(ULONGLONG bytes) {
    const size_t want = static_cast<size_t>(std::min<ULONGLONG>(bytes / 2, kMaxReservedEntries)) + 1;
    entries.reserve(entries.size() + want);
    states.reserve(states.size() + want);
  }
  // Index ranges [first, end) of objects made while an object that then
  // failed was read: it and everything it may have owned are gone. Sorted
  // and disjoint.
  struct Range {
    DWORD first;
    DWORD end;
  };
  std::vector<Range> failed;
  // Objects created while loading, by address (an address freed and used
  // again is entered anew), and those created through references. The
  // address map is asked for rarely: it takes the entries made since it
  // was last asked (made is set) when asked, not one insertion per object.
  mutable AddressIndex created;
  mutable size_t createdUpTo = 0;
  // Objects that ended while loading, noted as they end and sorted out
  // when the index is next asked: most loads ask only once, at their end,
  // and most ends are of objects no entry names. With each, how many
  // entries there were then (an address freed may be used again later),
  // noted once for each run of ends with the same count.
  Table<const void*>& pendingEnds;
  struct EndRun {
    size_t first;  // the first end of the run, in pendingEnds
    size_t entriesThen;
  };
  mutable std::vector<EndRun> endRuns;
  // The entry count of the last run, 0 with none.
  mutable size_t lastRunEntries = 0;
  // Notes an end in the last run, where it fits (the common case): false
  // for the long way.
  bool NoteEndInRun(const void* ptr) {
    return lastRunEntries == EntryCount() && pendingEnds.PushInRoom(ptr);
  }
  void NoteEnd(const void* ptr) {
    const size_t entriesNow = EntryCount();
    if (lastRunEntries != entriesNow) {
      endRuns.push_back({pendingEnds.size(), entriesNow});
      lastRunEntries = entriesNow;
    }
    // Mostly the ends of what the load made, when its result is dropped
    // with the archive still open: room for as many at once, so that the
    // list is not copied as it grows.
    if (pendingEnds.empty()) pendingEnds.reserve(std::max<size_t>(entriesNow, 64));
    pendingEnds.push_back(ptr);
  }
  void EnterUpTo(size_t upTo) const {
    for (; createdUpTo < upTo; ++createdUpTo)
      if (states[createdUpTo].made)
        created.Set(Ptr(createdUpTo), static_cast<DWORD>(createdUpTo));
  }
  // Marks the entries of the ends noted: an entry's `ended` holds only
  // once this ran. Only through Created(), which enters the rest after it:
  // an end settled leaves the bits of the addresses entered so far.
  void SettleEnds() const {
    if (pendingEnds.empty()) return;
    size_t run = 0;
    for (size_t i = 0; i < pendingEnds.size(); ++i) {
      while (run + 1 < endRuns.size() && endRuns[run + 1].first <= i) ++run;
      EnterUpTo(endRuns[run].entriesThen);
      const void* ended = pendingEnds[i];
      const DWORD index = created.Find(ended);
      if (index == AddressIndex::kNone) continue;
      states[index].ended = true;
      created.Erase(ended);
    }
    pendingEnds.clear();
    endRuns.clear();
    lastRunEntries = 0;
  }
  AddressIndex& Created() const {
    SettleEnds();
    EnterUpTo(EntryCount());
    return created;
  }
  // Whether entry i names an object this load made that still lives: one
  // freed drops out of the index, and an address used again names the
  // later entry. Until something ended (`anyEnded` false) every entry made
  // names its object; after, Created() must have run.
  bool NamesLive(size_t i, bool anyEnded) const {
    if (!states[i].made || states[i].ended) return false;
    return !anyEnded || created.Find(Ptr(i)) == i;
  }
  // A load this large marks its objects' addresses as they are made.
  static constexpr size_t kMarkFrom = 4096;
  void NoteMade(const void* ptr) {
    if (!created.MarkAtHand(ptr)) NoteMadeElsewhere(ptr);
  }
  [[gnu::noinline]] void NoteMadeElsewhere(const void* ptr) {
    if (created.Marking()) {
      created.Mark(ptr);
      return;
    }
    if (EntryCount() >= kMarkFrom) StartMarking();
  }
  [[gnu::noinline]] void StartMarking() {
    // The objects made so far that still live are marked at once (found
    // in the table before any bit is set: the table asks the bits once
    // marking has started).
    Created();
    const bool anyEnded = created.EverErased();
    std::vector<const void*> live;
    live.reserve(EntryCount());
    for (size_t i = 1; i < EntryCount(); ++i)
      if (NamesLive(i, anyEnded)) live.push_back(Ptr(i));
    created.StartMarking();
    for (const void* each : live) created.Mark(each);
  }
  // Brings `ended` and the index's bits up to date, filling the index
  // only when an object of this load has ended: with none pending, a bit
  // is set exactly for each address a live entry names.
  void Settle() const {
    if (!pendingEnds.empty()) Created();
  }
  // The entry of an object of this load by its address. The object read
  // last and the one being read are looked at in place first: an owner
  // mostly takes an object right after reading it, and in a large load the
  // index lies far off in memory.
  // (The archive's StateAtHand answers the common case first.)
  DWORD FindCreated(const void* obj, DWORD lastRead) const {
    // The object read last may have ended since.
    Settle();
    for (const DWORD hint : {lastRead, reading}) {
      if (hint == 0 || hint >= EntryCount()) continue;
      const State& state = states[hint];
      // Made here and neither ended nor dropped: the address still names it.
      if (NamesObjectAt(hint, obj) && state.made && !state.ended && state.own != Own::gone)
        return hint;
    }
    return Created().Find(obj);
  }
  DWORD& reading;  // the entry of the object whose Serialize runs
  std::vector<DWORD> referenced;
  bool keepFailed = false;
  // While loading: notes which created objects end, whoever deletes them.
  class EndWatch : public vl_detail::ObjectEndWatch {
   public:
    explicit EndWatch(Impl& impl) : m_impl(impl) {}
    void ObjectEnded(const CObject* object) override {
      // A temporary on the stack the load runs on is none of the
      // archive's: it makes its objects on the heap.
      const auto at = reinterpret_cast<std::uintptr_t>(object);
      const VlStackExtent& stack = m_impl.stack;
      if (at - reinterpret_cast<std::uintptr_t>(stack.low) < stack.size) return;
      // Nor is an object whose address no entry has had. Mostly its bit is
      // at hand and it joins the last run of ends.
      const int marked = m_impl.created.ContainsAtHand(object);
      if (marked == 0) return;
      if (marked > 0 && m_impl.NoteEndInRun(object)) return;
      NoteEndElsewhere(object, marked);
    }

   private:
    [[gnu::noinline]] void NoteEndElsewhere(const CObject* object, int marked) {
      if (marked < 0 && !m_impl.created.MayHold(object)) return;
      m_impl.NoteEnd(object);
    }
    Impl& m_impl;
  };
  std::unique_ptr<EndWatch> endWatch;
  ULONGLONG fileLength = ULLONG_MAX;  // not yet asked

  // The stack the archive last ran on, asked again when a frame lies
  // outside it.
  VlStackExtent stack;
  const VlStackExtent& Stack() {
    const char* frame = static_cast<const char*>(__builtin_frame_address(0));
    if (stack.size == 0 || frame < stack.low || frame > stack.low + stack.size) {
      stack = VlCurrentStack();
      maxDepth = static_cast<UINT>(std::min<size_t>(StackSize(stack) / kStackPerLevel, UINT_MAX));
      // With no stack known, or one smaller than its reserve, every frame
      // is checked.
      const size_t reserve = StackReserve(stack);
      const bool roomy = stack.size > reserve;
      roomyFrom = roomy ? reinterpret_cast<std::uintptr_t>(stack.low + reserve) : 0;
      roomySpan = roomy ? stack.size - reserve : 0;
    }
    return stack;
  }
  // Frames in [roomyFrom, roomyFrom + roomySpan] lie on that stack clear
  // of its end.
  std::uintptr_t roomyFrom = 0;
  std::uintptr_t roomySpan = 0;
  // One more level of objects being read, the stack and the depth checked
  // as NestingLevel does, mostly by one look at the frame.
  void EnterLevel() {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (frame - roomyFrom > roomySpan || depth >= maxDepth) CheckLevel();
    ++depth;
  }
  [[gnu::noinline]] void CheckLevel() {
    const UINT max = MaxDepth();
    if (depth >= max)
      Fail(CArchiveException::genericException, "objects nested more than %u deep", max);
    CheckStackLeft(stack);
  }
  struct Level {
    UINT& depth;
    ~Level() { --depth; }
  };
  // How deep objects may nest on that stack; follows the stack.
  UINT maxDepth = 0;
  UINT MaxDepth() {
    Stack();
    return maxDepth;
  }

  DWORD mapCount = 1;  // storing: the next index of the shared index space
  UINT depth = 0;
  int uncaughtAtStart = 0;

  void MarkFailed(DWORD first) {
    const auto end = static_cast<DWORD>(EntryCount());
    // Ranges of objects that failed inside this one lie within its range.
    while (!failed.empty() && failed.back().first >= first) failed.pop_back();
    failed.push_back({first, end});
  }
  bool HasFailed(DWORD index) const {
    if (failed.empty()) return false;
    const auto it = std::upper_bound(failed.begin(), failed.end(), index,
                                     [](DWORD i, const Range& r) { return i < r.first; });
    return it != failed.begin() && index < std::prev(it)->end;
  }

  // A throw deeper than AddressSanitizer cleans up after (64 MB below the
  // top of a large stack) leaves the frames it passed marked as they were;
  // the rethrow of a failed object runs its own frames over them. They are
  // cleared for it, as the sanitizer would have done.
  [[gnu::noinline]] static void ClearFramesBelow(const VlStackExtent& stack) {
#if defined(VL_ARCHIVE_ASAN)
    constexpr std::ptrdiff_t kWindow = 64 * 1024;
    const char* frame = static_cast<const char*>(__builtin_frame_address(0));
    if (stack.size == 0 || frame < stack.low || frame > stack.low + stack.size) return;
    const char* low = frame - stack.low > kWindow ? frame - kWindow : stack.low;
    __asan_unpoison_memory_region(low, static_cast<size_t>(frame - low));
#else
    (void)stack;
#endif
  }

  // Out of line, so that the frame every nesting level takes stays small.
  [[gnu::noinline]] void Failed(DWORD index, std::unique_ptr<CObject>& obj) {
    MarkFailed(index);
    State& entry = states[index];
    if (entry.own == Own::adopted) {
      // Its owner's; should the owner have freed it already, the end
      // watch has taken it out of `created`.
      (void)obj.release();
    } else if (keepFailed) {
      // Ended with the rest of the load, in the reader's order.
      if (entry.own != Own::referenced) referenced.push_back(index);
      entry.own = Own::referenced;
      entry.endsWithUsers = false;
      (void)obj.release();
    } else {
      Created().Erase(obj.get());
      entry.own = Own::gone;
    }
  }

  DWORD NextIndex() {
    if (mapCount > kMaxMapIndex) TooManyEntries();
    return mapCount++;
  }
  // Loading: the index of the entry to be added next.
  DWORD NextEntry() const {
    const size_t next = EntryCount();
    if (next > kMaxMapIndex) TooManyEntries();
    return static_cast<DWORD>(next);
  }
  [[noreturn, gnu::noinline]] static void TooManyEntries() {
    Fail(CArchiveException::genericException, "more than %u objects and classes", kMaxMapIndex);
  }
};

constexpr CArchive::Impl::State CArchive::Impl::kMadeStates[3] = {
    MadeState(Own::received), MadeState(Own::referenced), MadeState(Own::claimed)};

namespace {

// One nesting level of objects, for the life of one Serialize call.
class NestingLevel {
 public:
  NestingLevel(UINT& depth, UINT maxDepth, const VlStackExtent& stack) : m_depth(depth) {
    if (depth >= maxDepth)
      Fail(CArchiveException::genericException, "objects nested more than %u deep", maxDepth);
    CheckStackLeft(stack);
    ++m_depth;
  }
  ~NestingLevel() { --m_depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  UINT& m_depth;
};

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufSize, void* /*buf: the archive keeps its own*/)
    : m_impl(std::make_unique<Impl>(*this)), m_file(file), m_mode(mode) {
  if (file == nullptr) throw CInvalidArgException(CString("An archive needs a file."));
  if (IsStoring()) m_impl->buffer.resize(static_cast<size_t>(std::max(bufSize, 128)));
  if (IsLoading()) {
    m_memory = dynamic_cast<CMemFile*>(file);
    if (m_memory != nullptr) {
      m_inPlace = &m_memory->InPlace();
      m_impl->Reserve(m_memory->Left());
    }
    m_impl->endWatch = std::make_unique<Impl::EndWatch>(*m_impl);
  }
  m_impl->uncaughtAtStart = std::uncaught_exceptions();
}

CArchive::~CArchive() {
  // Write out what is buffered unless an exception is on its way: the
  // stream is then incomplete anyway. Close() is the way to see write
  // errors; a destructor cannot report them.
  if (m_file != nullptr && IsStoring() && !(m_mode & bNoFlushOnDelete) &&
      std::uncaught_exceptions() <= m_impl->uncaughtAtStart) {
    try {
      if (m_impl->used != 0) m_file->Write(m_impl->buffer.data(), static_cast<UINT>(m_impl->used));
    } catch (...) {
    }
  }
}

BOOL CArchive::IsBufferEmpty() const {
  return m_impl->used == 0;
}

CFile* CArchive::GetFile() const {
  if (m_file != nullptr && IsStoring() && m_impl->used != 0) {
    m_file->Write(m_impl->buffer.data(), static_cast<UINT>(m_impl->used));
    m_impl->used = 0;
  }
  return m_file;
}

void CArchive::Flush() {
  if (m_file == nullptr || !IsStoring()) return;
  GetFile();
  m_file->Flush();
}

void CArchive::Close() {
  if (m_file == nullptr) return;
  if (IsStoring()) Flush();
  m_memory = nullptr;
  m_inPlace = &m_noBytes;
  m_file = nullptr;
}

void CArchive::Abort() {
  m_impl->used = 0;
  m_memory = nullptr;
  m_inPlace = &m_noBytes;
  m_file = nullptr;
}

// ------------------------------------------------------------ raw bytes

UINT CArchive::Read(void* buf, UINT count) {
  if (m_file == nullptr) Fail(CArchiveException::genericException, "the archive is closed");
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
  auto* out = static_cast<BYTE*>(buf);
  if (CMemFile* memory = m_memory) {
    memory->Want(count);
    size_t left = 0;
    const BYTE* from = memory->Unread(left);
    const UINT n = static_cast<UINT>(std::min<size_t>(count, left));
    if (n != 0) std::memcpy(out, from, n);
    memory->Consume(n);
    return n;
  }
  UINT done = 0;
  while (done < count) {
    const UINT n = m_file->Read(out + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

void CArchive::EnsureReadSlow(void* buf, UINT count) {
  const UINT n = Read(buf, count);
  if (n != count) Fail(CArchiveException::endOfFile, "%u bytes wanted, %u left", count, n);
}

void CArchive::Write(const void* buf, UINT count) {
  if (m_file == nullptr) Fail(CArchiveException::genericException, "the archive is closed");
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  Impl& d = *m_impl;
  if (count <= d.buffer.size() - d.used) {
    std::memcpy(d.buffer.data() + d.used, buf, count);
    d.used += count;
    return;
  }
  GetFile();  // writes out the buffer
  if (count >= d.buffer.size()) {
    m_file->Write(buf, count);
  } else {
    std::memcpy(d.buffer.data(), buf, count);
    d.used = count;
  }
}

BOOL CArchive::PeekDword(DWORD& value) {
  if (m_file == nullptr) Fail(CArchiveException::genericException, "the archive is closed");
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
  BYTE bytes[4];
  const UINT n = Read(bytes, 4);
  if (n != 0) m_file->Seek(-static_cast<LONGLONG>(n), CFile::current);
  if (n != 4) return FALSE;
  value = FromLE<DWORD>(bytes);
  return TRUE;
}

ULONGLONG CArchive::BytesRemainingInFile() const {
  if (m_file == nullptr || IsStoring()) return 0;
  if (m_impl->fileLength == ULLONG_MAX) m_impl->fileLength = m_file->GetLength();
  const ULONGLONG pos = m_file->GetPosition();
  return pos < m_impl->fileLength ? m_impl->fileLength - pos : 0;
}

UINT CArchive::GetMaxDepth() const {
  return m_impl->MaxDepth();
}

// ------------------------------------------------------------ scalars

namespace {
template <typename T>
void StoreScalar(CArchive& ar, T v) {
  BYTE bytes[sizeof(T)];
  PutLE(bytes, v);
  ar.Write(bytes, sizeof(T));
}
}  // namespace

void CArchive::LoadSlow(BYTE* out, UINT count) {
  EnsureRead(out, count);
}

CArchive& CArchive::operator<<(BYTE v) {
  Write(&v, 1);
  return *this;
}
CArchive& CArchive::operator<<(WORD v) {
  StoreScalar(*this, v);
  return *this;
}
CArchive& CArchive::operator<<(DWORD v) {
  StoreScalar(*this, v);
  return *this;
}
CArchive& CArchive::operator<<(LONGLONG v) {
  StoreScalar(*this, static_cast<ULONGLONG>(v));
  return *this;
}
CArchive& CArchive::operator<<(float v) {
  DWORD bits;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  return *this << bits;
}
CArchive& CArchive::operator<<(double v) {
  ULONGLONG bits;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  StoreScalar(*this, bits);
  return *this;
}

// ------------------------------------------------------------ counts

void CArchive::WriteCount(DWORD_PTR count) {
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
    return;
  }
  if (count > 0xFFFFFFFFu) Fail(CArchiveException::genericException, "count too large to store");
  *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::CheckCount(DWORD_PTR count, DWORD_PTR limit, UINT minElementSize) {
  if (count > limit)
    Fail(CArchiveException::badIndex, "count %llu above the limit of %llu",
         static_cast<unsigned long long>(count), static_cast<unsigned long long>(limit));
  if (minElementSize != 0 && count != 0) {
    const ULONGLONG left = BytesRemaining();
    if (count > left / minElementSize)
      Fail(CArchiveException::endOfFile, "count %llu of %u-byte elements, %llu bytes left",
           static_cast<unsigned long long>(count), minElementSize,
           static_cast<unsigned long long>(left));
  }
  return count;
}

// ------------------------------------------------------------ text

void CArchive::WriteString(const char* s) {
  if (s != nullptr) Write(s, static_cast<UINT>(std::strlen(s)));
}

BOOL CArchive::ReadString(CString& s) {
  std::string line;
  bool any = false;
  char ch = 0;
  while (Read(&ch, 1) == 1) {
    any = true;
    if (ch == '\n') break;
    line += ch;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  s = CString(std::move(line));
  return any ? TRUE : FALSE;
}

CArchive& operator<<(CArchive& ar, const CString& s) {
  const auto length = static_cast<DWORD>(s.GetLength());
  // 0xFFFE as a 16-bit length would read as the Unicode marker: from there
  // on the 32-bit form is used.
  if (length < 0xFF) {
    ar << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
  }
  ar.Write(s.GetString(), length);
  return ar;
}

void CArchive::ReadCountedString(CString& s) {
  CArchive& ar = *this;
  BYTE small = 0;
  ar >> small;
  DWORD length = small;
  if (small == 0xFF) {
    WORD mid = 0;
    ar >> mid;
    if (mid == 0xFFFE)
      Fail(CArchiveException::badIndex, "Unicode text is not supported in this archive");
    length = mid;
    if (mid == 0xFFFF) ar >> length;
  }
  if (length > static_cast<DWORD>(INT_MAX))
    Fail(CArchiveException::badIndex, "string of %u bytes", length);
  if (length > kCheapBytes) {
    const ULONGLONG left = ar.BytesRemaining();
    if (length > left)
      Fail(CArchiveException::endOfFile, "string of %u bytes, %llu bytes left", length,
           static_cast<unsigned long long>(left));
  }
  if (CMemFile::Window& in = *m_inPlace; in.Size() >= length && length != 0) {
    s = CString(std::string_view(reinterpret_cast<const char*>(in.at), length));
    in.at += length;
    return;
  }
  std::string text(length, '\0');
  EnsureRead(text.data(), length);
  s = CString(std::move(text));
}

CArchive& operator<<(CArchive& ar, const POINT& p) {
  return ar << p.x << p.y;
}
CArchive& operator>>(CArchive& ar, POINT& p) {
  return ar >> p.x >> p.y;
}
CArchive& operator<<(CArchive& ar, const SIZE& s) {
  return ar << s.cx << s.cy;
}
CArchive& operator>>(CArchive& ar, SIZE& s) {
  return ar >> s.cx >> s.cy;
}
CArchive& operator<<(CArchive& ar, const RECT& r) {
  return ar << r.left << r.top << r.right << r.bottom;
}
CArchive& operator>>(CArchive& ar, RECT& r) {
  return ar >> r.left >> r.top >> r.right >> r.bottom;
}

// ------------------------------------------------------------ schema


// ------------------------------------------------------------ classes and objects

namespace {
void WriteIndexTag(CArchive& ar, DWORD index, bool isClass) {
  if (index < kBigObjectTag) {
    ar << static_cast<WORD>(isClass ? (kClassTag | index) : index);
  } else {
    ar << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
  }
}
}  // namespace

void CArchive::WriteClass(const CRuntimeClass* cls) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  if (cls == nullptr) throw CInvalidArgException(CString("WriteClass needs a class."));
  Impl& d = *m_impl;
  if (const auto it = d.classIndex.find(cls); it != d.classIndex.end()) {
    WriteIndexTag(*this, it->second, true);
    return;
  }
  const size_t nameLength = cls->m_lpszClassName ? std::strlen(cls->m_lpszClassName) : 0;
  if (cls->m_wSchema == NO_SCHEMA || nameLength == 0 || nameLength > kMaxClassNameLength)
    Fail(CArchiveException::badClass, "class %s cannot be stored",
         cls->m_lpszClassName ? cls->m_lpszClassName : "(unnamed)");
  *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema & 0xFFFF)
        << static_cast<WORD>(nameLength);
  Write(cls->m_lpszClassName, static_cast<UINT>(nameLength));
  d.classIndex.emplace(cls, d.NextIndex());
}

// A class that the stream names for the first time: its schema, name and
// checks. Out of line, so that the references to classes read before, which
// are most of the tags, take a small frame.
[[gnu::noinline]] const CRuntimeClass* CArchive::ReadNewClass(UINT& storedSchema) {
  Impl& d = *m_impl;
  const WORD wSchema = LoadLE<WORD>();
  const WORD nameLength = LoadLE<WORD>();
  if (nameLength == 0 || nameLength > kMaxClassNameLength)
    Fail(CArchiveException::badClass, "class name of %u bytes", nameLength);
  char name[kMaxClassNameLength + 1] = {};
  EnsureRead(name, nameLength);
  const CRuntimeClass* cls =
      std::memchr(name, '\0', nameLength) ? nullptr : CRuntimeClass::FromName(name);
  if (cls == nullptr || cls->m_wSchema == NO_SCHEMA)
    Fail(CArchiveException::badClass, "unknown class \"%s\"", Printable(name, nameLength).c_str());
  const UINT current = cls->m_wSchema & ~VERSIONABLE_SCHEMA;
  if (wSchema != current && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
    Fail(CArchiveException::badSchema, "class %s stored with schema %u, reads only %u",
         cls->m_lpszClassName, wSchema, current);
  storedSchema = wSchema;
  d.AddClassEntry(cls, wSchema);
  return cls;
}

// The tags most often read: a class read before, by its index (a class
// tag in the long form, kBigClassTag | index; 0 for a new class). Null for
// any other, which the caller then reads out of line (and which fails there
// should the tag name no class).
inline const CRuntimeClass* CArchive::Impl::KnownClass(DWORD full, UINT& storedSchema,
                                                        size_t& kind) const {
  const DWORD index = full & ~kBigClassTag;
  if (full == 0 || index >= EntryCount()) return nullptr;
  const Entry entry = entries[index];
  // A class kept aside goes the long way.
  if (!(entry & kClassBit) || (entry >> kKindShift) == kAsideKind) return nullptr;
  storedSchema = states[index].schema;
  kind = (entry >> kKindShift) & ~kClassKind;
  return reinterpret_cast<const CRuntimeClass*>(
      static_cast<std::uintptr_t>(entry & kAddressMask & ~kClassBit));
}

bool CArchive::IsA(const CRuntimeClass* cls, const CRuntimeClass* base) {
  if (cls == base || KnownDerived(cls, base)) return true;
  if (!cls->IsDerivedFrom(base)) return false;
  m_derivedHits[DerivedPlace(cls, base)] = {cls, base};
  return true;
}

const CRuntimeClass* CArchive::ReadClassSlow(const CRuntimeClass* expected, UINT* schema,
                                             DWORD* objTag) {
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
  return ReadClassTagged(LoadLE<WORD>(), expected, schema, objTag);
}

// ReadClass from its tag on.
const CRuntimeClass* CArchive::ReadClassTagged(WORD tag, const CRuntimeClass* expected,
                                               UINT* schema, DWORD* objTag) {
  Impl& d = *m_impl;
  DWORD full = 0;
  if (tag < kBigObjectTag) return ObjectWhereClass(tag, objTag);
  if (tag == kBigObjectTag) {
    full = LoadLE<DWORD>();
    if (!(full & kBigClassTag)) return ObjectWhereClass(full, objTag);
  } else {
    full = LongClassTag(tag);
  }
  UINT storedSchema = NO_SCHEMA;
  size_t kind = 0;
  const CRuntimeClass* cls = d.KnownClass(full, storedSchema, kind);
  if (cls == nullptr || (expected != nullptr && !IsA(cls, expected)))
    cls = ClassOfTag(full, expected, storedSchema);
  if (tag != kNewClassTag && tag != kBigObjectTag)
    m_classHits[tag % kClassHits] = {tag, static_cast<WORD>(storedSchema), cls};
  if (schema != nullptr) {
    *schema = storedSchema;
  } else {
    m_schema = storedSchema;
  }
  return cls;
}

// ReadClass found an object's tag.
[[gnu::noinline]] const CRuntimeClass* CArchive::ObjectWhereClass(DWORD full, DWORD* objTag) {
  if (objTag == nullptr)
    Fail(CArchiveException::badIndex, "object reference %u where a class was expected", full);
  *objTag = full;
  return nullptr;
}

// The class of a class tag (see KnownClass) that is not of the common kind:
// a new class, or any that fails.
[[gnu::noinline]] const CRuntimeClass* CArchive::ClassOfTag(DWORD full,
                                                            const CRuntimeClass* expected,
                                                            UINT& storedSchema) {
  Impl& d = *m_impl;
  const CRuntimeClass* cls = nullptr;
  if (full == 0) {
    cls = ReadNewClass(storedSchema);
  } else {
    const DWORD index = full & ~kBigClassTag;
    if (index == 0 || index >= d.EntryCount() || !d.IsClass(index))
      Fail(CArchiveException::badIndex, "class reference %u names no class", index);
    cls = static_cast<const CRuntimeClass*>(d.Ptr(index));
    storedSchema = d.states[index].schema;
  }
  if (expected != nullptr && !cls->IsDerivedFrom(expected))
    Fail(CArchiveException::badClass, "found %s where %s was expected", cls->m_lpszClassName,
         expected->m_lpszClassName);
  return cls;
}

void CArchive::SerializeClass(const CRuntimeClass* cls) {
  if (IsStoring()) {
    WriteClass(cls);
  } else {
    ReadClass(cls);
  }
}

void CArchive::MapObject(const CObject* obj) {
  Impl& d = *m_impl;
  if (IsStoring()) {
    d.objectIndex[obj] = d.NextIndex();
  } else {
    const CRuntimeClass* cls = obj != nullptr ? obj->GetRuntimeClass() : nullptr;
    d.AddEntry(obj, cls, cls != nullptr ? d.KindOf(cls) : 0, Impl::State());
    d.mappedWhileLoading = true;
  }
}

void CArchive::WriteObject(const CObject* obj) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  Impl& d = *m_impl;
  if (obj == nullptr) {
    *this << kNullTag;
    return;
  }
  if (const auto it = d.objectIndex.find(obj); it != d.objectIndex.end()) {
    WriteIndexTag(*this, it->second, false);
    return;
  }
  const CRuntimeClass* cls = obj->GetRuntimeClass();
  if (!obj->IsSerializable())
    Fail(CArchiveException::badClass, "class %s cannot be stored", cls->m_lpszClassName);
  // Refused here as on loading: a stream written deeper could not be read.
  NestingLevel level(d.depth, d.MaxDepth(), d.stack);
  WriteClass(cls);
  d.objectIndex.emplace(obj, d.NextIndex());
  const_cast<CObject*>(obj)->Serialize(*this);
}

namespace {
const char* ClassName(const CRuntimeClass* cls) {
  return cls != nullptr && cls->m_lpszClassName != nullptr ? cls->m_lpszClassName : "object";
}
}  // namespace

CObject* CArchive::ReadSlow(const CRuntimeClass* cls, ReadUse use) {
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
  return ReadTagged(LoadLE<WORD>(), cls, use);
}

// Read from its tag on.
CObject* CArchive::ReadTagged(WORD tag, const CRuntimeClass* cls, ReadUse use) {
  // Null or an object read before, most of the tags, takes no frame of
  // its own; a new object one for its level.
  if (tag < kBigObjectTag) return ReadKnown(tag, cls, use);
  DWORD full = 0;
  if (tag == kBigObjectTag) {
    full = LoadLE<DWORD>();
    if (!(full & kBigClassTag)) return ReadKnown(full, cls, use);
  } else {
    full = LongClassTag(tag);
  }
  return ReadNew(full, cls, use);
}

// An object the stream named before (or null), by its index: every
// check, and every refusal.
CObject* CArchive::ReadKnown(DWORD tag, const CRuntimeClass* cls, ReadUse use) {
  Impl& d = *m_impl;
  m_lastWasNew = false;
  if (tag >= d.EntryCount())
    Fail(CArchiveException::badIndex, "object reference %u beyond the %zu entries read", tag,
         d.EntryCount() - 1);
  if (d.IsClass(tag)) Fail(CArchiveException::badIndex, "object reference %u names a class", tag);
  if (d.HasFailed(tag))
    Fail(CArchiveException::badIndex, "object reference %u names an object that failed to load",
         tag);
  auto* obj = static_cast<CObject*>(const_cast<void*>(d.Ptr(tag)));
  const CRuntimeClass* entryClass = d.Cls(tag);
  if (obj != nullptr && cls != nullptr && !IsA(entryClass, cls))
    Fail(CArchiveException::badClass, "object %u is a %s where %s was expected", tag,
         entryClass->m_lpszClassName, cls->m_lpszClassName);
  if (use == ReadUse::owned || use == ReadUse::ownedExact) {
    if (obj == nullptr) Fail(CArchiveException::badIndex, "a missing %s", ClassName(cls));
    if (use == ReadUse::ownedExact && obj->GetRuntimeClass() != cls)
      Fail(CArchiveException::badClass, "found %s where %s was expected",
           obj->GetRuntimeClass()->m_lpszClassName, ClassName(cls));
    Impl::State& state = d.states[tag];
    if (state.own != Impl::Own::referenced)
      Fail(CArchiveException::badIndex, "a %s owned twice",
           obj->GetRuntimeClass()->m_lpszClassName);
    state.own = Impl::Own::adopted;
  }
  m_lastRead = tag;
  return obj;
}

// The class of a new object read first with this class tag and asked-for
// class, checked; noted for the next such object when the tag names a
// class entry of the common kind.
[[gnu::noinline]] const CRuntimeClass* CArchive::NewObjectClass(DWORD full,
                                                                 const CRuntimeClass* cls,
                                                                 UINT& schema, size_t& kind) {
  Impl& d = *m_impl;
  const CRuntimeClass* found = d.KnownClass(full, schema, kind);
  if (found == nullptr || (cls != nullptr && !IsA(found, cls))) {
    kind = 0;
    return ClassOfTag(full, cls, schema);
  }
  d.newHits[Impl::NewHitPlace(full, cls)] = {full, static_cast<WORD>(schema),
                                              static_cast<BYTE>(kind), cls, found};
  return found;
}

// A class whose CreateObject made nothing.
[[gnu::noinline]] void CArchive::CannotCreate(const CRuntimeClass* cls) {
  Fail(CArchiveException::badClass, "class %s cannot be created", cls->m_lpszClassName);
}

// A new object, from its class tag (see KnownClass) on.
[[gnu::noinline]] CObject* CArchive::ReadNew(DWORD full, const CRuntimeClass* cls, ReadUse use) {
  Impl& d = *m_impl;
  m_lastWasNew = false;
  UINT schema = NO_SCHEMA;
  size_t kind = 0;
  const CRuntimeClass* found = nullptr;
  const Impl::NewHit& hit = d.newHits[Impl::NewHitPlace(full, cls)];
  if (hit.full == full && hit.asked == cls) [[likely]] {
    found = hit.found;
    schema = hit.schema;
    kind = hit.kind;
  } else {
    found = NewObjectClass(full, cls, schema, kind);
  }
  if (use == ReadUse::ownedExact) {
    if (found != cls)
      Fail(CArchiveException::badClass, "found %s where %s was expected", found->m_lpszClassName,
           ClassName(cls));
    use = ReadUse::owned;
  }

  d.EnterLevel();
  const Impl::Level level{d.depth};
  std::unique_ptr<CObject> obj(found->CreateForRead());
  if (!obj) CannotCreate(found);
  const CRuntimeClass* made = obj->GetRuntimeClass();
  DWORD index = 0;
  if (made == found) [[likely]] {
    index = d.AddMade(obj.get(), made, kind, use);
  } else {
    index = d.AddMade(obj.get(), made, 0, use);
    d.madeAs.emplace(index, found);
  }
  d.NoteMade(obj.get());

  const UINT outerSchema = m_schema;
  const DWORD outerReading = m_reading;
  m_schema = schema;
  m_reading = index;
  try {
    obj->Serialize(*this);
  } catch (...) {
    // The object is deleted on the way out, and with it what it owned:
    // nothing read since it began may be reached any more. An owner read
    // inside it that adopted it has it already (and may have freed it).
    m_schema = outerSchema;
    m_reading = outerReading;
    m_noneFailed = false;
    d.Failed(index, obj);
    Impl::ClearFramesBelow(d.Stack());
    throw;
  }
  m_schema = outerSchema;
  m_reading = outerReading;
  if (use == ReadUse::owned) m_states[index].own = Own::adopted;
  m_lastWasNew = true;
  m_lastRead = index;
  return obj.release();
}

BOOL CArchive::AdoptObjectSlow(const CObject* obj) {
  Impl& d = *m_impl;
  if (obj == nullptr) return FALSE;
  const DWORD index = d.FindCreated(obj, m_lastRead);
  if (index == AddressIndex::kNone) return FALSE;  // not an object of this load
  Impl::State& entry = d.states[index];
  // What a plain read handed out is its receiver's.
  if (entry.own != Impl::Own::referenced) return FALSE;
  entry.own = Impl::Own::adopted;
  return TRUE;
}

BOOL CArchive::IsAdoptedSlow(const CObject* obj) const {
  const Impl& d = *m_impl;
  const DWORD index = d.FindCreated(obj, m_lastRead);
  return index != AddressIndex::kNone && d.states[index].own == Impl::Own::adopted;
}

BOOL CArchive::LastReadWasNew() const {
  return m_lastWasNew ? TRUE : FALSE;
}

void CArchive::KeepFailedObjects(BOOL keep) {
  m_impl->keepFailed = keep != FALSE;
}

void CArchive::LeaveToUsersSlow(const CObject* obj, BOOL ownerRequired) {
  Impl& d = *m_impl;
  const DWORD index = d.FindCreated(obj, m_lastRead);
  if (index == AddressIndex::kNone) return;
  Impl::State& entry = d.states[index];
  entry.endsWithUsers = true;
  entry.ownerOptional = !ownerRequired;
}

void CArchive::TakeBackFromUsers(const CObject* obj) {
  Impl& d = *m_impl;
  const DWORD index = d.FindCreated(obj, m_lastRead);
  if (index == AddressIndex::kNone) return;
  Impl::State& entry = d.states[index];
  entry.endsWithUsers = false;
  entry.ownerOptional = false;
}

std::vector<CArchive::LiveObject> CArchive::LiveObjectsAndClasses() const {
  std::vector<LiveObject> out(m_impl->EntryCount());
  size_t next = 0;
  out.resize(LiveObjectsAndClasses(&next, out.data(), out.size()));
  return out;
}

size_t CArchive::LiveObjectsAndClasses(size_t* next, LiveObject* out, size_t room) const {
  const Impl& d = *m_impl;
  d.Settle();
  const bool anyEnded = d.created.EverErased();
  if (anyEnded) d.Created();
  size_t given = 0;
  size_t i = std::max<size_t>(*next, 1);
  const size_t count = d.EntryCount();
  if (!anyEnded) {
    // Nothing has ended: every entry made names its object. Each entry
    // is written out and counted only when it names one, so that the walk
    // takes no branch on it; the room left bounds each stretch.
    const Impl::State* states = &d.states[0];
    const Entry* entries = &d.entries[0];
    const CRuntimeClass* const* kindClasses = m_kindClasses;
    while (i < count && given < room) {
      const size_t stop = std::min(count, i + (room - given));
      for (; i < stop; ++i) {
        const Impl::State state = states[i];
        const bool live = state.made & !state.ended;
        const Entry entry = entries[i];
        const size_t kind = entry >> kKindShift;
        if (kind == kAsideKind) [[unlikely]] {
          if (live) out[given++] = {static_cast<CObject*>(const_cast<void*>(d.Ptr(i))), d.Cls(i)};
          continue;
        }
        // A made entry is an object's: no class bit to take off.
        out[given] = {reinterpret_cast<CObject*>(static_cast<std::uintptr_t>(entry & kAddressMask)),
                      kindClasses[kind]};
        given += live;
      }
    }
    *next = i;
    return given;
  }
  for (; i < count && given < room; ++i) {
    if (!d.NamesLive(i, anyEnded)) continue;
    const Entry entry = d.entries[i];
    const size_t kind = entry >> kKindShift;
    // A made entry is an object's: no class bit to take off.
    if (kind != kAsideKind)
      out[given++] = {reinterpret_cast<CObject*>(static_cast<std::uintptr_t>(entry & kAddressMask)),
                      m_kindClasses[kind]};
    else
      out[given++] = {static_cast<CObject*>(const_cast<void*>(d.Ptr(i))), d.Cls(i)};
  }
  *next = i;
  return given;
}

CArchive::LiveWalk CArchive::HowToWalkLive() const {
  const Impl& d = *m_impl;
  d.Settle();
  if (d.created.EverErased()) return LiveWalk::byIndex;
  return d.mappedWhileLoading ? LiveWalk::byStates : LiveWalk::byWords;
}

CArchive::LiveObject CArchive::WholeEntry(size_t i) const {
  const Impl& d = *m_impl;
  return {static_cast<CObject*>(const_cast<void*>(d.Ptr(i))), d.Cls(i)};
}

std::vector<CObject*> CArchive::LiveObjects() const {
  const std::vector<LiveObject> live = LiveObjectsAndClasses();
  std::vector<CObject*> out;
  out.reserve(live.size());
  for (const LiveObject& each : live) out.push_back(each.object);
  return out;
}

BOOL CArchive::IsLiveObject(const void* obj) const {
  const Impl& d = *m_impl;
  if (obj == nullptr) return FALSE;
  // An object that ends leaves the index once its end is settled.
  d.Settle();
  if (d.created.BitsExact()) return d.created.Contains(obj) ? TRUE : FALSE;
  return d.Created().Find(obj) != AddressIndex::kNone ? TRUE : FALSE;
}

void CArchive::CheckAllAdopted() {
  // A load that ends before the end of its bytes still fails when they
  // cannot all be read, as its file would have failed to open.
  if (m_memory != nullptr) m_memory->ArriveAll();
  Impl& d = *m_impl;
  d.Settle();
  for (const DWORD index : d.referenced) {
    const Impl::State& entry = d.states[index];
    if (entry.own != Impl::Own::referenced || entry.ownerOptional || entry.ended ||
        d.HasFailed(index))
      continue;
    Fail(CArchiveException::badIndex, "a %s that nothing owns", ClassName(d.MadeClass(index)));
  }
}

std::vector<CObject*> CArchive::TakeUnadopted() {
  Impl& d = *m_impl;
  d.Settle();
  std::vector<CObject*> out;
  // Mostly each has been adopted or is left to its users: then nothing is
  // handed back, and there is no order to find. One walk settles those
  // left to their users (they are the caller's, and handed back to no one,
  // in whatever order) and finds whether any is to be handed back.
  bool anyBack = false;
  for (const DWORD index : d.referenced) {
    Impl::State& entry = d.states[index];
    if (entry.own != Impl::Own::referenced) continue;
    if (entry.endsWithUsers || entry.ended)
      entry.own = Impl::Own::adopted;
    else
      anyBack = true;
  }
  if (!anyBack) {
    d.referenced.clear();
    return out;
  }
  // Newest first, by the order in which they were made.
  std::sort(d.referenced.begin(), d.referenced.end());
  d.referenced.erase(std::unique(d.referenced.begin(), d.referenced.end()), d.referenced.end());
  for (auto it = d.referenced.rbegin(); it != d.referenced.rend(); ++it) {
    Impl::State& entry = d.states[*it];
    if (entry.own != Impl::Own::referenced) continue;
    entry.own = Impl::Own::adopted;  // the caller's now
    if (entry.endsWithUsers || entry.ended) continue;
    out.push_back(static_cast<CObject*>(const_cast<void*>(d.Ptr(*it))));
  }
  d.referenced.clear();
  return out;
}

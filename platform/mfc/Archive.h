// The framework's binary archive: little-endian scalars, counted strings,
// class tags and object back-references in one index space per archive.
// Reading is hardened: a damaged or hostile stream raises CArchiveException
// with a message; it never reads past the end or allocates from an absurd
// count.
//
// Stream layout (all integers little-endian):
// - object or class tag, a WORD: 0 null; 1..0x7FFE a reference to the object
//   with that index; 0xFFFF a new class (WORD schema, WORD name length, the
//   name) followed, for an object, by the object's data; 0x8000|i the class
//   with index i; 0x7FFF followed by a DWORD for indices from 0x7FFF on (the
//   DWORD has bit 31 set for a class).
// - classes and objects share one index space, counted from 1 in the order
//   they first appear; a new object takes its index before its data, so
//   references inside it to itself resolve.
//
// Ownership while loading: the archive hands out the objects it creates;
// what comes through a reference it keeps until an owner adopts it (see
// ReadReference). When an exception leaves the Serialize of an object that
// ReadObject created, that object was never handed out: ReadObject deletes
// it and passes the exception on, unless an owner read inside it already
// adopted it (that owner frees it). Objects it had already returned
// belong to whoever received them (usually the object being read, whose
// destructor then releases them), so nothing is deleted twice. A Serialize
// that enters `this` anywhere outside itself before its reading is done must
// therefore take it out again when an exception passes. Should a caller
// catch the exception and read on, a reference to that object, or to any
// object read while it was being read, is a badIndex error, never a
// dangling pointer.
//
// Nesting: every object read or written inside another is one level deeper
// on the stack. Both directions refuse (with an archive error) to go deeper
// than GetMaxDepth(), which follows from the size of the stack the archive
// runs on; run deep work through RunWithLargeStack (BigStack.h).
//
// File position: loading reads through the file without read-ahead, so the
// file's position is always exactly after the last byte read. Storing
// buffers; GetFile() writes the buffer out first, so the position seen
// through it is exact too.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_mode & load) != 0; }
  BOOL IsStoring() const { return (m_mode & load) == 0; }
  BOOL IsBufferEmpty() const;
  // While storing, writes out the buffered bytes first.
  CFile* GetFile() const;
  void Flush();
  void Close();  // flushes when storing
  void Abort();  // closes without flushing or throwing

  UINT Read(void* buf, UINT count);  // the bytes read; fewer only at the end
  void Write(const void* buf, UINT count);
  // Reads exactly count bytes or throws endOfFile.
  void EnsureRead(void* buf, UINT count) {
    CMemFile::Window& in = *m_inPlace;
    if (in.Size() >= count && count != 0) {
      std::memcpy(buf, in.at, count);
      in.at += count;
      return;
    }
    EnsureReadSlow(buf, count);
  }

  // The schema of the object being read, once; then NO_SCHEMA until the next
  // object. Saved and restored across nested ReadObject calls. NO_SCHEMA
  // also when Serialize was called directly.
  UINT GetObjectSchema() {
    const UINT schema = m_schema;
    m_schema = NO_SCHEMA;
    return schema;
  }
  void SetObjectSchema(UINT schema) { m_schema = schema; }

  // Looks at the next 32-bit value without consuming it; FALSE when fewer
  // than four bytes are left.
  BOOL PeekDword(DWORD& value);
  // Reading from memory: the next count bytes where they stand, not
  // consumed; null otherwise or when fewer are left. SkipInPlace consumes
  // bytes so looked at.
  const BYTE* PeekInPlace(UINT count) const {
    const CMemFile::Window& in = *m_inPlace;
    if (in.Size() >= count && count != 0) return in.at;
    if (m_memory == nullptr) return nullptr;
    m_memory->Want(count);
    size_t left = 0;
    const BYTE* at = m_memory->Unread(left);
    return left >= count ? at : nullptr;
  }
  void SkipInPlace(UINT count) { m_memory->Consume(count); }
  // Whether the bytes of the file broke off while they were being read (a
  // file read while its bytes still arrive); waits until that is known.
  BOOL IsSourceBroken() const { return m_memory != nullptr && m_memory->FailedToArrive(); }
  // Bytes left to read in the underlying file (for sanity checks of counts),
  // whether they have arrived yet or not.
  ULONGLONG BytesRemaining() const {
    if (m_memory != nullptr) return m_memory->Left();
    return BytesRemainingInFile();
  }
  // How deep objects may nest in one another on the current stack.
  UINT GetMaxDepth() const;

  // Objects and classes.
  void WriteObject(const CObject* obj);
  // Checks that the object read is a `cls` when cls is given.
  CObject* ReadObject(const CRuntimeClass* cls) { return Read(cls, ReadUse::plain); }
  void WriteClass(const CRuntimeClass* cls);
  const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, UINT* schema = nullptr,
                                 DWORD* objTag = nullptr) {
    // Mostly a class named before by its short tag, found here.
    if (CMemFile::Window& in = *m_inPlace; schema != nullptr && in.Size() >= sizeof(WORD)) {
      const WORD tag = FromLE<WORD>(in.at);
      in.at += sizeof(WORD);
      const ClassHit& hit = m_classHits[tag % kClassHits];
      if (hit.tag == tag &&
          (expected == nullptr || hit.cls == expected || hit.cls->IsDerivedFrom(expected))) {
        *schema = hit.schema;
        return hit.cls;
      }
      return ReadClassTagged(tag, expected, schema, objTag);
    }
    return ReadClassSlow(expected, schema, objTag);
  }
  // Looking at bytes in place (PeekInPlace), nothing consumed: whether the
  // two bytes at `at` are the short tag of a class read before that is
  // `cls` itself (what SerializeClassTag requires), with its stored schema
  // then. An object that reads several tags and fields checks them so in
  // one look; false leaves it to the reads one by one.
  bool IsKnownClassTagAt(const BYTE* at, const CRuntimeClass* cls, UINT& schema) const {
    const WORD tag = FromLE<WORD>(at);
    const ClassHit& hit = m_classHits[tag % kClassHits];
    if (hit.tag != tag || hit.cls != cls) return false;
    schema = hit.schema;
    return true;
  }
  // Whether the two bytes at `at` are a tag of null or of an object read
  // before that takes no more bytes (what ReadReference reads next).
  static bool IsShortObjectTagAt(const BYTE* at) { return FromLE<WORD>(at) < kBigTag; }
  void SerializeClass(const CRuntimeClass* cls);
  // Enters an object in the index space without writing it.
  void MapObject(const CObject* obj);

  // Loading, who owns what. Every pointer a Serialize reads is one of two
  // kinds, and the archive decides which it may be:
  // - A reference (ReadReference): null, an object read before, or a new
  //   object. A new one is the archive's until its rightful owner, read
  //   later, adopts it: a net names a point long before the sheet that owns
  //   the point is read.
  // - An owned element (ReadOwned): never null; a new object, or one read
  //   before only by reference and not adopted yet. Whatever another owner
  //   took, or an owner is still waiting for, is refused.
  // A refusal is a CArchiveException that names the class.
  CObject* ReadReference(const CRuntimeClass* cls) { return Read(cls, ReadUse::reference); }
  // With `exact`, only a `cls` itself, no class derived from it.
  CObject* ReadOwned(const CRuntimeClass* cls, BOOL exact = FALSE) {
    return Read(cls, exact ? ReadUse::ownedExact : ReadUse::owned);
  }
  // Records that a reader took ownership of an object it read by other
  // means; FALSE when some owner already took it or waits for it, so that
  // a damaged file can never give one object two owners.
  BOOL AdoptObject(const CObject* obj) {
    if (State* state = StateAtHand(obj)) {
      // What a plain read handed out is its receiver's.
      if (state->own != Own::referenced) return FALSE;
      state->own = Own::adopted;
      return TRUE;
    }
    return AdoptObjectSlow(obj);
  }
  // Whether an owner has taken an object of this load.
  BOOL IsAdopted(const CObject* obj) const {
    if (const State* state = StateAtHand(obj)) return state->own == Own::adopted ? TRUE : FALSE;
    return IsAdoptedSlow(obj);
  }
  // For an object that its users hold together with an owner (the last to
  // let go deletes it): one created through a reference ends with its last
  // user, not with the archive. An owner may still adopt it; without
  // `ownerRequired` it need not.
  void LeaveToUsers(const CObject* obj, BOOL ownerRequired = TRUE) {
    if (State* state = StateAtHand(obj)) {
      state->endsWithUsers = true;
      state->ownerOptional = !ownerRequired;
      return;
    }
    LeaveToUsersSlow(obj, ownerRequired);
  }
  // Undoes LeaveToUsers for an object that has no users left: it is held
  // again like any object no owner adopted.
  void TakeBackFromUsers(const CObject* obj);
  // Every object this load created that still exists, whoever holds it, in
  // the order they were made. (An object deleted meanwhile, by the archive
  // or by anyone else, is not among them.)
  std::vector<CObject*> LiveObjects() const;
  // The same with the class each was made as, known without reaching into
  // the object.
  struct LiveObject {
    CObject* object;
    const CRuntimeClass* cls;
  };
  std::vector<LiveObject> LiveObjectsAndClasses() const;
  // The same a piece at a time, for a pass over a large load that keeps no
  // list of its own: up to `room` of them into `out`, from `*next` on (0 to
  // begin), which then moves past them. The number given, 0 at the end.
  size_t LiveObjectsAndClasses(size_t* next, LiveObject* out, size_t room) const;
  // The same in one walk in place, without a list: each(object, cls, kind)
  // for each of them in the order they were made. `kind` is the number this
  // load gave the class the object was made as (the same for every object
  // of that class; KindClass tells the class), or kUnnumbered for one that
  // only its class tells. ahead(address, kind) hears of the entry
  // `distance` places on, alive or not, for a walk that asks for objects
  // ahead of its turn (a class's address and kind among them).
  static constexpr size_t kUnnumbered = 255;
  template <class Each, class Ahead>
  void ForEachLiveObject(Each&& each, Ahead&& ahead, size_t distance) const;
  // The class of a kind a walk gave; null for a number that names none.
  const CRuntimeClass* KindClass(size_t kind) const {
    return kind < kKinds ? m_kindClasses[kind] : nullptr;
  }
  // Whether `obj` is one of them: one lookup, for checks over all of them.
  BOOL IsLiveObject(const void* obj) const;
  // Whether the last ReadObject (or ReadReference, ReadOwned) created the
  // object it returned.
  BOOL LastReadWasNew() const;
  // The end of a load: a memory file's bytes that cannot all be read
  // throw their read error; an object created through a reference that no
  // owner adopted makes the stream a damaged one (CArchiveException naming
  // its class).
  void CheckAllAdopted();
  // For a reader that ends a failed load in an order of its own: an object
  // whose reading fails is not deleted then (objects read around it may
  // still point into it) but held like one no owner adopted.
  void KeepFailedObjects(BOOL keep);
  // After a failed load: hands out the objects created through references
  // that no owner adopted, newest first; the caller frees them. (A reader
  // that asks neither, as a clone does, owns what it was handed.)
  std::vector<CObject*> TakeUnadopted();

  // Element counts: 16-bit, or 0xFFFF then 32-bit.
  void WriteCount(DWORD_PTR count);
  DWORD_PTR ReadCount() {
    const WORD small = LoadLE<WORD>();
    if (small != 0xFFFF) return small;
    return LoadLE<DWORD>();
  }
  // ReadCount that also refuses counts above `limit` or above what the
  // rest of the stream could hold at minElementSize bytes an element.
  DWORD_PTR ReadCount(DWORD_PTR limit, UINT minElementSize) {
    const DWORD_PTR count = ReadCount();
    // count < 2^32 and minElementSize < 2^32: the product cannot overflow.
    if (count <= limit &&
        (count == 0 || minElementSize == 0 ||
         (m_memory != nullptr && count * minElementSize <= m_memory->Left())))
      return count;
    return CheckCount(count, limit, minElementSize);
  }

  // Text lines (for the framework's text archives): WriteString writes the
  // text as it is; ReadString reads up to a line break and drops it, FALSE
  // at the end of the file.
  void WriteString(const char* s);
  BOOL ReadString(CString& s);

  // Scalars.
  CArchive& operator<<(BYTE v);
  CArchive& operator<<(char v) { return *this << static_cast<BYTE>(v); }
  CArchive& operator<<(bool v) { return *this << static_cast<BYTE>(v ? 1 : 0); }
  CArchive& operator<<(WORD v);
  CArchive& operator<<(SHORT v) { return *this << static_cast<WORD>(v); }
  CArchive& operator<<(DWORD v);
  CArchive& operator<<(LONG v) { return *this << static_cast<DWORD>(v); }
  CArchive& operator<<(LONGLONG v);
  CArchive& operator<<(ULONGLONG v) { return *this << static_cast<LONGLONG>(v); }
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator>>(BYTE& v) {
    v = LoadLE<BYTE>();
    return *this;
  }
  CArchive& operator>>(char& v) {
    v = static_cast<char>(LoadLE<BYTE>());
    return *this;
  }
  CArchive& operator>>(bool& v) {
    v = LoadLE<BYTE>() != 0;
    return *this;
  }
  CArchive& operator>>(WORD& v) {
    v = LoadLE<WORD>();
    return *this;
  }
  CArchive& operator>>(SHORT& v) {
    v = static_cast<SHORT>(LoadLE<WORD>());
    return *this;
  }
  CArchive& operator>>(DWORD& v) {
    v = LoadLE<DWORD>();
    return *this;
  }
  CArchive& operator>>(LONG& v) {
    v = static_cast<LONG>(LoadLE<DWORD>());
    return *this;
  }
  CArchive& operator>>(LONGLONG& v) {
    v = static_cast<LONGLONG>(LoadLE<ULONGLONG>());
    return *this;
  }
  CArchive& operator>>(ULONGLONG& v) {
    v = LoadLE<ULONGLONG>();
    return *this;
  }
  CArchive& operator>>(float& v) {
    const DWORD bits = LoadLE<DWORD>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
  }
  CArchive& operator>>(double& v) {
    const ULONGLONG bits = LoadLE<ULONGLONG>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
  }

  CArchive& operator<<(const CObject* obj) {
    WriteObject(obj);
    return *this;
  }
  CArchive& operator>>(CObject*& obj) {
    obj = ReadObject(nullptr);
    return *this;
  }

  // A little-endian value of the stream's layout, from bytes looked at in
  // place (PeekInPlace).
  template <typename T>
  static T FromLE(const BYTE* in) {
    if constexpr (std::endian::native == std::endian::little) {
      T v;
      std::memcpy(&v, in, sizeof v);
      return v;
    } else {
      T v = 0;
      for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(in[i]) << (8 * i));
      return v;
    }
  }

  CDocument* m_pDocument = nullptr;

  // Implementation state is private; see Archive.cpp.
 private:
  // A little-endian value of the stream: taken in place from a memory file
  // here, through LoadSlow otherwise (other files, the end, a closed or
  // storing archive).
  template <typename T>
  T LoadLE() {
    if (CMemFile::Window& in = *m_inPlace; in.Size() >= sizeof(T)) {
      const BYTE* at = in.at;
      in.at = at + sizeof(T);
      return FromLE<T>(at);
    }
    BYTE bytes[sizeof(T)];
    LoadSlow(bytes, sizeof(T));
    return FromLE<T>(bytes);
  }
  void LoadSlow(BYTE* out, UINT count);
  ULONGLONG BytesRemainingInFile() const;
  DWORD_PTR CheckCount(DWORD_PTR count, DWORD_PTR limit, UINT minElementSize);
  void ReadCountedString(CString& s);

  struct Impl;
  enum class ReadUse : BYTE { plain, reference, owned, ownedExact };
  // Tags of the stream (see the top of this file).
  static constexpr WORD kBigTag = 0x7FFF;
  static constexpr WORD kClassTagBit = 0x8000;
  static constexpr WORD kNewClassTag = 0xFFFF;
  static constexpr DWORD kBigClassTagBit = 0x80000000u;
  // A class tag in its long form: kBigClassTagBit | index, or 0 for a new
  // class.
  static constexpr DWORD LongClassTag(WORD tag) {
    return tag == kNewClassTag ? 0 : kBigClassTagBit | (tag & ~kClassTagBit);
  }
  // An object tag of a memory file is read here: a reference to an object
  // read before, most of them, resolves without a call, a new object goes
  // straight to ReadNew; the rest, and every other file, out of line.
  CObject* Read(const CRuntimeClass* cls, ReadUse use) {
    if (CMemFile::Window& in = *m_inPlace; in.Size() >= sizeof(WORD)) {
      const WORD tag = FromLE<WORD>(in.at);
      in.at += sizeof(WORD);
      if (tag < kBigTag) return ReadIndexed(tag, cls, use);
      if (tag != kBigTag) return ReadNew(LongClassTag(tag), cls, use);
      if (in.Size() >= sizeof(DWORD)) {
        const DWORD full = FromLE<DWORD>(in.at);
        in.at += sizeof(DWORD);
        if (!(full & kBigClassTagBit)) return ReadIndexed(full, cls, use);
        return ReadNew(full, cls, use);
      }
      return ReadTagged(tag, cls, use);
    }
    return ReadSlow(cls, use);
  }
  // An object the stream named before (or null): one of the class asked
  // for is taken from its entry here, with nothing to check about its
  // owner, or, for an owner, one read before by reference; the rest goes
  // through ReadKnown.
  CObject* ReadIndexed(DWORD index, const CRuntimeClass* cls, ReadUse use) {
    if (index < m_entries.size() && m_noneFailed) {
      const Entry entry = m_entries[index];
      // Null for a class, a null object or one kept aside: none matches.
      // The kind's class is the one the object was made as: for `exact`
      // it is the class.
      const CRuntimeClass* kind = m_kindClasses[entry >> kKindShift];
      if (use == ReadUse::plain || use == ReadUse::reference) {
        if (index == 0 || (cls != nullptr && (kind == cls || KnownDerived(kind, cls)))) {
          m_lastWasNew = false;
          m_lastRead = index;
          return reinterpret_cast<CObject*>(static_cast<std::uintptr_t>(entry & kAddressMask));
        }
      } else if (kind != nullptr &&
                 (kind == cls || (use == ReadUse::owned && KnownDerived(kind, cls)))) {
        State& state = m_states[index];
        if (state.own == Own::referenced) {
          state.own = Own::adopted;
          m_lastWasNew = false;
          m_lastRead = index;
          return reinterpret_cast<CObject*>(static_cast<std::uintptr_t>(entry & kAddressMask));
        }
      }
    }
    return ReadKnown(index, cls, use);
  }
  // Pairs of a class and a base of it met before (a reference or a new
  // object of a derived class where the base is asked for), in the place
  // DerivedPlace gives. A place not filled yet names no class.
  struct DerivedHit {
    const CRuntimeClass* cls = nullptr;
    const CRuntimeClass* base = nullptr;
  };
  static constexpr size_t kDerivedHits = 16;
  DerivedHit m_derivedHits[kDerivedHits];
  static size_t DerivedPlace(const CRuntimeClass* cls, const CRuntimeClass* base) {
    const auto bits = reinterpret_cast<std::uintptr_t>(cls) ^ (reinterpret_cast<std::uintptr_t>(base) >> 3);
    return (bits >> 4) % kDerivedHits;
  }
  // Whether `cls` is known to derive from `base` (not null).
  bool KnownDerived(const CRuntimeClass* cls, const CRuntimeClass* base) const {
    const DerivedHit& hit = m_derivedHits[DerivedPlace(cls, base)];
    return hit.cls == cls && hit.base == base;
  }
  // Whether `cls` is a `base` (both not null), noted for KnownDerived.
  bool IsA(const CRuntimeClass* cls, const CRuntimeClass* base);
  CObject* ReadSlow(const CRuntimeClass* cls, ReadUse use);
  // How the walk in place goes, once the ends noted are sorted out: by the
  // address index when anything ended; by each entry's state when the load
  // also entered objects it did not make (MapObject); else by the entry
  // words alone, where every object entry names a live object made here.
  enum class LiveWalk { byIndex, byStates, byWords };
  LiveWalk HowToWalkLive() const;
  // The object of an entry kept whole apart, and its class.
  LiveObject WholeEntry(size_t i) const;
  CObject* ReadTagged(WORD tag, const CRuntimeClass* cls, ReadUse use);
  CObject* ReadKnown(DWORD tag, const CRuntimeClass* cls, ReadUse use);
  BOOL AdoptObjectSlow(const CObject* obj);
  BOOL IsAdoptedSlow(const CObject* obj) const;
  void LeaveToUsersSlow(const CObject* obj, BOOL ownerRequired);
  CObject* ReadNew(DWORD classTag, const CRuntimeClass* cls, ReadUse use);
  const CRuntimeClass* NewObjectClass(DWORD classTag, const CRuntimeClass* cls, UINT& schema,
                                      size_t& kind);
  [[noreturn]] static void CannotCreate(const CRuntimeClass* cls);
  void EnsureReadSlow(void* buf, UINT count);
  const CRuntimeClass* ObjectWhereClass(DWORD tag, DWORD* objTag);
  const CRuntimeClass* ClassOfTag(DWORD classTag, const CRuntimeClass* expected,
                                  UINT& storedSchema);
  const CRuntimeClass* ReadNewClass(UINT& storedSchema);
  const CRuntimeClass* ReadClassSlow(const CRuntimeClass* expected, UINT* schema, DWORD* objTag);
  const CRuntimeClass* ReadClassTagged(WORD tag, const CRuntimeClass* expected, UINT* schema,
                                       DWORD* objTag);
  // Short class tags resolved before (a class keeps its index for the
  // whole load), in the place tag % kClassHits. A place not filled yet
  // holds a tag that is never read into it: 0, or 1 in place 0, where the
  // null tag 0 goes.
  struct ClassHit {
    WORD tag = 0;
    WORD schema = 0;
    const CRuntimeClass* cls = nullptr;
  };
  static constexpr size_t kClassHits = 64;
  ClassHit m_classHits[kClassHits] = {{1, 0, nullptr}};
  friend CArchive& operator>>(CArchive& ar, CString& s);
  // What a tag names while loading, one word an entry, entry 0 standing
  // for null: the address of an object or of a class in the low 56 bits
  // (a class's with its lowest bit set) and the object's kind above them.
  // A kind is a number the load gave the object's class (in
  // m_kindClasses), so that a reference is checked without reaching into
  // the object; 0 for a null object; a class's word carries the kind it
  // gives, marked so that it names no class there; kAsideKind for an entry
  // kept whole apart (past the kinds, an address above 56 bits). The rest
  // of an entry, which only questions of ownership ask, is kept apart too
  // (see Archive.cpp): the reads of references touch 8 bytes an entry.
  using Entry = std::uint64_t;
  static constexpr int kKindShift = 56;
  static constexpr Entry kAddressMask = (Entry{1} << kKindShift) - 1;
  static constexpr Entry kClassBit = 1;
  static constexpr size_t kKinds = 256;
  static constexpr size_t kAsideKind = kKinds - 1;
  // Objects' kinds run from 1 to this; a class's kind has its top bit set.
  static constexpr size_t kLastObjectKind = 0x7E;
  // A table in one block, its count beside it: the bound check of a
  // reference is one comparison. Room is taken ahead (reserve: address
  // space only), so that the block is seldom copied.
  template <typename T>
  class Table {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

   public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    T& operator[](size_t i) { return m_at[i]; }
    const T& operator[](size_t i) const { return m_at[i]; }
    void push_back(const T& value) {
      if (m_size == m_room) Grow(m_size + 1);
      std::construct_at(m_at + m_size, value);
      ++m_size;
    }
    // push_back while there is room; false, and nothing added, without.
    bool PushInRoom(const T& value) {
      if (m_size == m_room) return false;
      std::construct_at(m_at + m_size, value);
      ++m_size;
      return true;
    }
    // Room for `count` in all.
    void reserve(size_t count) {
      if (count > m_room) Grow(count);
    }

   private:
    struct Free {
      void operator()(T* at) const { ::operator delete(at); }
    };
    [[gnu::noinline]] void Grow(size_t count) {
      const size_t room = std::max({count, m_room * 2, size_t{64}});
      // Raw room: its pages are touched as values fill them.
      std::unique_ptr<T, Free> block(static_cast<T*>(::operator new(room * sizeof(T))));
      if (m_size != 0) std::memcpy(static_cast<void*>(block.get()), m_at, m_size * sizeof(T));
      m_block = std::move(block);
      m_at = m_block.get();
      m_room = room;
    }
    std::unique_ptr<T, Free> m_block;
    T* m_at = nullptr;
    size_t m_size = 0;
    size_t m_room = 0;
  };
  using EntryTable = Table<Entry>;
  EntryTable m_entries = OneNullEntry();
  static EntryTable OneNullEntry() {
    EntryTable table;
    table.push_back(Entry{0});
    return table;
  }
  // Who owns an object that this archive created.
  enum class Own : BYTE {
    none,        // a class, null, or an object entered by MapObject
    received,    // handed to the reader that read it
    referenced,  // read through a reference; the archive's until adopted
    claimed,     // an owner is reading it and takes it when it is read
    adopted,     // an owner has it
    gone,        // deleted when its reading failed
  };
  // The rest of an entry, beside it in m_states: what only questions of
  // ownership ask.
  struct State {
    WORD schema = NO_SCHEMA;  // a class's stored schema
    Own own = Own::none;
    bool made : 1 = false;           // created by this load
    bool endsWithUsers : 1 = false;  // see LeaveToUsers
    bool ownerOptional : 1 = false;
    bool ended : 1 = false;  // deleted since, by whoever held it (see Archive.cpp)
    // The rest of the byte, named so that a new state is written whole:
    // the bits of a fresh entry are not read first.
    BYTE spare : 4 = 0;
  };
  static_assert(sizeof(State) == 4);
  Table<State> m_states = [] {
    Table<State> table;
    table.push_back(State{});
    return table;
  }();
  // Objects that ended while loading and are not sorted out yet (see
  // Archive.cpp).
  Table<const void*> m_pendingEnds;
  DWORD m_reading = 0;  // the entry of the object whose Serialize runs
  // The state of an object of this load, found in place when it is the
  // one the last read returned or the one being read and nothing has
  // ended since: mostly an owner takes an object right after reading it.
  // Null for the rest, to be asked the long way.
  const State* StateAtHand(const CObject* obj) const {
    if (!m_pendingEnds.empty()) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(obj);
    const DWORD hint = (m_entries[m_lastRead] & kAddressMask) == at ? m_lastRead : m_reading;
    if (hint == 0 || (m_entries[hint] & kAddressMask) != at) return nullptr;
    const State& state = m_states[hint];
    // Made here and neither ended nor dropped: the address still names it.
    if (!state.made || state.ended || state.own == Own::gone) return nullptr;
    return &state;
  }
  State* StateAtHand(const CObject* obj) {
    return const_cast<State*>(static_cast<const CArchive*>(this)->StateAtHand(obj));
  }
  // The class of each kind; null for every other number.
  const CRuntimeClass* m_kindClasses[kKinds] = {};
  // Until an object's reading fails, no entry names one that failed.
  bool m_noneFailed = true;
  bool m_lastWasNew = false;  // see LastReadWasNew
  UINT m_schema = NO_SCHEMA;  // see GetObjectSchema
  DWORD m_lastRead = 0;       // the entry of the object the last read returned
  std::unique_ptr<Impl> m_impl;
  CFile* m_file;
  UINT m_mode;
  // Loading from memory: its bytes are read in place.
  CMemFile* m_memory = nullptr;
  // The bytes read in place: the memory file's window, or none (m_noBytes)
  // for any other file, so that every read looks at its window alone.
  CMemFile::Window m_noBytes;
  CMemFile::Window* m_inPlace = &m_noBytes;
};

template <class Each, class Ahead>
void CArchive::ForEachLiveObject(Each&& each, Ahead&& ahead, size_t distance) const {
  static_assert(kUnnumbered == kAsideKind);
  const LiveWalk how = HowToWalkLive();
  if (how == LiveWalk::byIndex) {
    // Something ended: which entries still name their objects is asked of
    // the address index, a piece at a time.
    constexpr size_t kPiece = 256;
    LiveObject piece[kPiece];
    size_t next = 0;
    while (const size_t given = LiveObjectsAndClasses(&next, piece, kPiece))
      for (size_t i = 0; i < given; ++i) each(piece[i].object, piece[i].cls, kUnnumbered);
    return;
  }
  const size_t count = m_entries.size();
  const bool byStates = how == LiveWalk::byStates;
  for (size_t i = 1; i < count; ++i) {
    if (i + distance < count) {
      const Entry later = m_entries[i + distance];
      ahead(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(later & kAddressMask)),
            static_cast<size_t>(later >> kKindShift));
    }
    const Entry entry = m_entries[i];
    const size_t kind = static_cast<size_t>(entry >> kKindShift);
    if (byStates) {
      const State state = m_states[i];
      if (!state.made || state.ended) continue;
    } else if (kind - 1 >= kLastObjectKind && (kind != kAsideKind || (entry & kClassBit))) {
      // A class (its kind marked), or entry 0's null.
      continue;
    }
    if (kind == kAsideKind) [[unlikely]] {
      const LiveObject whole = WholeEntry(i);
      each(whole.object, whole.cls, kUnnumbered);
      continue;
    }
    // A made entry is an object's: no class bit to take off.
    each(reinterpret_cast<CObject*>(static_cast<std::uintptr_t>(entry & kAddressMask)),
         m_kindClasses[kind], kind);
  }
}

// Strings: length as 8-bit, or 0xFF + 16-bit, or 0xFF 0xFFFF + 32-bit.
CArchive& operator<<(CArchive& ar, const CString& s);
// A short string of a memory file, the most common, is read here; the
// rest out of line.
inline CArchive& operator>>(CArchive& ar, CString& s) {
  CMemFile::Window& in = *ar.m_inPlace;
  const size_t left = in.Size();
  if (left != 0 && in.at[0] < 0xFF && left > in.at[0]) {
    const BYTE* at = in.at;
    const size_t length = at[0];
    in.at = at + length + 1;
    s.m_s.assign(reinterpret_cast<const char*>(at + 1), length);
    return ar;
  }
  ar.ReadCountedString(s);
  return ar;
}
// POINT, SIZE and RECT as 32-bit fields in declaration order.
CArchive& operator<<(CArchive& ar, const POINT& p);
CArchive& operator>>(CArchive& ar, POINT& p);
CArchive& operator<<(CArchive& ar, const SIZE& s);
CArchive& operator>>(CArchive& ar, SIZE& s);
CArchive& operator<<(CArchive& ar, const RECT& r);
CArchive& operator>>(CArchive& ar, RECT& r);

// The framework's hash maps, with its exact iteration order: callers act on
// "the first entry" of a map and the design file stores maps in this order.
// A key's bucket (of 17 unless InitHashTable says otherwise) is fixed while
// it is in the map; a new association goes to the head of its bucket;
// iteration walks the buckets upwards, each from head to tail.
// Strings hash as h = h * 33 + byte; pointers and words as their low 32 bits
// shifted right by four. The maps do not own the objects they point to.
//
// The associations form one chain in iteration order, bucket after bucket.
// A small map (most of a design's: a symbol's pins and variants) keeps just
// that chain and searches it; from kSmall entries on, a table of each
// bucket's first association finds where a key goes, and once the map holds
// more than two keys a bucket, finding a key goes through a second table
// that grows with the map (keyed by the full hash value), so a large map
// still costs a constant per lookup, insertion and removal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/mfc/Arrays.h"

namespace vl_detail {

constexpr UINT kDefaultHashTableSize = 17;

inline UINT HashString(const char* key) {
  UINT hash = 0;
  if (key == nullptr) return hash;
  // Bytes are signed chars, sign-extended, as the framework hashes them:
  // keys with Windows-1252 letters keep the framework's iteration order.
  for (; *key != '\0'; ++key)
    hash = (hash << 5) + hash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key)));
  return hash;
}
inline UINT HashPointer(void* key) {
  return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key)) >> 4;
}
inline UINT HashWord(WORD key) {
  return static_cast<UINT>(key) >> 4;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, UINT (*HASH)(ARG_KEY)>
class MapOf : public CObject {
 protected:
  struct Assoc {
    Assoc* next = nullptr;       // the next one in iteration order
    Assoc** link = nullptr;      // what points to this one: the chain's start or the one before
    Assoc* nextFound = nullptr;  // in the lookup table's slot
    UINT hash = 0;
    UINT bucket = 0;
    const MapOf* owner = nullptr;  // null while the association is free
    KEY key{};
    VALUE value{};
  };

 public:
  using BASE_KEY = KEY;
  using BASE_ARG_KEY = ARG_KEY;
  using BASE_VALUE = VALUE;
  using BASE_ARG_VALUE = ARG_VALUE;

  explicit MapOf(INT_PTR blockSize = 10) {}
  MapOf(const MapOf&) = delete;
  MapOf& operator=(const MapOf&) = delete;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_count); }
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_count); }
  BOOL IsEmpty() const { return m_count == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const Assoc* assoc = Find(key, HASH(key));
    if (assoc == nullptr) return FALSE;
    value = assoc->value;
    return TRUE;
  }
  // The value under key, made null, zero or empty when the key is new.
  VALUE& operator[](ARG_KEY key) {
    const UINT hash = HASH(key);
    Assoc* assoc = Find(key, hash);
    if (assoc == nullptr) assoc = Insert(key, hash);
    return assoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) {
    VALUE copy(value);  // value may be an entry of this map
    (*this)[key] = std::move(copy);
  }
  // SetAt for a key held as a string already: a new association copies it
  // as it is instead of measuring it again.
  void SetAt(const KEY& key, ARG_VALUE value) requires(!std::is_same_v<KEY, ARG_KEY>) {
    UINT hash = 0;
    // A string with a zero inside is the key up to that zero, as ever.
    if (!HashWholeString(key.GetString(), static_cast<size_t>(key.GetLength()), hash)) {
      SetAt(static_cast<ARG_KEY>(key), value);
      return;
    }
    VALUE copy(value);
    Assoc* assoc = Find(key, hash);
    if (assoc == nullptr) assoc = Insert(key, hash);
    assoc->value = std::move(copy);
  }
  // Files value under key unless the key is there already (FALSE then,
  // the map as it was): one hash and one search where Lookup and then
  // SetAt take two. The key, a string, is taken over as it is.
  BOOL SetAtIfNew(KEY&& key, ARG_VALUE value) requires(!std::is_same_v<KEY, ARG_KEY>) {
    UINT hash = 0;
    VALUE copy(value);
    if (!HashWholeString(key.GetString(), static_cast<size_t>(key.GetLength()), hash)) {
      // The key up to its zero, as Lookup and SetAt take it.
      const ARG_KEY shorter = static_cast<ARG_KEY>(key);
      hash = HASH(shorter);
      if (Find(shorter, hash) != nullptr) return FALSE;
      Insert(shorter, hash)->value = std::move(copy);
      return TRUE;
    }
    if (Find(key, hash) != nullptr) return FALSE;
    Insert(std::move(key), hash)->value = std::move(copy);
    return TRUE;
  }
  // As SetAt for a key the caller knows is not there (it keeps its own
  // lookup beside the map): the bucket is not searched.
  void SetAtNew(ARG_KEY key, ARG_VALUE value) {
    VALUE copy(value);
    Insert(key, HASH(key))->value = std::move(copy);
  }
  // FALSE when the key is not there.
  BOOL RemoveKey(ARG_KEY key) {
    Assoc* assoc = Find(key, HASH(key));
    if (assoc == nullptr) return FALSE;
    Unlink(assoc);
    if (m_foundSize != 0) {
      Assoc** slot = &Found()[assoc->hash & (m_foundSize - 1)];
      while (*slot != assoc) slot = &(*slot)->nextFound;
      *slot = assoc->nextFound;
    }
    FreeAssoc(assoc);
    return TRUE;
  }
  // Keeps the table size for the next insertion.
  void RemoveAll() {
    m_first = nullptr;
    m_tail = &m_first;
    m_tables.reset();
    m_usedTo = 0;
    m_foundSize = 0;
    m_firstBlock.reset();
    m_poolUsed = 0;
    m_blockSize = 0;
    m_free = nullptr;
    m_count = 0;
  }

  POSITION GetStartPosition() const { return m_count == 0 ? nullptr : BEFORE_START_POSITION; }
  // The association at position; position moves on to the next one, null
  // after the last.
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    const Assoc* assoc = nullptr;
    if (position == BEFORE_START_POSITION) {
      assoc = m_first;
      if (assoc == nullptr) ThrowBadArgument("the map is empty");
    } else {
      assoc = reinterpret_cast<const Assoc*>(position);
      if (assoc == nullptr || assoc->owner != this)
        ThrowBadArgument("map position that is not an entry of this map");
    }
    position = reinterpret_cast<POSITION>(assoc->next);
    key = assoc->key;
    value = assoc->value;
  }

  // Turns each bucket's chain around. A new key goes to the head of its
  // chain, so a map filled in another's iteration order iterates the other
  // way round within each bucket; turned, it iterates as that map did.
  void ReverseBucketOrder() {
    Assoc** link = &m_first;
    while (*link != nullptr) {
      Assoc* const first = *link;
      const UINT bucket = first->bucket;
      Assoc* reversed = nullptr;
      Assoc* after = first;  // the first of the next bucket
      while (after != nullptr && after->bucket == bucket) {
        Assoc* next = after->next;
        after->next = reversed;
        reversed = after;
        after = next;
      }
      first->next = after;
      *link = reversed;
      if (Assoc** heads = Heads()) heads[bucket] = reversed;
      for (Assoc* a = reversed; a != after; a = a->next) {
        a->link = link;
        link = &a->next;
      }
    }
    m_tail = link;
  }

  // Whether keep(key) holds for every key, asked in iteration order up to
  // the first that fails.
  template <class Keep>
  bool AllKeys(Keep keep) const {
    for (const Assoc* a = m_first; a != nullptr; a = a->next)
      if (!keep(a->key)) return false;
    return true;
  }
  // Whether keep(key) holds for every key and before(a, b) for every two
  // keys next to each other in one bucket: one walk, up to the first that
  // fails.
  template <class Keep, class Before>
  bool AllKeysAndEachBucketOrdered(Keep keep, Before before) const {
    for (const Assoc* a = m_first; a != nullptr; a = a->next) {
      if (!keep(a->key)) return false;
      const Assoc* next = a->next;
      if (next != nullptr && next->bucket == a->bucket && !before(a->key, next->key)) return false;
    }
    return true;
  }
  // Puts each bucket's chain in the order `before` (a strict order of the
  // keys) gives, as if the map had been filled afresh: the same keys and
  // values, under the same positions. A bucket in that order already is
  // left as it is. `rank` answers a number per key that agrees with
  // `before` where two numbers differ (a key's first bytes, say), so that
  // most comparisons of a sort are of numbers.
  template <class Rank, class Before>
  void OrderEachBucket(Rank rank, Before before) {
    struct Ranked {
      std::uint64_t rank;
      Assoc* assoc;
    };
    if (m_count < 2) return;
    std::vector<Ranked> chain;
    Assoc** link = &m_first;
    while (*link != nullptr) {
      Assoc* const first = *link;
      const UINT bucket = first->bucket;
      bool ordered = true;
      Assoc* last = first;
      Assoc* after = first->next;  // the first of the next bucket
      for (; after != nullptr && after->bucket == bucket; last = after, after = after->next)
        ordered = ordered && before(last->key, after->key);
      if (ordered) {
        link = &last->next;
        continue;
      }
      chain.clear();
      for (Assoc* a = first; a != after; a = a->next) chain.push_back({rank(a->key), a});
      std::sort(chain.begin(), chain.end(), [&](const Ranked& x, const Ranked& y) {
        return x.rank != y.rank ? x.rank < y.rank : before(x.assoc->key, y.assoc->key);
      });
      if (Assoc** heads = Heads()) heads[bucket] = chain.front().assoc;
      for (const Ranked& r : chain) {
        *link = r.assoc;
        r.assoc->link = link;
        link = &r.assoc->next;
      }
      *link = after;
      if (after != nullptr) after->link = link;
    }
    m_tail = link;
  }

  // Calls f(key, value) for each association in iteration order.
  template <class F>
  void ForEachAssoc(F f) const {
    for (const Assoc* a = m_first; a != nullptr; a = a->next) f(a->key, a->value);
  }

  // Room for count associations in one block, and a lookup table for them
  // when they are that many, for a map about to be filled with a count
  // known ahead (a map being read). Only while the map has made no block
  // yet; a count beyond what is entered costs only unused room.
  void Reserve(INT_PTR count) {
    if (count <= 0 || m_firstBlock || m_count != 0) return;
    const auto wanted = std::min(static_cast<size_t>(count), kMaxReserve);
    m_firstBlock = std::make_unique<Assoc[]>(wanted);
    m_blockSize = static_cast<UINT>(wanted);
    m_poolUsed = 0;
    if (m_foundSize == 0 && wanted >= 2 * static_cast<size_t>(m_hashSize)) {
      size_t size = 16;
      while (size <= wanted) size *= 2;
      MakeTables().found = std::make_unique<Assoc*[]>(size);
      m_foundSize = static_cast<UINT>(size);
    }
  }

  UINT GetHashTableSize() const { return m_hashSize; }
  // Sets the bucket count used from the next insertion on; only while the
  // map is empty, since entries are never moved between buckets. The table
  // itself is made once the map holds enough to need it.
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
    if (hashSize == 0) ThrowBadArgument("a hash table needs at least one bucket");
    if (m_count != 0) ThrowBadArgument("the hash table of a filled map cannot be resized");
    if (m_tables) m_tables->heads.reset();
    m_usedTo = 0;
    m_hashSize = hashSize;
  }

 private:
  // Up to this many entries a map keeps no table of buckets: its chain is
  // as short as a bucket would be.
  static constexpr size_t kSmall = 8;

  // The key's hash over its length; false when a zero is inside it.
  static bool HashWholeString(const char* text, size_t length, UINT& hash) {
    UINT h = 0;
    for (size_t i = 0; i < length; ++i) {
      const char c = text[i];
      if (c == '\0') return false;
      h = (h << 5) + h + static_cast<UINT>(static_cast<int>(static_cast<signed char>(c)));
    }
    hash = h;
    return true;
  }

  template <class K>
  Assoc* Find(const K& key, UINT hash) const {
    if (m_foundSize != 0) {
      for (Assoc* a = Found()[hash & (m_foundSize - 1)]; a != nullptr; a = a->nextFound)
        if (a->hash == hash && a->key == key) return a;
      return nullptr;
    }
    if (Assoc* const* heads = Heads()) {
      const UINT bucket = hash % m_hashSize;
      for (Assoc* a = heads[bucket]; a != nullptr && a->bucket == bucket; a = a->next)
        if (a->hash == hash && a->key == key) return a;
      return nullptr;
    }
    // A small map: its whole chain is short.
    for (Assoc* a = m_first; a != nullptr; a = a->next)
      if (a->hash == hash && a->key == key) return a;
    return nullptr;
  }
  // Where an association of bucket goes: at the head of its bucket, which
  // is in front of the first association of a later bucket.
  Assoc** PlaceFor(UINT bucket) {
    Assoc* const* heads = Heads();
    if (heads == nullptr) {
      Assoc** at = &m_first;
      while (*at != nullptr && (*at)->bucket < bucket) at = &(*at)->next;
      return at;
    }
    for (UINT b = bucket; b < m_usedTo; ++b)
      if (heads[b] != nullptr) return heads[b]->link;
    return m_tail;
  }
  // A new association at the head of its bucket.
  template <class K>
  Assoc* Insert(K&& key, UINT hash) {
    const size_t count = static_cast<size_t>(m_count);
    if (count >= kSmall && Heads() == nullptr) MakeHeads();
    if (m_foundSize == 0 ? count >= 2 * static_cast<size_t>(m_hashSize) : count >= m_foundSize)
      GrowFound();
    Assoc* assoc = NewAssoc();
    assoc->hash = hash;
    assoc->bucket = hash % m_hashSize;
    assoc->key = KEY(std::forward<K>(key));
    Assoc** at = PlaceFor(assoc->bucket);
    assoc->next = *at;
    assoc->link = at;
    if (*at != nullptr)
      (*at)->link = &assoc->next;
    else
      m_tail = &assoc->next;
    *at = assoc;
    m_usedTo = std::max(m_usedTo, assoc->bucket + 1);
    if (Assoc** heads = Heads()) heads[assoc->bucket] = assoc;
    if (m_foundSize != 0) {
      Assoc*& slot = Found()[hash & (m_foundSize - 1)];
      assoc->nextFound = slot;
      slot = assoc;
    }
    return assoc;
  }
  void Unlink(Assoc* assoc) {
    Assoc* next = assoc->next;
    *assoc->link = next;
    if (next != nullptr)
      next->link = assoc->link;
    else
      m_tail = assoc->link;
    Assoc** heads = Heads();
    if (heads != nullptr && heads[assoc->bucket] == assoc)
      heads[assoc->bucket] = next != nullptr && next->bucket == assoc->bucket ? next : nullptr;
  }
  // Each bucket's first association, from the chain.
  void MakeHeads() {
    Tables& tables = MakeTables();
    tables.heads = std::make_unique<Assoc*[]>(m_hashSize);
    Assoc** heads = tables.heads.get();
    for (Assoc* a = m_first; a != nullptr; a = a->next)
      if (heads[a->bucket] == nullptr) heads[a->bucket] = a;
  }
  // Twice the slots (a power of two, at least 16 and more than the map
  // holds), every association filed again.
  void GrowFound() {
    size_t size = std::max<size_t>(16, size_t{m_foundSize} * 2);
    while (size <= static_cast<size_t>(m_count)) size *= 2;
    auto found = std::make_unique<Assoc*[]>(size);
    const size_t mask = size - 1;
    for (Assoc* a = m_first; a != nullptr; a = a->next) {
      a->nextFound = found[a->hash & mask];
      found[a->hash & mask] = a;
    }
    MakeTables().found = std::move(found);
    m_foundSize = static_cast<UINT>(size);
  }
  Assoc* NewAssoc() {
    Assoc* assoc = m_free;
    if (assoc != nullptr) {
      m_free = assoc->next;
    } else {
      const size_t blocks = !m_firstBlock ? 0 : m_tables ? 1 + m_tables->pool.size() : 1;
      if (blocks == 0 || m_poolUsed == m_blockSize) {
        m_blockSize = static_cast<UINT>(BlockSize(blocks));
        auto block = std::make_unique<Assoc[]>(m_blockSize);
        if (blocks == 0) {
          m_firstBlock = std::move(block);
        } else {
          MakeTables().pool.push_back(std::move(block));
        }
        m_poolUsed = 0;
      }
      Assoc* last =
          m_tables && !m_tables->pool.empty() ? m_tables->pool.back().get() : m_firstBlock.get();
      assoc = &last[m_poolUsed++];
    }
    assoc->owner = this;
    assoc->next = nullptr;
    ++m_count;
    return assoc;
  }
  void FreeAssoc(Assoc* assoc) {
    assoc->key = KEY{};
    assoc->value = VALUE{};
    assoc->owner = nullptr;
    assoc->link = nullptr;
    assoc->nextFound = nullptr;
    assoc->next = m_free;
    m_free = assoc;
    // As the framework does: an emptied map gives back its table and pool.
    if (--m_count == 0) RemoveAll();
  }

  // Associations live in the pool so that their addresses (the POSITIONs)
  // stay fixed; removed ones wait on the free chain for reuse.
  // Blocks of associations, made as needed: an empty map holds none.
  // The blocks double from two associations up to kPoolBlock: most maps of
  // a design (a part's pins, a symbol's variants) hold a few entries, and
  // there are thousands of them.
  static constexpr size_t kPoolBlock = 16;
  static size_t BlockSize(size_t block) {
    return block < 3 ? size_t(2) << block : kPoolBlock;  // 2, 4, 8, then 16 each
  }
  Assoc* m_first = nullptr;   // the chain, in iteration order
  Assoc** m_tail = &m_first;  // the null at its end
  // What only a map past a few entries has, apart: a design holds
  // thousands of small maps.
  struct Tables {
    // Each bucket's first association, or null; made from kSmall entries on.
    std::unique_ptr<Assoc*[]> heads;
    // The lookup table of a large map (hash value -> associations), of
    // m_foundSize slots, a power of two; none below that.
    std::unique_ptr<Assoc*[]> found;
    std::vector<std::unique_ptr<Assoc[]>> pool;  // the blocks after the first
  };
  Assoc** Heads() const { return m_tables ? m_tables->heads.get() : nullptr; }
  // Only while m_foundSize is not 0.
  Assoc** Found() const { return m_tables->found.get(); }
  Tables& MakeTables() {
    if (!m_tables) m_tables = std::make_unique<Tables>();
    return *m_tables;
  }
  std::unique_ptr<Tables> m_tables;
  // The first block apart, so that a map of a few entries (most of them)
  // makes no list of blocks as well. A design holds thousands of small
  // maps: each member here is paid thousands of times.
  std::unique_ptr<Assoc[]> m_firstBlock;
  UINT m_poolUsed = 0;   // in the last block
  UINT m_blockSize = 0;  // of the last block
  // The most a reservation makes at once: a count read from a damaged
  // file may promise far more than follows.
  static constexpr size_t kMaxReserve = 1 << 16;
  Assoc* m_free = nullptr;
  UINT m_hashSize = kDefaultHashTableSize;
  UINT m_usedTo = 0;  // past the last bucket used since the map was last emptied
  // Both fit 32 bits (an association takes 80 bytes): the four counts of
  // the map fill two words.
  UINT m_foundSize = 0;
  UINT m_count = 0;
};

}  // namespace vl_detail

class CMapStringToOb
    : public vl_detail::MapOf<CString, const char*, CObject*, CObject*, vl_detail::HashString> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  using MapOf::MapOf;
  // Count, then key and object (with its class tag) per association in
  // iteration order; loading enters them with SetAt in stream order.
  void Serialize(CArchive& ar) override;
};

// Not serialisable.
class CMapStringToPtr
    : public vl_detail::MapOf<CString, const char*, void*, void*, vl_detail::HashString> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  using MapOf::MapOf;
};

class CMapStringToString : public vl_detail::MapOf<CString, const char*, CString, const CString&,
                                                   vl_detail::HashString> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  using MapOf::MapOf;
  void Serialize(CArchive& ar) override;
};

// Not serialisable.
class CMapPtrToPtr : public vl_detail::MapOf<void*, void*, void*, void*, vl_detail::HashPointer> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  using MapOf::MapOf;
};

class CMapWordToOb : public vl_detail::MapOf<WORD, WORD, CObject*, CObject*, vl_detail::HashWord> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  using MapOf::MapOf;
  // Count, then the 16-bit key and the object per association.
  void Serialize(CArchive& ar) override;
};

// Not serialisable.
class CMapPtrToWord : public vl_detail::MapOf<void*, void*, WORD, WORD, vl_detail::HashPointer> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  using MapOf::MapOf;
};

// Not serialisable.
class CMapWordToPtr : public vl_detail::MapOf<WORD, WORD, void*, void*, vl_detail::HashWord> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  using MapOf::MapOf;
};

// A pointer-valued map that hands out TYPE pointers (and KEY keys).
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Ref = vl_detail::TypedPtrRef<typename BASE_CLASS::BASE_VALUE, VALUE>;

 public:
  using BASE_CLASS::BASE_CLASS;

  BOOL Lookup(typename Base::BASE_ARG_KEY key, VALUE& value) const {
    typename Base::BASE_VALUE found{};
    if (!Base::Lookup(key, found)) return FALSE;
    value = static_cast<VALUE>(found);
    return TRUE;
  }
  Ref operator[](typename Base::BASE_ARG_KEY key) { return Ref(Base::operator[](key)); }
  void SetAt(typename Base::BASE_ARG_KEY key, VALUE value) { Base::SetAt(key, value); }
  BOOL RemoveKey(typename Base::BASE_ARG_KEY key) { return Base::RemoveKey(key); }
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    typename Base::BASE_KEY k{};
    typename Base::BASE_VALUE v{};
    Base::GetNextAssoc(position, k, v);
    key = static_cast<KEY>(k);
    value = static_cast<VALUE>(v);
  }
};

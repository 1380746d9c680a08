#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/mfc/Maps.h"

namespace {

// An independent model of the framework's map: buckets of keys, a new key at
// the front of its bucket, iteration bucket by bucket.
struct ReferenceMap {
  explicit ReferenceMap(uint32_t size) : buckets(size) {}
  static uint32_t Hash(const std::string& key) {
    uint32_t h = 0;
    for (signed char c : key) h = h * 33u + static_cast<unsigned>(static_cast<int>(c));
    return h;
  }
  std::list<std::string>& Bucket(const std::string& key) {
    return buckets[Hash(key) % buckets.size()];
  }
  void Set(const std::string& key) {
    auto& b = Bucket(key);
    for (const auto& k : b)
      if (k == key) return;
    b.push_front(key);
  }
  void Remove(const std::string& key) { Bucket(key).remove(key); }
  void ReverseEachBucket() {
    for (auto& b : buckets) b.reverse();
  }
  void SortEachBucketDescending() {
    for (auto& b : buckets) b.sort(std::greater<>());
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> order;
    for (const auto& b : buckets) order.insert(order.end(), b.begin(), b.end());
    return order;
  }
  std::vector<std::list<std::string>> buckets;
};

std::vector<std::string> Keys(const CMapStringToString& m) {
  std::vector<std::string> keys;
  CString key, value;
  for (POSITION p = m.GetStartPosition(); p != nullptr;) {
    m.GetNextAssoc(p, key, value);
    keys.push_back(key.GetString());
  }
  return keys;
}

class CItem : public CObject {
 public:
  explicit CItem(int id) : m_id(id) {}
  int m_id;
};

}  // namespace

TEST(Maps, LookupSetAtAndRemoveKey) {
  CMapStringToString m;
  CString value;
  EXPECT_FALSE(m.Lookup("a", value)) << "an empty map has no table yet";
  EXPECT_FALSE(m.RemoveKey("a"));
  m.SetAt("a", "1");
  m.SetAt("b", "2");
  m["c"] = "3";
  m.SetAt("a", "one");  // replaces, does not add
  EXPECT_EQ(m.GetCount(), 3);
  ASSERT_TRUE(m.Lookup("a", value));
  EXPECT_EQ(value, "one");
  EXPECT_TRUE(m["new"].IsEmpty());
  EXPECT_EQ(m.GetCount(), 4);
  EXPECT_FALSE(m.Lookup("A", value)) << "keys are case-sensitive";
  EXPECT_TRUE(m.RemoveKey("b"));
  EXPECT_FALSE(m.RemoveKey("b"));
  EXPECT_FALSE(m.Lookup("b", value));
  EXPECT_TRUE(m.Lookup("c", value));
  EXPECT_EQ(value, "3");

  m.SetAt("self", "value");
  m.SetAt("copy", m["self"]);  // value refers into the map
  ASSERT_TRUE(m.Lookup("copy", value));
  EXPECT_EQ(value, "value");
}

TEST(Maps, LiteralIterationOrder) {
  // A=65%17=14, B=15, C=16, AB=2211%17=1, R1=2755%17=1: R1 goes in front
  // of AB in bucket 1.
  CMapStringToString m;
  for (const char* k : {"A", "B", "C", "AB", "R1"}) m.SetAt(k, k);
  EXPECT_EQ(m.GetHashTableSize(), 17u);
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"R1", "AB", "A", "B", "C"}));
}

TEST(Maps, HighBytesHashAsSignedChars) {
  // The framework adds each byte sign-extended: "\xC4A" hashes to
  // 2^32 - 60*33 + 65, bucket 7; unsigned bytes would give 196*33+65,
  // bucket 5, in front of I=73 there. J=74 is in bucket 6.
  CMapStringToString m;
  for (const char* k : {"I", "J",
                        "\xC4"
                        "A"})
    m.SetAt(k, k);
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"I", "J",
                                               "\xC4"
                                               "A"}));
}

TEST(Maps, IterationOrderMatchesReferenceModel) {
  struct Case {
    UINT tableSize;
    std::vector<std::string> inserts;
    std::vector<std::string> removals;
  };
  // As many as a large design's symbol map holds: the map's storage grows
  // in many steps.
  std::vector<std::string> many, everyThird;
  for (int i = 0; i < 2000; ++i) {
    many.push_back("R" + std::to_string(i));
    if (i % 3 == 0) everyThird.push_back(many.back());
  }
  const Case cases[] = {
      {17, {"U1", "U2", "U3", "U10", "U11", "R1", "R2", "C1", "Q", "GND", "VCC"}, {}},
      {17, many, everyThird},
      {17, {"A", "B", "C"}, {"B"}},
      {17, {"A", "B", "C", "AB", "R1", "A", "R1"}, {"AB"}},
      {17, {"x", "y", "z", "xy", "yz", "zx"}, {"x", "zx", "nothere"}},
      {1, {"one", "two", "three", "four"}, {"two"}},
      {7, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, {"e"}},
      {17, {"\xE9t\xE9", "caf\xE9", "\xFF\xFE", "ab"}, {}},  // bytes above 127
      {101, {"a very long key that wraps the hash many times over", "another long key ..."}, {}},
      {4099, {"SHEET1", "SHEET2", "SHEET10"}, {"SHEET2"}},
  };
  for (const Case& c : cases) {
    CMapStringToString m;
    m.InitHashTable(c.tableSize);
    // Filled by a caller that knows which keys are new: the same order.
    CMapStringToString fresh;
    fresh.InitHashTable(c.tableSize);
    ReferenceMap ref(c.tableSize);
    for (const auto& k : c.inserts) {
      m.SetAt(k.c_str(), "v");
      CString value;
      if (!fresh.Lookup(k.c_str(), value)) fresh.SetAtNew(k.c_str(), "v");
      ref.Set(k);
    }
    for (const auto& k : c.removals) {
      m.RemoveKey(k.c_str());
      fresh.RemoveKey(k.c_str());
      ref.Remove(k);
    }
    EXPECT_EQ(Keys(m), ref.Order()) << "table size " << c.tableSize;
    EXPECT_EQ(Keys(fresh), ref.Order()) << "table size " << c.tableSize;
    EXPECT_EQ(m.GetCount(), static_cast<INT_PTR>(ref.Order().size()));
    EXPECT_EQ(fresh.GetCount(), m.GetCount());
  }
}

// A small map searches its bucket; from two keys a bucket on it keeps a
// lookup table that grows with it. Every key is found, and no other, at
// every size on the way up and down again.
TEST(Maps, EveryKeyIsFoundAsTheMapGrowsAndShrinks) {
  const struct {
    const char* name;
    UINT tableSize;
    int keys;
  } cases[] = {
      {"one bucket", 1, 40},
      {"the usual 17 buckets", 17, 200},
      {"a large table for few keys", 4099, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString m;
    m.InitHashTable(c.tableSize);
    auto key = [](int i) { return "K" + std::to_string(i); };
    auto expectHolds = [&](int from, int to) {
      CString value;
      for (int i = from; i < to; ++i) {
        ASSERT_TRUE(m.Lookup(key(i).c_str(), value)) << key(i);
        EXPECT_EQ(value.str(), "v" + key(i));
      }
      EXPECT_FALSE(m.Lookup(key(to).c_str(), value));
      EXPECT_FALSE(m.Lookup(key(from - 1).c_str(), value));
    };
    for (int i = 0; i < c.keys; ++i) {
      m.SetAt(key(i).c_str(), ("v" + key(i)).c_str());
      expectHolds(0, i + 1);
    }
    for (int i = 0; i < c.keys; ++i) {
      ASSERT_TRUE(m.RemoveKey(key(i).c_str()));
      EXPECT_FALSE(m.RemoveKey(key(i).c_str()));
      expectHolds(i + 1, c.keys);
    }
    EXPECT_EQ(m.GetCount(), 0);
    // Emptied, it starts small again.
    m.SetAt("again", "1");
    CString value;
    EXPECT_TRUE(m.Lookup("again", value));
  }
}

TEST(Maps, AMapFilledInAnothersOrderAndTurnedIteratesAsThatOne) {
  // As a map is written and read back: a long chain per bucket, one key a
  // bucket, and a single bucket.
  struct Case {
    const char* name;
    UINT tableSize;
    int keys;
  };
  const Case cases[] = {{"long chains", 17, 300}, {"short chains", 4099, 50}, {"one bucket", 1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString written;
    written.InitHashTable(c.tableSize);
    for (int i = 0; i < c.keys; ++i)
      written.SetAt(("K" + std::to_string(i * 7 % c.keys)).c_str(), "v");
    CMapStringToString read;
    read.InitHashTable(c.tableSize);
    for (const std::string& key : Keys(written)) read.SetAt(key.c_str(), "v");
    read.ReverseBucketOrder();
    EXPECT_EQ(Keys(read), Keys(written));
    // The chains stay linked both ways: keys taken out from a chain's head,
    // middle and end leave the rest in order and still found.
    std::vector<std::string> expected = Keys(written);
    for (size_t pick : {size_t{0}, expected.size() / 2, expected.size() - 1}) {
      const std::string key = expected[pick];
      EXPECT_TRUE(read.RemoveKey(key.c_str()));
      written.RemoveKey(key.c_str());
    }
    EXPECT_EQ(Keys(read), Keys(written));
    read.SetAt("NEW", "w");
    written.SetAt("NEW", "w");
    EXPECT_EQ(Keys(read), Keys(written));
    for (const std::string& key : Keys(written)) {
      CString value;
      EXPECT_TRUE(read.Lookup(key.c_str(), value)) << key;
    }
  }
}

TEST(Maps, PointerAndWordKeysHashShiftedByFour) {
  auto P = [](uintptr_t v) { return reinterpret_cast<void*>(v); };
  // (key >> 4) % 17: 0x10 -> 1, 0x120 -> 18 % 17 = 1, 0x20 -> 2, 0x18 -> 1.
  CMapPtrToPtr m;
  for (uintptr_t k : {0x20u, 0x10u, 0x120u, 0x18u}) m.SetAt(P(k), P(k + 1));
  std::vector<uintptr_t> order;
  void* key = nullptr;
  void* value = nullptr;
  for (POSITION p = m.GetStartPosition(); p != nullptr;) {
    m.GetNextAssoc(p, key, value);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(value), reinterpret_cast<uintptr_t>(key) + 1);
    order.push_back(reinterpret_cast<uintptr_t>(key));
  }
  EXPECT_EQ(order, (std::vector<uintptr_t>{0x18, 0x120, 0x10, 0x20}));

  // Words 0 to 15 share bucket 0, so they come out newest first.
  CMapWordToPtr w;
  for (WORD k : {3, 1, 2, 300}) w.SetAt(k, nullptr);  // 300 >> 4 = 18 -> bucket 1
  std::vector<WORD> words;
  WORD wk = 0;
  for (POSITION p = w.GetStartPosition(); p != nullptr;) {
    w.GetNextAssoc(p, wk, value);
    words.push_back(wk);
  }
  EXPECT_EQ(words, (std::vector<WORD>{2, 1, 3, 300}));

  CMapPtrToWord pw;
  pw[P(0x40)] = 9;
  WORD found = 0;
  EXPECT_TRUE(pw.Lookup(P(0x40), found));
  EXPECT_EQ(found, 9);
  EXPECT_FALSE(pw.Lookup(P(0x41), found));
}

TEST(Maps, RemovingTheVisitedEntryWhileIterating) {
  CMapStringToString m;
  ReferenceMap ref(17);
  for (const char* k : {"A", "B", "AB", "R1", "C", "D1", "Z"}) {
    m.SetAt(k, k);
    ref.Set(k);
  }
  std::vector<std::string> visited;
  CString key, value;
  for (POSITION p = m.GetStartPosition(); p != nullptr;) {
    m.GetNextAssoc(p, key, value);
    visited.push_back(key.GetString());
    if (key != "A") m.RemoveKey(key);
  }
  EXPECT_EQ(visited, ref.Order());
  EXPECT_EQ(Keys(m), std::vector<std::string>{"A"});
}

TEST(Maps, EmptiedMapKeepsItsTableSize) {
  CMapStringToOb m;
  m.InitHashTable(5);
  CItem a(1);
  m.SetAt("k", &a);
  EXPECT_TRUE(m.RemoveKey("k"));
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetStartPosition(), nullptr);
  EXPECT_EQ(m.GetHashTableSize(), 5u);
  m.SetAt("k", &a);
  m.SetAt("other", nullptr);
  CObject* found = nullptr;
  EXPECT_TRUE(m.Lookup("k", found));
  EXPECT_EQ(found, &a);
  m.RemoveAll();
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_FALSE(m.Lookup("k", found));
  EXPECT_EQ(m.GetHashTableSize(), 5u);
}

TEST(Maps, BadUseThrows) {
  CMapStringToString m;
  EXPECT_THROW(m.InitHashTable(0), CInvalidArgException);
  m.SetAt("a", "1");
  EXPECT_THROW(m.InitHashTable(31), CInvalidArgException) << "entries would be lost";
  CString value;
  EXPECT_TRUE(m.Lookup("a", value));
  EXPECT_EQ(m.GetHashTableSize(), 17u);

  // A position of an entry of another map, with an entry after it.
  CMapStringToString other;
  other.SetAt("b", "2");
  other.SetAt("c", "3");
  CString key;
  POSITION null = nullptr;
  POSITION foreign = other.GetStartPosition();
  other.GetNextAssoc(foreign, key, value);
  ASSERT_NE(foreign, nullptr);
  for (POSITION bad : {null, foreign}) {
    POSITION p = bad;
    EXPECT_THROW(m.GetNextAssoc(p, key, value), CInvalidArgException);
  }
  CMapStringToString empty;
  POSITION start = BEFORE_START_POSITION;
  EXPECT_THROW(empty.GetNextAssoc(start, key, value), CInvalidArgException);
}

TEST(Maps, TypedPointerMap) {
  CItem a(1), b(2);
  CTypedPtrMap<CMapStringToOb, CString, CItem*> m;
  m.SetAt("A", &a);
  m["B"] = &b;
  CItem* found = nullptr;
  ASSERT_TRUE(m.Lookup("B", found));
  EXPECT_EQ(found->m_id, 2);
  EXPECT_EQ(m["A"]->m_id, 1);
  CString key;
  CItem* item = nullptr;
  POSITION p = m.GetStartPosition();
  m.GetNextAssoc(p, key, item);  // A hashes to 14, B to 15
  EXPECT_EQ(key, "A");
  EXPECT_EQ(item, &a);
  EXPECT_TRUE(m.RemoveKey("A"));

  CTypedPtrMap<CMapPtrToPtr, CItem*, CItem*> pairs;
  pairs[&a] = &b;
  ASSERT_TRUE(pairs.Lookup(&a, found));
  EXPECT_EQ(found, &b);
  CItem* k = nullptr;
  p = pairs.GetStartPosition();
  pairs.GetNextAssoc(p, k, item);
  EXPECT_EQ(k, &a);
  EXPECT_EQ(p, nullptr);
}

// Room reserved for the count a stream announces changes nothing a caller
// sees: the same order, the same keys found, positions that stay put while
// the map goes past the room, and entries removed and entered again.
TEST(Maps, AMapWithRoomReservedActsAsOneWithout) {
  const struct {
    const char* name;
    INT_PTR reserved;
    int keys;
  } cases[] = {
      {"room for exactly the keys", 2, 2}, {"room for fewer than come", 3, 40},
      {"room for more than come", 500, 7}, {"many keys, a lookup table made ahead", 3000, 3000},
      {"nothing reserved", 0, 20},         {"a negative count", -5, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString plain, roomy;
    roomy.Reserve(c.reserved);
    auto key = [](int i) { return "K" + std::to_string(i * 37 % 1009) + "_" + std::to_string(i); };
    for (int i = 0; i < c.keys; ++i) {
      plain.SetAt(key(i).c_str(), key(i).c_str());
      roomy.SetAt(key(i).c_str(), key(i).c_str());
    }
    EXPECT_EQ(Keys(roomy), Keys(plain));
    for (int i = 0; i < c.keys; i += 3) {
      plain.RemoveKey(key(i).c_str());
      roomy.RemoveKey(key(i).c_str());
    }
    for (int i = c.keys; i < c.keys + 25; ++i) {
      plain.SetAt(key(i).c_str(), "later");
      roomy.SetAt(key(i).c_str(), "later");
    }
    EXPECT_EQ(Keys(roomy), Keys(plain));
    for (const std::string& k : Keys(plain)) {
      CString mine, theirs;
      ASSERT_TRUE(roomy.Lookup(k.c_str(), mine)) << k;
      plain.Lookup(k.c_str(), theirs);
      EXPECT_EQ(mine, theirs);
    }
    CString value;
    EXPECT_FALSE(roomy.Lookup(key(0).c_str(), value));
    EXPECT_EQ(roomy.GetCount(), plain.GetCount());
  }
}

TEST(Maps, ReservingAFilledMapOrAMapWithRoomChangesNothing) {
  CMapStringToString m;
  m.SetAt("A", "1");
  m.Reserve(100);
  m.SetAt("B", "2");
  m.Reserve(1000);
  CString value;
  EXPECT_TRUE(m.Lookup("A", value));
  EXPECT_TRUE(m.Lookup("B", value));
  EXPECT_EQ(m.GetCount(), 2);

  CMapStringToString twice, plain;
  twice.Reserve(2);
  twice.Reserve(5000);  // the first room stays
  for (int i = 0; i < 60; ++i) {
    twice.SetAt(std::to_string(i).c_str(), "v");
    plain.SetAt(std::to_string(i).c_str(), "v");
  }
  EXPECT_EQ(Keys(twice), Keys(plain));
  // Emptied, a map gives its room back and can reserve again.
  for (int i = 0; i < 60; ++i) twice.RemoveKey(std::to_string(i).c_str());
  EXPECT_TRUE(twice.IsEmpty());
  twice.Reserve(3);
  twice.SetAt("x", "y");
  EXPECT_TRUE(twice.Lookup("x", value));
}

TEST(Maps, ForEachAssocWalksInIterationOrder) {
  CMapStringToOb m;
  CItem a(1), b(2), c(3);
  m.SetAt("U1", &a);
  m.SetAt("R7", &b);
  m.SetAt("GND", &c);
  std::vector<std::pair<std::string, CObject*>> walked, iterated;
  m.ForEachAssoc(
      [&](const CString& key, CObject* value) { walked.emplace_back(key.GetString(), value); });
  CString key;
  CObject* value = nullptr;
  for (POSITION p = m.GetStartPosition(); p != nullptr;) {
    m.GetNextAssoc(p, key, value);
    iterated.emplace_back(key.GetString(), value);
  }
  EXPECT_EQ(walked, iterated);
  EXPECT_EQ(walked.size(), 3u);
}

// Walks keep to the buckets a map has used: keys entered below and above
// them, and the buckets at either end emptied, leave no key unwalked.
TEST(Maps, WalksReachEveryBucketInUseAsTheUsedOnesMove) {
  // One-letter keys: "A" to "C" fall in buckets 14 to 16, "D" to "F" in 0 to 2.
  const struct {
    const char* key;
    bool enter;
  } steps[] = {{"B", true},  {"E", true},  {"B", false}, {"C", true},  {"D", true}, {"A", true},
               {"D", false}, {"C", false}, {"E", false}, {"A", false}, {"F", true}, {"B", true}};
  CMapStringToString m;
  ReferenceMap ref(17);
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.enter ? "enter " : "remove ") + step.key);
    if (step.enter) {
      m.SetAt(step.key, "v");
      ref.Set(step.key);
    } else {
      EXPECT_TRUE(m.RemoveKey(step.key));
      ref.Remove(step.key);
    }
    EXPECT_EQ(Keys(m), ref.Order());
    std::vector<std::string> walked;
    m.ForEachAssoc([&](const CString& key, const CString&) { walked.push_back(key.GetString()); });
    EXPECT_EQ(walked, ref.Order());
    EXPECT_EQ(m.AllKeys([](const CString& key) { return key != "C"; }),
              std::find(walked.begin(), walked.end(), "C") == walked.end());
  }
}

// A key given as a string is entered as the same key given as characters:
// up to a zero inside it, and found again either way.
TEST(Maps, AStringKeyIsTheKeyItsCharactersMake) {
  const struct {
    const char* name;
    std::string key;
    const char* asCharacters;
  } cases[] = {
      {"a plain key", "U12", "U12"},
      {"an empty key", "", ""},
      {"a key longer than a string keeps inside", "A_KEY_OF_MORE_THAN_SIXTEEN_BYTES",
       "A_KEY_OF_MORE_THAN_SIXTEEN_BYTES"},
      {"a zero inside", std::string("R1\0X", 4), "R1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString byString, byCharacters;
    const CString key(c.key);
    byString.SetAt(key, "first");
    byString.SetAt(key, "second");  // the same key: the value is replaced
    byCharacters.SetAt(c.asCharacters, "second");
    EXPECT_EQ(Keys(byString), Keys(byCharacters));
    EXPECT_EQ(byString.GetCount(), 1);
    byString.ForEachAssoc([&](const CString& held, const CString&) {
      EXPECT_EQ(held.GetLength(), static_cast<int>(std::strlen(c.asCharacters)));
    });
    CString value;
    EXPECT_TRUE(byString.Lookup(c.asCharacters, value));
    EXPECT_EQ(value, CString("second"));
  }
}

// Filing a key only when new answers what Lookup would and leaves the map
// as Lookup then SetAt would: at the sizes of the chain alone and of the
// tables, and for a key with a zero inside (the key up to that zero).
TEST(Maps, AKeyFiledOnlyWhenNewActsAsLookupThenSetAt) {
  const struct {
    const char* name;
    int before;  // keys K0, K1, ... filed first
    std::string key;
    bool filed;
  } cases[] = {
      {"into an empty map", 0, "U1", true},
      {"a new key beside a few", 3, "U1", true},
      {"a key there among a few", 3, "K1", false},
      {"a new key once the map has tables", 40, "U1", true},
      {"a key there once the map has tables", 40, "K33", false},
      {"a zero inside, its characters new", 3, std::string("U1\0K1", 5), true},
      {"a zero inside, its characters there", 3, std::string("K2\0X", 4), false},
      {"an empty key", 3, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString once, twice;
    for (int i = 0; i < c.before; ++i) {
      const CString key("K" + std::to_string(i));
      once.SetAt(key, "old");
      twice.SetAt(key, "old");
    }
    CString key(c.key);
    CString there;
    const bool filedTwice = !twice.Lookup(key, there);
    if (filedTwice) twice.SetAt(key, "new");
    EXPECT_EQ(once.SetAtIfNew(std::move(key), "new") != FALSE, c.filed);
    EXPECT_EQ(filedTwice, c.filed);
    EXPECT_EQ(Keys(once), Keys(twice));
    EXPECT_EQ(once.GetCount(), twice.GetCount());
    for (const std::string& k : Keys(twice)) {
      CString a, b;
      ASSERT_TRUE(once.Lookup(k.c_str(), a)) << k;
      ASSERT_TRUE(twice.Lookup(k.c_str(), b));
      EXPECT_EQ(a, b) << k;
    }
  }
}

// A map of a few keys keeps them in one chain and a larger one adds tables;
// neither shows: at every size on the way up, across removals, and through
// the reorderings a read makes, the order is the one buckets give.
TEST(Maps, OrderIsTheBucketsOrderAtEverySize) {
  const struct {
    const char* name;
    UINT tableSize;
    int keys;
  } cases[] = {
      {"empty", 17, 0},           {"one key", 17, 1},         {"two keys", 17, 2},
      {"seven", 17, 7},           {"eight", 17, 8},           {"nine", 17, 9},
      {"as many as buckets", 17, 17}, {"one more than buckets", 17, 18},
      {"many", 17, 300},          {"one bucket", 1, 12},      {"a large table", 4099, 40},
  };
  // Keys a design uses: part and pin names, with some sharing a bucket.
  auto key = [](int i) {
    static const char* const stems[] = {"U", "R", "PIN", "GND", "VCC_", "C"};
    return std::string(stems[i % 6]) + std::to_string(i * 13 % 97) + "_" + std::to_string(i);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString m;
    m.InitHashTable(c.tableSize);
    ReferenceMap ref(c.tableSize);
    auto expectSame = [&](const char* step) {
      SCOPED_TRACE(step);
      ASSERT_EQ(Keys(m), ref.Order());
      std::vector<std::string> walked;
      m.ForEachAssoc([&](const CString& k, const CString&) { walked.push_back(k.GetString()); });
      EXPECT_EQ(walked, ref.Order());
      for (const std::string& k : ref.Order()) {
        CString value;
        ASSERT_TRUE(m.Lookup(k.c_str(), value)) << k;
        EXPECT_EQ(value.str(), "v" + k);
      }
      EXPECT_EQ(m.GetCount(), static_cast<INT_PTR>(ref.Order().size()));
    };
    for (int i = 0; i < c.keys; ++i) {
      m.SetAt(key(i).c_str(), ("v" + key(i)).c_str());
      ref.Set(key(i));
      if (i < 20) expectSame("filling");
    }
    expectSame("filled");
    for (int i = 0; i < c.keys; i += 2) {
      m.RemoveKey(key(i).c_str());
      ref.Remove(key(i));
    }
    expectSame("every other removed");
    for (int i = c.keys; i < c.keys + 5; ++i) {
      m.SetAt(key(i).c_str(), ("v" + key(i)).c_str());
      ref.Set(key(i));
    }
    expectSame("more entered");
    m.ReverseBucketOrder();
    ref.ReverseEachBucket();
    expectSame("each bucket turned");
    m.OrderEachBucket([](const CString& k) { return ~static_cast<std::uint64_t>(k.GetAt(0)); },
                      [](const CString& a, const CString& b) { return b < a; });
    ref.SortEachBucketDescending();
    expectSame("each bucket ordered");
    for (int i = 0; i < 3; ++i) {
      m.SetAt(key(1000 + i).c_str(), ("v" + key(1000 + i)).c_str());
      ref.Set(key(1000 + i));
    }
    expectSame("entered after reordering");
    for (const std::string& k : ref.Order()) m.RemoveKey(k.c_str());
    ref = ReferenceMap(c.tableSize);
    expectSame("emptied");
    m.SetAt("again", "vagain");
    ref.Set("again");
    expectSame("entered again");
  }
}

// The one walk that tells a map read back needs no reordering: every key
// passes, and keys next to each other in one bucket are in order; keys of
// different buckets are not compared.
TEST(Maps, AllKeysAndEachBucketOrderedLooksWithinBucketsOnly) {
  // "A" is in bucket 14, "B" in 15; "AB" and "R1" share bucket 1.
  const struct {
    const char* name;
    std::vector<std::string> entered;  // each goes to the head of its bucket
    bool upperOnly;
    bool expected;
  } cases[] = {
      {"empty", {}, true, true},
      {"one key", {"A"}, true, true},
      {"buckets in any order of their keys", {"B", "A"}, true, true},
      {"a shared bucket, larger key first", {"AB", "R1"}, true, true},
      {"a shared bucket, smaller key first", {"R1", "AB"}, true, false},
      {"a key that fails", {"A", "b"}, true, false},
      {"a key that fails, asked for none", {"A", "b"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString m;
    for (const std::string& k : c.entered) m.SetAt(k.c_str(), "v");
    const bool upperOnly = c.upperOnly;
    EXPECT_EQ(m.AllKeysAndEachBucketOrdered(
                  [&](const CString& k) { return !upperOnly || k.IsUpperCase(); },
                  [](const CString& a, const CString& b) { return b < a; }),
              c.expected);
  }
}

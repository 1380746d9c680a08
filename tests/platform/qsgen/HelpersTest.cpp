#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/qsgen/Helpers.h"

namespace {

class CKeyed : public CObject {
 public:
  CKeyed(int key, int tag) : key(key), tag(tag) {}
  int key;
  int tag;  // order of making, to see stability
};

int ByKey(CObject* a, CObject* b) {
  return static_cast<CKeyed*>(a)->key - static_cast<CKeyed*>(b)->key;
}

// The sheet's pin-name order: numbers by value when lengths differ.
int PinNames(const CString& a, const CString& b) {
  if (a.GetLength() != b.GetLength()) {
    const int x = std::atoi(a), y = std::atoi(b);
    if (x != 0 && y != 0) return x > y ? 1 : (x == y ? 0 : -1);
  }
  return a.Compare(b);
}

std::string Join(const CStringArray& a) {
  std::string s;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) s += (i ? "," : "") + a.GetAt(i).str();
  return s;
}

CStringArray Strings(std::initializer_list<const char*> items) {
  CStringArray a;
  for (const char* item : items) a.Add(item);
  return a;
}

TEST(QSort, SortsStringsWithTheCallersComparison) {
  struct Case {
    std::initializer_list<const char*> input;
    const char* sorted;
  };
  const Case cases[] = {
      {{"10", "9", "2", "1"}, "1,2,9,10"},
      {{"B", "A1", "10", "9"}, "9,10,A1,B"},
      {{}, ""},
      {{"only"}, "only"},
      {{"b", "a", "b", "a"}, "a,a,b,b"},
  };
  for (const Case& c : cases) {
    CStringArray a = Strings(c.input);
    QSort(a, PinNames);
    EXPECT_EQ(Join(a), c.sorted);
  }
}

TEST(QSort, SortsObjectsStablyAndOnlyInTheRangeGiven) {
  CObArray objects;
  std::vector<std::unique_ptr<CKeyed>> owned;
  const int keys[] = {5, 3, 5, 1, 3, 0};
  for (int i = 0; i < 6; ++i) {
    owned.push_back(std::make_unique<CKeyed>(keys[i], i));
    objects.Add(owned.back().get());
  }
  QSort(objects, 1, 4, ByKey);  // 3 5 1 3 -> 1 3 3 5
  std::string order;
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* k = static_cast<CKeyed*>(objects.GetAt(i));
    order += std::to_string(k->key) + "/" + std::to_string(k->tag) + " ";
  }
  EXPECT_EQ(order, "5/0 1/3 3/1 3/4 5/2 0/5 ");

  QSort(objects, 4, 100, ByKey);  // clipped to the end
  EXPECT_EQ(static_cast<CKeyed*>(objects.GetAt(4))->key, 0);
  QSort(objects, 3, 2, ByKey);  // empty range
}

TEST(QSort, AnyComparisonEndsInAPermutation) {
  // Banded and random answers are no order at all; the sort must still
  // keep every element exactly once and stay inside the array.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    CDWordArray values;
    const int n = 1 + round * 7;
    for (int i = 0; i < n; ++i) values.Add(static_cast<DWORD>(i));
    QSort(values, [&random](DWORD, DWORD) { return static_cast<int>(random() % 3) - 1; });
    std::vector<DWORD> seen(values.GetData(), values.GetData() + values.GetSize());
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], static_cast<DWORD>(i));
  }
}

TEST(ElementInArray, FindsExactTextsAndTheVeryObject) {
  const CStringArray names = Strings({"NET1", "Clk"});
  EXPECT_TRUE(ElementInArray("NET1", names));
  EXPECT_TRUE(ElementInArray("Clk", names));
  EXPECT_FALSE(ElementInArray("net1", names)) << "case-sensitive";
  EXPECT_FALSE(ElementInArray("", names));
  EXPECT_FALSE(ElementInArray("NET1", CStringArray()));

  CKeyed a(1, 0), b(1, 1);
  CObArray objects;
  objects.Add(&a);
  EXPECT_TRUE(ElementInArray(&a, objects));
  EXPECT_FALSE(ElementInArray(&b, objects)) << "an equal object is not the object";
  EXPECT_FALSE(ElementInArray(static_cast<CObject*>(nullptr), objects));
}

TEST(RemoveDuplicates, KeepsTheFirstOfEachInOrder) {
  CDWordArray colours;
  for (DWORD c : {0xFFu, 0x00u, 0xFFu, 0x10u, 0x00u}) colours.Add(c);
  EXPECT_EQ(RemoveDuplicates(colours), 2);
  ASSERT_EQ(colours.GetSize(), 3);
  EXPECT_EQ(colours[0], 0xFFu);
  EXPECT_EQ(colours[1], 0x00u);
  EXPECT_EQ(colours[2], 0x10u);

  CKeyed a(0, 0), b(0, 1);
  CObArray objects;
  for (CObject* o : {static_cast<CObject*>(&a), static_cast<CObject*>(&b),
                     static_cast<CObject*>(&a), static_cast<CObject*>(&a)})
    objects.Add(o);
  EXPECT_EQ(RemoveDuplicates(objects), 2);
  ASSERT_EQ(objects.GetSize(), 2);
  EXPECT_EQ(objects[0], &a);
  EXPECT_EQ(objects[1], &b);

  CStringArray none;
  EXPECT_EQ(RemoveDuplicates(none), 0);
}

// The keys and values of a map in its iteration order.
std::string Listing(const CMapStringToString& map) {
  std::string out;
  POSITION position = map.GetStartPosition();
  while (position != nullptr) {
    CString key, value;
    map.GetNextAssoc(position, key, value);
    out += key.str() + "=" + value.str() + " ";
  }
  return out;
}

// Whatever order the keys came in, the map ends as one filled afresh in
// the order of its keys: the order the design file then stores. "A" and
// "R", "1" and "B" share buckets of the usual 17.
TEST(MapToUpper, EndsInTheOrderOfItsKeysWhateverOrderTheyCameIn) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;  // in the order entered
    UINT buckets;
  };
  const Case cases[] = {
      {"upper keys in byte order", {"1", "A", "B", "R"}, 17},
      {"upper keys as a file reads them back", {"R", "B", "A", "1"}, 17},
      {"two of a bucket the wrong way round", {"A", "R"}, 17},
      {"two of a bucket the right way round", {"R", "A"}, 17},
      {"one key", {"NAND"}, 17},
      {"a lower-case key among upper ones", {"R", "a", "B"}, 17},
      {"a table of other size", {"A", "H", "O", "V"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString map;
    map.InitHashTable(c.buckets);
    for (const char* key : c.keys) map.SetAt(key, CString(key) + "v");
    EXPECT_EQ(MapToUpper(map), 0);

    // Keys upper-case already go first, the others after; byte order in
    // each group.
    std::vector<std::string> keys(c.keys.begin(), c.keys.end());
    const auto upper = [](const std::string& key) { return CString(key.c_str()).MakeUpper().str(); };
    std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
      const bool aUpper = upper(a) == a, bUpper = upper(b) == b;
      return aUpper != bUpper ? aUpper : a < b;
    });
    CMapStringToString fresh;
    fresh.InitHashTable(c.buckets);
    for (const std::string& key : keys) fresh.SetAt(upper(key).c_str(), CString(key.c_str()) + "v");
    EXPECT_EQ(Listing(map), Listing(fresh));
  }
}

// Large maps as a design holds them, whether their keys are upper-case
// already (ordered in place) or not (entered afresh): the order is the one
// of a map filled with the upper-cased keys in byte order, and every key
// is still found. Bucket orders are checked against a model of buckets.
TEST(MapToUpper, LargeMapsEndInTheRebuiltOrderWithEveryKeyFound) {
  std::vector<std::string> made, shuffled, withLower, mixed;
  for (int i = 0; i < 600; ++i) made.push_back("R" + std::to_string(i));
  shuffled = made;
  std::mt19937 random(7);
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  withLower = made;
  withLower[300] = "r300x";
  for (int i = 0; i < 600; ++i) mixed.push_back((i % 2 ? "u" : "U") + std::to_string(i));
  std::vector<std::string> sortedDown = made;
  std::sort(sortedDown.begin(), sortedDown.end());
  std::reverse(sortedDown.begin(), sortedDown.end());
  struct Case {
    const char* name;
    const std::vector<std::string>* keys;  // in the order entered
    UINT buckets;
  };
  const Case cases[] = {
      {"upper keys in the order they were made", &made, 17},
      {"upper keys shuffled", &shuffled, 17},
      {"upper keys from the largest down", &sortedDown, 17},
      {"one lower-case key among many", &withLower, 17},
      {"every other key lower-case", &mixed, 17},
      {"upper keys in one bucket", &shuffled, 1},
      {"upper keys in many buckets", &shuffled, 4099},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString map;
    map.InitHashTable(c.buckets);
    for (const std::string& key : *c.keys) map.SetAt(key.c_str(), ("v" + key).c_str());
    EXPECT_EQ(MapToUpper(map), 0);

    // The model: upper-case keys first, then the others, byte order in
    // each group, each entered at the head of its bucket.
    struct Entry {
      std::string key, upper;
    };
    std::vector<Entry> entries;
    for (const std::string& key : *c.keys)
      entries.push_back({key, CString(key.c_str()).MakeUpper().str()});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      const bool aUpper = a.upper == a.key, bUpper = b.upper == b.key;
      return aUpper != bUpper ? aUpper : a.key < b.key;
    });
    std::vector<std::vector<std::string>> buckets(c.buckets);
    for (const Entry& e : entries) {
      auto& bucket = buckets[vl_detail::HashString(e.upper.c_str()) % c.buckets];
      bucket.insert(bucket.begin(), e.upper + "=v" + e.key + " ");
    }
    std::string expected;
    for (const auto& bucket : buckets)
      for (const std::string& line : bucket) expected += line;
    EXPECT_EQ(Listing(map), expected);

    ASSERT_EQ(map.GetCount(), static_cast<INT_PTR>(c.keys->size()));
    for (const Entry& e : entries) {
      CString value;
      ASSERT_TRUE(map.Lookup(e.upper.c_str(), value)) << e.upper;
      EXPECT_EQ(value.str(), "v" + e.key);
    }
    // Removing and adding still finds its way through the reordered chains.
    ASSERT_TRUE(map.RemoveKey(entries.front().upper.c_str()));
    map.SetAt("NEW", "n");
    CString value;
    EXPECT_FALSE(map.Lookup(entries.front().upper.c_str(), value));
    EXPECT_TRUE(map.Lookup("NEW", value));
    EXPECT_TRUE(map.Lookup(entries.back().upper.c_str(), value));
  }
}

// Keys that meet once upper-cased, in a map otherwise upper-case: the keys
// upper-case already keep their places whichever way the map was filled.
TEST(MapToUpper, KeysMeetingAfterUpperCasingAmongUpperOnes) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> entries;  // key, value, in order
    int renamed;
    std::vector<std::pair<const char*, const char*>> expected;  // key, value
  };
  const Case cases[] = {
      {"upper keys only", {{"R2", "a"}, {"R1", "b"}, {"C1", "c"}}, 0,
       {{"R2", "a"}, {"R1", "b"}, {"C1", "c"}}},
      {"a lower twin of an upper key", {{"R1", "a"}, {"r1", "b"}}, 1, {{"R1", "a"}, {"R1_1", "b"}}},
      {"the lower twin entered first", {{"r1", "b"}, {"R1", "a"}}, 1, {{"R1", "a"}, {"R1_1", "b"}}},
      {"a twin with the same value", {{"R1", "a"}, {"r1", "a"}, {"C1", "c"}}, 0,
       {{"R1", "a"}, {"C1", "c"}}},
      {"the rename taken already", {{"R1", "a"}, {"R1_1", "t"}, {"r1", "b"}}, 1,
       {{"R1", "a"}, {"R1_1", "t"}, {"R1_2", "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMapStringToString map;
    for (const auto& [key, value] : c.entries) map.SetAt(key, value);
    EXPECT_EQ(MapToUpper(map), c.renamed);
    EXPECT_EQ(map.GetCount(), static_cast<INT_PTR>(c.expected.size()));
    for (const auto& [key, value] : c.expected) {
      CString found;
      ASSERT_TRUE(map.Lookup(key, found)) << key;
      EXPECT_EQ(found, value) << key;
    }
  }
}

TEST(MapToUpper, UpperCasesKeysAndKeepsValues) {
  CKeyed nand(1, 0), inv(2, 0);
  CMapStringToOb map;
  map.SetAt("nand", &nand);
  map.SetAt("Inv", &inv);
  EXPECT_EQ(MapToUpper(map), 0);
  EXPECT_EQ(map.GetCount(), 2);
  CObject* found = nullptr;
  EXPECT_TRUE(map.Lookup("NAND", found));
  EXPECT_EQ(found, &nand);
  EXPECT_TRUE(map.Lookup("INV", found));
  EXPECT_EQ(found, &inv);
  EXPECT_FALSE(map.Lookup("nand", found));
}

TEST(MapToUpper, KeysMeetingByCaseKeepEveryValueAndAreReported) {
  CKeyed upper(1, 0), lower(2, 0), mixed(3, 0), taken(4, 0);
  CMapStringToOb map;
  map.SetAt("nand", &lower);
  map.SetAt("NAND", &upper);
  map.SetAt("Nand", &mixed);
  map.SetAt("NAND_1", &taken);
  CStringArray renamed;
  EXPECT_EQ(MapToUpper(map, &renamed), 2);
  EXPECT_EQ(map.GetCount(), 4) << "no value is dropped";

  CObject* found = nullptr;
  ASSERT_TRUE(map.Lookup("NAND", found));
  EXPECT_EQ(found, &upper) << "the key that was upper-case already keeps its place";
  ASSERT_TRUE(map.Lookup("NAND_1", found));
  EXPECT_EQ(found, &taken);
  // "Nand" sorts before "nand": NAND_2, then NAND_3.
  ASSERT_TRUE(map.Lookup("NAND_2", found));
  EXPECT_EQ(found, &mixed);
  ASSERT_TRUE(map.Lookup("NAND_3", found));
  EXPECT_EQ(found, &lower);
  EXPECT_EQ(Join(renamed), "NAND_2,NAND_3");
}

TEST(MapToUpper, TheSameValueUnderTwoKeysIsKeptOnce) {
  CMapStringToString map;
  map.SetAt("a", "1");
  map.SetAt("A", "1");
  map.SetAt("b", "x");
  map.SetAt("B", "y");
  EXPECT_EQ(MapToUpper(map), 1);
  EXPECT_EQ(map.GetCount(), 3);
  CString value;
  EXPECT_TRUE(map.Lookup("A", value));
  EXPECT_EQ(value, "1");
  EXPECT_TRUE(map.Lookup("B", value));
  EXPECT_EQ(value, "y");
  EXPECT_TRUE(map.Lookup("B_1", value));
  EXPECT_EQ(value, "x");
}

}  // namespace

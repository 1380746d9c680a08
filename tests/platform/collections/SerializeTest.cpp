/*
 * These tests send the collection classes through an in-memory archive and check what comes back.
 * Store serializes a collection and returns the raw bytes; Load feeds bytes to a second
 * collection, so a test can compare the byte layout, the round trip, or both. Source objects live
 * on the stack, while objects created by loading live on the heap and belong to the test, which
 * deletes them once even when several entries share one. The last test feeds damaged bytes to ten
 * loaders and expects a CArchiveException, not a crash or a huge allocation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Lists.h"
#include "platform/mfc/Maps.h"

// A small serial object to fill the object collections with.
class CCollTestItem : public CObject {
  DECLARE_SERIAL(CCollTestItem)
 public:
  // Loading creates the object through its runtime class before Serialize fills it, so a
  // constructor without arguments has to exist.
  CCollTestItem() = default;
  explicit CCollTestItem(LONG id) : m_id(id) {}
  void Serialize(CArchive& ar) override {
    // Both directions must handle the same fields in the same order; here that is one 32-bit
    // value.
    if (ar.IsStoring())
      ar << m_id;
    else
      ar >> m_id;
  }
  LONG m_id = 0;
};
IMPLEMENT_SERIAL(CCollTestItem, CObject, 1)

namespace {

std::vector<BYTE> Store(CObject& collection) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  collection.Serialize(ar);
  // Closing flushes what the archive still buffers into the file, so it has to happen before the
  // bytes are taken.
  ar.Close();
  return file.Data();
}

// The collection is not cleared here, so what happens to earlier content is up to its own
// Serialize. An exception passes through to the caller, with whatever was already read still in
// the collection.
void Load(CObject& collection, const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  collection.Serialize(ar);
  ar.Close();
}

// Null maps to -1, an id no test item uses, so a missing object shows up as a failed comparison.
// The cast is unchecked and relies on the collections holding only CCollTestItem.
LONG IdOf(CObject* obj) {
  return obj == nullptr ? -1 : static_cast<CCollTestItem*>(obj)->m_id;
}

std::vector<std::string> Keys(const CMapStringToOb& m) {
  std::vector<std::string> keys;
  CString key;
  CObject* value = nullptr;
  // GetNextAssoc moves p on and sets it to null after the last entry, which is why the loop header
  // has no step.
  for (POSITION p = m.GetStartPosition(); p != nullptr;) {
    m.GetNextAssoc(p, key, value);
    keys.push_back(key.GetString());
  }
  return keys;
}

}  // namespace

TEST(CollectionArchives, ObjectArrayKeepsNullsAndSharing) {
  CCollTestItem a(10), b(20);
  CObArray out;
  out.Add(&a);
  out.Add(nullptr);
  out.Add(&b);
  out.Add(&a);  // the same object again: read back as the same pointer

  CObArray in;
  Load(in, Store(out));
  ASSERT_EQ(in.GetSize(), 4);
  EXPECT_EQ(IdOf(in[0]), 10);
  EXPECT_EQ(in[1], nullptr);
  EXPECT_EQ(IdOf(in[2]), 20);
  // Compares pointers, not ids: the second occurrence must resolve to the object already read, not
  // to an equal copy.
  EXPECT_EQ(in[3], in[0]);
  EXPECT_TRUE(in[0]->IsKindOf(RUNTIME_CLASS(CCollTestItem)));
  // Entry 3 is the same pointer as entry 0 and entry 1 is null, so two deletes free everything
  // that was loaded.
  delete in[0];
  delete in[2];
}

TEST(CollectionArchives, StringAndRawArraysByteExact) {
  CStringArray strings;
  strings.Add("ab");
  strings.Add("");
  std::vector<BYTE> bytes = Store(strings);
  // A 16-bit count, low byte first, then a length byte before the characters of each string. The
  // empty string is just its length byte 0.
  EXPECT_EQ(bytes, (std::vector<BYTE>{2, 0, 2, 'a', 'b', 0}));
  CStringArray strings2;
  // Three old strings against two stored ones: had loading appended, or failed to shrink the
  // array, the size check below would see it.
  strings2.Add("old content is replaced");
  strings2.Add("x");
  strings2.Add("y");
  Load(strings2, bytes);
  ASSERT_EQ(strings2.GetSize(), 2);
  EXPECT_EQ(strings2[0], "ab");
  EXPECT_TRUE(strings2[1].IsEmpty());

  CDWordArray dwords;
  dwords.Add(0x11223344);
  dwords.Add(5);
  // Elements follow the count as plain little-endian values with no padding or tags, so 0x11223344
  // becomes 44 33 22 11.
  EXPECT_EQ(Store(dwords), (std::vector<BYTE>{2, 0, 0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0}));
  CWordArray words;
  words.Add(0xABCD);
  EXPECT_EQ(Store(words), (std::vector<BYTE>{1, 0, 0xCD, 0xAB}));
  CByteArray byteArray;
  byteArray.Add(7);
  byteArray.Add(0xFF);
  EXPECT_EQ(Store(byteArray), (std::vector<BYTE>{2, 0, 7, 0xFF}));
}

TEST(CollectionArchives, LargeRawArraysRoundTrip) {
  // More elements than one chunk, and a count in the 32-bit form.
  CDWordArray dwords;
  CWordArray words;
  CByteArray byteArray;
  // 70000 exceeds what a 16-bit count can hold. The unsigned products wrap and the casts keep the
  // low bits, giving varied values that would reveal chunks lost, repeated or out of order.
  for (DWORD i = 0; i < 70000; ++i) {
    dwords.Add(i * 2654435761u);
    words.Add(static_cast<WORD>(i * 7));
    byteArray.Add(static_cast<BYTE>(i * 13));
  }
  CDWordArray dwords2;
  CWordArray words2;
  CByteArray byteArray2;
  std::vector<BYTE> stored = Store(dwords);
  // A 2-byte marker, the 4-byte count, then 4 bytes an element: 280006 bytes.
  EXPECT_EQ(stored.size(), 2 + 4 + 4 * 70000u);
  Load(dwords2, stored);
  Load(words2, Store(words));
  Load(byteArray2, Store(byteArray));
  ASSERT_EQ(dwords2.GetSize(), 70000);
  ASSERT_EQ(words2.GetSize(), 70000);
  ASSERT_EQ(byteArray2.GetSize(), 70000);
  for (INT_PTR i = 0; i < 70000; ++i) {
    ASSERT_EQ(dwords2[i], dwords[i]) << i;
    ASSERT_EQ(words2[i], words[i]) << i;
    ASSERT_EQ(byteArray2[i], byteArray[i]) << i;
  }
}

TEST(CollectionArchives, ListsRoundTripAndLoadingAppends) {
  CCollTestItem a(1), b(2);
  CObList obs;
  obs.AddTail(&a);
  obs.AddTail(&b);
  // The cast selects the overload that adds one object; a bare nullptr would also match the one
  // taking a list.
  obs.AddTail(static_cast<CObject*>(nullptr));
  CObList in;
  CCollTestItem existing(99);
  in.AddTail(&existing);
  Load(in, Store(obs));
  ASSERT_EQ(in.GetCount(), 4);
  POSITION p = in.GetHeadPosition();
  // Unlike the string array above, a list keeps what it held, so the old entry comes first and the
  // three loaded ones follow.
  EXPECT_EQ(in.GetNext(p), &existing);
  CObject* first = in.GetNext(p);
  CObject* second = in.GetNext(p);
  EXPECT_EQ(IdOf(first), 1);
  EXPECT_EQ(IdOf(second), 2);
  EXPECT_EQ(in.GetNext(p), nullptr);
  // Only the two loaded objects are on the heap; existing is a local and must not be deleted.
  delete first;
  delete second;

  CStringList strings;
  strings.AddTail("one");
  // The hex escape ends at t, which is no hex digit, so this is three bytes. Those above 0x7F must
  // pass through unconverted.
  strings.AddTail("\xE9t\xE9");
  std::vector<BYTE> bytes = Store(strings);
  EXPECT_EQ(bytes, (std::vector<BYTE>{2, 0, 3, 'o', 'n', 'e', 3, 0xE9, 't', 0xE9}));
  CStringList strings2;
  Load(strings2, bytes);
  ASSERT_EQ(strings2.GetCount(), 2);
  EXPECT_EQ(strings2.GetTail(), "\xE9t\xE9");
}

TEST(CollectionArchives, StringToObjectMapInIterationOrder) {
  CCollTestItem items[] = {CCollTestItem(1), CCollTestItem(2), CCollTestItem(3), CCollTestItem(4),
                           CCollTestItem(5)};
  const char* keys[] = {"A", "B", "C", "AB", "R1"};
  CMapStringToOb out;
  for (int i = 0; i < 5; ++i) out.SetAt(keys[i], &items[i]);
  std::vector<BYTE> bytes = Store(out);
  // Count, then the first key written is the first in iteration order.
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[1], 0);
  // The length of "R1", which was added last but is written first because the map is stored in
  // iteration order.
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[3], 'R');
  EXPECT_EQ(bytes[4], '1');

  CMapStringToOb in;
  Load(in, bytes);
  ASSERT_EQ(in.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    CObject* obj = nullptr;
    ASSERT_TRUE(in.Lookup(keys[i], obj)) << keys[i];
    EXPECT_EQ(IdOf(obj), i + 1);
  }
  // Loading enters the keys in stream order, each at the head of its bucket,
  // so keys sharing a bucket come back in reverse, as with the framework.
  EXPECT_EQ(Keys(out), (std::vector<std::string>{"R1", "AB", "A", "B", "C"}));
  // In the source map R1 was entered after AB and so stands before it. The stream has R1 first, so
  // on loading AB is entered later and takes the head of the bucket.
  EXPECT_EQ(Keys(in), (std::vector<std::string>{"AB", "R1", "A", "B", "C"}));
  CString key;
  CObject* value = nullptr;
  for (POSITION p = in.GetStartPosition(); p != nullptr;) {
    in.GetNextAssoc(p, key, value);
    // The iterator has already moved on, and the map does not own its values, so deleting here
    // does not disturb the walk.
    delete value;
  }
}

TEST(CollectionArchives, StringAndWordMapsRoundTrip) {
  CMapStringToString names;
  names.SetAt("R1", "10k");
  names.SetAt("C1", "");
  CMapStringToString names2;
  Load(names2, Store(names));
  ASSERT_EQ(names2.GetCount(), 2);
  CString value;
  ASSERT_TRUE(names2.Lookup("R1", value));
  EXPECT_EQ(value, "10k");
  ASSERT_TRUE(names2.Lookup("C1", value));
  EXPECT_TRUE(value.IsEmpty());

  CCollTestItem a(7);
  CMapWordToOb byNumber;
  byNumber.SetAt(0x1234, &a);
  // One object under two keys, to check that sharing survives in a map as it does in an array.
  byNumber.SetAt(2, &a);
  std::vector<BYTE> bytes = Store(byNumber);
  CMapWordToOb byNumber2;
  Load(byNumber2, bytes);
  ASSERT_EQ(byNumber2.GetCount(), 2);
  CObject* x = nullptr;
  CObject* y = nullptr;
  ASSERT_TRUE(byNumber2.Lookup(0x1234, x));
  ASSERT_TRUE(byNumber2.Lookup(2, y));
  EXPECT_EQ(IdOf(x), 7);
  EXPECT_EQ(x, y) << "one shared object";
  // x and y are the same object, so a second delete would free it twice.
  delete x;

  CMapStringToString empty, empty2;
  // An empty map is still a valid stream: a zero count and nothing else.
  EXPECT_EQ(Store(empty), (std::vector<BYTE>{0, 0}));
  Load(empty2, Store(empty));
  EXPECT_TRUE(empty2.IsEmpty());
}

TEST(CollectionArchives, HostileOrTruncatedCountsFailCleanly) {
  // Each collection's loader, with the objects it read deleted afterwards
  // whatever happened.
  struct Loader {
    const char* name;
    std::function<void(const std::vector<BYTE>&)> load;
  };
  // Cleans up on both paths and rethrows, so that EXPECT_THROW still sees the exception. Slots
  // that were never filled are null, and deleting null does nothing.
  auto withObArray = [](const std::vector<BYTE>& b) {
    CObArray a;
    try {
      Load(a, b);
    } catch (...) {
      for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a[i];
      throw;
    }
    for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a[i];
  };
  auto withObList = [](const std::vector<BYTE>& b) {
    CObList l;
    // RemoveHead takes the entry out before it is deleted, so the loop ends with an empty list and
    // no dangling pointers.
    auto cleanup = [&l] {
      while (!l.IsEmpty()) delete l.RemoveHead();
    };
    try {
      Load(l, b);
    } catch (...) {
      cleanup();
      throw;
    }
    cleanup();
  };
  auto withObMap = [](const std::vector<BYTE>& b) {
    CMapStringToOb m;
    auto cleanup = [&m] {
      CString k;
      CObject* v = nullptr;
      for (POSITION p = m.GetStartPosition(); p != nullptr;) {
        m.GetNextAssoc(p, k, v);
        delete v;
      }
    };
    try {
      Load(m, b);
    } catch (...) {
      cleanup();
      throw;
    }
    cleanup();
  };
  const Loader loaders[] = {
      {"CObArray", withObArray},
      {"CObList", withObList},
      {"CMapStringToOb", withObMap},
      {"CStringArray",
       [](const std::vector<BYTE>& b) {
         CStringArray a;
         Load(a, b);
       }},
      {"CDWordArray",
       [](const std::vector<BYTE>& b) {
         CDWordArray a;
         Load(a, b);
       }},
      {"CWordArray",
       [](const std::vector<BYTE>& b) {
         CWordArray a;
         Load(a, b);
       }},
      {"CByteArray",
       [](const std::vector<BYTE>& b) {
         CByteArray a;
         Load(a, b);
       }},
      {"CStringList",
       [](const std::vector<BYTE>& b) {
         CStringList l;
         Load(l, b);
       }},
      {"CMapStringToString",
       [](const std::vector<BYTE>& b) {
         CMapStringToString m;
         Load(m, b);
       }},
      {"CMapWordToOb",
       [](const std::vector<BYTE>& b) {
         CMapWordToOb m;
         Load(m, b);  // nothing valid gets read: no objects to delete
       }},
  };
  // 0xFFFF then a 32-bit count of about four thousand million, nothing after.
  const std::vector<BYTE> hostile = {0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF};
  // 16-bit count 3, then far too little data.
  const std::vector<BYTE> truncated = {3, 0, 0, 0};
  // Half of the 16-bit count, so loading fails before the number of elements is known.
  const std::vector<BYTE> noCount = {7};
  // The truncated input fails part way for the simpler types: a byte array finds two of its three
  // elements, a word array one, and a string array reads two empty strings before the data ends.
  for (const Loader& l : loaders) {
    for (const auto* bytes : {&hostile, &truncated, &noCount})
      EXPECT_THROW(l.load(*bytes), CArchiveException) << l.name;
  }

  // A partly read object array: the objects read before the damage stay
  // reachable so that the caller can delete them.
  CCollTestItem a(1), b(2);
  CObArray out;
  out.Add(&a);
  out.Add(&b);
  std::vector<BYTE> bytes = Store(out);
  // The stream ends with the 4-byte id of b, so the cut leaves the first object whole and breaks
  // off inside the second one's Serialize.
  bytes.resize(bytes.size() - 2);
  CObArray in;
  EXPECT_THROW(Load(in, bytes), CArchiveException);
  // The size comes from the count, not from how many objects were read, so the slot of the failed
  // object exists and is null.
  ASSERT_EQ(in.GetSize(), 2);
  EXPECT_EQ(IdOf(in[0]), 1);
  EXPECT_EQ(in[1], nullptr) << "the object that failed is not entered";
  delete in[0];
}

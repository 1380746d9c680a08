/*
 * Checks the growable array classes for numbers, strings and pointers: growing and shrinking,
 * inserting, removing, appending, copying and index checks. Number cases are mostly built with
 * Make and compared whole through Values, so a misplaced element shows up as well as a wrong size.
 * Two themes recur: a refused call must leave the array as it was, and an argument may refer to
 * the very array being changed. Further tests cover typed pointer arrays, whose elements must
 * convert back to the exact object address, and runtime class data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/Arrays.h"

namespace {

// Copies into a std::vector so that EXPECT_EQ can compare and print the entire contents.
std::vector<DWORD> Values(const CDWordArray& a) {
  std::vector<DWORD> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

CDWordArray Make(std::initializer_list<DWORD> values) {
  CDWordArray a;
  for (DWORD v : values) a.Add(v);
  return a;
}

class CItem : public CObject {
 public:
  explicit CItem(int id = 0) : m_id(id) {}
  int m_id;
};

// CObject is not the first base, so a CObject* differs from the CMulti*.
struct Padding {
  // The virtual destructor matters: were Padding not polymorphic, a compiler could place CObject
  // at offset 0 and the two addresses would agree.
  virtual ~Padding() = default;
  int pad = 0;
};
class CMulti : public Padding, public CObject {
 public:
  explicit CMulti(int id) : m_id(id) {}
  int m_id;
};

}  // namespace

TEST(Arrays, SetSizeGrowsWithNullAndShrinks) {
  CObArray obs;
  CItem a(1);
  obs.Add(&a);
  obs.SetSize(4);
  ASSERT_EQ(obs.GetSize(), 4);
  EXPECT_EQ(obs.GetUpperBound(), 3);
  EXPECT_EQ(obs[0], &a);
  for (INT_PTR i = 1; i < 4; ++i) EXPECT_EQ(obs[i], nullptr) << i;
  // The array does not own what it points to: the object lives on the stack, and dropping its
  // pointer must not delete it.
  obs.SetSize(0);
  EXPECT_TRUE(obs.IsEmpty());
  EXPECT_EQ(obs.GetData(), nullptr);

  CStringArray strings;
  strings.Add("x");
  strings.SetSize(3);
  EXPECT_EQ(strings[0], "x");
  EXPECT_TRUE(strings[2].IsEmpty());
  strings.SetSize(1);
  strings.SetSize(2);
  EXPECT_TRUE(strings[1].IsEmpty()) << "a shrunk element must not come back";

  EXPECT_THROW(strings.SetSize(-1), CInvalidArgException);
}

TEST(Arrays, InsertAtTable) {
  struct Case {
    std::vector<DWORD> start;
    INT_PTR index;
    DWORD value;
    INT_PTR count;
    std::vector<DWORD> expected;
  };
  const Case cases[] = {
      {{1, 2, 3}, 0, 9, 1, {9, 1, 2, 3}},
      {{1, 2, 3}, 1, 9, 2, {1, 9, 9, 2, 3}},
      {{1, 2, 3}, 3, 9, 1, {1, 2, 3, 9}},           // at the end
      {{1, 2, 3}, 5, 9, 2, {1, 2, 3, 0, 0, 9, 9}},  // past the end: zero gap
      {{}, 2, 7, 1, {0, 0, 7}},
      {{1, 2}, 1, 9, 0, {1, 2}},  // nothing to insert
  };
  for (const Case& c : cases) {
    CDWordArray a;
    for (DWORD v : c.start) a.Add(v);
    // An index past the end fills the gap first: with 3 elements, index 5 and count 2, slots 3 and
    // 4 become 0 and the two 9s land in 5 and 6, giving 7 elements.
    a.InsertAt(c.index, c.value, c.count);
    EXPECT_EQ(Values(a), c.expected) << "index " << c.index << " count " << c.count;
  }
  CDWordArray a = Make({1});
  EXPECT_THROW(a.InsertAt(-1, 5), CInvalidArgException);
  EXPECT_THROW(a.InsertAt(0, 5, -1), CInvalidArgException);
  EXPECT_EQ(Values(a), std::vector<DWORD>{1});
}

TEST(Arrays, InsertAtPastEndOfObjectsLeavesNullGap) {
  CItem x(1), y(2);
  CObArray a;
  a.Add(&x);
  a.InsertAt(3, &y);
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[0], &x);
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(a[2], nullptr);
  EXPECT_EQ(a[3], &y);
}

TEST(Arrays, InsertArray) {
  CDWordArray a = Make({1, 2, 3});
  CDWordArray b = Make({7, 8});
  a.InsertAt(1, &b);
  EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 7, 8, 2, 3}));
  // The array has 5 elements by now, so index 7 leaves zeros at 5 and 6 before the inserted pair,
  // 9 in all.
  a.InsertAt(7, &b);
  EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 7, 8, 2, 3, 0, 0, 7, 8}));

  CDWordArray self = Make({1, 2});
  // Source and target are the same array, so the elements to insert must be taken as they were
  // before the tail shifts: 1, then 1 2, then 2.
  self.InsertAt(1, &self);
  EXPECT_EQ(Values(self), (std::vector<DWORD>{1, 1, 2, 2}));

  CDWordArray empty;
  a.InsertAt(0, &empty);
  EXPECT_EQ(a.GetSize(), 9);
  // The cast picks the overload that takes an array.
  EXPECT_THROW(a.InsertAt(0, static_cast<const CDWordArray*>(nullptr)), CInvalidArgException);
}

TEST(Arrays, RemoveAtRanges) {
  struct Case {
    INT_PTR index;
    INT_PTR count;
    std::vector<DWORD> expected;  // empty with ok == false: refused
    bool ok;
  };
  const Case cases[] = {
      {0, 1, {2, 3, 4, 5}, true},
      {4, 1, {1, 2, 3, 4}, true},
      {1, 3, {1, 5}, true},
      {0, 5, {}, true},
      {2, 0, {1, 2, 3, 4, 5}, true},
      {5, 1, {}, false},  // index at the end
      {-1, 1, {}, false},
      {3, 3, {}, false},  // runs past the end
      {1, -1, {}, false},
      {1, INT_PTR(1) << 62, {}, false},  // would overflow index + count
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh array, since a successful removal changes it.
    CDWordArray a = Make({1, 2, 3, 4, 5});
    if (c.ok) {
      a.RemoveAt(c.index, c.count);
      EXPECT_EQ(Values(a), c.expected) << c.index << "," << c.count;
    } else {
      EXPECT_THROW(a.RemoveAt(c.index, c.count), CInvalidArgException) << c.index << "," << c.count;
      EXPECT_EQ(a.GetSize(), 5) << "a refused removal must change nothing";
    }
  }
}

TEST(Arrays, AppendAndCopy) {
  CDWordArray a = Make({1, 2});
  CDWordArray b = Make({3});
  // The result is the index of the first appended element, which equals the old size.
  EXPECT_EQ(a.Append(b), 2);
  EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 2, 3}));
  // Appending an array to itself must stop at the 3 elements it had at the start, although it
  // grows meanwhile.
  EXPECT_EQ(a.Append(a), 3);
  EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 2, 3, 1, 2, 3}));

  b.Copy(a);
  EXPECT_EQ(Values(b), Values(a));
  // Copying onto itself must not empty the array before reading it.
  b.Copy(b);
  EXPECT_EQ(b.GetSize(), 6);
  CDWordArray empty;
  b.Copy(empty);
  EXPECT_TRUE(b.IsEmpty());
}

TEST(Arrays, BadIndexThrows) {
  CStringArray a;
  a.Add("one");
  a.Add("two");
  // With two elements, 2 is the first index out of range. The low 32 bits of 1 << 40 are zero, so
  // narrowing it to int would turn it into the valid index 0.
  for (INT_PTR bad : {INT_PTR(-1), INT_PTR(2), INT_PTR(1) << 40}) {
    // The const reference selects the const index operator; the calls on a below exercise the
    // other one.
    const CStringArray& ca = a;
    EXPECT_THROW(ca.GetAt(bad), CInvalidArgException) << bad;
    EXPECT_THROW(ca[bad], CInvalidArgException) << bad;
    EXPECT_THROW(a[bad], CInvalidArgException) << bad;
    EXPECT_THROW(a.ElementAt(bad), CInvalidArgException) << bad;
    EXPECT_THROW(a.SetAt(bad, "x"), CInvalidArgException) << bad;
  }
  EXPECT_THROW(a.SetAtGrow(-1, "x"), CInvalidArgException);
  EXPECT_EQ(a.GetSize(), 2);
  try {
    a.GetAt(7);
    FAIL();
  } catch (const CException& e) {
    EXPECT_NE(CString(e.what()).Find("7"), -1) << e.what();
  }
}

TEST(Arrays, SetAtGrowAndAddWithOwnElement) {
  // The argument refers into the array, whose storage moves as it grows.
  CStringArray a;
  a.Add("first element, long enough not to fit in a small buffer");
  a.SetAtGrow(50, a[0]);
  EXPECT_EQ(a.GetSize(), 51);
  EXPECT_EQ(a[50], a[0]);
  EXPECT_TRUE(a[25].IsEmpty());
  for (int i = 0; i < 20; ++i) a.Add(a[0]);
  // 51 elements plus 20 added make 71, so 70 is the last index.
  EXPECT_EQ(a[70], a[0]);
  a.InsertAt(0, a[0], 40);
  // The 40 copies fill 0 to 39 and push the original first element to 40.
  EXPECT_EQ(a[39], a[40]);
  a.SetAtGrow(1, "y");
  EXPECT_EQ(a[1], "y");
}

TEST(Arrays, ElementAtAndGetDataAliasStorage) {
  CWordArray a;
  a.SetSize(3);
  a.ElementAt(1) = 42;
  a[2] = 7;
  ASSERT_NE(a.GetData(), nullptr);
  EXPECT_EQ(a.GetData()[1], 42);
  EXPECT_EQ(a.GetData()[2], 7);
}

TEST(Arrays, TypedPointerArrayKeepsExactPointers) {
  CMulti m1(1), m2(2);
  CTypedPtrArray<CObArray, CMulti*> a;
  a.Add(&m1);
  a.SetAtGrow(2, &m2);
  // The base array holds CObject* subobjects; the typed view must give the
  // full objects back.
  EXPECT_NE(static_cast<const void*>(static_cast<CObject*>(&m1)), static_cast<const void*>(&m1));
  EXPECT_EQ(a.GetAt(0), &m1);
  // The slot skipped by SetAtGrow must read as null; adjusting a null CObject* by the base offset
  // would give a bogus address instead.
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(a[2]->m_id, 2);
  a[1] = &m2;
  // Both sides are elements, so this must copy the pointer held in slot 1 into slot 0.
  a[0] = a[1];
  CMulti* p = a[0];
  EXPECT_EQ(p, &m2);
  const auto& ca = a;
  EXPECT_EQ(ca[1], &m2);

  CTypedPtrArray<CPtrArray, CItem*> items;
  CItem i1(5);
  items.Add(&i1);
  // Two null entries go in front, which moves i1 from index 0 to 2.
  items.InsertAt(0, nullptr, 2);
  EXPECT_EQ(items.GetSize(), 3);
  EXPECT_EQ(items[2]->m_id, 5);
  EXPECT_TRUE(items.GetAt(0) == nullptr);
}

TEST(Arrays, CopiesAreIndependent) {
  CStringArray a;
  a.Add("a");
  CStringArray b = a;
  b.SetAt(0, "b");
  EXPECT_EQ(a[0], "a");
  CUIntArray u;
  u.Add(3);
  CUIntArray v;
  v = u;
  EXPECT_EQ(v[0], 3u);
}

TEST(Arrays, RuntimeClasses) {
  CObArray obs;
  EXPECT_STREQ(obs.GetRuntimeClass()->m_lpszClassName, "CObArray");
  EXPECT_TRUE(obs.IsSerializable());
  CPtrArray ptrs;
  EXPECT_FALSE(ptrs.IsSerializable());
  EXPECT_NE(CRuntimeClass::FromName("CStringArray"), nullptr);
}

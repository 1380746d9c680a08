/*
 * Exercises the list classes through their public calls: order, positions, searching, error
 * handling and the typed wrapper. The string list tests mostly fill a list, change it, then read
 * it from the head and again from the tail, so that a wrong next or previous link shows up as a
 * differing sequence. Positions are held across changes to check that they keep naming the same
 * node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/Lists.h"

namespace {

// GetNext returns the element at p and moves p on, so p turns null after the tail and ends the
// loop.
std::vector<std::string> Forward(const CStringList& l) {
  std::vector<std::string> v;
  for (POSITION p = l.GetHeadPosition(); p != nullptr;) v.push_back(l.GetNext(p).GetString());
  return v;
}

// Walks from the tail but inserts each item at the front, so the result reads head to tail and
// equals Forward when the links agree.
std::vector<std::string> Backward(const CStringList& l) {
  std::vector<std::string> v;
  for (POSITION p = l.GetTailPosition(); p != nullptr;)
    v.insert(v.begin(), l.GetPrev(p).GetString());
  return v;
}

void Fill(CStringList& l, std::initializer_list<const char*> items) {
  for (const char* s : items) l.AddTail(s);
}

// Tests keep items on the stack and hand the lists their addresses, so the items must outlive any
// use through a list.
class CItem : public CObject {
 public:
  explicit CItem(int id) : m_id(id) {}
  int m_id;
};

}  // namespace

TEST(Lists, HeadTailAndBothDirections) {
  CStringList l;
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  EXPECT_EQ(l.GetTailPosition(), nullptr);
  l.AddTail("b");
  l.AddHead("a");
  l.AddTail("c");
  EXPECT_EQ(l.GetCount(), 3);
  EXPECT_EQ(l.GetHead(), "a");
  EXPECT_EQ(l.GetTail(), "c");
  EXPECT_EQ(Forward(l), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Backward(l), Forward(l));

  EXPECT_EQ(l.RemoveHead(), "a");
  EXPECT_EQ(l.RemoveTail(), "c");
  // With only "b" left, one node is both head and tail; removing it from the tail end must clear
  // the head as well.
  EXPECT_EQ(l.GetHeadPosition(), l.GetTailPosition());
  EXPECT_EQ(l.RemoveTail(), "b");
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
}

TEST(Lists, InsertBeforeAndAfter) {
  struct Case {
    int at;  // index of the position used, -1 for a null position
    bool before;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0, true, {"x", "a", "b", "c"}},  {0, false, {"a", "x", "b", "c"}},
      {2, true, {"a", "b", "x", "c"}},  {2, false, {"a", "b", "c", "x"}},
      {-1, true, {"x", "a", "b", "c"}}, {-1, false, {"a", "b", "c", "x"}},
  };
  for (const Case& c : cases) {
    CStringList l;
    Fill(l, {"a", "b", "c"});
    // Index -1 becomes a null position, for which InsertBefore puts the item at the head and
    // InsertAfter at the tail.
    POSITION at = c.at < 0 ? nullptr : l.FindIndex(c.at);
    POSITION made = c.before ? l.InsertBefore(at, "x") : l.InsertAfter(at, "x");
    EXPECT_EQ(Forward(l), c.expected) << c.at << (c.before ? " before" : " after");
    EXPECT_EQ(Backward(l), c.expected) << "back links of " << c.at;
    EXPECT_EQ(l.GetAt(made), "x");
    EXPECT_EQ(l.GetHead(), c.expected.front().c_str());
    EXPECT_EQ(l.GetTail(), c.expected.back().c_str());
  }
}

TEST(Lists, RemovalWhileIteratingKeepsOtherPositions) {
  CStringList l;
  Fill(l, {"a", "b", "c", "d", "e", "f"});
  POSITION posE = l.Find("e");
  // The framework's idiom: keep the current position, step on, then remove.
  for (POSITION p = l.GetHeadPosition(); p != nullptr;) {
    // GetNext moves p off the node before it is removed. For "b", p already names "c", which goes
    // in the next round; for "f", p is already null.
    POSITION current = p;
    CString s = l.GetNext(p);
    if (s == "b" || s == "c" || s == "f") l.RemoveAt(current);
  }
  EXPECT_EQ(Forward(l), (std::vector<std::string>{"a", "d", "e"}));
  EXPECT_EQ(Backward(l), Forward(l));
  EXPECT_EQ(l.GetTail(), "e");
  // Nodes do not move: the position taken before still names "e", also after
  // new nodes reuse the freed ones.
  for (int i = 0; i < 100; ++i) l.AddTail("n");
  EXPECT_EQ(l.GetAt(posE), "e");
  l.SetAt(posE, "E");
  EXPECT_EQ(l.FindIndex(2), posE);
  EXPECT_EQ(l.GetAt(l.FindIndex(2)), "E");
  EXPECT_EQ(l.GetCount(), 103);
}

TEST(Lists, FindAndFindIndex) {
  CStringList l;
  Fill(l, {"a", "b", "a", "c"});
  POSITION first = l.Find("a");
  ASSERT_EQ(first, l.GetHeadPosition());
  // The search starts after the given position, so the "a" at index 0 is skipped and the one at
  // index 2 is found.
  POSITION second = l.Find("a", first);
  EXPECT_EQ(second, l.FindIndex(2));
  EXPECT_EQ(l.Find("a", second), nullptr);
  EXPECT_EQ(l.Find("z"), nullptr);
  EXPECT_EQ(l.FindIndex(3), l.GetTailPosition());
  EXPECT_EQ(l.FindIndex(4), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);

  CItem x(1), y(2);
  CObList obs;
  obs.AddTail(&x);
  obs.AddTail(&y);
  EXPECT_EQ(obs.Find(&y), obs.GetTailPosition());
  EXPECT_EQ(obs.Find(nullptr), nullptr);
}

TEST(Lists, BadUseThrowsAndChangesNothing) {
  CStringList empty;
  EXPECT_THROW(empty.GetHead(), CInvalidArgException);
  EXPECT_THROW(empty.GetTail(), CInvalidArgException);
  EXPECT_THROW(empty.RemoveHead(), CInvalidArgException);
  EXPECT_THROW(empty.RemoveTail(), CInvalidArgException);

  CStringList l, other;
  Fill(l, {"a", "b", "c"});
  Fill(other, {"z"});
  POSITION removed = l.Find("b");
  l.RemoveAt(removed);
  POSITION null = nullptr;
  POSITION foreign = other.GetHeadPosition();
  POSITION beforeStart = BEFORE_START_POSITION;
  // Four kinds of bad position: null, a node of another list, a removed node and the before-start
  // marker.
  for (POSITION bad : {null, foreign, removed, beforeStart}) {
    POSITION p = bad;
    EXPECT_THROW(l.GetNext(p), CInvalidArgException);
    // A failed step must leave the caller's position as it was.
    EXPECT_EQ(p, bad);
    EXPECT_THROW(l.GetPrev(p), CInvalidArgException);
    EXPECT_THROW(l.GetAt(bad), CInvalidArgException);
    EXPECT_THROW(l.SetAt(bad, "q"), CInvalidArgException);
    EXPECT_THROW(l.RemoveAt(bad), CInvalidArgException);
    // A null start is legal for Find and means the whole list, so the foreign position stands in
    // for it.
    EXPECT_THROW(l.Find("a", bad == null ? foreign : bad), CInvalidArgException);
  }
  EXPECT_THROW(l.InsertAfter(foreign, "q"), CInvalidArgException);
  EXPECT_THROW(l.InsertBefore(removed, "q"), CInvalidArgException);
  EXPECT_EQ(Forward(l), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Forward(other), std::vector<std::string>{"z"});
}

TEST(Lists, AddListAtHeadAndTail) {
  CStringList l, more;
  Fill(l, {"a", "b"});
  Fill(more, {"x", "y"});
  // The added block keeps its own order: x, y and not y, x.
  l.AddHead(&more);
  EXPECT_EQ(Forward(l), (std::vector<std::string>{"x", "y", "a", "b"}));
  l.AddTail(&more);
  EXPECT_EQ(Forward(l), (std::vector<std::string>{"x", "y", "a", "b", "x", "y"}));

  CStringList self;
  Fill(self, {"1", "2"});
  // Adding a list to itself must stop at the nodes present at the start, or it would never end.
  // The count goes 2, 4, 8.
  self.AddTail(&self);
  self.AddHead(&self);
  EXPECT_EQ(Forward(self), (std::vector<std::string>{"1", "2", "1", "2", "1", "2", "1", "2"}));
  EXPECT_EQ(Backward(self), Forward(self));
}

TEST(Lists, EmptiedListIsUsableAgain) {
  CPtrList l;
  int a = 0, b = 0;
  POSITION pa = l.AddTail(&a);
  l.RemoveAt(pa);
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  l.AddTail(&b);
  l.AddHead(&a);
  EXPECT_EQ(l.GetHead(), &a);
  EXPECT_EQ(l.GetTail(), &b);
  l.RemoveAll();
  EXPECT_EQ(l.GetCount(), 0);
  EXPECT_EQ(l.GetTailPosition(), nullptr);
}

TEST(Lists, TypedPointerList) {
  CItem a(1), b(2), c(3);
  CTypedPtrList<CObList, CItem*> l;
  l.AddTail(&b);
  l.AddHead(&a);
  POSITION pc = l.InsertAfter(l.GetTailPosition(), &c);
  EXPECT_EQ(l.GetHead()->m_id, 1);
  EXPECT_EQ(l.GetAt(pc), &c);
  std::vector<int> ids;
  for (POSITION p = l.GetHeadPosition(); p != nullptr;) ids.push_back(l.GetNext(p)->m_id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // GetAt gives a reference here, so the assignment replaces the stored pointer &c in place.
  l.GetAt(pc) = &a;
  // The head holds &a too; starting after it makes the search reach pc.
  EXPECT_EQ(l.Find(&a, l.GetHeadPosition()), pc);
  CItem* tail = l.RemoveTail();
  EXPECT_EQ(tail, &a);
  EXPECT_EQ(l.RemoveHead(), &a);
  EXPECT_EQ(l.GetCount(), 1);
}

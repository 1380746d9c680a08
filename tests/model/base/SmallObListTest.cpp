// The short object lists of pins, parts and variants stand in for the
// object array: every edit they offer must leave them as it leaves one,
// in place and on the heap alike, and a bad index must be refused the same
// way, the list left as it was.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/SmallObList.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Exceptions.h"

namespace {

using List = SmallObList<2>;

struct Item : CObject {};
// Static objects with 64 distinct addresses. The lists hold bare pointers to them, and nothing in
// these tests deletes an element.
Item g_items[64];

// Wraps around, so a raw random number is a valid argument: 70 gives item 6. The same pointer can
// therefore occur in a list more than once.
CObject* ItemAt(unsigned i) { return &g_items[i % 64]; }

// Flattening both containers to vectors lets one comparison cover length, order and the identity
// of each pointer, null slots included.
std::vector<CObject*> Values(const List& list) {
  std::vector<CObject*> values;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) values.push_back(list[i]);
  return values;
}

std::vector<CObject*> Values(const CObArray& array) {
  std::vector<CObject*> values;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) values.push_back(array[i]);
  return values;
}

// The start lengths lie around the capacity of 2: below it, exactly at it, one above and far
// above.
struct Case {
  const char* name;
  int start;
  unsigned seed;
};

class SmallObListEdits : public ::testing::TestWithParam<Case> {};

// Applies each edit to the list and to a CObArray with the same arguments, then compares them. The
// array is the reference, so indexes and counts are drawn from its size.
TEST_P(SmallObListEdits, FollowTheObjectArrayThroughRandomEdits) {
  const Case& c = GetParam();
  List list;
  CObArray array;
  for (int i = 0; i < c.start; ++i) {
    list.Add(ItemAt(static_cast<unsigned>(i)));
    array.Add(ItemAt(static_cast<unsigned>(i)));
  }
  // A fixed seed repeats the same edits on each run, so the step number in a failure message is
  // enough to find it again.
  std::mt19937 random(c.seed);
  for (int step = 0; step < 400; ++step) {
    const INT_PTR size = array.GetSize();
    const unsigned kind = random() % 7;
    CObject* value = ItemAt(random());
    // An empty array always gets an Add, because the remove and assign branches take a remainder
    // by size and would divide by zero.
    if (kind == 0 || size == 0) {
      EXPECT_EQ(list.Add(value), array.Add(value));
    } else if (kind == 1) {
      // Up to two past the end, which grows the list with null slots.
      const auto at = static_cast<INT_PTR>(random() % static_cast<unsigned>(size + 3));
      // The count runs from 0 to 2, so inserting nothing is covered as well.
      const auto count = static_cast<INT_PTR>(random() % 3);
      list.InsertAt(at, value, count);
      array.InsertAt(at, value, count);
    } else if (kind == 2) {
      const auto at = static_cast<INT_PTR>(random() % static_cast<unsigned>(size));
      // Keeps at + count within the size: with size 5 and at 3 the count is 0, 1 or 2. Counts
      // beyond that belong to the refusal tests.
      const auto count = static_cast<INT_PTR>(random() % static_cast<unsigned>(size - at + 1));
      list.RemoveAt(at, count);
      array.RemoveAt(at, count);
    } else if (kind == 3) {
      // From 0 to size + 3, so this can empty, shrink, keep or grow the list.
      const auto to = static_cast<INT_PTR>(random() % static_cast<unsigned>(size + 4));
      list.SetSize(to);
      array.SetSize(to);
    } else if (kind == 4) {
      const auto at = static_cast<INT_PTR>(random() % static_cast<unsigned>(size));
      list[at] = value;
      array[at] = value;
    } else if (kind == 5) {
      // Copies the list and assigns the copy back, which must leave both with the same contents.
      const List copy(list);
      list = copy;
      EXPECT_EQ(Values(copy), Values(array));
    } else if (random() % 8 == 0) {
      // Only one in eight draws of this kind clears the list; otherwise it would seldom grow long.
      list.RemoveAll();
      array.RemoveAll();
    }
    // Fatal on purpose: after the first difference the later steps would only repeat it.
    ASSERT_EQ(Values(list), Values(array)) << "step " << step;
    ASSERT_EQ(list.GetUpperBound(), array.GetUpperBound());
    ASSERT_EQ(list.IsEmpty(), array.IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SmallObListEdits,
                         ::testing::Values(Case{"empty", 0, 1}, Case{"one", 1, 2},
                                           Case{"in_place_full", 2, 3}, Case{"on_the_heap", 3, 4},
                                           Case{"long", 30, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the object array refuses, the list refuses too, and changes nothing.
struct BadCall {
  const char* name;
  // Two callables for one bad call, as the two containers are unrelated types.
  std::function<void(List&)> onList;
  std::function<void(CObArray&)> onArray;
};

class SmallObListRefuses : public ::testing::TestWithParam<BadCall> {};

// Runs each bad call on an empty list, on one that fills the capacity of 2 and on one beyond it.
// Both containers must throw the same exception type and still match afterwards.
TEST_P(SmallObListRefuses, AsTheObjectArrayDoes) {
  const BadCall& call = GetParam();
  for (const int length : {0, 2, 5}) {
    SCOPED_TRACE(length);
    List list;
    CObArray array;
    for (int i = 0; i < length; ++i) {
      list.Add(ItemAt(static_cast<unsigned>(i)));
      array.Add(ItemAt(static_cast<unsigned>(i)));
    }
    EXPECT_THROW(call.onArray(array), CInvalidArgException);
    EXPECT_THROW(call.onList(list), CInvalidArgException);
    EXPECT_EQ(Values(list), Values(array));
  }
}

// The bad arguments are computed from the current size, so they stay bad at each length: on an
// empty list, removing size + 1 means removing 1 of 0. The cast to const selects the const index
// operator, so both overloads are tested.
INSTANTIATE_TEST_SUITE_P(
    Calls, SmallObListRefuses,
    ::testing::Values(
        BadCall{"read_past_the_end", [](List& l) { (void)l[l.GetSize()]; },
                [](CObArray& a) { (void)a[a.GetSize()]; }},
        BadCall{"read_before_the_start", [](List& l) { (void)static_cast<const List&>(l)[-1]; },
                [](CObArray& a) { (void)static_cast<const CObArray&>(a)[-1]; }},
        BadCall{"remove_past_the_end", [](List& l) { l.RemoveAt(l.GetSize()); },
                [](CObArray& a) { a.RemoveAt(a.GetSize()); }},
        BadCall{"remove_more_than_held", [](List& l) { l.RemoveAt(0, l.GetSize() + 1); },
                [](CObArray& a) { a.RemoveAt(0, a.GetSize() + 1); }},
        BadCall{"insert_before_the_start", [](List& l) { l.InsertAt(-1, ItemAt(0)); },
                [](CObArray& a) { a.InsertAt(-1, ItemAt(0)); }},
        BadCall{"insert_a_negative_count", [](List& l) { l.InsertAt(0, ItemAt(0), -1); },
                [](CObArray& a) { a.InsertAt(0, ItemAt(0), -1); }},
        BadCall{"negative_size", [](List& l) { l.SetSize(-1); },
                [](CObArray& a) { a.SetSize(-1); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

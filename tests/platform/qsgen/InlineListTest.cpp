// The short list a point keeps its objects in must behave as a vector on
// both sides of the length it keeps in place: growing onto the heap,
// taking values out, copying and refilling.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/qsgen/InlineList.h"

namespace {

using List = InlineList<int, 2>;

std::vector<int> Values(const List& list) { return std::vector<int>(list.begin(), list.end()); }

// Random edits on the list and on a vector side by side, from a length
// around the one kept in place.
struct Case {
  const char* name;
  int start;
  unsigned seed;
};

class InlineListEdits : public ::testing::TestWithParam<Case> {};

TEST_P(InlineListEdits, FollowAVectorThroughRandomEdits) {
  const Case& c = GetParam();
  List list;
  std::vector<int> expected;
  for (int i = 0; i < c.start; ++i) {
    list.push_back(i);
    expected.push_back(i);
  }
  std::mt19937 random(c.seed);
  for (int step = 0; step < 400; ++step) {
    const unsigned kind = random() % 6;
    if (kind <= 1 || expected.empty()) {
      const int value = static_cast<int>(random() % 50);
      list.push_back(value);
      expected.push_back(value);
    } else if (kind == 2) {
      const size_t at = random() % expected.size();
      list.erase(list.begin() + at);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (kind == 3) {
      const int limit = static_cast<int>(random() % 50);
      const auto drop = [limit](int value) { return value < limit / 4; };
      const size_t before = expected.size();
      std::erase_if(expected, drop);
      EXPECT_EQ(list.EraseIf(drop), before - expected.size());
    } else if (kind == 4) {
      const List copy(list);
      list = copy;  // a copy's copy, onto a list that may hold more
      EXPECT_EQ(Values(copy), expected);
    } else {
      std::vector<int> other(random() % 6, static_cast<int>(step));
      list.assign(other.begin(), other.end());
      expected = other;
    }
    ASSERT_EQ(Values(list), expected) << "step " << step;
    ASSERT_EQ(list.size(), expected.size());
    ASSERT_EQ(list.empty(), expected.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, InlineListEdits,
                         ::testing::Values(Case{"empty", 0, 1}, Case{"one", 1, 2},
                                           Case{"in_place_full", 2, 3}, Case{"on_the_heap", 3, 4},
                                           Case{"long", 40, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InlineList, ACopyOwnsItsValuesOnEitherSide) {
  for (const int length : {2, 5}) {
    SCOPED_TRACE(length);
    List original;
    for (int i = 0; i < length; ++i) original.push_back(i);
    List copy(original);
    copy[0] = 99;
    original.push_back(7);
    EXPECT_EQ(original[0], 0);
    EXPECT_EQ(copy.size(), static_cast<size_t>(length));
    List assigned;
    assigned.push_back(1);
    assigned = original;
    original.EraseIf([](int) { return true; });
    EXPECT_EQ(assigned.size(), static_cast<size_t>(length + 1));
    EXPECT_EQ(assigned[static_cast<size_t>(length)], 7);
  }
}

// A move takes the values, in place or on the heap, onto a list that held
// none, a few or many; the list moved from is empty and fills again.
TEST(InlineList, AMoveTakesTheValuesAndLeavesAnEmptyList) {
  const struct {
    const char* name;
    int from;  // values in the list moved
    int onto;  // values the list moved onto held
  } cases[] = {
      {"nothing", 0, 0},         {"one in place", 1, 0},         {"full in place", 2, 1},
      {"on the heap", 3, 0},     {"in place onto the heap", 1, 5}, {"heap onto heap", 6, 4},
      {"in place onto in place", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> expected;
    List moved;
    for (int i = 0; i < c.from; ++i) {
      moved.push_back(10 + i);
      expected.push_back(10 + i);
    }
    List onto;
    for (int i = 0; i < c.onto; ++i) onto.push_back(-i);
    onto = std::move(moved);
    EXPECT_EQ(Values(onto), expected);
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move): a moved list is empty
    moved.push_back(1);
    EXPECT_EQ(Values(moved), std::vector<int>{1});
    List built(std::move(onto));
    EXPECT_EQ(Values(built), expected);
    EXPECT_TRUE(onto.empty());  // NOLINT(bugprone-use-after-move)
    built.push_back(99);
    expected.push_back(99);
    EXPECT_EQ(Values(built), expected);
  }
}

}  // namespace

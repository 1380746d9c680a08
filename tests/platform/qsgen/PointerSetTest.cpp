#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/qsgen/PointerMarks.h"
#include "platform/qsgen/PointerSet.h"

namespace {

// Random insertions and erasures checked against std::unordered_set after
// every step, over pools of addresses that crowd the table's runs (one
// array, every 64th byte of a block) or spread over it.
struct Pattern {
  const char* name;
  size_t pool;
  size_t stride;
  int steps;
};

class PointerSetMatches : public ::testing::TestWithParam<Pattern> {};

template <class Set>
void MatchTheSetItStandsFor(const Pattern& pattern) {
  // Only addresses: the sets never reach through them.
  alignas(16) const char base = 0;
  std::vector<const char*> pool;
  for (size_t i = 0; i < pattern.pool; ++i)
    pool.push_back(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(&base) +
                                                 i * pattern.stride));

  std::mt19937 random(7);
  Set set;
  std::unordered_set<const char*> expected;
  for (int step = 0; step < pattern.steps; ++step) {
    const char* p = pool[random() % pool.size()];
    // More insertions than erasures at first, so the table grows through
    // several sizes, then mostly erasures, so runs are closed up often.
    const bool insert = random() % 100 < (step < pattern.steps / 2 ? 70u : 30u);
    if (insert) {
      ASSERT_EQ(set.insert(p), expected.insert(p).second) << "step " << step;
    } else {
      ASSERT_EQ(set.erase(p), expected.erase(p)) << "step " << step;
    }
    ASSERT_EQ(set.size(), expected.size());
    // Every address of the pool answers as the reference does: an erasure
    // that left a gap in a run would hide the entries after it.
    if (step % 97 == 0 || step == pattern.steps - 1) {
      for (const char* q : pool) ASSERT_EQ(set.count(q), expected.count(q)) << "step " << step;
    }
  }
}

TEST_P(PointerSetMatches, TheSetItStandsFor) { MatchTheSetItStandsFor<PointerSet<char>>(GetParam()); }

// The marks, with addresses on the grain (bits), off it (the loose set) and
// both in one pool.
TEST_P(PointerSetMatches, MarksMatchTheSetTheyStandFor) {
  MatchTheSetItStandsFor<PointerMarks<char>>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pools, PointerSetMatches,
                         ::testing::Values(Pattern{"Adjacent", 300, 1, 20000},
                                           Pattern{"Aligned", 300, 64, 20000},
                                           Pattern{"Pages", 3000, 4096, 20000},
                                           Pattern{"Megabytes", 300, size_t{3} << 20, 20000},
                                           Pattern{"Gigabytes", 300, size_t{1} << 30, 20000},
                                           Pattern{"Few", 5, 8, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointerSet, NullIsNeverAMember) {
  PointerSet<int> set;
  EXPECT_FALSE(set.insert(nullptr));
  EXPECT_EQ(set.count(nullptr), 0u);
  EXPECT_EQ(set.erase(nullptr), 0u);
  int a = 0;
  EXPECT_TRUE(set.insert(&a));
  EXPECT_EQ(set.count(nullptr), 0u);
  EXPECT_EQ(set.size(), 1u);
}

TEST(PointerSet, SwapAndClearKeepBothSidesSound) {
  int a = 0, b = 0;
  PointerSet<int> one, other;
  one.insert(&a);
  other.insert(&b);
  one.swap(other);
  EXPECT_EQ(one.count(&b), 1u);
  EXPECT_EQ(one.count(&a), 0u);
  EXPECT_EQ(other.count(&a), 1u);
  one.clear();
  EXPECT_TRUE(one.empty());
  EXPECT_EQ(one.count(&b), 0u);
  EXPECT_TRUE(one.insert(&b));
}

// Room made ahead, on an empty set or one already holding entries, more or
// less than it holds: every entry stays found, and the set fills and
// empties as one grown step by step.
struct Reserve {
  const char* name;
  size_t held;
  size_t room;
};

class PointerSetReserve : public ::testing::TestWithParam<Reserve> {};

TEST_P(PointerSetReserve, KeepsEveryEntryAndFillsAsBefore) {
  const Reserve& c = GetParam();
  std::vector<int> items(c.held + c.room + 1);
  PointerSet<int> set;
  for (size_t i = 0; i < c.held; ++i) ASSERT_TRUE(set.insert(&items[i]));
  set.reserve(c.room);
  ASSERT_EQ(set.size(), c.held);
  for (size_t i = 0; i < c.held; ++i) ASSERT_EQ(set.count(&items[i]), 1u) << i;
  for (size_t i = c.held; i < items.size(); ++i) {
    ASSERT_EQ(set.count(&items[i]), 0u) << i;
    ASSERT_TRUE(set.insert(&items[i])) << i;
    ASSERT_FALSE(set.insert(&items[i])) << i;
  }
  for (size_t i = 0; i < items.size(); i += 2) ASSERT_EQ(set.erase(&items[i]), 1u) << i;
  for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(set.count(&items[i]), i % 2) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerSetReserve,
                         ::testing::Values(Reserve{"empty_none", 0, 0}, Reserve{"empty_few", 0, 5},
                                           Reserve{"empty_many", 0, 5000},
                                           Reserve{"held_more_room", 100, 3000},
                                           Reserve{"held_less_room", 3000, 10},
                                           Reserve{"exactly_a_full_table", 0, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

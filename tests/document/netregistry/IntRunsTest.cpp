// The run set against a plain ordered set, over random inserts and erases
// near zero and near both ends of the int range.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "sheet/NetRegistry.h"

namespace {

// The first value >= from missing from the set, as a linear search finds it.
std::optional<int> FirstMissing(const std::set<int>& held, int from) {
  for (long long value = from; value <= INT_MAX; ++value)
    if (held.count(static_cast<int>(value)) == 0) return static_cast<int>(value);
  return std::nullopt;
}

struct RunsCase {
  const char* what;
  int base;  // values are base + [0, 40)
};

class IntRunsTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(IntRunsTest, AnswersAsALinearSearchAfterEveryEdit) {
  const int base = GetParam().base;
  std::mt19937 random(20261221u);
  std::uniform_int_distribution<int> offset(0, 39);
  CIntRuns runs;
  std::set<int> held;
  for (int step = 0; step < 3000; ++step) {
    const int value = base + offset(random);
    if (held.count(value) != 0) {
      runs.Erase(value);
      held.erase(value);
    } else {
      runs.Insert(value);
      held.insert(value);
    }
    ASSERT_EQ(runs.IsEmpty(), held.empty());
    for (int probe = 0; probe < 40; ++probe) {
      const int from = base + probe;
      ASSERT_EQ(runs.Contains(from), held.count(from) != 0) << "step " << step << " at " << from;
      ASSERT_EQ(runs.FirstFreeFrom(from), FirstMissing(held, from))
          << "step " << step << " from " << from;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntRunsTest,
                         ::testing::Values(RunsCase{"AroundZero", -20}, RunsCase{"Low", 0},
                                           RunsCase{"Top", INT_MAX - 39},
                                           RunsCase{"Bottom", INT_MIN}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(IntRunsEdge, EveryValueUpToTheTopHeldLeavesNoneFree) {
  CIntRuns runs;
  for (int value = INT_MAX - 3; value < INT_MAX; ++value) runs.Insert(value);
  runs.Insert(INT_MAX);
  EXPECT_EQ(runs.FirstFreeFrom(INT_MAX - 3), std::nullopt);
  EXPECT_EQ(runs.FirstFreeFrom(INT_MAX - 4), INT_MAX - 4);
  runs.Erase(INT_MAX - 1);
  EXPECT_EQ(runs.FirstFreeFrom(INT_MAX - 3), INT_MAX - 1);
  EXPECT_EQ(runs.FirstFreeFrom(INT_MAX), std::nullopt);
}

}  // namespace

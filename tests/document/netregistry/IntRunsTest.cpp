// The run set against a plain ordered set, over random inserts and erases
// near zero and near both ends of the int range.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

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
                                           RunsCase{"AcrossTheBitTableEnd", CIntRuns::kDense - 20},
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

// Long stretches held: the first free value lies words or word groups
// further on, and must be the first, wherever the holes are.
struct StretchCase {
  const char* what;
  int first, last;         // held: first .. last
  std::vector<int> holes;  // then not held
};

class IntRunsStretchTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(IntRunsStretchTest, FindsTheFirstHoleWhereverItLies) {
  const StretchCase& param = GetParam();
  CIntRuns runs;
  for (long long value = param.first; value <= param.last; ++value)
    runs.Insert(static_cast<int>(value));
  for (const int hole : param.holes) runs.Erase(hole);
  const std::set<int> holes(param.holes.begin(), param.holes.end());
  const auto isHeld = [&](int value) {
    return value >= param.first && value <= param.last && holes.count(value) == 0;
  };
  // Outside the stretch a value is free; inside, the first hole or the
  // value after the stretch is.
  const auto firstMissing = [&](int from) -> std::optional<int> {
    if (!isHeld(from)) return from;
    const auto hole = holes.lower_bound(from);
    return hole != holes.end() ? *hole : param.last + 1;
  };
  std::vector<int> probes{param.first, param.last};
  for (const int hole : param.holes) probes.insert(probes.end(), {hole - 1, hole, hole + 1});
  for (long long step = param.first; step <= param.last; step += 4099)
    probes.push_back(static_cast<int>(step));
  for (const int from : probes) {
    ASSERT_EQ(runs.FirstFreeFrom(from), firstMissing(from)) << "from " << from;
    ASSERT_EQ(runs.Contains(from), isHeld(from)) << "at " << from;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, IntRunsStretchTest,
    ::testing::Values(StretchCase{"NoHole", 0, 300'000, {}},
                      StretchCase{"HolesWordsApart", 0, 300'000, {64, 4096, 4097, 262'144}},
                      StretchCase{"HoleAtTheEndOfAGroup", 0, 300'000, {4095, 299'999}},
                      StretchCase{"FromBelowZero", -5000, 70'000, {-1, 69'000}},
                      StretchCase{"UpToTheBitTableEnd", 0, CIntRuns::kDense - 1, {}},
                      StretchCase{"OverTheBitTableEnd",
                                  CIntRuns::kDense - 70'000,
                                  CIntRuns::kDense + 70'000,
                                  {CIntRuns::kDense + 5}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

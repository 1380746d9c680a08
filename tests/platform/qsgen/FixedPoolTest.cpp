// The pool the numerous model objects come from: blocks on the heap's
// 16-byte grain that never overlap, across pages, whatever is given back
// and taken again in between; pooled or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/qsgen/FixedPool.h"

namespace {

struct Case {
  const char* name;
  std::size_t size;
  bool pooled;
  int blocks;  // taken first; as many gives and takes follow, twice over
};

class FixedPoolBlocks : public ::testing::TestWithParam<Case> {};

// Every live block is filled with its own byte; a block that overlapped
// another or was handed out twice would show another's.
TEST_P(FixedPoolBlocks, NeverOverlapAndComeBackAfterRandomGivesAndTakes) {
  const Case& c = GetParam();
  FixedPool pool(c.size, c.pooled);
  ASSERT_GE(pool.GetBlockSize(), c.size);
  ASSERT_EQ(pool.GetBlockSize() % 16, 0u);
  struct Live {
    unsigned char* block;
    unsigned char mark;
  };
  std::vector<Live> live;
  std::mt19937 rng(11);
  unsigned char next = 1;
  const auto take = [&] {
    auto* block = static_cast<unsigned char*>(pool.Take());
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << c.name;
    std::memset(block, next, pool.GetBlockSize());
    live.push_back({block, next});
    next = static_cast<unsigned char>(next % 250 + 1);
  };
  // Enough blocks for several pages, then a churn of gives and takes.
  for (int i = 0; i < c.blocks; ++i) take();
  for (int round = 0; round < 2 * c.blocks; ++round) {
    if (!live.empty() && rng() % 2 == 0) {
      const size_t at = rng() % live.size();
      pool.Give(live[at].block);
      live[at] = live.back();
      live.pop_back();
    } else {
      take();
    }
  }
  for (const Live& block : live)
    for (std::size_t i = 0; i < pool.GetBlockSize(); ++i)
      ASSERT_EQ(block.block[i], block.mark) << c.name << ": block overwritten";
  std::vector<unsigned char*> addresses;
  for (const Live& block : live) addresses.push_back(block.block);
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end())
      << c.name << ": a block handed out twice";
  for (const Live& block : live) pool.Give(block.block);
  pool.Give(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FixedPoolBlocks,
    ::testing::Values(Case{"a point's size", 160, true, 3000}, Case{"an odd size", 37, true, 5000},
                      Case{"one byte", 1, true, 9000}, Case{"larger than a page", 70000, true, 12},
                      Case{"from the general allocator", 160, false, 3000}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
      return name;
    });

// The last block given back is the next one taken: a design read again
// fills the room the last one left.
TEST(FixedPoolTest, TakesTheBlocksGivenBackFirst) {
  FixedPool pool(160, true);
  void* first = pool.Take();
  void* second = pool.Take();
  EXPECT_NE(first, second);
  pool.Give(first);
  pool.Give(second);
  EXPECT_EQ(pool.Take(), second);
  EXPECT_EQ(pool.Take(), first);
  pool.Give(first);
  pool.Give(second);
}

// An object larger than the blocks comes from the general allocator and
// goes back there: it never enters the pool's list.
TEST(FixedPoolTest, ALargerObjectBypassesThePool) {
  FixedPool pool(160, true);
  void* pooled = pool.TakeFor(160);
  void* larger = pool.TakeFor(200);
  std::memset(larger, 1, 200);
  pool.GiveFor(pooled, 160);
  pool.GiveFor(larger, 200);  // had it entered the list, it would come next
  void* again = pool.TakeFor(160);
  EXPECT_EQ(again, pooled);
  pool.GiveFor(again, 160);
}

// A pooled class and a larger class derived from it, deleted through the
// root: each block goes back where it came from (the sanitizer checks the
// size given back against the size taken).
class CPooledItem : public CObject {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);
  int m_value = 1;
};
IMPLEMENT_POOLED(CPooledItem)

class CLargerPooledItem : public CPooledItem {
 public:
  char m_more[100] = {};
};

TEST(FixedPoolTest, DeletionThroughTheRootGivesEachBlockBack) {
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<CObject>> objects;
    for (int i = 0; i < 500; ++i) {
      if (i % 3 == 0)
        objects.push_back(std::make_unique<CLargerPooledItem>());
      else
        objects.push_back(std::make_unique<CPooledItem>());
    }
    for (size_t i = 0; i < objects.size(); ++i)
      EXPECT_EQ(static_cast<CPooledItem*>(objects[i].get())->m_value, 1);
    objects.clear();
  }
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/mfc/Heap.h"

// glibc's own allocator, which a sanitizer's leaves alone: the warmer works
// on the heap it grows.
extern "C" void* __libc_malloc(size_t bytes);
extern "C" void __libc_free(void* block);

namespace {

size_t PageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

bool Resident(const void* at) {
  const auto address = reinterpret_cast<uintptr_t>(at) & ~(uintptr_t{PageSize()} - 1);
  unsigned char in = 0;
  if (mincore(reinterpret_cast<void*>(address), 1, &in) != 0) return false;
  return (in & 1) != 0;
}

// Blocks the heap hands out while the warmer maps the same pages keep
// every byte written to them, and the pages it reports are in memory
// though nothing wrote there.
TEST(HeapWarmerTest, BlocksMadeMeanwhileKeepTheirBytes) {
  constexpr size_t kBlock = (64 << 10) - 64;  // below the size the heap maps apart
  constexpr size_t kBlocks = 256;             // about 16 MB
  constexpr size_t kWarm = 8 << 20;
  std::vector<unsigned char*> blocks;
  blocks.reserve(kBlocks);
  size_t warmed = 0;
  const unsigned char* from = nullptr;
  {
    VlHeapWarmer warmer(kWarm);
    from = static_cast<const unsigned char*>(warmer.From());
    for (size_t i = 0; i < kBlocks; ++i) {
      auto* block = static_cast<unsigned char*>(__libc_malloc(kBlock));
      ASSERT_NE(block, nullptr);
      // Every other block is written whole; the rest only at their ends.
      if (i % 2 == 0) std::memset(block, static_cast<int>(i * 31 + 1) & 0xff, kBlock);
      block[0] = block[kBlock - 1] = 0xee;
      blocks.push_back(block);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (warmer.Warmed() < kWarm && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    warmed = warmer.Warmed();
  }
  size_t untouchedPagesSeen = 0;
  for (size_t i = 0; i < kBlocks; ++i) {
    unsigned char* block = blocks[i];
    ASSERT_EQ(block[0], 0xee);
    ASSERT_EQ(block[kBlock - 1], 0xee);
    if (i % 2 == 0) {
      const auto expected = static_cast<unsigned char>((i * 31 + 1) & 0xff);
      for (size_t b = 1; b + 1 < kBlock; b += 97) ASSERT_EQ(block[b], expected) << i << " " << b;
    } else if (from != nullptr && block >= from && block + kBlock <= from + warmed) {
      EXPECT_TRUE(Resident(block + kBlock / 2)) << i;
      ++untouchedPagesSeen;
    }
  }
  if (std::thread::hardware_concurrency() >= 2) {
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(warmed, kWarm);
    EXPECT_GT(untouchedPagesSeen, 0u);
  }
  for (unsigned char* block : blocks) __libc_free(block);
}

TEST(HeapWarmerTest, NothingAskedStartsNothing) {
  VlHeapWarmer none(0);
  EXPECT_EQ(none.From(), nullptr);
  EXPECT_EQ(none.Warmed(), 0u);
  VlHeapWarmer belowAPage(PageSize() - 1);
  EXPECT_EQ(belowAPage.From(), nullptr);
}

// A heap that never grows as far as asked does not hold up the end.
TEST(HeapWarmerTest, EndsAtOnceWhenTheHeapStopsShort) {
  const auto start = std::chrono::steady_clock::now();
  { VlHeapWarmer warmer(size_t{1} << 40); }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

/*
 * Checks the global memory functions on one block from allocation to release, then on handles that
 * name no block. The block count is compared at the end, so a leaked block fails the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/GlobalMemory.h"

namespace {

TEST(GlobalMemory, BlocksByHandleAndStaleHandlesFindNothing) {
  size_t before = VlGlobalBlockCount();
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // GHND includes zero filling, so the new block must read as zeros.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(p[i], 0) << i;
  // Ten bytes: nine characters and the terminator.
  std::memcpy(p, "drag data", 10);
  EXPECT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE), nullptr) << "locked blocks keep their size";
  // FALSE is the good answer here: the one lock is gone and the count is 0.
  EXPECT_FALSE(GlobalUnlock(h));
  ASSERT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), h);
  EXPECT_EQ(VlGlobalBytes(h), (std::vector<BYTE>{'d', 'r', 'a', 'g'}));
  EXPECT_EQ(GlobalFree(h), nullptr);

  // A freed handle, a made-up one and null answer nothing; a new block
  // never gets the freed handle back.
  HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE, 4);
  struct Case {
    const char* name;
    HGLOBAL handle;
  };
  const Case stale[] = {{"freed", h}, {"null", nullptr}, {"made up", reinterpret_cast<HGLOBAL>(0x12345)}};
  for (const Case& c : stale) {
    EXPECT_NE(c.handle, fresh) << c.name;
    EXPECT_EQ(GlobalLock(c.handle), nullptr) << c.name;
    EXPECT_EQ(GlobalSize(c.handle), 0u) << c.name;
    EXPECT_FALSE(GlobalUnlock(c.handle)) << c.name;
    EXPECT_EQ(GlobalReAlloc(c.handle, 8, 0), nullptr) << c.name;
    // GlobalFree gives null on success and the handle itself on failure, so the null case cannot
    // tell the two apart.
    EXPECT_EQ(GlobalFree(c.handle), c.handle) << c.name;
  }
  GlobalFree(fresh);
  // One byte over 1 GiB is refused with null.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (size_t{1} << 30) + 1), nullptr);
  EXPECT_EQ(VlGlobalBlockCount(), before);
}

}  // namespace

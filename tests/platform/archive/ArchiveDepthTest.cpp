// Deep nesting: long chains of objects round trip on a large stack, and a
// stream nested deeper than the stack can hold is an archive error.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/mfc/Archive.h"
#include "platform/mfc/BigStack.h"
#include "tests/platform/archive/ArchiveTestClasses.h"
#include "tests/platform/archive/StreamBytes.h"

// A node whose Serialize takes far more stack than the archive allows for.
class CArHungry : public CArNode {
  DECLARE_SERIAL(CArHungry)
 public:
  void Serialize(CArchive& ar) override {
    auto* scratch = static_cast<volatile char*>(__builtin_alloca(kScratch));
    scratch[0] = 1;
    scratch[kScratch - 1] = 1;
    CArNode::Serialize(ar);
  }
  static constexpr size_t kScratch = 48 * 1024;
};
IMPLEMENT_SERIAL(CArHungry, CArNode, 1)

namespace {

std::unique_ptr<CArNode> Chain(int length) {
  auto root = std::make_unique<CArNode>("0", 0);
  CArNode* last = root.get();
  for (int i = 1; i < length; ++i) {
    CArNode* next = last->Add(std::make_unique<CArNode>("n", i));
    next->m_link = last;  // back to its parent, as a wire refers to its point
    last = next;
  }
  return root;
}

// A stream of `levels` nodes, each the only child of the one before; it
// ends where the deepest node's data would begin.
Bytes NestedStream(UINT levels) {
  StreamBuilder s;
  s.newClass(1, "CArNode").str("").d(0).w(1);
  for (UINT i = 1; i < levels; ++i) s.w(0x8001).str("").d(0).w(1);
  return s.bytes();
}

TEST(ArchiveDepth, ChainOf5000RoundTripsOnALargeStack) {
  RunWithLargeStack([] {
    std::unique_ptr<CArNode> chain = Chain(5000);
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << chain.get(); });
    DestroyTree(std::move(chain));

    std::unique_ptr<CArNode> back;
    LoadBytes(bytes, [&](CArchive& ar) {
      CArNode* read = nullptr;
      ar >> read;
      back.reset(read);
    });
    int length = 0;
    const CArNode* parent = nullptr;
    for (const CArNode* n = back.get(); n != nullptr;
         parent = n, n = n->m_children.empty() ? nullptr : n->m_children[0].get()) {
      ASSERT_EQ(n->m_value, length);
      ASSERT_EQ(n->m_link, n == back.get() ? nullptr : parent);
      ++length;
    }
    EXPECT_EQ(length, 5000);
    DestroyTree(std::move(back));
  });
  EXPECT_EQ(CArNode::s_live, 0);
}

TEST(ArchiveDepth, LimitFollowsTheStack) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  const UINT here = ar.GetMaxDepth();
  UINT large = 0;
  RunWithLargeStack([&] { large = ar.GetMaxDepth(); });
  EXPECT_GE(here, 256u);
  EXPECT_GE(large, 5000u);
  EXPECT_GT(large, here);
}

TEST(ArchiveDepth, StreamDeeperThanTheLimitIsAnArchiveError) {
  struct Case {
    const char* name;
    bool largeStack;
  };
  for (const Case c : {Case{"own stack", false}, Case{"large stack", true}}) {
    SCOPED_TRACE(c.name);
    auto run = [](UINT extra, bool& failed, std::string& message) {
      CMemFile probe;
      const UINT limit = CArchive(&probe, CArchive::store).GetMaxDepth();
      const Bytes bytes = NestedStream(limit + extra);
      try {
        LoadBytes(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CArNode)); });
      } catch (const CArchiveException& e) {
        failed = true;
        message = e.what();
      }
    };
    bool failed = false;
    std::string message;
    auto body = [&] { run(1, failed, message); };
    if (c.largeStack) {
      RunWithLargeStack(body);
    } else {
      body();
    }
    EXPECT_TRUE(failed);
    EXPECT_NE(message.find("nested"), std::string::npos) << message;
    EXPECT_EQ(CArNode::s_live, 0);
  }
}

TEST(ArchiveDepth, StreamAtTheLimitIsRead) {
  // Exactly as deep as allowed: the depth is no error; the stream then ends
  // inside the deepest node.
  CMemFile probe;
  const UINT limit = CArchive(&probe, CArchive::store).GetMaxDepth();
  try {
    LoadBytes(NestedStream(limit), [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CArNode)); });
    FAIL() << "a cut stream read without error";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << e.what();
  }
  EXPECT_EQ(CArNode::s_live, 0);
}

TEST(ArchiveDepth, StoringRefusesWhatCouldNotBeReadBack) {
  CMemFile probe;
  const UINT limit = CArchive(&probe, CArchive::store).GetMaxDepth();
  std::unique_ptr<CArNode> chain = Chain(static_cast<int>(limit) + 1);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_THROW(ar << chain.get(), CArchiveException);
  DestroyTree(std::move(chain));
}

TEST(ArchiveDepth, StackNearlyUsedUpIsAnArchiveErrorNotACrash) {
  // Below the depth limit, but each level takes six times the stack it is
  // reckoned at: the stack check stops the read in time.
  StreamBuilder s;
  s.newClass(1, "CArHungry").str("").d(0).w(1);
  for (int i = 1; i < 120; ++i) s.w(0x8001).str("").d(0).w(1);
  std::string message;
  RunWithLargeStack(
      [&] {
        try {
          LoadBytes(s.bytes(), [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CArNode)); });
        } catch (const CArchiveException& e) {
          message = e.what();
        }
      },
      1 << 20);
  EXPECT_NE(message.find("too deeply for the stack"), std::string::npos) << message;
  EXPECT_EQ(CArNode::s_live, 0);
}

TEST(LargeStack, RunsOnTheCallingThreadAndPassesExceptionsOn) {
  const auto caller = std::this_thread::get_id();
  std::thread::id inside;
  VlStackExtent stack;
  RunWithLargeStack(
      [&] {
        inside = std::this_thread::get_id();
        stack = VlCurrentStack();
      },
      64 << 20);
  EXPECT_EQ(inside, caller);
  EXPECT_GE(stack.size, size_t(64) << 20);
  EXPECT_NE(VlCurrentStack().low, stack.low);  // back on the thread's own stack

  try {
    RunWithLargeStack([] { AfxThrowArchiveException(CArchiveException::badSchema, "inner"); });
    FAIL() << "exception lost";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    EXPECT_NE(std::string(e.what()).find("inner"), std::string::npos);
  }

  // Nested use, and a second run after an exception.
  size_t innerSize = 0;
  RunWithLargeStack(
      [&] { RunWithLargeStack([&] { innerSize = VlCurrentStack().size; }, 8 << 20); });
  EXPECT_GE(innerSize, size_t(8) << 20);
  EXPECT_LT(innerSize, size_t(64) << 20);
}

}  // namespace

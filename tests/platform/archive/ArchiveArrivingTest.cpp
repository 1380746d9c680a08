// An archive over a memory file whose bytes arrive while it reads (as a
// large stream of a compound file does): every read, copied or in place,
// waits for the bytes it takes, the limits that use the bytes left see the
// whole length from the start, and bytes that never come fail the load as
// any damaged stream does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "tests/platform/archive/ArchiveTestClasses.h"
#include "tests/platform/archive/StreamBytes.h"

namespace {

// Hands its bytes out `step` at a time, copying them in only when asked:
// whatever is read past the mark is 0xEE, not the stream. From `breakAt`
// on the bytes never come.
class CTricklingFile : public CMemFile {
 public:
  CTricklingFile(const Bytes& bytes, size_t step, size_t breakAt = SIZE_MAX)
      : m_source(bytes), m_shown(std::max<size_t>(bytes.size(), 1), 0xEE), m_step(step),
        m_breakAt(std::min(breakAt, bytes.size())) {
    ReadArriving(m_shown.data(), m_source.size(), 0);
  }
  int Calls() const { return m_calls; }
  BOOL FailedToArrive() override { return m_breakAt < m_source.size(); }

 protected:
  size_t FillTo(size_t upTo) override {
    ++m_calls;
    const size_t mark = std::min({(upTo + m_step - 1) / m_step * m_step, m_source.size(), m_breakAt});
    if (mark > m_there) std::memcpy(m_shown.data() + m_there, m_source.data() + m_there, mark - m_there);
    m_there = std::max(m_there, mark);
    if (m_there < upTo) throw CArchiveException(CArchiveException::genericException, "the bytes broke off");
    return m_there;
  }

 private:
  Bytes m_source;
  Bytes m_shown;
  size_t m_step;
  size_t m_breakAt;
  size_t m_there = 0;
  int m_calls = 0;
};

// A tree of nodes with names short and long (the long ones take the
// string's slow path), each linked to nothing, its parent or the root:
// nodes written before it.
std::unique_ptr<CArNode> MakeTree() {
  auto root = std::make_unique<CArNode>("root", 1);
  std::vector<CArNode*> made{root.get()};
  for (int i = 0; i < 300; ++i) {
    CArNode* parent = made[static_cast<size_t>(i) / 4];
    const std::string name = i % 50 == 7 ? std::string(300 + i, 'n') : "node " + std::to_string(i);
    CArNode* node = parent->Add(std::make_unique<CArNode>(name.c_str(), i * 7));
    node->m_link = i % 5 == 0 ? nullptr : i % 3 == 0 ? root.get() : parent;
    made.push_back(node);
  }
  return root;
}

class ArchiveArriving : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(CArNode::s_live, 0) << "nodes leaked or freed twice"; }
};

TEST_F(ArchiveArriving, ReadsTheSameAsAWholeFileWhateverTheSteps) {
  std::unique_ptr<CArNode> tree = MakeTree();
  const Bytes stored = StoreBytes([&](CArchive& ar) {
    ar << tree.get();
    ar.WriteCount(70000);  // a count the rest of the stream holds only whole
    for (int i = 0; i < 70000; ++i) ar << BYTE(i);
    ar << DWORD{0xC0FFEE};
  });
  DestroyTree(std::move(tree));
  struct Case {
    const char* name;
    size_t step;
  };
  const Case cases[] = {{"byte by byte", 1}, {"odd steps", 7}, {"pages", 4096}, {"all at once", 1 << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTricklingFile file(stored, c.step);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.BytesRemaining(), stored.size());
    CArNode* read = nullptr;
    ar >> read;
    std::unique_ptr<CArNode> back(read);
    ASSERT_NE(back, nullptr);
    const DWORD_PTR count = ar.ReadCount(100000, 1);
    ASSERT_EQ(count, 70000u);
    Bytes rest(count);
    ar.EnsureRead(rest.data(), static_cast<UINT>(count));
    EXPECT_EQ(rest[69999], BYTE(69999));
    DWORD last = 0;
    ASSERT_TRUE(ar.PeekDword(last));
    EXPECT_EQ(last, 0xC0FFEEu);
    ar >> last;
    EXPECT_EQ(ar.BytesRemaining(), 0u);
    ar.CheckAllAdopted();
    // Written again, the tree read gives the same bytes.
    const Bytes again = StoreBytes([&](CArchive& out) { out << back.get(); });
    EXPECT_TRUE(std::equal(again.begin(), again.end(), stored.begin())) << Hex(again);
    DestroyTree(std::move(back));
    if (c.step == 1) {
      EXPECT_GT(file.Calls(), 1000);
    }
  }
}

TEST_F(ArchiveArriving, BytesThatNeverComeFailTheLoadAndFreeWhatItRead) {
  std::unique_ptr<CArNode> tree = MakeTree();
  const Bytes stored = StoreBytes([&](CArchive& ar) { ar << tree.get(); });
  DestroyTree(std::move(tree));
  struct Case {
    const char* name;
    size_t breakAt;
  };
  const Case cases[] = {
      {"first bytes", 1},
      {"middle", stored.size() / 2},
      {"last byte", stored.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTricklingFile file(stored, 64, c.breakAt);
    CArchive ar(&file, CArchive::load);
    try {
      CArNode* read = nullptr;
      ar >> read;
      delete read;
      FAIL() << "read through a break";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::genericException);
      EXPECT_NE(e.GetMessage().Find("the bytes broke off"), -1) << e.GetMessage().GetString();
    }
    EXPECT_TRUE(ar.IsSourceBroken());
    ar.Abort();
    EXPECT_EQ(CArNode::s_live, 0);
  }
  // A load that ends before the break still fails at its end.
  CTricklingFile file(stored, 64, stored.size() - 1);
  CArchive ar(&file, CArchive::load);
  WORD tag = 0;
  ar >> tag;
  EXPECT_THROW(ar.CheckAllAdopted(), CArchiveException);
}

}  // namespace

// Damaged and hostile streams: each must end in a CArchiveException with
// the right cause, without a crash, a read past the end, a huge allocation
// or a leak.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/Archive.h"
#include "tests/platform/archive/ArchiveTestClasses.h"
#include "tests/platform/archive/StreamBytes.h"

// Registered and serial, but it cannot be created.
class CArAbstract : public CArNode {
  DECLARE_DYNAMIC(CArAbstract)
};
// Schema 1 matches the schema in the test stream, so the null in place of a creating function is
// what stops the read, not a schema mismatch.
VL_IMPLEMENT_RUNTIMECLASS(CArAbstract, CArNode, 1, nullptr)

// Reads one node and swallows its failure, then reads a reference.
class CArCatcher : public CObject {
  DECLARE_SERIAL(CArCatcher)
 public:
  void Serialize(CArchive& ar) override {
    // The tests build the catcher's streams by hand, so there is nothing to store.
    if (ar.IsStoring()) return;
    try {
      // Should the read succeed after all, the object is freed at the end of the block and
      // m_caught stays false, which a test can check.
      std::unique_ptr<CObject> lost(ar.ReadObject(RUNTIME_CLASS(CArNode)));
    } catch (const CArchiveException&) {
      m_caught = true;
    }
    // Outside the try block, so a failure here leaves Serialize and makes the read of the catcher
    // itself fail.
    m_after.reset(ar.ReadObject(RUNTIME_CLASS(CArNode)));
  }
  // Tells a test that the first read really failed, and that the second therefore ran after a
  // failure.
  bool m_caught = false;
  std::unique_ptr<CObject> m_after;
};
IMPLEMENT_SERIAL(CArCatcher, CObject, 1)

namespace {

// The body of a CArNode: name, value, child count; children and link follow.
StreamBuilder NodeBody(StreamBuilder s, const std::string& name, WORD children) {
  return s.str(name).d(0).w(children);
}

struct HostileCase {
  const char* name;
  Bytes bytes;
  CArchiveException::Cause cause;
  const char* messagePart;  // expected in what(), or null
};

// Classes and objects share one numbering from 1 in order of appearance. The tag 0xFFFF introduces
// a new class, 0x8000 plus a number starts an object of a class already seen, a plain number
// refers to an object, 0 is null, and 0x7FFF means that a 32-bit tag follows. So after one leaf
// node, 0x0001 wrongly names a class as an object and 0x8002 an object as a class.
std::vector<HostileCase> HostileCases() {
  const StreamBuilder node = StreamBuilder().newClass(1, "CArNode");  // class 1, object 2
  const Bytes leaf = NodeBody(node, "a", 0).bytes();                  // link follows
  // Causes also fix the order of checks: the class name of 65535 bytes is refused for its length,
  // as badClass, though its bytes are missing too. A child that refers to its own parent, object
  // 2, is refused because a node owns its children and would end up owning itself. The count of
  // 9000 children is within the limit but has two bytes behind it, so it fails before space is
  // made for it.
  std::vector<HostileCase> cases = {
      {"empty stream", {}, CArchiveException::endOfFile, nullptr},
      {"new class tag cut short", {0xFF, 0xFF, 0x01}, CArchiveException::endOfFile, nullptr},
      {"class name cut short", StreamBuilder().w(0xFFFF).w(1).w(7).raw("CArN").bytes(),
       CArchiveException::endOfFile, nullptr},
      {"unknown class", StreamBuilder().newClass(1, "CNoSuchClass").bytes(),
       CArchiveException::badClass, "CNoSuchClass"},
      {"empty class name", StreamBuilder().w(0xFFFF).w(1).w(0).bytes(), CArchiveException::badClass,
       nullptr},
      {"class name of 64 bytes", StreamBuilder().newClass(1, std::string(64, 'C')).bytes(),
       CArchiveException::badClass, nullptr},
      {"class name of 65535 bytes", StreamBuilder().w(0xFFFF).w(1).w(0xFFFF).raw("CArNode").bytes(),
       CArchiveException::badClass, nullptr},
      {"class name with a NUL", StreamBuilder().newClass(1, std::string("CArNode\0x", 9)).bytes(),
       CArchiveException::badClass, nullptr},
      {"class that is not serial", StreamBuilder().newClass(0xFFFF, "CObject").bytes(),
       CArchiveException::badClass, nullptr},
      {"class that cannot be created", StreamBuilder().newClass(1, "CArAbstract").bytes(),
       CArchiveException::badClass, "cannot be created"},
      {"schema of a fixed class differs", StreamBuilder().newClass(2, "CArNode").bytes(),
       CArchiveException::badSchema, nullptr},
      {"class reference before any class", StreamBuilder().w(0x8001).bytes(),
       CArchiveException::badIndex, nullptr},
      {"class reference 0", StreamBuilder().w(0x8000).bytes(), CArchiveException::badIndex,
       nullptr},
      {"class reference beyond the map", StreamBuilder().append(leaf).w(0x8005).bytes(),
       CArchiveException::badIndex, nullptr},
      {"object reference beyond the map", StreamBuilder().w(0x0001).bytes(),
       CArchiveException::badIndex, nullptr},
      {"big class reference beyond the map", StreamBuilder().w(0x7FFF).d(0x80001234).bytes(),
       CArchiveException::badIndex, nullptr},
      {"big object reference beyond the map", StreamBuilder().w(0x7FFF).d(0x7FFFFFFF).bytes(),
       CArchiveException::badIndex, nullptr},
      {"object reference naming a class", StreamBuilder().append(leaf).w(0x0001).bytes(),
       CArchiveException::badIndex, "names a class"},
      {"class reference naming an object", StreamBuilder().append(leaf).w(0x8002).bytes(),
       CArchiveException::badIndex, nullptr},
      {"new object of the wrong class", StreamBuilder().newClass(1, "CArOther").w(0).bytes(),
       CArchiveException::badClass, nullptr},
      {"link to a new object of the wrong class",
       StreamBuilder().append(leaf).newClass(1, "CArOther").w(0).bytes(),
       CArchiveException::badClass, nullptr},
      {"owned child that is its own parent", NodeBody(node, "p", 1).w(0x0002).bytes(),
       CArchiveException::badIndex, nullptr},
      {"node cut inside its name", StreamBuilder(node).b(10).raw("abc").bytes(),
       CArchiveException::endOfFile, nullptr},
      {"node cut before its link", leaf, CArchiveException::endOfFile, nullptr},
      {"huge string length", StreamBuilder(node).b(0xFF).w(0xFFFF).d(0x7FFFFFF0).raw("ab").bytes(),
       CArchiveException::endOfFile, "left"},
      {"string longer than a CString", StreamBuilder(node).b(0xFF).w(0xFFFF).d(0xFFFFFFFF).bytes(),
       CArchiveException::badIndex, nullptr},
      {"Unicode string marker", StreamBuilder(node).b(0xFF).w(0xFFFE).b(2).raw("ab").bytes(),
       CArchiveException::badIndex, "Unicode"},
      {"child count above the limit",
       StreamBuilder(node).str("n").d(0).w(0xFFFF).d(0xFFFFFFFF).bytes(),
       CArchiveException::badIndex, "limit"},
      {"child count beyond the bytes left", StreamBuilder(node).str("n").d(0).w(9000).w(0).bytes(),
       CArchiveException::endOfFile, "left"},
  };
  // Failures deep inside a graph: everything built so far is released.
  cases.push_back({"third child cut short",
                   NodeBody(node, "root", 3)
                       .append(NodeBody(StreamBuilder().w(0x8001), "c1", 1).bytes())
                       .append(NodeBody(StreamBuilder().w(0x8001), "g", 0).w(0x0002).bytes())
                       .w(0x0002)  // c1's link: the root, still being read
                       .append(NodeBody(StreamBuilder().w(0x8001), "c2", 0).w(0x0000).bytes())
                       .w(0x8001)
                       .b(9)
                       .raw("short")
                       .bytes(),
                   CArchiveException::endOfFile, nullptr});
  // Here c1 is complete and already belongs to the root when the lookup of CNope fails, so giving
  // up the root must free both.
  cases.push_back({"second child of an unknown class",
                   NodeBody(node, "root", 2)
                       .append(NodeBody(StreamBuilder().w(0x8001), "c1", 0).w(0).bytes())
                       .newClass(1, "CNope")
                       .bytes(),
                   CArchiveException::badClass, "CNope"});
  return cases;
}

TEST(ArchiveHostile, EveryDamagedStreamIsAnArchiveError) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    try {
      LoadBytes(c.bytes, [](CArchive& ar) {
        // Held by unique_ptr, so an object already read is freed if the next read throws.
        std::unique_ptr<CObject> obj(ar.ReadObject(RUNTIME_CLASS(CArNode)));
        std::unique_ptr<CObject> next(ar.ReadObject(RUNTIME_CLASS(CArNode)));
      });
      // Does not end the test, so the streams after this one are still tried.
      ADD_FAILURE() << "read without an error: " << Hex(c.bytes);
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << e.what();
      // An exception must carry some text for the user, even where a case expects no particular
      // words.
      EXPECT_GT(std::string(e.what()).size(), 10u);
      if (c.messagePart) {
        EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
      }
    }
    // Checked within the loop, after the exception has unwound, so a leak is charged to the stream
    // that caused it.
    EXPECT_EQ(CArNode::s_live, 0) << "objects leaked or freed twice";
  }
}

TEST(ArchiveHostile, ObjectsLostWithAFailedObjectCannotBeReachedLater) {
  // The catcher goes on after its child failed and meets a reference to the
  // failed node or to a child that node owned: both were deleted, so the
  // reference is an error, not a pointer to freed memory.
  struct Case {
    const char* name;
    WORD reference;
  };
  // The numbers run: class CArCatcher 1, catcher 2, class CArNode 3, node "x" 4, its child "c" 5.
  // The child had been read completely, but it went with its owner.
  const Case cases[] = {{"the failed node", 0x0004}, {"a child of the failed node", 0x0005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Node "x" promises two children. The first is read to its end, the second names an unknown
    // class, and that exception passes through "x" into the catcher. The next word in the stream
    // is then taken as the tag of the catcher's second read.
    const Bytes bytes = StreamBuilder()
                            .newClass(1, "CArCatcher")  // class 1, object 2
                            .newClass(1, "CArNode")
                            .str("x")
                            .d(0)
                            .w(2)  // class 3, object 4
                            .w(0x8003)
                            .str("c")
                            .d(0)
                            .w(0)
                            .w(0)                  // object 5, complete
                            .newClass(1, "CNope")  // fails inside node 4
                            .w(c.reference)
                            .bytes();
    LoadBytes(bytes, [](CArchive& ar) {
      try {
        // A null class accepts an object of any class, which the catcher needs as it is no
        // CArNode.
        std::unique_ptr<CObject> catcher(ar.ReadObject(nullptr));
        FAIL() << "reference to a lost object accepted";
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        // A number that was never given out is a badIndex too; the word in the message shows that
        // the archive knew this object and had lost it.
        EXPECT_NE(std::string(e.what()).find("failed"), std::string::npos) << e.what();
      }
    });
    EXPECT_EQ(CArNode::s_live, 0);
  }
}

TEST(ArchiveHostile, ObjectsReadAfterAFailureCanBeReferredTo) {
  // The catcher's next object is new; a reference to it later is fine.
  const Bytes bytes = StreamBuilder()
                          .newClass(1, "CArCatcher")
                          .newClass(1, "CArNode")
                          .str("x")
                          .d(0)
                          .w(1)  // object 4
                          .newClass(1, "CNope")
                          .w(0x8003)
                          .str("y")
                          .d(0)
                          .w(0)
                          .w(0x0005)  // object 5, links itself
                          .bytes();
  LoadBytes(bytes, [](CArchive& ar) {
    std::unique_ptr<CObject> catcher(ar.ReadObject(nullptr));
    auto* c = static_cast<CArCatcher*>(catcher.get());
    // Without a failure before it, the second read would prove nothing.
    ASSERT_TRUE(c->m_caught);
    ASSERT_NE(c->m_after, nullptr);
    auto* y = static_cast<CArNode*>(c->m_after.get());
    EXPECT_TRUE(y->m_name == "y");
    // An object has its number before its own data is read, so "y" can find itself under 5. The
    // link owns nothing, so "y" is still freed once, by the catcher.
    EXPECT_EQ(y->m_link, y);
  });
  EXPECT_EQ(CArNode::s_live, 0);
}

TEST(ArchiveHostile, LimitedCountsAcceptWhatFits) {
  // A count of 3 with 12 bytes behind it. Elements of 4 bytes fit exactly, a limit of 2 is too
  // low, and elements of 5 bytes would need 15.
  const Bytes bytes = StreamBuilder().w(3).d(1).d(2).d(3).bytes();
  LoadBytes(bytes, [](CArchive& ar) { EXPECT_EQ(ar.ReadCount(3, 4), 3u); });
  // Loaded afresh for each call, since reading the count consumes it.
  LoadBytes(bytes, [](CArchive& ar) { EXPECT_THROW(ar.ReadCount(2, 4), CArchiveException); });
  LoadBytes(bytes, [](CArchive& ar) { EXPECT_THROW(ar.ReadCount(100, 5), CArchiveException); });
}

TEST(ArchiveHostile, AnObjectTagIsNoClass) {
  // Tags 0 and 64 share a place with class tags among those read before.
  for (const WORD tag : {WORD{0}, WORD{64}, WORD{0x7FFF}}) {
    SCOPED_TRACE(tag);
    // No object data follows the tags, because ReadClass takes in the tag and the class
    // description and nothing more.
    StreamBuilder stream = StreamBuilder().newClass(1, "CArNode").w(0x8001).w(tag);
    // 0x7FFF alone is half a tag; the 32-bit 2 after it has no class bit and so refers to an
    // object.
    if (tag == 0x7FFF) stream.d(2);
    LoadBytes(stream.bytes(), [tag](CArchive& ar) {
      UINT schema = 0;
      // Two classes are read first, one new and one by reference, so that class tags have been
      // seen before the object tag arrives.
      ASSERT_EQ(ar.ReadClass(nullptr, &schema), RUNTIME_CLASS(CArNode));
      ASSERT_EQ(ar.ReadClass(nullptr, &schema), RUNTIME_CLASS(CArNode));
      try {
        // Without a place to return an object tag, the caller could not tell it from a class, so
        // it has to be an error.
        ar.ReadClass(nullptr, &schema);
        ADD_FAILURE() << "an object tag read as a class";
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
      }
    });
    LoadBytes(stream.bytes(), [tag](CArchive& ar) {
      UINT schema = 0;
      // A value that no case expects, so an objTag left unwritten is noticed.
      DWORD objTag = 0xDEAD;
      ar.ReadClass(nullptr, &schema);
      ar.ReadClass(nullptr, &schema);
      // Given that place, the same tag is no error: the class comes back null and the tag is
      // handed over for the caller to resolve.
      EXPECT_EQ(ar.ReadClass(nullptr, &schema, &objTag), nullptr);
      EXPECT_EQ(objTag, tag == 0x7FFF ? 2u : tag);
    });
  }
}

TEST(ArchiveHostile, LimitedCountsWeighTheBytesLeftExactly) {
  struct Case {
    const char* name;
    Bytes bytes;
    DWORD_PTR limit;
    UINT elementSize;
    bool accepted;
    CArchiveException::Cause cause;  // when refused
  };
  const auto fits = CArchiveException::none;
  const auto tooFew = CArchiveException::endOfFile;
  const auto tooMany = CArchiveException::badIndex;
  const Bytes twelveLeft = StreamBuilder().w(3).d(1).d(2).d(3).bytes();
  // Same count as above, but the third element has 2 + 1 = 3 bytes instead of 4.
  const Bytes elevenLeft = StreamBuilder().w(3).d(1).d(2).w(3).b(0).bytes();
  // The largest count the long form can hold, with four bytes behind it.
  const Bytes hugeCount = StreamBuilder().w(0xFFFF).d(0xFFFFFFFF).d(0).bytes();
  // No 32-bit count is above this, so a refusal must come from the bytes left.
  const DWORD_PTR noLimit = ~DWORD_PTR{0};
  // The last case guards the multiplication: 0xFFFFFFFF elements of 0xFFFFFFFF bytes come to
  // 0xFFFFFFFE00000001, which cut to 32 bits is 1 and would seem to fit in the four bytes left. An
  // element size of 0 turns the weighing off, leaving the limit as the one check.
  const Case cases[] = {
      {"elements fill the rest exactly", twelveLeft, 3, 4, true, fits},
      {"elements one byte beyond the rest", elevenLeft, 3, 4, false, tooFew},
      {"elements without a size", elevenLeft, 3, 0, true, fits},
      {"the count at its limit", twelveLeft, 3, 1, true, fits},
      {"the count one above its limit", twelveLeft, 2, 0, false, tooMany},
      {"a byte each for the largest count", hugeCount, noLimit, 1, false, tooFew},
      {"the largest count of the largest elements", hugeCount, noLimit, 0xFFFFFFFFu, false, tooFew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBytes(c.bytes, [&c](CArchive& ar) {
      if (c.accepted) {
        // The accepted streams all start with the count 3.
        EXPECT_EQ(ar.ReadCount(c.limit, c.elementSize), 3u);
        return;
      }
      try {
        ar.ReadCount(c.limit, c.elementSize);
        ADD_FAILURE() << "count accepted";
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, c.cause) << e.what();
      }
    });
  }
}

}  // namespace

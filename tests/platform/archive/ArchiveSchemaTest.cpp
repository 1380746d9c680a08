// What GetObjectSchema reports while objects and their bases are read, and
// how stored schemas that differ from the class's are treated.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/Archive.h"
#include "tests/platform/archive/StreamBytes.h"

// Schema 3 added m_b; older data has only m_a.
class CArVersioned : public CObject {
  DECLARE_SERIAL(CArVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_a << m_b;
      return;
    }
    // The first call hands out the schema and uses it up, so the second answers NO_SCHEMA. The
    // value is therefore kept in m_seen, and the version test below must use that copy instead of
    // asking again.
    m_seen = ar.GetObjectSchema();
    m_seenAgain = ar.GetObjectSchema();
    ar >> m_a;
    // A stream tagged 2 ends after m_a, so reading m_b from it would run into whatever follows.
    // NO_SCHEMA means Serialize was called with no class tag before the data, and that is taken as
    // the current layout with both fields.
    if (m_seen == NO_SCHEMA || m_seen >= 3) ar >> m_b;
  }
  LONG m_a = 0;
  // The default doubles as a marker: a load that skips m_b leaves -1 behind, which the
  // older-schema test looks for.
  LONG m_b = -1;
  UINT m_seen = 0;
  UINT m_seenAgain = 0;
};

class CArFixed : public CObject {
  DECLARE_SERIAL(CArFixed)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_w;
    } else {
      ar >> m_w;
    }
  }
  WORD m_w = 0;
};

// Reads a child before it asks for its own schema.
class CArProbe : public CObject {
  DECLARE_SERIAL(CArProbe)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_child.get();
      return;
    }
    // The child is read first on purpose, so that its own class tag and schema pass through the
    // archive before the probe asks for its schema. The probe owns the object that comes back.
    m_child.reset(static_cast<CArVersioned*>(ar.ReadObject(RUNTIME_CLASS(CArVersioned))));
    m_seen = ar.GetObjectSchema();
  }
  std::unique_ptr<CArVersioned> m_child;
  UINT m_seen = 0;
};

class CArBase : public CObject {
  DECLARE_SERIAL(CArBase)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_base;
    } else {
      m_baseSeen = ar.GetObjectSchema();
      ar >> m_base;
    }
  }
  LONG m_base = 0;
  UINT m_baseSeen = 0;
};

// Own fields, then the base's class tag, then the base's data.
class CArDerived : public CArBase {
  DECLARE_SERIAL(CArDerived)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_own;
    } else {
      m_ownSeen = ar.GetObjectSchema();
      ar >> m_own;
    }
    // Runs in both directions: storing writes the base's tag, loading reads it and makes the
    // stored base schema the next answer of GetObjectSchema, which CArBase::Serialize then
    // collects. It has to come after the derived fields and directly before the base call, or the
    // two schemas would reach the wrong class.
    ar.SerializeClass(RUNTIME_CLASS(CArBase));
    CArBase::Serialize(ar);
  }
  LONG m_own = 0;
  UINT m_ownSeen = 0;
};

// VERSIONABLE_SCHEMA lets a class load data with another schema number and sort out the difference
// in its Serialize. CArFixed goes without it, so only data stored as 2 is accepted. The flag is
// not part of the stored number: CArVersioned writes plain 3.
IMPLEMENT_SERIAL(CArVersioned, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CArFixed, CObject, 2)
IMPLEMENT_SERIAL(CArProbe, CObject, VERSIONABLE_SCHEMA | 9)
IMPLEMENT_SERIAL(CArBase, CObject, VERSIONABLE_SCHEMA | 7)
IMPLEMENT_SERIAL(CArDerived, CArBase, VERSIONABLE_SCHEMA | 4)

namespace {

// Loads a single object and passes ownership to the caller. The cast is unchecked, so cls must be
// T's own class or one derived from it. An archive exception leaves through LoadBytes to the
// caller, which the refusal tests rely on.
template <typename T>
std::unique_ptr<T> ReadOneOf(const Bytes& bytes, const CRuntimeClass* cls) {
  std::unique_ptr<T> out;
  LoadBytes(bytes, [&](CArchive& ar) {
    out.reset(static_cast<T*>(ar.ReadObject(cls)));
    EXPECT_EQ(ar.GetObjectSchema(), NO_SCHEMA) << "the object's schema leaked out";
  });
  return out;
}

TEST(ArchiveSchema, ReportedOnceThenNoSchema) {
  CArVersioned v;
  v.m_a = 10;
  v.m_b = 20;
  // Storing through a pointer writes the class tag with schema 3 ahead of the fields; calling
  // v.Serialize directly would leave the tag out.
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &v; });
  const auto back = ReadOneOf<CArVersioned>(bytes, RUNTIME_CLASS(CArVersioned));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_seen, 3u);
  EXPECT_EQ(back->m_seenAgain, NO_SCHEMA);
  EXPECT_EQ(back->m_b, 20);
}

TEST(ArchiveSchema, VersionableClassReadsAnOlderSchema) {
  const Bytes old = StreamBuilder().newClass(2, "CArVersioned").d(7).bytes();
  const auto back = ReadOneOf<CArVersioned>(old, RUNTIME_CLASS(CArVersioned));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_seen, 2u);
  EXPECT_EQ(back->m_a, 7);
  EXPECT_EQ(back->m_b, -1);
}

TEST(ArchiveSchema, NonVersionableClassRefusesAnotherSchema) {
  struct Case {
    WORD stored;
    bool accepted;
  };
  // The class has schema 2, so the rows try the exact match, one older, one newer and the largest
  // WORD.
  const Case cases[] = {{2, true}, {1, false}, {3, false}, {0xFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Bytes bytes = StreamBuilder().newClass(c.stored, "CArFixed").w(5).bytes();
    if (c.accepted) {
      const auto back = ReadOneOf<CArFixed>(bytes, RUNTIME_CLASS(CArFixed));
      EXPECT_EQ(back->m_w, 5);
      continue;
    }
    try {
      ReadOneOf<CArFixed>(bytes, RUNTIME_CLASS(CArFixed));
      // ADD_FAILURE records the failure without returning, so the remaining cases still run.
      ADD_FAILURE() << "schema accepted";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
      EXPECT_NE(std::string(e.what()).find("CArFixed"), std::string::npos) << e.what();
    }
  }
}

TEST(ArchiveSchema, SavedAndRestoredAcrossNestedObjects) {
  // The probe's own schema (5, older than its class's 9) must survive the
  // child's read, which sees its own schema (2).
  const Bytes bytes =
      StreamBuilder().newClass(5, "CArProbe").newClass(2, "CArVersioned").d(1).bytes();
  // CArProbe stores no fields of its own, so the child's tag follows the probe's tag at once.
  const auto probe = ReadOneOf<CArProbe>(bytes, RUNTIME_CLASS(CArProbe));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->m_seen, 5u);
  ASSERT_NE(probe->m_child, nullptr);
  EXPECT_EQ(probe->m_child->m_seen, 2u);
}

TEST(ArchiveSchema, DirectSerializeSeesNoSchema) {
  CArVersioned v;
  v.m_a = 1;
  v.m_b = 2;
  const Bytes bytes = StoreBytes([&](CArchive& ar) { v.Serialize(ar); });
  // Two LONG fields of 4 bytes each.
  EXPECT_EQ(bytes.size(), 8u);  // no class tag
  LoadBytes(bytes, [](CArchive& ar) {
    CArVersioned back;
    back.Serialize(ar);
    EXPECT_EQ(back.m_seen, NO_SCHEMA);
    EXPECT_EQ(back.m_b, 2);  // "no schema" reads the current layout
  });
}

TEST(ArchiveSchema, AClassNamedAgainKeepsItsStoredSchemaAndItsCheck) {
  // One new class, then the same class by reference, read each time in
  // another way: the answers must not depend on how often it was named.
  const Bytes bytes = StreamBuilder()
                          .newClass(6, "CArBase")
                          .w(0x8001)
                          .w(0x8001)
                          .w(0x8001)
                          .w(0x8001)
                          .w(0x8001)
                          .bytes();
  // The five references are used up in order: two in the loop, one with no expected class, one
  // without an output argument, and one that must be refused. Adding a read here needs another
  // 0x8001 in the stream.
  LoadBytes(bytes, [](CArchive& ar) {
    UINT schema = 0;
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CArBase), &schema), RUNTIME_CLASS(CArBase));
    EXPECT_EQ(schema, 6u);
    for (int again = 0; again < 2; ++again) {
      // Cleared before each read, so a call that fails to set it cannot pass on the 6 left by the
      // one before.
      schema = 0;
      EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CArBase), &schema), RUNTIME_CLASS(CArBase));
      EXPECT_EQ(schema, 6u) << "the class's own schema is 7";
    }
    schema = 0;
    // A null expected class accepts whichever class the tag names.
    EXPECT_EQ(ar.ReadClass(nullptr, &schema), RUNTIME_CLASS(CArBase));
    EXPECT_EQ(schema, 6u);
    // With no output argument the schema is left in the archive, where GetObjectSchema finds it.
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CArBase)), RUNTIME_CLASS(CArBase));
    EXPECT_EQ(ar.GetObjectSchema(), 6u);
    try {
      // A derived class may stand in for its base but not the reverse, and the check must hold for
      // a class named by reference too.
      ar.ReadClass(RUNTIME_CLASS(CArDerived), &schema);
      ADD_FAILURE() << "a base class read where its derived class was expected";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badClass);
      EXPECT_NE(std::string(e.what()).find("CArDerived"), std::string::npos) << e.what();
    }
  });
}

TEST(ArchiveSchema, BaseClassTagCarriesTheBaseSchema) {
  CArDerived d;
  d.m_own = 11;
  d.m_base = 22;
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &d; });
  const Bytes expected =
      StreamBuilder().newClass(4, "CArDerived").d(11).newClass(7, "CArBase").d(22).bytes();
  // The stream is 37 bytes (16 + 4 for the derived part, 13 + 4 for the base), so the limit of 64
  // cuts nothing off and a mismatch prints as readable hex.
  EXPECT_EQ(Hex(bytes, 64), Hex(expected, 64));

  const auto back = ReadOneOf<CArDerived>(bytes, RUNTIME_CLASS(CArDerived));
  EXPECT_EQ(back->m_ownSeen, 4u);
  EXPECT_EQ(back->m_baseSeen, 7u);
  EXPECT_EQ(back->m_own, 11);
  EXPECT_EQ(back->m_base, 22);

  // An older base schema reaches the base.
  const Bytes older =
      StreamBuilder().newClass(4, "CArDerived").d(1).newClass(6, "CArBase").d(2).bytes();
  EXPECT_EQ(ReadOneOf<CArDerived>(older, RUNTIME_CLASS(CArDerived))->m_baseSeen, 6u);

  // A second object refers to both classes by index.
  CArDerived e;
  const Bytes two = StoreBytes([&](CArchive& ar) { ar << &d << &e; });
  LoadBytes(two, [](CArchive& ar) {
    // Objects come back in stored order, so d has to be read before e, whose tags refer back to
    // the classes that d introduced.
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    std::unique_ptr<CArDerived> second(
        static_cast<CArDerived*>(ar.ReadObject(RUNTIME_CLASS(CArDerived))));
    EXPECT_EQ(second->m_ownSeen, 4u);
    EXPECT_EQ(second->m_baseSeen, 7u);
  });
}

TEST(ArchiveSchema, BaseTagOfAnotherClassIsRefused) {
  const Bytes bytes =
      StreamBuilder().newClass(4, "CArDerived").d(1).newClass(3, "CArVersioned").d(2).bytes();
  try {
    // The outer tag is accepted; the exception comes from SerializeClass inside
    // CArDerived::Serialize, which wants CArBase and finds an unrelated class.
    ReadOneOf<CArDerived>(bytes, RUNTIME_CLASS(CArDerived));
    FAIL() << "wrong base tag accepted";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badClass);
  }
}

}  // namespace

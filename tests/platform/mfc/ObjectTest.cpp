/*
 * Builds a small class tree with the runtime-class macros, then checks the class records by name
 * look-up, creation, kinship and serialisability. The macro inside a class and its IMPLEMENT_
 * partner must be of the same kind, since that pair decides whether objects can be made by name
 * and whether they carry a schema. The name look-up is shared by the tests, so a name registered
 * twice in one of them must still lead the others to the first class.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"

// The classes are outside the unnamed namespace: their archive readers are
// free functions that must be reachable from the archive.
namespace objtest {

// A three-level hierarchy: abstract-ish base, serial middle, serial leaf,
// plus a creatable but not serial sibling.
class VtBase : public CObject {
  // This form gives a class record but no way to create an object, which is why
  // CreateObject("VtBase") is expected to return null.
  DECLARE_DYNAMIC(VtBase)
};
class VtMiddle : public VtBase {
  DECLARE_SERIAL(VtMiddle)
 public:
  int m_value = 1;
};
class VtLeaf : public VtMiddle {
  DECLARE_SERIAL(VtLeaf)
};
class VtSibling : public VtBase {
  DECLARE_DYNCREATE(VtSibling)
};

// The second argument names the base class and so forms the chain IsKindOf climbs; it must agree
// with the C++ base. VERSIONABLE_SCHEMA is a flag or-ed into the schema number, and the record
// keeps both.
IMPLEMENT_DYNAMIC(VtBase, CObject)
IMPLEMENT_SERIAL(VtMiddle, VtBase, VERSIONABLE_SCHEMA | 530)
IMPLEMENT_SERIAL(VtLeaf, VtMiddle, 535)
IMPLEMENT_DYNCREATE(VtSibling, VtBase)

}  // namespace objtest

namespace {

using namespace objtest;

TEST(RuntimeClassTest, ClassesRegisterByName) {
  EXPECT_EQ(CRuntimeClass::FromName("VtBase"), RUNTIME_CLASS(VtBase));
  EXPECT_EQ(CRuntimeClass::FromName("VtLeaf"), RUNTIME_CLASS(VtLeaf));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("VtNoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("vtleaf"), nullptr);  // names are exact
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
  EXPECT_STREQ(RUNTIME_CLASS(VtMiddle)->m_lpszClassName, "VtMiddle");
  EXPECT_EQ(RUNTIME_CLASS(VtMiddle)->m_wSchema, VERSIONABLE_SCHEMA | 530);
  EXPECT_EQ(RUNTIME_CLASS(VtLeaf)->m_nObjectSize, static_cast<int>(sizeof(VtLeaf)));
}

TEST(RuntimeClassTest, DuplicateRegistrationKeepsTheFirstClass) {
  // Static, so the record outlives the test should the look-up hold on to its address. It differs
  // from the real VtLeaf in size, schema and base.
  static const CRuntimeClass impostor = {"VtLeaf", 1, 1, nullptr, RUNTIME_CLASS(CObject)};
  CRuntimeClass::Register(&impostor);
  EXPECT_EQ(CRuntimeClass::FromName("VtLeaf"), RUNTIME_CLASS(VtLeaf));
}

TEST(RuntimeClassTest, CreateByNameMakesTheRightClass) {
  // The caller owns the new object, and it is deleted through its CObject base.
  std::unique_ptr<CObject> leaf(CRuntimeClass::CreateObject("VtLeaf"));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->GetRuntimeClass(), RUNTIME_CLASS(VtLeaf));
  std::unique_ptr<CObject> sibling(RUNTIME_CLASS(VtSibling)->CreateObject());
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(sibling->GetRuntimeClass(), RUNTIME_CLASS(VtSibling));
  // Not creatable, or unknown: null rather than a crash.
  EXPECT_EQ(CRuntimeClass::CreateObject("VtBase"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CObject"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("Nope"), nullptr);
}

// A match needs the asked class to be the object's own or one of its bases. VtSibling and VtMiddle
// share VtBase, yet neither is a kind of the other, and a null class matches nothing.
TEST(RuntimeClassTest, IsKindOfFollowsTheBaseChain) {
  const VtLeaf leaf;
  const VtMiddle middle;
  const VtSibling sibling;
  struct Case {
    const CObject* obj;
    const CRuntimeClass* cls;
    BOOL expected;
  };
  const Case cases[] = {
      {&leaf, RUNTIME_CLASS(VtLeaf), TRUE},     {&leaf, RUNTIME_CLASS(VtMiddle), TRUE},
      {&leaf, RUNTIME_CLASS(VtBase), TRUE},     {&leaf, RUNTIME_CLASS(CObject), TRUE},
      {&leaf, RUNTIME_CLASS(VtSibling), FALSE}, {&middle, RUNTIME_CLASS(VtLeaf), FALSE},
      {&middle, RUNTIME_CLASS(VtBase), TRUE},   {&sibling, RUNTIME_CLASS(VtMiddle), FALSE},
      {&sibling, RUNTIME_CLASS(VtBase), TRUE},  {&leaf, nullptr, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.obj->IsKindOf(c.cls), c.expected)
        << c.obj->GetRuntimeClass()->m_lpszClassName << " kind of "
        << (c.cls ? c.cls->m_lpszClassName : "(null)");
  }
}

TEST(RuntimeClassTest, OnlySerialClassesAreSerializable) {
  EXPECT_TRUE(VtLeaf().IsSerializable());
  EXPECT_TRUE(VtMiddle().IsSerializable());
  EXPECT_FALSE(VtSibling().IsSerializable());  // creatable, but no schema
  struct Plain : CObject {};
  EXPECT_FALSE(Plain().IsSerializable());
  // Without a macro of its own, Plain inherits GetRuntimeClass and reports itself as CObject.
  EXPECT_EQ(Plain().GetRuntimeClass(), RUNTIME_CLASS(CObject));
}

}  // namespace

// Objects and classes in the archive: tags byte for byte, shared and cyclic
// references, class checks on reading, and the big-index escape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/Archive.h"
#include "tests/platform/archive/ArchiveTestClasses.h"
#include "tests/platform/archive/StreamBytes.h"

class CArTiny : public CObject {
  DECLARE_SERIAL(CArTiny)
 public:
  CArTiny() = default;
  explicit CArTiny(BYTE v) : m_v(v) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_v;
    } else {
      ar >> m_v;
    }
  }
  BYTE m_v = 0;
};

class CArTiny2 : public CArTiny {
  DECLARE_SERIAL(CArTiny2)
};

// A family of classes, more of them than a load numbers among the classes
// it meets; each object refers to an earlier one of another class.
class CArKindBase : public CObject {
  DECLARE_SERIAL(CArKindBase)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_n << m_ref;
    } else {
      ar >> m_n;
      m_ref = static_cast<CArKindBase*>(ar.ReadObject(RUNTIME_CLASS(CArKindBase)));
    }
  }
  WORD m_n = 0;
  CArKindBase* m_ref = nullptr;
};

IMPLEMENT_SERIAL(CArTiny, CObject, 1)
IMPLEMENT_SERIAL(CArTiny2, CArTiny, 2)
IMPLEMENT_SERIAL(CArKindBase, CObject, 1)

template <int N>
class CArKind : public CArKindBase {
 public:
  static const CRuntimeClass& Class() {
    static const std::string name = "CArKind" + std::to_string(N);
    static const CRuntimeClass cls = {name.c_str(), sizeof(CArKind), 1, &Create,
                                      RUNTIME_CLASS(CArKindBase)};
    return cls;
  }
  const CRuntimeClass* GetRuntimeClass() const override { return &Class(); }

 private:
  static CObject* Create() { return new CArKind; }
};

constexpr int kKindCount = 300;

// One object of each class, each class registered for reading.
template <int... N>
std::vector<std::unique_ptr<CArKindBase>> OneOfEachKind(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<CArKindBase>> objects;
  (CRuntimeClass::Register(&CArKind<N>::Class()), ...);
  (objects.push_back(std::make_unique<CArKind<N>>()), ...);
  return objects;
}

namespace {

class ArchiveObjects : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(CArNode::s_live, 0) << "nodes leaked or freed twice"; }
};

TEST_F(ArchiveObjects, TagsShareOneIndexSpace) {
  CArTiny a(0xA1), b(0xB2);
  CArTiny2 c;
  c.m_v = 0xC3;
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    ar << &a << &b << &a << static_cast<CObject*>(nullptr) << &c << &b << &c;
  });
  const Bytes expected = StreamBuilder()
                             .newClass(1, "CArTiny")
                             .b(0xA1)  // class 1, object 2
                             .w(0x8001)
                             .b(0xB2)    // known class, object 3
                             .w(0x0002)  // a again
                             .w(0x0000)  // null
                             .newClass(2, "CArTiny2")
                             .b(0xC3)    // class 4, object 5
                             .w(0x0003)  // b again
                             .w(0x0005)  // c again
                             .bytes();
  EXPECT_EQ(Hex(bytes, 100), Hex(expected, 100));

  LoadBytes(bytes, [](CArchive& ar) {
    std::unique_ptr<CObject> a2(ar.ReadObject(nullptr));
    std::unique_ptr<CObject> b2(ar.ReadObject(RUNTIME_CLASS(CArTiny)));
    EXPECT_EQ(ar.ReadObject(nullptr), a2.get());
    EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
    std::unique_ptr<CObject> c2(ar.ReadObject(RUNTIME_CLASS(CArTiny)));  // derived is fine
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CArTiny)), b2.get());
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CArTiny2)), c2.get());
    ASSERT_TRUE(c2->IsKindOf(RUNTIME_CLASS(CArTiny2)));
    EXPECT_EQ(static_cast<CArTiny*>(a2.get())->m_v, 0xA1);
    EXPECT_EQ(static_cast<CArTiny*>(b2.get())->m_v, 0xB2);
    EXPECT_EQ(static_cast<CArTiny*>(c2.get())->m_v, 0xC3);
  });
}

TEST_F(ArchiveObjects, GraphWithSharedAndCyclicLinksReadsBackAsOneGraph) {
  auto root = std::make_unique<CArNode>("root", 1);
  CArNode* x = root->Add(std::make_unique<CArNode>("x", 2));
  CArNode* y = root->Add(std::make_unique<CArNode>("y", 3));
  CArNode* z = x->Add(std::make_unique<CArNode>("z", 4));
  root->m_link = y;        // y is reached twice
  x->m_link = root.get();  // back to an object still being written
  y->m_link = y;           // itself
  z->m_link = x;           // its parent

  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    ar << root.get();
    ar << y;  // written again at the top level: only a reference
  });

  LoadBytes(bytes, [](CArchive& ar) {
    CArNode* read = nullptr;
    ar >> read;
    std::unique_ptr<CArNode> back(read);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_children.size(), 2u);
    CArNode* x2 = back->m_children[0].get();
    CArNode* y2 = back->m_children[1].get();
    ASSERT_EQ(x2->m_children.size(), 1u);
    CArNode* z2 = x2->m_children[0].get();
    EXPECT_TRUE(back->m_name == "root" && x2->m_name == "x" && y2->m_name == "y" &&
                z2->m_name == "z");
    EXPECT_EQ(z2->m_value, 4);
    EXPECT_EQ(back->m_link, y2);
    EXPECT_EQ(x2->m_link, back.get());
    EXPECT_EQ(y2->m_link, y2);
    EXPECT_EQ(z2->m_link, x2);
    CArNode* again = nullptr;
    ar >> again;
    EXPECT_EQ(again, y2);
    EXPECT_EQ(CArNode::s_live, 8);  // the originals and the copies
  });
}

TEST_F(ArchiveObjects, ReadingChecksTheClassOfNewAndKnownObjects) {
  CArNode node("n");
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &node << &node; });
  // A new object of the wrong class is refused before it is made.
  LoadBytes(bytes, [](CArchive& ar) {
    try {
      CArOther* other = nullptr;
      ar >> other;
      FAIL() << "read a CArNode as a CArOther";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badClass);
      EXPECT_NE(std::string(e.what()).find("CArNode"), std::string::npos) << e.what();
    }
  });
  // A known object of the wrong class is refused too.
  LoadBytes(bytes, [](CArchive& ar) {
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    try {
      ar.ReadObject(RUNTIME_CLASS(CArOther));
      FAIL() << "reference to a CArNode read as a CArOther";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
  });
}

// The archive remembers which class it found to be a kind of which: what
// it once accepted must not let a reference or a new object of another
// class through afterwards.
TEST_F(ArchiveObjects, ClassChecksHoldAfterAKindWasAccepted) {
  CArTiny a(0xA1);
  CArTiny2 c;
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    ar << &a << &c;
    for (int i = 0; i < 6; ++i) ar << &a << &c;
    ar << static_cast<CObject*>(nullptr);
    CArTiny later(0x11);
    CArTiny2 later2;
    ar << &later2 << &later;
  });
  struct Case {
    const char* name;
    bool tiny2;                  // the reference is to c, else to a
    const CRuntimeClass* asked;  // the class the reader asks for
    bool accepted;
  };
  const Case cases[] = {
      {"derived as its base", true, RUNTIME_CLASS(CArTiny), true},
      {"base as the derived class", false, RUNTIME_CLASS(CArTiny2), false},
      {"derived as itself", true, RUNTIME_CLASS(CArTiny2), true},
      {"derived as a class it is none of", true, RUNTIME_CLASS(CArOther), false},
      {"base as its own base", false, RUNTIME_CLASS(CObject), true},
      {"derived as its base again", true, RUNTIME_CLASS(CArTiny), true},
  };
  LoadBytes(bytes, [&](CArchive& ar) {
    std::unique_ptr<CObject> a2(ar.ReadObject(RUNTIME_CLASS(CArTiny)));
    std::unique_ptr<CObject> c2(ar.ReadObject(RUNTIME_CLASS(CArTiny)));
    for (const Case& each : cases) {
      SCOPED_TRACE(each.name);
      for (const bool tiny2 : {false, true}) {
        const bool askedHere = tiny2 == each.tiny2;
        // The other reference of the pair is read as its own class.
        const CRuntimeClass* asked =
            askedHere ? each.asked : (tiny2 ? RUNTIME_CLASS(CArTiny2) : RUNTIME_CLASS(CArTiny));
        try {
          CObject* read = ar.ReadObject(asked);
          EXPECT_TRUE(!askedHere || each.accepted) << "accepted";
          EXPECT_EQ(read, tiny2 ? c2.get() : a2.get());
        } catch (const CArchiveException& e) {
          EXPECT_TRUE(askedHere && !each.accepted) << e.what();
          EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        }
      }
    }
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CArTiny2)), nullptr);
    // New objects: a derived one as its base, then a base one as the
    // derived class, which is refused before it is made.
    std::unique_ptr<CObject> later2(ar.ReadObject(RUNTIME_CLASS(CArTiny)));
    EXPECT_TRUE(later2 != nullptr && later2->IsKindOf(RUNTIME_CLASS(CArTiny2)));
    try {
      std::unique_ptr<CObject> later(ar.ReadObject(RUNTIME_CLASS(CArTiny2)));
      FAIL() << "read a CArTiny as a CArTiny2";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
  });
}

// A new object of a class the stream named before is checked against the
// class each read asks for, whatever an earlier object of that class was
// accepted as.
TEST_F(ArchiveObjects, NewObjectsOfAClassReadBeforeAreCheckedForEachClassAsked) {
  enum class Use { plain, owned, ownedExact };
  struct Case {
    const char* name;
    const CRuntimeClass* before;  // the class the object before was read as
    const CRuntimeClass* asked;
    Use use;
    bool accepted;
  };
  const Case cases[] = {
      {"as its base, then as itself", RUNTIME_CLASS(CArTiny), RUNTIME_CLASS(CArTiny2), Use::plain,
       true},
      {"as its base, then as a class it is none of", RUNTIME_CLASS(CArTiny),
       RUNTIME_CLASS(CArOther), Use::plain, false},
      {"as any class, then as a class it is none of", nullptr, RUNTIME_CLASS(CArOther), Use::plain,
       false},
      {"as itself, then as its base's base", RUNTIME_CLASS(CArTiny2), RUNTIME_CLASS(CObject),
       Use::plain, true},
      {"as its base, then owned as its base", RUNTIME_CLASS(CArTiny), RUNTIME_CLASS(CArTiny),
       Use::owned, true},
      {"as its base, then owned as exactly its base", RUNTIME_CLASS(CArTiny),
       RUNTIME_CLASS(CArTiny), Use::ownedExact, false},
      {"as itself, then owned as exactly itself", RUNTIME_CLASS(CArTiny2), RUNTIME_CLASS(CArTiny2),
       Use::ownedExact, true},
  };
  // The first names the class anew, the others by its index.
  CArTiny2 first, second, third;
  third.m_v = 0x33;
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &first << &second << &third; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBytes(bytes, [&](CArchive& ar) {
      std::unique_ptr<CObject> one(ar.ReadObject(RUNTIME_CLASS(CArTiny)));
      std::unique_ptr<CObject> two(ar.ReadObject(c.before));
      try {
        std::unique_ptr<CObject> three(c.use == Use::plain
                                           ? ar.ReadObject(c.asked)
                                           : ar.ReadOwned(c.asked, c.use == Use::ownedExact));
        EXPECT_TRUE(c.accepted) << "accepted";
        ASSERT_NE(three, nullptr);
        EXPECT_EQ(three->GetRuntimeClass(), RUNTIME_CLASS(CArTiny2));
        EXPECT_EQ(static_cast<CArTiny*>(three.get())->m_v, 0x33);
      } catch (const CArchiveException& e) {
        EXPECT_FALSE(c.accepted) << e.what();
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        EXPECT_NE(std::string(e.what()).find("CArTiny2"), std::string::npos) << e.what();
      }
    });
  }
}

TEST_F(ArchiveObjects, ReferencesAreCheckedInALoadOfManyClasses) {
  auto objects = OneOfEachKind(std::make_integer_sequence<int, kKindCount>());
  for (int i = 0; i < kKindCount; ++i) {
    objects[i]->m_n = static_cast<WORD>(i);
    if (i > 0) objects[i]->m_ref = objects[(i * 7) % i].get();
  }
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (const auto& each : objects) ar << each.get();
    // Each again, to be read once as its own class and once as the next.
    for (const auto& each : objects) ar << each.get() << each.get();
  });
  LoadBytes(bytes, [&](CArchive& ar) {
    std::vector<std::unique_ptr<CObject>> read;
    for (int i = 0; i < kKindCount; ++i) {
      read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CArKindBase)));
      ASSERT_EQ(read[i]->GetRuntimeClass(), objects[i]->GetRuntimeClass());
      const auto* node = static_cast<const CArKindBase*>(read[i].get());
      EXPECT_EQ(node->m_n, i);
      EXPECT_EQ(node->m_ref, i > 0 ? read[(i * 7) % i].get() : nullptr) << i;
    }
    for (int i = 0; i < kKindCount; ++i) {
      SCOPED_TRACE(i);
      const CRuntimeClass* own = objects[i]->GetRuntimeClass();
      EXPECT_EQ(ar.ReadObject(own), read[i].get());
      const CRuntimeClass* next = objects[(i + 1) % kKindCount]->GetRuntimeClass();
      try {
        ar.ReadObject(next);
        ADD_FAILURE() << "read a " << own->m_lpszClassName << " as a " << next->m_lpszClassName;
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        EXPECT_NE(std::string(e.what()).find(own->m_lpszClassName), std::string::npos) << e.what();
      }
    }
    const auto live = ar.LiveObjectsAndClasses();
    ASSERT_EQ(live.size(), static_cast<size_t>(kKindCount));
    for (int i = 0; i < kKindCount; ++i) {
      EXPECT_EQ(live[i].object, read[i].get());
      EXPECT_EQ(live[i].cls, objects[i]->GetRuntimeClass()) << i;
    }
  });
}

TEST_F(ArchiveObjects, MappedObjectsCanBeReferredTo) {
  CArNode top("top");
  auto child = std::make_unique<CArNode>("child");
  child->m_link = &top;
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    ar.MapObject(&top);  // takes index 1
    ar << child.get();
  });
  EXPECT_EQ(bytes[0], 0xFF);  // the class comes first: index 2
  LoadBytes(bytes, [](CArchive& ar) {
    CArNode top2("top2");
    ar.MapObject(&top2);
    CArNode* read = nullptr;
    ar >> read;
    std::unique_ptr<CArNode> child2(read);
    ASSERT_NE(child2, nullptr);
    EXPECT_EQ(child2->m_link, &top2);
  });
}

TEST_F(ArchiveObjects, IndicesFrom0x7FFFUseTheBigTag) {
  // Fill the index space up to just below the escape.
  const DWORD filler = 0x7FFD;
  std::vector<CArTiny> pool(filler);
  CArTiny x(1), y(2);
  CArTiny2 z, w;
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (CArTiny& p : pool) ar.MapObject(&p);
    ar << &x  // class 0x7FFE, object 0x7FFF
       << &x  // big object reference
       << &y  // class 0x7FFE still fits the short class tag; object 0x8000
       << &z  // class 0x8001, object 0x8002
       << &w  // big class reference; object 0x8003
       << &w;
  });
  const Bytes expected = StreamBuilder()
                             .newClass(1, "CArTiny")
                             .b(1)
                             .w(0x7FFF)
                             .d(0x7FFF)
                             .w(0xFFFE)
                             .b(2)
                             .newClass(2, "CArTiny2")
                             .b(0)
                             .w(0x7FFF)
                             .d(0x80008001)
                             .b(0)
                             .w(0x7FFF)
                             .d(0x8003)
                             .bytes();
  EXPECT_EQ(Hex(bytes, 100), Hex(expected, 100));

  LoadBytes(bytes, [&](CArchive& ar) {
    for (DWORD i = 0; i < filler; ++i) ar.MapObject(nullptr);
    std::unique_ptr<CObject> x2(ar.ReadObject(nullptr));
    EXPECT_EQ(ar.ReadObject(nullptr), x2.get());
    std::unique_ptr<CObject> y2(ar.ReadObject(RUNTIME_CLASS(CArTiny)));
    std::unique_ptr<CObject> z2(ar.ReadObject(RUNTIME_CLASS(CArTiny2)));
    std::unique_ptr<CObject> w2(ar.ReadObject(RUNTIME_CLASS(CArTiny2)));
    EXPECT_EQ(ar.ReadObject(nullptr), w2.get());
    EXPECT_EQ(static_cast<CArTiny*>(y2.get())->m_v, 2);
    EXPECT_NE(z2, w2);
  });
}

// Tags looked at in place answer what the reads would: a class tag is
// known once a read has resolved it, for that very class only; an object
// tag is short below the big-tag escape.
TEST_F(ArchiveObjects, TagsLookedAtInPlaceAnswerAsTheReads) {
  const Bytes bytes = StreamBuilder()
                          .newClass(1, "CArTiny")
                          .w(0x8001)  // the class again: resolved by its read
                          .w(0x8001)  // looked at below
                          .w(0x0000)
                          .w(0x0001)
                          .w(0x7FFE)
                          .w(0x7FFF)
                          .w(0x8002)
                          .bytes();
  LoadBytes(bytes, [](CArchive& ar) {
    UINT schema = 0;
    const BYTE* at = ar.PeekInPlace(2);
    ASSERT_NE(at, nullptr);
    EXPECT_FALSE(ar.IsKnownClassTagAt(at, RUNTIME_CLASS(CArTiny), schema)) << "a new class";
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CArTiny), &schema), RUNTIME_CLASS(CArTiny));
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CArTiny), &schema), RUNTIME_CLASS(CArTiny));
    at = ar.PeekInPlace(2);
    ASSERT_NE(at, nullptr);
    const struct {
      const char* name;
      const CRuntimeClass* cls;
      bool known;
    } classes[] = {
        {"the class read", RUNTIME_CLASS(CArTiny), true},
        {"a class derived from it", RUNTIME_CLASS(CArTiny2), false},
        {"its base", RUNTIME_CLASS(CObject), false},
    };
    for (const auto& c : classes) {
      SCOPED_TRACE(c.name);
      schema = 0;
      EXPECT_EQ(ar.IsKnownClassTagAt(at, c.cls, schema), c.known);
      EXPECT_EQ(schema, c.known ? 1u : 0u);
    }
    EXPECT_EQ(ar.PeekInPlace(2), at) << "nothing consumed";
    ar.SkipInPlace(2);
    const struct {
      const char* name;
      bool shortTag;
    } objects[] = {
        {"null", true}, {"an object", true}, {"the last short index", true},
        {"the big-tag escape", false}, {"a class", false},
    };
    for (const auto& o : objects) {
      SCOPED_TRACE(o.name);
      at = ar.PeekInPlace(2);
      ASSERT_NE(at, nullptr);
      EXPECT_EQ(CArchive::IsShortObjectTagAt(at), o.shortTag);
      ar.SkipInPlace(2);
    }
  });
}

TEST_F(ArchiveObjects, ObjectsOfClassesThatCannotBeReadBackAreNotStored) {
  class CPlain : public CObject {};  // CObject's run-time class: not serial
  CPlain plain;
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  try {
    ar << &plain;
    FAIL() << "stored an object that could not be read back";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badClass);
  }
  EXPECT_THROW(ar.WriteClass(RUNTIME_CLASS(CObject)), CArchiveException);
}

}  // namespace

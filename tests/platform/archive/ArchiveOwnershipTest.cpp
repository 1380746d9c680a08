// Who owns what a load creates: references, owned elements, adoption at
// the end of a load, and what a failed load hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "tests/platform/archive/StreamBytes.h"

namespace {

int g_items = 0;

}  // namespace

// What the holders below point at. Counts its live instances.
class COwnItem : public CObject {
  DECLARE_SERIAL(COwnItem)
 public:
  COwnItem() { ++g_items; }
  ~COwnItem() override { --g_items; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_fail;
      return;
    }
    ar >> m_fail;
    if (m_fail) AfxThrowArchiveException(CArchiveException::badIndex, "an item that fails");
  }
  BYTE m_fail = 0;
};
IMPLEMENT_SERIAL(COwnItem, CObject, 1)

class COwnDerived : public COwnItem {
  DECLARE_SERIAL(COwnDerived)
};
IMPLEMENT_SERIAL(COwnDerived, COwnItem, 1)

// Reference fields first, then an owned list; reading stops at the first
// failure and the test takes what the archive hands back.
class COwnHolder : public CObject {
  DECLARE_SERIAL(COwnHolder)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(refs.size());
      for (const CObject* r : refs) ar.WriteObject(r);
      ar.WriteCount(owned.size());
      for (const CObject* o : owned) ar.WriteObject(o);
      return;
    }
    const DWORD_PTR r = ar.ReadCount();
    for (DWORD_PTR i = 0; i < r; ++i) refs.push_back(ar.ReadReference(RUNTIME_CLASS(COwnItem)));
    const DWORD_PTR o = ar.ReadCount();
    for (DWORD_PTR i = 0; i < o; ++i) owned.push_back(ar.ReadOwned(RUNTIME_CLASS(COwnItem), exact));
  }
  std::vector<CObject*> refs;
  std::vector<CObject*> owned;
  static BOOL exact;
};
IMPLEMENT_SERIAL(COwnHolder, CObject, 1)
BOOL COwnHolder::exact = FALSE;

namespace {

struct Layout {
  std::vector<int> refs;   // item numbers; -1 for null
  std::vector<int> owned;  // item numbers; -1 for null
  int failing = -1;        // an item whose reading fails
  bool derived = false;    // item 0 is of the derived class
};

struct OwnershipCase {
  const char* name;
  Layout layout;
  bool exact;
  const char* refusal;  // part of the message, or null when the load stands
};

std::vector<BYTE> Write(const Layout& layout) {
  std::vector<std::unique_ptr<COwnItem>> items;
  for (int i = 0; i < 4; ++i)
    items.emplace_back(i == 0 && layout.derived ? new COwnDerived : new COwnItem);
  if (layout.failing >= 0) items[static_cast<size_t>(layout.failing)]->m_fail = 1;
  COwnHolder holder;
  for (int n : layout.refs) holder.refs.push_back(n < 0 ? nullptr : items[static_cast<size_t>(n)].get());
  for (int n : layout.owned)
    holder.owned.push_back(n < 0 ? nullptr : items[static_cast<size_t>(n)].get());
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  holder.Serialize(ar);
  ar.Close();
  return file.Data();
}

TEST(ArchiveOwnership, EachObjectHasOneOwnerAndAFailedLoadFreesAllItMadeOnce) {
  const OwnershipCase cases[] = {
      {"named first, owned later", {{0, 1}, {0, 1}}, false, nullptr},
      {"owned, then named", {{}, {0}}, false, nullptr},
      {"named and never owned", {{0, 1}, {0}}, false, "COwnItem that nothing owns"},
      {"owned twice", {{}, {0, 0}}, false, "COwnItem owned twice"},
      {"named, then owned twice", {{0}, {0, 0}}, false, "COwnItem owned twice"},
      {"an empty owned slot", {{}, {-1}}, false, "missing COwnItem"},
      {"a derived class where only the class itself belongs", {{}, {0}, -1, true}, true,
       "found COwnDerived where COwnItem was expected"},
      {"an owned item fails half read", {{1}, {1, 2}, 2}, false, "an item that fails"},
      {"a named item fails half read", {{0, 2}, {0}, 2}, false, "an item that fails"},
  };
  for (const OwnershipCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_items = 0;
    const std::vector<BYTE> bytes = Write(c.layout);
    ASSERT_EQ(g_items, 0);
    COwnHolder::exact = c.exact;
    std::string message;
    {
      COwnHolder holder;
      CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
      CArchive ar(&file, CArchive::load);
      ar.KeepFailedObjects(TRUE);
      try {
        holder.Serialize(ar);
        ar.CheckAllAdopted();
      } catch (const CArchiveException& e) {
        message = e.what();
      }
      // The holder ends what it owns; the archive hands back the rest.
      for (CObject* o : holder.owned) delete o;
      for (CObject* o : ar.TakeUnadopted()) delete o;
    }
    COwnHolder::exact = FALSE;
    if (c.refusal == nullptr)
      EXPECT_EQ(message, "");
    else
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    EXPECT_EQ(g_items, 0) << "every object made is freed exactly once";
  }
}

}  // namespace

TEST(ArchiveOwnership, AnObjectSomeoneElseDeletedIsNeitherLiveNorHandedBack) {
  // Objects of a damaged stream may end one another before the load is
  // over: what ended is no longer among the load's objects, and the
  // archive hands back only what still exists.
  g_items = 0;
  // Item 0 of the derived class, so that the classes told apart differ.
  const std::vector<BYTE> bytes = Write({{0, 1, 2}, {}, -1, true});
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  COwnHolder holder;
  holder.Serialize(ar);
  ASSERT_EQ(holder.refs.size(), 3u);
  ASSERT_EQ(g_items, 3);
  delete holder.refs[1];
  const std::vector<CObject*> live = ar.LiveObjects();
  EXPECT_EQ(live, (std::vector<CObject*>{holder.refs[0], holder.refs[2]}))
      << "the load's objects, in the order they were made";
  const std::vector<CArchive::LiveObject> withClasses = ar.LiveObjectsAndClasses();
  ASSERT_EQ(withClasses.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(withClasses[i].object, live[i]);
    EXPECT_EQ(withClasses[i].cls, live[i]->GetRuntimeClass());
  }
  for (const size_t room : {size_t{1}, size_t{2}, size_t{64}}) {
    SCOPED_TRACE(room);
    std::vector<CArchive::LiveObject> pieces(room);
    std::vector<CObject*> inPieces;
    size_t next = 0;
    while (const size_t given = ar.LiveObjectsAndClasses(&next, pieces.data(), room)) {
      ASSERT_LE(given, room);
      for (size_t i = 0; i < given; ++i) {
        EXPECT_EQ(pieces[i].cls, pieces[i].object->GetRuntimeClass());
        inPieces.push_back(pieces[i].object);
      }
    }
    EXPECT_EQ(inPieces, live) << "taken a piece at a time, the same objects in the same order";
  }
  EXPECT_THROW(ar.CheckAllAdopted(), CArchiveException);
  const std::vector<CObject*> back = ar.TakeUnadopted();
  EXPECT_EQ(back, (std::vector<CObject*>{holder.refs[2], holder.refs[0]}));
  for (CObject* o : back) delete o;
  EXPECT_EQ(g_items, 0);
}

TEST(ArchiveOwnership, TheWalkInPlaceGivesTheLiveObjectsTheirClassesAndNumbers) {
  // A pass over the load's objects walks the archive's entries where they
  // lie: the same objects in the same order as the list, each with its
  // class and the number its class has in this load; once something ended
  // it takes the list's way, without numbers.
  g_items = 0;
  const std::vector<BYTE> bytes = Write({{0, 1, 2, 3}, {}, -1, true});
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  COwnHolder holder;
  holder.Serialize(ar);
  ASSERT_EQ(g_items, 4);
  struct Given {
    CObject* object;
    const CRuntimeClass* cls;
    size_t number;
  };
  auto walk = [&ar](std::vector<const void*>* toldAhead) {
    std::vector<Given> given;
    ar.ForEachLiveObject(
        [&](CObject* object, const CRuntimeClass* cls, size_t number) {
          given.push_back({object, cls, number});
        },
        [&](const void* address, size_t) {
          if (toldAhead != nullptr) toldAhead->push_back(address);
        },
        1);
    return given;
  };
  // Entered by hand, not made by the load: never among its objects.
  COwnItem entered;
  enum Phase { nothingElse, anObjectEntered, afterAnEnd };
  for (const Phase phase : {nothingElse, anObjectEntered, afterAnEnd}) {
    SCOPED_TRACE(phase);
    if (phase == anObjectEntered) ar.MapObject(&entered);
    if (phase == afterAnEnd) {
      delete holder.refs[2];
      holder.refs[2] = nullptr;
    }
    std::vector<const void*> toldAhead;
    const std::vector<Given> given = walk(&toldAhead);
    const std::vector<CArchive::LiveObject> listed = ar.LiveObjectsAndClasses();
    ASSERT_EQ(given.size(), listed.size());
    for (size_t i = 0; i < given.size(); ++i) {
      EXPECT_EQ(given[i].object, listed[i].object);
      EXPECT_EQ(given[i].cls, listed[i].cls);
      EXPECT_EQ(given[i].cls, given[i].object->GetRuntimeClass());
      if (phase == afterAnEnd) {
        EXPECT_EQ(given[i].number, CArchive::kUnnumbered);
        continue;
      }
      ASSERT_NE(given[i].number, CArchive::kUnnumbered);
      EXPECT_EQ(ar.KindClass(given[i].number), given[i].cls);
      // Told ahead one entry before its turn: each object's entry follows
      // another (its class's or an earlier object's).
      EXPECT_NE(std::find(toldAhead.begin(), toldAhead.end(), given[i].object), toldAhead.end());
    }
    if (phase != afterAnEnd) {
      ASSERT_EQ(given.size(), 4u);
      EXPECT_NE(given[0].number, given[1].number) << "two classes, two numbers";
      EXPECT_EQ(given[1].number, given[3].number) << "one class, one number";
      EXPECT_EQ(ar.KindClass(CArchive::kUnnumbered), nullptr);
    } else {
      EXPECT_EQ(given.size(), 3u);
    }
  }
  for (CObject* o : holder.refs) ASSERT_TRUE(o == nullptr || ar.AdoptObject(o));
  ar.CheckAllAdopted();
  for (CObject* o : holder.refs) delete o;
  EXPECT_EQ(g_items, 1) << "only the one entered by hand";
}

// Held by its users (as a point is by what meets there): it leaves itself
// to them once read, after a reference of its own, or its reader does.
class CUsedItem : public COwnItem {
  DECLARE_SERIAL(CUsedItem)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_leaveItself << m_ownerRequired;
      ar.WriteObject(nullptr);
      return;
    }
    ar >> m_leaveItself >> m_ownerRequired;
    // The last read is then another's: the archive finds this one as the
    // object being read.
    EXPECT_EQ(ar.ReadReference(RUNTIME_CLASS(COwnItem)), nullptr);
    if (m_leaveItself) ar.LeaveToUsers(this, m_ownerRequired);
  }
  BYTE m_leaveItself = 0;
  BYTE m_ownerRequired = 0;
};
IMPLEMENT_SERIAL(CUsedItem, COwnItem, 1)

TEST(ArchiveOwnership, AnObjectLeftToItsUsersNeedsAnOwnerOnlyWhenItSaysSo) {
  enum class Reader { keeps, leaves, adopts };
  struct Case {
    const char* name;
    bool leavesItself;
    bool ownerRequired;
    Reader reader;  // what the reader does right after reading it
    bool refused;   // the load ends as a damaged one
    size_t handedBack;
  };
  const Case cases[] = {
      {"left by itself, no owner needed", true, false, Reader::keeps, false, 0},
      {"left by itself, an owner needed", true, true, Reader::keeps, true, 0},
      {"left by itself, then adopted", true, true, Reader::adopts, false, 0},
      {"left by its reader, no owner needed", false, false, Reader::leaves, false, 0},
      {"left by its reader, an owner needed", false, true, Reader::leaves, true, 0},
      {"neither left nor adopted", false, false, Reader::keeps, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
      CUsedItem written;
      written.m_leaveItself = c.leavesItself;
      written.m_ownerRequired = c.ownerRequired;
      ar << &written;
    });
    g_items = 0;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CObject* item = ar.ReadReference(RUNTIME_CLASS(CUsedItem));
    ASSERT_NE(item, nullptr);
    if (c.reader == Reader::leaves) ar.LeaveToUsers(item, c.ownerRequired);
    if (c.reader == Reader::adopts) EXPECT_TRUE(ar.AdoptObject(item));
    bool refused = false;
    try {
      ar.CheckAllAdopted();
    } catch (const CArchiveException& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find("CUsedItem that nothing owns"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(refused, c.refused);
    const std::vector<CObject*> back = ar.TakeUnadopted();
    EXPECT_EQ(back.size(), c.handedBack);
    // What is not handed back is its users' (here the test's).
    if (back.empty()) delete item;
    for (CObject* o : back) delete o;
    EXPECT_EQ(g_items, 0);
  }
}

TEST(ArchiveOwnership, DeleteEachOnceSkipsWhatAnEarlierDeletionEnded) {
  // As objects a failed read left: the first ends the second on its way.
  struct Ending : CObject {
    CObject* also = nullptr;
    ~Ending() override { delete also; }
  };
  g_items = 0;
  auto* second = new COwnItem;
  auto* first = new Ending;
  first->also = second;
  std::vector<std::unique_ptr<CObject>> objects;
  objects.emplace_back(first);
  objects.emplace_back(second);
  objects.emplace_back(new COwnItem);
  vl_detail::DeleteEachOnce(objects);
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(g_items, 0);
}

TEST(ArchiveOwnership, AdoptionAndLivenessFollowWhatStillExists) {
  // Owners mostly adopt what they have just read; the archive must still
  // see that the object read last, or an earlier one, has ended since.
  struct Case {
    const char* name;
    size_t item;   // of the three read by reference, in order
    bool deleted;  // ended by someone before the question
  };
  const Case cases[] = {
      {"the object read last", 2, false},
      {"the object read last, ended", 2, true},
      {"an earlier object", 0, false},
      {"an earlier object, ended", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_items = 0;
    const std::vector<BYTE> bytes = Write({{0, 1, 2}, {}});
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    COwnHolder holder;
    holder.Serialize(ar);
    ASSERT_EQ(holder.refs.size(), 3u);
    CObject* item = holder.refs[c.item];
    if (c.deleted) delete item;
    EXPECT_EQ(ar.IsLiveObject(item) != FALSE, !c.deleted);
    EXPECT_EQ(ar.AdoptObject(item) != FALSE, !c.deleted);
    EXPECT_EQ(ar.IsAdopted(item) != FALSE, !c.deleted);
    EXPECT_FALSE(ar.AdoptObject(item)) << "never a second owner";
    if (!c.deleted) delete item;
    for (CObject* o : ar.TakeUnadopted()) delete o;
    EXPECT_EQ(g_items, 0);
  }
}

// Lives in one place only: every new one takes the address the last had,
// as a heap hands a freed block straight back out.
class CSameSpotItem : public CObject {
  DECLARE_SERIAL(CSameSpotItem)
 public:
  static void* operator new(size_t size) {
    EXPECT_LE(size, sizeof(s_spot));
    return s_spot;
  }
  static void operator delete(void*) {}
  void Serialize(CArchive&) override {}
  alignas(16) static unsigned char s_spot[64];
};
IMPLEMENT_SERIAL(CSameSpotItem, CObject, 1)
alignas(16) unsigned char CSameSpotItem::s_spot[64];

// Reads two items by reference; the first is freed before the second is
// read, which takes its address.
class CSameSpotHolder : public CObject {
  DECLARE_SERIAL(CSameSpotHolder)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      CSameSpotItem first;  // only its class is written: two new objects
      ar.WriteObject(&first);
      CSameSpotItem second;
      ar.WriteObject(&second);
      return;
    }
    first = ar.ReadReference(RUNTIME_CLASS(CSameSpotItem));
    delete first;
    second = ar.ReadReference(RUNTIME_CLASS(CSameSpotItem));
  }
  CObject* first = nullptr;
  CObject* second = nullptr;
};
IMPLEMENT_SERIAL(CSameSpotHolder, CObject, 1)

// What a holder of the class writes of itself.
template <class Holder>
std::vector<BYTE> Written() {
  CMemFile out;
  CArchive ar(&out, CArchive::store);
  Holder holder;
  holder.Serialize(ar);
  ar.Close();
  return out.Data();
}

TEST(ArchiveOwnership, AnAddressUsedAgainNamesOnlyWhatNowLivesThere) {
  const std::vector<BYTE> bytes = Written<CSameSpotHolder>();
  {
    // The load's second object took the first one's place: that is the one
    // alive, and the only one an owner may take.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CSameSpotHolder holder;
    holder.Serialize(ar);
    ASSERT_EQ(holder.first, holder.second);
    EXPECT_TRUE(ar.IsLiveObject(holder.second));
    EXPECT_EQ(ar.LiveObjects(), std::vector<CObject*>{holder.second});
    EXPECT_TRUE(ar.AdoptObject(holder.second));
    ar.CheckAllAdopted();
    delete holder.second;
  }
  {
    // The place taken by an object of no load: no object of this one.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CSameSpotHolder holder;
    holder.Serialize(ar);
    delete holder.second;
    auto* stranger = new CSameSpotItem;
    EXPECT_FALSE(ar.IsLiveObject(stranger));
    EXPECT_FALSE(ar.AdoptObject(stranger));
    EXPECT_TRUE(ar.LiveObjects().empty());
    EXPECT_TRUE(ar.TakeUnadopted().empty()) << "both ended: nothing to hand back";
    delete stranger;
  }
}

// Reads many items by reference and frees some of them as soon as they are
// read, so that ends come both before and after a large load starts marking
// its addresses.
class CManyHolder : public CObject {
  DECLARE_SERIAL(CManyHolder)
 public:
  static constexpr int kItems = 9000;
  static bool Freed(int i) { return i % 997 == 5; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      std::vector<std::unique_ptr<COwnItem>> written;
      ar.WriteCount(kItems);
      for (int i = 0; i < kItems; ++i) {
        written.push_back(std::make_unique<COwnItem>());
        ar.WriteObject(written.back().get());
      }
      return;
    }
    const DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) {
      CObject* item = ar.ReadReference(RUNTIME_CLASS(COwnItem));
      freed.push_back(Freed(static_cast<int>(i)) ? item : nullptr);
      if (freed.back() != nullptr) delete item;
      items.push_back(item);
    }
  }
  std::vector<CObject*> items;
  std::vector<CObject*> freed;  // freed items by place, else null
};
IMPLEMENT_SERIAL(CManyHolder, CObject, 1)

TEST(ArchiveOwnership, ALargeLoadKnowsWhatLivesBeforeAndAfterItsAddressesAreMarked) {
  const std::vector<BYTE> bytes = Written<CManyHolder>();
  g_items = 0;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CManyHolder holder;
  holder.Serialize(ar);
  // One more freed after the read, from each end of the load.
  delete holder.items[1];
  holder.freed[1] = holder.items[1];
  delete holder.items[CManyHolder::kItems - 2];
  holder.freed[CManyHolder::kItems - 2] = holder.items[CManyHolder::kItems - 2];
  std::vector<CObject*> live;
  for (int i = 0; i < CManyHolder::kItems; ++i) {
    const bool gone = holder.freed[static_cast<size_t>(i)] != nullptr;
    CObject* item = holder.items[static_cast<size_t>(i)];
    // A freed item's address may hold a later one of this load.
    const bool reused = gone && std::count(holder.items.begin() + i + 1, holder.items.end(), item) > 0;
    if (!gone) live.push_back(item);
    if (!reused) EXPECT_EQ(ar.IsLiveObject(item) != FALSE, !gone) << "item " << i;
  }
  EXPECT_EQ(ar.LiveObjects(), live);
  for (CObject* item : live) ASSERT_TRUE(ar.AdoptObject(item));
  ar.CheckAllAdopted();
  EXPECT_TRUE(ar.TakeUnadopted().empty());
  for (CObject* item : live) delete item;
  EXPECT_EQ(g_items, 0);
}

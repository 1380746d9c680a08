// The document's net registry: it follows the nets however they change,
// and the allocators answering from it give what a temporary index over
// every net gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/StatusBar.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNameIndex.h"
#include "sheet/NetNumberIndex.h"
#include "sheet/NetRegistry.h"

namespace {

using Channel = CNetRegistry::Channel;

// Each test gets a fresh document, made active in a headless shell. The helpers ask it for numbers
// and names in two ways, with a temporary index in place and without one, so the registry's
// answers can be checked against the index's.
class NetRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    m_shell.SetStatusBar(&m_bar);
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_doc->ClearDesign();
  }
  void TearDown() override {
    // The document goes first, while the shell services are still installed and the points its
    // nets list still exist. The points follow, and the previous services come back last.
    m_doc.reset();
    m_points.clear();
    SetShellServices(m_previous);
  }

  CPardoDoc& Doc() { return *m_doc; }
  CNetRegistry& Registry() { return m_doc->GetNetRegistry(); }

  // The local net is just a template: the document keeps a net of its own and returns it, so tests
  // must work with the returned pointer. Each requested point is a new one owned by the fixture.
  CNet* AddNet(int number, const char* name, int points = 0) {
    CNet net;
    net.SetNumber(number);
    net.SetName(name);
    CNet* added = Doc().AddNet(net);
    for (int i = 0; i < points; ++i) added->AddConnection(Point(), TRUE);
    return added;
  }
  // The fixture keeps ownership and hands out a raw pointer. Growth of the vector moves the owning
  // pointers, not the points, so pointers handed out earlier stay valid.
  CConnection* Point() {
    m_points.emplace_back(new CConnection);
    return m_points.back().get();
  }
  // Orders by address, for comparisons where the order of the nets does not matter. A net listed
  // twice stays twice and still makes the comparison fail.
  static std::vector<CNet*> Sorted(std::vector<CNet*> nets) {
    std::sort(nets.begin(), nets.end());
    return nets;
  }
  static std::vector<CNet*> Listed(std::span<CNet* const> nets) {
    return std::vector<CNet*>(nets.begin(), nets.end());
  }

  // NewNetNumber as a temporary index answers it, the document's hint put
  // back as it was.
  int NumberByIndex(int requested, int hint, int& hintAfter) {
    const int before = Doc().m_nNetNumberHint;
    int result = 0;
    {
      // The index lives just for this block, so it is in place during the call and gone before a
      // registry query, which expects m_pNetNumberIndex to be null.
      CNetNumberIndex numbers(&Doc());
      result = Doc().NewNetNumber(requested, hint);
    }
    hintAfter = Doc().m_nNetNumberHint;
    // Putting the hint back lets the second way start from the same state as the first.
    Doc().m_nNetNumberHint = before;
    return result;
  }
  int NumberByRegistry(int requested, int hint, int& hintAfter) {
    const int before = Doc().m_nNetNumberHint;
    EXPECT_EQ(Doc().m_pNetNumberIndex, nullptr);
    const int result = Doc().NewNetNumber(requested, hint);
    hintAfter = Doc().m_nNetNumberHint;
    Doc().m_nNetNumberHint = before;
    return result;
  }
  CString NameByIndex(int& counter) {
    // The return value is computed before this local index is destroyed, so the name is still
    // chosen with the index in place.
    CNetNameIndex names(&Doc());
    return Doc().NewAutoNetName(counter);
  }
  CString NameByRegistry(int& counter) {
    EXPECT_EQ(Doc().m_pNetNameIndex, nullptr);
    return Doc().NewAutoNetName(counter);
  }
  // Both ways agree on the number, the hint, the name and the counter.
  void ExpectSameAllocations(int requested, int hint, int counter, const char* where) {
    SCOPED_TRACE(where);
    int hintByIndex = 0, hintByRegistry = 0;
    // The compiler may evaluate the two arguments in either order. That does no harm, since each
    // helper restores the document's hint and writes its own output variable.
    EXPECT_EQ(NumberByRegistry(requested, hint, hintByRegistry),
              NumberByIndex(requested, hint, hintByIndex))
        << "requested " << requested << " hint " << hint;
    EXPECT_EQ(hintByRegistry, hintByIndex);
    // Each way gets its own copy of the counter, because the call takes it by reference and may
    // move it on. The final values are compared as well as the names.
    int counterByIndex = counter, counterByRegistry = counter;
    EXPECT_EQ(NameByRegistry(counterByRegistry), NameByIndex(counterByIndex))
        << "counter " << counter;
    EXPECT_EQ(counterByRegistry, counterByIndex);
  }
  // FindNetByNumber against the scan in the document's order.
  void ExpectFindByNumberAsScan(int number) {
    // The scan stops at the first match, so of several nets sharing a number the earliest in the
    // document is expected, and null when no net has it.
    CNet* scanned = nullptr;
    for (int i = 0; i < Doc().GetNetCount() && scanned == nullptr; ++i)
      if (Doc().GetNet(i)->GetNumber() == number) scanned = Doc().GetNet(i);
    EXPECT_EQ(Doc().FindNetByNumber(number), scanned) << "number " << number;
  }

  CRecordingStatusBar m_bar;
  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::vector<CConnectionPtr> m_points;
  std::unique_ptr<CPardoDoc> m_doc;
};

TEST_F(NetRegistryTest, FollowsNamesAndNumbersSetDirectlyOnTheNets) {
  CNet* a = AddNet(3, "$$0000");
  CNet* b = AddNet(4, "CLK");
  EXPECT_EQ(a->GetRegistry(), &Registry());
  EXPECT_EQ(Registry().GetCount(), 2);
  a->SetName("DATA");
  a->SetNumber(9);
  EXPECT_FALSE(Registry().IsNameUsed("$$0000"));
  EXPECT_TRUE(Registry().IsNameUsed("DATA"));
  EXPECT_FALSE(Registry().IsNumberUsed(3));
  EXPECT_TRUE(Registry().IsNumberUsed(9));
  int counter = 0;
  // Renaming the first net to DATA freed "$$0000", and renumbering it from 3 to 9 freed 3, so both
  // can be given out again.
  EXPECT_EQ(Doc().NewAutoNetName(counter), "$$0000");
  EXPECT_EQ(Doc().NewNetNumber(3, -1), 3);

  // Names compare exactly; a name two nets hold stays held until both go.
  b->SetName("DATA");
  EXPECT_FALSE(Registry().IsNameUsed("CLK"));
  EXPECT_FALSE(Registry().IsNameUsed("data"));
  a->SetName("A");
  EXPECT_TRUE(Registry().IsNameUsed("DATA"));
  b->SetName("B");
  EXPECT_FALSE(Registry().IsNameUsed("DATA"));

  EXPECT_FALSE(Registry().HasSharedNumbers());
  b->SetNumber(9);
  EXPECT_TRUE(Registry().HasSharedNumbers());
  EXPECT_EQ(Sorted(Listed(Registry().NetsNumbered(9))), Sorted({a, b}));
  // Shared: the first in the document's order.
  EXPECT_EQ(Doc().FindNetByNumber(9), a);
  // Once this net moves to 1, the other holds 9 alone: the number is no longer shared and the
  // lookup must pass on to the remaining net.
  a->SetNumber(1);
  EXPECT_FALSE(Registry().HasSharedNumbers());
  EXPECT_EQ(Doc().FindNetByNumber(9), b);
  EXPECT_EQ(Doc().FindNetByNumber(1), a);
  EXPECT_EQ(Doc().FindNetByNumber(4), nullptr);
}

TEST_F(NetRegistryTest, AnAutomaticNameTwoNetsHoldStaysHeldUntilBothGo) {
  CNet* a = AddNet(0, "$$0002");
  CNet* b = AddNet(1, "$$0002");
  AddNet(2, "$$0003");
  a->SetName("$$0002");  // unchanged: nothing counted twice
  a->SetName("CLK");
  EXPECT_TRUE(Registry().IsNameUsed("$$0002"));
  int counter = 2;
  // From 2 the search passes "$$0002", still held by the second net, and "$$0003", held by the
  // third, and so ends at "$$0004".
  EXPECT_EQ(Doc().NewAutoNetName(counter), "$$0004");
  b->SetName("$$0004");
  EXPECT_FALSE(Registry().IsNameUsed("$$0002"));
  counter = 2;
  EXPECT_EQ(Doc().NewAutoNetName(counter), "$$0002");
  // Names that only look automatic are plain names.
  for (const char* name : {"$$002", "$$00002", "$$-0", "$$-0002"}) {
    a->SetName(name);
    EXPECT_TRUE(Registry().IsNameUsed(name)) << name;
    counter = 2;
    EXPECT_EQ(Doc().NewAutoNetName(counter), "$$0002") << name;
  }
  // The loop's last pass left this net named "$$-0002", which must now be released. A width of
  // four counts the sign, so -2 formatted with %04d gives "-002", and "$$-002" has the automatic
  // form while "$$-0002" does not.
  a->SetName("$$-002");
  EXPECT_TRUE(Registry().IsNameUsed("$$-002"));
  EXPECT_FALSE(Registry().IsNameUsed("$$-0002"));
}

TEST_F(NetRegistryTest, FreeStandingNetsAndCopiesStayOutside) {
  CNet templ;
  templ.SetNumber(5);
  templ.SetName("$$0000");
  EXPECT_EQ(templ.GetRegistry(), nullptr);
  EXPECT_FALSE(Registry().IsNumberUsed(5));
  CNet* added = Doc().AddNet(templ);
  EXPECT_TRUE(Registry().Holds(added));
  EXPECT_FALSE(Registry().Holds(&templ));
  // Changing the template afterwards tells nobody.
  templ.SetName("$$0001");
  EXPECT_TRUE(Registry().IsNameUsed("$$0000"));
  EXPECT_FALSE(Registry().IsNameUsed("$$0001"));
  // Copying a net the registry holds must not enter the copy, so the count stays at one.
  const CNet copy(*added, FALSE);
  EXPECT_EQ(copy.GetRegistry(), nullptr);
  EXPECT_EQ(Registry().GetCount(), 1);
}

TEST_F(NetRegistryTest, DeletedNetsLeaveIt) {
  CNet* kept = AddNet(0, "$$0000", 1);
  AddNet(1, "$$0001", 1);
  AddNet(1, "SHARED", 1);
  AddNet(2, "EMPTY");
  // Two nets carry number 1, "$$0001" and "SHARED", and both go, leaving two of the four. The
  // single point given to the others keeps them apart from "EMPTY", which DeleteEmptyNets removes
  // next.
  Doc().DeleteNetsWithNumber(1);
  EXPECT_EQ(Registry().GetCount(), 2);
  EXPECT_FALSE(Registry().IsNumberUsed(1));
  EXPECT_FALSE(Registry().IsNameUsed("SHARED"));
  int counter = 0;
  EXPECT_EQ(Doc().NewAutoNetName(counter), "$$0001");
  Doc().DeleteEmptyNets();
  EXPECT_EQ(Registry().GetCount(), 1);
  EXPECT_FALSE(Registry().IsNumberUsed(2));
  // The channel has not been read until now, so the three deleted nets were once pending on it.
  // Just the surviving net may come out, or the caller would get pointers to deleted nets.
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{kept});
  Doc().ClearDesign();
  EXPECT_EQ(Registry().GetCount(), 0);
  EXPECT_FALSE(Registry().IsNumberUsed(0));
  EXPECT_FALSE(Registry().IsNameUsed("$$0000"));
  // This channel was never read before the clear, so the surviving net was still pending on it and
  // must have been dropped.
  EXPECT_TRUE(Registry().TakeChanged(CNetRegistry::kEmptying).empty());
  EXPECT_EQ(Doc().NewNetNumber(-1, -1), 0);
}

TEST_F(NetRegistryTest, ChannelsCollectTheNetsWhosePointsChanged) {
  CNet* a = AddNet(0, "A");
  CNet* b = AddNet(1, "B");
  // New nets count as changed on both channels.
  EXPECT_EQ(Sorted(Registry().TakeChanged(CNetRegistry::kNaming)), Sorted({a, b}));
  // Taking the changed nets empties that channel, so a second take at once yields nothing, while
  // the other channel keeps its own list.
  EXPECT_TRUE(Registry().TakeChanged(CNetRegistry::kNaming).empty());
  EXPECT_EQ(Sorted(Registry().TakeChanged(CNetRegistry::kEmptying)), Sorted({a, b}));

  // A name change counts for the naming only; a number change for neither.
  a->SetName("A2");
  a->SetNumber(7);
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{a});
  EXPECT_TRUE(Registry().TakeChanged(CNetRegistry::kEmptying).empty());

  CConnection* p = Point();
  CConnection* q = Point();
  a->AddConnection(p, TRUE);
  a->AddConnection(p, TRUE);  // listed already
  a->AddConnection(q, TRUE);
  // Three calls, one of them for a point already listed, still give a single entry for the net.
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{a});
  // The other channel still has it, once.
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kEmptying), std::vector<CNet*>{a});

  a->MoveConnection(p, b);
  EXPECT_EQ(Sorted(Registry().TakeChanged(CNetRegistry::kNaming)), Sorted({a, b}));
  // A filter that keeps every point changes nothing and must not mark the net. The next one drops
  // the point moved here and must.
  b->KeepConnections([](const CConnection*) { return true; });
  EXPECT_TRUE(Registry().TakeChanged(CNetRegistry::kNaming).empty());
  b->KeepConnections([](const CConnection*) { return false; });
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{b});
  b->AddConnection(p, TRUE);
  // The result is dropped on purpose: it clears the mark left by adding the point, so the next
  // check sees the removal alone.
  Registry().TakeChanged(CNetRegistry::kNaming);
  b->RemoveConnectionAt(0);
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{b});
  a->RemoveConnection(q);
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{a});
  a->AddConnection(q, TRUE);
  a->MergeInto(b, &Doc());
  // The first net is already marked by the point added just before, so it is the second net's
  // entry that shows the merge reporting its target.
  EXPECT_EQ(Sorted(Registry().TakeChanged(CNetRegistry::kNaming)), Sorted({a, b}));
  b->Clear();
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{b});
  // Clear gives up the net's name and number, yet the net stays registered, as the channel checks
  // below show.
  EXPECT_FALSE(Registry().IsNameUsed("B"));
  EXPECT_FALSE(Registry().IsNumberUsed(1));

  // A released net leaves every channel; the others stay.
  Registry().MarkAllChanged();
  Doc().DeleteNetsWithNumber(7);
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kNaming), std::vector<CNet*>{b});
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kEmptying), std::vector<CNet*>{b});
}

// The two lists may differ in length. A net without an entry gets number -1 or an empty name, so a
// case can exercise numbers or names alone.
struct AllocationCase {
  const char* what;
  std::vector<int> numbers;
  std::vector<const char*> names;  // net i gets names[i] (numbers[i] when there)
  int requested;
  int hint;
  int counter;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class AllocationTest : public NetRegistryTest,
                       public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(AllocationTest, GivesWhatATemporaryIndexGives) {
  const AllocationCase& c = GetParam();
  // The longer list sets the number of nets: numbers {1, 2, 4} with two names give three nets, the
  // last one unnamed.
  const size_t count = std::max(c.numbers.size(), c.names.size());
  for (size_t i = 0; i < count; ++i)
    AddNet(i < c.numbers.size() ? c.numbers[i] : -1, i < c.names.size() ? c.names[i] : "");
  ExpectSameAllocations(c.requested, c.hint, c.counter, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocationTest,
    ::testing::Values(
        AllocationCase{"empty design", {}, {}, -1, -1, 0},
        AllocationCase{"gap above hint", {1, 2, 4}, {"$$0000", "$$0002"}, -1, 0, 0},
        AllocationCase{"hint skips lower gaps", {1, 5, 6}, {"$$0001"}, -1, 4, 1},
        AllocationCase{"free request", {1, 2, 4}, {}, 3, 0, 0},
        AllocationCase{"taken request searches from hint", {1, 2, 4}, {}, 2, 1, 0},
        AllocationCase{"negative request", {0, 1}, {}, -5, -1, 0},
        AllocationCase{"negative numbers do not count", {-1, -1, -2, 0}, {}, -1, -1, 0},
        AllocationCase{"hint at the largest value", {0, 1, INT_MAX}, {}, -1, INT_MAX, 0},
        AllocationCase{"top taken goes on from 0", {INT_MAX, 0, 1}, {}, -1, INT_MAX - 1, 0},
        AllocationCase{"hint below a dense run", {0, 1, 2, 3, 4, 5}, {}, -1, 2, 0},
        AllocationCase{"names that only look automatic",
                       {},
                       {"$$1", "$$00000", "$$0000 ", "$$-000", "$$0001"},
                       -1,
                       -1,
                       0},
        AllocationCase{"five digits", {}, {"$$9999", "$$10000", "$$10002"}, -1, -1, 9999},
        AllocationCase{"negative counter", {}, {"$$-001", "$$0000"}, -1, -1, -2},
        AllocationCase{"labels and empties", {}, {"", "CLK", "$$0000", "$$0001"}, -1, -1, 0}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Test names may not hold spaces or punctuation, so "empty design" becomes "empty_design".
      // Descriptions must still differ after this, as names within a suite have to be unique.
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST_F(NetRegistryTest, AllocationsAndLookupsMatchTheIndexesThroughRandomEdits) {
  // The fixed seed lets a failing step be repeated with the same build.
  std::mt19937 random(4711u);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // The small ranges make nets share names often. The forms are four-digit automatic names, plain
  // names, unpadded look-alikes such as "$$7", and the empty name.
  const auto someName = [&]() {
    CString name;
    switch (pick(4)) {
      case 0:
        name.Format("$$%04d", pick(60));
        break;
      case 1:
        name.Format("N%d", pick(10));
        break;
      case 2:
        name.Format("$$%d", pick(20));
        break;
      default:
        break;  // empty
    }
    return name;
  };
  for (int step = 0; step < 600; ++step) {
    // Of ten equally likely values, 0 to 3 add a net, 4 and 5 rename one, 6 and 7 renumber one, 8
    // deletes by number and 9 clears a net. With no net to pick, the step adds one.
    const int what = pick(10);
    CNet* net = Doc().GetNetCount() > 0 ? Doc().GetNet(pick(Doc().GetNetCount())) : nullptr;
    if (what < 4 || net == nullptr) {
      CNet templ;
      // Gives -2 to 77, so negative numbers and shared numbers both turn up.
      templ.SetNumber(pick(80) - 2);
      templ.SetName(someName());
      // The point keeps the new net from counting as empty, so a later DeleteEmptyNets removes
      // just the net cleared in that step.
      Doc().AddNet(templ)->AddConnection(Point(), TRUE);
    } else if (what < 6) {
      net->SetName(someName());
    } else if (what < 8) {
      net->SetNumber(pick(80) - 2);
    } else if (what < 9) {
      // This takes every net sharing the number, so one step may remove several.
      Doc().DeleteNetsWithNumber(net->GetNumber());
    } else {
      net->Clear();
      Doc().DeleteEmptyNets();
    }
    ASSERT_EQ(Registry().GetCount(), Doc().GetNetCount());
    // Requests and hints run from -2 to 79 and counters from 0 to 61, slightly past the highest
    // numbers and automatic names in use, so searches also start above them.
    ExpectSameAllocations(pick(82) - 2, pick(82) - 2, pick(62), "random");
    ExpectSameAllocations(-1, -1, 0, "from nothing");
    for (int number = -2; number < 80; number += 1 + pick(4)) ExpectFindByNumberAsScan(number);
    // The checks in the helpers do not stop the test by themselves. Ending here names the first
    // bad step and spares the reports of those after it.
    if (HasFailure()) FAIL() << "step " << step;
  }
}

TEST_F(NetRegistryTest, LoadedNetsAreAdoptedWithTheirNamesAsRead) {
  CMemFile saved;
  {
    CPardoDoc written;
    m_shell.SetActiveDocument(&written);
    CNet net;
    // One template serves for three nets, since the document makes its own net on each AddNet.
    for (const auto& [number, name] : {std::pair{0, "$$0000"}, {1, "clk"}, {3, "$$0002"}}) {
      net.SetNumber(number);
      net.SetName(name);
      written.AddNet(net);
    }
    WriteDesignContents(written, saved);
  }
  m_shell.SetActiveDocument(&Doc());
  // A net present before the load: its number and name must be gone from the registry once the
  // file's nets replace it.
  AddNet(40, "GONE");
  CMemFile file(saved.Data().data(), static_cast<UINT>(saved.Data().size()));
  ReadDesignContents(Doc(), file);
  ASSERT_EQ(Doc().GetNetCount(), 3);
  EXPECT_EQ(Registry().GetCount(), 3);
  EXPECT_FALSE(Registry().IsNumberUsed(40));
  EXPECT_FALSE(Registry().IsNameUsed("GONE"));
  // The net written as "clk" is "CLK" after the round trip. Names compare exactly, so the registry
  // must hold the upper-case form and not the other.
  EXPECT_TRUE(Registry().IsNameUsed("CLK"));
  EXPECT_FALSE(Registry().IsNameUsed("clk"));
  EXPECT_EQ(Doc().FindNetByNumber(1), Doc().GetNet(1));
  EXPECT_EQ(Registry().TakeChanged(CNetRegistry::kEmptying).size(), 3u);
  ExpectSameAllocations(-1, -1, 0, "after loading");
  int counter = 0;
  // "$$0000" and "$$0002" were loaded, so the first free name is "$$0001". With 0, 1 and 3 taken,
  // the search from hint 0 likewise ends at 2.
  EXPECT_EQ(Doc().NewAutoNetName(counter), "$$0001");
  EXPECT_EQ(Doc().NewNetNumber(-1, 0), 2);
}

}  // namespace

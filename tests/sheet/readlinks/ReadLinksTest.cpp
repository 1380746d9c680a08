// Links a damaged stream gives on one side only are taken out after the
// read, so that the objects can end in any order and each ends once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/ReadLinks.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace {

// A wire between two points of one net, and a third point the cases link
// in their own ways (to the wire, to the net) without its other side.
struct Scene {
  // The nets and the wire are members, while the points are allocated one by one because they are
  // ended through CConnection::Destroy.
  CNet net;
  CNet other;
  CConnection& start = *new CConnection;
  CConnection& end = *new CConnection;
  CConnection& loose = *new CConnection;
  CWire wire;
  Scene() {
    start.SetPosition(0, 0);
    end.SetPosition(100, 0);
    loose.SetPosition(50, 0);
    wire.SetLine(0, 0, 100, 0);
    // Adding a point to the wire also enters the wire in the point's list. With TRUE, adding it to
    // the net makes the point name that net too; with FALSE the net alone knows of it. The damage
    // cases build on this difference.
    wire.AddConnection(&start);
    wire.AddConnection(&end);
    net.AddConnection(&start, TRUE);
    net.AddConnection(&end, TRUE);
  }
  ~Scene() {
    // The originals end as built, whatever a case did to them.
    wire.ForgetConnectionsIf([](CConnection*) { return true; });
    // The two predicates work in opposite ways: ForgetConnectionsIf drops what it accepts, whereas
    // KeepConnections drops what it refuses, so both calls empty their lists.
    net.KeepConnections([](CConnection*) { return false; });
    other.KeepConnections([](CConnection*) { return false; });
    // The wire and the nets are destroyed after this body, so they must have let go of the points
    // before these end here. Each point then drops its own links, which may be one-sided, before
    // it is destroyed.
    for (CConnection* point : {&start, &end, &loose}) {
      point->ForgetObjectsIf([](CSchemaAttributePart*) { return true; });
      point->ForgetNet();
      CConnection::Destroy(point);
    }
  }
};

struct LinkCase {
  const char* name;
  std::function<void(Scene&)> damage;
  int dropped;
};

// Every link kept has its other side.
void ExpectTwoSided(const std::vector<CObject*>& objects) {
  // Handles points, wires and nets and passes over objects of other types. Each link is followed
  // from the object that holds it, so a broken pair shows up whichever half remains.
  for (CObject* object : objects) {
    if (auto* point = dynamic_cast<CConnection*>(object)) {
      for (int i = 0; i < point->GetObjectCount(); ++i) {
        auto* wire = dynamic_cast<CWire*>(point->GetObject(i));
        // In these scenes a point lists nothing but wires. A failure here leaves this helper only,
        // and the caller goes on.
        ASSERT_NE(wire, nullptr);
        bool back = false;
        for (int k = 0; k < wire->GetConnectionCount(); ++k) back = back || wire->GetConnection(k) == point;
        EXPECT_TRUE(back) << "a point lists a wire that does not list it";
      }
      if (point->GetNet() != nullptr)
        EXPECT_TRUE(point->GetNet()->Lists(point)) << "a point names a net that does not list it";
    } else if (auto* wire = dynamic_cast<CWire*>(object)) {
      for (int k = 0; k < wire->GetConnectionCount(); ++k)
        EXPECT_TRUE(wire->GetConnection(k)->HasObject(wire)) << "a wire lists a point that does not list it";
    } else if (auto* net = dynamic_cast<CNet*>(object)) {
      for (int k = 0; k < net->GetConnectionCount(); ++k)
        EXPECT_EQ(net->GetConnection(k)->GetNet(), net) << "a net lists a point of another net";
    }
  }
}

// Two wires on two nets, four points: a damage that swaps partners keeps
// the number of links on each side as it was.
struct TwoNets {
  // Points 0 and 1 belong to the left wire and left net, points 2 and 3 to the right ones. The
  // cases exchange partners across the two halves.
  CNet left;
  CNet right;
  CConnection* points[4] = {new CConnection, new CConnection, new CConnection, new CConnection};
  CWire leftWire;
  CWire rightWire;
  TwoNets() {
    for (int i = 0; i < 4; ++i) points[i]->SetPosition(100 * i, 0);
    leftWire.SetLine(0, 0, 100, 0);
    rightWire.SetLine(200, 0, 300, 0);
    leftWire.AddConnection(points[0]);
    leftWire.AddConnection(points[1]);
    rightWire.AddConnection(points[2]);
    rightWire.AddConnection(points[3]);
    for (int i = 0; i < 4; ++i) (i < 2 ? left : right).AddConnection(points[i], TRUE);
  }
  ~TwoNets() {
    // The same order as in Scene: wires and nets let go first, then the points are cleared and
    // destroyed.
    for (CWire* wire : {&leftWire, &rightWire})
      wire->ForgetConnectionsIf([](CConnection*) { return true; });
    for (CNet* net : {&left, &right}) net->KeepConnections([](CConnection*) { return false; });
    for (CConnection* point : points) {
      point->ForgetObjectsIf([](CSchemaAttributePart*) { return true; });
      point->ForgetNet();
      CConnection::Destroy(point);
    }
  }
};

struct SwapCase {
  const char* name;
  std::function<void(TwoNets&)> damage;
  int dropped;
};

// Writes both nets, reads them back, mends what the damage left one-sided
// and ends everything read.
void ReadMendAndEnd(const std::function<void(TwoNets&)>& damage, int dropped) {
  // The bytes outlive the block below, in which the damaged scene is built, written and destroyed.
  // What is read afterwards is thus a separate set of objects.
  std::vector<BYTE> bytes;
  {
    TwoNets scene;
    // The damage is done before writing, so the one-sided links pass through the stream and the
    // reading code meets them as well.
    damage(scene);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&scene.left);
    ar.WriteObject(&scene.right);
    // Closing flushes what the archive still buffers, so it has to come before the file's data is
    // taken.
    ar.Close();
    bytes = file.Data();
  }
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  ar.KeepFailedObjects(TRUE);
  // The right net may come first through a point of the left one: both
  // are taken as owned, whichever way they were read.
  std::unique_ptr<CNet> left(static_cast<CNet*>(ar.ReadOwned(RUNTIME_CLASS(CNet))));
  std::unique_ptr<CNet> right(static_cast<CNet*>(ar.ReadOwned(RUNTIME_CLASS(CNet))));
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(MendReadLinks(ar), dropped);
  ExpectTwoSided(ar.LiveObjects());
  EXPECT_EQ(MendReadLinks(ar), 0) << "mending again finds nothing";
  std::vector<std::unique_ptr<CObject>> strays;
  // The objects that found no owner are handed over here and end before the two nets. Had a stale
  // link survived mending, this order could leave a net holding a point that is already gone.
  for (CObject* object : ar.TakeUnadopted()) strays.emplace_back(object);
  vl_detail::DeleteEachOnce(strays);
  left.reset();
  right.reset();
  // The list becomes empty only when everything read has been ended, so a leaked object shows
  // here.
  EXPECT_TRUE(ar.LiveObjects().empty()) << "something read is left over";
}

}  // namespace

TEST(ReadLinks, PartnersSwappedBetweenLinksAreTakenOutThoughTheirNumbersAgree) {
  const SwapCase cases[] = {
      {"sound links stay", [](TwoNets&) {}, 0},
      {"two points each list the other's wire",
       [](TwoNets& s) {
         // Each point still lists exactly one wire and each wire still lists two points, so a
         // check of the numbers alone would find nothing wrong.
         s.points[0]->DropObject(&s.leftWire);
         s.points[0]->AddObject(&s.rightWire);
         s.points[2]->DropObject(&s.rightWire);
         s.points[2]->AddObject(&s.leftWire);
       },
       // Each point drops the wire it names, each wire the point it names.
       4},
      {"two points each name the other's net",
       [](TwoNets& s) {
         // Each net still lists its own two.
         s.points[1]->SetNet(&s.right);
         // Points 1 and 3 each name a net that does not list them, and each net lists a point that
         // names the other: two names and two list entries make 4.
         s.points[3]->SetNet(&s.left);
       },
       4},
      {"a point and a wire each gain a link the other side lacks",
       [](TwoNets& s) {
         // Point 1 now lists the right wire, which does not list it, for one link. The left wire
         // lists point 3, for the second.
         s.points[1]->AddObject(&s.rightWire);
         s.leftWire.AddConnection(s.points[3]);
         // AddConnection has entered the wire in the point's list too, so that half is removed
         // again to leave the link one-sided.
         s.points[3]->DropObject(&s.leftWire);
       },
       2},
  };
  // The shell is a local object, so the previous one is put back before it goes out of scope. A
  // failed assertion in ReadMendAndEnd returns from that helper only, so the restoring call is
  // still reached.
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadMendAndEnd(c.damage, c.dropped);
  }
  SetShellServices(previous);
}

TEST(ReadLinks, APointIsOnTheSheetThatListsIt) {
  struct SheetCase {
    const char* name;
    std::function<void(CSheet& left, CSheet& right)> damage;
    int dropped;
  };
  const SheetCase cases[] = {
      {"sound links stay", [](CSheet&, CSheet&) {}, 0},
      {"two points each name the other's sheet",
       [](CSheet& left, CSheet& right) {
         // Only the point's own idea of its sheet changes; both sheets keep their lists. Mending
         // goes by those lists: two wrong names give 2, and afterwards each point names the sheet
         // that lists it. With nets, by contrast, both halves of a mismatch are dropped.
         left.GetPoint(0)->TakeSheetQuietly(&right);
         right.GetPoint(1)->TakeSheetQuietly(&left);
       },
       2},
      {"a point its sheet lists names no sheet",
       [](CSheet& left, CSheet&) { left.GetPoint(1)->TakeSheetQuietly(nullptr); }, 1},
  };
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  std::vector<BYTE> bytes;
  {
    CSheet sheets[2];
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 2; ++i) {
        auto* point = new CConnection;
        point->SetPosition(100 * i, 100 * s);
        sheets[s].AddConnection(point);
      }
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // Both sheets go into one archive, so they are read back in this order and a single mending
    // pass covers links that cross between them.
    for (const CSheet& sheet : sheets) ar.WriteObject(&sheet);
    ar.Close();
    bytes = file.Data();
  }
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CSheet> left(static_cast<CSheet*>(ar.ReadObject(RUNTIME_CLASS(CSheet))));
    std::unique_ptr<CSheet> right(static_cast<CSheet*>(ar.ReadObject(RUNTIME_CLASS(CSheet))));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // As the objects of a damaged stream stand once it is read.
    c.damage(*left, *right);
    EXPECT_EQ(MendReadLinks(ar), c.dropped);
    for (const CSheet* sheet : {left.get(), right.get()})
      for (int i = 0; i < sheet->GetPointCount(); ++i)
        EXPECT_EQ(sheet->GetPoint(i)->GetSheet(), sheet) << "point " << i;
    EXPECT_EQ(MendReadLinks(ar), 0) << "mending again finds nothing";
  }
  SetShellServices(previous);
}

TEST(ReadLinks, OneSidedLinksAreTakenOutAndEverythingEndsOnce) {
  const LinkCase cases[] = {
      {"sound links stay", [](Scene&) {}, 0},
      {"a point lists a wire that does not list it",
       [](Scene& s) {
         s.loose.AddObject(&s.wire);
         // Only the net is written, so the loose point has to be reachable from it. Here the net
         // lists it soundly, and its entry for the wire is the one bad link.
         s.net.AddConnection(&s.loose, TRUE);
       },
       1},
      {"a wire lists a point that does not list it",
       [](Scene& s) {
         s.wire.AddConnection(&s.loose);
         s.loose.DropObject(&s.wire);
       },
       1},
      {"a net lists a point that names another net",
       [](Scene& s) {
         s.net.AddConnection(&s.loose, FALSE);
         s.wire.AddConnection(&s.loose);
         // The point now names `other`, which does not list it, while `net` still does: one name
         // and one list entry make 2. Its link with the wire is sound and stays.
         s.loose.SetNet(&s.other);
       },
       2},
      {"a point names a net that does not list it",
       [](Scene& s) {
         // The point gets into the stream through the wire, since the net does not list it. Its
         // name for the net is then the only one-sided link.
         s.wire.AddConnection(&s.loose);
         s.loose.SetNet(&s.net);
       },
       1},
  };
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes;
    {
      Scene scene;
      c.damage(scene);
      CMemFile file;
      CArchive ar(&file, CArchive::store);
      // The wire, the points and, in one case, the second net follow from here by their links.
      ar.WriteObject(&scene.net);
      ar.Close();
      bytes = file.Data();
    }
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.KeepFailedObjects(TRUE);
    std::unique_ptr<CNet> net(static_cast<CNet*>(ar.ReadObject(RUNTIME_CLASS(CNet))));
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(MendReadLinks(ar), c.dropped);
    ExpectTwoSided(ar.LiveObjects());
    EXPECT_EQ(MendReadLinks(ar), 0) << "mending again finds nothing";
    // As a failed load ends: what the archive holds first, then the owner.
    std::vector<std::unique_ptr<CObject>> strays;
    for (CObject* object : ar.TakeUnadopted()) strays.emplace_back(object);
    vl_detail::DeleteEachOnce(strays);
    net.reset();
    EXPECT_TRUE(ar.LiveObjects().empty()) << "something read is left over";
  }
  SetShellServices(previous);
}

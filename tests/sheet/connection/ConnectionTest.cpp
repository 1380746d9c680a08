#include <gtest/gtest.h>

#include "Fakes.h"
#include "model/SymbolPart.h"
#include "platform/qsgen/Helpers.h"

namespace {

// What lies on a point, for the classification and line-acceptance tables.
enum Obj { WireEnd, WireThrough, BusEnd, BusThrough, Pin, BusPin, Other };

const char* Name(Obj o) {
  static const char* names[] = {"WireEnd", "WireThrough", "BusEnd", "BusThrough",
                                "Pin",     "BusPin",      "Other"};
  return names[o];
}

// Puts the objects on a point at (0, 0) in the given order.
CConnection* Build(Scene& s, std::initializer_list<Obj> objects) {
  CConnection* p = s.Point(0, 0);
  for (Obj o : objects) {
    switch (o) {
      case WireEnd:
        s.Line(QS_TYPE_WIRE, {0, 0}, {100, 0}, {p});
        break;
      case WireThrough:
        s.Line(QS_TYPE_WIRE, {-100, 0}, {100, 0}, {p});
        break;
      case BusEnd:
        s.Line(QS_TYPE_BUS, {0, 0}, {0, 100}, {p});
        break;
      case BusThrough:
        s.Line(QS_TYPE_BUS, {0, -100}, {0, 100}, {p});
        break;
      case Pin:
        s.Pin(p);
        break;
      case BusPin:
        s.Pin(p, QS_TYPE_SYMBOLPARTPIN, TRUE);
        break;
      case Other:
        s.Pin(p, QS_TYPE_PLAIN);
        break;
    }
  }
  return p;
}

std::string Describe(std::initializer_list<Obj> objects) {
  std::string text;
  for (Obj o : objects) text += std::string(Name(o)) + " ";
  return text;
}

TEST(ConnectionClass, ByWhatMeets) {
  struct Case {
    std::initializer_list<Obj> objects;
    BYTE expected;
  };
  const Case cases[] = {
      {{WireEnd}, 6},
      {{BusThrough}, 6},
      {{WireEnd, WireEnd}, 1},
      {{WireEnd, WireThrough}, 4},  // a tee
      {{WireThrough, WireEnd}, 4},
      {{WireThrough, Pin}, 4},  // a pin on the middle of a wire
      {{Pin, WireThrough}, 4},
      {{WireEnd, Pin}, 1},
      {{Pin, WireEnd}, 1},
      {{WireEnd, BusEnd}, 5},
      {{BusEnd, WireThrough}, 5},
      {{BusEnd, BusEnd}, 2},
      {{BusEnd, BusThrough}, 5},  // a bus end on the middle of a bus
      {{BusThrough, BusEnd}, 5},
      {{BusPin, BusEnd}, 2},
      {{BusEnd, BusPin}, 2},
      {{BusPin, BusThrough}, 5},
      {{BusThrough, BusPin}, 5},
      {{Pin, Pin}, 1},
      {{BusPin, BusPin}, 2},
      {{Pin, BusPin}, 5},
      {{Other, Other}, 0},
      {{Pin, Other}, 0},
      {{WireEnd, WireEnd, WireEnd}, 4},
      {{WireEnd, Pin, WireThrough}, 4},
      {{WireEnd, WireEnd, BusThrough}, 5},
      {{}, 4},
  };
  for (const Case& c : cases) {
    Scene s;
    CConnection* p = Build(s, c.objects);
    EXPECT_EQ(CConnection::Classify(p), c.expected) << Describe(c.objects);
  }
}

TEST(ConnectionClass, NoPointOrInactivePointIsNone) {
  Scene s;
  CConnection* p = Build(s, {WireEnd, WireThrough});
  p->SetActive(FALSE);
  EXPECT_EQ(p->Classify(), 0);
  EXPECT_EQ(CConnection::Classify(nullptr), 0);
}

TEST(ConnectionAcceptsLine, Table) {
  struct Case {
    std::initializer_list<Obj> objects;
    BOOL busLine;
    BOOL accepted;
  };
  const Case cases[] = {
      {{WireEnd}, FALSE, TRUE},
      {{BusEnd}, FALSE, TRUE},
      {{}, TRUE, TRUE},
      {{WireEnd, WireEnd}, FALSE, TRUE},
      {{BusEnd, BusEnd}, FALSE, TRUE},
      {{WireEnd, BusEnd}, FALSE, FALSE},
      {{WireEnd, BusEnd}, TRUE, TRUE},
      {{WireEnd, Pin}, TRUE, FALSE},
      {{WireEnd, Pin, BusEnd}, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    Scene s;
    CConnection* p = Build(s, c.objects);
    FakeLine line(c.busLine ? QS_TYPE_BUS : QS_TYPE_WIRE, {0, 0}, {5, 5});
    EXPECT_EQ(p->AcceptsLine(&line), c.accepted)
        << Describe(c.objects) << (c.busLine ? "+ bus" : "+ wire");
  }
}

// Within a repair run the answer comes from a count kept with the point:
// it must be the plain answer whatever was asked before, and no count may
// outlive the objects it counted or the run in which their kinds held.
TEST(ConnectionAcceptsLine, InARunTheKeptCountAnswersAsThePlainTest) {
  const std::initializer_list<Obj> mixes[] = {
      {WireEnd},          {WireEnd, WireEnd}, {BusEnd, BusEnd},      {WireEnd, BusEnd},
      {WireEnd, Pin},     {BusEnd, BusPin},   {WireEnd, Pin, BusEnd}, {Other, BusThrough},
      {WireThrough, Pin},
  };
  std::uint64_t run = 1000;
  for (const auto& objects : mixes) {
    for (const BOOL busLine : {FALSE, TRUE}) {
      Scene s;
      CConnection* p = Build(s, objects);
      FakeLine line(busLine ? QS_TYPE_BUS : QS_TYPE_WIRE, {0, 0}, {5, 5});
      const BOOL plain = p->AcceptsLine(&line);
      ++run;
      // Counted, then from the count, then outside any run.
      for (const std::uint64_t asked : {run, run, std::uint64_t{0}})
        EXPECT_EQ(p->AcceptsLineInRun(busLine != FALSE, asked), plain)
            << Describe(objects) << (busLine ? "+ bus" : "+ wire") << " run " << asked;
    }
  }
}

TEST(ConnectionAcceptsLine, AKeptCountEndsWithItsObjectsAndItsRun) {
  Scene s;
  FakeLine wire(QS_TYPE_WIRE, {0, 0}, {5, 5});
  FakeLine bus(QS_TYPE_BUS, {0, 0}, {5, 5});

  // Two buses take a wire; a wire joining them makes the point refuse it.
  CConnection* buses = Build(s, {BusEnd, BusEnd});
  EXPECT_TRUE(buses->AcceptsLineInRun(false, 7));
  s.Line(QS_TYPE_WIRE, {0, 0}, {100, 0}, {buses});
  EXPECT_EQ(buses->AcceptsLineInRun(false, 7), buses->AcceptsLine(&wire));
  EXPECT_FALSE(buses->AcceptsLineInRun(false, 7));

  // A wire and a pin refuse a bus until the pin becomes a bus pin, which
  // only happens between runs.
  Scene t;
  CConnection* p = t.Point(0, 0);
  t.Line(QS_TYPE_WIRE, {0, 0}, {100, 0}, {p});
  FakePin* pin = t.Pin(p);
  EXPECT_FALSE(p->AcceptsLineInRun(true, 8));
  pin->SetBus(TRUE);
  EXPECT_TRUE(p->AcceptsLine(&bus));
  EXPECT_TRUE(p->AcceptsLineInRun(true, 9));
}

TEST(ConnectionObjects, ListedOnceAndToldWhenRemoved) {
  Scene s;
  CConnection* p = s.Point(0, 0);
  FakeLine* w = s.Line(QS_TYPE_WIRE, {0, 0}, {9, 0}, {p});
  p->AddObject(w);
  EXPECT_EQ(p->GetObjectCount(), 1);

  p->RemoveObjectAt(5);  // out of range: ignored
  p->RemoveObjectAt(-1);
  EXPECT_EQ(p->GetObjectCount(), 1);

  p->RemoveObject(w);
  EXPECT_EQ(p->GetObjectCount(), 0);
  EXPECT_EQ(w->disconnects, 1);
  EXPECT_EQ(w->GetConnectionCount(), 0);

  // Dropping does not tell the object.
  w->AddConnection(p);
  p->DropObject(w);
  EXPECT_EQ(w->disconnects, 1);
  EXPECT_EQ(w->GetConnectionCount(), 1);
  w->RemoveConnection(p);
}

TEST(ConnectionObjects, SameObjectsAndBusQueries) {
  Scene s;
  CConnection* a = Build(s, {WireEnd, BusEnd});
  CConnection* b = s.Point(0, 0);
  b->AddObject(a->GetObject(1));
  b->AddObject(a->GetObject(0));
  EXPECT_TRUE(a->HasSameObjects(a));
  EXPECT_TRUE(a->HasSameObjects(b));
  b->DropObjectAt(0);
  EXPECT_FALSE(a->HasSameObjects(b));
  EXPECT_TRUE(a->HasBusObject());
  EXPECT_FALSE(a->HasOnlyBusObjects());
  EXPECT_TRUE(s.Point(1, 1)->HasOnlyBusObjects());  // an empty point

  CConnection* pinPoint = s.Point(2, 2);
  s.Pin(pinPoint, QS_TYPE_SYMBOLPIN);
  EXPECT_TRUE(pinPoint->HasSymbolPin());
  EXPECT_FALSE(a->HasSymbolPin());
  // b listed the objects without their knowing: let them go quietly.
  while (b->GetObjectCount()) b->DropObjectAt(0);
}

// --- Merging ---

TEST(ConnectionMerge, TwoSingleWirePointsMergeFullyAndTheDocumentEndsTheOther) {
  Scene s;
  CSheet* sheet = s.Sheet();
  CConnection* p = s.Point(10, 10, sheet);
  auto* q = new CConnection;  // the document ends this one
  q->SetPosition(10, 10);
  sheet->AddConnection(q);
  s.doc.AddConnection(q);
  FakeLine* w1 = s.Line(QS_TYPE_WIRE, {10, 10}, {50, 10}, {p});
  FakeLine* w2 = s.Line(QS_TYPE_WIRE, {10, 10}, {10, 50}, {q});

  EXPECT_TRUE(p->MergeWith(q, &s.doc));
  ASSERT_EQ(p->GetObjectCount(), 2);
  EXPECT_EQ(p->GetObject(0), w1);
  EXPECT_EQ(p->GetObject(1), w2);
  EXPECT_EQ(w2->GetConnection(0), p);
  EXPECT_EQ(w2->GetConnectionCount(), 1);
  EXPECT_EQ(sheet->GetPointCount(), 1);
  EXPECT_TRUE(s.doc.GetNewConnections().empty());
  EXPECT_EQ(p->Classify(), 1);
}

TEST(ConnectionMerge, BusMeetingPlainObjectsKeepsBothPointsEitherWay) {
  for (BOOL swapped : {FALSE, TRUE}) {
    Scene s;
    CConnection* a = s.Point(0, 0);  // one wire
    CConnection* b = s.Point(0, 0);  // a bus and a wire
    FakeLine* w1 = s.Line(QS_TYPE_WIRE, {0, 0}, {9, 0}, {a});
    FakeLine* bus = s.Line(QS_TYPE_BUS, {0, -9}, {0, 9}, {b});
    FakeLine* w2 = s.Line(QS_TYPE_WIRE, {0, 0}, {-9, -9}, {b});

    const BOOL merged = swapped ? b->MergeWith(a, &s.doc) : a->MergeWith(b, &s.doc);
    EXPECT_FALSE(merged) << swapped;
    // The plain objects keep their points; the bus lies on both.
    EXPECT_TRUE(a->HasObject(w1));
    EXPECT_TRUE(a->HasObject(bus));
    EXPECT_FALSE(a->HasObject(w2));
    EXPECT_TRUE(b->HasObject(bus));
    EXPECT_TRUE(b->HasObject(w2));
    EXPECT_EQ(bus->GetConnectionCount(), 2);
  }
}

TEST(ConnectionMerge, ItselfOrAnInactivePointChangesNothing) {
  Scene s;
  CConnection* a = Build(s, {WireEnd});
  CConnection* b = Build(s, {WireEnd});
  EXPECT_FALSE(a->MergeWith(a, &s.doc));
  b->SetActive(FALSE);
  EXPECT_FALSE(a->MergeWith(b, &s.doc));
  EXPECT_FALSE(b->MergeWith(a, &s.doc));
  EXPECT_EQ(a->GetObjectCount(), 1);
  EXPECT_EQ(b->GetObjectCount(), 1);
}

// --- Lifetime ---

TEST(ConnectionLifetime, AnUnheldPointEndsAtOnceAndTellsItsObjects) {
  Scene s;
  CSheet* sheet = s.Sheet();
  auto* p = new CConnection;
  sheet->AddConnection(p);
  s.doc.AddConnection(p);
  FakeLine* w = s.Line(QS_TYPE_WIRE, {0, 0}, {9, 0}, {p});
  s.doc.RemoveConnection(p, TRUE);  // freed here: ASan reports any later use
  EXPECT_EQ(w->GetConnectionCount(), 0);
  EXPECT_EQ(w->disconnects, 1);
  EXPECT_EQ(sheet->GetPointCount(), 0);
}

TEST(ConnectionLifetime, AHeldPointIsEmptiedAtOnceAndFreedByTheLastHold) {
  Scene s;
  CSheet* sheet = s.Sheet();
  auto* p = new CConnection;
  p->SetPosition(40, 60);
  sheet->AddConnection(p);
  CNet net;
  net.AddConnection(p, TRUE);
  FakeLine* w = s.Line(QS_TYPE_WIRE, {0, 60}, {80, 60}, {p});

  CConnectionHold from(p);
  CConnectionHold copy = from;
  EXPECT_EQ(p->GetRouteUseCount(), 2);

  s.doc.RemoveConnection(p, TRUE);
  // Gone from the sheet, the net and the wire; still readable by holders.
  EXPECT_EQ(sheet->GetPointCount(), 0);
  EXPECT_EQ(net.GetConnectionCount(), 0);
  EXPECT_EQ(w->GetConnectionCount(), 0);
  EXPECT_EQ(p->GetObjectCount(), 0);
  EXPECT_TRUE(p->IsBeingDestroyed());
  EXPECT_EQ(p->GetPosition(), CPoint(40, 60));

  // Ending it again does nothing; the last release frees it (LSan reports
  // a leak, ASan a double free).
  CConnection::Destroy(p);
  from.Reset(nullptr);
  EXPECT_EQ(copy.Get()->GetRouteUseCount(), 1);
  copy.Reset(nullptr);
}

TEST(ConnectionLifetime, AReleasedPointThatWasNotEndedStays) {
  Scene s;
  CConnection* p = s.Point(0, 0);
  {
    CConnectionHold hold(p);
    EXPECT_EQ(p->GetRouteUseCount(), 1);
  }
  EXPECT_EQ(p->GetRouteUseCount(), 0);
  EXPECT_FALSE(p->IsBeingDestroyed());
}

// --- Connection list and the net trace ---

TEST(ConnectionList, ListsEachPointOnceAndClearsMarks) {
  Scene s;
  CConnection* a = s.Point(0, 0);
  CConnection* b = s.Point(1, 0);
  std::vector<CConnection*> moved;
  {
    CConnectionList list;
    EXPECT_TRUE(list.Add(a));
    EXPECT_FALSE(list.Add(a));
    EXPECT_TRUE(list.Add(b));
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_TRUE(a->IsMarked());
    list.MoveTo(moved);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_FALSE(a->IsMarked());
    list.TakeFrom(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(b->IsMarked());
    EXPECT_EQ(list.GetSize(), 2);
  }
  // The list's end clears what it marked.
  EXPECT_FALSE(a->IsMarked());
  EXPECT_FALSE(b->IsMarked());
}

TEST(ConnectionTrace, FollowsWiresAndPinsButNotOtherNets) {
  Scene s;
  CSheet* sheet = s.Sheet();
  CConnection* p1 = s.Point(0, 0, sheet);
  CConnection* p2 = s.Point(100, 0, sheet);
  CConnection* p3 = s.Point(200, 0, sheet);
  CConnection* p4 = s.Point(0, 100, sheet);
  CConnection* p5 = s.Point(100, 100, sheet);
  s.Line(QS_TYPE_WIRE, {0, 0}, {100, 0}, {p1, p2});
  s.Pin(p2);
  s.Line(QS_TYPE_WIRE, {100, 0}, {200, 0}, {p2, p3});
  s.Line(QS_TYPE_WIRE, {0, 100}, {100, 100}, {p4, p5});

  CConnectionList list;
  p1->TraceNet(list, &s.doc);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetAt(0), p1);
  EXPECT_TRUE(list.Contains(p2));
  EXPECT_TRUE(list.Contains(p3));

  // Tracing again without emptying the list adds nothing.
  p1->TraceNet(list, &s.doc);
  EXPECT_EQ(list.GetSize(), 3);
  // Without a start the walk only goes on over the listed points.
  CConnection::TraceNet(nullptr, list, &s.doc);
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_FALSE(p4->IsMarked());
}

// A trace asks each object it meets for its points once, however many of
// the object's points it passes and however large the net: chains of wires
// (each met at both ends) and stars (every wire met at the hub and at its
// own end), around the number of objects a trace keeps in place.
TEST(ConnectionTrace, EachObjectIsAskedOnceInNetsOfEverySize) {
  struct Case {
    const char* name;
    bool star;
    int wires;
  };
  const Case cases[] = {
      {"chain of one", false, 1},      {"chain of 31", false, 31}, {"chain of 32", false, 32},
      {"chain of 33", false, 33},      {"chain of 300", false, 300}, {"star of 3", true, 3},
      {"star of 40", true, 40},        {"star of 300", true, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    CSheet* sheet = s.Sheet();
    std::vector<CConnection*> points{s.Point(0, 0, sheet)};
    std::vector<FakeLine*> wires;
    for (int w = 0; w < c.wires; ++w) {
      CConnection* from = c.star ? points.front() : points.back();
      const CPoint at = c.star ? CPoint(100, 10 * w) : CPoint(10 * (w + 1), 0);
      CConnection* to = s.Point(at.x, at.y, sheet);
      wires.push_back(s.Line(QS_TYPE_WIRE, from->GetPosition(), at, {from, to}));
      points.push_back(to);
    }
    // A point of another net beside it stays out.
    CConnection* apart = s.Point(-500, -500, sheet);
    s.Line(QS_TYPE_WIRE, {-500, -500}, {-600, -500}, {apart});

    CConnectionList list;
    points.front()->TraceNet(list, &s.doc);
    ASSERT_EQ(list.GetSize(), static_cast<int>(points.size()));
    // Met in the order the walk reaches them: along the chain, or the
    // hub's wires in the order the hub holds them.
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(list.GetAt(static_cast<int>(i)), points[i]);
    EXPECT_FALSE(list.Contains(apart));
    for (const FakeLine* wire : wires) EXPECT_EQ(wire->collects, 1);
  }
}

// Two unconnected wires carrying labels; which label pairs join.
TEST(ConnectionTrace, LikeNamedLabelsJoinOnOneSheetOrOnRootSheets) {
  enum Where { SameRoot, TwoRoots, SameSub, TwoSubs };
  struct Case {
    Where where;
    const char* firstKeyword;
    const char* secondKeyword;
    const char* secondText;
    bool joined;
  };
  const Case cases[] = {
      {SameRoot, "QS_NETNAME", "QS_NETNAME", "A", true},
      {SameRoot, "QS_NETNAME", "QS_NETNAME", "B", false},
      {TwoRoots, "QS_NETNAME", "QS_NETNAME", "A", true},
      {TwoRoots, "QS_NETNAME", "QS_SHEETNETNAME", "A", true},  // roots: any kind
      {SameSub, "QS_NETNAME", "QS_NETNAME", "A", true},
      {SameSub, "QS_NETNAME", "QS_SHEETNETNAME", "A", false},
      {SameSub, "QS_SHEETNETNAME", "QS_NETNAME", "A", false},  // never a starting label
      {TwoSubs, "QS_NETNAME", "QS_NETNAME", "A", false},
  };
  for (const Case& c : cases) {
    Scene s;
    CSheet* root = s.Sheet();
    CSheet* first = c.where == SameSub || c.where == TwoSubs ? s.Sheet(root) : root;
    CSheet* second = c.where == TwoRoots ? s.Sheet() : c.where == TwoSubs ? s.Sheet(root) : first;
    CConnection* a = s.Point(0, 0, first);
    CConnection* b = s.Point(500, 500, second);
    FakeLine* wa = s.Line(QS_TYPE_WIRE, {0, 0}, {0, 50}, {a});
    FakeLine* wb = s.Line(QS_TYPE_WIRE, {500, 500}, {500, 550}, {b});
    s.Label(wa, "A", c.firstKeyword);
    s.Label(wb, c.secondText, c.secondKeyword);

    CConnectionList list;
    a->TraceNet(list, &s.doc);
    EXPECT_EQ(list.Contains(b) ? true : false, c.joined)
        << c.where << " " << c.firstKeyword << " " << c.secondKeyword << " " << c.secondText;
  }
}

// A label inside a sub-sheet reaches the like-named pin label on the
// sub-sheet's block in the parent sheet.
TEST(ConnectionTrace, SubSheetLabelReachesTheBlockPinInTheParent) {
  for (const char* pinKeyword : {"QS_NETNAME", "QS_SHEETNETNAME"}) {
    Scene s;
    CSheet* root = s.Sheet();
    CSheet* sub = s.Sheet(root);
    CSheet* otherSub = s.Sheet(root);
    auto block = std::make_unique<CSymbolPart>();
    block->SetOwner(sub, TRUE);
    auto otherBlock = std::make_unique<CSymbolPart>();
    otherBlock->SetOwner(otherSub, TRUE);

    CConnection* inside = s.Point(0, 0, sub);
    s.Label(s.Line(QS_TYPE_WIRE, {0, 0}, {0, 50}, {inside}), "A");
    CConnection* pinPoint = s.Point(300, 0, root);
    FakePin* pin = s.Pin(pinPoint);
    pin->part = block.get();
    s.Label(pin, "A", pinKeyword);
    CConnection* otherPinPoint = s.Point(400, 0, root);
    FakePin* otherPin = s.Pin(otherPinPoint);
    otherPin->part = otherBlock.get();
    s.Label(otherPin, "A", pinKeyword);

    CConnectionList list;
    inside->TraceNet(list, &s.doc);
    EXPECT_TRUE(list.Contains(pinPoint)) << pinKeyword;
    // Another sub-sheet's block is reached only through the plain net label
    // of this block's pin, which joins its like on the same (root) sheet; a
    // QS_SHEETNETNAME label starts nothing.
    const bool plain = std::string(pinKeyword) == "QS_NETNAME";
    EXPECT_EQ(list.Contains(otherPinPoint) ? true : false, plain) << pinKeyword;
  }
}

// A bus whose points lie on two sub-sheets carries a label name from one
// bus entry to the like-named entry on the other sheet, and no further.
TEST(ConnectionTrace, LabelNamesTravelAlongABusToOtherSheets) {
  Scene s;
  CSheet* root = s.Sheet();
  CSheet* s1 = s.Sheet(root);
  CSheet* s2 = s.Sheet(root);
  CConnection* e1 = s.Point(-50, 50, s1);
  CConnection* q1 = s.Point(0, 0, s1);
  CConnection* q2 = s.Point(100, 0, s2);
  CConnection* e2 = s.Point(150, 50, s2);
  CConnection* q3 = s.Point(200, 0, s2);
  CConnection* e3 = s.Point(250, 50, s2);
  FakeLine* entry1 = s.Line(QS_TYPE_WIRE, {-50, 50}, {0, 0}, {e1, q1});
  s.Line(QS_TYPE_BUS, {0, 0}, {200, 0}, {q1, q2, q3});
  FakeLine* entry2 = s.Line(QS_TYPE_WIRE, {150, 50}, {100, 0}, {e2, q2});
  FakeLine* entry3 = s.Line(QS_TYPE_WIRE, {250, 50}, {200, 0}, {e3, q3});
  s.Label(entry1, "D0");
  s.Label(entry2, "D0");
  s.Label(entry3, "D1");

  CConnectionList list;
  e1->TraceNet(list, &s.doc);
  EXPECT_EQ(list.GetSize(), 4);
  EXPECT_TRUE(list.Contains(q1));
  EXPECT_TRUE(list.Contains(q2));
  EXPECT_TRUE(list.Contains(e2));
  EXPECT_FALSE(list.Contains(q3));
  EXPECT_FALSE(list.Contains(e3));
}

TEST(ConnectionTrace, WireLabelNamesStopAtPinsAndBuses) {
  Scene s;
  CSheet* sheet = s.Sheet();
  CConnection* a = s.Point(0, 0, sheet);
  CConnection* b = s.Point(100, 0, sheet);
  CConnection* c = s.Point(200, 0, sheet);
  FakeLine* w1 = s.Line(QS_TYPE_WIRE, {0, 0}, {100, 0}, {a, b});
  FakePin* pin = s.Pin(b);
  FakeLine* w2 = s.Line(QS_TYPE_WIRE, {100, 0}, {200, 0}, {b, c});
  s.Label(w1, "X");
  s.Label(w1, "S", "QS_SHEETNETNAME");
  s.Label(pin, "P");
  s.Label(w2, "X");
  CConnection* beyond = s.Point(300, 0, sheet);
  FakeLine* bus = s.Line(QS_TYPE_BUS, {200, 0}, {300, 0}, {c, beyond});
  s.Label(bus, "BUSNAME");

  CStringArray names;
  std::vector<CConnection*> points;
  EXPECT_TRUE(CConnection::CollectWireLabelNames(a, names, points, &s.doc));
  ASSERT_EQ(names.GetSize(), 2);  // X once, P from the pin; no kind 17, no bus
  EXPECT_EQ(names[0], "X");
  EXPECT_EQ(names[1], "P");
  EXPECT_EQ(points.size(), 3u);  // a, b, c: the bus is not walked
}

// --- Buses reached over points and labels ---

TEST(ConnectedBusObjects, ThroughSharedPointsAndSameSheetLabels) {
  Scene s;
  CSheet* sheet = s.Sheet();
  CConnection* p = s.Point(0, 0, sheet);
  CConnection* q = s.Point(100, 0, sheet);
  CConnection* r = s.Point(500, 500, sheet);
  FakeLine* wire = s.Line(QS_TYPE_WIRE, {-10, -10}, {0, 0}, {p});
  FakeLine* b1 = s.Line(QS_TYPE_BUS, {0, 0}, {100, 0}, {p, q});
  FakeLine* b2 = s.Line(QS_TYPE_BUS, {100, 0}, {100, 100}, {q});
  FakeLine* b3 = s.Line(QS_TYPE_BUS, {500, 500}, {600, 500}, {r});
  FakePin* busPin = s.Pin(q, QS_TYPE_SYMBOLPARTPIN, TRUE);
  // b3 shares a label text with b1 and b2 on the same sheet: collected once.
  s.Label(b1, "DATA");
  s.Label(b2, "DATA");
  s.Label(b3, "DATA");
  FakeLine* far = s.Line(QS_TYPE_BUS, {0, 900}, {100, 900}, {s.Point(0, 900, s.Sheet())});
  s.Label(far, "DATA");  // another sheet: not joined

  CObArray found;
  EXPECT_EQ(wire->CollectConnectedBusObjects(wire, found, &s.doc), 4);
  EXPECT_EQ(found[0], b1);
  EXPECT_TRUE(ElementInArray(b2, found));
  EXPECT_TRUE(ElementInArray(b3, found));
  EXPECT_TRUE(ElementInArray(busPin, found));
  EXPECT_FALSE(ElementInArray(far, found));

  // Without a document labels are not followed.
  EXPECT_EQ(b1->CollectConnectedBusObjects(b1, found, nullptr), 3);
  EXPECT_EQ(found[0], b1);
  EXPECT_FALSE(ElementInArray(b3, found));
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <vector>

#include "Fakes.h"
#include "sheet/NetNumberList.h"

namespace {

CString Labels(const CNet& net) {
  CString text;
  for (int i = 0; i < net.GetLabelCount(); ++i) text += (i ? "," : "") + net.GetLabel(i);
  return text;
}

// A net over one point per label; each label sits on its own wire on the
// given sheet.
struct LabelledNet {
  CNet net;
  void Add(Scene& s, CSheet* sheet, const char* label) {
    CConnection* p = s.Point(static_cast<int>(s.objects.size()) * 100, 0, sheet);
    FakeLine* w = s.Line(QS_TYPE_WIRE, {p->GetX(), 0}, {p->GetX(), 50}, {p});
    if (label) s.Label(w, label);
    net.AddConnection(p, TRUE);
  }
};

TEST(NetChooseName, Table) {
  struct Case {
    const char* name;
    const char* preferred;
    std::vector<std::pair<int, const char*>> labels;  // sheet depth, text
    BOOL result;
    const char* chosen;
    const char* labelNames;
  };
  const Case cases[] = {
      // No labels: the name stays.
      {"$$0003", "", {{0, nullptr}}, FALSE, "$$0003", ""},
      // The shallowest sheet's first label comes first and names the net.
      {"$$0001", "", {{1, "A"}, {0, "CLK"}}, TRUE, "CLK", "CLK,A"},
      {"$$0001", "", {{0, "CLK"}, {1, "A"}, {0, "B"}}, TRUE, "CLK", "CLK,A,B"},
      // A real name carried by a label stays, even against a preferred one.
      {"DATA", "OTHER", {{0, "OTHER"}, {0, "DATA"}}, TRUE, "DATA", "OTHER,DATA"},
      // Automatic names and names no label carries give way to preferred.
      {"$$0001", "B", {{0, "A"}, {0, "B"}}, TRUE, "B", "A,B"},
      {"GONE", "B", {{0, "A"}, {0, "B"}}, TRUE, "B", "A,B"},
      {"GONE", "NOTALABEL", {{0, "A"}, {0, "B"}}, TRUE, "A", "A,B"},
      // Repeated texts are listed once.
      {"$$0001", "", {{0, "A"}, {0, "A"}}, TRUE, "A", "A"},
  };
  for (const Case& c : cases) {
    Scene s;
    CSheet* root = s.Sheet();
    CSheet* sub = s.Sheet(root);
    LabelledNet n;
    for (const auto& [depth, text] : c.labels) n.Add(s, depth ? sub : root, text);
    n.net.SetName(c.name);
    EXPECT_EQ(n.net.ChooseName(&s.doc, c.preferred), c.result) << c.name << "/" << c.preferred;
    EXPECT_EQ(n.net.GetName(), c.chosen) << c.name << "/" << c.preferred;
    EXPECT_EQ(Labels(n.net), c.labelNames) << c.name << "/" << c.preferred;
  }
}

TEST(NetMergeInto, WhichNameSurvives) {
  struct Case {
    const char* fromName;
    const char* fromLabel;
    const char* intoName;
    const char* intoLabel;
    const char* result;
  };
  const Case cases[] = {
      {"B", "B", "A", "A", "A"},
      {"B", "B", "$$0000", nullptr, "B"},
      {"$$0001", nullptr, "A", "A", "A"},
      {"$$0001", nullptr, "$$0000", nullptr, "$$0000"},
  };
  for (const Case& c : cases) {
    Scene s;
    CSheet* sheet = s.Sheet();
    LabelledNet from, into;
    from.Add(s, sheet, c.fromLabel);
    into.Add(s, sheet, c.intoLabel);
    from.net.SetName(c.fromName);
    into.net.SetName(c.intoName);
    from.net.ChooseName(&s.doc, "");
    into.net.ChooseName(&s.doc, "");

    from.net.MergeInto(&into.net, &s.doc);
    EXPECT_EQ(into.net.GetName(), c.result) << c.fromName << " into " << c.intoName;
    EXPECT_EQ(from.net.GetConnectionCount(), 0);
    EXPECT_EQ(from.net.GetLabelCount(), 0);
    ASSERT_EQ(into.net.GetConnectionCount(), 2);
    EXPECT_EQ(into.net.GetConnection(1)->GetNet(), &into.net);
  }
}

TEST(NetPoints, AddRemoveMoveKeepTheBackPointer) {
  Scene s;
  CConnection* a = s.Point(0, 0);
  CConnection* b = s.Point(1, 0);
  CNet net, other;
  net.AddConnection(nullptr, TRUE);
  net.AddConnection(a, TRUE);
  net.AddConnection(a, TRUE);
  net.AddConnection(b, FALSE);
  EXPECT_EQ(net.GetConnectionCount(), 2);
  EXPECT_EQ(a->GetNet(), &net);
  EXPECT_EQ(b->GetNet(), nullptr);

  net.MoveConnection(a, &net);  // to itself: nothing
  EXPECT_EQ(a->GetNet(), &net);
  net.MoveConnection(a, &other);
  EXPECT_EQ(a->GetNet(), &other);
  EXPECT_EQ(net.GetConnectionCount(), 1);

  // Removing from a net the point does not name leaves its pointer alone.
  net.AddConnection(a, FALSE);
  net.RemoveConnection(a);
  EXPECT_EQ(a->GetNet(), &other);
  net.RemoveConnectionAt(7);
  EXPECT_EQ(net.GetConnectionCount(), 1);

  {
    CNet copy(other, TRUE);
    EXPECT_EQ(a->GetNet(), &copy);
  }
  // The copy's end cleared the point's net.
  EXPECT_EQ(a->GetNet(), nullptr);
}

TEST(NetObjects, FirstObjectsAttributesRenameAndHighlight) {
  Scene s;
  CSheet* sheet = s.Sheet();
  CConnection* p = s.Point(0, 0, sheet);
  CConnection* q = s.Point(100, 0, sheet);
  FakeLine* bus = s.Line(QS_TYPE_BUS, {0, -50}, {0, 50}, {p});
  FakeLine* wire = s.Line(QS_TYPE_WIRE, {0, 0}, {100, 0}, {p, q});  // on two points
  FakePin* pin = s.Pin(q);
  s.Label(bus, "BUSLABEL");
  CVlAttribute* netName = s.Label(wire, "OLD");
  CVlAttribute* sheetNetName = s.Label(pin, "OLD", "QS_SHEETNETNAME");
  CVlAttribute* pinNetName = s.Label(pin, "OTHER");
  CNet net;
  net.AddConnection(p, TRUE);
  net.AddConnection(q, TRUE);

  EXPECT_EQ(net.GetFirstWire(), wire);
  EXPECT_EQ(net.GetFirstPartPin(), pin);
  // The wire once and the pin; the bus does not count.
  ASSERT_EQ(net.GetAttributeCount(), 3);
  EXPECT_EQ(net.GetAttribute(0), netName);
  EXPECT_EQ(net.GetAttribute(1), sheetNetName);
  EXPECT_EQ(net.GetAttribute(2), pinNetName);
  EXPECT_EQ(net.GetAttribute(3), nullptr);
  EXPECT_EQ(net.GetAttribute(-1), nullptr);

  net.RenameLabel("OLD", "NEW");
  EXPECT_EQ(netName->GetText(), "NEW");
  EXPECT_EQ(sheetNetName->GetText(), "NEW");
  EXPECT_EQ(pinNetName->GetText(), "OTHER");

  net.SetHighlight(&s.doc, 1);
  EXPECT_EQ(net.GetHighlight(), 1);
  EXPECT_EQ(wire->GetNetColor(), 1);
  EXPECT_EQ(pin->GetNetColor(), 1);
  EXPECT_EQ(bus->GetNetColor(), 0);
  net.SetHighlight(&s.doc, 0);
  EXPECT_EQ(wire->GetNetColor(), 0);
}

TEST(NetLabels, ExactComparisons) {
  CNet net;
  CStringArray names;
  names.Add("CLK");
  net.SetLabelNames(names);
  EXPECT_TRUE(net.HasLabel("CLK"));
  EXPECT_FALSE(net.HasLabel("clk"));
  EXPECT_TRUE(net.HasLabelInList("CLK"));
  EXPECT_FALSE(net.HasLabelInList("CL"));
  EXPECT_TRUE(CNet::IsAutoName("$$0001"));
  EXPECT_FALSE(CNet::IsAutoName("$"));
  EXPECT_FALSE(CNet::IsAutoName("$A"));
}

// --- Automatic names and the document's nets ---

CNet* AddNet(CPardoDoc& doc, int number, const char* name) {
  CNet net;
  net.SetNumber(number);
  net.SetName(name);
  return doc.AddNet(net);
}

TEST(NetAutoName, LowestFreeNameAndTheCounterGoesOn) {
  CPardoDoc doc;
  int counter = 0;
  EXPECT_EQ(doc.NewAutoNetName(counter), "$$0000");
  EXPECT_EQ(counter, 1);

  AddNet(doc, 1, "$$0000");
  AddNet(doc, 2, "$$0001");
  AddNet(doc, 3, "$$0002");
  counter = 0;
  EXPECT_EQ(doc.NewAutoNetName(counter), "$$0003");
  EXPECT_EQ(counter, 4);

  // After a deletion the freed name is the next one from 0.
  doc.DeleteNetsWithNumber(2);
  counter = 0;
  EXPECT_EQ(doc.NewAutoNetName(counter), "$$0001");
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(doc.NewAutoNetName(counter), "$$0003");

  // Past four digits the number just grows.
  counter = 10000;
  EXPECT_EQ(doc.NewAutoNetName(counter), "$$10000");
}

// The automatic name is written by hand; it must read exactly as the
// formatted print of the same counter, sign and padding included.
TEST(NetAutoName, ReadsAsThePrintedFormat) {
  struct Case {
    const char* name;
    int counter;
    const char* expected;
  };
  const Case cases[] = {
      {"zero", 0, "$$0000"},
      {"one digit", 7, "$$0007"},
      {"four digits", 9999, "$$9999"},
      {"past four digits", 123456, "$$123456"},
      {"negative, padded after the sign", -5, "$$-005"},
      {"negative of four digits", -1234, "$$-1234"},
      {"largest", INT_MAX, "$$2147483647"},
      {"smallest", INT_MIN, "$$-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString printed;
    printed.Format(CNet::kAutoNameFormat, c.counter);
    EXPECT_EQ(printed, c.expected);
    EXPECT_EQ(CNet::AutoName(c.counter), printed);
  }
}

TEST(NetRegistry, AddNetRelinksFindAndDeleteEmpty) {
  Scene s;
  CConnection* p = s.Point(0, 0);
  CNet made;
  made.SetNumber(4);
  made.SetName("VCC");
  made.AddConnection(p, TRUE);
  CNet* registered = s.doc.AddNet(made);
  EXPECT_NE(registered, &made);
  EXPECT_EQ(p->GetNet(), registered);
  AddNet(s.doc, 5, "EMPTY");
  EXPECT_EQ(s.doc.FindNetByName("VCC"), registered);
  EXPECT_EQ(s.doc.FindNetByName("vcc"), nullptr);
  EXPECT_EQ(s.doc.FindNetByNumber(4), registered);
  EXPECT_EQ(s.doc.GetNet(2), nullptr);

  s.doc.DeleteEmptyNets();
  ASSERT_EQ(s.doc.GetNetCount(), 1);
  EXPECT_EQ(s.doc.GetNet(0), registered);
  // The caller's own net still lists p but no longer owns its pointer.
  made.RemoveConnection(p);
  EXPECT_EQ(p->GetNet(), registered);
}

TEST(NetNumberList, ASetOfNumbers) {
  CNetNumberList dirty;
  CNet a, b;
  a.SetNumber(3);
  b.SetNumber(8);
  dirty.AddUnique(&a);
  dirty.AddUnique(&a);
  dirty.AddUnique(nullptr);
  dirty.AddUnique(&b);
  ASSERT_EQ(dirty.GetSize(), 2);
  EXPECT_EQ(dirty[0], 3u);
  EXPECT_EQ(dirty[1], 8u);
  EXPECT_TRUE(dirty.Contains(8));
  dirty.RemoveAll();
  EXPECT_EQ(dirty.GetSize(), 0);
  EXPECT_FALSE(dirty.Contains(3));
}

// Numbers of every size, a damaged design's too, are listed once each and
// forgotten with the list; a number sharing a word with another stays apart.
TEST(NetNumberList, EveryNumberOnceAndForgottenWithTheList) {
  struct Case {
    const char* name;
    int number;
  };
  const Case cases[] = {
      {"zero", 0},        {"last of a word", 63}, {"first of a word", 64},
      {"large", 999'999}, {"very large", 1 << 22}, {"largest", 0x7fffffff},
      {"negative", -1},   {"most negative", INT_MIN},
  };
  CNetNumberList dirty;
  std::vector<std::unique_ptr<CNet>> nets;
  for (const Case& c : cases) {
    nets.push_back(std::make_unique<CNet>());
    nets.back()->SetNumber(c.number);
  }
  // Twice over, not in a row: the second round adds nothing.
  for (int round = 0; round < 2; ++round)
    for (const auto& net : nets) dirty.AddUnique(net.get());
  ASSERT_EQ(dirty.GetSize(), static_cast<INT_PTR>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(dirty[static_cast<INT_PTR>(i)], static_cast<DWORD>(cases[i].number));
    EXPECT_TRUE(dirty.Contains(cases[i].number));
  }
  for (const int absent : {1, 62, 65, 1 << 21, 0x7ffffffe, -2}) {
    SCOPED_TRACE(absent);
    EXPECT_FALSE(dirty.Contains(absent));
  }
  dirty.RemoveAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(dirty.Contains(c.number));
  }
  // Listed anew after the list was emptied: only what is added counts.
  dirty.AddUnique(nets[2].get());
  EXPECT_TRUE(dirty.Contains(64));
  EXPECT_FALSE(dirty.Contains(63));
  EXPECT_EQ(dirty.GetSize(), 1);
}

// Numbers the array took without the set (through the array's own Add) are
// still known to be listed, and a list the array emptied is taken afresh.
TEST(NetNumberList, NumbersListedBehindTheSetsBackAreKnown) {
  struct Case {
    const char* name;
    std::vector<DWORD> before;  // through the array's own Add
    bool emptyFirst;            // the array's own RemoveAll after one AddUnique
    int number;                 // then added as a net's number
    INT_PTR size;               // the list's size afterwards
  };
  const Case cases[] = {
      {"listed last", {7}, false, 7, 1},
      {"listed earlier", {7, 9}, false, 7, 2},
      {"listed earlier, large", {1u << 22, 9}, false, 1 << 22, 2},
      {"not listed", {7, 9}, false, 11, 3},
      {"emptied, listed anew", {}, true, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNetNumberList dirty;
    CNet first;
    first.SetNumber(c.number);
    if (c.emptyFirst) {
      dirty.AddUnique(&first);
      static_cast<CDWordArray&>(dirty).RemoveAll();
    }
    for (const DWORD number : c.before) static_cast<CDWordArray&>(dirty).Add(number);
    CNet net;
    net.SetNumber(c.number);
    dirty.AddUnique(&net);
    EXPECT_EQ(dirty.GetSize(), c.size);
    EXPECT_TRUE(dirty.Contains(c.number));
  }
}

// The number asked for last is listed again once the list was emptied,
// however it was emptied and whatever came between.
TEST(NetNumberList, TheNumberAskedLastIsListedAgainAfterEmptying) {
  struct Case {
    const char* name;
    bool ownRemoveAll;  // else the array's own
    std::vector<int> between;
  };
  const Case cases[] = {
      {"emptied", true, {}},
      {"emptied by the array", false, {}},
      {"emptied, others asked first", true, {4, 9}},
      {"emptied by the array, others asked first", false, {4, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNetNumberList dirty;
    CNet net, other;
    net.SetNumber(7);
    other.SetNumber(2);
    dirty.AddUnique(&net);
    dirty.AddUnique(&other);
    dirty.AddUnique(&net);  // met again, not last in the list
    ASSERT_EQ(dirty.GetSize(), 2);
    if (c.ownRemoveAll)
      dirty.RemoveAll();
    else
      static_cast<CDWordArray&>(dirty).RemoveAll();
    std::vector<std::unique_ptr<CNet>> between;
    for (const int number : c.between) {
      between.push_back(std::make_unique<CNet>());
      between.back()->SetNumber(number);
      dirty.AddUnique(between.back().get());
    }
    dirty.AddUnique(&net);
    ASSERT_EQ(dirty.GetSize(), static_cast<INT_PTR>(c.between.size()) + 1);
    EXPECT_EQ(dirty[dirty.GetSize() - 1], 7u);
    EXPECT_TRUE(dirty.Contains(7));
    EXPECT_FALSE(dirty.Contains(2));
  }
}

}  // namespace

namespace {

TEST(LabelIndex, EntriesOnceByOwnerAndByTextAndRemovalByOwner) {
  Scene s;
  CSheet* sheet = s.Sheet();
  CConnection* p = s.Point(0, 0, sheet);
  CConnection* q = s.Point(9, 9, sheet);
  FakeLine* w1 = s.Line(QS_TYPE_WIRE, {0, 0}, {5, 0}, {p});
  FakeLine* w2 = s.Line(QS_TYPE_WIRE, {9, 9}, {9, 0}, {q});
  CVlAttribute* l1 = s.Label(w1, "CLK");
  s.Label(w2, "CLK");

  // The same label on the same sheet is filed once; the entry there is
  // answered.
  auto* first = static_cast<CLabelInfo*>(s.doc.FindLabelInfosOf(w1)->GetAt(0));
  EXPECT_EQ(s.doc.AddLabelInfo(CLabelInfo(l1, sheet)), first);
  EXPECT_EQ(s.doc.FindLabelInfosOf(w1)->GetSize(), 1);
  ASSERT_EQ(s.doc.FindLabelInfosNamed("CLK")->GetSize(), 2);
  // On another sheet it is a new entry.
  EXPECT_NE(s.doc.AddLabelInfo(CLabelInfo(l1, nullptr)), first);
  EXPECT_EQ(s.doc.FindLabelInfosOf(w1)->GetSize(), 2);

  s.doc.RemoveLabelInfosOf(w1);
  EXPECT_EQ(s.doc.FindLabelInfosOf(w1), nullptr);
  ASSERT_EQ(s.doc.FindLabelInfosNamed("CLK")->GetSize(), 1);
  EXPECT_EQ(
      static_cast<CLabelInfo*>(s.doc.FindLabelInfosNamed("CLK")->GetAt(0))->GetLabel()->GetOwner(),
      w2);
  s.doc.RemoveLabelInfosOf(w2);
  EXPECT_EQ(s.doc.FindLabelInfosNamed("CLK"), nullptr);
}

}  // namespace

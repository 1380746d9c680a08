// The registry's index of the nets' label names follows every change of
// the nets, and the clash step reading it marks and renames the nets as
// comparing every pair of nets in the document's list does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/DesignFileIO.h"
#include "document/NetClash.h"
#include "document/PardoDoc.h"
#include "model/VlAttribute.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/StatusBar.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/NetRegistry.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "sheet/Wire.h"

namespace {

// The label names the tests draw from; "a" differs from "A".
const char* const kNames[] = {"A", "B", "C", "a", "A-1"};

// One net of a small design: with or without a point, and its label names.
struct NetSpec {
  // True gives the net one point of its own; false leaves it with none, so the clash step marks it
  // instead of comparing its label names.
  bool points;
  std::vector<const char*> labels;
};

// The helpers edit the nets of one document, and the checks hold what the registry or the clash
// step answers against plain walks of the document's list. Those walks read the nets themselves,
// not the registry, so a stale index shows up as a difference.
class NetClashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    m_shell.SetStatusBar(&m_bar);
    m_shell.SetDefaultAnswer(IDNO);
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_doc->ClearDesign();
  }
  // The order matters: the document and its nets go before the points they refer to, and the
  // earlier shell services come back last, when nothing here needs m_shell any more.
  void TearDown() override {
    // The switch is static, so a value left on would carry over into the next test.
    CSheetIndex::SetBypassed(false);
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    m_points.clear();
    SetShellServices(m_previous);
  }

  CPardoDoc& Doc() { return *m_doc; }
  CNetRegistry& Registry() { return m_doc->GetNetRegistry(); }

  // The fixture keeps the point and nets get the bare pointer. It stays valid as m_points grows,
  // because the vector moves its pointers and not the points.
  CConnection* Point() {
    m_points.emplace_back(new CConnection);
    return m_points.back().get();
  }
  // The point and the label names are given to the net after it has joined the document, so the
  // registry has to notice changes to a net it already lists. Numbers count up and are not reused
  // within a test unless m_nextNumber is set back.
  CNet* AddNet(bool points, const std::vector<const char*>& labels) {
    CNet net;
    net.SetNumber(m_nextNumber++);
    CNet* added = Doc().AddNet(net);
    if (points) added->AddConnection(Point(), TRUE);
    SetLabels(added, labels);
    return added;
  }
  static void SetLabels(CNet* net, const std::vector<const char*>& labels) {
    CStringArray names;
    for (const char* label : labels) names.Add(label);
    net->SetLabelNames(names);
  }
  void Build(const std::vector<NetSpec>& nets) {
    for (const NetSpec& spec : nets) AddNet(spec.points, spec.labels);
  }

  // The numbers marked dirty, in order; the list is emptied.
  std::vector<int> TakeMarks() {
    std::vector<int> marks;
    CNetNumberList* dirty = Doc().GetDirtyNets();
    for (INT_PTR i = 0; i < dirty->GetSize(); ++i)
      marks.push_back(static_cast<int>(dirty->GetAt(i)));
    // Without this the marks of one run would still be there when the next run's marks are read.
    dirty->RemoveAll();
    return marks;
  }

  // The comparison of every pair of nets, as the step is defined: the
  // marks it makes and whether some net is renamed.
  std::pair<std::vector<int>, bool> PairwiseWalk() {
    std::vector<int> marks;
    bool renamed = false;
    const auto mark = [&](const CNet* net) {
      // A net is listed once, at the place of its first mark, so the result also fixes the order
      // in which marks are made.
      if (std::find(marks.begin(), marks.end(), net->GetNumber()) == marks.end())
        marks.push_back(net->GetNumber());
    };
    const int count = Doc().GetNetCount();
    // The last net gets no turn of its own; it can be marked just as the other net of a pair. Two
    // nets without points therefore give the marks {0}, not {0, 1}.
    for (int n = 0; n + 1 < count; ++n) {
      const CNet* net = Doc().GetNet(n);
      if (net->GetConnectionCount() == 0) {
        mark(net);
        // A net without points ends its turn here, so it neither compares labels nor marks the
        // nets after it.
        continue;
      }
      for (int m = n + 1; m < count; ++m) {
        const CNet* other = Doc().GetNet(m);
        // This is tested before the labels: a later net without points is marked even if it shares
        // no name, and causes no rename even if it does.
        if (other->GetConnectionCount() == 0) {
          mark(other);
          continue;
        }
        bool shares = false;
        for (int l = 0; l < net->GetLabelCount() && !shares; ++l)
          shares = other->HasLabel(net->GetLabel(l)) != FALSE;
        // Of a clashing pair the later net is marked; the earlier one keeps its name.
        if (shares) {
          mark(other);
          renamed = true;
        }
      }
    }
    return {marks, renamed};
  }

  // The step read from the registry and the walk over every net.
  std::pair<std::vector<int>, bool> RunStep(bool bypassed) {
    CSheetIndex::SetBypassed(bypassed);
    const bool renamed = RenameClashingNets(Doc()) != FALSE;
    // Switched back at once, so that checks following the step read the registry again.
    CSheetIndex::SetBypassed(false);
    return {TakeMarks(), renamed};
  }

  // Everything the index answers, against a walk of the document's list.
  void ExpectIndexAsWalk() {
    // Compares pointers in sequence, so a net that is missing, surplus or out of list order fails
    // the check.
    std::vector<CNet*> all, without;
    for (int n = 0; n < Doc().GetNetCount(); ++n) {
      all.push_back(Doc().GetNet(n));
      if (Doc().GetNet(n)->GetConnectionCount() == 0) without.push_back(Doc().GetNet(n));
    }
    EXPECT_EQ(Values(Registry().InOrder()), all);
    EXPECT_EQ(Values(Registry().WithoutPoints()), without);
    int shared = 0;
    std::vector<CNet*> holding;
    for (const char* name : kNames) {
      std::vector<CNet*> labelled;
      for (CNet* net : all)
        if (net->HasLabel(name)) labelled.push_back(net);
      // A name that no net holds must give null, not an empty list.
      const CNetRegistry::OrderedNets* indexed = Registry().NetsLabelled(name);
      EXPECT_EQ(indexed != nullptr, !labelled.empty()) << name;
      if (indexed != nullptr) {
        EXPECT_EQ(Values(*indexed), labelled) << name;
      }
      // A name is shared when two different nets hold it. A net listing the name twice appears
      // once in labelled, so it does not share with itself.
      if (labelled.size() >= 2) {
        ++shared;
        holding.insert(holding.end(), labelled.begin(), labelled.end());
      }
      EXPECT_EQ(Doc().FindNetWithName(name), labelled.empty() ? nullptr : labelled.front()) << name;
      for (CNet* net : all) {
        CNet* other = nullptr;
        // Expects the first holder in list order other than net itself, or null when net is the
        // sole holder.
        for (CNet* candidate : labelled)
          if (candidate != net && other == nullptr) other = candidate;
        EXPECT_EQ(Doc().FindOtherNetWithLabel(name, net), other) << name;
      }
    }
    // holding is grouped by name and repeats a net that has two shared names; walking all again
    // gives such a net once and in list order.
    std::vector<CNet*> holdingInOrder;
    for (CNet* net : all)
      if (std::find(holding.begin(), holding.end(), net) != holding.end())
        holdingInOrder.push_back(net);
    EXPECT_EQ(Registry().GetSharedLabelCount(), shared);
    EXPECT_EQ(Values(Registry().HoldingSharedLabel()), holdingInOrder);
  }

  static std::vector<CNet*> Values(const CNetRegistry::OrderedNets& nets) {
    std::vector<CNet*> values;
    for (const auto& [order, net] : nets) values.push_back(net);
    return values;
  }

  // Members are destroyed in reverse order, so the status bar outlives the shell that points to
  // it, and m_points outlives the document.
  CRecordingStatusBar m_bar;
  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::vector<CConnectionPtr> m_points;
  std::unique_ptr<CPardoDoc> m_doc;
  int m_nextNumber = 0;
};

TEST_F(NetClashTest, IndexFollowsLabelNamesPointsAndDeletions) {
  CNet* a = AddNet(true, {"A"});
  CNet* b = AddNet(false, {"B", "A"});
  CNet* c = AddNet(true, {"C", "C"});
  ExpectIndexAsWalk();
  // "A" is on a and b. "C" is listed twice but by c alone, so it does not count.
  EXPECT_EQ(Registry().GetSharedLabelCount(), 1);

  // An unchanged list, a reordered one, a new one.
  SetLabels(a, {"A"});
  SetLabels(b, {"A", "B"});
  ExpectIndexAsWalk();
  SetLabels(c, {"B", "a"});
  ExpectIndexAsWalk();
  // "A" is on a and b, "B" on b and c; the "a" of c is a different name from "A".
  EXPECT_EQ(Registry().GetSharedLabelCount(), 2);

  // Points come and go.
  b->AddConnection(Point(), TRUE);
  ExpectIndexAsWalk();
  // This takes the only point a has, so a must now appear among the nets without points.
  a->RemoveConnectionAt(0);
  ExpectIndexAsWalk();

  // Merging empties the net's label names; clearing forgets them.
  b->MergeInto(a, &Doc());
  ExpectIndexAsWalk();
  c->Clear();
  ExpectIndexAsWalk();
  // With the names of b and c gone, a alone can still hold names, and one holder shares nothing.
  EXPECT_EQ(Registry().GetSharedLabelCount(), 0);

  SetLabels(b, {"C"});
  SetLabels(c, {"C", "A"});
  AddNet(true, {"C"});
  Doc().DeleteEmptyNets();
  ExpectIndexAsWalk();
  // a is read after the empty nets were deleted, so the test relies on it having outlived that
  // step.
  Doc().DeleteNetsWithNumber(a->GetNumber());
  ExpectIndexAsWalk();
  Doc().ClearDesign();
  ExpectIndexAsWalk();
  EXPECT_EQ(Registry().NetsLabelled("C"), nullptr);
}

TEST_F(NetClashTest, IndexFollowsRandomEdits) {
  // The seed is fixed, so a failing step number leads to the same edits again.
  std::mt19937 random(7);
  // Gives 0 to n - 1. n must be above zero, which is why the callers check counts before drawing.
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Picks none to three names and may pick one twice, which covers repeated names within a net.
  const auto labels = [&] {
    std::vector<const char*> picked;
    for (int k = below(4); k-- > 0;) picked.push_back(kNames[below(5)]);
    return picked;
  };
  for (int step = 0; step < 400; ++step) {
    const int count = Doc().GetNetCount();
    CNet* net = count > 0 ? Doc().GetNet(below(count)) : nullptr;
    // An empty design can only take a new net; the other edits need an existing one.
    switch (net == nullptr ? 0 : below(8)) {
      case 0:
        AddNet(below(3) != 0, labels());
        break;
      case 1:
        SetLabels(net, labels());
        break;
      case 2:
        net->AddConnection(Point(), TRUE);
        break;
      case 3:
        if (net->GetConnectionCount() > 0)
          net->RemoveConnectionAt(below(net->GetConnectionCount()));
        break;
      case 4:
        // The second draw keeps this rare: about one step in 32 clears a net, so designs have time
        // to grow.
        if (below(4) == 0) net->Clear();
        break;
      case 5:
        Doc().DeleteNetsWithNumber(net->GetNumber());
        break;
      case 6:
        if (below(4) == 0) Doc().DeleteEmptyNets();
        break;
      default:
        // The same net may be drawn twice; merging a net into itself is left out.
        if (CNet* other = Doc().GetNet(below(count)); other != net) net->MergeInto(other, &Doc());
        break;
    }
    ExpectIndexAsWalk();
    // The failed expectations in the helper do not end the test, so it stops here, at the first
    // step that went wrong.
    if (HasFailure()) FAIL() << "step " << step;
  }
}

TEST_F(NetClashTest, LoadedNetsAreIndexedWithTheirLabelNames) {
  CMemFile saved;
  {
    CPardoDoc written;
    m_shell.SetActiveDocument(&written);
    // Here the names are set before the net joins the document, the reverse of the fixture's
    // AddNet.
    CNet net;
    for (const auto& [number, label] : {std::pair{0, "A"}, {1, "B"}, {2, "A"}}) {
      net.SetNumber(number);
      CStringArray names;
      names.Add(label);
      net.SetLabelNames(names);
      written.AddNet(net);
    }
    WriteDesignContents(written, saved);
    written.ClearDesign();
  }
  m_shell.SetActiveDocument(&Doc());
  // This net must be gone after reading. If it stayed, there would be four nets, and "B" would be
  // shared as well as "A".
  AddNet(true, {"B"});
  CMemFile file(saved.Data().data(), static_cast<UINT>(saved.Data().size()));
  ReadDesignContents(Doc(), file);
  ASSERT_EQ(Doc().GetNetCount(), 3);
  ExpectIndexAsWalk();
  EXPECT_EQ(Registry().GetSharedLabelCount(), 1);
}

// The label names a net chooses from the labels on its wires.
TEST_F(NetClashTest, ChosenLabelNamesAreIndexed) {
  CSheet* sheet = Doc().AddSheet(std::make_unique<CSheet>());
  sheet->SetDocument(&Doc());
  const char* const texts[] = {"A", "B", "C"};
  std::vector<CWire*> wires;
  for (const char* text : texts) {
    auto* wire = new CWire;
    // The wires lie at y = 0, 100 and 200 and do not touch, so three separate nets are expected.
    const int y = static_cast<int>(wires.size()) * 100;
    wire->SetLine(0, y, 200, y);
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(text);
    wire->AddAttribute(&label);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    wires.push_back(wire);
  }
  Doc().MergeConnectionsIntoNets(nullptr);
  Doc().UpdateNets(TRUE);
  ASSERT_EQ(Doc().GetNetCount(), 3);
  ExpectIndexAsWalk();
  EXPECT_EQ(Registry().GetSharedLabelCount(), 0);

  // The second wire's net chooses "C" as the third's holds it: both nets
  // hold the name until the next update joins them.
  wires[1]->FindAttributeByType(QS_NETNAME)->SetText("C");
  // The label's text was changed without telling its net. After this call the index must answer
  // with the name chosen from the new text.
  Doc().RebuildLabelIndex();
  ExpectIndexAsWalk();
  EXPECT_EQ(Registry().NetsLabelled("B"), nullptr);
  // Asserted rather than expected, because the next check dereferences the result.
  ASSERT_NE(Registry().NetsLabelled("C"), nullptr);
  EXPECT_EQ(Registry().NetsLabelled("C")->size(), 2u);
  EXPECT_EQ(Registry().GetSharedLabelCount(), 1);
  Doc().ClearDesign();
}

// The nets stand in list order; marks holds their places from 0, in the order they are first
// marked.
struct ClashCase {
  const char* what;
  std::vector<NetSpec> nets;
  std::vector<int> marks;
  bool renamed;
};

// In the case of later pairs, net 0 goes through the whole list first, marking 4 for "A" and 5 for
// its lack of points. Net 1 then marks 3 for "B", which gives {4, 5, 3} and not ascending order.
const ClashCase kClashCases[] = {
    {"no nets", {}, {}, false},
    {"one net without points", {{false, {}}}, {}, false},
    {"the last net is never marked alone", {{false, {}}, {false, {}}}, {0}, false},
    {"the first net with points is the last",
     {{false, {"A"}}, {false, {"A"}}, {true, {"A"}}},
     {0, 1},
     false},
    {"a net without points after the first", {{true, {"A"}}, {false, {}}}, {1}, false},
    {"marks and renames interleaved in list order",
     {{false, {}},
      {true, {"A"}},
      {false, {}},
      {true, {"A"}},
      {false, {"A"}},
      {true, {"B"}},
      {true, {"A", "B"}}},
     {0, 2, 3, 4, 6},
     true},
    {"later pairs come after the first net's turn",
     {{true, {"A"}}, {true, {"B"}}, {true, {"C"}}, {true, {"B"}}, {true, {"A"}}, {false, {}}},
     {4, 5, 3},
     true},
    {"the first net without labels",
     {{true, {}}, {true, {"A"}}, {true, {"B"}}, {true, {"A"}}},
     {3},
     true},
    {"a name listed twice", {{true, {"A", "A"}}, {true, {"A"}}}, {1}, true},
    {"names compare exactly", {{true, {"A"}}, {true, {"a"}}, {true, {"A-1"}}}, {}, false},
    {"a net without points shares nothing",
     {{true, {"B"}}, {false, {"A"}}, {true, {"A"}}, {true, {"C"}}},
     {1},
     false},
};

TEST_F(NetClashTest, MarksInTheOrderOfComparingEveryPair) {
  for (const ClashCase& test : kClashCases) {
    SCOPED_TRACE(test.what);
    Doc().ClearDesign();
    // The marks name the nets' places in the list.
    m_nextNumber = 0;
    Build(test.nets);
    const std::pair<std::vector<int>, bool> expected{test.marks, test.renamed};
    // The table checks the reference walk too, since the random designs have nothing else to be
    // measured against.
    EXPECT_EQ(PairwiseWalk(), expected);
    EXPECT_EQ(RunStep(false), expected);
    // Runs on the same nets as the line before. That works because their points carry no wires, so
    // there are no label texts for the first run to change.
    EXPECT_EQ(RunStep(true), expected);
  }
}

TEST_F(NetClashTest, RandomDesignsMatchThePairwiseWalk) {
  std::mt19937 random(11);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int design = 0; design < 300; ++design) {
    Doc().ClearDesign();
    for (int n = below(10); n-- > 0;) {
      std::vector<const char*> labels;
      for (int k = below(3); k-- > 0;) labels.push_back(kNames[below(5)]);
      // About seven nets in ten get a point, so both branches of the step are met often.
      AddNet(below(10) >= 3, labels);
    }
    // Some nets leave from the middle of the list.
    if (below(3) == 0 && Doc().GetNetCount() > 0)
      Doc().DeleteNetsWithNumber(Doc().GetNet(below(Doc().GetNetCount()))->GetNumber());
    const auto expected = PairwiseWalk();
    ASSERT_EQ(RunStep(false), expected) << "design " << design;
    ASSERT_EQ(RunStep(true), expected) << "design " << design;
  }
}

// The renamed labels are those the walk renames, when the nets' points
// carry labelled wires.
TEST_F(NetClashTest, RenamedLabelsMatchTheWalk) {
  // The wires go to the caller's vector because the points hold bare pointers to them; moving a
  // unique_ptr leaves the wire's address as it was.
  const auto build = [&](CPardoDoc& doc, std::vector<std::unique_ptr<CWire>>& wires) {
    const char* const labels[] = {"A", "B", "A", "A-1", "B", "A"};
    for (const char* text : labels) {
      auto wire = std::make_unique<CWire>();
      CVlAttribute label;
      label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
      label.SetText(text);
      wire->AddAttribute(&label);
      CConnection* point = Point();
      point->AddObject(wire.get());
      CNet net;
      net.SetNumber(static_cast<int>(wires.size()));
      CNet* added = doc.AddNet(net);
      added->AddConnection(point, TRUE);
      CStringArray names;
      names.Add(text);
      added->SetLabelNames(names);
      wires.push_back(std::move(wire));
    }
  };
  std::vector<std::string> texts[2];
  // The design is built anew for each run, as the step changes the label texts that are compared.
  for (const bool bypassed : {false, true}) {
    Doc().ClearDesign();
    std::vector<std::unique_ptr<CWire>> wires;
    build(Doc(), wires);
    RunStep(bypassed);
    for (const auto& wire : wires)
      texts[bypassed].push_back(wire->FindAttributeByType(QS_NETNAME)->GetText().GetString());
    Doc().ClearDesign();
    // The points live on in m_points while the wires end with this pass of the loop, so the points
    // must drop their pointers first.
    for (const auto& point : m_points) point->RemoveAllObjects();
  }
  EXPECT_EQ(texts[0], texts[1]);
  // Nets 2 and 5 clash with net 0 over "A"; net 3 already holds "A-1", and both become "A-2". Net
  // 4 clashes with net 1 over "B" and becomes "B-1", which no net holds.
  EXPECT_EQ(texts[0], (std::vector<std::string>{"A", "B", "A-2", "A-1", "B-1", "A-2"}));
}

}  // namespace

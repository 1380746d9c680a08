// Labelled wires that become one wire keep every label, and the document's
// label index lists each of them.
#include "tests/sheet/netdialogs/NetDialogsFixture.h"

namespace netdialogs_test {
namespace {

struct MergeCase {
  const char* what;
  const char* firstLabel;    // on (0,0)-(100,0)
  const char* secondLabel;   // on (200,0)-(300,0); null: no such wire
  const char* drawnLabel;    // on the wire drawn to (200,0)
  std::vector<int> answers;  // to the join question
  const char* chosen;        // in the name choice, when asked
  std::vector<CString> labels;
  const char* netName;
};

TEST_F(DesignTest, AMergedWireKeepsTheLabelsOfTheWiresItTookIn) {
  const MergeCase cases[] = {
      {"a bare wire joins two labelled ones", "A", "B", nullptr, {IDOK}, "A", {"A", "B"}, "A"},
      {"the other name chosen", "A", "B", nullptr, {IDOK}, "B", {"A", "B"}, "B"},
      {"a labelled wire continues a labelled one",
       "A",
       nullptr,
       "B",
       {},
       nullptr,
       {"A", "B"},
       nullptr},
      {"equal labels are not doubled", "A", "A", "A", {}, nullptr, {"A"}, "A"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(DrawWire(0, 0, 100, 0, c.firstLabel), 1);
    if (c.secondLabel) ASSERT_EQ(DrawWire(200, 0, 300, 0, c.secondLabel), 1);
    m_shell.ClearBoxes();
    for (int answer : c.answers) m_shell.QueueAnswer(answer);
    if (c.chosen) m_names.QueueChoice(c.chosen);

    ASSERT_EQ(DrawWire(100, 0, 200, 0, c.drawnLabel), 1);

    EXPECT_EQ(m_shell.Boxes().size(), c.answers.size());
    ASSERT_EQ(Wires().size(), 1u) << "collinear wires merged";
    std::vector<CString> labels = LabelsOf(Wires().front());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(IndexedLabels(), c.labels) << "every label indexed once";
    const CObArray* byOwner = m_doc->FindLabelInfosOf(Wires().front());
    ASSERT_NE(byOwner, nullptr);
    EXPECT_EQ(byOwner->GetSize(), static_cast<INT_PTR>(c.labels.size()));
    ASSERT_NE(NetAt(0, 0), nullptr);
    EXPECT_EQ(NetAt(0, 0), NetAt(300, 0) ? NetAt(300, 0) : NetAt(200, 0));
    if (c.netName) EXPECT_EQ(NetAt(0, 0)->GetName(), c.netName);
    EXPECT_EQ(NetAt(0, 0)->GetLabelCount(), static_cast<int>(c.labels.size()));
  }
}

// A wire with two labels cut by a wire drawn over a stretch of it: the
// remainder that carries the labels on keeps both.
TEST_F(DesignTest, ACutWireKeepsBothLabels) {
  ASSERT_EQ(DrawWire(0, 0, 100, 0, "A"), 1);
  ASSERT_EQ(DrawWire(100, 0, 200, 0, "B"), 1);
  ASSERT_EQ(Wires().size(), 1u);
  ASSERT_EQ(LabelsOf(Wires().front()).size(), 2u);
  m_shell.ClearBoxes();

  DrawWire(50, 0, 150, 0);

  std::vector<CString> labels;
  for (CWire* wire : Wires())
    for (const CString& label : LabelsOf(wire)) labels.push_back(label);
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  EXPECT_EQ(labels, (std::vector<CString>{"A", "B"}));
  std::vector<CString> indexed = IndexedLabels();
  indexed.erase(std::unique(indexed.begin(), indexed.end()), indexed.end());
  EXPECT_EQ(indexed, (std::vector<CString>{"A", "B"}));
  const std::vector<CWire*> wires = Wires();
  const auto both = std::count_if(wires.begin(), wires.end(),
                                  [](CWire* wire) { return LabelsOf(wire).size() == 2; });
  EXPECT_EQ(both, 1) << "the remainder that carries the labels on has both";
}

}  // namespace
}  // namespace netdialogs_test

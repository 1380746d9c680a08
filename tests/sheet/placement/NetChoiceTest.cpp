// Which net a new wire takes, and the question and name choice when it
// would join differently named nets.
#include "sheet/AutoWire.h"
#include "sheet/NetRename.h"
#include "tests/sheet/placement/PlacementFixture.h"

namespace placement_test {
namespace {

// The wire is a local object that never enters the sheet: GetNetForNewWire works from its line
// alone. With nothing at either end it hands back a net that the document can already find by
// number, before any wire is placed.
TEST_F(PlacementTest, AWireInEmptySpaceStartsTheLowestFreeAutomaticNet) {
  CWire wire;
  wire.SetLine(0, 0, 100, 0);
  CNet* net = m_sheet->GetNetForNewWire(&wire, nullptr);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->GetName(), "$$0000");
  EXPECT_EQ(m_doc->FindNetByNumber(net->GetNumber()), net) << "registered in the document";
}

// The labelled wire and the one drawn from (100, 0) to (100, 200) form net A, while the wire at
// (300, 0) has no label. The tried wire runs from (100, 200) to (300, 0), so it touches both nets,
// yet only one carries a given name. That name wins and nothing has to be asked.
TEST_F(PlacementTest, AWireTouchingOneNamedNetJoinsItWithoutAQuestion) {
  ASSERT_EQ(DrawWire(0, 0, 100, 0, "A"), 1);
  ASSERT_EQ(DrawWire(300, 0, 400, 0), 1);
  ASSERT_EQ(DrawWire(100, 0, 100, 200), 1);
  CWire wire;
  wire.SetLine(100, 200, 300, 0);
  EXPECT_EQ(m_sheet->GetNetForNewWire(&wire, nullptr), NetAt(0, 0));
  EXPECT_TRUE(m_shell.Boxes().empty());
}

struct JoinCase {
  const char* what;
  int answer;          // to the question
  const char* chosen;  // in the name choice; empty cancels it
  bool placed;
  const char* name;  // of the joined net
};

TEST_F(PlacementTest, JoiningDifferentlyNamedNetsAsksFirstAndObeysTheAnswers) {
  const JoinCase cases[] = {
      {"cancel the question", IDCANCEL, "", false, ""},
      {"OK, then B", IDOK, "B", true, "B"},
      {"OK, then A", IDOK, "A", true, "A"},
      {"OK, then cancel the choice", IDOK, "", false, ""},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new design, because the counts of boxes, name requests and wires below are
    // absolute and would otherwise include the previous case.
    TearDown();
    SetUp();
    ASSERT_EQ(DrawWire(0, 0, 0, 100, "A"), 1);
    ASSERT_EQ(DrawWire(300, 0, 300, 100, "B"), 1);
    ASSERT_NE(NetAt(0, 100), nullptr);
    ASSERT_EQ(NetAt(0, 100)->GetName(), "A");
    ASSERT_EQ(NetAt(300, 100)->GetName(), "B");
    m_shell.ClearBoxes();
    m_shell.QueueAnswer(c.answer);
    // Queued in every case, but the first one cancels the question and so never reaches the name
    // choice; the request count below checks that.
    m_names->QueueChoice(c.chosen);

    // Not collinear with either, so no merge puts both labels on one wire.
    const int result = DrawWire(0, 0, 300, 0);

    ASSERT_EQ(m_shell.Boxes().size(), 1u);
    EXPECT_EQ(m_shell.Boxes()[0].text,
              "You are about to connect two nets with different names!\nContinue ?");
    EXPECT_EQ(m_shell.Boxes()[0].caption, "Wire place warning");
    EXPECT_EQ(m_shell.Boxes()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(m_names->Requests().size(), c.answer == IDOK ? 1u : 0u);
    if (!c.placed) {
      // Cancelling at either step has the same outcome: the two labelled wires remain and their
      // nets stay apart.
      EXPECT_EQ(result, kRefused);
      EXPECT_EQ(Wires().size(), 2u) << "nothing placed";
      EXPECT_NE(NetAt(0, 100), NetAt(300, 100));
      continue;
    }
    EXPECT_EQ(result, 1);
    ASSERT_NE(NetAt(0, 100), nullptr);
    EXPECT_EQ(NetAt(0, 100), NetAt(300, 100)) << "one net now";
    EXPECT_EQ(NetAt(0, 100)->GetName(), c.name);
    // Every case that gets here answered IDOK, so one request is expected to be recorded.
    const auto& shown = m_names->Requests().front();
    std::vector<CString> names = shown.names;  // the dialog sorts them
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{"A", "B"}));
    ASSERT_EQ(shown.values.size(), 2u);
    EXPECT_NE(shown.values[0], shown.values[1]) << "each name with its own net";
    EXPECT_FALSE(shown.highlight);
  }
}

// The wires meet at a corner, (100, 0), and no part is on the sheet, so the rule check finds no
// pins to compare and must not hold up the net.
TEST_F(PlacementTest, WithTheRealTimeCheckOnAWireWithoutPinsStillGetsItsNet) {
  m_shell.Preferences().RealTimeCheck = 1;
  ASSERT_EQ(DrawWire(0, 0, 100, 0), 1);
  EXPECT_EQ(DrawWire(100, 0, 100, 100), 1);
  EXPECT_EQ(NetAt(0, 0), NetAt(100, 100));
}

struct ResolveCase {
  const char* chosen;
  bool withValues;
  BOOL ok;
  BOOL hasValue;
  int value;
};

// With names A, B, A and values 1, 2, 3, choosing A matches the first and third entries and yields
// 3, while B yields 2. Without values the name still resolves, but hasValue stays FALSE and value
// 0.
TEST(NetNameChoice, TheChosenNameGivesTheValueOfItsLastEqualEntry) {
  const ResolveCase cases[] = {
      {"A", true, TRUE, TRUE, 3},                                  // of equal names the last counts
      {"B", true, TRUE, TRUE, 2},   {"a", true, FALSE, FALSE, 0},  // exact comparison
      {"", true, FALSE, FALSE, 0},                                 // nothing chosen
      {"B", false, TRUE, FALSE, 0},                                // the name without a value
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.chosen);
    CNetNameChoice::Request request;
    request.names = {"A", "B", "A"};
    if (c.withValues) request.values = {1, 2, 3};
    // A new answer for each case, so that a failed lookup cannot show the value of the one before.
    CNetNameChoice::Answer answer;
    EXPECT_EQ(CNetNameChoice::Resolve(request, c.chosen, answer), c.ok);
    EXPECT_EQ(answer.hasValue, c.hasValue);
    EXPECT_EQ(answer.value, c.value);
    if (c.ok) EXPECT_EQ(answer.name, c.chosen);
  }
}

TEST(NetNameChoice, HighlightModeRetitlesTheDialog) {
  EXPECT_STREQ(CNetNameChoice::Title(FALSE), "Select a Net name");
  EXPECT_STREQ(CNetNameChoice::Title(TRUE), "Highlight net");
  EXPECT_STREQ(CNetNameChoice::OkText(TRUE), "Highlight");
}

}  // namespace
}  // namespace placement_test

namespace placement_test {
namespace {

TEST_F(PlacementTest, ARouteRequestCarryingTheOtherLabelJoinsWithoutAQuestion) {
  ASSERT_EQ(DrawWire(0, 0, 0, 100, "A"), 1);
  ASSERT_EQ(DrawWire(300, 0, 300, 100, "B"), 1);
  m_shell.ClearBoxes();
  CRouteRequest request;
  request.m_strNetName = "A";
  // The labels a lifted connection carried: both names are its own.
  request.m_labelNames.Add("A");
  request.m_labelNames.Add("B");
  CWire wire;
  wire.SetLine(0, 0, 300, 0);
  CNet* net = m_sheet->GetNetForNewWire(&wire, &request);
  ASSERT_NE(net, nullptr);
  // Either net will do: the wire is not placed, so the two are still separate here, and the test
  // leaves open which one is picked.
  EXPECT_TRUE(net == NetAt(0, 100) || net == NetAt(300, 100));
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_TRUE(m_names->Requests().empty());
}

TEST_F(PlacementTest, AMovedWireDoesNotMergeWithAWireTappedOntoABus) {
  ASSERT_EQ(DrawBus(0, -200, 0, 200), 1);
  ASSERT_EQ(DrawWire(0, 0, 100, 0), 1);
  // The case depends on the first wire really being tapped at (0, 0); otherwise the missing merge
  // would prove nothing about buses.
  ASSERT_TRUE(PointAt(0, 0) && PointAt(0, 0)->HasBusObject());

  // Entering the sheet as a moved or pasted line does.
  auto* moved = new CWire;
  moved->SetLine(100, 0, 200, 0);
  // Set before the wire is added, so that the addition falls into a new undo step.
  m_sheet->SetTransactionHandle(-2);
  m_sheet->AddObject(moved);
  moved->AddToSheet(m_sheet, FALSE);
  NetPass();
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 100, 0}, {100, 0, 200, 0}}));

  // Drawing a new wire there merges with the tapped wire.
  TearDown();
  // The second half needs an empty sheet again, since it repeats the same bus and wire and differs
  // only in how the line from (100, 0) to (200, 0) arrives.
  SetUp();
  ASSERT_EQ(DrawBus(0, -200, 0, 200), 1);
  ASSERT_EQ(DrawWire(0, 0, 100, 0), 1);
  ASSERT_EQ(DrawWire(100, 0, 200, 0), 1);
  EXPECT_EQ(Wires(), (std::vector<Seg>{{0, 0, 200, 0}}));
}

}  // namespace
}  // namespace placement_test

namespace placement_test {
namespace {

TEST_F(PlacementTest, LabelCheckEmptiesOldOrdersAndNeedsAPointOnTheTarget) {
  CObArray orders;
  // The order is given up here: the check deletes what the array holds, so the test must not
  // delete it as well.
  orders.Add(new CNetRename("OLD", m_doc.get(), m_sheet));
  CWire loose;
  loose.SetLine(0, 0, 100, 0);
  // The loose wire was never added to the sheet and has no point there, so the check fails, but it
  // still clears the array first.
  EXPECT_FALSE(m_sheet->CheckLabelOnLine(&loose, orders));
  EXPECT_EQ(orders.GetSize(), 0) << "old orders are deleted";

  ASSERT_EQ(DrawWire(0, 0, 100, 0, "A"), 1);
  // Success with an empty array is a normal result, so callers cannot take TRUE to mean that a
  // rename is waiting.
  EXPECT_TRUE(m_sheet->CheckLabelOnLine(WireAt(0), orders));
  EXPECT_EQ(orders.GetSize(), 0) << "one net: nothing to rename";
}

}  // namespace
}  // namespace placement_test

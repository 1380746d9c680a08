/*
 * Runs the pin connection check over small hand-built nets and compares the rows it lists, the
 * message boxes it opens, its beeps and its return value. Each test goes through a fixture that
 * installs a headless shell and a window factory, so that a fake window keeps its list in memory
 * and a fake document records the pins it is asked to show. Nets go into the runner as pins with a
 * key, labels and a type; the rule matrix turns each pair of types into nothing, a warning or an
 * error. The factory is shared by all runners, so the fixture sets it before a check and takes it
 * away afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/PinConnectRules.h"
#include "platform/qsgen/GridList.h"
#include "sheet/RuleCheckRunner.h"

namespace {

// Starts hidden, which decides whether a check that found only warnings asks before showing them.
// The beep counter belongs to the fixture, so beeps add up across the windows of several runners.
class FakeWindow : public CRuleCheckWindow {
 public:
  explicit FakeWindow(int* beeps) : m_beeps(beeps) {}
  BOOL IsVisible() const override { return m_visible; }
  void Show() override { m_visible = TRUE; }
  CGridList& GetList() override { return m_list; }
  void Beep() override { ++*m_beeps; }
  BOOL m_visible = FALSE;
  CGridList m_list;
  int* m_beeps;
};

// Keeps the keys in call order, so a test can tell one call from none or from two.
class FakeDocument : public CRuleCheckDocument {
 public:
  void ShowRuleCheckPin(ULONGLONG key) override { m_shown.push_back(key); }
  std::vector<ULONGLONG> m_shown;
};

// The values index the rule matrix, except that NotConnected (8) shares row 6 with Passive. They
// are plain ints so that a test can also pass a type outside the list, such as 42.
enum : int {
  In = 0,
  Out = 1,
  OpenCollector = 2,
  OpenEmitter = 3,
  Bidir = 4,
  Tristate = 5,
  Passive = 6,
  Power = 7,
  NotConnected = 8
};

// The part text is printed straight after the designator: "U5" with part "B" shows as "(U5B)".
RuleCheckPin Pin(ULONGLONG key, const char* number, const char* designator, int type,
                 const char* part = "") {
  RuleCheckPin pin;
  pin.key = key;
  pin.number = number;
  pin.designator = designator;
  pin.partText = part;
  pin.type = type;
  return pin;
}

class RuleCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    // The runner receives the window itself; the fixture keeps only a raw pointer to read the list
    // through.
    CRuleCheckRunner::SetWindowFactory([this]() {
      auto window = std::make_unique<FakeWindow>(&m_beeps);
      m_window = window.get();
      return window;
    });
    m_runner.Init(&m_rules, &m_document);
  }
  // The factory captures this fixture and outlives it unless cleared here, so a later runner would
  // call into a destroyed object.
  void TearDown() override {
    CRuleCheckRunner::SetWindowFactory(nullptr);
    SetShellServices(m_previous);
  }

  // Gives no rows both for an empty list and when no window was made, so a test that needs the
  // window to exist must check m_window as well.
  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> rows;
    if (!m_window) return rows;
    for (int r = 0; r < m_window->m_list.GetItemCount(); ++r)
      rows.push_back({std::string(m_window->m_list.GetItemText(r, 0)),
                      std::string(m_window->m_list.GetItemText(r, 1)),
                      std::string(m_window->m_list.GetItemText(r, 2))});
    return rows;
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  CPinConnectRules m_rules;
  FakeDocument m_document;
  int m_beeps = 0;
  // Not owned, and set by the factory to the newest window. It must be reset once the runner that
  // received that window is gone.
  FakeWindow* m_window = nullptr;
  CRuleCheckRunner m_runner;  // last: goes before the window factory's captures
};

TEST_F(RuleCheckTest, ErrorsOfAllNetsComeBeforeWarnings) {
  const std::vector<RuleCheckNet> nets = {
      // Open collector with tristate: a warning, listed last.
      {Pin(1, "3", "U1", OpenCollector), Pin(2, "7", "U2", Tristate)},
      // Two outputs and an input: one error.
      {Pin(3, "1", "U3", Out), Pin(4, "12", "U4", In), Pin(5, "2", "U5", Out, "B")},
      // Power with power is fine, output with power is not.
      {Pin(6, "14", "U6", Power), Pin(7, "20", "U7", Power), Pin(8, "5", "U8", OpenEmitter)},
      // Passive and not connected take part in nothing.
      {Pin(9, "1", "R1", Passive), Pin(10, "2", "R2", Out), Pin(11, "NC", "X1", NotConnected)},
  };
  // The second and third nets give three errors; the warning of the first net comes after them
  // although its net was checked first.
  EXPECT_FALSE(m_runner.CheckNets(nets, TRUE));
  const std::vector<std::vector<std::string>> expected = {
      {"Pin '1' (U3)", "Pin '2' (U5B)", "Error : Connecting 'Out' and 'Out' Pin"},
      {"Pin '14' (U6)", "Pin '5' (U8)", "Error : Connecting 'Power' and 'Open emmitor' Pin"},
      {"Pin '20' (U7)", "Pin '5' (U8)", "Error : Connecting 'Power' and 'Open emmitor' Pin"},
      {"Pin '3' (U1)", "Pin '7' (U2)", "Warning : Connecting 'Open collector' and 'Tristate' Pin"},
  };
  EXPECT_EQ(Rows(), expected);
  ASSERT_NE(m_window, nullptr);
  EXPECT_TRUE(m_window->IsVisible());
  // One beep for the whole check, not one for each of the three errors.
  EXPECT_EQ(m_beeps, 1);
  EXPECT_TRUE(m_shell.Boxes().empty());  // errors: no question, no "Ok"
  // The rows hold the records now.
  EXPECT_EQ(m_runner.GetErrorCount(), 0);
  EXPECT_EQ(m_runner.GetWarningCount(), 0);
  EXPECT_EQ(m_window->m_list.GetColumnHeading(1), CString("Second Pin"));

  // A clean check empties the window and reports.
  m_shell.Preferences().BeepOnError = 0;
  // Uses the same runner, so the four rows of the check before must be removed from the window
  // already open.
  EXPECT_TRUE(m_runner.CheckNets({{Pin(1, "1", "U1", In), Pin(2, "2", "U2", Out)}}, TRUE));
  EXPECT_TRUE(Rows().empty());
  ASSERT_EQ(m_shell.Boxes().size(), 1u);
  EXPECT_EQ(std::string(m_shell.Boxes()[0].text), "The net checked out Ok.");
  EXPECT_EQ(m_shell.Boxes()[0].type & MB_TYPEMASK, MB_OK);
  // Errors again, without the beep this time.
  EXPECT_FALSE(m_runner.CheckConnections({Pin(1, "1", "U1", Out), Pin(2, "2", "U2", Bidir)}, TRUE));
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(m_beeps, 1);
}

TEST_F(RuleCheckTest, OnlyWarningsAskFirstWhileTheWindowIsHidden) {
  const RuleCheckNet warning = {Pin(1, "3", "U1", OpenEmitter), Pin(2, "7", "U2", Tristate)};
  struct Case {
    int answer;
    BOOL report;
    size_t rows;
    std::vector<std::string> boxes;
  };
  // The Ok box follows whenever a report is wanted, even after warnings were found, because
  // warnings alone leave the result TRUE.
  const std::string question =
      "The electrical rule check generated warnings.\nDo you want to view them ?";
  const Case cases[] = {
      {IDNO, FALSE, 0, {question}},
      {IDNO, TRUE, 0, {question, "The net checked out Ok."}},
      {IDYES, TRUE, 1, {question, "The net checked out Ok."}},
  };
  for (const Case& c : cases) {
    CRuleCheckRunner runner;
    runner.Init(&m_rules, &m_document);
    m_window = nullptr;
    m_shell.ClearBoxes();
    m_shell.QueueAnswer(c.answer);
    EXPECT_TRUE(runner.CheckConnections(warning, c.report));
    std::vector<std::string> boxes;
    for (const auto& box : m_shell.Boxes()) boxes.push_back(std::string(box.text));
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(m_shell.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(Rows().size(), c.rows);
    EXPECT_EQ(m_beeps, 0);  // warnings never beep
  }
  // A visible window shows the warnings at once.
  m_shell.ClearBoxes();
  // The last local runner ended with the loop, so its window must not be read any more.
  m_window = nullptr;
  // This first check answers Yes only to make the window visible; the second has no answer queued
  // and must open no box.
  m_shell.QueueAnswer(IDYES);
  m_runner.CheckConnections(warning, FALSE);
  m_shell.ClearBoxes();
  EXPECT_TRUE(m_runner.CheckConnections(warning, FALSE));
  EXPECT_TRUE(m_shell.Boxes().empty());
  // One row after two checks: the second result replaces the first instead of adding to it.
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(RuleCheckTest, EachPairOnceAndNoPinWithItself) {
  // Both are outputs, so pairing a pin with itself would show up as an extra error row. The nets
  // hold copies, so sameness cannot rest on the pin's address.
  const RuleCheckPin a = Pin(1, "1", "U1", Out);
  const RuleCheckPin b = Pin(2, "2", "U2", Out);
  const std::vector<RuleCheckNet> nets = {
      // One logical pin shown by two part pins, and a part pin whose
      // logical pin is missing.
      {a, std::nullopt, b, a},
      {b, a},  // the same pair the other way round, on another net
      {std::nullopt, std::nullopt},
      {},
  };
  EXPECT_FALSE(m_runner.CheckNets(nets, FALSE));
  const std::vector<std::vector<std::string>> expected = {
      {"Pin '1' (U1)", "Pin '2' (U2)", "Error : Connecting 'Out' and 'Out' Pin"},
  };
  EXPECT_EQ(Rows(), expected);
}

TEST_F(RuleCheckTest, RowsFollowTheMatrix) {
  // Row 6 holds passive, not connected and every unknown type; once it has
  // a rule its pins take part.
  m_rules.SetRule(Passive, Out, 4);
  // Rule 0 silences a pair that warns by default, so pins 3 and 4 give no row.
  m_rules.SetRule(OpenCollector, Tristate, 0);
  // Type 42 falls into row 6 and so meets the Out pin under rule 4. It has no name, hence the
  // empty quotes in the expected text.
  const RuleCheckNet net = {Pin(1, "1", "R1", 42), Pin(2, "2", "U1", Out),
                            Pin(3, "3", "U2", OpenCollector), Pin(4, "4", "U3", Tristate)};
  EXPECT_FALSE(m_runner.CheckConnections(net, FALSE));
  const std::vector<std::vector<std::string>> expected = {
      {"Pin '1' (R1)", "Pin '2' (U1)", "Error : Connecting '' and 'Out' Pin"},
      {"Pin '2' (U1)", "Pin '3' (U2)", "Error : Connecting 'Out' and 'Open collector' Pin"},
      {"Pin '2' (U1)", "Pin '4' (U3)", "Error : Connecting 'Out' and 'Tristate' Pin"},
  };
  EXPECT_EQ(Rows(), expected);

  // Rules 1 and 3 are warnings.
  m_rules.SetDefaults();
  m_rules.SetRule(In, In, 3);
  m_shell.QueueAnswer(IDYES);
  EXPECT_TRUE(m_runner.CheckConnections({Pin(1, "1", "U1", In), Pin(2, "2", "U2", In)}, FALSE));
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0][2], "Warning : Connecting 'In' and 'In' Pin");
}

TEST_F(RuleCheckTest, DoubleClickShowsThePinThroughTheRunnersDocument) {
  EXPECT_FALSE(m_runner.ShowSelectedPin());  // no window yet
  m_runner.CheckNets({{Pin(11, "1", "U1", Out), Pin(22, "2", "U2", Out)},
                      {Pin(33, "1", "U3", Power), Pin(44, "2", "U4", Tristate)}},
                     FALSE);
  CGridList& list = m_window->m_list;
  struct Case {
    int column;
    std::vector<int> selected;
    BOOL shown;
    ULONGLONG key;
  };
  // Exactly one row must be selected; column 0 then opens the first pin of the pair and column 1
  // the second. Row 1, column 1 gives key 44, the second pin of the second net.
  const Case cases[] = {
      {0, {0}, TRUE, 11},    {1, {0}, TRUE, 22},
      {1, {1}, TRUE, 44},    {2, {0}, FALSE, 0},  // the rule column opens nothing
      {-1, {0}, FALSE, 0},                        // no column clicked
      {0, {0, 1}, FALSE, 0}, {0, {}, FALSE, 0},
  };
  for (const Case& c : cases) {
    m_document.m_shown.clear();
    list.DeselectAll();
    for (int row : c.selected) list.SetItemSelected(row, TRUE);
    list.SetCurrentColumn(c.column);
    EXPECT_EQ(m_runner.ShowSelectedPin(), c.shown) << c.column;
    // Comparing the whole list also catches a pin shown twice, or one shown although the call
    // returned FALSE.
    EXPECT_EQ(m_document.m_shown,
              c.shown ? std::vector<ULONGLONG>{c.key} : std::vector<ULONGLONG>{});
  }
  // A row without a record opens nothing.
  const int row = list.InsertItem(list.GetItemCount(), "x");
  list.DeselectAll();
  list.SetItemSelected(row, TRUE);
  list.SetCurrentColumn(0);
  EXPECT_FALSE(m_runner.ShowSelectedPin());
}

TEST_F(RuleCheckTest, WithoutAWindowLayerTheResultsStillHaveAHome) {
  CRuleCheckRunner::SetWindowFactory(nullptr);
  CRuleCheckRunner runner;
  runner.Init(&m_rules, &m_document);
  EXPECT_FALSE(runner.CheckConnections({Pin(1, "1", "U1", Out), Pin(2, "2", "U2", Out)}, FALSE));
  // Read through the runner, since the fixture's factory did not run and m_window is still null.
  ASSERT_NE(runner.GetWindow(), nullptr);
  EXPECT_TRUE(runner.GetWindow()->IsVisible());
  EXPECT_EQ(runner.GetWindow()->GetList().GetItemCount(), 1);
  EXPECT_EQ(runner.GetWindow()->GetList().GetColumnCount(), 3);
  // Without rules nothing is checked.
  CRuleCheckRunner bare;
  // The same two outputs that failed above pass here, because Init was not called and there is no
  // matrix to judge them by.
  EXPECT_TRUE(bare.CheckConnections({Pin(1, "1", "U1", Out), Pin(2, "2", "U2", Out)}, FALSE));
}

}  // namespace

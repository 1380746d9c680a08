// The rule-check results in their window: rows as the user reads them, a
// double click on a pin's column going to that pin, and the window the
// real-time check shows being the document's.
#include <algorithm>
#include <utility>

#include "WindowsFixture.h"
#include "platform/ui/Wnd.h"
#include "resources/StringTable.h"

namespace windows_test {
namespace {

class RuleCheckWindow : public WindowsTest {
 protected:
  // U1.2 (Out) meets U2.1 (Out); the other pins are inputs.
  void TwoOutputs() {
    m_u1 = Place("U1", 0, 0, In, Out);
    m_u2 = Place("U2", 1000, 0, Out, In);
    Connect(m_u1, 1, m_u2, 0);
  }
  // The pins of the one row, in the order the row names them.
  std::pair<CSymbolPart*, CSymbolPart*> RowParts() {
    CNet* net = m_u1->GetPartPin(1)->GetConnectionPoint()->GetNet();
    if (net && net->GetConnection(0) == m_u2->GetPartPin(0)->GetConnectionPoint())
      return {m_u2, m_u1};
    return {m_u1, m_u2};
  }
  CSymbolPart* m_u1 = nullptr;
  CSymbolPart* m_u2 = nullptr;
};

TEST_F(RuleCheckWindow, TwoOutputsGiveOneErrorRowInTheWindowWithTheBeep) {
  TwoOutputs();
  m_shell.Preferences().BeepOnError = 1;
  const int beeps = VlMessageBeepCount();
  EXPECT_FALSE(m_doc->RuleCheckAllNets());

  CRuleCheckErrorsDlg* window = ResultsWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(window->IsWindowVisible());
  EXPECT_EQ(window->GetWindowText(), "Rule check errors and warnings");
  EXPECT_EQ(VlMessageBeepCount(), beeps + 1);
  CGridListWnd* list = ResultsList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetListCtrl(), nullptr);
  EXPECT_EQ(list->GetListCtrl()->GetDlgCtrlID(), static_cast<int>(IDC_RULE_CHECK_LIST));
  EXPECT_EQ(list->GetColumnHeading(0), "First pin");
  EXPECT_EQ(list->GetColumnWidth(1), 120);
  EXPECT_EQ(list->GetColumnHeading(2), "Error or warning");

  const auto [first, second] = RowParts();
  const std::string firstText = first == m_u1 ? "Pin '2' (U1)" : "Pin '1' (U2)";
  const std::string secondText = first == m_u1 ? "Pin '1' (U2)" : "Pin '2' (U1)";
  const std::vector<std::vector<std::string>> expected = {
      {firstText, secondText, "Error : Connecting 'Out' and 'Out' Pin"}};
  EXPECT_EQ(ShownRows(), expected);
  vltest::PumpUntilIdle();
  EXPECT_TRUE(vltest::SaveWindowPng(window, PicturePath("rule-check-errors.png").c_str()));

  // No beep when the preference is off; the rows are those of the new check.
  m_shell.Preferences().BeepOnError = 0;
  EXPECT_FALSE(m_doc->RuleCheckAllNets());
  EXPECT_EQ(VlMessageBeepCount(), beeps + 1);
  EXPECT_EQ(ShownRows(), expected);
}

TEST_F(RuleCheckWindow, ADoubleClickOnAPinColumnShowsThatPin) {
  TwoOutputs();
  EXPECT_FALSE(m_doc->RuleCheckAllNets());
  CGridListWnd* list = ResultsList();
  ASSERT_NE(list, nullptr);
  vltest::PumpUntilIdle();
  const auto [first, second] = RowParts();
  const CPoint firstPin = PinAt(first, first == m_u1 ? 1 : 0);
  const CPoint secondPin = PinAt(second, second == m_u1 ? 1 : 0);
  struct Case {
    const char* name;
    int column;
    bool shows;
    CPoint pin;
  };
  const Case cases[] = {
      {"first pin", 0, true, firstPin},
      {"second pin", 1, true, secondPin},
      {"the rule's column", 2, false, {}},
  };
  for (const Case& c : cases) {
    m_shell.m_shown.clear();
    vltest::DoubleClick(list->GetListCtrl(), CellPoint(*list, 0, c.column));
    EXPECT_EQ(list->GetCurrentColumn(), c.column) << c.name;
    if (!c.shows) {
      EXPECT_TRUE(m_shell.m_shown.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(m_shell.m_shown.size(), 1u) << c.name;
    EXPECT_EQ(m_shell.m_shown[0].document, m_doc.get()) << c.name;
    EXPECT_EQ(m_shell.m_shown[0].sheet, m_sheet) << c.name;
    // Zoomed to the part that holds the pin: its box, edges included,
    // holds the pin's point and not the other part.
    const CRect box = m_shell.m_shown[0].box;
    auto holds = [&box](CPoint p) {
      return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
    };
    EXPECT_TRUE(holds(c.pin)) << c.name;
    EXPECT_FALSE(holds(c.pin == firstPin ? secondPin : firstPin)) << c.name;
  }
}

TEST_F(RuleCheckWindow, ARowWhosePartWasDeletedShowsNothing) {
  TwoOutputs();
  EXPECT_FALSE(m_doc->RuleCheckAllNets());
  CGridListWnd* list = ResultsList();
  ASSERT_NE(list, nullptr);
  vltest::PumpUntilIdle();
  const auto parts = RowParts();
  const int goneColumn = parts.second == m_u2 ? 1 : 0;
  Erase(m_u2);
  m_u2 = nullptr;
  m_shell.m_shown.clear();
  vltest::DoubleClick(list->GetListCtrl(), CellPoint(*list, 0, goneColumn));
  EXPECT_TRUE(m_shell.m_shown.empty());
  // The other pin of the row is still there to go to.
  vltest::DoubleClick(list->GetListCtrl(), CellPoint(*list, 0, 1 - goneColumn));
  EXPECT_EQ(m_shell.m_shown.size(), 1u);
}

TEST_F(RuleCheckWindow, WarningsOnlyAskFirstAndShowOnYes) {
  CSymbolPart* u1 = Place("U1", 0, 0, In, OpenCollector);
  CSymbolPart* u2 = Place("U2", 1000, 0, Tristate, In);
  Connect(u1, 1, u2, 0);
  const CString warnings = VlLookupString(IDS_RULE_CHECK_WARNINGS);
  const CString ok = VlLookupString(IDS_NET_CHECKED_OK);

  m_shell.ClearBoxes();
  m_shell.QueueAnswer(IDNO);
  EXPECT_TRUE(m_doc->RuleCheckAllNets());
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{warnings, ok}));
  EXPECT_TRUE(ResultsWindow() == nullptr || !ResultsWindow()->IsVisible());

  m_shell.ClearBoxes();
  m_shell.QueueAnswer(IDYES);
  EXPECT_TRUE(m_doc->RuleCheckAllNets());
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{warnings, ok}));
  ASSERT_NE(ResultsWindow(), nullptr);
  EXPECT_TRUE(ResultsWindow()->IsVisible());
  const std::vector<std::vector<std::string>> rows = ShownRows();
  ASSERT_EQ(rows.size(), 1u);
  // The types in the order the row names the pins.
  const bool collectorFirst = rows[0][0] == "Pin '2' (U1)";
  EXPECT_EQ(rows[0][2], collectorFirst ? "Warning : Connecting 'Open collector' and 'Tristate' Pin"
                                       : "Warning : Connecting 'Tristate' and 'Open collector' Pin");

  // With the window up, new warnings go straight to it: only the report.
  m_shell.ClearBoxes();
  EXPECT_TRUE(m_doc->RuleCheckAllNets());
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{ok}));
  EXPECT_EQ(ShownRows().size(), 1u);
}

TEST_F(RuleCheckWindow, ClosingHidingAndShowingClearTheRows) {
  TwoOutputs();
  struct Case {
    const char* name;
    void (*act)(CRuleCheckErrorsDlg&);
  };
  const Case cases[] = {
      {"Close button",
       [](CRuleCheckErrorsDlg& w) {
         CWnd* close = w.GetDlgItem(IDCANCEL);
         CRect r;
         close->GetClientRect(&r);
         vltest::Click(close, r.CenterPoint());
       }},
      {"Escape", [](CRuleCheckErrorsDlg& w) { vltest::Key(&w, VK_ESCAPE); }},
      {"hidden", [](CRuleCheckErrorsDlg& w) { w.ShowWindow(SW_HIDE); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(m_doc->RuleCheckAllNets()) << c.name;
    CRuleCheckErrorsDlg* window = ResultsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ShownRows().size(), 1u) << c.name;
    c.act(*window);
    vltest::PumpUntilIdle();
    EXPECT_FALSE(window->IsVisible()) << c.name;
    EXPECT_TRUE(ShownRows().empty()) << c.name;
    EXPECT_EQ(window->GetList().GetItemCount(), 0) << c.name;
  }
  // Showing clears what the hidden window held.
  CRuleCheckErrorsDlg* window = ResultsWindow();
  window->GetList().InsertItem(0, "stale");
  window->Show();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_TRUE(ShownRows().empty());
  // Destroyed with its document: the records go with the rows.
  EXPECT_FALSE(m_doc->RuleCheckAllNets());
  ASSERT_NE(ResultsWindow(), nullptr);
  ResultsWindow()->DestroyWindow();
  EXPECT_EQ(ResultsWindow()->GetList().GetItemCount(), 0);
}

// The check before a new wire joins nets uses the document's runner: its
// rows name the pins, and there is one results window.
TEST_F(RuleCheckWindow, TheRealTimeCheckShowsTheDocumentsWindow) {
  m_u1 = Place("U1", 0, 0, In, Out);
  m_u2 = Place("U2", 1000, 0, Out, In);
  m_shell.Preferences().RealTimeCheck = 1;
  const CPoint from = PinAt(m_u1, 1);
  const CPoint to = PinAt(m_u2, 0);
  EXPECT_EQ(DrawWire(from.x, from.y, to.x, to.y), kRefused);
  ASSERT_NE(ResultsWindow(), nullptr);
  EXPECT_TRUE(ResultsWindow()->IsVisible());
  const std::vector<std::vector<std::string>> rows = ShownRows();
  ASSERT_EQ(rows.size(), 1u);
  std::vector<std::string> pins = {rows[0][0], rows[0][1]};
  std::sort(pins.begin(), pins.end());
  EXPECT_EQ(pins, (std::vector<std::string>{"Pin '1' (U2)", "Pin '2' (U1)"}));
  // The row leads to its pin.
  CGridListWnd* list = ResultsList();
  vltest::PumpUntilIdle();
  m_shell.m_shown.clear();
  vltest::DoubleClick(list->GetListCtrl(), CellPoint(*list, 0, 0));
  EXPECT_EQ(m_shell.m_shown.size(), 1u);
  // A check from the menu fills the same window.
  m_shell.Preferences().RealTimeCheck = 0;
  EXPECT_NE(DrawWire(from.x, from.y, to.x, to.y), kRefused);
  CRuleCheckErrorsDlg* before = ResultsWindow();
  EXPECT_FALSE(m_doc->RuleCheckAllNets());
  EXPECT_EQ(ResultsWindow(), before);
  EXPECT_EQ(ShownRows().size(), 1u);
}

}  // namespace
}  // namespace windows_test

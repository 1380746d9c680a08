// Property sheets on the screen: pages made on first showing, the order of
// apply, refusals that keep the sheet open on the refusing page, Apply
// following the modified marks, Cancel, the start page and a sheet opened
// from a page.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/ui/PropertySheet.h"

namespace dlgtest {
namespace {

// Runs property sheets built from three small registered page templates and checks the calls the
// sheet makes on its pages. TracePage appends a letter and an event to a shared string at each
// traced callback, so a whole sequence can be compared as text. Run works for sheets as it does
// for dialogs: its lambda switches pages, edits values and presses keys on the open sheet. Values
// start at 5 and must be integers from 0 to 50, which lets a test make a page refuse to be left.
constexpr UINT kPageBase = 9501;
constexpr int kValue = 1101;

void RegisterPages() {
  for (UINT i = 0; i < 3; ++i) {
    VlDialogTemplate t;
    t.id = kPageBase + i;
    t.caption = i == 0 ? "General" : i == 1 ? "Page two" : "Pins";
    t.style = WS_CHILD | DS_CONTROL;
    // The pages get different widths, 180, 190 and 200 units, so they do not share one size.
    t.cx = 180 + 10 * static_cast<int>(i);
    t.cy = 90;
    t.items = {{"Static", IDC_STATIC, "&Value:", 7, 9, 40, 8, WS_VISIBLE},
               {"Edit", kValue, "", 50, 7, 60, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL}};
    VlRegisterDialogTemplate(t);
  }
}

class TracePage : public CPropertyPage {
 public:
  // The page keeps the pointer, so the string must outlive it.
  TracePage(UINT index, std::string* trace) : CPropertyPage(kPageBase + index), m_trace(trace) {
    m_name = index == 0 ? "G" : index == 1 ? "S" : "P";
  }
  int m_value = 5;
  // Counts down with each refusal: with 1, the first apply fails and the next goes through.
  int refuseApply = 0;  // refusals left
  bool refuseCancel = false;

  // Runs in both directions: it fills the edit from m_value on opening and reads it back when the
  // page is left. Text that is no integer, or a value outside 0 to 50, makes the read fail and
  // keeps the page active.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kValue, m_value);
    DDV_MinMaxInt(pDX, m_value, 0, 50);
  }
  BOOL OnInitDialog() override {
    Log("init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    Log("active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    Log("leave");
    return CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    Log("apply");
    if (refuseApply > 0) {
      --refuseApply;
      return FALSE;
    }
    return CPropertyPage::OnApply();
  }
  // Not logged, so a refused cancel leaves no mark in the trace.
  BOOL OnQueryCancel() override { return !refuseCancel; }
  void OnCancel() override { Log("cancel"); }

 private:
  void Log(const char* what) { *m_trace += m_name + ":" + what + " "; }
  std::string m_name;
  std::string* m_trace;
};

class SheetTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    RegisterPages();
    // Clears any hook set earlier, before a sheet runs.
    CPropertySheet::SetModalHook(nullptr);
  }
  // Declared ahead of the pages because they hold its address: members are destroyed in reverse
  // order, so it outlives them.
  std::string trace;
  TracePage general{0, &trace};
  TracePage sizes{1, &trace};
  TracePage pins{2, &trace};
};

TEST_F(SheetTest, OkAppliesThePagesShownInOrderAndOnlyThose) {
  CPropertySheet sheet("Part properties");
  // With this flag the tab shows pszTitle instead of the template's caption, Page two.
  sizes.m_psp.dwFlags |= PSP_USETITLE;
  sizes.m_psp.pszTitle = "Sizes";
  sheet.AddPage(&general);
  sheet.AddPage(&sizes);
  sheet.AddPage(&pins);
  // Counts from zero, so the sheet opens on pins.
  sheet.m_psh.nStartPage = 2;
  std::vector<CString> tabs;
  // Starts at the value the test does not expect, so it fails if the lambda never runs.
  bool generalMade = true;
  CString value;
  const INT_PTR result = Run(sheet, [&](CDialog&) {
    for (int i = 0; i < 3; ++i) tabs.push_back(sheet.GetTabControl()->GetItemText(i));
    generalMade = general.GetSafeHwnd() != nullptr;
    pins.GetDlgItemText(kValue, value);
    vltest::SaveWindowPng(&sheet, VL_TEST_OUT_DIR "/sheet.png");
    // The user clicks the second tab.
    CRect r;
    sheet.GetTabControl()->GetItemRect(1, &r);
    vltest::Click(sheet.GetTabControl(), r.CenterPoint());
    // Possible only after the click, because the page's window is made when its tab is first
    // shown.
    sizes.SetDlgItemText(kValue, "17");
    Press(sheet, VK_RETURN);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(tabs, (std::vector<CString>{"General", "Sizes", "Pins"}));
  EXPECT_FALSE(generalMade) << "pages are made when they first show";
  EXPECT_STREQ(value, "5");
  // The click makes P leave, and OK makes S leave. The apply calls then follow the order of the
  // pages, not the order of visiting, so S comes before P, and G, which was never shown, gets
  // none.
  EXPECT_EQ(trace, "P:init P:active P:leave S:init S:active S:leave S:apply P:apply ");
  EXPECT_EQ(sizes.m_value, 17);
  EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
}

TEST_F(SheetTest, ARefusedApplyKeepsTheSheetOpenOnThatPage) {
  CPropertySheet sheet("Part properties");
  sheet.AddPage(&general);
  sheet.AddPage(&sizes);
  general.refuseApply = 1;
  int activeAfterRefusal = -1;
  bool openAfterRefusal = false;
  const INT_PTR result = Run(sheet, [&](CDialog&) {
    // Shows the second page too, so both take part in the apply and the refusing page is not the
    // active one.
    sheet.SetActivePage(1);
    Press(sheet, VK_RETURN);
    activeAfterRefusal = sheet.GetActiveIndex();
    openAfterRefusal = sheet.IsWindowVisible() != FALSE;
    Press(sheet, VK_RETURN);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(activeAfterRefusal, 0);
  EXPECT_TRUE(openAfterRefusal);
  // OK first asks the active page S to leave, then G refuses to apply. Going back to G makes S
  // leave a second time, and S is not applied in that round. The second Enter goes through G
  // leaving, G applying and S applying.
  EXPECT_EQ(trace,
            "G:init G:active G:leave S:init S:active S:leave G:apply "
            "S:leave G:active G:leave G:apply S:apply ");
}

TEST_F(SheetTest, AnInvalidPageRefusesToBeLeft) {
  CPropertySheet sheet("Part properties");
  sheet.AddPage(&general);
  sheet.AddPage(&sizes);
  BOOL changed = TRUE;
  int active = -1;
  std::vector<CString> boxes;
  const INT_PTR result = Run(sheet, [&](CDialog&) {
    // Leaving the page reads the edit as an integer, which this text is not. The page stays
    // active, and the message box is recorded by the test driver.
    general.SetDlgItemText(kValue, "12a");
    changed = sheet.SetActivePage(1);
    active = sheet.GetActiveIndex();
    boxes = vltest::TakeShownMessageBoxes();
    // Cancelling does not validate the page, so the sheet closes although the edit still holds the
    // bad text.
    Press(sheet, VK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(changed);
  EXPECT_EQ(active, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0], "Please enter an integer.");
}

TEST_F(SheetTest, ApplyFollowsTheModifiedMarks) {
  CPropertySheet sheet("Part properties");
  sheet.AddPage(&general);
  // Each starts opposite to the value expected below, so a step that did not run would be noticed.
  BOOL before = TRUE, marked = FALSE, after = TRUE;
  bool applied = false;
  Run(sheet, [&](CDialog&) {
    CWnd* apply = sheet.GetDlgItem(static_cast<int>(ID_APPLY_NOW));
    before = apply->IsWindowEnabled();
    general.SetModified();
    marked = apply->IsWindowEnabled();
    // Clears the events of opening the page, so the search below finds an apply caused by the
    // click alone.
    trace.clear();
    vltest::Click(apply, CPoint(5, 5));
    applied = trace.find("G:apply") != std::string::npos;
    // A successful apply takes the modified mark away, and with no marked page left the button is
    // disabled again.
    after = apply->IsWindowEnabled();
    Press(sheet, VK_ESCAPE);
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(marked);
  EXPECT_TRUE(applied);
  EXPECT_FALSE(after);
  EXPECT_FALSE(general.IsModified());
}

TEST_F(SheetTest, CancelAsksThePagesAndARefusalKeepsTheSheet) {
  CPropertySheet sheet("Part properties");
  sheet.AddPage(&general);
  general.refuseCancel = true;
  bool open = false;
  const INT_PTR result = Run(sheet, [&](CDialog&) {
    Press(sheet, VK_ESCAPE);
    open = sheet.IsWindowVisible() != FALSE;
    // Lets the same sheet close on the second attempt, this time through the Cancel button.
    general.refuseCancel = false;
    vltest::Click(sheet.GetDlgItem(IDCANCEL), CPoint(5, 5));
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(result, IDCANCEL);
  // A single cancel entry: OnCancel is not called for the refused attempt, only once the page has
  // agreed.
  EXPECT_EQ(trace, "G:init G:active G:cancel ");
}

TEST_F(SheetTest, ASheetOpenedFromAPageRunsOnTopAndGivesItBack) {
  CPropertySheet outer("Pin");
  outer.AddPage(&general);
  std::string innerTrace;
  // Has its own trace, so its events do not mix with those of the outer page.
  TracePage innerPage(2, &innerTrace);
  BOOL outerEnabledMeanwhile = TRUE, outerEnabledAfter = FALSE;
  INT_PTR innerResult = 0;
  const INT_PTR result = Run(outer, [&](CDialog&) {
    CPropertySheet inner("Pin properties", &general);
    inner.AddPage(&innerPage);
    // Queued from inside the outer callback, which is already running, so it goes to the inner
    // sheet that DoModal opens next. That call runs a nested loop and returns when Enter closes
    // the inner sheet.
    vltest::AnswerNextDialog([&](CDialog&) {
      outerEnabledMeanwhile = outer.IsWindowEnabled();
      innerPage.SetDlgItemText(kValue, "33");
      Press(inner, VK_RETURN);

    });
    innerResult = inner.DoModal();
    // Read after the inner loop has ended, when the owner must accept input again or the Esc below
    // could not close it.
    outerEnabledAfter = outer.IsWindowEnabled();
    Press(outer, VK_ESCAPE);
  });
  EXPECT_EQ(innerResult, IDOK);
  EXPECT_EQ(innerPage.m_value, 33);
  EXPECT_FALSE(outerEnabledMeanwhile);
  EXPECT_TRUE(outerEnabledAfter);
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(SheetTest, TabWalksFromTheTabsThroughThePageToTheButtons) {
  CPropertySheet sheet("Part properties");
  sheet.AddPage(&general);
  // Ids, and 0 standing for the page's edit.
  std::vector<int> walk;
  Run(sheet, [&](CDialog&) {
    CWnd* edit = general.GetDlgItem(kValue);
    edit->SetFocus();
    // The edit is a child of the page and not of the sheet, so this goes to the focused window
    // directly instead of looking up an id as Press does. The focus is read again for the release
    // because the press has moved it.
    auto press = [&](UINT mods) {
      CWnd* focus = CWnd::GetFocus();
      vltest::KeyDown(focus, VK_TAB, mods);
      vltest::KeyUp(CWnd::GetFocus(), VK_TAB, mods);
      CWnd* now = CWnd::GetFocus();
      walk.push_back(now == edit ? 0 : now ? now->GetDlgCtrlID() : -1);
    };
    for (int i = 0; i < 4; ++i) press(vltest::kNone);
    // The fourth Tab is back on the edit, so one step backwards lands on the tabs.
    press(vltest::kShift);
    Press(sheet, VK_ESCAPE);
  });
  // Apply is disabled: OK, Cancel, the tabs, the page again; then back.
  const int tabs = static_cast<int>(AFX_IDC_TAB_CONTROL);
  EXPECT_EQ(walk, (std::vector<int>{IDOK, IDCANCEL, tabs, 0, tabs}));
}

}  // namespace
}  // namespace dlgtest

/*
 * Runs property sheets with a preset answer or a hook in place of a user. The pages append the
 * calls they receive to one string, so a test compares the order of a whole dialog as text. Pages
 * belong to the fixture and are lent to sheets that live for one test or one loop turn. The modal
 * hook is shared by all sheets, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/PropertySheet.h"

namespace {

// A page that logs the framework's calls into a shared trace.
class CTracePage : public CPropertyPage {
 public:
  CTracePage(std::string name, std::string* trace) : m_name(std::move(name)), m_trace(trace) {
    // Uses the member, as the parameter has already been moved from.
    SetCaption(m_name.c_str());
  }
  BOOL OnSetActive() override {
    Log("active");
    return TRUE;
  }
  BOOL OnKillActive() override {
    Log("leave");
    return allowLeave;
  }
  BOOL OnApply() override {
    Log("apply");
    // A refusal returns before the base class runs, so no "ok" follows this page's "apply" in the
    // trace.
    if (!acceptApply) return FALSE;
    return CPropertyPage::OnApply();
  }
  void OnOK() override { Log("ok"); }
  void OnCancel() override { Log("cancel"); }

  BOOL allowLeave = TRUE;
  BOOL acceptApply = TRUE;

 private:
  // Entries end in a space, which is why the expected traces do too.
  void Log(const char* what) { *m_trace += m_name + ":" + what + " "; }
  std::string m_name;
  std::string* m_trace;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void TearDown() override { CPropertySheet::SetModalHook(nullptr); }
  // Declared before the pages, which hold its address, so that it outlives them.
  std::string trace;
  CTracePage general{"General", &trace};
  CTracePage sizes{"Sizes", &trace};
  CTracePage pins{"Pins", &trace};
};

TEST_F(PropertySheetTest, KeepsPagesCaptionAndStartPage) {
  CPropertySheet sheet("Sheet properties");
  sheet.AddPage(&general);
  sheet.AddPage(&sizes);
  sheet.AddPage(&general);  // listed once
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(sheet.GetPage(1), &sizes);
  EXPECT_EQ(sheet.GetPage(2), nullptr);
  EXPECT_EQ(sheet.GetTitle(), "Sheet properties");
  EXPECT_EQ(general.GetSheet(), &sheet);
  // Before DoModal this only picks the start page. The index 5 on the next line is out of range
  // and leaves the choice at 1.
  EXPECT_TRUE(sheet.SetActivePage(&sizes));
  EXPECT_FALSE(sheet.SetActivePage(5));
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(trace, "") << "nothing is activated before DoModal";
  sheet.SetTitle("Other");
  EXPECT_EQ(sheet.GetTitle(), "Other");
  sheet.RemovePage(&general);
  EXPECT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(general.GetSheet(), nullptr);
  // Removing the first page moves this one from index 1 to 0; the active page has to stay the same
  // page, not the same index.
  EXPECT_EQ(sheet.GetActivePage(), &sizes);
}

TEST_F(PropertySheetTest, ModalAnswersRunThePageProtocol) {
  struct Case {
    const char* what;
    INT_PTR answer;
    BOOL sizesApplies;
    INT_PTR result;
    const char* trace;
  };
  // The sheet starts on index 1, so General is never shown and gets no calls. With OK the active
  // page is asked to leave, then to apply; if it refuses, it is cancelled and DoModal returns
  // IDCANCEL although the answer was IDOK.
  const Case cases[] = {
      {"OK applies the shown pages only", IDOK, TRUE, IDOK,
       "Sizes:active Sizes:leave Sizes:apply Sizes:ok "},
      {"a refused apply cancels", IDOK, FALSE, IDCANCEL,
       "Sizes:active Sizes:leave Sizes:apply Sizes:cancel "},
      {"cancel", IDCANCEL, TRUE, IDCANCEL, "Sizes:active Sizes:cancel "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace.clear();
    sizes.acceptApply = c.sizesApplies;
    CPropertySheet sheet("Properties", nullptr, 1);
    sheet.AddPage(&general);
    sheet.AddPage(&sizes);
    sheet.SetModalAnswer(c.answer);
    EXPECT_EQ(sheet.DoModal(), c.result);
    EXPECT_EQ(trace, c.trace);
    EXPECT_FALSE(sheet.IsModal());
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
  }
}

TEST_F(PropertySheetTest, AHookCanWorkThePagesOfASheetItDidNotMake) {
  CPropertySheet::SetModalHook([this](CPropertySheet& sheet) -> INT_PTR {
    EXPECT_TRUE(sheet.IsModal());
    EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.GetActivePage(), &general);
    general.SetModified(TRUE);
    pins.allowLeave = FALSE;
    EXPECT_TRUE(sheet.SetActivePage(&pins));
    // The refused leave is still logged, so the trace holds "Pins:leave" twice: once here and once
    // when OK asks again. That second request must succeed, hence the flag is set back before
    // returning.
    EXPECT_FALSE(sheet.SetActivePage(&general)) << "the pins page refuses to be left";
    pins.allowLeave = TRUE;
    return IDOK;
  });
  CPropertySheet sheet("Part");
  sheet.AddPage(&general);
  sheet.AddPage(&sizes);
  sheet.AddPage(&pins);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(trace,
            "General:active General:leave Pins:active Pins:leave Pins:leave "
            "General:apply General:ok Pins:apply Pins:ok ");
  EXPECT_FALSE(general.IsModified()) << "applied";
  EXPECT_TRUE(general.WasActivated());
  EXPECT_FALSE(sizes.WasActivated());
}

TEST_F(PropertySheetTest, APageDyingFirstLeavesItsSheet) {
  CPropertySheet sheet("S");
  {
    // Declared before the page so that it outlives it; the page then dies while the sheet still
    // lists it.
    std::string local;
    CTracePage temporary("T", &local);
    sheet.AddPage(&temporary);
    EXPECT_EQ(sheet.GetPageCount(), 1);
  }
  EXPECT_EQ(sheet.GetPageCount(), 0);
}

}  // namespace

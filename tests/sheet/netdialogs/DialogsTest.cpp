// The two net dialogs driven the way their windows drive them: the list
// they show, which controls are enabled, and what OK does.
#include "platform/mfc/Arrays.h"
#include "sheet/NetDialogs.h"
#include "tests/sheet/netdialogs/NetDialogsFixture.h"

namespace netdialogs_test {
namespace {

// Reads the entries top to bottom as the list holds them, so comparing the result with an expected
// vector checks the order as well as the texts.
std::vector<CString> Entries(const CDialogListBox& list) {
  std::vector<CString> entries;
  for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetText(i));
  return entries;
}

// --- "Rename netlabels" ---

class RenameDialogTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    // Three nets apart from each other, one label each; the first has two
    // wires carrying its label.
    ASSERT_EQ(DrawWire(0, 0, 0, 100, "B"), 1);
    // Meets the first wire at the corner (0, 100), so the two stay separate wires on one net and
    // the text "B" exists twice in the design.
    ASSERT_EQ(DrawWire(0, 100, 100, 100, "B"), 1);
    ASSERT_EQ(DrawWire(300, 0, 300, 100, "A"), 1);
    ASSERT_EQ(DrawWire(600, 0, 600, 100, "C"), 1);
    // Boxes raised while drawing must not count: a case below expects exactly one box from the
    // dialog itself.
    m_shell.ClearBoxes();
    // The sheet has to be set before OnInitDialog, which fills the list; without a sheet the list
    // stays empty.
    m_dialog.m_pSheet = m_sheet;
    m_dialog.OnInitDialog();
  }
  // Adds one entry to the selection, so repeated calls build up a multiple selection. The change
  // handler is called by hand because no window delivers the notification here. A missing text
  // ends only this helper, not the calling test.
  void Select(const char* text) {
    const int index = m_dialog.m_labelList.FindStringExact(text);
    ASSERT_GE(index, 0) << text;
    m_dialog.m_labelList.SetSel(index);
    m_dialog.OnSelChangeLabelList();
  }
  void Type(const char* text) { m_dialog.m_newValue.SetWindowText(text); }

  CRenameNetLabelsDlg m_dialog;
};

TEST_F(RenameDialogTest, ListsEachLabelTextOnceSortedWithTheValueFieldDisabled) {
  EXPECT_EQ(Entries(m_dialog.m_labelList), (std::vector<CString>{"A", "B", "C"}));
  EXPECT_FALSE(m_dialog.m_newValueLabel.IsWindowEnabled());
  EXPECT_FALSE(m_dialog.m_newValue.IsWindowEnabled());
  EXPECT_TRUE(m_dialog.IsOpen());

  Select("A");
  Select("C");
  EXPECT_TRUE(m_dialog.m_newValueLabel.IsWindowEnabled());
  EXPECT_TRUE(m_dialog.m_newValue.IsWindowEnabled());
  // Index -1 addresses all entries, so this clears the whole selection; the handler must then
  // disable the field again.
  m_dialog.m_labelList.SetSel(-1, FALSE);
  m_dialog.OnSelChangeLabelList();
  EXPECT_FALSE(m_dialog.m_newValueLabel.IsWindowEnabled());
  EXPECT_FALSE(m_dialog.m_newValue.IsWindowEnabled());
}

struct RenameCase {
  const char* what;
  std::vector<const char*> selected;
  const char* typed;
  bool emptyBox;                   // "The new value may not be empty"
  // Compared with both the dialog's list and the distinct labels found on the wires.
  std::vector<CString> listAfter;  // sorted as shown
};

TEST_F(RenameDialogTest, ChangeRenamesTheSelectedLabelsAcrossTheDesignAndStaysOpen) {
  const RenameCase cases[] = {
      {"nothing selected", {}, "X", false, {"A", "B", "C"}},
      {"empty value", {"A"}, "", true, {"A", "B", "C"}},
      {"one text, typed in lower case", {"B"}, "vcc", false, {"A", "C", "VCC"}},
      // One label text on one sheet makes one net of them: no clash.
      {"two texts", {"A", "C"}, "D", false, {"B", "D"}},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case renames labels in the design, so the wires are drawn anew and the dialog is filled
    // again before the next one starts.
    TearDown();
    SetUp();
    for (const char* text : c.selected) Select(text);
    Type(c.typed);
    // Any question box that OnOK raises is declined, so no case depends on a confirmation.
    m_shell.SetDefaultAnswer(IDNO);

    m_dialog.OnOK();

    EXPECT_TRUE(m_dialog.IsOpen());
    EXPECT_EQ(Entries(m_dialog.m_labelList), c.listAfter);
    const bool emptyBoxShown =
        std::any_of(m_shell.Boxes().begin(), m_shell.Boxes().end(),
                    [](const auto& box) { return box.text == "The new value may not be empty"; });
    EXPECT_EQ(emptyBoxShown, c.emptyBox);
    // Only the empty value pins the total number of boxes; the other cases merely rule out this
    // one text.
    if (c.emptyBox) EXPECT_EQ(m_shell.Boxes().size(), 1u);
    // The labels themselves, not just the list, carry the new texts.
    std::vector<CString> onWires;
    for (CWire* wire : Wires())
      for (const CString& label : LabelsOf(wire)) onWires.push_back(label);
    // Sorting brings equal texts together, which std::unique needs. After renaming B to VCC the
    // wires carry A, C, VCC, VCC, which shrinks to A, C, VCC and matches the list.
    std::sort(onWires.begin(), onWires.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    onWires.erase(std::unique(onWires.begin(), onWires.end()), onWires.end());
    EXPECT_EQ(onWires, c.listAfter);
  }
}

TEST_F(RenameDialogTest, BothWiresOfARenamedNetTakeTheNewTextAndTheNetItsName) {
  Select("B");
  Type("clk");
  // Checked before OnOK, so the field itself must convert the text and not just the value taken
  // from it.
  EXPECT_EQ(m_dialog.m_newValue.GetWindowText(), "CLK") << "shown in upper case";
  m_dialog.OnOK();
  EXPECT_EQ(m_dialog.m_strNewValue, "CLK") << "taken in upper case";
  for (CWire* wire : Wires())
    if (wire->GetStart().x == 0) EXPECT_EQ(LabelsOf(wire), std::vector<CString>{"CLK"});
  // The points (0, 0) and (100, 100) are the far ends of the two wires, so equal nets there mean
  // the rename did not split them.
  ASSERT_NE(NetAt(0, 0), nullptr);
  EXPECT_EQ(NetAt(0, 0)->GetName(), "CLK");
  EXPECT_EQ(NetAt(0, 0), NetAt(100, 100));
}

TEST_F(RenameDialogTest, CloseEndsTheDialogAndADialogWithoutASheetListsNothing) {
  m_dialog.OnCancel();
  EXPECT_EQ(m_dialog.GetModalResult(), IDCANCEL);

  CRenameNetLabelsDlg loose;
  loose.OnInitDialog();
  EXPECT_EQ(loose.m_labelList.GetCount(), 0);
  loose.m_newValue.SetWindowText("X");
  // With a value typed but no sheet to work on, OK must leave the dialog open.
  loose.OnOK();
  EXPECT_TRUE(loose.IsOpen());
}

// --- "Select a Net name" ---

struct SelectCase {
  const char* what;
  // 1 turns on highlight mode, in which OK with nothing picked cancels instead of leaving the
  // dialog open.
  BYTE highlight;
  bool withValues;
  const char* picked;  // null: nothing picked
  bool doubleClick;
  int modalResult;  // 0: still open
  const char* name;
  // Stays empty when nothing is picked or when the dialog got no value list.
  std::optional<int> result;
};

TEST(SelectNetNameDialog, OkObeysTheModeTheChoiceAndTheValueList) {
  const std::vector<CString> names = {"VCC", "clk", "VCC", "Data"};
  // Runs parallel to the names by index: VCC stands at 0 and 2, with values 10 and 30, and the
  // case that picks VCC expects 30.
  const std::vector<int> values = {10, 20, 30, 40};
  const SelectCase cases[] = {
      {"nothing picked stays open", 0, true, nullptr, false, 0, "", std::nullopt},
      {"nothing picked, highlight: cancelled", 1, true, nullptr, false, IDCANCEL, "", std::nullopt},
      {"of equal names the last counts", 0, true, "VCC", false, IDOK, "VCC", 30},
      {"double click acts as OK", 0, true, "clk", true, IDOK, "clk", 20},
      {"highlight with a name", 1, true, "Data", false, IDOK, "Data", 40},
      {"no value list: the name only", 0, false, "Data", false, IDOK, "Data", std::nullopt},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.what);
    CSelectNetNameDlg dialog;
    dialog.m_pNames = &names;
    dialog.m_pValues = c.withValues ? &values : nullptr;
    dialog.m_bHighlight = c.highlight;
    dialog.OnInitDialog();
    // The button is disabled until a name is picked, yet the cases below call OnOK directly, so
    // the handler has to cope with an empty choice itself.
    EXPECT_FALSE(dialog.m_okButton.IsWindowEnabled());
    if (c.picked) {
      dialog.m_nameList.SetCurSel(dialog.m_nameList.FindStringExact(c.picked));
      dialog.OnSelChangeNameList();
      EXPECT_TRUE(dialog.m_okButton.IsWindowEnabled());
    }
    if (c.doubleClick)
      dialog.OnDblClkNameList();
    else
      dialog.OnOK();
    EXPECT_EQ(dialog.GetModalResult(), c.modalResult);
    EXPECT_EQ(dialog.m_strName, c.name);
    EXPECT_EQ(dialog.m_result, c.result);
  }
}

TEST(SelectNetNameDialog, ShowsTheNamesSortedAndRetitlesItselfInHighlightMode) {
  const std::vector<CString> names = {"b", "C", "A", "a"};
  for (BYTE highlight : {0, 1}) {
    CSelectNetNameDlg dialog;
    dialog.m_pNames = &names;
    dialog.m_bHighlight = highlight;
    dialog.OnInitDialog();
    // The order ignores case: b comes before C, while a plain character comparison would put C
    // ahead of both a and b.
    EXPECT_EQ(Entries(dialog.m_nameList), (std::vector<CString>{"A", "a", "b", "C"}));
    EXPECT_EQ(dialog.m_title.GetWindowText(), highlight ? "Highlight net" : "Select a Net name");
    EXPECT_EQ(dialog.m_okButton.GetWindowText(), highlight ? "Highlight" : "&OK");
    EXPECT_EQ(names, (std::vector<CString>{"b", "C", "A", "a"})) << "the caller's list is kept";
  }
}

TEST(SelectNetNameDialog, ADoubleClickWithNothingChosenDoesNothing) {
  const std::vector<CString> names = {"A"};
  CSelectNetNameDlg dialog;
  dialog.m_pNames = &names;
  // Highlight mode is the telling one: OnOK would cancel here, so a double click that simply
  // passed on to it would close the dialog.
  dialog.m_bHighlight = 1;
  dialog.OnInitDialog();
  dialog.OnDblClkNameList();
  EXPECT_TRUE(dialog.IsOpen()) << "not even highlight mode's cancel";
}

// --- The headless name choice is the dialog with a preset answer ---

TEST(HeadlessNameChoice, AnswersFromPresetsOrTheFirstNameShownElseCancels) {
  CNetNameChoice::Request request;
  request.names = {"VCC", "AGND", "VCC"};
  request.values = {1, 2, 3};
  CHeadlessNetNameChoice choice;
  CNetNameChoice::Answer answer;

  // The name occurs twice in the request, with values 1 and 3; as in the dialog, the last one
  // counts.
  choice.QueueChoice("VCC");
  ASSERT_TRUE(choice.Choose(request, answer));
  EXPECT_EQ(answer.name, "VCC");
  EXPECT_TRUE(answer.hasValue);
  EXPECT_EQ(answer.value, 3);

  // The comparison is case-sensitive, and the failed preset is used up all the same, so the second
  // call finds none.
  choice.QueueChoice("vcc");  // not what the list shows
  EXPECT_FALSE(choice.Choose(request, answer));
  EXPECT_FALSE(choice.Choose(request, answer)) << "no preset left";

  choice.SetChooseFirst(TRUE);
  ASSERT_TRUE(choice.Choose(request, answer));
  EXPECT_EQ(answer.name, "AGND") << "the first of the sorted list";
  // AGND sorts first but stands second in the request, so its value must be looked up by the
  // original position.
  EXPECT_EQ(answer.value, 2);
  // The two calls that failed are recorded too: one match, two failures and one first choice make
  // four.
  EXPECT_EQ(choice.Requests().size(), 4u);

  // Choosing the first name is still switched on, so the refusal comes from the empty list alone.
  CNetNameChoice::Request empty;
  EXPECT_FALSE(choice.Choose(empty, answer)) << "nothing to choose from";
}

}  // namespace
}  // namespace netdialogs_test

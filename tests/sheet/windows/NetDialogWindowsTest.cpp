// "Rename netlabels" and "Select a Net name" in their windows: what the
// user does in the controls reaches the dialogs' logic, and what the logic
// decides shows in the controls.
#include <algorithm>
#include <string>

#include "WindowsFixture.h"
#include "resources/StringTable.h"
#include "sheet/NetDialogs.h"

namespace windows_test {
namespace {

// Tests of the rename dialog over three labelled wires. Each test hands AnswerNextDialog a
// handler, then calls DoModal; the handler works the controls while the dialog is open and copies
// what it sees into the test's locals. The expectations follow once DoModal has returned, when the
// controls can no longer be read. Labels reads the result from the sheet, so a change in the list
// alone does not pass for a rename.
class RenameWindow : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The wires lie 200 apart and do not touch, so each label stays on a net of its own. In the
    // sorted list ALPHA is entry 0, BETA 1 and OMEGA 2, the indexes the tests choose by.
    Wire(0, 0, 100, 0, "ALPHA");
    Wire(0, 200, 100, 200, "BETA");
    Wire(0, 400, 100, 400, "OMEGA");
  }
  // One text per wire, duplicates kept, sorted so that the result does not depend on the order of
  // the sheet's lines.
  std::vector<CString> Labels() const {
    std::vector<CString> texts;
    for (const CWire* wire : LinesOfType(QS_TYPE_WIRE)) texts.push_back(LabelOf(wire));
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // Selects the entries (the first by a click, the others with Ctrl).
  static void Choose(CListBox* list, std::initializer_list<int> entries) {
    bool first = true;
    for (int index : entries) {
      // Where a list allows several choices, a plain click replaces the selection. For {0, 2} the
      // second click therefore holds Ctrl, or entry 0 would be dropped.
      vltest::Click(list, EntryPoint(list, index), 0x0001, first ? vltest::kNone : vltest::kCtrl);
      first = false;
    }
  }
};

TEST_F(RenameWindow, TwoTextsRenamedTheListSortedWithTheNewOne) {
  CRenameNetLabelsDlg dialog;
  dialog.m_pSheet = m_sheet;
  std::vector<CString> before, after;
  // These start as the opposite of what is expected, so a handler that never runs or returns early
  // fails the test.
  bool editBefore = true, editAfter = false, labelAfter = false;
  CString typed;
  bool openAfterChange = false;
  vltest::AnswerNextDialog([&](CDialog& d) {
    CListBox* list = ListBox(d, IDC_LABEL_LIST);
    ASSERT_NE(list, nullptr);
    before = Entries(list);
    // Joined with "or", so the later EXPECT_FALSE holds only if both the edit and its label are
    // disabled.
    editBefore = IsEnabled(d, IDC_NEW_VALUE) || IsEnabled(d, IDC_NEW_VALUE_LABEL);
    Choose(list, {0, 2});
    editAfter = IsEnabled(d, IDC_NEW_VALUE);
    labelAfter = IsEnabled(d, IDC_NEW_VALUE_LABEL);
    // Typed key by key, not set as text, and in lower case, so that the change to upper case can
    // be seen.
    vltest::Type(d.GetDlgItem(IDC_NEW_VALUE), "gamma");
    typed = TextOf(d, IDC_NEW_VALUE);
    vltest::PumpUntilIdle();
    vltest::SaveWindowPng(&d, PicturePath("rename-netlabels.png").c_str());
    ClickButton(d, IDOK);
    // The handle is checked first because a closed dialog has no window to ask.
    openAfterChange = d.GetSafeHwnd() && d.IsWindowVisible();
    after = Entries(list);
    ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(before, (std::vector<CString>{"ALPHA", "BETA", "OMEGA"}));
  EXPECT_FALSE(editBefore);
  EXPECT_TRUE(editAfter);
  EXPECT_TRUE(labelAfter);
  EXPECT_EQ(typed, "GAMMA");  // shown in upper case as typed
  EXPECT_TRUE(openAfterChange);
  // ALPHA and OMEGA both became GAMMA. The list names a text once, while the sheet still has three
  // wires and so gives GAMMA twice.
  EXPECT_EQ(after, (std::vector<CString>{"BETA", "GAMMA"}));
  EXPECT_EQ(Labels(), (std::vector<CString>{"BETA", "GAMMA", "GAMMA"}));
}

// Renames the dialog refuses: each leaves the dialog open, says why (or
// nothing when no label is chosen) and the design as it was.
TEST_F(RenameWindow, RefusedRenamesKeepTheDialogOpen) {
  const CString empty = "The new value may not be empty";
  const CString incompatible = VlLookupString(IDS_INCOMPATIBLE_CHARACTERS);
  struct Case {
    const char* name;
    const char* typed;
    bool choose;
    const CString* message;  // null: no box
  };
  const Case cases[] = {
      {"empty", "", true, &empty},
      {"blank", "NEW NAME", true, &incompatible},
      {"tab", "NEW\tNAME", true, &incompatible},
      {"line break", "NEW\nNAME", true, &incompatible},
      {"nothing chosen", "NEWNAME", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRenameNetLabelsDlg dialog;
    dialog.m_pSheet = m_sheet;
    // The shell is shared by the cases; without this the boxes of earlier cases would be counted
    // again.
    m_shell.ClearBoxes();
    bool open = false;
    std::vector<CString> entries;
    vltest::AnswerNextDialog([&](CDialog& d) {
      if (c.choose) Choose(ListBox(d, IDC_LABEL_LIST), {1});
      // Set as a paste would put it: the control takes what it is given.
      d.GetDlgItem(IDC_NEW_VALUE)->SetWindowText(c.typed);
      ClickButton(d, IDOK);
      open = d.GetSafeHwnd() && d.IsWindowVisible();
      entries = Entries(ListBox(d, IDC_LABEL_LIST));
      ClickButton(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxTexts(), c.message ? std::vector<CString>{*c.message} : std::vector<CString>{});
    EXPECT_EQ(entries, (std::vector<CString>{"ALPHA", "BETA", "OMEGA"}));
    // The unchanged labels also matter to the next case, which runs on the same design without a
    // new SetUp.
    EXPECT_EQ(Labels(), (std::vector<CString>{"ALPHA", "BETA", "OMEGA"}));
  }
}

// A value of any length is taken whole.
TEST_F(RenameWindow, ALongValueIsTakenWhole) {
  const CString longName(std::string(5000, 'X').c_str());
  CRenameNetLabelsDlg dialog;
  dialog.m_pSheet = m_sheet;
  std::vector<CString> entries;
  vltest::AnswerNextDialog([&](CDialog& d) {
    Choose(ListBox(d, IDC_LABEL_LIST), {0});
    d.GetDlgItem(IDC_NEW_VALUE)->SetWindowText(longName);
    ClickButton(d, IDOK);
    entries = Entries(ListBox(d, IDC_LABEL_LIST));
    ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // ALPHA was renamed, and X sorts after OMEGA, so the new text is last. Comparing all 5000
  // characters catches a cut value.
  EXPECT_EQ(entries, (std::vector<CString>{"BETA", "OMEGA", longName}));
  EXPECT_EQ(Labels(), (std::vector<CString>{"BETA", "OMEGA", longName}));
}

class SelectNameWindow : public WindowsTest {
 protected:
  // Names and values pair up by position: VCC 1, GND 2, AGND 3. They are given unsorted, while the
  // list shows AGND, GND, VCC, so a row number is not a position in the request.
  CNetNameChoice::Request Request(BOOL highlight = FALSE) const {
    CNetNameChoice::Request request;
    request.names = {"VCC", "GND", "AGND"};
    request.values = {1, 2, 3};
    request.highlight = highlight;
    return request;
  }
};

TEST_F(SelectNameWindow, OkIsDisabledUntilANameIsChosen) {
  CNetNameChoice::Answer answer;
  std::vector<CString> entries;
  bool okBefore = true, openAfterClick = false, okAfter = false;
  CString title, okText;
  vltest::AnswerNextDialog([&](CDialog& d) {
    CListBox* list = ListBox(d, IDC_NET_NAME_LIST);
    ASSERT_NE(list, nullptr);
    entries = Entries(list);
    title = d.GetWindowText();
    okText = TextOf(d, IDOK);
    okBefore = IsEnabled(d, IDOK);
    // Nothing is chosen yet, so this click must leave the dialog open.
    ClickButton(d, IDOK);
    openAfterClick = d.GetSafeHwnd() && d.IsWindowVisible();
    vltest::Click(list, EntryPoint(list, 1));
    okAfter = IsEnabled(d, IDOK);
    vltest::PumpUntilIdle();
    vltest::SaveWindowPng(&d, PicturePath("select-net-name.png").c_str());
    ClickButton(d, IDOK);
  });
  EXPECT_TRUE(m_choice.Choose(Request(), answer));
  EXPECT_EQ(entries, (std::vector<CString>{"AGND", "GND", "VCC"}));
  EXPECT_EQ(title, "Select a Net name");
  EXPECT_EQ(okText, "&OK");
  EXPECT_FALSE(okBefore);
  EXPECT_TRUE(openAfterClick);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(answer.name, "GND");
  EXPECT_TRUE(answer.hasValue);
  EXPECT_EQ(answer.value, 2);
}

TEST_F(SelectNameWindow, ADoubleClickActsAsOkAndCancelChoosesNothing) {
  struct Case {
    const char* name;
    BOOL highlight;
    bool cancel;
    int entry;
    const char* chosen;
    int value;
  };
  // Rows 2 and 0 tell a row from a request position: row 2 is VCC with value 1, whereas position 2
  // in the request is AGND with value 3.
  const Case cases[] = {
      {"double click", FALSE, false, 2, "VCC", 1},
      {"highlight mode", TRUE, false, 0, "AGND", 3},
      {"cancel", FALSE, true, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString title, okText;
    vltest::AnswerNextDialog([&](CDialog& d) {
      title = d.GetWindowText();
      okText = TextOf(d, IDOK);
      CListBox* list = ListBox(d, IDC_NET_NAME_LIST);
      if (c.highlight) {
        vltest::PumpUntilIdle();
        vltest::SaveWindowPng(&d, PicturePath("highlight-net.png").c_str());
      }
      if (c.cancel) {
        // A name is chosen before Cancel, so the case shows that the choice is dropped and the
        // answer keeps its empty name and 0.
        vltest::Click(list, EntryPoint(list, c.entry));
        ClickButton(d, IDCANCEL);
        return;
      }
      vltest::DoubleClick(list, EntryPoint(list, c.entry));
    });
    // A new answer for each case, so that no name or value is left over from the one before.
    CNetNameChoice::Answer answer;
    EXPECT_EQ(m_choice.Choose(Request(c.highlight), answer), c.cancel ? FALSE : TRUE);
    EXPECT_EQ(title, c.highlight ? "Highlight net" : "Select a Net name");
    EXPECT_EQ(okText, c.highlight ? "Highlight" : "&OK");
    EXPECT_EQ(answer.name, c.chosen);
    EXPECT_EQ(answer.value, c.value);
  }
}

// A new wire between two named nets asks in the window which name the
// joined net keeps.
TEST_F(SelectNameWindow, ANewWireAsksInTheWindow) {
  // The wires leave a gap from x 100 to 300, which the wire drawn below closes end to end.
  Wire(0, 0, 100, 0, "N1");
  Wire(300, 0, 400, 0, "N2");
  m_shell.QueueAnswer(IDOK);  // join the named nets
  std::vector<CString> entries;
  // Both the box's answer and this handler must be in place before DrawWire, which raises the two
  // prompts before it returns.
  vltest::AnswerNextDialog([&](CDialog& d) {
    CListBox* list = ListBox(d, IDC_NET_NAME_LIST);
    entries = Entries(list);
    vltest::Click(list, EntryPoint(list, 1));
    ClickButton(d, IDOK);
  });
  EXPECT_NE(DrawWire(100, 0, 300, 0), kRefused);
  EXPECT_EQ(entries, (std::vector<CString>{"N1", "N2"}));
  CNet* net = NetAt(0, 0);
  ASSERT_NE(net, nullptr);
  // The far ends give the same CNet object, so the nets are really joined and do not merely share
  // a name.
  EXPECT_EQ(net, NetAt(400, 0));
  EXPECT_EQ(net->GetName(), "N2");
}

}  // namespace
}  // namespace windows_test

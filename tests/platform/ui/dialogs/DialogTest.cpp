// Dialogs from templates: size and places by the base units, the dialog
// keyboard (Tab, Enter, Esc, mnemonics, radio arrows), modal ends.
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace dlgtest {
namespace {

// Opens dialogs on the fixture's template and checks their geometry, keyboard handling, ways of
// ending and failures to open. In the modal tests the lambda given to Run sends keys and records
// what it sees in locals, and the expectations follow once the loop has ended. A lambda ends its
// dialog with EndDialog, except in the parameterised DialogEnds cases, where the key under test
// has to do it. The failure and modeless tests bypass Run and also compare the count of live
// windows.
TEST_F(DialogTest, OpensAtTheBaseUnitSizeWithControlsAtTheirRectangles) {
  CDialog dialog(kTemplate);
  std::vector<std::string> misplaced;
  CRect client;
  const INT_PTR result = Run(dialog, [&](CDialog& d) {
    d.GetClientRect(&client);
    const CSize base = d.GetBaseUnits();
    for (const VlDialogItem& item : BigTemplate().items) {
      // Several labels share IDC_STATIC, so the id cannot pick one of them out.
      if (item.id == IDC_STATIC) continue;
      // The template holds left, top, width and height, while the mapping takes a rectangle with
      // right and bottom edges.
      CRect want = VlMapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), base);
      CRect got = vltest::ControlRect(d, item.id);
      // A drop list is as high as its edit line; its list hangs below.
      if (std::string(item.kind) == "ComboBox") want.bottom = got.bottom;
      if (got != want) misplaced.push_back(std::to_string(item.id));
    }
    vltest::SaveWindowPng(&d, VL_TEST_OUT_DIR "/dialog-template.png");
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height.
  // The expected size fits base units of 6 by 13: 245 * 6 / 4 = 367.5, rounded to 368, and 237 *
  // 13 / 8 = 385.1, rounded to 385.
  EXPECT_EQ(client.Width(), 368);
  EXPECT_EQ(client.Height(), 385);
  // The message is evaluated on failure alone, when the vector has an element for front() to
  // return.
  EXPECT_TRUE(misplaced.empty()) << misplaced.front();
}

TEST_F(DialogTest, TabWalksTheTabStopsInTemplateOrderAndWraps) {
  CDialog dialog(kTemplate);
  std::vector<int> forward, backward;
  Run(dialog, [&](CDialog& d) {
    // Checks the middle button, although kLeft is the one that carries WS_TABSTOP, to show that
    // Tab goes to the checked one.
    d.CheckRadioButton(kLeft, kRight, kCentre);
    forward.push_back(vltest::FocusedControlId(d));
    // There are eleven stops, so the eleventh press comes back to kName and forward ends up with
    // twelve ids, counting the starting one.
    for (int i = 0; i < 11; ++i) {
      Press(d, VK_TAB);
      forward.push_back(vltest::FocusedControlId(d));
    }
    // Going back from kName wraps to Cancel and then reaches OK.
    for (int i = 0; i < 2; ++i) {
      Press(d, VK_TAB, vltest::kShift);
      backward.push_back(vltest::FocusedControlId(d));
    }
    d.EndDialog(IDCANCEL);
  });
  // The checked radio button stands for its group.
  const std::vector<int> expected = {kName, kCount, kVisible, kCentre, kKind, kList,
                                     kScale, kSize, kCode, IDOK, IDCANCEL, kName};
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK}));
}

// One row is one run of EndTheModalLoop. The name becomes part of the test's name, so it has to be
// unique and made of characters that an identifier allows.
struct EndCase {
  const char* name;
  int focus;  // control that has the focus, 0: the first
  UINT vk;
  INT_PTR expected;
};

const EndCase kEnds[] = {
    {"EnterPressesTheDefaultButton", 0, VK_RETURN, IDOK},
    {"EnterOnAPushButtonPressesThatOne", IDCANCEL, VK_RETURN, IDCANCEL},
    {"EscapeCancels", 0, VK_ESCAPE, IDCANCEL},
    {"EscapeCancelsFromAList", kList, VK_ESCAPE, IDCANCEL},
};

class DialogEnds : public DialogTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogEnds, EndTheModalLoop) {
  const EndCase& c = GetParam();
  CDialog dialog(kTemplate);
  const INT_PTR result = Run(dialog, [&](CDialog& d) {
    if (c.focus) d.GotoDlgCtrl(d.GetDlgItem(c.focus));
    // Nothing else here ends the dialog: the key has to do it, and its command becomes the result
    // of DoModal.
    Press(d, c.vk);
  });
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogEnds, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, MnemonicsFocusTheLabelledControlOrPressTheButton) {
  CDialog dialog(kTemplate);
  int afterCount = 0, afterKind = 0;
  int visible = -1, right = -1, focusAfterRight = 0;
  Run(dialog, [&](CDialog& d) {
    // The mnemonic belongs to a label, which cannot take the focus, so the focus moves on to the
    // edit after it.
    Press(d, 'C', vltest::kAlt);
    afterCount = vltest::FocusedControlId(d);
    Press(d, 'K', vltest::kAlt);
    afterKind = vltest::FocusedControlId(d);
    // This also moves the focus to the check box, which is what lets the plain R below work as a
    // mnemonic instead of being typed into an edit.
    Press(d, 'V', vltest::kAlt);
    visible = static_cast<int>(d.IsDlgButtonChecked(kVisible));
    // Without Alt where the focus takes no text (a button).
    Press(d, 'R');
    right = static_cast<int>(d.IsDlgButtonChecked(kRight));
    focusAfterRight = vltest::FocusedControlId(d);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(afterCount, kCount);
  EXPECT_EQ(afterKind, kKind);
  EXPECT_EQ(visible, BST_CHECKED);
  EXPECT_EQ(right, BST_CHECKED);
  EXPECT_EQ(focusAfterRight, kRight);
}

TEST_F(DialogTest, ArrowsMoveThroughTheRadioGroupCheckingAsTheyGo) {
  CDialog dialog(kTemplate);
  std::vector<int> checked;
  Run(dialog, [&](CDialog& d) {
    d.CheckRadioButton(kLeft, kRight, kLeft);
    // The dialog opens with the focus on the name edit, where arrows would not reach the radio
    // group.
    d.GotoDlgCtrl(d.GetDlgItem(kLeft));
    // From Left, three downs give Centre, Right and Left again, and the up then wraps back to
    // Right.
    for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) {
      Press(d, vk);
      checked.push_back(d.GetCheckedRadioButton(kLeft, kRight));
    }
    d.EndDialog(IDCANCEL);
  });
  // The group wraps round; only one button is ever checked.
  EXPECT_EQ(checked, (std::vector<int>{kCentre, kRight, kLeft, kRight}));
}

TEST_F(DialogTest, DamagedOrMissingTemplateFailsToOpen) {
  VlDialogTemplate bad = BigTemplate();
  bad.id = 9474;
  // Item 3 is the count edit. Giving it the id that item 1 already has makes a duplicate, and the
  // error text counts from one, hence "control 4".
  bad.items[3].id = kName;
  VlRegisterDialogTemplate(bad);
  CDialog dialog(9474);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_NE(std::string(VlLastDialogError().GetString()).find("Dialog template 9474: control 4"),
            std::string::npos);
  // No template is registered under this id.
  CDialog missing(9999);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(vltest::LiveWindowCount(), 0);
}

class InitDialog : public CDialog {
 public:
  InitDialog() : CDialog(kTemplate) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(kName, "Preset");
    GotoDlgCtrl(GetDlgItem(kScale));
    // Returning TRUE would let the dialog put the focus on its first tab stop, the name edit,
    // instead of kScale.
    return FALSE;  // the focus is set
  }
};

TEST_F(DialogTest, OnInitDialogRunsBeforeShowingAndMayPlaceTheFocus) {
  InitDialog dialog;
  CString name;
  int focus = 0;
  Run(dialog, [&](CDialog& d) {
    d.GetDlgItemText(kName, name);
    focus = vltest::FocusedControlId(d);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_STREQ(name, "Preset");
  EXPECT_EQ(focus, kScale);
}

TEST_F(DialogTest, ModelessDialogLivesUntilDestroyed) {
  // The inner scope ends before the second count, so the dialog's destructor has run by then as
  // well.
  const int before = vltest::LiveWindowCount();
  {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    EXPECT_FALSE(dialog.IsModal());
    dialog.ShowWindow(SW_SHOW);
    vltest::PumpUntilIdle(200);
    EXPECT_NE(dialog.GetDlgItem(kList), nullptr);
    dialog.DestroyWindow();
  }
  EXPECT_EQ(vltest::LiveWindowCount(), before);
}

}  // namespace
}  // namespace dlgtest

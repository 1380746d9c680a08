// Dialog data exchange: every type both ways through a real dialog, and the
// failures that keep the dialog open with the focus on the culprit.
#include <cfloat>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/ui/DataExchange.h"

namespace dlgtest {
namespace {

class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(kTemplate) {}

  CString m_name = "Resistor";
  int m_count = 12;
  UINT m_size = 7;
  long m_code = 0;  // kCode holds a long for these tests
  double m_scale = 2.5;
  int m_visible = 1;
  int m_align = 1;
  int m_kind = 2;
  CString m_entry = "beta";
  bool m_codeAsLong = false;

  // The lists are filled before the base class runs, because it performs the first exchange:
  // selecting index 2 and "beta" needs the items to be there.
  BOOL OnInitDialog() override {
    auto* kind = static_cast<CComboBox*>(GetDlgItem(kKind));
    for (const char* s : {"Part", "Power", "Ground"}) kind->AddString(s);
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    for (const char* s : {"gamma", "alpha", "beta"}) list->AddString(s);
    return CDialog::OnInitDialog();
  }

  // The same code runs in both directions, as pDX decides. Each DDV call directly follows the DDX
  // call for its field, so a failed check puts the focus on that control. A failure ends the
  // exchange, so this order also decides which error is reported.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kName, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, kCount, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 100);
    DDX_Text(pDX, kSize, m_size);
    DDV_MinMaxUInt(pDX, m_size, 0, 4000);
    // Unless a test asks for it, kCode takes no part in the exchange.
    if (m_codeAsLong) {
      DDX_Text(pDX, kCode, m_code);
      DDV_MinMaxLong(pDX, m_code, -5, 5);
    }
    DDX_Text(pDX, kScale, m_scale);
    DDV_MinMaxDouble(pDX, m_scale, 0.1, 10.0);
    DDX_Check(pDX, kVisible, m_visible);
    // The value is the position within the group that starts at kLeft: 1 is kCentre, 2 is kRight
    // and -1 means none is checked.
    DDX_Radio(pDX, kLeft, m_align);
    DDX_CBIndex(pDX, kKind, m_kind);
    DDX_LBString(pDX, kList, m_entry);
  }
};

TEST_F(DialogTest, MembersReachTheControlsAndComeBack) {
  ExchangeDialog dialog;
  CString name, count, size, scale;
  int visible = -1, align = 0, kind = -1;
  CString entry;
  const INT_PTR result = Run(dialog, [&](CDialog& d) {
    d.GetDlgItemText(kName, name);
    d.GetDlgItemText(kCount, count);
    d.GetDlgItemText(kSize, size);
    d.GetDlgItemText(kScale, scale);
    visible = static_cast<int>(d.IsDlgButtonChecked(kVisible));
    align = d.GetCheckedRadioButton(kLeft, kRight);
    kind = static_cast<int>(d.SendDlgItemMessage(kKind, CB_GETCURSEL));
    auto* list = static_cast<CListBox*>(d.GetDlgItem(kList));
    list->GetText(list->GetCurSel(), entry);
    // The user's changes.
    d.SetDlgItemText(kName, "Cap");
    // Blanks around a number are accepted and do not reach the member.
    d.SetDlgItemText(kCount, " 42 ");
    // The largest value allowed, since the bounds are inclusive.
    d.SetDlgItemText(kSize, "4000");
    d.SetDlgItemText(kScale, "0.25");
    d.CheckDlgButton(kVisible, BST_UNCHECKED);
    d.CheckRadioButton(kLeft, kRight, kRight);
    d.SendDlgItemMessage(kKind, CB_SETCURSEL, 0);
    list->SetCurSel(0);
    // Return presses OK, which runs the exchange back into the members before the dialog closes.
    Press(d, VK_RETURN);
  });
  EXPECT_STREQ(name, "Resistor");
  EXPECT_STREQ(count, "12");
  EXPECT_STREQ(size, "7");
  EXPECT_STREQ(scale, "2.5");
  EXPECT_EQ(visible, BST_CHECKED);
  EXPECT_EQ(align, kCentre);
  EXPECT_EQ(kind, 2);
  EXPECT_STREQ(entry, "beta");

  ASSERT_EQ(result, IDOK);
  EXPECT_STREQ(dialog.m_name, "Cap");
  EXPECT_EQ(dialog.m_count, 42);
  EXPECT_EQ(dialog.m_size, 4000u);
  EXPECT_DOUBLE_EQ(dialog.m_scale, 0.25);
  EXPECT_EQ(dialog.m_visible, 0);
  EXPECT_EQ(dialog.m_align, 2);
  EXPECT_EQ(dialog.m_kind, 0);
  EXPECT_STREQ(dialog.m_entry, "alpha");  // sorted: alpha, beta, gamma
}

TEST_F(DialogTest, RadioMinusOneChecksNoneAndNoneReadsMinusOne) {
  ExchangeDialog dialog;
  dialog.m_align = -1;
  int checked = -2;
  const INT_PTR result = Run(dialog, [&](CDialog& d) {
    checked = d.GetCheckedRadioButton(kLeft, kRight);
    Press(d, VK_RETURN);
  });
  EXPECT_EQ(result, IDOK);
  // GetCheckedRadioButton reports a control id and uses 0 for none, while the exchanged member
  // uses -1.
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(dialog.m_align, -1);
}

struct FailCase {
  const char* name;
  int control;
  const char* text;
  const char* message;
};

// A number its type cannot hold gets the same message as text that is no number; the range message
// is for values that parsed. 4294967296 is 2^32, one more than a 32-bit UINT holds, and
// "Resistors" has 9 characters against a limit of 8.
const FailCase kFails[] = {
    {"LettersInAnInt", kCount, "12a", "Please enter an integer."},
    {"EmptyInt", kCount, "", "Please enter an integer."},
    {"IntBeyondItsType", kCount, "99999999999", "Please enter an integer."},
    {"IntOutOfRange", kCount, "101", "Please enter an integer between 1 and 100."},
    {"NegativeUnsigned", kSize, "-1", "Please enter a positive integer."},
    {"UnsignedBeyondItsType", kSize, "4294967296", "Please enter a positive integer."},
    {"UnsignedOutOfRange", kSize, "4001", "Please enter an integer between 0 and 4000."},
    {"NotANumber", kScale, "1.5x", "Please enter a number."},
    {"RealOutOfRange", kScale, "10.5", "Please enter a number between 0.1 and 10."},
    {"TooLongText", kName, "Resistors", "Please enter no more than 8 characters."},
    {"LongOutOfRange", kCode, "6", "Please enter an integer between -5 and 5."},
};

class ExchangeFails : public DialogTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ExchangeFails, ShowsTheMessageFocusesTheControlAndKeepsTheDialogOpen) {
  const FailCase& c = GetParam();
  ExchangeDialog dialog;
  // Needed for the kCode case; in the other cases the field holds a valid 0.
  dialog.m_codeAsLong = true;
  int focus = 0;
  BOOL stillOpen = FALSE;
  std::vector<CString> boxes;
  const INT_PTR result = Run(dialog, [&](CDialog& d) {
    d.SetDlgItemText(c.control, c.text);
    // The focus starts on OK, so finding it on the failing control proves that the failure moved
    // it.
    d.GotoDlgCtrl(d.GetDlgItem(IDOK));
    Press(d, VK_RETURN);
    boxes = vltest::TakeShownMessageBoxes();
    focus = vltest::FocusedControlId(d);
    stillOpen = d.IsWindowVisible();
    // Cancelling skips the exchange, so the bad text does not keep the dialog open a second time.
    Press(d, VK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0], c.message);
  EXPECT_EQ(focus, c.control);
  EXPECT_TRUE(stillOpen);
  // The members keep what they had before the failed exchange's field.
  EXPECT_EQ(dialog.m_visible, 1);
}

INSTANTIATE_TEST_SUITE_P(Values, ExchangeFails, ::testing::ValuesIn(kFails),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Exchange, ParsingIsStrictAboutTheWholeText) {
  long long v = 0;
  EXPECT_TRUE(VlParseInt(" 17\t", -100, 100, &v));
  EXPECT_EQ(v, 17);
  // Blanks may surround the number but not split it; a lone sign and the hex form are refused as
  // well.
  EXPECT_FALSE(VlParseInt("1 7", -100, 100, &v));
  EXPECT_FALSE(VlParseInt("+", -100, 100, &v));
  EXPECT_FALSE(VlParseInt("0x10", -100, 100, &v));
  double d = 0;
  EXPECT_TRUE(VlParseDouble("-1e3", &d));
  EXPECT_DOUBLE_EQ(d, -1000.0);
  EXPECT_FALSE(VlParseDouble("inf", &d));
  // Larger than a double can hold, so it is refused instead of turning into infinity.
  EXPECT_FALSE(VlParseDouble("1e999", &d));
  EXPECT_STREQ(VlFormatDouble(0.1), "0.1");
  // Fifteen significant digits: enough here, yet few enough that 0.1 does not show as
  // 0.10000000000000001, as it would with seventeen.
  EXPECT_STREQ(VlFormatDouble(1.0 / 3.0), "0.333333333333333");
}

}  // namespace
}  // namespace dlgtest

// Dialog templates: the checks that refuse a damaged one and the mapping
// of dialog units to pixels by the font's base units.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace {

// A template that passes the check; the tests below each start from a fresh copy and alter it. The
// items are indexed from 0 here but the messages count controls from 1, so items[1], the edit, is
// reported as "control 2". The button ends at 45 + 50 = 95 of 100 across and 42 + 14 = 56 of 60
// down.
VlDialogTemplate Sample() {
  VlDialogTemplate d;
  d.id = 9001;
  d.caption = "Sample";
  d.cx = 100;
  d.cy = 60;
  d.items = {
      {"Static", IDC_STATIC, "&Name:", 5, 5, 30, 8, WS_VISIBLE | SS_LEFT},
      {"Edit", 1001, "", 40, 5, 55, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
      {"Static", IDC_STATIC, "", 5, 20, 90, 1, WS_VISIBLE | SS_ETCHEDHORZ},
      {"ComboBox", 1002, "", 5, 25, 50, 90, WS_VISIBLE | CBS_DROPDOWNLIST},
      {"Button", 1, "OK", 45, 42, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
  };
  return d;
}

struct DamageCase {
  const char* name;
  // A lambda without captures converts to this plain function pointer, so the cases can sit in a
  // constant table.
  void (*damage)(VlDialogTemplate&);
  const char* expected;  // part of the message
};

// Each case breaks one rule. With x = 60 the button ends at 60 + 50 = 110, past the width of 100;
// with cy = 60 the edit ends at 5 + 60 = 65, past the height of 60. For a duplicate id the later
// control is named: the combo box, control 4, takes the 1001 of the edit.
const DamageCase kDamage[] = {
    {"UnknownKind", [](VlDialogTemplate& d) { d.items[1].kind = "Editt"; },
     "Dialog template 9001: control 2 (id 1001"},
    {"UnknownButtonStyle", [](VlDialogTemplate& d) { d.items[4].style |= 0xC; }, "unknown kind"},
    {"DuplicateId", [](VlDialogTemplate& d) { d.items[3].id = 1001; }, "control 4 (id 1001"},
    {"OutsideRight", [](VlDialogTemplate& d) { d.items[4].x = 60; }, "control 5 (id 1, \"OK\") lies outside"},
    {"OutsideBottom", [](VlDialogTemplate& d) { d.items[1].cy = 60; }, "lies outside"},
    {"Negative", [](VlDialogTemplate& d) { d.items[0].x = -1; }, "control 1"},
    {"NoSize", [](VlDialogTemplate& d) { d.cy = 0; }, "no size"},
};

class TemplateDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TemplateDamage, IsRefusedNamingTemplateAndControl) {
  VlDialogTemplate d = Sample();
  CString error;
  // The untouched sample has to pass first, so that the refusal below can only come from the
  // damage.
  ASSERT_TRUE(VlCheckDialogTemplate(d, &error)) << error.GetString();
  GetParam().damage(d);
  EXPECT_FALSE(VlCheckDialogTemplate(d, &error));
  EXPECT_NE(std::string(error.GetString()).find(GetParam().expected), std::string::npos)
      << error.GetString();
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Template, StaticsShareTheirIdAndComboListsMayHangOut) {
  VlDialogTemplate d = Sample();
  // 25 + 500 = 525 lies far below the template's height of 60. The sample's own 25 + 90 = 115 does
  // too, because a combo box's height counts its dropped list.
  d.items[3].cy = 500;  // the dropped list of the combo box
  EXPECT_TRUE(VlCheckDialogTemplate(d, nullptr));
}

struct KindCase {
  const char* kind;
  DWORD style;
  VlControlKind expected;
};

// Class names match without regard to case, and bits beside the button type, such as WS_GROUP, do
// not change the kind.
TEST(Template, KindsFollowClassAndStyle) {
  const KindCase cases[] = {
      {"Button", BS_PUSHBUTTON, VlControlKind::PushButton},
      {"BUTTON", BS_DEFPUSHBUTTON, VlControlKind::DefPushButton},
      {"Button", BS_AUTOCHECKBOX, VlControlKind::CheckBox},
      {"Button", BS_AUTO3STATE, VlControlKind::CheckBox},
      {"Button", BS_AUTORADIOBUTTON | WS_GROUP, VlControlKind::RadioButton},
      {"Button", BS_GROUPBOX, VlControlKind::GroupBox},
      {"Button", BS_OWNERDRAW, VlControlKind::OwnerDrawButton},
      {"Static", SS_SUNKEN | SS_BITMAP, VlControlKind::Static},
      {"edit", ES_UPPERCASE, VlControlKind::Edit},
      {"msctls_updown32", UDS_SETBUDDYINT, VlControlKind::Spin},
      {"SysTreeView32", 0, VlControlKind::Tree},
      {"SysListView32", 0, VlControlKind::ListView},
      {"SysTabControl32", 0, VlControlKind::Tab},
      {"msctls_progress32", 0, VlControlKind::Progress},
      {"NoSuchClass", 0, VlControlKind::Unknown},
      {"", 0, VlControlKind::Unknown},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(VlControlKindOf(c.kind, c.style), c.expected) << c.kind << " " << c.style;
}

TEST(Template, BaseUnitsOfTheDialogFontMapDialogUnits) {
  const CSize base = VlDialogBaseUnits("MS Sans Serif", 8);
  // Liberation Sans 8 pt at 96 dpi: the classic 6 x 13 of the dialog font.
  EXPECT_EQ(base.cx, 6);
  EXPECT_EQ(base.cy, 13);
  const CRect r = VlMapDialogRect(CRect(0, 0, 245, 237), base);
  EXPECT_EQ(r.Width(), 368);   // 245 * 6 / 4, rounded
  EXPECT_EQ(r.Height(), 385);  // 237 * 13 / 8, rounded
  // Edges are rounded one by one: 7 * 6 / 4 = 10.5 gives 11, 57 * 6 / 4 = 85.5 gives 86, 7 * 13 /
  // 8 = 11.375 gives 11 and 21 * 13 / 8 = 34.125 gives 34.
  const CRect item = VlMapDialogRect(CRect(7, 7, 57, 21), base);
  EXPECT_EQ(item, CRect(11, 11, 86, 34));
  // A bigger font gives bigger units.
  const CSize big = VlDialogBaseUnits("MS Sans Serif", 12);
  EXPECT_GT(big.cx, base.cx);
  EXPECT_GT(big.cy, base.cy);
}

}  // namespace

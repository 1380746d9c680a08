// The font dialog over the program's template (as 520) and its own: the
// LOGFONT in and out, and the messages that read and set it while it shows.
#include <cstring>
#include <string>

#include "DialogFixture.h"
#include "platform/ui/FontDialog.h"

namespace dlgtest {
namespace {

// Shows the font dialog twice, over a template registered here and over its built-in one, and
// compares the font it reports with what went in. The first test reads and replaces the font by
// message while the dialog is open, the second fills in the controls as a user would. Both finish
// with Enter, which presses OK, and then look at the dialog object, whose m_lf holds the choice
// after the window has gone.
constexpr UINT kFontTemplate = 9520 + 1;

LOGFONT Font(const char* face, int height, LONG weight, BYTE italic) {
  LOGFONT lf;
  // Zeroing first leaves the fields not set below at their defaults, and clears the rest of the
  // face name.
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  // lfFaceName has room for 32 characters with the NUL, so a face may have at most 31.
  std::strcpy(lf.lfFaceName, face);
  return lf;
}

TEST_F(DialogTest, FontTemplateReadsAndSetsTheLogFontWhileShowing) {
  // The program's own layout: only some of the standard ids.
  VlDialogTemplate t;
  t.id = kFontTemplate;
  t.caption = "Attribute font";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 200;
  t.cy = 120;
  // There is no strikeout box, colour list or sample here, so the dialog has to cope with those
  // controls being absent.
  t.items = {{"ComboBox", IDC_FONT_FACE, "", 7, 7, 100, 80, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT},
             {"ComboBox", IDC_FONT_STYLE, "", 7, 25, 100, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST},
             {"ComboBox", IDC_FONT_SIZE, "", 7, 43, 40, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN},
             {"Button", IDC_FONT_UNDERLINE, "&Underline", 7, 61, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
             {"Button", IDOK, "OK", 140, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
             {"Button", IDCANCEL, "Cancel", 140, 25, 50, 14, WS_VISIBLE | WS_TABSTOP}};
  VlRegisterDialogTemplate(t);

  LOGFONT initial = Font("Liberation Serif", -16, FW_BOLD, 0);
  // CF_ENABLETEMPLATE makes the dialog use lpTemplateName. The template is registered above
  // because DoModal looks it up.
  CFontDialog dialog(&initial, CF_SCREENFONTS | CF_TTONLY | CF_EFFECTS | CF_ENABLETEMPLATE);
  dialog.m_cf.lpTemplateName = MAKEINTRESOURCE(kFontTemplate);
  LOGFONT shown{}, afterSet{};
  CString style, size;
  Run(dialog, [&](CDialog& d) {
    d.SendMessage(WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&shown));
    d.GetDlgItemText(IDC_FONT_STYLE, style);
    // Differs from the initial font in face, height, weight, italic and underline, so a field that
    // was not carried over would show up.
    LOGFONT other = Font("Liberation Mono", -24, FW_NORMAL, 1);
    other.lfUnderline = 1;
    d.SendMessage(WM_CHOOSEFONT_SETLOGFONT, 0, reinterpret_cast<LPARAM>(&other));
    d.SendMessage(WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&afterSet));
    d.GetDlgItemText(IDC_FONT_SIZE, size);
    vltest::SaveWindowPng(&d, VL_TEST_OUT_DIR "/font-template.png");
    Press(d, VK_RETURN);
  });
  EXPECT_STREQ(shown.lfFaceName, "Liberation Serif");
  EXPECT_EQ(shown.lfHeight, -16);
  EXPECT_EQ(shown.lfWeight, FW_BOLD);
  // The style text is derived from weight and italic: FW_BOLD without italic reads as Bold.
  EXPECT_STREQ(style, "Bold");
  EXPECT_STREQ(afterSet.lfFaceName, "Liberation Mono");
  EXPECT_EQ(afterSet.lfHeight, -24);
  EXPECT_EQ(afterSet.lfItalic, 1);
  EXPECT_EQ(afterSet.lfUnderline, 1);
  // A negative height is a character height in pixels. At 96 pixels to the inch 24 pixels are 24 *
  // 72 / 96 = 18 points, and GetSize below gives tenths of a point, 180.
  EXPECT_STREQ(size, "18");
  EXPECT_STREQ(dialog.GetFaceName(), "Liberation Mono");
  EXPECT_EQ(dialog.GetSize(), 180);
  EXPECT_TRUE(dialog.IsItalic());
  EXPECT_FALSE(dialog.IsBold());
  // The dialog works on its own copy: the caller reads m_lf.
  EXPECT_STREQ(initial.lfFaceName, "Liberation Serif");
}

TEST_F(DialogTest, FontDialogWithoutTemplateOffersTheFacesAndTakesTheChoice) {
  CFontDialog dialog;
  int faces = 0;
  Run(dialog, [&](CDialog& d) {
    auto* face = static_cast<CComboBox*>(d.GetDlgItem(IDC_FONT_FACE));
    faces = face->GetCount();
    // Sets the combo's text without selecting a list entry, so the dialog has to take the face
    // from the text.
    face->SetWindowText("Liberation Sans");
    d.SetDlgItemText(IDC_FONT_SIZE, "12");
    d.CheckDlgButton(IDC_FONT_STRIKEOUT, BST_CHECKED);
    // Entry 9 of the colour list is the red that GetColor is expected to return.
    static_cast<CComboBox*>(d.GetDlgItem(IDC_FONT_COLOR))->SetCurSel(9);
    vltest::SaveWindowPng(&d, VL_TEST_OUT_DIR "/font-builtin.png");
    Press(d, VK_RETURN);
  });
  EXPECT_GT(faces, 2);
  EXPECT_STREQ(dialog.GetFaceName(), "Liberation Sans");
  // The reverse of the conversion in the test above: 12 points are 12 * 96 / 72 = 16 pixels,
  // stored as a negative height.
  EXPECT_EQ(dialog.m_lf.lfHeight, -16);
  EXPECT_TRUE(dialog.IsStrikeOut());
  EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
}

}  // namespace
}  // namespace dlgtest

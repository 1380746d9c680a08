// The colour button on a property page: a click picks a colour through the
// colour dialog, reports it with message 1035 and marks the page modified.
#include <vector>

#include "DialogFixture.h"
#include "platform/qsgen/ui/ColorButton.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/PropertySheet.h"

namespace dlgtest {
namespace {

constexpr UINT kColorPage = 9520;
constexpr int kColor = 1560;

class ColorPage : public CPropertyPage {
 public:
  ColorPage() : CPropertyPage(kColorPage) {}
  CColorButton m_button;
  std::vector<std::pair<WPARAM, LPARAM>> reports;

  // The button reports along two routes: SetPage names the page to mark as modified, SetMessageWnd
  // the window that gets the message. The starting blue is what the dialog should offer first, and
  // setting it must not mark the page.
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_button.SubclassDlgItem(kColor, this);
    m_button.SetPage(this);
    m_button.SetMessageWnd(this);
    m_button.SetColor(RGB(0, 0, 255));
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COLORBUTTON_CHANGED) reports.emplace_back(wParam, lParam);
    return CPropertyPage::WindowProc(message, wParam, lParam);
  }
};

class ColorButtonTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    VlDialogTemplate t;
    t.id = kColorPage;
    t.caption = "Colors";
    t.style = WS_CHILD;
    t.cx = 120;
    t.cy = 60;
    t.items = {{"Button", kColor, "", 10, 10, 40, 16, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON}};
    VlRegisterDialogTemplate(t);
  }
  void TearDown() override {
    // The hook refers to locals of the test body, so it must not stay installed after the test.
    VlSetColorDialogHook(nullptr);
    DialogTest::TearDown();
  }
};

TEST_F(ColorButtonTest, AClickPicksAColourReportsItAndMarksThePage) {
  ColorPage page;
  CPropertySheet sheet("Options");
  sheet.AddPage(&page);
  COLORREF offered = 0, shown = 0;
  int dialogs = 0;
  // Both start opposite to what is expected, so a script that does not run fails the test.
  BOOL modifiedBefore = TRUE, modifiedAfter = FALSE;
  VlSetColorDialogHook([&](CColorDialog& d) {
    // Later dialogs open after the colour has changed, so just the first offer is kept.
    if (++dialogs == 1) offered = d.GetColor();
    d.SetCurrentColor(RGB(255, 0, 0));
    return IDOK;
  });
  const INT_PTR result = Run(sheet, [&](CDialog&) {
    modifiedBefore = page.IsModified();
    vltest::PumpUntilIdle(200);
    vltest::Click(&page.m_button, CPoint(5, 5));
    modifiedAfter = page.IsModified();
    // Let the button repaint before its pixel is read.
    vltest::PumpUntilIdle(200);
    const CRect r = vltest::ControlRect(page, kColor);
    shown = vltest::GrabbedPixel(&page, r.CenterPoint().x, r.CenterPoint().y);
    vltest::SaveWindowPng(&sheet, VL_TEST_OUT_DIR "/colorbutton.png");
    // The same colour again changes nothing and reports nothing.
    vltest::Click(&page.m_button, CPoint(5, 5));
    // Escape cancels the sheet, yet the button keeps the picked colour.
    Press(sheet, VK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL) << VlLastDialogError().GetString();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(offered, RGB(0, 0, 255));
  EXPECT_FALSE(modifiedBefore);
  EXPECT_TRUE(modifiedAfter);
  EXPECT_EQ(page.m_button.GetColor(), RGB(255, 0, 0));
  ASSERT_EQ(page.reports.size(), 1u);
  EXPECT_EQ(page.reports[0].first, static_cast<WPARAM>(kColor));
  EXPECT_EQ(page.reports[0].second, static_cast<LPARAM>(RGB(255, 0, 0)));
  // A COLORREF holds red in its low byte, so RGB(255, 0, 0) is 0x0000FF, while the grabbed pixel
  // has red on top: 0xFF0000.
  EXPECT_EQ(shown, 0xFF0000u);
}

}  // namespace
}  // namespace dlgtest

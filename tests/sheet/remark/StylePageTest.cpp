/*
 * Follows the style page of a remark object from filling through editing to applying.
 * AddPropertyPages creates the page or refills the existing one from the primitive; the edit calls
 * change only the page; OnApply or an accepted dialog writes the values back and asks the shell
 * for repaints; ClosePropertyPages drops the page. The user is played by a modal hook that edits
 * the active page and returns the button pressed.
 */
#include <gtest/gtest.h>

#include <string>

#include "RemarkFixture.h"
#include "platform/mfc/AfxTypes.h"
#include "platform/ui/PropertySheet.h"
#include "view/pages/StyleAndColor.h"

using namespace remark_test;

namespace {

class StylePageTest : public RemarkTest {
 protected:
  void TearDown() override {
    // The hook is static and its lambda captures a test's locals by reference, so it must be gone
    // before another test can open a sheet.
    CPropertySheet::SetModalHook(nullptr);
    RemarkTest::TearDown();
  }
};

TEST_F(StylePageTest, PageIsFilledFromThePrimitiveAndKept) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto object = kind.make();
    CWnd view;
    CPropertySheet sheet(object->GetPropertiesCaption(), &view);
    object->AddPropertyPages(&sheet, nullptr, 10, 20);
    CStyleAndColor* page = object->GetStylePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), page);
    // The doubled ampersand is how Windows captions spell a single visible one; a lone one would
    // mark a shortcut key.
    EXPECT_STREQ(page->GetCaption().GetString(), "Style && Color");
    EXPECT_EQ(page->GetTemplateId(), 464u);
    EXPECT_EQ(page->GetWindow(), &view);
    const CDrawObject& primitive = object->Primitive();
    EXPECT_EQ(page->GetColor(), primitive.GetLineColor());
    EXPECT_EQ(page->GetPenStyle(), primitive.GetPenStyle());
    EXPECT_EQ(page->GetLineWidth(), primitive.GetLineWidth());
    // Only a line offers a choice of pen style.
    EXPECT_EQ(page->ShowsStyleList() != FALSE, kind.points == 2);
    EXPECT_FALSE(object->PropertiesChanged());

    // Opened again: the same page, filled anew.
    page->SetLineWidth(77);
    CPropertySheet again(object->GetPropertiesCaption(), &view);
    object->AddPropertyPages(&again, nullptr, 0, 0);
    EXPECT_EQ(object->GetStylePage(), page);
    EXPECT_EQ(page->GetLineWidth(), primitive.GetLineWidth());

    object->ClosePropertyPages();
    EXPECT_EQ(object->GetStylePage(), nullptr);
    // Closing also removes the page from the sheet that showed it last, leaving no pointer to a
    // dropped page there.
    EXPECT_EQ(again.GetPageCount(), 0);
  }
}

TEST_F(StylePageTest, ControlsRefuseBadValuesAndMarkRealChanges) {
  auto line = MakeLine();  // pen style 1, width 6
  CPropertySheet sheet("Line properties");
  line->AddPropertyPages(&sheet, nullptr, 0, 0);
  CStyleAndColor& page = *line->GetStylePage();
  struct Case {
    const char* what;
    int thickness;
    BOOL accepted;
    int after;
    BOOL modified;
  };
  // The rows run in order on one page, so each starts from the width the row before left. The
  // limits 1 and 1000 are accepted, and a refused value leaves the width alone. The modified mark
  // compares with the object: going back to 6 clears it.
  const Case thickness[] = {
      {"below the range", 0, FALSE, 6, FALSE},
      {"above the range", 1001, FALSE, 6, FALSE},
      {"lowest", 1, TRUE, 1, TRUE},
      {"highest", 1000, TRUE, 1000, TRUE},
      {"back to the object's", 6, TRUE, 6, FALSE},
  };
  for (const Case& c : thickness) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(page.EditThickness(c.thickness), c.accepted);
    EXPECT_EQ(page.GetLineWidth(), c.after);
    EXPECT_EQ(page.IsModified(), c.modified);
  }
  // Styles run from 0 to 3, so both neighbours of that range are refused and the style stays 1.
  EXPECT_FALSE(page.PickStyle(4));
  EXPECT_FALSE(page.PickStyle(-1));
  EXPECT_EQ(page.GetPenStyle(), 1);
  EXPECT_TRUE(page.PickStyle(3));
  EXPECT_TRUE(page.IsModified());
  EXPECT_TRUE(line->PropertiesChanged());
  EXPECT_TRUE(page.PickStyle(1));
  // Width and style are both back at the object's values, so nothing counts as changed.
  EXPECT_FALSE(page.IsModified());
  page.PickColor(line->Primitive().GetLineColor());
  EXPECT_TRUE(page.IsModified());  // the colour button always marks
  line->ClosePropertyPages();
}

// As the user meets it: the view opens the property sheet, the user edits
// the page and presses OK, or cancels.
TEST_F(StylePageTest, OkAppliesTheEditsAndRepaintsCancelKeepsTheObject) {
  for (const Kind& kind : Kinds()) {
    for (const INT_PTR answer : {IDOK, IDCANCEL}) {
      SCOPED_TRACE(std::string(kind.name) + (answer == IDOK ? " OK" : " cancel"));
      // The shell is shared by all six passes of the two loops, so entries of the previous pass
      // have to go.
      m_shell.m_invalidated.clear();
      auto object = kind.make();
      const auto original = kind.make();
      CWnd view;
      CPropertySheet sheet(object->GetPropertiesCaption(), &view);
      object->AddPropertyPages(&sheet, nullptr, 0, 0);
      // DoModal calls this in place of showing a window and returns its answer. The edits
      // therefore happen while the sheet is open, as a user's would.
      CPropertySheet::SetModalHook([&](CPropertySheet& shown) {
        auto* page = static_cast<CStyleAndColor*>(shown.GetActivePage());
        EXPECT_TRUE(page->EditThickness(40));
        // Arcs and rectangles show no style list, yet the page still accepts a style for them.
        EXPECT_TRUE(page->PickStyle(2));
        page->PickColor(RGB(0, 200, 0));
        return answer;
      });
      EXPECT_EQ(sheet.DoModal(), answer);
      object->ClosePropertyPages();
      const CDrawObject& primitive = object->Primitive();
      if (answer == IDOK) {
        EXPECT_EQ(primitive.GetLineWidth(), 40);
        EXPECT_EQ(primitive.GetPenStyle(), 2);
        EXPECT_EQ(primitive.GetLineColor(), RGB(0, 200, 0));
        EXPECT_TRUE(object->IsDifferent(original.get()));
        // Repainted in the view with the new, wider pen.
        ASSERT_EQ(m_shell.m_invalidated.size(), 1u);
        EXPECT_EQ(m_shell.m_invalidated[0].view, &view);
        // The object gives its box unnormalised, while the shell receives it normalised; both need
        // the same corner order to compare.
        CVlRect box = object->GetBoundingRect();
        box.Normalize();
        EXPECT_EQ(m_shell.m_invalidated[0].rect, box.GetRect());
        CRect inner = m_shell.m_invalidated[0].rect;
        // Half of pen 40 is 20, so taking 20 off each side must leave the bare figure, which
        // GetBBoxObject gives without the pen. One repaint is enough here: the new outline covers
        // the old one, whose pen was at most 6 wide.
        inner.DeflateRect(20, 20);
        CRect geometry = primitive.GetBBoxObject(FALSE);
        EXPECT_EQ(inner, geometry);
      } else {
        EXPECT_FALSE(object->IsDifferent(original.get()));
        EXPECT_EQ(primitive.GetPenStyle(), original->Primitive().GetPenStyle());
        EXPECT_EQ(primitive.GetLineWidth(), original->Primitive().GetLineWidth());
        EXPECT_TRUE(m_shell.m_invalidated.empty());
      }
    }
  }
}

TEST_F(StylePageTest, AThinnerPenRepaintsTheOldOutlineToo) {
  CWnd view;
  auto line = MakeLine();  // pen 6: box (97, 197)-(303, 253)
  CPropertySheet sheet("Line properties", &view);
  line->AddPropertyPages(&sheet, nullptr, 0, 0);
  // Changes the page only; the line keeps its pen of 6 until OnApply.
  ASSERT_TRUE(line->GetStylePage()->EditThickness(1));
  ASSERT_TRUE(line->GetStylePage()->OnApply());
  line->ClosePropertyPages();
  ASSERT_EQ(m_shell.m_invalidated.size(), 2u);
  // The old outline comes first. The new box is smaller and would leave the outer rim of the old
  // line on the screen if it were repainted alone.
  EXPECT_EQ(m_shell.m_invalidated[0].rect, CRect(97, 197, 303, 253));
  // Half of pen 1 is rounded up to 1, hence 99 and 301.
  EXPECT_EQ(m_shell.m_invalidated[1].rect, CRect(99, 199, 301, 251));
  for (const auto& repaint : m_shell.m_invalidated) EXPECT_EQ(repaint.view, &view);
}

TEST_F(StylePageTest, WithoutPagesNothingChanges) {
  auto rect = MakeRect();
  const auto original = MakeRect();
  EXPECT_FALSE(rect->PropertiesChanged());
  // With no page there is nothing to apply, and that counts as success.
  EXPECT_TRUE(rect->ApplyPropertyPages());
  rect->ClosePropertyPages();
  EXPECT_FALSE(rect->IsDifferent(original.get()));
  // A page made without a sheet or window applies without repainting.
  rect->AddPropertyPages(nullptr, nullptr, 0, 0);
  ASSERT_NE(rect->GetStylePage(), nullptr);
  EXPECT_TRUE(rect->GetStylePage()->EditThickness(9));
  // The width reaches the object even with no window; only the repaint is left out.
  EXPECT_TRUE(rect->GetStylePage()->OnApply());
  EXPECT_EQ(rect->Primitive().GetLineWidth(), 9);
  EXPECT_TRUE(m_shell.m_invalidated.empty());
}

}  // namespace

// The small shared controls drawn on a recording DC (what each entry
// draws, where), and the tip window fitting its text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/ColorComboBox.h"
#include "app/controls/ColorPreview.h"
#include "app/controls/LineStyleListBox.h"
#include "app/controls/PreviewLine.h"
#include "app/controls/PreviewPolygon.h"
#include "app/controls/TipWnd.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/TestDriver.h"

namespace controls_test {
namespace {

// Keeps the Rectangle and Ellipse records in the order they were drawn. Selecting pens and brushes
// leaves records too, and dropping those lets the cases below address the face as index 0 and the
// sample parts from index 1.
std::vector<GdiRecord> Shapes(const std::vector<GdiRecord>& records) {
  std::vector<GdiRecord> shapes;
  for (const GdiRecord& r : records)
    if (r.op == "Rectangle" || r.op == "Ellipse") shapes.push_back(r);
  return shapes;
}

// Only the rectangle, data, action and state are set here. A test whose entry depends on another
// DRAWITEMSTRUCT member, such as itemID or hwndItem, has to set it itself.
DRAWITEMSTRUCT Item(int left, int top, int right, int bottom, ULONG_PTR data, UINT action,
                    UINT state) {
  DRAWITEMSTRUCT item;
  item.rcItem = RECT{left, top, right, bottom};
  item.itemData = data;
  item.itemAction = action;
  item.itemState = state;
  return item;
}

TEST(LineStyleList, EachStyleDrawsItsSampleInTheBandAcrossTheEntry) {
  // The first shape is the entry's face; the sample follows.
  const struct {
    const char* what;
    int style;
    std::vector<std::vector<LONG>> shapes;  // x1, x2 of each, then Ellipse as x2 < 0
  } cases[] = {
      {"solid", 0, {{10, 100}}},
      {"dashed: five dashes 10 long", 1, {{10, 20}, {30, 40}, {50, 60}, {70, 80}, {90, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordingDC dc;
    // An entry 110 wide has its sample between x 10 and x 100, so 10 pixels stay free on each
    // side. Five dashes of 10 with four gaps of 10 fill these 90 pixels exactly.
    CLineStyleListBox::DrawEntry(&dc, Item(0, 0, 110, 20, c.style, ODA_DRAWENTIRE, 0));
    const std::vector<GdiRecord> shapes = Shapes(dc.GetRecords());
    // One more than the sample parts because of the face. It has to be an ASSERT: the loop indexes
    // shapes[i + 1] and would read past the end of a shorter list.
    ASSERT_EQ(shapes.size(), c.shapes.size() + 1);
    EXPECT_EQ(shapes[0].args, (std::vector<LONG>{0, 0, 110, 20}));
    for (size_t i = 0; i < c.shapes.size(); ++i) {
      EXPECT_EQ(shapes[i + 1].op, CString("Rectangle"));
      // The band is 6 pixels high around the middle (10).
      EXPECT_EQ(shapes[i + 1].args, (std::vector<LONG>{c.shapes[i][0], 7, c.shapes[i][1], 13}));
    }
  }
  // Dotted: ten circles 6 wide; dash-dot: circle, dash, gap, three times
  // and a circle.
  const struct {
    int style;
    std::vector<const char*> ops;
  } kinds[] = {
      {2, std::vector<const char*>(10, "Ellipse")},
      {3, {"Ellipse", "Rectangle", "Ellipse", "Rectangle", "Ellipse", "Rectangle", "Ellipse"}},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.style);
    CRecordingDC dc;
    CLineStyleListBox::DrawEntry(&dc, Item(0, 0, 110, 20, k.style, ODA_DRAWENTIRE, 0));
    const std::vector<GdiRecord> shapes = Shapes(dc.GetRecords());
    ASSERT_EQ(shapes.size(), k.ops.size() + 1);
    for (size_t i = 0; i < k.ops.size(); ++i) EXPECT_EQ(shapes[i + 1].op, CString(k.ops[i]));
    // The first circle starts at the same left edge, 10, and in the same band, 7 to 13, as the
    // solid and dashed samples. It is 6 wide and 6 high, so it is round.
    EXPECT_EQ(shapes[1].args, (std::vector<LONG>{10, 7, 16, 13}));
  }
  CLineStyleListBox list;
  COMPAREITEMSTRUCT compare;
  // Only the sign of the result counts. With itemData2 held at 1, style 3 has to sort after it and
  // style 0 before it, which orders the list by style number.
  compare.itemData1 = 3;
  compare.itemData2 = 1;
  EXPECT_GT(list.CompareItem(&compare), 0);
  compare.itemData1 = 0;
  EXPECT_LT(list.CompareItem(&compare), 0);
}

TEST(ColorCombo, ASwatchFramedInsideTheEntryAFocusFrameWhenSelectedNothingWhenDisabled) {
  const COLORREF red = RGB(255, 0, 0);
  const struct {
    const char* what;
    UINT action, state;
    // The focus frame follows either the selected state or the ODA_SELECT action. The "selection
    // changed" case has state 0 and still expects it, because DrawFocusRect inverts pixels: a
    // second call over the same rectangle takes the frame away again.
    bool swatch, focus;
  } cases[] = {
      {"drawn whole", ODA_DRAWENTIRE, 0, true, false},
      {"drawn whole, selected", ODA_DRAWENTIRE, ODS_SELECTED, true, true},
      {"selection changed", ODA_SELECT, 0, true, true},
      {"disabled", ODA_DRAWENTIRE, ODS_DISABLED, false, false},
      {"grayed", ODA_DRAWENTIRE, ODS_GRAYED | ODS_SELECTED, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordingDC dc;
    CColorComboBox::DrawEntry(&dc, Item(0, 0, 50, 16, red, c.action, c.state));
    // Reset for each case, so an operation that was not recorded at all counts as not drawn. The
    // disabled and grayed cases rely on that.
    bool fill = false, frame = false, focus = false;
    for (const GdiRecord& r : dc.GetRecords()) {
      // The swatch is the entry pulled in by 2 on each side: 0, 0, 50, 16 becomes 2, 2, 48, 14.
      // The flag is assigned, not accumulated, so the last FillRect decides.
      if (r.op == "FillRect") fill = r.args[0] == 2 && r.args[1] == 2 && r.args[2] == 48 && r.args[3] == 14;
      if (r.op == "FrameRect") frame = r.args[0] == 2 && r.args[2] == 48;
      if (r.op == "DrawFocusRect") focus = r.args == std::vector<LONG>{0, 0, 50, 16};
    }
    EXPECT_EQ(fill, c.swatch);
    EXPECT_EQ(frame, c.swatch);
    EXPECT_EQ(focus, c.focus);
  }
}

TEST(ColorPreviewGroups, PaintInTheOrderAddedEachInItsColourAndGroupZeroSetsTheBackground) {
  CColorPreview preview;
  const COLORREF colours[] = {RGB(1, 2, 3), RGB(0, 0, 9), RGB(200, 0, 0)};
  // Group 0 stands in the middle, so the background colour expected at the end belongs neither to
  // the first group painted nor to the last.
  const int ids[] = {5, 0, 7};
  for (int g = 0; g < 3; ++g) {
    auto item = std::make_unique<CColorItem>(CColorInfo(ids[g], "group", colours[g]));
    item->AddPrimitive(std::make_unique<CPreviewLine>(0, g, 10, g));
    auto polygon = std::make_unique<CPreviewPolygon>();
    polygon->AddPoint(0, 0);
    polygon->AddPoint(5, 5);
    polygon->AddPoint(0, 5);
    item->AddPrimitive(std::move(polygon));
    // The group passes to the preview here; item is empty after the move, so its primitives have
    // to be added before this line.
    preview.AddGroup(std::move(item));
  }
  CRecordingDC dc;
  preview.PaintGroups(&dc);
  std::vector<LONG> penColours;
  for (const GdiRecord& r : dc.GetRecords())
    if (r.op == "SelectPen" && r.args.size() >= 3) penColours.push_back(r.args[2]);
  // Each group: the line's pen, the polygon's pen (restores between).
  std::vector<LONG> expected;
  for (COLORREF c : colours) {
    expected.push_back(static_cast<LONG>(c));
    expected.push_back(static_cast<LONG>(c));
  }
  std::vector<LONG> ours;
  // Selecting the former pen back is recorded as well. Keeping just the three group colours drops
  // those entries and leaves each colour twice, in group order. A former pen that had one of these
  // colours would add an entry and fail the comparison.
  for (LONG c : penColours)
    if (std::find(expected.begin(), expected.end(), c) != expected.end()) ours.push_back(c);
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(dc.GetBkColor(), colours[1]);
  preview.DeleteAllGroups();
  EXPECT_EQ(preview.GetGroupCount(), 0);
}

TEST(TipWindow, FitsItsTextWithASpaceEachSideAndShrinksForAnEmptyText) {
  vltest::EnsureApplication();
  CTipWnd tip;
  ASSERT_TRUE(tip.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, 10, 10, 5, 5,
                           nullptr, nullptr));
  CClientDC measure(nullptr);
  // Text widths depend on the font, so the expected width holds only while the tip window draws
  // with this same stock font.
  measure.SelectStockObject(ANSI_VAR_FONT);
  const int space = measure.GetTextExtent(" ").cx;
  const int text = measure.GetTextExtent("two words").cx;
  CRect window, client;
  // The window was created 5 wide, so the width checked below has to come from setting the text.
  tip.SetWindowText("two words");
  tip.GetWindowRect(&window);
  tip.GetClientRect(&client);
  // What the border adds to the width. It does not depend on the text, so the value measured here
  // also serves the empty text, whose own extent is 0 and leaves the two spaces.
  const int frame = window.Width() - client.Width();
  EXPECT_EQ(window.Width(), text + 2 * space + frame);
  tip.SetWindowText("");
  tip.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 2 * space + frame);
  // Placed by its owner: a new text does not move it.
  EXPECT_EQ(window.TopLeft(), CPoint(10, 10));
  tip.DestroyWindow();
}

}  // namespace
}  // namespace controls_test

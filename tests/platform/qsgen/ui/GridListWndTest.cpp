// The grid list on the screen: a dialog's list view shows the list's rows
// in the list's order, and what the user does in it comes back to the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/qsgen/ui/GridListWnd.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TestDriver.h"

namespace {

// These two ids tie the pieces together: dialog.Create finds the template by the first,
// SubclassDlgItem finds the control in it by the second.
constexpr UINT kTemplate = 60871;
constexpr UINT kListId = 1579;

// SetUp runs this before the test body, so the template is known by the time Open creates a dialog
// from it.
void RegisterTemplate() {
  VlDialogTemplate t;
  t.id = kTemplate;
  t.caption = "Grid";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 380;
  t.cy = 180;
  // LVS_REPORT gives the control columns and rows of cells. LVS_SINGLESEL is left out because the
  // selection test first needs several selected rows and adds that style itself later.
  t.items = {{"SysListView32", static_cast<int>(kListId), "", 10, 10, 360, 140,
              LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP}};
  VlRegisterDialogTemplate(std::move(t));
}

// Plays the parent of a list: it owns the grid, attaches it while the dialog is being set up, and
// records double clicks together with the column the grid names at that moment.
class GridDialog : public CDialog {
 public:
  GridDialog() = default;
  CGridListWnd m_grid;
  // Read once, in OnInitDialog, so a test must clear it before Open. With FALSE the grid stays a
  // bare list until the test attaches it.
  BOOL m_attach = TRUE;
  std::vector<std::pair<int, int>> doubleClicks;  // row, current column then

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_attach) m_grid.SubclassDlgItem(kListId, this);
    return TRUE;
  }
  // The base class handles the message first and the column is read afterwards, still inside the
  // notification. A grid that updated its column only later would therefore leave a stale number
  // in doubleClicks.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const BOOL handled = CDialog::OnNotify(wParam, lParam, pResult);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The code has to be checked before the cast: lParam points at an NMHDR, and only for item
    // notifications such as NM_DBLCLK is that the head of an NMITEMACTIVATE with an iItem.
    if (hdr->idFrom == kListId && hdr->code == NM_DBLCLK)
      doubleClicks.emplace_back(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem,
                                m_grid.GetCurrentColumn());
    return handled;
  }
};

class GridListWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    RegisterTemplate();
  }
  // A failed ASSERT here leaves only this helper and not the test that called it, which is why
  // tests check GetListCtrl against null before they use the control.
  void Open(GridDialog& dialog) {
    ASSERT_TRUE(dialog.Create(kTemplate));
    vltest::Show(&dialog);
    vltest::PumpUntilIdle();
  }
  // Reads one column from the control, as Held does from the list. Comparing the two shows that
  // rows agree in text and in order, whichever side a change came from.
  static std::vector<CString> Shown(CListCtrl* control, int column = 0) {
    std::vector<CString> texts;
    for (int r = 0; r < control->GetItemCount(); ++r) texts.push_back(control->GetItemText(r, column));
    return texts;
  }
  static std::vector<CString> Held(const CGridList& list, int column = 0) {
    std::vector<CString> texts;
    for (int r = 0; r < list.GetItemCount(); ++r) texts.push_back(list.GetItemText(r, column));
    return texts;
  }
  // A point in a cell, by the widths the columns were made with.
  static CPoint CellPoint(CListCtrl* control, const CGridList& list, int row, int column) {
    // Widths of the columns to the left are added to the row's left edge, then 5 pixels to get
    // inside the cell. With widths 120, 120 and 200, column 2 gives left + 5 + 240. The list must
    // have its columns before this is called.
    CRect r;
    control->GetItemRect(row, &r, 0);
    int x = r.left + 5;
    for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
    return CPoint(x, r.CenterPoint().y);
  }
  // The dialog is a local of the test body and is gone by now; pumping here keeps messages it left
  // behind from reaching the next test.
  void TearDown() override { vltest::PumpUntilIdle(); }
};

// Follows one list through its three states: without a window, attached to one, and after that
// window is destroyed. Calls on the list have to work in all three.
TEST_F(GridListWnd, RowsHeldBeforeAndAfterTheWindowShowInItsOrder) {
  GridDialog dialog;
  dialog.m_attach = FALSE;
  Open(dialog);
  CGridListWnd& grid = dialog.m_grid;
  EXPECT_EQ(grid.GetListCtrl(), nullptr);
  grid.InsertColumn(0, "First pin", 0, 120);
  grid.InsertColumn(1, "Second Pin", 0, 120);
  grid.InsertItem(0, "Pin '1' (U1)");
  grid.SetItemText(0, 1, "Pin '2' (U2)");
  // Attaching must copy two columns and one row into the control, since they were put in while
  // there was none. A second attach is refused as long as the first holds.
  ASSERT_TRUE(grid.SubclassDlgItem(kListId, &dialog));
  EXPECT_FALSE(grid.SubclassDlgItem(kListId, &dialog));
  CListCtrl* control = grid.GetListCtrl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetColumnCount(), 2);

  // From here on each change has to reach the control at once, not only at attach time.
  grid.InsertColumn(2, "Error or warning", 0, 200);
  grid.InsertItem(0, "Pin '3' (U3)");  // before the first row
  grid.SetItemText(0, 2, "Error : x");
  grid.InsertItem(grid.GetItemCount(), "Pin '4' (U4)");
  EXPECT_EQ(control->GetColumnCount(), 3);
  EXPECT_EQ(Shown(control), Held(grid));
  EXPECT_EQ(Shown(control, 1), Held(grid, 1));
  EXPECT_EQ(Shown(control, 2), Held(grid, 2));
  // Inserting at 0 pushed the first row down to 1, and its second cell has to move along with it.
  EXPECT_EQ(control->GetItemText(1, 1), "Pin '2' (U2)");

  // The rows are now 3, 1, 4, so deleting row 1 takes out the one in the middle. Row 7 does not
  // exist, which is answered with FALSE and changes nothing.
  EXPECT_TRUE(grid.DeleteItem(1));
  EXPECT_FALSE(grid.DeleteItem(7));
  EXPECT_EQ(Shown(control), (std::vector<CString>{"Pin '3' (U3)", "Pin '4' (U4)"}));
  EXPECT_TRUE(grid.DeleteColumn(2));
  EXPECT_EQ(control->GetColumnCount(), 2);
  grid.DeleteAllItems();
  EXPECT_EQ(control->GetItemCount(), 0);
  dialog.DestroyWindow();
  // The list outlives its window and goes on without one.
  EXPECT_EQ(grid.GetListCtrl(), nullptr);
  // The answer is row 0 because DeleteAllItems emptied the list before the window went.
  EXPECT_EQ(grid.InsertItem(0, "kept"), 0);
}

// Mode 2 compares texts without case and character by character, so "R10" comes before "R2": '1'
// is less than '2', and the digits are not read as numbers.
TEST_F(GridListWnd, SortModeTwoOrdersTheControlAsTheList) {
  GridDialog dialog;
  Open(dialog);
  CGridListWnd& grid = dialog.m_grid;
  CListCtrl* control = grid.GetListCtrl();
  ASSERT_NE(control, nullptr);
  grid.InsertColumn(0, "Shape name", 0, 200);
  for (const char* name : {"R10", "c1", "R2"}) grid.InsertItem(grid.GetItemCount(), name);
  EXPECT_EQ(Shown(control), (std::vector<CString>{"R10", "c1", "R2"}));
  // Rows already present are put in order as soon as the mode is set, not just those inserted
  // later.
  grid.SetSortMode(2);
  EXPECT_EQ(Shown(control), (std::vector<CString>{"c1", "R10", "R2"}));
  // An insert answers the row it took, and the control shows it there.
  EXPECT_EQ(grid.InsertItem(0, "Q1"), 1);
  // The row asked for is ignored while sorting. "r2" differs from "R2" only in case and lands
  // behind it, at 4. Callers must use the returned row for SetItemText, not the one they passed.
  EXPECT_EQ(grid.InsertItem(0, "r2"), 4);
  EXPECT_EQ(Shown(control), (std::vector<CString>{"c1", "Q1", "R10", "R2", "r2"}));
  EXPECT_EQ(Shown(control), Held(grid));
}

TEST_F(GridListWnd, SelectionGoesBothWays) {
  GridDialog dialog;
  Open(dialog);
  CGridListWnd& grid = dialog.m_grid;
  CListCtrl* control = grid.GetListCtrl();
  ASSERT_NE(control, nullptr);
  grid.InsertColumn(0, "Name", 0, 120);
  for (const char* name : {"A", "B", "C", "D"}) grid.InsertItem(grid.GetItemCount(), name);

  // From the list to the control.
  grid.SetItemSelected(1, TRUE);
  grid.SetItemSelected(3, TRUE);
  // Selecting by code adds to the selection: row 1 stays selected when row 3 joins it.
  EXPECT_EQ(control->GetSelectedCount(), 2u);
  EXPECT_NE(control->GetItemState(3, LVIS_SELECTED), 0u);
  grid.DeselectAll();
  EXPECT_EQ(control->GetSelectedCount(), 0u);

  // From the user to the list: a click selects one row, Ctrl adds one.
  vltest::Click(control, CellPoint(control, grid, 2, 0));
  // One array serves all the calls below. GetSelectedItems fills it afresh with rows in ascending
  // order: after the Ctrl click it holds 0, 2 and not the earlier 2 followed by more.
  CUIntArray rows;
  ASSERT_EQ(grid.GetSelectedItems(rows), 1);
  EXPECT_EQ(rows[0], 2u);
  vltest::Click(control, CellPoint(control, grid, 0, 0), 0x0001, vltest::kCtrl);
  ASSERT_EQ(grid.GetSelectedItems(rows), 2);
  EXPECT_EQ(rows[0], 0u);
  EXPECT_EQ(rows[1], 2u);
  vltest::Click(control, CellPoint(control, grid, 3, 0));
  ASSERT_EQ(grid.GetSelectedItems(rows), 1);
  EXPECT_EQ(rows[0], 3u);
  // The code's own changes do not come back as the user's.
  grid.SetItemSelected(0, TRUE);
  // The click left row 3 selected and the call adds row 0, hence two. A control notification
  // mistaken for a plain click would have cost one of them.
  EXPECT_EQ(grid.GetSelectedItems(rows), 2);

  // A single-selection control holds one row; the list follows it.
  control->ModifyStyle(0, LVS_SINGLESEL);
  // Rows 0 and 3 are still selected when the style changes. Selecting row 1 has to drop both, in
  // the list as well as in the control.
  grid.SetItemSelected(1, TRUE);
  ASSERT_EQ(grid.GetSelectedItems(rows), 1);
  EXPECT_EQ(rows[0], 1u);
  EXPECT_EQ(control->GetSelectedCount(), 1u);
}

TEST_F(GridListWnd, ClicksSetTheCurrentColumnBeforeTheParentHearsOfTheDoubleClick) {
  GridDialog dialog;
  Open(dialog);
  CGridListWnd& grid = dialog.m_grid;
  CListCtrl* control = grid.GetListCtrl();
  ASSERT_NE(control, nullptr);
  grid.InsertColumn(0, "First pin", 0, 120);
  grid.InsertColumn(1, "Second Pin", 0, 120);
  grid.InsertColumn(2, "Error or warning", 0, 200);
  for (int r = 0; r < 3; ++r) {
    grid.InsertItem(r, "first");
    grid.SetItemText(r, 1, "second");
    grid.SetItemText(r, 2, "rule");
  }
  // -1 means that no cell has been clicked yet.
  EXPECT_EQ(grid.GetCurrentColumn(), -1);
  vltest::Click(control, CellPoint(control, grid, 0, 2));
  EXPECT_EQ(grid.GetCurrentColumn(), 2);
  struct Case {
    const char* name;
    int row;
    int column;
  };
  // Each case differs from the click before it in both row and column, starting from row 0, column
  // 2. A value left over from the previous round can therefore not pass.
  const Case cases[] = {{"second pin of row 1", 1, 1}, {"first pin of row 2", 2, 0},
                        {"rule of row 0", 0, 2}};
  for (const Case& c : cases) {
    // Emptied each round, so that a size of 1 proves exactly one notification for this double
    // click.
    dialog.doubleClicks.clear();
    vltest::DoubleClick(control, CellPoint(control, grid, c.row, c.column));
    ASSERT_EQ(dialog.doubleClicks.size(), 1u) << c.name;
    EXPECT_EQ(dialog.doubleClicks[0], std::make_pair(c.row, c.column)) << c.name;
    EXPECT_EQ(grid.GetFirstSelectedItem(), c.row) << c.name;
  }
}

TEST_F(GridListWnd, RasterLinesAndScrollingToARow) {
  GridDialog dialog;
  Open(dialog);
  CGridListWnd& grid = dialog.m_grid;
  CListCtrl* control = grid.GetListCtrl();
  ASSERT_NE(control, nullptr);
  grid.InsertColumn(0, "Name", 0, 100);
  grid.InsertColumn(1, "Value", 0, 100);
  // Far more rows than the control can show at once; the scrolling half of the test depends on
  // that.
  for (int r = 0; r < 200; ++r) {
    CString text;
    text.Format("row %d", r);
    grid.InsertItem(r, text);
  }
  grid.SetRasterMode(1, 1);
  EXPECT_NE(control->GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
  // The style change only asks for a repaint. The queue must be drained before the pixel is read,
  // or the old picture would be compared.
  vltest::PumpUntilIdle();
  CRect first;
  control->GetItemRect(0, &first, 0);
  // The line under a cell, where the plain list shows the background.
  const CPoint under = vltest::ControlRect(dialog, kListId).TopLeft() +
                       CPoint(first.left + 50, first.bottom - 1);
  // The point is 50 pixels into a column 100 wide, away from the vertical lines, and on the last
  // pixel row of the item. It is shifted by the control's corner because the grab is taken from
  // the whole dialog.
  const DWORD lined = vltest::GrabbedPixel(&dialog, under.x, under.y);
  grid.SetRasterMode(0, 0);
  EXPECT_EQ(control->GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
  vltest::PumpUntilIdle();
  const DWORD plain = vltest::GrabbedPixel(&dialog, under.x, under.y);
  EXPECT_EQ(lined, 0xC0C0C0u);
  // Only a difference from the line colour is asked for, so the test does not depend on the
  // background colour.
  EXPECT_NE(plain, lined);

  CRect client;
  control->GetClientRect(&client);
  CRect last;
  control->GetItemRect(199, &last, 0);
  // Proves first that the last row lies below the visible area; otherwise EnsureVisible would have
  // nothing to do.
  EXPECT_GT(last.top, client.bottom);
  EXPECT_TRUE(grid.EnsureVisible(199));
  vltest::PumpUntilIdle();
  // Item rectangles are relative to the client area and move with scrolling, so the old one is no
  // longer valid.
  control->GetItemRect(199, &last, 0);
  EXPECT_LE(last.bottom, client.bottom);
  EXPECT_GE(last.top, client.top);
}

}  // namespace

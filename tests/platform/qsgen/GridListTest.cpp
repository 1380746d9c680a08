/*
 * Checks the grid list's rows, search, sorting and object ownership, and the order in which a
 * recording status bar keeps its calls. Each list test fills a CGridList through InsertItem and
 * reads it back by row, so it also pins how row numbers shift when rows are added, deleted or
 * sorted. The sort mode decides whether an insert keeps the row it asks for, and the ownership
 * flag decides whether objects are deleted with their rows.
 */
#include <gtest/gtest.h>

#include "platform/qsgen/GridList.h"
#include "platform/qsgen/StatusBar.h"

namespace {

// Carries no data: the tests compare only its address, to see which row an object belongs to.
class CTag : public CObject {};

// Counts its living instances in the caller's counter, so a test can see when a record is deleted.
// The counter must outlive every record.
class CRecord : public CObject {
 public:
  explicit CRecord(int* alive) : m_alive(alive) { ++*m_alive; }
  ~CRecord() override { --*m_alive; }

 private:
  int* m_alive;
};

// The rule-check window's use: three columns, rows appended at the count
// with their record, texts per cell, one selected row read back.
TEST(GridList, RowsCarryTextsAndTheirObject) {
  int alive = 0;
  CGridList list;
  // From here on the list deletes the records, which is why the test creates them with new and
  // never deletes them.
  list.SetOwnsItemInfo(TRUE);
  EXPECT_EQ(list.InsertColumn(0, "First pin", 0, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, "Second Pin", 0, 120), 1);
  EXPECT_EQ(list.InsertColumn(2, "Error or warning", 0, 200), 2);
  list.SetSortMode(0);

  CRecord* records[3];
  for (int i = 0; i < 3; ++i) {
    records[i] = new CRecord(&alive);
    const int row = list.InsertItem(list.GetItemCount(), "Pin '1' (U1)", records[i]);
    EXPECT_EQ(row, i);
    EXPECT_TRUE(list.SetItemText(row, 1, "Pin '2' (U2)"));
    EXPECT_TRUE(list.SetItemText(row, 2, i == 0 ? "Error : x" : "Warning : y"));
  }
  // Columns and rows both run from 0 to 2, so index 3 is refused in either direction and no cell
  // is added.
  EXPECT_FALSE(list.SetItemText(0, 3, "no such column"));
  EXPECT_FALSE(list.SetItemText(3, 0, "no such row"));
  EXPECT_EQ(list.GetItemText(0, 2), "Error : x");
  EXPECT_EQ(list.GetItemText(2, 0), "Pin '1' (U1)");
  EXPECT_EQ(list.GetColumnHeading(2), "Error or warning");
  EXPECT_EQ(list.GetColumnWidth(1), 120);

  CUIntArray selected;
  EXPECT_EQ(list.GetSelectedItems(selected), 0);
  list.SetItemSelected(1, TRUE);
  list.SetCurrentColumn(1);
  ASSERT_EQ(list.GetSelectedItems(selected), 1);
  EXPECT_EQ(list.GetItemInfo(static_cast<int>(selected[0])), records[1]);
  EXPECT_EQ(list.GetCurrentColumn(), 1);
  EXPECT_EQ(list.GetItemInfo(7), nullptr);

  // Owned records go with their rows.
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(alive, 2);
  // Row 1 was selected; with row 0 gone, the same row is now row 0.
  EXPECT_TRUE(list.IsItemSelected(0)) << "selection moves with its row";
  // Replacing an owned record deletes the old one: the count goes up to 3 for the new record and
  // back to 2.
  list.SetItemInfo(0, new CRecord(&alive));
  EXPECT_EQ(alive, 2);
  list.DeleteAllItems();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(GridList, RowObjectsNotOwnedAreLeftToTheCaller) {
  int alive = 0;
  CRecord record(&alive);
  {
    CGridList list;
    list.InsertItem(0, "row", &record);
    // The record lives on the stack, so neither clearing the row's object nor destroying the list
    // may delete it. Ownership is off unless it is asked for.
    list.SetItemInfo(0, nullptr);
    list.SetItemInfo(0, &record);
  }
  EXPECT_EQ(alive, 1);
}

TEST(GridList, FindExactLooksFromTheStartRow) {
  CGridList list;
  list.InsertColumn(0, "Shape name");
  for (const char* name : {"NAND", "nor", "NAND", "INV"})
    list.InsertItem(list.GetItemCount(), name);
  list.InsertItem(0, "FIRST");  // inserting shifts the others down
  EXPECT_EQ(list.GetItemText(1, 0), "NAND");
  struct Case {
    int start;
    const char* text;
    BOOL noCase;
    int row;
  };
  // The rows are now FIRST, NAND, nor, NAND, INV. A search from row 2 finds the second NAND at 3,
  // one from row 4 finds nothing because it does not wrap round, and a negative start counts as
  // row 0.
  const Case cases[] = {
      {0, "NAND", FALSE, 1}, {2, "NAND", FALSE, 3}, {4, "NAND", FALSE, -1},
      {0, "NOR", FALSE, -1}, {0, "NOR", TRUE, 2},   {-5, "FIRST", FALSE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.FindExact(0, c.start, c.text, c.noCase), c.row) << c.text << " from " << c.start;
  }
  EXPECT_TRUE(list.EnsureVisible(3, 0, FALSE));
  EXPECT_EQ(list.GetEnsuredVisible(), 3);
  EXPECT_FALSE(list.EnsureVisible(9));
}

// Sort mode 2: each insert takes its place by the column-0 text, whatever
// row it asks for, and answers that place; the row keeps its object.
TEST(GridList, SortModeTwoKeepsRowsAscendingByTheFirstColumn) {
  struct Step {
    const char* text;
    int askedRow;
    int row;  // where it lands
  };
  // After the first three inserts the rows are buf, INV, nand. "Nand" asks for row 0 but lands at
  // 2, just before "nand"; "NAND" then takes 2 and pushes both down.
  const Step steps[] = {
      {"nand", 0, 0}, {"INV", 99, 0}, {"buf", 1, 0}, {"Nand", 0, 2},
      {"NAND", 3, 2}, {"nand", 0, 5}, {"", 5, 0},    {"and2", 0, 1},
  };
  CGridList list;
  list.InsertColumn(0, "Shape name");
  list.SetSortMode(2);
  CTag objects[8];
  for (int i = 0; i < 8; ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(list.InsertItem(s.askedRow, s.text, &objects[i]), s.row) << s.text;
  }
  // Case-insensitive, then by bytes (upper case first); an equal text
  // after the others.
  const char* const order[] = {"", "and2", "buf", "INV", "NAND", "Nand", "nand", "nand"};
  ASSERT_EQ(list.GetItemCount(), 8);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(list.GetItemText(r, 0), order[r]) << r;
  EXPECT_EQ(list.GetItemInfo(6), &objects[0]);  // the first "nand" before the later one
  EXPECT_EQ(list.GetItemInfo(7), &objects[5]);
  // A negative row is refused even in this mode, although the row asked for does not otherwise
  // matter.
  EXPECT_EQ(list.InsertItem(-1, "zz"), -1);
}

TEST(GridList, SettingSortModeTwoSortsTheRowsThere) {
  CGridList list;
  list.InsertColumn(0, "Name");
  list.InsertColumn(1, "Value");
  CTag objects[3];
  // The order is by text, not by number: R10 comes before R2 because '1' sorts before '2', and c1
  // leads because case is ignored.
  const char* const names[] = {"R2", "c1", "R10"};
  for (int i = 0; i < 3; ++i) {
    const int row = list.InsertItem(list.GetItemCount(), names[i], &objects[i]);
    // The second column repeats the name, so a sort that moved only the first column would be
    // noticed.
    list.SetItemText(row, 1, names[i]);
  }
  list.SetItemSelected(0, TRUE);  // "R2"
  list.EnsureVisible(2);          // "R10"
  list.SetSortMode(2);
  EXPECT_EQ(list.GetItemText(0, 0), "c1");
  EXPECT_EQ(list.GetItemText(1, 0), "R10");
  EXPECT_EQ(list.GetItemText(2, 0), "R2");
  // Texts, objects, selection and the row to show move with their rows.
  EXPECT_EQ(list.GetItemText(2, 1), "R2");
  EXPECT_EQ(list.GetItemInfo(2), &objects[0]);
  EXPECT_EQ(list.GetFirstSelectedItem(), 2);
  EXPECT_EQ(list.GetEnsuredVisible(), 1);
  // Other modes keep the asked row.
  list.SetSortMode(0);
  // "zz" would sort last, so landing at row 0 shows that sorting has stopped.
  EXPECT_EQ(list.InsertItem(0, "zz"), 0);
}

TEST(StatusBar, TheRecordingBarKeepsEveryCallInOrder) {
  CQSStatusBar silent;  // the base shows nothing and must accept every call
  silent.StartProgress(0, 10);
  silent.SetCurrentPos(5);
  silent.EndProgress();

  CRecordingStatusBar bar;
  // The calls go through the base class, as from code that knows only CQSStatusBar, and must still
  // reach the recording bar.
  CQSStatusBar& asBar = bar;
  asBar.SetTextInfo("Placing symbols");
  asBar.StartProgress(0, 3);
  EXPECT_TRUE(bar.InProgress());
  for (int i = 1; i <= 3; ++i) asBar.SetCurrentPos(i);
  asBar.EndProgress();
  EXPECT_FALSE(bar.InProgress());
  EXPECT_EQ(bar.Text(), "Placing symbols");
  EXPECT_EQ(bar.High(), 3);
  EXPECT_EQ(bar.Pos(), 3);
  // One text, one start, three positions and one end make six events; index 4 is the third
  // position, with value 3.
  ASSERT_EQ(bar.Events().size(), 6u);
  EXPECT_EQ(bar.Events()[0].call, CRecordingStatusBar::Call::text);
  EXPECT_EQ(bar.Events()[1].call, CRecordingStatusBar::Call::start);
  EXPECT_EQ(bar.Events()[4].a, 3);
  EXPECT_EQ(bar.Events()[5].call, CRecordingStatusBar::Call::end);
  bar.Reset();
  EXPECT_TRUE(bar.Events().empty());
}

}  // namespace

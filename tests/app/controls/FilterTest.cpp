// The dialog's window-free rules: the name filter, the library families,
// the combo text of a library and the order of the shape list.
#include <gtest/gtest.h>

#include <vector>

#include "app/controls/SelectSymbolDlg.h"
#include "app/controls/SymbolGridList.h"

namespace controls_test {
namespace {

// Calls the dialog's static helpers and a bare grid object without opening a window, so no shell,
// document or library file is involved. Two table-driven tests feed filters and paths straight
// into the helpers and compare the plain return values. The third fills a grid in a deliberately
// mixed order and checks both the row reported for an insert and the final contents. A table row
// carries its own description, which goes into the failure trace.
struct FilterCase {
  const char* what;
  const char* filter;
  const char* name;
  bool matches;
};

TEST(SymbolFilter, MatchesPrefixesStarsAndEscapesIgnoringCase) {
  const FilterCase cases[] = {
      {"empty filter, any name", "", "7400", true},
      {"empty filter, empty name", "", "", true},
      {"prefix, longer name", "AB", "ABC", true},
      {"prefix, same name", "AB", "AB", true},
      {"prefix, other name", "AB", "AC", false},
      {"prefix longer than the name", "ABC", "AB", false},
      {"trailing star needs a character", "AB*", "AB", false},
      {"trailing star takes one", "AB*", "ABX", true},
      {"star between", "A*C", "ABC", true},
      {"star between, more after", "A*C", "ABCD", true},
      {"star between, never closed", "A*C", "ABD", false},
      {"question mark, any name", "?", "R", true},
      {"question mark, empty name", "?", "", false},
      {"escaped question mark", "\\?", "?X", true},
      {"escaped question mark, other name", "\\?", "X?", false},
      {"escaped star", "\\*", "*", true},
      {"escaped star is no wildcard", "\\*", "A", false},
      {"lower-case filter", "74*", "7400", true},
      {"case of the name", "res", "RES", true},
      {"double star", "7**0", "7400", true},
      // A leading star is looked at without reading before the filter.
      {"leading star", "*0", "7400", true},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing with FALSE first turns the BOOL into a bool, so a nonzero answer other than 1
    // still counts as a match.
    EXPECT_EQ(CSelectSymbolDlg::MatchFilter(c.filter, c.name) != FALSE, c.matches);
  }
}

// The family depends on the first letters of the file name, in either case. Folders do not count,
// so /IEC/LOGIC.qslib is 0, and neither does a match further in, as in MYIEC. No separator is
// needed after the prefix, which is why USA.qslib falls into family 2.
TEST(SymbolFilter, LibraryFamilyComesFromTheStartOfTheFileName) {
  const struct {
    const char* path;
    int family;
  } cases[] = {
      {"/lib/IEC_LOGIC.qslib", 1}, {"/lib/iec_logic.qslib", 1}, {"/lib/US_LOGIC.qslib", 2},
      {"/lib/LOGIC.qslib", 0},     {"/lib/MYIEC.qslib", 0},     {"/IEC/LOGIC.qslib", 0},
      {"/US/logic.qslib", 0},      {"USA.qslib", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CSelectSymbolDlg::ClassifyLibrary(c.path), c.family);
  }
  EXPECT_EQ(CSelectSymbolDlg::LibraryComboText("/usr/share/vorlant/Library/Discrete.qslib"),
            CString("Discrete.qslib"));
  EXPECT_EQ(CSelectSymbolDlg::LibraryComboText("Discrete.qslib"), CString("Discrete.qslib"));
}

TEST(SymbolGridOrder, RowsStayAscendingIgnoringCaseThenByBytesAndAnInsertAnswersItsRow) {
  CSymbolGridList grid;
  grid.InsertColumn(0, "Shape name");
  grid.SetSortMode(2);
  struct Insert {
    const char* name;
    int row;
  };
  // The expected row is the position at the moment of the insert, so order matters here. After
  // res, CAP, RES and 7400 the grid holds 7400, CAP, RES, res; Res then lands at 3, because its
  // second byte is above that of RES and its first is below that of res.
  const Insert inserts[] = {{"res", 0}, {"CAP", 0}, {"RES", 1}, {"7400", 0},
                            {"Res", 3}, {"zener", 5}, {"cap", 2}};
  for (const Insert& insert : inserts) {
    SCOPED_TRACE(insert.name);
    // The index passed in asks for the end of the list, but the sort mode overrides it. Callers
    // have to use the returned row to address the new item.
    EXPECT_EQ(grid.InsertItem(grid.GetItemCount(), insert.name), insert.row);
  }
  std::vector<CString> rows;
  for (int i = 0; i < grid.GetItemCount(); ++i) rows.push_back(grid.GetItemText(i, 0));
  EXPECT_EQ(rows, (std::vector<CString>{"7400", "CAP", "cap", "RES", "Res", "res", "zener"}));
}

}  // namespace
}  // namespace controls_test

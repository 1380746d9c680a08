// "Select a symbol" run modally over the shipped libraries the way the
// user works it: filter, gates, families, unreadable libraries, and
// closing while the workers still list.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/controls/LibraryEntry.h"
#include "app/controls/SymbolGridList.h"
#include "app/controls/SymbolPreviewCtrl.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/SymbolPart.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "resources/Resource.h"
#include "tests/app/controls/ControlsFixture.h"

namespace controls_test {
namespace {

// Drives the dialog through its own controls and compares what the user would see with what the
// caller gets back. Small helpers read the grid and combo, press buttons and type filters; the
// tests pass a lambda to the fixture's Run, which executes it while the dialog is modal. Listing
// happens on workers, so a change of filter, library or family has to be followed by WaitListed
// before rows or the shown shape are read. Results are read from the dialog object after Run
// returns. The big-library tests skip that wait on purpose to close the dialog in mid-listing.
std::vector<CString> Rows(CSelectSymbolDlg& dialog) {
  std::vector<CString> rows;
  CSymbolGridList* grid = dialog.GetShapeList();
  for (int i = 0; i < grid->GetItemCount(); ++i) rows.push_back(grid->GetItemText(i, 0));
  return rows;
}

std::vector<CString> ComboTexts(CSelectSymbolDlg& dialog) {
  auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_LIBRARY_COMBO));
  std::vector<CString> texts;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString text;
    combo->GetLBText(i, text);
    texts.push_back(text);
  }
  return texts;
}

CString SelectedComboText(CSelectSymbolDlg& dialog) {
  auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_LIBRARY_COMBO));
  CString text;
  // With no selection the index is negative and the text stays empty, which a comparison with a
  // library name then reports.
  if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

void Click(CSelectSymbolDlg& dialog, UINT id) {
  static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(id)))->Click();
}

void TypeFilter(CSelectSymbolDlg& dialog, const char* text) {
  // This replaces the whole filter text at once. The rows change later, so a caller that reads
  // them has to wait for the listing first.
  dialog.GetDlgItem(IDC_SYMBOL_FILTER)->SetWindowText(text);
}

// The index counts all combo entries, including the initial library and Local when they are
// offered.
void ChooseLibrary(CSelectSymbolDlg& dialog, int index) {
  auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_LIBRARY_COMBO));
  combo->SetCurSel(index);
  // Setting the selection from code sends no notification, so the message a user's choice would
  // cause is sent by hand. Without it the combo would show another library while the list kept the
  // old one.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIBRARY_COMBO, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}

// Answers the index of the shown sub-shape, or -1 when nothing is shown. Gates that repeat one
// sub-shape all give the same index; telling those apart takes the preview's repetition.
int ShownGate(CSelectSymbolDlg& dialog) {
  CSymbolPart* part = dialog.GetShownPart();
  if (part == nullptr || dialog.GetShownShape() == nullptr) return -1;
  return dialog.GetShownShape()->GetSubShapeIndex(part->GetSubShape());
}

bool Visible(CSelectSymbolDlg& dialog, UINT id) {
  return dialog.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != FALSE;
}
bool Enabled(CSelectSymbolDlg& dialog, UINT id) {
  return dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
}

using SelectSymbolTest = ControlsTest;

TEST_F(SelectSymbolTest, FilterAndNextWalkThe7400GatesAndSelectGivesShapeGateAndLibrary) {
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("Discrete.qslib");
  const INT_PTR result = Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    // The initial library lists first and is offered again among the rest.
    EXPECT_EQ(ComboTexts(d), (std::vector<CString>{"Discrete.qslib", "Local", "Discrete.qslib",
                                                   "SheetSymbol.qslib"}));
    TypeFilter(d, "74*");
    ASSERT_TRUE(WaitListed(d));
    // The list starts with the lowest name, and that row is chosen after the filter change, so
    // 7400 is shown without a click.
    EXPECT_EQ(Rows(d), (std::vector<CString>{"7400", "7402", "7404", "7408", "7432", "7486"}));
    ASSERT_NE(d.GetShownShape(), nullptr);
    EXPECT_EQ(d.GetShownShape()->GetName(), CString("7400"));
    // Four gates of one kind in the package: Next and Previous walk them.
    EXPECT_EQ(ShownGate(d), 0);
    EXPECT_EQ(d.GetPreview()->GetShownRepetition(), 0);
    EXPECT_TRUE(Visible(d, IDC_NEXT_SUBSHAPE));
    EXPECT_TRUE(Visible(d, IDC_PREVIOUS_SUBSHAPE));
    EXPECT_FALSE(Enabled(d, IDC_PREVIOUS_SUBSHAPE));
    EXPECT_TRUE(Enabled(d, IDOK));
    // Whether Next is still enabled after the move to gates 1, 2 and 3. The package holds four
    // gates counted from 0, so 3 is the last.
    const std::vector<bool> nextEnabled = {true, true, false};
    for (int gate = 1; gate <= 3; ++gate) {
      SCOPED_TRACE(gate);
      Click(d, IDC_NEXT_SUBSHAPE);
      EXPECT_EQ(d.GetPreview()->GetShownRepetition(), gate);
      // The object stays sub-shape 0 throughout: the four gates are repetitions of one sub-shape,
      // and the repetition number alone moves.
      EXPECT_EQ(d.GetPreview()->GetShownObject(), d.GetShownShape()->GetSubShape(0));
      EXPECT_TRUE(Enabled(d, IDC_PREVIOUS_SUBSHAPE));
      EXPECT_EQ(Enabled(d, IDC_NEXT_SUBSHAPE), nextEnabled[static_cast<size_t>(gate - 1)]);
    }
    // Repetition 3 moves the gate letter from A to D.
    EXPECT_EQ(CSymbolPreviewCtrl::NameLabel(*d.GetShownShape(), *d.GetShownShape()->GetSubShape(0),
                                            d.GetPreview()->GetShownRepetition()),
              d.GetShownShape()->GetNameText().GetText() + ".D");
    // From repetition 3, two steps back give 1 and a third gives 0, where Previous is disabled.
    // The later click on Next leaves repetition 1 shown when Select is pressed.
    Click(d, IDC_PREVIOUS_SUBSHAPE);
    Click(d, IDC_PREVIOUS_SUBSHAPE);
    EXPECT_EQ(d.GetPreview()->GetShownRepetition(), 1);
    Click(d, IDC_PREVIOUS_SUBSHAPE);
    EXPECT_EQ(d.GetPreview()->GetShownRepetition(), 0);
    EXPECT_FALSE(Enabled(d, IDC_PREVIOUS_SUBSHAPE));
    EXPECT_TRUE(Enabled(d, IDC_NEXT_SUBSHAPE));
    Click(d, IDC_NEXT_SUBSHAPE);
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_NE(dialog.m_pResultShape, nullptr);
  EXPECT_EQ(dialog.m_pResultShape->GetName(), CString("7400"));
  // Repetition 1 was on show, yet both results are 0, because they name the sub-shape and not its
  // repetition in the package.
  EXPECT_EQ(dialog.m_nShownSubShape, 0);
  EXPECT_EQ(dialog.m_nSubShape, 0);
  EXPECT_EQ(dialog.m_strShapeName, CString("7400"));
  // The combo shows the bare file name, but the caller gets the full path back.
  EXPECT_EQ(dialog.m_strLibrary, LibraryPath("Discrete.qslib"));
  EXPECT_EQ(dialog.m_nLibSelectType, 1);
  // The caller takes the shape; the dialog no longer owns it.
  std::unique_ptr<CShape> taken = dialog.TakeResultShape();
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(dialog.m_pResultShape, nullptr);
}

TEST_F(SelectSymbolTest, PreselectsTheNamedShapeAndASingleGateShowsNoGateButtons) {
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("Discrete.qslib");
  dialog.m_strShapeName = "RES";
  dialog.m_nSubShape = 3;  // does not choose the gate shown
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    ASSERT_NE(d.GetShownShape(), nullptr);
    EXPECT_EQ(d.GetShownShape()->GetName(), CString("RES"));
    EXPECT_EQ(ShownGate(d), 0);
    EXPECT_FALSE(Visible(d, IDC_NEXT_SUBSHAPE));
    EXPECT_FALSE(Visible(d, IDC_PREVIOUS_SUBSHAPE));
    d.OnCancel();
  });
  // After Cancel the caller finds no shape, even though one was on show.
  EXPECT_EQ(dialog.m_pResultShape, nullptr);
}

TEST_F(SelectSymbolTest, ClickingARowShowsItsShapeAndADoubleClickSelectsIt) {
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("Discrete.qslib");
  const INT_PTR result = Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    // The lower-case prefix finds both upper-case names, which gives the test two rows to click
    // between.
    TypeFilter(d, "cap");
    ASSERT_TRUE(WaitListed(d));
    ASSERT_EQ(Rows(d), (std::vector<CString>{"CAP", "CAP_POL"}));
    CListCtrl* list = d.GetShapeList()->GetListCtrl();
    ASSERT_NE(list, nullptr);
    CRect row;
    ASSERT_TRUE(list->GetItemRect(1, &row, 0));
    // Row 1 is clicked first so that the double click on row 0 has to move the choice as well as
    // confirm it. If it merely confirmed, the result would be CAP_POL.
    vltest::Click(list, row.CenterPoint());
    vltest::PumpUntilIdle();
    ASSERT_NE(d.GetShownShape(), nullptr);
    EXPECT_EQ(d.GetShownShape()->GetName(), CString("CAP_POL"));
    ASSERT_TRUE(list->GetItemRect(0, &row, 0));
    // The double click ends the dialog from inside the list, so the shown shape is not read again
    // after it.
    vltest::DoubleClick(list, row.CenterPoint());
    vltest::PumpUntilIdle();
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_NE(dialog.m_pResultShape, nullptr);
  EXPECT_EQ(dialog.m_pResultShape->GetName(), CString("CAP"));
}

TEST_F(SelectSymbolTest, AnUnreadableLibrarySaysSoInTheComboAndListsNothing) {
  // The text is written under a library's extension, so the folder scan picks the file up and the
  // failure appears on reading it.
  WriteFile("Broken.qslib", "this is no compound file");
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("Broken.qslib");
  const INT_PTR result = Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    const std::vector<CString> texts = ComboTexts(d);
    // The five entries are the initial library, Local, and the three files of the folder. The size
    // is asserted before the indexed checks, which would otherwise read past the end.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], CString("Broken.qslib (cannot be read)"));
    EXPECT_EQ(texts[2], CString("Broken.qslib (cannot be read)"));
    EXPECT_EQ(texts[3], CString("Discrete.qslib"));
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_FALSE(Enabled(d, IDOK));
    // A readable library lists; back on the broken one the list empties
    // and the preview goes.
    ChooseLibrary(d, 3);
    ASSERT_TRUE(WaitListed(d));
    EXPECT_FALSE(Rows(d).empty());
    EXPECT_TRUE(Enabled(d, IDOK));
    // Index 2 is the broken file as found in the folder, not the initial entry at 0, so both ways
    // of reaching it are covered.
    ChooseLibrary(d, 2);
    ASSERT_TRUE(WaitListed(d));
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_EQ(d.GetShownShape(), nullptr);
    EXPECT_FALSE(Enabled(d, IDOK));
    // OK without a shape (the list's double click reaches it with Select
    // disabled) is Cancel for the caller.
    d.OnOK();
  });
  // The dialog still answers IDOK here, so a caller has to test the result shape for null and
  // cannot rely on the return value alone.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_pResultShape, nullptr);
  EXPECT_EQ(dialog.m_strLibrary, LibraryPath("Broken.qslib"));
}

TEST_F(SelectSymbolTest, APassedFullPathPreselectsItsLibraryByFileName) {
  // As the Default symbols page opens it: no "Local", the path it holds.
  CSelectSymbolDlg dialog;
  dialog.m_bOfferLocal = FALSE;
  // Unlike the initial library, this path adds no entry of its own: the combo holds the folder's
  // two files once, and the matching one is selected.
  dialog.m_strShownLibrary = LibraryPath("SheetSymbol.qslib");
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    EXPECT_EQ(ComboTexts(d), (std::vector<CString>{"Discrete.qslib", "SheetSymbol.qslib"}));
    EXPECT_EQ(SelectedComboText(d), CString("SheetSymbol.qslib"));
    d.OnCancel();
  });
}

TEST_F(SelectSymbolTest, LibraryFamiliesHideTheOtherFamilyAndAnInitialLibraryOfItIsDropped) {
  // The fixture links just the two shipped libraries, so copies under the family names are made in
  // this test's folder. Their content does not matter here, since the family is taken from the
  // file name.
  for (const char* file : {"IEC_LOGIC.qslib", "US_LOGIC.qslib"})
    std::filesystem::copy_file(LibraryPath("Discrete.qslib").GetString(),
                               LibraryPath(file).GetString());
  struct Case {
    const char* what;
    int libSelectType;
    const char* initial;
    std::vector<CString> combo;
  };
  // Type 1 hides US files and type 2 hides IEC files, while files of neither family stay in both
  // lists. A kept initial library appears twice, once at the top and once in its place among the
  // folder's files.
  const Case cases[] = {
      {"IEC, initial US library dropped", 1, "US_LOGIC.qslib",
       {"Local", "Discrete.qslib", "IEC_LOGIC.qslib", "SheetSymbol.qslib"}},
      {"US, initial US library kept", 2, "US_LOGIC.qslib",
       {"US_LOGIC.qslib", "Local", "Discrete.qslib", "SheetSymbol.qslib", "US_LOGIC.qslib"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSelectSymbolDlg dialog;
    dialog.m_nLibSelectType = c.libSelectType;
    dialog.m_strLibrary = LibraryPath(c.initial);
    Run(dialog, [&](CSelectSymbolDlg& d) {
      ASSERT_TRUE(WaitListed(d));
      EXPECT_EQ(ComboTexts(d), c.combo);
      d.OnCancel();
    });
  }
  // Switching the family lists the libraries again; the choice comes back.
  CSelectSymbolDlg dialog;
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    // This dialog starts without an initial library. After the switch the list holds the two
    // neutral files and the US one; the IEC file is gone.
    Click(d, IDC_US_LIBRARIES);
    ASSERT_TRUE(WaitListed(d));
    EXPECT_EQ(ComboTexts(d),
              (std::vector<CString>{"Discrete.qslib", "SheetSymbol.qslib", "US_LOGIC.qslib"}));
    d.OnOK();
  });
  // The family is handed back through the dialog object, so it is read after OK has closed it.
  EXPECT_EQ(dialog.m_nLibSelectType, 2);
}

TEST_F(SelectSymbolTest, ADocumentShapeFromLocalReturnsAnEmptyLibrary) {
  CShape shape;
  shape.SetName("MYPART");
  shape.GetNameText().SetText("MYPART");
  // The document gets its own copy, which the last check compares by address with the shape the
  // dialog returns.
  ASSERT_NE(m_doc->AddShapeCopy(shape, "MYPART"), nullptr);
  CSelectSymbolDlg dialog;
  const INT_PTR result = Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    // The design's own shapes, its default sheet shape among them.
    EXPECT_EQ(Rows(d), (std::vector<CString>{"MYPART", "QS_SHEETSHAPE"}));
    // MYPART sorts first and is already chosen, so Select can be pressed without picking a row.
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_NE(dialog.m_pResultShape, nullptr);
  EXPECT_EQ(dialog.m_pResultShape->GetName(), CString("MYPART"));
  // An empty library path tells the caller that the shape came from the document and not from a
  // file.
  EXPECT_TRUE(dialog.m_strLibrary.IsEmpty());
  // A deep copy: the document's shape stays the document's.
  EXPECT_NE(dialog.m_pResultShape, m_doc->FindShape("MYPART"));
}

TEST_F(SelectSymbolTest, AllLibrariesAtOpeningListsEveryEntryOnceTheLibrariesAreIn) {
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("SheetSymbol.qslib");
  dialog.m_bListAll = TRUE;
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    const std::vector<CString> rows = Rows(d);
    // SHEETBLOCK twice (the initial entry and its library again), and the
    // discrete symbols.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), CString("SHEETBLOCK")), 2);
    // The discrete library is not the initial one, so it is listed once, from the folder, and its
    // names are not doubled.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), CString("7400")), 1);
    // With all libraries listed together a choice of one has no meaning, so the combo and its
    // label are disabled.
    EXPECT_FALSE(Enabled(d, IDC_LIBRARY_COMBO));
    EXPECT_FALSE(Enabled(d, IDC_LIBRARY_LABEL));
    d.OnCancel();
  });
}

TEST_F(SelectSymbolTest, TheSettingsOfThePlacementCommandGoInAndComeBack) {
  CPreferences preferences;
  preferences.PreveredLibrary = LibraryPath("Discrete.qslib");
  preferences.PlacePartShapeName = "POWER";
  preferences.PlacePartSubShapeNum = 0;
  preferences.PlacePartListAll = 0;
  preferences.LibSelectType = 1;
  CSelectSymbolDlg dialog;
  // Seeding comes before Run, since the dialog picks its library and preselected shape when it
  // opens.
  dialog.SeedFromPreferences(preferences);
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    // POWER's gates are kinds of their own: Next walks them.
    Click(d, IDC_NEXT_SUBSHAPE);
    Click(d, IDC_NEXT_SUBSHAPE);
    // Two steps from sub-shape 0 reach index 2. In the 7400 the same clicks would have left the
    // index at 0.
    EXPECT_EQ(ShownGate(d), 2);
    Click(d, IDOK);
  });
  // A fresh object is filled, so the values checked below come from the dialog and not from the
  // settings it was seeded with.
  CPreferences stored;
  dialog.StoreIntoPreferences(stored);
  EXPECT_EQ(stored.PreveredLibrary, LibraryPath("Discrete.qslib"));
  EXPECT_EQ(stored.PlacePartShapeName, CString("POWER"));
  EXPECT_EQ(stored.PlacePartSubShapeNum, 2);
  EXPECT_EQ(stored.PlacePartListAll, 0);
  EXPECT_EQ(stored.LibSelectType, 1);
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

using SelectSymbolBigTest = ControlsTest;

TEST_F(SelectSymbolBigTest, TypingSwitchingAndClosingWhileListingStopTheWorkersCleanly) {
  // Five thousand symbols keep the workers busy long enough for the actions below to meet a
  // listing in progress. The library is built once and reused through a link.
  const CString big = LinkBigLibrary("Big.qslib", 5000);
  struct Case {
    const char* what;
    std::function<void(CSelectSymbolDlg&)> work;
    INT_PTR result;
  };
  const Case cases[] = {
      {"cancel at once", [](CSelectSymbolDlg& d) { d.OnCancel(); }, IDCANCEL},
      {"typing while listing, then cancel",
       [](CSelectSymbolDlg& d) {
         // Two milliseconds of pumping lets messages through without waiting for the listing, so a
         // new filter can arrive while an older one is still being worked on. The last one is
         // empty and matches every name again.
         for (const char* filter : {"S", "SY", "SYM1", "SYM1*", ""}) {
           TypeFilter(d, filter);
           vltest::PumpFor(2);
         }
         d.OnCancel();
       },
       IDCANCEL},
      {"family switches while listing, then OK",
       [](CSelectSymbolDlg& d) {
         // The family is switched there and back and a filter is typed, then OK follows with no
         // wait, so the dialog has to close over whatever is pending at that moment.
         Click(d, IDC_US_LIBRARIES);
         vltest::PumpFor(2);
         Click(d, IDC_IEC_LIBRARIES);
         TypeFilter(d, "SYM49");
         d.OnOK();
       },
       IDOK},
      {"all libraries toggled while listing, then destroyed by Esc",
       [](CSelectSymbolDlg& d) {
         Click(d, IDC_ALL_LIBRARIES);
         vltest::PumpFor(2);
         Click(d, IDC_ALL_LIBRARIES);
         Click(d, IDC_ALL_LIBRARIES);
         // The cancel is posted instead of called, so it is handled from the message queue after
         // this function has returned.
         d.PostMessage(WM_COMMAND, IDCANCEL, 0);
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSelectSymbolDlg dialog;
    dialog.m_strLibrary = big;
    dialog.m_bListAll = TRUE;
    EXPECT_EQ(Run(dialog, c.work), c.result);
    // Checked right after DoModal returns and without pumping: the workers must have finished by
    // then, because the dialog object is destroyed at the end of this pass.
    EXPECT_FALSE(dialog.IsListing());
  }
}

TEST_F(SelectSymbolBigTest, AFullListingOfFiveThousandNamesArrivesWholeAndSorted) {
  const CString big = LinkBigLibrary("Big.qslib", 5000);
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = big;
  dialog.m_strShapeName = "SYM4999";
  Run(dialog, [&](CSelectSymbolDlg& d) {
    ASSERT_TRUE(WaitListed(d));
    // The initial entry lists before the dialog shows; its row is chosen.
    ASSERT_EQ(Rows(d).size(), 5000u);
    ASSERT_NE(d.GetShownShape(), nullptr);
    EXPECT_EQ(d.GetShownShape()->GetName(), CString("SYM4999"));
    // Listed again by the worker after a filter change, in batches.
    TypeFilter(d, "SYM4*");
    ASSERT_TRUE(WaitListed(d));
    const std::vector<CString> rows = Rows(d);
    // SYM4* matches SYM4000 to SYM4999, which is 1000 names. Fewer would mean a lost batch, more
    // would mean rows left from the previous listing.
    ASSERT_EQ(rows.size(), 1000u);
    // The names differ in digits alone, so a plain byte comparison agrees with the grid's order
    // that ignores case.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const CString& a, const CString& b) {
      return std::strcmp(a.GetString(), b.GetString()) < 0;
    }));
    // SYM4999 still matches the filter, yet the first row is shown: the preselected name does not
    // carry over a filter change.
    EXPECT_EQ(d.GetShownShape()->GetName(), CString("SYM4000"));
    // Filters typed faster than the lists fill: only the last one's rows
    // stay, none of an earlier listing arriving late.
    for (const char* filter : {"S", "SYM1", "", "SYM2*"}) TypeFilter(d, filter);
    ASSERT_TRUE(WaitListed(d));
    const std::vector<CString> last = Rows(d);
    // The count and the prefix check work together. The count catches missing or doubled rows, and
    // the prefix catches rows from one of the three earlier filters.
    EXPECT_EQ(last.size(), 1000u);
    EXPECT_TRUE(std::all_of(last.begin(), last.end(),
                            [](const CString& row) { return row.Left(4) == "SYM2"; }));
    d.OnCancel();
  });
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

TEST_F(SelectSymbolTest, TheSameDialogOpensAgainAfterOkAsARepeatedPlacementDoes) {
  CSelectSymbolDlg dialog;
  dialog.m_strLibrary = LibraryPath("Discrete.qslib");
  dialog.m_strShapeName = "CAP";
  // The first pass opens on CAP and selects RES; the second opens on RES and selects 7400. The
  // same object is used for both, so what one run stores is what the next one starts from.
  for (const char* next : {"RES", "7400"}) {
    SCOPED_TRACE(next);
    const INT_PTR result = Run(dialog, [&](CSelectSymbolDlg& d) {
      ASSERT_TRUE(WaitListed(d));
      // The last choice comes back preselected.
      ASSERT_NE(d.GetShownShape(), nullptr);
      // Here d is the dialog declared outside the loop, so this compares the shape on show with
      // the name the previous run left in it.
      EXPECT_EQ(d.GetShownShape()->GetName(), dialog.m_strShapeName);
      TypeFilter(d, next);
      ASSERT_TRUE(WaitListed(d));
      Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_NE(dialog.m_pResultShape, nullptr);
    // The result of the first pass is not taken out of the dialog, so the second pass also shows
    // that a new choice replaces a shape still held there.
    EXPECT_EQ(dialog.m_pResultShape->GetName(), CString(next));
    EXPECT_EQ(dialog.m_strShapeName, CString(next));
  }
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

TEST_F(SelectSymbolTest, TheOnlyLibraryWithoutLocalOrInitialIsChosenAndListedUnasked) {
  // Removing a symbolic link deletes the link and not its target, so the shipped library stays in
  // place for other tests. The discrete library is then the only one in the folder.
  std::filesystem::remove(LibraryPath("SheetSymbol.qslib").GetString());
  const struct {
    const char* what;
    BOOL offerLocal;
    bool listed;
  } cases[] = {
      {"no Local: listed", FALSE, true},
      {"Local offered: it stays first and shown", TRUE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSelectSymbolDlg dialog;
    dialog.m_bOfferLocal = c.offerLocal;
    Run(dialog, [&](CSelectSymbolDlg& d) {
      ASSERT_TRUE(WaitListed(d));
      const std::vector<CString> rows = Rows(d);
      // The count is turned into a yes or no and compared with the expectation. With Local
      // offered, the document's shapes are listed and 7400 is not among them.
      EXPECT_EQ(std::count(rows.begin(), rows.end(), CString("7400")) == 1, c.listed);
      if (c.listed) EXPECT_EQ(SelectedComboText(d), CString("Discrete.qslib"));
      d.OnCancel();
    });
  }
}

}  // namespace
}  // namespace controls_test

/*
 * Checks a sheet's defaults, undo steps, connection points, storage, hierarchy, pin order and
 * painting, on sheets that belong to no document. Edits are steered by one number on the sheet,
 * the transaction handle: -1 records nothing, and -2 makes the next edit open a new undo step.
 * Stored sheets go into a memory file, whose bytes are read back once the writing archive is
 * closed. The painting tests extend the same fixture with a recording device context and judge the
 * picture by the calls it noted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/services/HeadlessShell.h"
#include "app/settings/Preferences.h"
#include "model/2DDraw.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/UndoStorArray.h"
#include "sheet/Connection.h"
#include "sheet/Sheet.h"
#include "sheet/SheetLine.h"
#include "view/draw/SchemaDraw.h"

namespace {

// A design object that counts its deletions.
class Tracked : public CSchemaAttributePart {
 public:
  // The counter is borrowed and must outlive the object, because the destructor writes to it. A
  // null counter turns the counting off.
  explicit Tracked(int* deleted, BOOL bus = FALSE) : m_deleted(deleted), m_bus(bus) {}
  ~Tracked() override {
    if (m_deleted) ++*m_deleted;
  }
  BOOL IsBus() const override { return m_bus; }

 private:
  int* m_deleted;
  BOOL m_bus;
};

// Installs a headless shell for the length of one test. The shell is a member, so TearDown must
// put the previous services back before the fixture is destroyed, or the global pointer would be
// left on a dead object.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = SetShellServices(&m_shell); }
  void TearDown() override { SetShellServices(m_previous); }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
};

// Takes a snapshot of the sheet's list as bare pointers, so a comparison checks both which objects
// are there and their order. It owns nothing and goes stale with the next edit.
std::vector<const CSchemaPart*> Objects(const CSheet& sheet) {
  std::vector<const CSchemaPart*> objects;
  for (int i = 0; i < sheet.GetObjectCount(); ++i) objects.push_back(sheet.GetObjectAt(i));
  return objects;
}

// The caller owns the new line until it hands it to a sheet with AddObject.
CSheetLine* NewLine(int x1, int y1, int x2, int y2) {
  CVlLine line;
  line.Set(x1, y1, x2, y2, 1, 4, RGB(1, 2, 3));
  return new CSheetLine(line);
}

// The archive works on a bare pointer to the file, so the file is handed out through the second
// parameter and must outlive the archive. Callers declare the file first, which destroys the
// archive before it.
std::unique_ptr<CArchive> Reader(CMemFile& stored, std::unique_ptr<CMemFile>& file) {
  const std::vector<BYTE> data = stored.Detach();
  file = std::make_unique<CMemFile>(data.data(), static_cast<UINT>(data.size()));
  return std::make_unique<CArchive>(file.get(), CArchive::load);
}

TEST_F(SheetTest, NewSheetHasDefaultsAndACentredFrame) {
  CSheet sheet;
  EXPECT_EQ(sheet.GetZoom(), 100);
  EXPECT_EQ(sheet.GetGrid(), 25);
  EXPECT_EQ(sheet.GetRefdesStart(), 0);
  EXPECT_EQ(sheet.GetTransactionHandle(), 0);
  EXPECT_EQ(sheet.GetParentSheet(), nullptr);
  EXPECT_EQ(sheet.GetScrollOrigin(), CPoint(-2625, 1775));
  const CVlRect& f = sheet.GetFrameRect();
  // The default size is 5246 by 3534. Half the width is 2623, which snaps to 2625 on the grid of
  // 25, so the left edge is -2625 and the right one -2625 + 5246 = 2621.
  EXPECT_EQ(f.GetRect(), CRect(-2625, -1775, 2621, 1759));
  EXPECT_EQ(sheet.GetStore().GetUndoBufSize(), 10);
}

// The size is kept and only the position changes: the top left corner goes to the grid point near
// minus half the size, and the other corner follows from the size.
TEST_F(SheetTest, SetFrameRectCentresOnTheGridAndAnswersThePrevious) {
  struct Case {
    CRect in;
    CRect out;
  } cases[] = {
      {{0, 0, 5246, 3534}, {-2625, -1775, 2621, 1759}},
      {{0, 0, 1, 1}, {0, 0, 1, 1}},                // -1 is snapped toward zero
      {{300, 300, 0, 0}, {-150, -150, 150, 150}},  // normalised first
      {{0, 0, 74, 76}, {-25, -50, 49, 26}},        // 37 -> 25 (12 left), 38.5 -> 50
  };
  CSheet sheet;
  CRect previous = sheet.GetFrameRect().GetRect();
  for (const Case& c : cases) {
    const CVlRect before =
        sheet.SetFrameRect(CVlRect(c.in.left, c.in.top, c.in.right, c.in.bottom));
    EXPECT_EQ(before.GetRect(), previous);
    EXPECT_EQ(sheet.GetFrameRect().GetRect(), c.out) << c.in.right << "x" << c.in.bottom;
    EXPECT_EQ(sheet.GetGrid(), 25);
    // The next call must answer the frame this one has set, so the expectation is carried from
    // case to case.
    previous = c.out;
  }
}

// An open step such as 7 is not resumed after a suspension: the handle becomes -2, so the next
// edit starts a step of its own. A sheet that was already at -1 stays there, which keeps an outer
// suspension in force when an inner one ends.
TEST_F(SheetTest, SuspendedRecordingLeavesMinusOneOrOpensANewStep) {
  struct Case {
    int before, after;
  } cases[] = {{0, -2}, {-2, -2}, {7, -2}, {-1, -1}};
  for (const Case& c : cases) {
    CSheet sheet;
    sheet.SetTransactionHandle(c.before);
    {
      CSuspendRecording suspend(&sheet);
      EXPECT_EQ(sheet.GetTransactionHandle(), -1);
      // The line enters the sheet although the handle is -1; just the undo record is left out.
      sheet.AddObject(NewLine(0, 0, 10, 10));
    }
    EXPECT_EQ(sheet.GetTransactionHandle(), c.after) << c.before;
    EXPECT_FALSE(sheet.GetStore().CanUndo());  // nothing recorded
  }
}

// Two user edits: add A; then add B and remove A in one step. Undo and redo
// walk them back and forth, and each edit is one step.
TEST_F(SheetTest, EditsAreUndoneAndRedoneStepByStep) {
  CSheet sheet;
  CSheetLine* a = NewLine(0, 0, 100, 0);
  CSheetLine* b = NewLine(0, 50, 100, 50);
  sheet.SetTransactionHandle(-2);
  sheet.AddObject(a);
  sheet.SetTransactionHandle(-2);
  sheet.AddObject(b);
  // The handle is not set to -2 again here, so this removal joins the step opened by adding b.
  // That is why the count below is 2 for three edits.
  sheet.RemoveObject(a, nullptr);
  EXPECT_EQ(sheet.GetStore().GetUndoCount(), 2);
  EXPECT_EQ(Objects(sheet), (std::vector<const CSchemaPart*>{b}));

  sheet.Undo(TRUE);
  EXPECT_EQ(Objects(sheet), (std::vector<const CSchemaPart*>{a}));
  EXPECT_TRUE(sheet.IsSheetModified());
  sheet.Undo(TRUE);
  EXPECT_TRUE(Objects(sheet).empty());
  EXPECT_FALSE(sheet.IsSheetModified());  // back where it started
  sheet.Redo();
  EXPECT_EQ(Objects(sheet), (std::vector<const CSchemaPart*>{a}));
  sheet.Redo();
  EXPECT_EQ(Objects(sheet), (std::vector<const CSchemaPart*>{b}));
  EXPECT_FALSE(sheet.GetStore().CanRedo());
}

TEST_F(SheetTest, RollingBackACancelledEditLeavesNothingToRedo) {
  CSheet sheet;
  sheet.SetTransactionHandle(-2);
  sheet.AddObject(NewLine(0, 0, 100, 0));
  // FALSE rolls the step back for good, whereas TRUE in the other tests keeps it for Redo.
  sheet.Undo(FALSE);
  EXPECT_EQ(sheet.GetObjectCount(), 0);
  EXPECT_FALSE(sheet.GetStore().CanRedo());
}

TEST_F(SheetTest, RemovalWithoutRecordingDeletesOnlyWhatTheStoreHeld) {
  // Declared before the sheet and the tracked objects, so it still exists when their destructors
  // count at the end of the test.
  int deleted = 0;
  CSheet sheet;
  sheet.SetTransactionHandle(-1);
  auto* held = new Tracked(&deleted);
  sheet.AddObject(held);
  sheet.RemoveObject(held, nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(sheet.GetObjectCount(), 0);

  // An object the store never held is not the sheet's to delete.
  Tracked stranger(&deleted);
  sheet.RemoveObject(&stranger, nullptr);
  EXPECT_EQ(deleted, 1);

  // Recording keeps a removed object for undo.
  sheet.SetTransactionHandle(-2);
  auto* kept = new Tracked(&deleted);
  sheet.AddObject(kept);
  // A new step for the removal alone. Without it the removal would share a step with the addition,
  // and the single Undo below would take back both.
  sheet.SetTransactionHandle(-2);
  sheet.RemoveObject(kept, nullptr);
  EXPECT_EQ(deleted, 1);
  sheet.Undo(TRUE);
  EXPECT_TRUE(sheet.ContainsObject(kept));
}

TEST_F(SheetTest, ChangeIsOneUndoStep) {
  CSheet sheet;
  CSheetLine* line = NewLine(0, 0, 100, 0);
  sheet.SetTransactionHandle(-2);
  sheet.AddObject(line);
  sheet.SetTransactionHandle(-2);
  // The copy must be taken before the line is altered in place, since it carries the old state
  // that Undo brings back.
  sheet.ChangeObject(line->CreateUndoCopy(), line);
  line->TransformObject(CPoint(0, 0), CPoint(0, 500), 0);
  const CVlRect moved = line->GetBoundingRect();
  sheet.Undo(TRUE);
  ASSERT_EQ(sheet.GetObjectCount(), 1);
  // The rectangle is read through the sheet and not through the line pointer, because the listed
  // object after an undo may be the copy.
  EXPECT_NE(sheet.GetObjectAt(0)->GetBoundingRect().GetRect(), moved.GetRect());
  sheet.Redo();
  EXPECT_EQ(sheet.GetObjectAt(0)->GetBoundingRect().GetRect(), moved.GetRect());
}

TEST_F(SheetTest, PointsAreListedOnceAndRemovedEverywhere) {
  CSheet sheet;
  // The test keeps its own reference, so the point is still there to be asked for its sheet after
  // the sheet has let go of it.
  CConnectionPtr point(new CConnection);
  sheet.AddConnection(point.get());
  sheet.AddConnection(point.get());
  EXPECT_EQ(sheet.GetPointCount(), 1);
  EXPECT_EQ(point->GetSheet(), &sheet);
  sheet.RemoveConnection(point.get());
  EXPECT_EQ(sheet.GetPointCount(), 0);
  EXPECT_EQ(point->GetSheet(), nullptr);
}

TEST_F(SheetTest, SheetWithPointsRoundTrips) {
  // Keeps the undo steps out of the stored data. The line below is added as a recorded edit, yet
  // the loaded sheet must have nothing to undo.
  m_shell.Preferences().SaveUndo = 0;
  CMemFile stored;
  {
    CSheet sheet;
    sheet.SetName("MAIN", FALSE);
    sheet.SetZoom(200);
    sheet.SetScrollOrigin(CPoint(-100, 300));
    sheet.SetRefdesStart(40);
    // 2000 by 1000 halves to 1000 and 500, both on the grid, so the loaded frame is exactly
    // symmetrical.
    sheet.SetFrameRect(CVlRect(0, 0, 2000, 1000));
    sheet.SetTransactionHandle(-2);
    sheet.AddObject(NewLine(0, 0, 100, 0));
    for (CPoint p : {CPoint(10, 20), CPoint(-30, 40)}) {
      auto* point = new CConnection;
      point->SetPosition(p.x, p.y);
      sheet.AddConnection(point);
    }
    // One point differs from the other, so a flag that is lost or stored for the wrong point shows
    // up after loading.
    sheet.GetPoint(1)->SetActive(FALSE);
    CArchive ar(&stored, CArchive::store);
    ar.WriteObject(&sheet);
    // Closing flushes what the archive still buffers, so it has to come before the bytes are taken
    // from the file.
    ar.Close();
  }
  std::unique_ptr<CMemFile> file;
  auto ar = Reader(stored, file);
  std::unique_ptr<CSheet> loaded(static_cast<CSheet*>(ar->ReadObject(RUNTIME_CLASS(CSheet))));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetName(), "MAIN");
  EXPECT_EQ(loaded->GetZoom(), 200);
  EXPECT_EQ(loaded->GetScrollOrigin(), CPoint(-100, 300));
  EXPECT_EQ(loaded->GetRefdesStart(), 40);
  EXPECT_EQ(loaded->GetGrid(), 25);
  EXPECT_EQ(loaded->GetFrameRect().GetRect(), CRect(-1000, -500, 1000, 500));
  ASSERT_EQ(loaded->GetObjectCount(), 1);
  EXPECT_EQ(loaded->GetObjectAt(0)->GetType(), QS_TYPE_SHEETLINE);
  ASSERT_EQ(loaded->GetPointCount(), 2);
  EXPECT_EQ(loaded->GetPoint(0)->GetPosition(), CPoint(10, 20));
  EXPECT_EQ(loaded->GetPoint(1)->GetPosition(), CPoint(-30, 40));
  EXPECT_TRUE(loaded->GetPoint(0)->IsActive());
  EXPECT_FALSE(loaded->GetPoint(1)->IsActive());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(loaded->GetPoint(i)->GetSheet(), loaded.get());
  EXPECT_FALSE(loaded->GetStore().CanUndo());
}

// A sheet as stored before sheets were symbols: three more values, two
// rectangles and a drawing list, an attributed object as base, grid 50.
TEST_F(SheetTest, OlderLayoutLoadsWithGrid25) {
  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    static const int dummies[2] = {};
    const char* name = "CSheet";
    // The header that WriteObject would put before an object of a new class is written by hand:
    // the new-class mark, the schema number, the length of the name and the name itself. Schema
    // 530 is what sends the loader down the older path.
    ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(530)
       << static_cast<WORD>(std::strlen(name));
    ar.Write(name, static_cast<UINT>(std::strlen(name)));
    // The reader numbers the class and the sheet as it meets them. The handwritten header skips
    // that count on the writing side, so two dummy addresses take up the two numbers; without them
    // later references in the stream would be off by two.
    ar.MapObject(reinterpret_cast<const CObject*>(&dummies[0]));
    ar.MapObject(reinterpret_cast<const CObject*>(&dummies[1]));
    // The first three values come back as scroll origin (-50, 75) and zoom 400. The stored grid of
    // 50 is dropped in favour of 25.
    ar << LONG(-50) << LONG(75) << LONG(400) << LONG(123) << LONG(50);
    ar.WriteObject(nullptr);
    // The last of these, 9, is loaded as the start of the reference designators.
    ar << LONG(1) << LONG(2) << LONG(9);
    CVlText title;
    title.SetText("OLD");
    title.Serialize(ar);
    ar.WriteCount(1);
    CConnectionPtr point(new CConnection);
    point->SetPosition(5, 6);
    ar.WriteObject(point.get());
    CVlRect frame(-500, -400, 500, 400);
    frame.Serialize(ar);
    // These two rectangles have no counterpart in the checks below, but the loader has to read
    // past them to stay in step.
    CVlRect(1, 2, 3, 4).Serialize(ar);
    CVlRect(5, 6, 7, 8).Serialize(ar);
    C2DDraw drawing;
    drawing.Serialize(ar);
    CUndoStorArray store;
    store.Serialize(ar);
    CSchemaAttributePart base;
    SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
    base.Serialize(ar);
    ar << LONG(0x5A5A5A5A);  // what follows the sheet must still be in step
    ar.Close();
  }
  std::unique_ptr<CMemFile> file;
  auto ar = Reader(stored, file);
  std::unique_ptr<CSheet> loaded(static_cast<CSheet*>(ar->ReadObject(RUNTIME_CLASS(CSheet))));
  ASSERT_NE(loaded, nullptr);
  LONG tail = 0;
  *ar >> tail;
  // A loader that takes too few or too many bytes of the sheet reads a different value here.
  EXPECT_EQ(tail, 0x5A5A5A5A);
  EXPECT_EQ(loaded->GetGrid(), 25);
  EXPECT_EQ(loaded->GetScrollOrigin(), CPoint(-50, 75));
  EXPECT_EQ(loaded->GetZoom(), 400);
  EXPECT_EQ(loaded->GetRefdesStart(), 9);
  EXPECT_EQ(loaded->GetName(), "OLD");
  EXPECT_EQ(loaded->GetFrameRect().GetRect(), CRect(-500, -400, 500, 400));
  ASSERT_EQ(loaded->GetPointCount(), 1);
  EXPECT_EQ(loaded->GetPoint(0)->GetPosition(), CPoint(5, 6));
}

TEST_F(SheetTest, DamagedStreamThrowsWithoutLeaking) {
  CMemFile stored;
  {
    CSheet sheet;
    for (int i = 0; i < 3; ++i) sheet.AddConnection(new CConnection);
    sheet.AddObject(NewLine(0, 0, 100, 0));
    CArchive ar(&stored, CArchive::store);
    ar.WriteObject(&sheet);
    ar.Close();
  }
  const std::vector<BYTE> data = stored.Detach();
  // The cuts fall early, halfway and three bytes before the end, so loading breaks off with
  // little, some and nearly all of the sheet built.
  for (size_t cut : {data.size() / 4, data.size() / 2, data.size() - 3}) {
    CMemFile file(data.data(), static_cast<UINT>(cut));
    CArchive ar(&file, CArchive::load);
    // The delete takes effect only if the read wrongly succeeds, so a failing check does not leak
    // the sheet as well.
    EXPECT_ANY_THROW(delete ar.ReadObject(RUNTIME_CLASS(CSheet))) << cut;
  }
}

// The relation depends on which sheet is asked: root answers TRUE for s, but s answers FALSE for
// root. A sheet is not in the same hierarchy as itself, and neither are the sisters s and t.
TEST_F(SheetTest, HierarchyQueries) {
  // Parents are declared before their children, so each child is destroyed before the sheet it
  // points to.
  CSheet root, s, t, g;
  s.SetParentSheet(&root);
  t.SetParentSheet(&root);
  g.SetParentSheet(&s);
  struct Case {
    const CSheet* self;
    const CSheet* other;
    BOOL same;
  } cases[] = {
      {&root, &s, TRUE},  {&s, &t, FALSE},       {&g, &t, TRUE},
      {&s, &root, FALSE}, {&root, &root, FALSE}, {&root, &g, TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.self->IsInSameHierarchy(c.other), c.same);
  EXPECT_EQ(root.GetDepth(), 0);
  // Depth counts the steps up to the top: g to s to root makes 2.
  EXPECT_EQ(g.GetDepth(), 2);
}

// Plain text order would put "10" before "1A". As "1A" comes before "9" and "9" before "10", that
// would close a circle, so "10" is expected after "1A".
TEST_F(SheetTest, PinNamesSortNumbersByValueAndTextsAsTexts) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"9", "10", -1}, {"07", "7", 0},   {"A1", "B", -1}, {"1A", "9", -1},
      {"10", "1A", 1}, {"1A", "1B", -1}, {"B", "10", 1},
  };
  for (const Case& c : cases) {
    const int r = CSheet::ComparePinNames(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1. The swapped call
    // below must give the opposite sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    const int back = CSheet::ComparePinNames(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
  // The order must be transitive, or sorting pins gives no stable answer.
  const char* names[] = {"1A", "9", "10", "07", "7", "A1", "B", "0", "", "-3", "12X"};
  for (const char* x : names)
    for (const char* y : names)
      for (const char* z : names)
        if (CSheet::ComparePinNames(x, y) < 0 && CSheet::ComparePinNames(y, z) < 0)
          EXPECT_LT(CSheet::ComparePinNames(x, z), 0) << x << " " << y << " " << z;
}

// Adds a drawing context over a recording DC. The base set-up runs first and its teardown last, so
// the shell services are in place from InitDraw to EndDraw.
class SheetDrawTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    CColorArray colors;
    VlFillDefaultColors(colors);
    m_setting.SetColors(colors);
    m_setting.SetPreferences(&m_prefs);
    m_draw.InitDraw(&m_dc, &m_setting);
    // Drops whatever InitDraw has recorded, so the tests see only the calls of the sheet itself.
    m_dc.ClearRecords();
  }
  void TearDown() override {
    m_draw.EndDraw();
    SheetTest::TearDown();
  }
  // The side lengths of the junction marks drawn.
  std::vector<LONG> Junctions() const {
    std::vector<LONG> sides;
    for (const GdiRecord& r : m_dc.GetRecords())
      if (r.op == "Rectangle") sides.push_back(r.args[2] - r.args[0]);
    return sides;
  }

  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

// Three plain objects make a small junction, one of them bus-like a large
// one, a single object an open end without a mark; a point without objects
// is dropped by painting, but not by the highlight pass.
TEST_F(SheetDrawTest, PaintingMarksJunctionsAndDropsEmptyPoints) {
  int deleted = 0;
  // The points keep bare pointers to these objects. Being declared before the sheet, the objects
  // outlive it and its points.
  std::vector<std::unique_ptr<Tracked>> objects;
  // Object 3 is the bus-like one, which makes the point at 100 the large junction.
  for (int i = 0; i < 7; ++i) objects.push_back(std::make_unique<Tracked>(&deleted, i == 3));
  CSheet sheet;
  auto point = [&](int x, std::initializer_list<int> on) {
    auto* p = new CConnection;
    p->SetPosition(x, 0);
    for (int i : on) p->AddObject(objects[static_cast<size_t>(i)].get());
    sheet.AddConnection(p);
    return p;
  };
  point(0, {0, 1, 2});
  point(100, {3, 4, 5});
  point(200, {6});
  point(300, {});

  // The highlight pass has to come first: normal painting removes the empty point, and then there
  // would be no fourth point left to prove that highlighting keeps it.
  m_draw.m_bHighlightPass = true;
  sheet.Draw(&m_draw, 0);
  EXPECT_EQ(sheet.GetPointCount(), 4);
  EXPECT_TRUE(Junctions().empty());

  m_dc.ClearRecords();
  m_draw.m_bHighlightPass = false;
  sheet.Draw(&m_draw, 0);
  EXPECT_EQ(sheet.GetPointCount(), 3);
  // From the last point to the first: the bus junction, then the small one.
  EXPECT_EQ(Junctions(), (std::vector<LONG>{30, 20}));
}

TEST_F(SheetDrawTest, FrameLabelsRunEightToOneAndAToD) {
  CSheet sheet;
  sheet.DrawFrame(&m_draw);
  std::vector<CString> texts;
  for (const GdiRecord& r : m_dc.GetRecords())
    if (r.op == "TextOut" || r.op == "ExtTextOut") texts.push_back(r.text);
  // Four letters and eight numbers, each drawn twice, give 8 + 16 = 24 texts. The letters fill
  // places 0 to 7 and the numbers 8 to 23. A wrong count stops the test before the fixed indexes
  // are used.
  ASSERT_EQ(texts.size(), 24u);
  EXPECT_EQ(texts[0], "A");
  EXPECT_EQ(texts[7], "D");
  EXPECT_EQ(texts[8], "8");
  EXPECT_EQ(texts[23], "1");

  m_dc.ClearRecords();
  m_draw.m_bHighlightPass = true;
  sheet.DrawFrame(&m_draw);
  int lines = 0;
  for (const GdiRecord& r : m_dc.GetRecords())
    if (r.op == "LineTo" || r.op == "Polyline") ++lines;
  EXPECT_EQ(lines, 4);  // the inner rectangle only
}

}  // namespace

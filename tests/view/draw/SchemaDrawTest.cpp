/*
 * Checks how the schematic drawing context turns colours, grid dots, junction marks and batched
 * lines into GDI calls. The fixture ties a recording DC, a colour setting and a preferences record
 * to one context; a test sets mapping, flags or preferences, draws, and reads the recorded calls
 * back. Records pile up until they are cleared, so loops over cases clear them before each
 * drawing. Batched objects are drawn at the flush and not when added, and probe lines log the
 * state they were drawn in. The last test builds its context through the shell instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/services/HeadlessShell.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/qsdraw/Line.h"
#include "view/draw/SchemaDraw.h"

namespace {

// A recording DC drawn through a context whose setting holds the built-in
// colours and a private preferences record.
class SchemaDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CColorArray colors;
    VlFillDefaultColors(colors);
    m_setting.SetColors(colors);
    // Passed by address, so a test can change m_prefs later and the next drawing call follows it.
    m_setting.SetPreferences(&m_prefs);
    m_draw.InitDraw(&m_dc, &m_setting);
  }

  // step sheet units map to pixels device pixels, y upwards.
  void Map(int step, int pixels) {
    // The mode comes first, as GDI ignores the extents in its fixed mapping modes. Map(25, 8)
    // makes 25 sheet units 8 pixels wide.
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowExt(step, step);
    m_dc.SetViewportExt(pixels, -pixels);
  }

  // Returns copies in the order of recording, so a result stays valid after ClearRecords.
  std::vector<GdiRecord> Ops(const char* op) const {
    std::vector<GdiRecord> found;
    for (const GdiRecord& r : m_dc.GetRecords())
      if (r.op == op) found.push_back(r);
    return found;
  }

  // Members are destroyed in reverse order, so the context, declared last, goes while the DC and
  // setting it was given still exist.
  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

TEST_F(SchemaDrawTest, FlagsAreClearAfterConstruction) {
  // A context without InitDraw, so the values come from the constructor. The flags are joined by
  // "or": one that is set is enough to fail.
  CSchemaDraw draw;
  EXPECT_FALSE(draw.m_bOverview || draw.m_bFloatingSelection || draw.m_bPrinting ||
               draw.m_bShowHiddenPins || draw.m_bBatching || draw.m_bNoMarks ||
               draw.m_bHighlightPass);
  EXPECT_EQ(draw.m_pActiveVariant, nullptr);
  EXPECT_EQ(draw.GetBatchCount(), 0);
}

TEST_F(SchemaDrawTest, PureWhiteTextBecomesAlmostWhite) {
  // Pure white alone changes, by one step in the low byte, which is red. 0xFEFFFF is just as close
  // to white but stays as it is.
  const std::pair<COLORREF, COLORREF> cases[] = {
      {0xFFFFFF, 0xFFFFFE}, {0xFFFFFE, 0xFFFFFE}, {0x000000, 0x000000},
      {0xFEFFFF, 0xFEFFFF}, {0x123456, 0x123456},
  };
  for (const auto& [asked, set] : cases) {
    m_draw.SetTextColor(asked);
    EXPECT_EQ(m_dc.GetTextColor(), set) << std::hex << asked;
  }
}

// The expected values follow c - (c - 127) * 5 / 7 per channel, with the division cut towards
// zero. 255 loses 91 and gives 164; 0 gains 90; 134 loses 5 and gives 129. 126 and 128 stay,
// because 5 / 7 is cut to 0.
TEST_F(SchemaDrawTest, DimmedTextMovesEachChannelFiveSeventhsToGrey) {
  const std::pair<COLORREF, COLORREF> cases[] = {
      {RGB(255, 255, 255), RGB(164, 164, 164)}, {RGB(0, 0, 0), RGB(90, 90, 90)},
      {RGB(127, 128, 200), RGB(127, 128, 148)}, {RGB(255, 0, 200), RGB(164, 90, 148)},
      {RGB(126, 134, 120), RGB(126, 129, 125)},
  };
  for (const auto& [before, dimmed] : cases) {
    // The colour to dim is the DC's current text colour. The call leaves the dimmed one behind, so
    // each case sets its own again.
    m_dc.SetTextColor(before);
    m_dc.ClearRecords();
    EXPECT_TRUE(m_draw.TextOutDimmed(10, 20, "R1"));
    EXPECT_EQ(m_dc.GetTextColor(), dimmed) << std::hex << before;  // stays set
    bool textDrawn = false;
    for (const GdiRecord& r : m_dc.GetRecords()) textDrawn |= r.text == "R1";
    EXPECT_TRUE(textDrawn);
  }
}

TEST_F(SchemaDrawTest, GridDotsOnlyFromEightPixelsApartAndNeverOnPaper) {
  struct Case {
    int pixels;
    bool printerDC;
    bool printingFlag;
    bool dots;
  };
  // The last two cases have enough room for dots but print, once by the DC and once by the
  // context's flag; either one is enough to suppress the grid.
  const Case cases[] = {
      {7, false, false, false}, {8, false, false, true}, {30, false, false, true},
      {8, true, false, false},  {8, false, true, false},
  };
  for (const Case& c : cases) {
    m_dc.ClearRecords();
    // The grid step is 25 sheet units, so the pixel count is directly the distance between two
    // dots.
    Map(25, c.pixels);
    m_dc.m_bPrinting = c.printerDC;
    m_draw.m_bPrinting = c.printingFlag;
    m_draw.SetClipRect(CRect(0, 0, 100, 50));
    m_draw.DrawVisibleGrid();
    EXPECT_EQ(!Ops("SetPixel").empty(), c.dots) << c.pixels << " px";
  }
}

TEST_F(SchemaDrawTest, GridDotsCoverTheClipRectangleWithTwoStepsToSpare) {
  Map(25, 10);
  m_setting.SetColorByID(VL_COLOR_GRID, RGB(1, 2, 3));
  struct Case {
    CRect clip;
    // The start is the clip's corner moved to the nearest grid point: 13 goes to 25, 12 to 0 and
    // -37 to -25. The counts are the whole steps in the clip plus four. A width of 97 holds 3
    // steps and so gives 7 columns, the first of them two steps before x0.
    int x0, y0, columns, rows;
  };
  const Case cases[] = {
      {CRect(0, 0, 100, 50), 0, 0, 8, 6},
      {CRect(100, 50, 0, 0), 0, 0, 8, 6},  // normalised first
      {CRect(-37, -12, 60, 40), -25, 0, 7, 6},
      {CRect(13, 12, 14, 13), 25, 0, 4, 4},
  };
  for (const Case& c : cases) {
    m_dc.ClearRecords();
    m_draw.SetClipRect(c.clip);
    m_draw.DrawVisibleGrid();
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < c.columns; ++i)
      for (int j = 0; j < c.rows; ++j) expected.insert({c.x0 + (i - 2) * 25, c.y0 + (j - 2) * 25});
    std::set<std::pair<int, int>> dots;
    for (const GdiRecord& r : Ops("SetPixel")) {
      // The arguments are x, y and colour; the count is asserted before the third is read.
      ASSERT_EQ(r.args.size(), 3u);
      EXPECT_EQ(static_cast<COLORREF>(r.args[2]), RGB(1, 2, 3));
      dots.insert({r.args[0], r.args[1]});
    }
    EXPECT_EQ(dots, expected) << c.clip.left << "," << c.clip.top;
    // The sets hide duplicates, so this count is what catches a dot painted twice.
    EXPECT_EQ(Ops("SetPixel").size(), expected.size());
  }
}

TEST_F(SchemaDrawTest, JunctionMarkSizeByKind) {
  struct Case {
    // Half the side of the square mark. The cases fit three quarters of the line width with a
    // lower limit: kind 3 takes the wider of wire and bus and at least 15, the others the wire and
    // at least 10. Wire 16 with kind 4 gives 12; bus 24 with kind 3 gives 18.
    int wireWidth, busWidth, kind, half;
  };
  const Case cases[] = {
      {3, 20, 4, 10}, {3, 20, 5, 10},  {3, 20, 3, 15}, {16, 20, 4, 12},
      {3, 24, 3, 18}, {40, 20, 3, 30}, {2, 2, 3, 15},  {0, 0, 0, 10},
  };
  m_setting.SetColorByID(VL_COLOR_JUNCTION, RGB(0, 200, 0));
  for (const Case& c : cases) {
    m_prefs.WireWidth = c.wireWidth;
    m_prefs.BusWidth = c.busWidth;
    m_dc.ClearRecords();
    m_draw.DrawJunction(CPoint(100, 200), c.kind);
    const auto rects = Ops("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    // The mark is centred on the point: with a half of 12 it runs from (88, 188) to (112, 212).
    EXPECT_EQ(rects[0].args,
              (std::vector<LONG>{100 - c.half, 200 - c.half, 100 + c.half, 200 + c.half}))
        << "wire " << c.wireWidth << " bus " << c.busWidth << " kind " << c.kind;
    const auto pens = Ops("SelectPen");
    // Guards back(). The last pen selected is the one checked, since others may be selected before
    // it.
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.back().args[1], 1);
    EXPECT_EQ(static_cast<COLORREF>(pens.back().args[2]), RGB(0, 200, 0));
    const auto brushes = Ops("SelectBrush");
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(static_cast<COLORREF>(brushes.back().args[1]), RGB(0, 200, 0));
    EXPECT_TRUE(Ops("SetROP2").empty());  // not asked for XOR
  }
}

TEST_F(SchemaDrawTest, JunctionMarkIsSkippedWhenOffOrOutsideTheClip) {
  m_draw.SetClipRect(CRect(0, 0, 100, 100));
  for (BOOL xorMode : {FALSE, TRUE}) {
    // The point is inside the clip, so the preference is the sole reason for drawing nothing.
    m_prefs.AutoJunctionPlacement = 0;
    m_dc.ClearRecords();
    m_draw.DrawJunction(CPoint(50, 50), 4, xorMode);
    EXPECT_TRUE(m_dc.GetRecords().empty());

    m_prefs.AutoJunctionPlacement = 1;
    // Now the mark is switched on, but the point is far outside the clip. Neither way of skipping
    // may leave XOR mode on.
    m_draw.DrawJunction(CPoint(1000, 1000), 3, xorMode);
    EXPECT_TRUE(m_dc.GetRecords().empty());
    EXPECT_FALSE(m_draw.IsXorMode());
  }
}

TEST_F(SchemaDrawTest, XorJunctionMarkExceptOnABlackAndWhitePrinter) {
  struct Case {
    bool printer, noColor, usesXor;
  };
  const Case cases[] = {
      {false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    m_dc.m_bPrinting = c.printer;
    m_draw.SetNoColor(c.noColor);
    m_dc.ClearRecords();
    m_draw.DrawJunction(CPoint(0, 0), 4, TRUE);
    std::vector<LONG> rops;
    // Puts mode changes and the mark into one list so that their order can be checked. -1 cannot
    // be mistaken for a mode, as raster operation codes are positive.
    for (const GdiRecord& r : m_dc.GetRecords()) {
      if (r.op == "SetROP2") rops.push_back(r.args[0]);
      if (r.op == "Rectangle") rops.push_back(-1);  // where the mark was drawn
    }
    if (c.usesXor) {
      ASSERT_EQ(rops.size(), 3u);
      // XOR goes on before the mark and the copy pen comes back after it. On a printer without
      // colour the list holds the mark alone.
      EXPECT_EQ(rops[0], R2_XORPEN);
      EXPECT_EQ(rops[1], -1);
      EXPECT_EQ(rops[2], R2_COPYPEN);
    } else {
      EXPECT_EQ(rops, std::vector<LONG>{-1});
    }
    EXPECT_FALSE(m_draw.IsXorMode());
  }
  // A context already in XOR stays in XOR.
  m_dc.m_bPrinting = FALSE;
  m_draw.SetNoColor(FALSE);
  // The caller has switched XOR on, so drawing a mark must not switch it off behind its back.
  m_draw.SetXorMode(TRUE);
  m_draw.DrawJunction(CPoint(0, 0), 4, TRUE);
  EXPECT_TRUE(m_draw.IsXorMode());
  m_draw.SetXorMode(FALSE);
}

TEST_F(SchemaDrawTest, TooSmallBelowFourPixelsButNeverWhilePrinting) {
  Map(10, 10);  // one unit, one pixel
  struct Case {
    CRect rect;
    bool printing;
    BOOL tooSmall;
  };
  // Either side below 4 pixels is enough, so 100 by 3 is too small and 4 by 4 is not. A rectangle
  // with swapped corners is measured by its size, not its sign, and printing overrules the size.
  const Case cases[] = {
      {CRect(0, 0, 100, 3), false, TRUE}, {CRect(0, 0, 4, 4), false, FALSE},
      {CRect(0, 0, 3, 100), false, TRUE}, {CRect(4, 4, 0, 0), false, FALSE},
      {CRect(0, 0, 1, 1), true, FALSE},
  };
  for (const Case& c : cases) {
    m_draw.m_bPrinting = c.printing;
    EXPECT_EQ(m_draw.IsTooSmall(c.rect), c.tooSmall) << c.rect.Width() << " x " << c.rect.Height();
  }
}

// A line that notes, when drawn, the raster operation and background colour
// it was drawn with.
struct Drawn {
  int id;
  int rop2;
  COLORREF background;
};

// Reports to a vector and a counter outside itself, because the batch owns the line and destroys
// it. Both must outlive the line.
class ProbeLine : public CLine {
 public:
  ProbeLine(int id, std::vector<Drawn>* drawn, int* deleted)
      : m_id(id), m_drawn(drawn), m_deleted(deleted) {
    // A vertical line at x = id, so each probe has its own position.
    Set(id, 0, id, 10);
  }
  ~ProbeLine() override { ++*m_deleted; }
  void Draw(CDraw& draw, int selState) const override {
    // Read at the moment of drawing, since the flush sets these per batch and puts them back
    // afterwards.
    m_drawn->push_back(
        {m_id, draw.GetDC()->GetROP2(), draw.GetDrawSetting()->GetColorByID(VL_COLOR_BACKGROUND)});
    // The normal drawing still runs, so the DC also records a real line for each probe.
    CLine::Draw(draw, selState);
  }

 private:
  int m_id;
  std::vector<Drawn>* m_drawn;
  int* m_deleted;
};

TEST_F(SchemaDrawTest, BatchesShareKeysAndFlushCopyPenFirstThenByRasterOperation) {
  std::vector<Drawn> drawn;
  int deleted = 0;
  // BeginBatch picks the batch for the key, opening one if none matches, and AddToBatch hands the
  // line over to it. The two calls therefore belong together.
  auto add = [&](int id, int width, int rop2, COLORREF background) {
    m_draw.BeginBatch(PS_SOLID, width, RGB(255, 0, 0), rop2, background);
    m_draw.AddToBatch(std::make_unique<ProbeLine>(id, &drawn, &deleted));
  };
  const COLORREF paper = RGB(255, 255, 255);
  add(1, 1, R2_XORPEN, 0);
  add(2, 1, R2_COPYPEN, 0);
  add(3, 3, R2_COPYPEN, 0);  // another width: another batch
  add(4, 1, R2_MERGEPEN, 0);
  add(5, 1, R2_NOTXORPEN, paper);
  add(6, 1, R2_XORPEN, 0);      // joins the first batch
  add(7, 1, R2_XORPEN, paper);  // another background: another batch
  EXPECT_EQ(m_draw.GetBatchCount(), 6);
  EXPECT_EQ(m_draw.GetBatch(0)->m_objects.size(), 2u);

  // Values that no batch uses, so the checks at the end show that the flush put them back.
  m_dc.SetROP2(R2_NOT);
  m_setting.SetColorByID(VL_COLOR_BACKGROUND, RGB(9, 9, 9));
  m_dc.ClearRecords();
  m_draw.FlushBatches();

  ASSERT_EQ(drawn.size(), 7u);
  // Opaque batches first, then ascending codes.
  EXPECT_NE(drawn[2].rop2, R2_COPYPEN);
  // By code the copy pen, 13, would come after XOR, 7, and NOTXOR, 10. It is taken out of that
  // order and drawn first, so XOR lines land on top of the opaque ones. MERGEPEN, 15, ends the
  // list.
  EXPECT_EQ(drawn[0].rop2, R2_COPYPEN);
  EXPECT_EQ(drawn[1].rop2, R2_COPYPEN);
  // Compared as a set, because the order of two batches with the same raster operation is left
  // open.
  EXPECT_EQ((std::set<int>{drawn[0].id, drawn[1].id}), (std::set<int>{2, 3}));
  for (size_t i = 3; i < drawn.size(); ++i)
    EXPECT_LE(drawn[i - 1].rop2, drawn[i].rop2) << "object " << drawn[i].id << " at " << i;
  EXPECT_EQ(drawn.back().rop2, R2_MERGEPEN);
  // Each object sees its batch's raster operation and background.
  for (const Drawn& d : drawn) {
    const COLORREF background = d.id == 5 || d.id == 7 ? paper : 0;
    EXPECT_EQ(d.background, background) << d.id;
  }
  // What was set before is given back, and the batches are gone.
  EXPECT_EQ(m_dc.GetROP2(), R2_NOT);
  EXPECT_EQ(m_setting.GetColorByID(VL_COLOR_BACKGROUND), RGB(9, 9, 9));
  EXPECT_EQ(m_draw.GetBatchCount(), 0);
  // The flush destroys the lines together with their batches.
  EXPECT_EQ(deleted, 7);
  EXPECT_EQ(Ops("Polyline").size(), 7u);  // the primitives really drew

  m_dc.ClearRecords();
  m_draw.FlushBatches();  // nothing pending: nothing happens
  EXPECT_TRUE(m_dc.GetRecords().empty());
}

TEST_F(SchemaDrawTest, PendingBatchesAreReleasedWithTheContext) {
  std::vector<Drawn> drawn;
  int deleted = 0;
  {
    // Lives in an inner block so that its destructor has run before the checks.
    CSchemaDraw draw;
    draw.InitDraw(&m_dc, &m_setting);
    draw.BeginBatch(PS_SOLID, 1, 0, R2_COPYPEN, 0);
    draw.AddToBatch(std::make_unique<ProbeLine>(1, &drawn, &deleted));
    // A null object is accepted and adds nothing to the count of deleted lines.
    draw.AddToBatch(nullptr);
  }
  // Destroying the context frees what is pending without drawing it; lines that should appear need
  // a flush first.
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(deleted, 1);
}

TEST(SchemaDrawScope, MakesTheDocumentCurrentForTheDrawingOnly) {
  HeadlessShell shell;
  CShellServices* previous = SetShellServices(&shell);
  // Made-up addresses, good for comparing and nothing else; they must not be dereferenced.
  auto* open = reinterpret_cast<CPardoDoc*>(0x10);
  auto* drawnDoc = reinterpret_cast<CPardoDoc*>(0x20);
  shell.SetActiveDocument(open);
  // A colour set in the shell's table, so that finding it in the scope's setting shows where the
  // setting was filled from.
  shell.Colors().GetColorByID(VL_COLOR_WIRE)->SetColor(RGB(1, 1, 1));
  CRecordingDC dc;
  {
    CSchemaDrawScope scope(&dc, drawnDoc);
    EXPECT_EQ(Shell().GetActiveDocument(), drawnDoc);
    EXPECT_EQ(scope.Draw().GetDC(), &dc);
    EXPECT_EQ(scope.Setting().GetColorByID(VL_COLOR_WIRE), RGB(1, 1, 1));
    // Compares addresses: the scope uses the shell's own preferences and not a copy.
    EXPECT_EQ(&scope.Setting().GetPreferences(), &shell.Preferences());
  }
  // The scope's destructor has put the earlier document back.
  EXPECT_EQ(Shell().GetActiveDocument(), open);
  // The shell is a local object, so it has to be uninstalled before it goes out of scope.
  SetShellServices(previous);
}

}  // namespace

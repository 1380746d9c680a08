/*
 * Checks how lines, arcs, circles and rectangles on a sheet draw themselves and their selection
 * marks. Objects are drawn through a draw context onto a recording DC, and the recorded calls are
 * turned back into figures, each with the pen and raster operation in force at that moment. The
 * mark is the object's outline drawn a second time in XOR, so it is told from the plain figure by
 * its raster operation. Tests clear the record just before the call they examine, because figures
 * are counted. The last test draws on a memory DC instead, checks single pixels and saves the
 * picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RemarkFixture.h"
#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/RecordingDC.h"
#include "view/draw/SchemaDraw.h"

using namespace remark_test;

namespace {

// A recording DC under a draw context with the built-in colours.
class DrawRemarkTest : public RemarkTest {
 protected:
  void SetUp() override {
    RemarkTest::SetUp();
    CColorArray colors;
    VlFillDefaultColors(colors);
    // The context is started with this setting, so colours and preferences are put in place first.
    // Clearing the record at the end keeps the calls made during setup out of the tests' counts.
    m_setting.SetColors(colors);
    m_setting.SetPreferences(&m_prefs);
    m_draw.InitDraw(&m_dc, &m_setting);
    m_dc.ClearRecords();
  }
  void TearDown() override {
    // Ends the context while the DC and the setting it was started with still exist.
    m_draw.EndDraw();
    RemarkTest::TearDown();
  }

  // One drawn figure: the pen it was drawn with and the raster operation.
  struct Figure {
    COLORREF pen;
    int rop;
    std::vector<LONG> points;
  };
  // Replays the record in order and remembers the last pen colour and raster operation seen. Both
  // start from defaults, so a pen or mode set before the last ClearRecords is not known here: its
  // figures would show colour 0 and R2_COPYPEN.
  std::vector<Figure> Figures() const {
    std::vector<Figure> figures;
    COLORREF pen = 0;
    int rop = R2_COPYPEN;
    for (const GdiRecord& r : m_dc.GetRecords()) {
      if (r.op == "SelectPen") pen = static_cast<COLORREF>(r.args[2]);
      if (r.op == "SetROP2") rop = static_cast<int>(r.args[0]);
      if (r.op == "Polyline" || r.op == "Polygon") figures.push_back({pen, rop, r.args});
    }
    return figures;
  }
  COLORREF Selection() const { return m_setting.GetColorByID(VL_COLOR_SELECTION); }

  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

TEST_F(DrawRemarkTest, PassesFlagsAndSelectionDecideWhatIsDrawn) {
  struct Case {
    const char* what;
    bool selected;
    int pass;
    bool noMarks;
    bool floating;
    bool xorMode;
    int plain;  // figures in the object's own colour
    int marks;  // XOR figures in the mark colour
  };
  // Pass 0 draws the plain figure and, for a selected object, the mark; pass 1 draws the mark
  // alone. Without marks a selected object is drawn plain in both passes. A floating selection
  // hides selected objects and leaves the others as they are.
  const Case cases[] = {
      {"unselected", false, 0, false, false, false, 1, 0},
      {"unselected, selection pass", false, 1, false, false, false, 0, 0},
      {"selected", true, 0, false, false, false, 1, 1},
      {"selected, selection pass", true, 1, false, false, false, 0, 1},
      {"selected, no marks", true, 0, true, false, false, 1, 0},
      {"selected, selection pass, no marks", true, 1, true, false, false, 1, 0},
      {"selected, floating", true, 0, false, true, false, 0, 0},
      {"unselected, floating", false, 0, false, true, false, 1, 0},
  };
  for (const Kind& kind : Kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      m_dc.ClearRecords();
      auto object = kind.make();
      const COLORREF own = object->Primitive().GetLineColor();
      // With no draw context the state changes without drawing anything, so only the Draw call
      // below is counted.
      if (c.selected) object->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
      m_draw.m_bNoMarks = c.noMarks;
      m_draw.m_bFloatingSelection = c.floating;
      const COLORREF background = m_setting.GetColorByID(VL_COLOR_BACKGROUND);
      object->Draw(&m_draw, c.pass);
      int plain = 0, marks = 0;
      for (const Figure& f : Figures()) {
        // For example, with an own colour of 0x0000FF and a selection colour of 0xFF0000 the pen
        // is 0xFF00FF, and 0x0000FF ^ 0xFF00FF gives 0xFF0000 on the screen. The mark needs the
        // plain figure beneath it to come out in the right colour.
        if (f.rop == R2_XORPEN) {
          // XOR against the object's own colour: its pixels turn into the
          // selection colour.
          EXPECT_EQ(f.pen, Selection() ^ own);
          ++marks;
        } else {
          EXPECT_EQ(f.pen, own);
          ++plain;
        }
      }
      EXPECT_EQ(plain, c.plain);
      EXPECT_EQ(marks, c.marks);
      // Colour 0 and the mode are given back.
      EXPECT_EQ(m_setting.GetColorByID(VL_COLOR_BACKGROUND), background);
      EXPECT_FALSE(m_draw.IsXorMode());
    }
  }
}

TEST_F(DrawRemarkTest, AFloatingSelectionIsDrawnInXorMode) {
  auto object = MakeLine();
  object->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  m_draw.m_bFloatingSelection = true;
  // This mode makes the difference: without it the same floating selected object draws nothing, as
  // the table above shows; with it, both the outline and the mark appear.
  m_draw.SetXorMode(TRUE);
  m_dc.ClearRecords();
  object->Draw(&m_draw, 0);
  EXPECT_EQ(Figures().size(), 2u);
  EXPECT_TRUE(m_draw.IsXorMode());  // the caller's mode is kept
  m_draw.SetXorMode(FALSE);
}

TEST_F(DrawRemarkTest, StateChangesDrawTheMarkOnlyWhenTheStateChanges) {
  struct Case {
    const char* what;
    int from;
    int to;
    size_t figures;
  };
  const Case cases[] = {
      {"deselect unselected", 0, 0, 0},
      {"select selected", 1, 1, 0},
      {"select", 0, 1, 1},
      {"deselect", 1, 0, 1},
  };
  for (const Kind& kind : Kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      auto object = kind.make();
      object->SetState(c.from, nullptr, FALSE);
      m_dc.ClearRecords();
      // Given a context, a real change draws one XOR figure in either direction: selecting puts
      // the mark on, and deselecting draws it again to take it off. Drawing when nothing changed
      // would flip the mark wrongly, hence the 0 for equal states.
      object->SetState(c.to, &m_draw, FALSE);
      EXPECT_EQ(object->GetState(), c.to);
      const std::vector<Figure> figures = Figures();
      ASSERT_EQ(figures.size(), c.figures);
      for (const Figure& f : figures) EXPECT_EQ(f.rop, R2_XORPEN);
    }
  }
}

TEST_F(DrawRemarkTest, GhostIsDrawnTransformedAndTheObjectStays) {
  // A selected arc mirrored: the ghost and its mark lie at the new place
  // and on the same outline; the arc itself is unchanged.
  auto arc = MakeArc();
  // An untouched twin, against which the arc is compared after the ghost has been drawn.
  const auto original = MakeArc();
  arc->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  arc->DrawTransformed(&m_draw, CPoint(-100, -100), CPoint(2000, 0), 4, 0);
  const std::vector<Figure> figures = Figures();
  // The plain figure comes first and the mark second, which the indexes below rely on.
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].points, figures[1].points);
  EXPECT_EQ(figures[1].rop, R2_XORPEN);
  auto expected = MakeArc();
  // The same transformation applied to a real arc gives the outline the ghost has to match. This
  // arc is not selected, so it draws one figure.
  expected->TransformObject(CPoint(-100, -100), CPoint(2000, 0), 4);
  m_dc.ClearRecords();
  expected->Draw(&m_draw, 0);
  ASSERT_EQ(Figures().size(), 1u);
  EXPECT_EQ(Figures()[0].points, figures[0].points);
  EXPECT_FALSE(arc->IsDifferent(original.get()));

  // The selection pass draws the ghost's mark alone.
  m_dc.ClearRecords();
  arc->DrawTransformed(&m_draw, CPoint(-100, -100), CPoint(2000, 0), 4, 1);
  ASSERT_EQ(Figures().size(), 1u);
  EXPECT_EQ(Figures()[0].points, figures[0].points);
}

TEST_F(DrawRemarkTest, BatchedDrawingIsDeferredUntilTheFlush) {
  auto rect = MakeRect();
  m_draw.m_bBatching = true;
  // While batching is on, the outline is only collected; FlushBatches is what sends it to the DC.
  rect->Draw(&m_draw, 0);
  EXPECT_TRUE(Figures().empty());
  m_draw.FlushBatches();
  m_draw.m_bBatching = false;
  ASSERT_EQ(Figures().size(), 1u);
  EXPECT_EQ(Figures()[0].pen, rect->Primitive().GetLineColor());
}

// Lines, an arc, a circle and rectangles into a picture, the middle ones
// selected. Written for a look by eye.
TEST_F(DrawRemarkTest, RemarksIntoAPicture) {
  // This context has its own DC but shares the fixture's setting, so Selection() gives the colour
  // used here too.
  CMemoryDC dc(420, 240);
  CSchemaDraw draw;
  draw.InitDraw(&dc, &m_setting);
  draw.CheckClipBox();

  CVlLine line;
  line.Set(20, 20, 200, 20, 0, 3, RGB(0, 0, 0));
  CVlLine dashed;
  dashed.Set(20, 60, 200, 60, 1, 1, RGB(0, 128, 0));
  CVlArc arc;
  arc.Set(320, 60, 260, 120, 260, 60, 0, 3, RGB(200, 0, 0));
  CVlArc circle;
  // Start and end coincide, which gives a full circle. Its centre is (340, 170) and its radius 380
  // - 340 = 40, so its top lies at y = 170 - 40 = 130, the pixel tested below.
  circle.Set(380, 170, 380, 170, 340, 170, 0, 2, RGB(0, 0, 200));
  CVlRect frame(20, 100, 200, 220);
  frame.SetLineWidth(5);
  frame.SetLineColor(RGB(0, 0, 0));
  CVlRect filled(230, 150, 300, 220);
  filled.SetLineWidth(1);
  filled.SetFillState(TRUE);
  filled.SetFillColor(RGB(255, 220, 0));

  CSheetLine a(line), b(dashed);
  CSheetArc c(arc), d(circle);
  CSheetRect e(frame), f(filled);
  // Selected before anything is drawn and without a context, so the marks appear as part of the
  // Draw calls.
  c.SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  e.SetState(CSchemaPart::stateSelected, nullptr, FALSE);
  for (const CSchemaPart* object : std::vector<const CSchemaPart*>{&a, &b, &c, &d, &e, &f})
    object->Draw(&draw, 0);

  EXPECT_EQ(dc.GetDevicePixel(100, 20), RGB(0, 0, 0));  // plain line
  EXPECT_EQ(dc.GetDevicePixel(20, 160), Selection());   // selected frame, left edge
  // The middle of the frame, which has no fill, so the white background shows through.
  EXPECT_EQ(dc.GetDevicePixel(110, 160), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetDevicePixel(265, 185), RGB(255, 220, 0));  // filled inside
  EXPECT_EQ(dc.GetDevicePixel(340, 130), RGB(0, 0, 200));    // circle, its top
  // Drawing the selected frame's mark again takes it off.
  e.SetState(CSchemaPart::stateNone, &draw, FALSE);
  // The frame is black, so the mark's pen equals the selection colour S, and at this pixel 0 ^ S ^
  // S gives 0 again. Selecting once more brings S back.
  EXPECT_EQ(dc.GetDevicePixel(20, 160), RGB(0, 0, 0));
  e.SetState(CSchemaPart::stateSelected, &draw, FALSE);
  EXPECT_EQ(dc.GetDevicePixel(20, 160), Selection());
  draw.EndDraw();
  // Creates missing parent directories too and does not fail when the directory is already there.
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/remark_graphics.png";
  EXPECT_TRUE(dc.SaveImagePng(path.c_str()));
}

}  // namespace

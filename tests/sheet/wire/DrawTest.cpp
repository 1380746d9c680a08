// What a wire and a bus paint: colour, width and selection overlay under
// the draw context's switches.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/sheet/wire/WireFixture.h"
#include "view/draw/SchemaDraw.h"

namespace wire_test {
namespace {

// Paints into a recording device context and turns the records into a list of painted lines, so
// that a test can check colour, width and raster operation without a screen.
class WireDrawTest : public WireTest {
 protected:
  void SetUp() override {
    WireTest::SetUp();
    CColorArray colors;
    VlFillDefaultColors(colors);
    m_setting.SetColors(colors);
    // The two widths differ, so a line painted with the other kind's width is noticed.
    m_prefs.WireWidth = 3;
    m_prefs.BusWidth = 20;
    m_setting.SetPreferences(&m_prefs);
    m_draw.InitDraw(&m_dc, &m_setting);
  }
  void TearDown() override {
    m_draw.EndDraw();
    WireTest::TearDown();
  }

  // One painted line, with the pen and the raster operation in force at the moment it was painted.
  struct Figure {
    COLORREF pen;
    LONG width;
    int rop;
  };
  // Replays the records in order, remembering the last pen and raster operation selected, and
  // copies both at each line painted. Before the first SetROP2 it assumes R2_COPYPEN, the default
  // of a device context.
  std::vector<Figure> Figures() const {
    std::vector<Figure> figures;
    COLORREF pen = 0;
    LONG width = 0;
    int rop = R2_COPYPEN;
    for (const GdiRecord& r : m_dc.GetRecords()) {
      // The comma joins two assignments under the one condition: the record's third argument is
      // the colour, the second the width.
      if (r.op == "SelectPen") pen = static_cast<COLORREF>(r.args[2]), width = r.args[1];
      if (r.op == "SetROP2") rop = static_cast<int>(r.args[0]);
      if (r.op == "Polyline" || r.op == "LineTo") figures.push_back({pen, width, rop});
    }
    return figures;
  }
  COLORREF Color(int id) const { return m_setting.GetColorByID(id); }

  // The draw context comes last among the members, so it is destroyed before the device context
  // and the settings it was given.
  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

TEST_F(WireDrawTest, ColourWidthAndOverlayFollowTheSwitches) {
  struct Case {
    const char* name;
    bool bus, selected, highlighted, floating, printing;
    int selectionPass;
    int figures;       // lines painted
    int firstColorId;  // colour of the first one; -1: the XOR overlay
  };
  // A highlight changes the colour on the screen but not in print. A selected wire is painted
  // normally and then overlaid, while in pass 1 only the overlay is painted, unless printing.
  // While the selection floats, a selected line paints nothing, except a highlighted wire.
  const Case cases[] = {
      {"wire", false, false, false, false, false, 0, 1, VL_COLOR_WIRE},
      {"highlighted wire", false, false, true, false, false, 0, 1, VL_COLOR_HIGHLIGHT},
      {"highlighted wire printed", false, false, true, false, true, 0, 1, VL_COLOR_WIRE},
      {"selected wire", false, true, false, false, false, 0, 2, VL_COLOR_WIRE},
      {"selected wire, mark only", false, true, false, false, false, 1, 1, -1},
      {"selected wire printed", false, true, false, false, true, 1, 1, VL_COLOR_WIRE},
      {"floating wire", false, true, false, true, false, 0, 0, 0},
      {"floating highlighted wire", false, true, true, true, false, 0, 2, VL_COLOR_HIGHLIGHT},
      {"bus", true, false, false, false, false, 0, 1, VL_COLOR_BUS},
      {"highlighted bus", true, false, true, false, false, 0, 1, VL_COLOR_HIGHLIGHT},
      {"floating highlighted bus", true, true, true, true, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CWire> line(c.bus ? MakeLine<CBus>(0, 0, 500, 0)
                                      : MakeLine<CWire>(0, 0, 500, 0));
    if (c.selected) line->SetState(CSchemaPart::stateSelected, nullptr, FALSE);
    if (c.highlighted) line->SetNetColor(1);
    m_draw.m_bFloatingSelection = c.floating;
    m_draw.m_bPrinting = c.printing;
    // Clearing right before Draw keeps records of the set-up and of earlier cases out of the
    // count. A pen selected earlier is lost with them, so each Draw has to select its own.
    m_dc.ClearRecords();
    line->Draw(&m_draw, c.selectionPass);
    const std::vector<Figure> figures = Figures();
    // This stops the test on a wrong count, so the indexing below cannot run past the end.
    ASSERT_EQ(static_cast<int>(figures.size()), c.figures) << c.name;
    if (figures.empty()) continue;
    if (c.firstColorId < 0) {
      // The overlay's pen colour is not compared, because under XOR it is not the colour that
      // appears.
      EXPECT_NE(figures[0].rop, R2_COPYPEN) << c.name;
    } else {
      EXPECT_EQ(figures[0].pen, Color(c.firstColorId)) << c.name;
      EXPECT_EQ(figures[0].rop, R2_COPYPEN) << c.name;
    }
    EXPECT_EQ(figures[0].width, c.bus ? 20 : 3) << c.name;
    if (c.figures == 2) {
      EXPECT_NE(figures[1].rop, R2_COPYPEN) << c.name << ": XOR overlay";
    }
  }
}

}  // namespace
}  // namespace wire_test

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShapeFixture.h"
#include "ShapeTestSupport.h"
#include "app/settings/ColorTable.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "platform/gdi/MemoryDC.h"

using shape_test::DrawFixture;
using shape_test::MakeGateShape;

namespace {

// The pens selected for dashed boxes (style 1) and the polylines drawn.
struct Drawn {
  int dashedBoxes = 0;
  COLORREF boxColor = 0;
  int outlines = 0;  // every polyline or polygon
};

Drawn Summarise(const DrawFixture& fx) {
  Drawn drawn;
  for (const GdiRecord& r : fx.dc.GetRecords()) {
    if (r.op == "SelectPen" && r.args[0] == 1) {
      ++drawn.dashedBoxes;
      drawn.boxColor = static_cast<COLORREF>(r.args[2]);
    }
    if (r.op == "Polyline" || r.op == "Polygon") ++drawn.outlines;
  }
  return drawn;
}

TEST(SubShapeDraw, OutlineBoxFollowsThePreferenceAndTheOverview) {
  const auto shape = MakeGateShape();
  const CSubShape& nand = *shape->GetSubShape(0);  // a line and an arc
  struct Case {
    const char* what;
    int outlineBox;
    bool overview;
    bool offScreen;
    int dashed;
    int outlines;
  };
  const Case cases[] = {
      {"box off", 0, false, false, 0, 2},
      {"box on", 1, false, false, 1, 3},
      {"box on, overview", 1, true, false, 0, 2},
      {"off-screen", 1, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawFixture fx;
    fx.prefs.SymbolOutlineBox = c.outlineBox;
    fx.draw.m_bOverview = c.overview;
    fx.draw.SetClipRect(c.offScreen ? CRect(1000, 1000, 2000, 2000) : CRect(-500, -500, 500, 500));
    nand.Draw(&fx.draw, 0);
    const Drawn drawn = Summarise(fx);
    EXPECT_EQ(drawn.dashedBoxes, c.dashed);
    EXPECT_EQ(drawn.outlines, c.outlines);
    if (c.dashed) EXPECT_EQ(drawn.boxColor, fx.setting.GetColorByID(VL_COLOR_OUTLINE_BOX));
  }
}

TEST(SubShapeDraw, TransformedDrawingMovesACopy) {
  const auto shape = MakeGateShape();
  const CSubShape& power = *shape->GetSubShape(1);  // outline (0, 0)-(200, 200)
  DrawFixture fx;
  fx.prefs.SymbolOutlineBox = 1;
  // Outline turned by code 2 about the origin and moved by (5000, 0):
  // (4800, -200)-(5000, 0). The clip holds only that place.
  fx.draw.SetClipRect(CRect(4700, -300, 5100, 100));
  power.DrawTransformed(&fx.draw, CPoint(0, 0), CPoint(5000, 0), 2, 0);
  EXPECT_EQ(Summarise(fx).outlines, 2);  // the box and the frame
  EXPECT_EQ(power.GetOutline().GetRect(), CRect(0, 0, 200, 200));

  fx.dc.ClearRecords();
  power.Draw(&fx.draw, 0);  // untransformed it lies outside that clip
  EXPECT_EQ(Summarise(fx).outlines, 0);
}

TEST(SubShapeDraw, ProtocolAnswers) {
  const auto shape = MakeGateShape();
  const CSubShape& nand = *shape->GetSubShape(0);
  CPoint point(9, 9);
  int orientation = 9;
  nand.GetPosition(point, orientation);
  EXPECT_EQ(point, CPoint(0, 0));
  EXPECT_EQ(orientation, 0);
  const CVlRect box = nand.GetBoundingRect();
  EXPECT_EQ(box.GetRect(), CRect(0, 0, 400, 200));
  EXPECT_TRUE(box.IsEqual(nand.GetOutline()));
}

// The whole shape into a picture: each gate at its own place with its pins,
// the power gate turned a quarter. Written for a look by eye.
TEST(SubShapeDraw, GatesAndPinsIntoAPicture) {
  const auto shape = MakeGateShape();
  CMemoryDC dc(1200, 600);
  CPreferences prefs;
  prefs.SymbolOutlineBox = 1;
  CSchemaDrawSetting setting;
  CColorArray colors;
  VlFillDefaultColors(colors);
  setting.SetColors(colors);
  setting.SetColorByID(VL_COLOR_OUTLINE_BOX, RGB(160, 160, 160));
  setting.SetPreferences(&prefs);
  CSchemaDraw draw;
  draw.InitDraw(&dc, &setting);
  draw.CheckClipBox();

  struct Place {
    int subShape;
    CPoint at;
    int code;
  };
  const Place places[] = {{0, {50, 50}, 0}, {0, {450, 350}, 4}, {1, {950, 50}, 1}};
  for (const Place& p : places) {
    const CSubShape& gate = *shape->GetSubShape(p.subShape);
    gate.DrawTransformed(&draw, CPoint(0, 0), p.at, p.code, 0);
    for (int i = 0; i < gate.GetPinCount(); ++i)
      gate.GetPin(i)->DrawPin(&draw, gate.GetOutline(), RGB(0, 0, 200), p.at, p.code, FALSE, FALSE);
  }
  // Output stubs: (300..400, 100) moved to (350..450, 150); mirrored in x
  // and moved by (450, 350), (50..150, 450).
  EXPECT_EQ(dc.GetDevicePixel(400, 150), RGB(0, 0, 200));
  EXPECT_EQ(dc.GetDevicePixel(100, 450), RGB(0, 0, 200));
  EXPECT_EQ(dc.GetDevicePixel(600, 300), RGB(255, 255, 255));
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/shape_gates.png";
  EXPECT_TRUE(dc.SaveImagePng(path.c_str()));
}

}  // namespace

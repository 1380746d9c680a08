/*
 * These tests check how a DC converts between logical and device coordinates, and which parts of
 * its state depend on that. A table of mappings runs through one parameterized test, which sets
 * the mode, extents and origins and then converts a point both ways. The remaining tests cover
 * extents outside the scalable modes, signs of sizes and rectangles, device capabilities,
 * clipping, and the SaveDC stack. CMeasureDC serves where only numbers matter, CMemoryDC where
 * pixels or a surface size are needed.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DC.h"
#include "platform/gdi/MemoryDC.h"

namespace {

struct Mapping {
  const char* name;
  int mode;
  CSize windowExt, viewportExt;
  CPoint windowOrg, viewportOrg;
  CSize expectedViewportExt;  // after the isotropic adjustment
  CPoint logical, device;     // one point and its image
};

// Device = (L - WO) * VE / WE + VO, rounded half away from zero.
const Mapping kMappings[] = {
    {"text", MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {3, 4}, {1, 1}, {15, 25}, {8, 9}},
    {"aniso double",
     MM_ANISOTROPIC,
     {100, 100},
     {200, 50},
     {0, 0},
     {0, 0},
     {200, 50},
     {7, 7},
     {14, 4}},  // 3.5 rounds away from zero
    {"aniso half down",
     MM_ANISOTROPIC,
     {100, 100},
     {200, 50},
     {0, 0},
     {0, 0},
     {200, 50},
     {-7, -7},
     {-14, -4}},  // -3.5 rounds away from zero
    {"design units at 96 dpi",
     MM_ISOTROPIC,
     {500, 500},
     {96, -96},
     {0, 0},
     {0, 0},
     {96, -96},
     {500, 250},
     {96, -48}},
    {"y up, origin moved",
     MM_ISOTROPIC,
     {500, 500},
     {96, -96},
     {-1000, 800},
     {10, 10},
     {96, -96},
     {-1000, 800},
     {10, 10}},
    {"iso x shrinks",
     MM_ISOTROPIC,
     {100, 100},
     {300, -100},
     {0, 0},
     {0, 0},
     {100, -100},
     {50, 50},
     {50, -50}},
    {"iso y shrinks, sign kept",
     MM_ISOTROPIC,
     {200, 100},
     {-100, -400},
     {0, 0},
     {0, 0},
     {-100, -50},
     {20, 20},
     {-10, -10}},
    {"negative window extent",
     MM_ANISOTROPIC,
     {-10, 10},
     {20, 20},
     {0, 0},
     {0, 0},
     {20, 20},
     {3, 3},
     {-6, 6}},
};

class Mappings : public ::testing::TestWithParam<Mapping> {};

// The mode has to be set first, since extents are ignored outside the scalable modes. The window
// extent precedes the viewport extent because the isotropic adjustment of the viewport depends on
// it.
TEST_P(Mappings, PointsMapBothWays) {
  const Mapping m = GetParam();
  CMeasureDC dc;
  dc.SetMapMode(m.mode);
  dc.SetWindowExt(m.windowExt);
  dc.SetViewportExt(m.viewportExt);
  dc.SetWindowOrg(m.windowOrg);
  dc.SetViewportOrg(m.viewportOrg);
  // In isotropic modes the axis with the larger scale shrinks to match the other and keeps its
  // sign. Window (200, 100) with viewport (-100, -400) scales by 0.5 and 4, so y is cut to -50.
  EXPECT_EQ(dc.GetViewportExt(), m.expectedViewportExt);
  CPoint p = m.logical;
  dc.LPtoDP(&p);
  EXPECT_EQ(p, m.device);
  // A device point maps back onto a logical point that maps to it again.
  CPoint back = m.device;
  // The result is not compared with the original logical point, because rounding can lose it: in
  // "aniso double", logical y 7 gives device 4, which maps back to 8, and 8 gives 4 again.
  dc.DPtoLP(&back);
  CPoint again = back;
  dc.LPtoDP(&again);
  EXPECT_EQ(again, m.device);
}

INSTANTIATE_TEST_SUITE_P(All, Mappings, ::testing::ValuesIn(kMappings), [](const auto& info) {
  // Test names may hold only letters, digits and underscores, so "aniso double" becomes
  // aniso_double. Table names must stay distinct after this replacement.
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(Mapping, ExtentsAreIgnoredOutsideTheScalableModes) {
  CMeasureDC dc;
  // A new DC is in MM_TEXT, where this call must have no effect.
  dc.SetWindowExt(500, 500);
  EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
  // One unit is a hundredth of an inch with y upwards, so 100 units span 96 pixels at 96 dpi.
  dc.SetMapMode(MM_LOENGLISH);
  EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
  EXPECT_EQ(dc.GetViewportExt(), CSize(96, -96));
  // Switching to a scalable mode keeps the extents; MM_TEXT resets them.
  dc.SetMapMode(MM_ANISOTROPIC);
  EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
  dc.SetMapMode(MM_TEXT);
  EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
  // There is no mode 0; the return value 0 reports the failure.
  EXPECT_EQ(dc.SetMapMode(0), 0);
}

TEST(Mapping, SizesAndRectanglesConvertWithTheirSigns) {
  CMeasureDC dc;
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(500, 500);
  dc.SetViewportExt(96, -96);
  CSize s(500, 500);
  dc.LPtoDP(&s);
  EXPECT_EQ(s, CSize(96, -96));
  CRect r(0, 0, 500, 500);
  dc.LPtoDP(&r);
  // The rectangle is not normalized: with y upwards its bottom becomes negative and stays below
  // the top in value.
  EXPECT_EQ(r, CRect(0, 0, 96, -96));
  // The printout's viewport: LOGPIXELS scaled, y downwards on paper.
  dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX) * 100 / 100,
                    dc.GetDeviceCaps(LOGPIXELSY) * 100 / -100);
  EXPECT_EQ(dc.GetViewportExt(), CSize(96, -96));
}

TEST(Mapping, OffsetAndScaleKeepGdiSemantics) {
  CMeasureDC dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportOrg(10, 10);
  // The setters return the previous value, so the new origin has to be read separately.
  EXPECT_EQ(dc.OffsetViewportOrg(5, -5), CPoint(10, 10));
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(15, 5));
  dc.SetViewportExt(100, 100);
  // The arguments are numerator and denominator for x, then for y: 100 * 3 / 2 = 150 and 100 * 1 /
  // 4 = 25.
  dc.ScaleViewportExt(3, 2, 1, 4);
  EXPECT_EQ(dc.GetViewportExt(), CSize(150, 25));
}

TEST(Mapping, DeviceCapsAndHimetric) {
  CMemoryDC dc(960, 480, 96, 96);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 960);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 480);
  EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 254);  // ten inches in mm
  EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 127);
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  dc.SetPrinter(TRUE);
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_TRUE(dc.IsPrinting());
  // HIMETRIC units are hundredths of a millimetre, so 2540 is one inch, or 96 pixels here, and
  // 1270 is half of that.
  CSize s(2540, 1270);
  dc.HIMETRICtoDP(&s);
  EXPECT_EQ(s, CSize(96, 48));
  dc.DPtoHIMETRIC(&s);
  EXPECT_EQ(s, CSize(2540, 1270));
  EXPECT_EQ(MulDiv(6000, 96, 2540), 227);  // 226.77
}

TEST(Mapping, ClipBoxUnderYUpMappingKeepsTopAboveBottom) {
  CMemoryDC dc(200, 100);
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(500, 500);
  dc.SetViewportExt(100, -100);
  CRect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  // The surface of 200 x 100 pixels in logical units, at five units a pixel, with y negative going
  // down.
  EXPECT_EQ(box, CRect(0, 0, 1000, -500));
  EXPECT_EQ(dc.IntersectClipRect(100, -100, 300, -300), SIMPLEREGION);
  dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(100, -100, 300, -300));
  // Overlapping the clip in part is enough: this rectangle shares the corner from 250 to 300,
  // while the next one starts at 400, beyond the clip's edge.
  EXPECT_TRUE(dc.RectVisible(CRect(250, -250, 400, -400)));
  EXPECT_FALSE(dc.RectVisible(CRect(400, -400, 500, -450)));
  // Drawing stays inside the clip.
  dc.SetPixel(50, -50, RGB(255, 0, 0));
  // Logical (50, -50) is device (10, 10), outside the clip, which covers device pixels 20 to 59
  // both ways. The second point lands on (30, 30), inside it.
  EXPECT_EQ(dc.GetDevicePixel(10, 10), RGB(255, 255, 255));
  EXPECT_EQ(dc.SetPixel(150, -150, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetDevicePixel(30, 30), RGB(255, 0, 0));
}

TEST(Mapping, SaveAndRestoreBringBackMappingClipAndObjects) {
  CMemoryDC dc(50, 50);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  // SaveDC returns the depth of the stack, counted from 1, which RestoreDC accepts later as an
  // absolute level.
  const int level = dc.SaveDC();
  EXPECT_EQ(level, 1);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(10, 10);
  dc.SetViewportExt(20, 20);
  dc.IntersectClipRect(0, 0, 5, 5);
  dc.SelectObject(&red);
  dc.SetROP2(R2_XORPEN);
  EXPECT_EQ(dc.SaveDC(), 2);
  dc.SetTextColor(RGB(1, 2, 3));
  // A negative argument counts back from the newest save. This undoes the text colour alone, as
  // the mapping mode was already changed when the second state was saved.
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_TRUE(dc.RestoreDC(level));
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetCurrentPen(), CPen::FromHandle(GetStockObject(BLACK_PEN)));
  CRect box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 50, 50));
  // Restoring level 1 removed that entry too, so the same number is no longer valid.
  EXPECT_FALSE(dc.RestoreDC(1)) << "nothing saved any more";
  EXPECT_FALSE(dc.RestoreDC(0));
}

}  // namespace

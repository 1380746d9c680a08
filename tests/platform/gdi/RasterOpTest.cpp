/*
 * Checks how the drawing mode combines pen and brush pixels with what is already on the surface. A
 * table gives the result of the sixteen modes for one colour pair, and a parameterized test draws
 * a rectangle for every row of it. A larger scene drawn twice then shows that the reversible modes
 * restore the picture, and the last test shows that text keeps out of the mode.
 */
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "platform/gdi/DC.h"

namespace {

struct RopCase {
  int rop;
  COLORREF pen;
  COLORREF dst;
  COLORREF expected;
};

// Values worked out by hand from GDI's definitions (per bit: P pen, D dst).
constexpr COLORREF P = RGB(0xF0, 0xCC, 0xAA);
// The green bytes 0xCC (11001100) and 0xAA (10101010) meet in the four possible bit pairs, so the
// green byte of a result spells out the mode's truth table: 0x88 for P & D, 0xEE for P | D.
constexpr COLORREF D = RGB(0xFF, 0xAA, 0x0F);
const RopCase kRops[] = {
    {R2_BLACK, P, D, RGB(0x00, 0x00, 0x00)},
    {R2_NOTMERGEPEN, P, D, RGB(0x00, 0x11, 0x50)},  // ~(P | D)
    {R2_MASKNOTPEN, P, D, RGB(0x0F, 0x22, 0x05)},   // ~P & D
    {R2_NOTCOPYPEN, P, D, RGB(0x0F, 0x33, 0x55)},   // ~P
    {R2_MASKPENNOT, P, D, RGB(0x00, 0x44, 0xA0)},   // P & ~D
    {R2_NOT, P, D, RGB(0x00, 0x55, 0xF0)},          // ~D
    {R2_XORPEN, P, D, RGB(0x0F, 0x66, 0xA5)},       // P ^ D
    {R2_NOTMASKPEN, P, D, RGB(0x0F, 0x77, 0xF5)},   // ~(P & D)
    {R2_MASKPEN, P, D, RGB(0xF0, 0x88, 0x0A)},      // P & D
    {R2_NOTXORPEN, P, D, RGB(0xF0, 0x99, 0x5A)},    // ~(P ^ D)
    {R2_NOP, P, D, D},
    {R2_MERGENOTPEN, P, D, RGB(0xFF, 0xBB, 0x5F)},  // ~P | D
    {R2_COPYPEN, P, D, P},
    {R2_MERGEPENNOT, P, D, RGB(0xF0, 0xDD, 0xFA)},  // P | ~D
    {R2_MERGEPEN, P, D, RGB(0xFF, 0xEE, 0xAF)},     // P | D
    {R2_WHITE, P, D, RGB(0xFF, 0xFF, 0xFF)},
    // Against black and white: XOR shows the pen over black and its inverse
    // over white.
    {R2_XORPEN, RGB(255, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0)},
    {R2_XORPEN, RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 255, 255)},
    {R2_NOTXORPEN, RGB(255, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0)},
};

class RasterOps : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOps, PenAndBrushPixelsFollowTheOperation) {
  const RopCase c = GetParam();
  CMemoryDC dc(20, 20, 96, 96, c.dst);
  CPen pen(PS_SOLID, 1, c.pen);
  CBrush brush(c.pen);
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  // SetROP2 answers the mode it replaces, here the default of a new device.
  EXPECT_EQ(dc.SetROP2(c.rop), R2_COPYPEN);
  dc.Rectangle(2, 2, 12, 12);
  // The outline pixel must be combined once. Were the fill also laid under the outline, XOR would
  // apply the same colour twice and give back the destination.
  EXPECT_EQ(dc.GetDevicePixel(2, 5), c.expected) << "outline, rop " << c.rop;
  EXPECT_EQ(dc.GetDevicePixel(6, 6), c.expected) << "interior, rop " << c.rop;
  EXPECT_EQ(dc.GetDevicePixel(12, 6), c.dst) << "right edge is excluded";
  EXPECT_EQ(dc.GetROP2(), c.rop);
}

INSTANTIATE_TEST_SUITE_P(All, RasterOps, ::testing::ValuesIn(kRops));

TEST(RasterOps, UnknownCodeIsRefused) {
  CMemoryDC dc(4, 4);
  // Valid modes run from 1 to 16, so 0 and 17 are the nearest codes outside. The refusal answers 0
  // and leaves the mode as it was.
  EXPECT_EQ(dc.SetROP2(0), 0);
  EXPECT_EQ(dc.SetROP2(17), 0);
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

// A scene with every kind of figure, wide and thin pens, dashes and fills,
// drawn once over a coloured picture.
void DrawScene(CDC& dc) {
  CPen thin(PS_SOLID, 0, RGB(200, 30, 90));
  CPen wide(PS_SOLID, 5, RGB(10, 160, 220));
  CPen dashed(PS_DASH, 1, RGB(90, 90, 0));
  CBrush fill(RGB(40, 200, 40));
  CPen* oldPen = dc.SelectObject(&thin);
  CBrush* oldBrush = dc.SelectObject(&fill);
  dc.Rectangle(5, 5, 40, 30);
  dc.Ellipse(20, 10, 70, 60);
  const POINT tri[] = {{10, 70}, {60, 45}, {75, 90}};
  dc.Polygon(tri, 3);
  dc.SelectObject(&wide);
  dc.MoveTo(3, 95);
  dc.LineTo(95, 3);
  dc.Pie(50, 50, 95, 95, 95, 72, 72, 50);
  dc.SelectObject(&dashed);
  const POINT zig[] = {{0, 50}, {30, 40}, {50, 60}, {99, 41}};
  dc.Polyline(zig, 4);
  dc.Arc(10, 10, 90, 90, 90, 50, 10, 50);
  dc.Chord(60, 5, 95, 40, 95, 20, 60, 20);
  // The local pens and brush die on return, so the caller's objects go back in first; the second
  // call thus also starts from the same selection.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// The colour changes with position, so a pixel restored to the wrong value shows up. Doubled
// coordinates reach 198 and fit a byte, while the product reaches 9801 and needs the mask.
void PaintBackground(CMemoryDC& dc) {
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) dc.SetPixel(x, y, RGB(x * 2, y * 2, (x * y) & 0xFF));
}

TEST(RasterOps, XorAndNotDrawnTwiceRestoreEveryPixel) {
  for (int rop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    CMemoryDC before(100, 100), dc(100, 100);
    PaintBackground(before);
    PaintBackground(dc);
    dc.SetROP2(rop);
    DrawScene(dc);
    EXPECT_FALSE(SameImage(before, dc)) << "rop " << rop << " drew nothing";
    // Applying the same operation twice cancels out: (D ^ P) ^ P is D, and ~~D is D. This holds
    // for overlapping figures too, provided both passes touch the same pixels equally often.
    DrawScene(dc);
    EXPECT_TRUE(SameImage(before, dc)) << "rop " << rop;
  }
}

TEST(RasterOps, TextAndSetPixelIgnoreTheOperation) {
  CMemoryDC dc(60, 30, 96, 96, RGB(0, 0, 0));
  dc.SetROP2(R2_XORPEN);
  dc.SetPixel(1, 1, RGB(10, 20, 30));
  EXPECT_EQ(dc.GetDevicePixel(1, 1), RGB(10, 20, 30));
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(2, 2, CString("HH"));
  // Under XOR the second text would erase the first and leave black; surviving white pixels show
  // that text is painted plainly.
  dc.TextOut(2, 2, CString("HH"));
  EXPECT_GT(CountPixels(dc, RGB(255, 255, 255)), 10) << "text drawn twice stays";
}

}  // namespace

/*
 * Draws lines and figures on small in-memory devices and reads the pixels back to check the rules
 * for pens, brushes, object selection and clipping. A test builds its own surface, selects
 * objects, draws, then probes single pixels, counts a colour, or compares the bounding box of
 * everything that is not white. A new surface is expected to be white with the stock black pen and
 * white brush selected, so tests that select nothing still draw black outlines.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ImageProbe.h"
#include "platform/gdi/DC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Number of inked pixels in column x.
int InkInColumn(const CMemoryDC& dc, int x) {
  int n = 0;
  for (int y = 0; y < dc.GetHeight(); ++y) n += dc.GetDevicePixel(x, y) != kWhite;
  return n;
}

// The expected width is logicalWidth * viewport / 100, but at least one pixel: {10, 50} gives 5,
// while {3, 10} would give 0.3 and {0, 100} gives 0, and both end up as 1.
struct WidthCase {
  int logicalWidth;
  int viewport;  // device pixels per 100 logical units
  int deviceWidth;
};
const WidthCase kWidths[] = {
    {0, 100, 1}, {1, 100, 1}, {3, 100, 3}, {10, 50, 5}, {20, 20, 4}, {3, 10, 1},
};

class PenWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PenWidths, LogicalWidthMapsToDevicePixels) {
  const WidthCase c = GetParam();
  CMemoryDC dc(100, 100);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(c.viewport, c.viewport);
  // The pen is declared after the device, so it is destroyed first while still selected;
  // PenDestroyedWhileSelectedKeepsDrawingAndIsNotHandedBack pins down that this is allowed.
  CPen pen(PS_SOLID, c.logicalWidth, kBlack);
  dc.SelectObject(&pen);
  // A horizontal line through device row 50.
  const int y = 50 * 100 / c.viewport;
  dc.MoveTo(0, y);
  // The end point scales back to device column 100 (viewport 50: x = 200, halved), so the line
  // crosses the whole surface and column 20 lies clear of both line ends.
  dc.LineTo(100 * 100 / c.viewport, y);
  EXPECT_EQ(InkInColumn(dc, 20), c.deviceWidth);
}

INSTANTIATE_TEST_SUITE_P(All, PenWidths, ::testing::ValuesIn(kWidths));

TEST(Pens, LinesLeaveOutTheirLastPixel) {
  CMemoryDC dc(20, 20);
  dc.MoveTo(2, 2);
  dc.LineTo(12, 2);
  // Columns 2 to 11 are inked, which makes 10. The end point stays white yet becomes the current
  // position, so a following LineTo inks the joint once, which matters for XOR drawing.
  EXPECT_EQ(CountPixels(dc, kBlack), 10);
  EXPECT_EQ(dc.GetDevicePixel(11, 2), kBlack);
  EXPECT_EQ(dc.GetDevicePixel(12, 2), kWhite);
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(12, 2));
}

TEST(Pens, DashedAndDottedPensLeaveGaps) {
  struct Case {
    int style;
    int firstRun;  // inked pixels before the first gap
  };
  for (const Case c : {Case{PS_DASH, 18}, Case{PS_DOT, 3}, Case{PS_DASHDOT, 9}}) {
    CMemoryDC dc(120, 10);
    // In transparent mode the gaps keep the white surface, so the black pixels are exactly the
    // dashes.
    dc.SetBkMode(TRANSPARENT);
    CPen pen(c.style, 0, kBlack);
    dc.SelectObject(&pen);
    dc.MoveTo(0, 5);
    dc.LineTo(120, 5);
    int run = 0;
    while (dc.GetDevicePixel(run, 5) == kBlack) ++run;
    EXPECT_EQ(run, c.firstRun) << "style " << c.style;
    const int inked = CountPixels(dc, kBlack);
    // The loose bounds show that the pattern repeats: a first dash of 18 alone cannot exceed 30,
    // and fewer than 110 of 120 pixels needs more than one short gap.
    EXPECT_GT(inked, 30) << "style " << c.style;
    EXPECT_LT(inked, 110) << "style " << c.style;
  }
}

TEST(Pens, OpaqueGapsTakeTheBackgroundColour) {
  CMemoryDC dc(60, 10);
  dc.SetBkColor(RGB(0, 0, 255));
  CPen pen(PS_DASH, 0, kBlack);
  dc.SelectObject(&pen);
  dc.MoveTo(0, 5);
  dc.LineTo(60, 5);
  // The first dash covers columns 0 to 17, as tested above, so column 20 falls into the first gap.
  EXPECT_EQ(dc.GetDevicePixel(20, 5), RGB(0, 0, 255));
  dc.SetBkMode(TRANSPARENT);
  // A fresh row is used because row 5 already holds blue gaps that transparent drawing would leave
  // in place.
  dc.MoveTo(0, 6);
  dc.LineTo(60, 6);
  EXPECT_EQ(dc.GetDevicePixel(20, 6), kWhite);
}

TEST(Pens, WideDashedPensDrawSolid) {
  CMemoryDC dc(100, 20);
  CPen pen(PS_DASH, 3, kBlack);
  dc.SelectObject(&pen);
  dc.MoveTo(10, 10);
  dc.LineTo(90, 10);
  // Two pixels at either end are skipped so that the shape of the line caps does not matter.
  for (int x = 12; x < 88; ++x) ASSERT_EQ(dc.GetDevicePixel(x, 10), kBlack) << x;
}

TEST(Figures, RectangleExcludesRightAndBottomEdges) {
  CMemoryDC dc(20, 20);
  CBrush grey(RGB(128, 128, 128));
  dc.SelectObject(&grey);
  dc.Rectangle(2, 3, 10, 8);
  // InkBox excludes its right and bottom edges just as CRect does, so equal rectangles mean the
  // ink ends at column 9 and row 7.
  EXPECT_EQ(InkBox(dc), CRect(2, 3, 10, 8));
  EXPECT_EQ(dc.GetDevicePixel(9, 7), kBlack);
  EXPECT_EQ(dc.GetDevicePixel(5, 5), RGB(128, 128, 128));
  // Without a pen the fill is one pixel smaller, as in GDI.
  CMemoryDC bare(20, 20);
  bare.SelectStockObject(NULL_PEN);
  bare.SelectObject(&grey);
  bare.Rectangle(2, 3, 10, 8);
  EXPECT_EQ(InkBox(bare), CRect(2, 3, 9, 7));
  // A hollow brush leaves the inside alone.
  CMemoryDC hollow(20, 20);
  hollow.SelectStockObject(HOLLOW_BRUSH);
  hollow.Rectangle(2, 3, 10, 8);
  EXPECT_EQ(hollow.GetDevicePixel(5, 5), kWhite);
  // The outline is 8 wide and 5 high: two full rows of 8 plus the 3 rows between them at both
  // sides, 22 pixels.
  EXPECT_EQ(CountPixels(hollow, kBlack), 2 * 8 + 2 * 3);
}

TEST(Figures, EllipseStaysInsideItsBoxAndIsFilled) {
  CMemoryDC dc(50, 50);
  CBrush red(RGB(255, 0, 0));
  dc.SelectObject(&red);
  dc.Ellipse(5, 10, 45, 30);
  EXPECT_EQ(InkBox(dc), CRect(5, 10, 45, 30));
  EXPECT_EQ(dc.GetDevicePixel(25, 20), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetDevicePixel(5, 10), kWhite) << "corner outside the ellipse";
}

TEST(Figures, ArcRunsCounterclockwiseFromStartToEnd) {
  // Start on the right, end on the left: counterclockwise on the device is
  // the upper half.
  CMemoryDC dc(50, 50);
  // The box is centred on (25, 25). The start (45, 25) and end (5, 25) are points on the rays that
  // bound the arc.
  dc.Arc(5, 5, 45, 45, 45, 25, 5, 25);
  const CRect ink = InkBox(dc);
  EXPECT_EQ(ink.top, 5);
  EXPECT_LE(ink.bottom, 26);
  CMemoryDC cw(50, 50);
  cw.SetArcDirection(AD_CLOCKWISE);
  cw.Arc(5, 5, 45, 45, 45, 25, 5, 25);
  // Same points, other direction: now the lower half is drawn. Row 24 instead of 25 leaves a pixel
  // for rounding at the centre line.
  EXPECT_GE(InkBox(cw).top, 24);
  EXPECT_EQ(InkBox(cw).bottom, 45);
}

TEST(Figures, PieAndChordAreFilled) {
  CMemoryDC dc(50, 50);
  CBrush blue(RGB(0, 0, 255));
  dc.SelectObject(&blue);
  // Upper right quarter.
  dc.Pie(5, 5, 45, 45, 45, 25, 25, 5);
  // The two probes lie 7 pixels from the centre on opposite diagonals, one inside the quarter and
  // one in the quarter facing it.
  EXPECT_EQ(dc.GetDevicePixel(32, 18), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetDevicePixel(18, 32), kWhite);
  CMemoryDC chord(50, 50);
  chord.SelectObject(&blue);
  chord.Chord(5, 5, 45, 45, 45, 25, 5, 25);
  EXPECT_EQ(chord.GetDevicePixel(25, 15), RGB(0, 0, 255));
  EXPECT_EQ(chord.GetDevicePixel(25, 35), kWhite);
}

TEST(Objects, SelectObjectAnswersThePreviousOneAndStockDefaults) {
  CMemoryDC dc(10, 10);
  CPen a(PS_SOLID, 1, RGB(1, 0, 0)), b(PS_DOT, 0, RGB(2, 0, 0));
  CPen* first = dc.SelectObject(&a);
  // Pointers are compared, so FromHandle must give the same wrapper for a stock handle that
  // selection gives back.
  EXPECT_EQ(first, CPen::FromHandle(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(dc.SelectObject(&b), &a);
  EXPECT_EQ(dc.SelectObject(first), &b);
  CBrush brush(RGB(3, 3, 3));
  EXPECT_EQ(dc.SelectObject(&brush), CBrush::FromHandle(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(dc.SelectStockObject(NULL_BRUSH), &brush);
  // The cast picks the pen overload; a null pen is answered with null.
  EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
  LOGPEN lp{};
  ASSERT_EQ(b.GetLogPen(&lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, RGB(2, 0, 0));
  CPen bad;
  EXPECT_FALSE(bad.CreatePen(99, 1, RGB(0, 0, 0)));
  EXPECT_TRUE(bad.IsEmpty());
}

TEST(Objects, PenDestroyedWhileSelectedKeepsDrawingAndIsNotHandedBack) {
  CMemoryDC dc(20, 20);
  auto pen = std::make_unique<CPen>(PS_SOLID, 1, RGB(255, 0, 0));
  dc.SelectObject(pen.get());
  pen.reset();
  dc.MoveTo(0, 0);
  dc.LineTo(5, 0);
  EXPECT_EQ(dc.GetDevicePixel(2, 0), RGB(255, 0, 0));
  CPen other(PS_SOLID, 1, kBlack);
  // The previous pen no longer exists, so the stock pen is answered instead; a caller restoring
  // the old pen would otherwise select a dangling pointer.
  EXPECT_EQ(dc.SelectObject(&other), CPen::FromHandle(GetStockObject(BLACK_PEN)));
}

TEST(Objects, FillRectCopiesAndFocusRectToggles) {
  CMemoryDC dc(20, 20);
  // XOR is set to show that FillRect ignores it: green XORed onto white would come out as RGB(255,
  // 0, 255).
  dc.SetROP2(R2_XORPEN);
  CBrush green(RGB(0, 255, 0));
  const CRect r(2, 2, 8, 8);
  dc.FillRect(&r, &green);
  EXPECT_EQ(InkBox(dc), r);
  EXPECT_EQ(dc.GetDevicePixel(3, 3), RGB(0, 255, 0));
  dc.FillSolidRect(10, 10, 3, 3, RGB(9, 9, 9));
  // FillSolidRect leaves its colour behind as the background colour, so later opaque drawing uses
  // it.
  EXPECT_EQ(dc.GetBkColor(), RGB(9, 9, 9));
  CMemoryDC focus(20, 20), blank(20, 20);
  focus.DrawFocusRect(CRect(1, 1, 15, 15));
  EXPECT_FALSE(SameImage(focus, blank));
  // The focus rectangle inverts what it covers, so drawing it again at the same place is how it is
  // removed.
  focus.DrawFocusRect(CRect(1, 1, 15, 15));
  EXPECT_TRUE(SameImage(focus, blank));
}

}  // namespace

namespace {

TEST(Figures, HugeFiguresDrawOnlyTheirVisiblePart) {
  // A deep zoom: coordinates far beyond the surface on both sides.
  CMemoryDC dc(100, 100);
  CPen dash(PS_DOT, 0, kBlack);
  dc.SelectObject(&dash);
  dc.MoveTo(-2000000000, 50);
  // The line is 4,000,000,000 units long, more than a signed 32-bit integer holds, so a length
  // taken as an int would overflow.
  dc.LineTo(2000000000, 50);
  const int inked = CountPixels(dc, kBlack);
  // Where the dot pattern stands at the left edge is left open, hence 5 pixels of play around half
  // of 100.
  EXPECT_GE(inked, 45);
  EXPECT_LE(inked, 55) << "a dotted line keeps half its pixels";
  CMemoryDC big(100, 100);
  big.SelectStockObject(HOLLOW_BRUSH);
  big.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
  // Both sides lie far off the surface; what remains visible are the outline rows 20 and 29, the
  // bottom edge 30 being excluded.
  big.Rectangle(-1000000000, 20, 1000000000, 30);
  EXPECT_EQ(big.GetDevicePixel(50, 20), kBlack);
  EXPECT_EQ(big.GetDevicePixel(50, 29), kBlack);
  EXPECT_EQ(big.GetDevicePixel(50, 25), kWhite);
}

}  // namespace

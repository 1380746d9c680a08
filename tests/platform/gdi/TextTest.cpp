/*
 * Measures and paints text through logical fonts and compares the two: font metrics, extents,
 * resolved face names and the pixels left on a memory device. Most of the drawing goes through one
 * design mapping with y up, so sizes are checked in logical units and positions after conversion
 * to device pixels. Fonts must be selected and the mapping set before measuring, as extents depend
 * on both. A final test draws a mixed scene and writes it out as a PNG.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ImageProbe.h"
#include "platform/gdi/DC.h"

namespace {

LOGFONT MakeLogFont(int height, int escapement, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  // Angles are tenths of a degree, so 2700 is 270 degrees. With the y-up mapping below and
  // CLIP_LH_ANGLES such text reads from bottom to top.
  lf.lfEscapement = lf.lfOrientation = escapement;
  lf.lfWeight = FW_NORMAL;
  lf.lfClipPrecision = CLIP_LH_ANGLES;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = 48;
  // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so the name stays
  // terminated even when it is cut.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// The program's design mapping: 500 units per inch, y up, origin at the
// middle of the image.
void SetDesignMapping(CDC& dc, int width, int height) {
  dc.SetMapMode(MM_ISOTROPIC);
  // In MM_ISOTROPIC setting the viewport extent adjusts it to keep units square, using the window
  // extent, so the window extent has to come first.
  dc.SetWindowExt(500, 500);
  // The negative height turns the y axis upwards. At 96 dpi 500 units would span 96 pixels, so a
  // 100-unit font would be about 19 pixels high.
  dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), -dc.GetDeviceCaps(LOGPIXELSY));
  dc.SetViewportOrg(width / 2, height / 2);
}

TEST(Fonts, LogFontReadsBackAsGiven) {
  LOGFONT lf = MakeLogFont(56, 2700, "Arial");
  lf.lfQuality = 0;
  lf.lfItalic = 1;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  LOGFONT back{};
  ASSERT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof back));
  // The comparison covers the bytes behind the face name as well, which works because MakeLogFont
  // zeroes the structure first.
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0);
}

TEST(Fonts, WindowsFacesResolveToMetricCompatibleOnesAndMissingFacesToSans) {
  struct Case {
    const char* face;
    const char* family;
  };
  for (const Case c :
       {Case{"Arial", "Liberation Sans"}, Case{"Times New Roman", "Liberation Serif"},
        Case{"Courier New", "Liberation Mono"}, Case{"arial", "Liberation Sans"},
        Case{"No Such Face 42", "Liberation Sans"}, Case{"", "Liberation Sans"}}) {
    CMeasureDC dc;
    const LOGFONT lf = MakeLogFont(-20, 0, c.face);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    CString face;
    // The answer is the face that was really chosen, not the one asked for. The cases cover
    // different letter case, an unknown name and an empty one, the last two falling back to the
    // sans face.
    dc.GetTextFace(face);
    EXPECT_EQ(face, c.family) << c.face;
    EXPECT_GT(dc.GetTextExtent(CString("Hello")).cx, 0) << c.face;
  }
}

TEST(Fonts, PositiveHeightIsTheCellNegativeTheCharacterHeight) {
  CMeasureDC dc;
  for (int h : {12, 20, 40}) {
    CFont cell, character;
    LOGFONT lf = MakeLogFont(h, 0, "Arial");
    cell.CreateFontIndirect(&lf);
    // The same number with its sign flipped now asks for the character height, which is the cell
    // height without the internal leading.
    lf.lfHeight = -h;
    character.CreateFontIndirect(&lf);
    TEXTMETRIC tm{};
    dc.SelectObject(&cell);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_NEAR(tm.tmHeight, h, 1) << h;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    dc.SelectObject(&character);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, h, 1) << h;
    EXPECT_GT(tm.tmInternalLeading, 0);
    // Since the leading comes on top, a negative height gives a taller cell than the same positive
    // one.
    EXPECT_GT(tm.tmHeight, h);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  }
}

TEST(Fonts, ExtentsAreLogicalAndAlikeOnEveryDeviceOfOneResolution) {
  const LOGFONT lf = MakeLogFont(56, 0, "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  CMeasureDC measure;
  CMemoryDC image(400, 300);
  CSize sizes[2];
  // Both devices go through the base class, so one loop sets them up identically and a difference
  // can only come from the device itself.
  CDC* dcs[2] = {&measure, &image};
  for (int i = 0; i < 2; ++i) {
    SetDesignMapping(*dcs[i], 400, 300);
    dcs[i]->SelectObject(&font);
    sizes[i] = dcs[i]->GetTextExtent(CString("R12 74HC00"));
  }
  EXPECT_EQ(sizes[0], sizes[1]);
  // A pixel at 96 dpi is about 5 units, so a height rounded to whole pixels cannot be expected to
  // hit 56 exactly.
  EXPECT_NEAR(sizes[0].cy, 56, 5) << "the cell height in design units";
  EXPECT_GT(sizes[0].cx, 200);
  // Wider strings measure wider; empty ones have no width.
  EXPECT_GT(measure.GetTextExtent(CString("WWWW")).cx, measure.GetTextExtent(CString("iiii")).cx);
  EXPECT_EQ(measure.GetTextExtent(CString("")).cx, 0);
}

// Where the text lands for an alignment, as a box in logical units around
// the reference point, from the text's own extent (w, h): the expected box
// of the alignment rows the model uses.
struct AlignCase {
  const char* name;
  int escapement;
  UINT align;
  // The box in units of (w, h) relative to the reference point, y up:
  // {left, bottom, right, top} as multiples of w or h.
  double l, b, r, t;
  // Set for turned text, where the text height runs along x and the text width along y.
  bool vertical;
};

const AlignCase kAligns[] = {
    {"left top", 0, TA_LEFT | TA_TOP, 0, -1, 1, 0, false},
    {"left bottom", 0, TA_LEFT | TA_BOTTOM, 0, 0, 1, 1, false},
    {"right bottom", 0, TA_RIGHT | TA_BOTTOM, -1, 0, 0, 1, false},
    {"center top", 0, TA_CENTER | TA_TOP, -0.5, -1, 0.5, 0, false},
    // Vertical text reads bottom to top; its box is the horizontal one turned
    // a quarter counterclockwise about the reference point.
    {"vertical left bottom", 2700, TA_LEFT | TA_BOTTOM, -1, 0, 0, 1, true},
    {"vertical left top", 2700, TA_LEFT | TA_TOP, 0, 0, 1, 1, true},
    {"vertical right bottom", 2700, TA_RIGHT | TA_BOTTOM, -1, -1, 0, 0, true},
};

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PaintedPixelsLieInTheMeasuredBox) {
  const AlignCase c = GetParam();
  const int W = 400, H = 400;
  CMemoryDC dc(W, H);
  SetDesignMapping(dc, W, H);
  const LOGFONT lf = MakeLogFont(100, c.escapement, "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(c.align);
  const CString text("Hg1W");
  const CSize ext = dc.GetTextExtent(text);
  dc.TextOut(0, 0, text);
  // Expected box in logical units (unturned extent along the baseline).
  const double w = ext.cx, h = ext.cy;
  // Despite their names, these are the box's sizes along x and y. For a measured text of 200 by
  // 100, "vertical left bottom" gives x from -100 to 0 and y from 0 to 200: left of and above the
  // reference point.
  const double along = c.vertical ? h : w, across = c.vertical ? w : h;
  CRect expected(static_cast<int>(c.l * along), static_cast<int>(c.t * across),
                 static_cast<int>(c.r * along), static_cast<int>(c.b * across));
  // The mapping flips y, so the edges are converted first and put in order afterwards; the
  // comparisons below need left < right and top < bottom in device pixels.
  dc.LPtoDP(&expected);
  expected.NormalizeRect();
  // The background is transparent, so the box encloses the glyphs alone and not the cell around
  // them.
  const CRect ink = InkBox(dc);
  // Without ink the comparisons below would say nothing about the placement, so the test stops
  // here.
  ASSERT_FALSE(ink.IsRectEmpty()) << c.name;
  const int slack = 2;  // one device pixel of rounding each way
  EXPECT_GE(ink.left, expected.left - slack) << c.name;
  EXPECT_GE(ink.top, expected.top - slack) << c.name;
  EXPECT_LE(ink.right, expected.right + slack) << c.name;
  EXPECT_LE(ink.bottom, expected.bottom + slack) << c.name;
  // The ink fills most of the box along the text.
  if (c.vertical)
    EXPECT_GT(ink.Height(), expected.Height() * 8 / 10) << c.name;
  else
    EXPECT_GT(ink.Width(), expected.Width() * 8 / 10) << c.name;
}

// Test names may hold only letters, digits and underscores, so the blanks of the case name are
// replaced: "left top" becomes "left_top".
INSTANTIATE_TEST_SUITE_P(All, TextAlignment, ::testing::ValuesIn(kAligns), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (ch == ' ') ch = '_';
  return n;
});

TEST(Text, VerticalTextReadsBottomToTop) {
  // The first letter of a bottom-to-top text sits lowest on the image.
  CMemoryDC dc(300, 300);
  SetDesignMapping(dc, 300, 300);
  const LOGFONT lf = MakeLogFont(100, 2700, "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
  dc.TextOut(0, 0, CString("I"));
  const CRect first = InkBox(dc);
  // The longer string starts at the same reference point and paints over the first letter, so the
  // ink box can only grow. It must grow upwards, where the second letter lands.
  dc.TextOut(0, 0, CString("I     I"));
  const CRect both = InkBox(dc);
  EXPECT_EQ(first.bottom, both.bottom);
  EXPECT_LT(both.top, first.top - 20);
}

TEST(Text, OpaqueBackgroundFillsTheCell) {
  CMemoryDC dc(200, 60);
  dc.SetBkColor(RGB(0, 0, 255));
  dc.SetBkMode(OPAQUE);
  dc.TextOut(10, 10, CString("ab"));
  const CSize ext = dc.GetTextExtent(CString("ab"));
  // With the default alignment the reference point is the cell's upper left corner. The blue
  // background counts as ink, so the ink box is the whole measured cell.
  EXPECT_EQ(InkBox(dc), CRect(10, 10, 10 + ext.cx, 10 + ext.cy));
  EXPECT_EQ(dc.GetDevicePixel(10, 10), RGB(0, 0, 255));
}

TEST(Png, DrawnPictureIsWritten) {
  CMemoryDC dc(400, 300);
  SetDesignMapping(dc, 400, 300);
  CPen wire(PS_SOLID, 3, RGB(0, 128, 0));
  CBrush junction(RGB(200, 0, 0));
  dc.SelectObject(&wire);
  dc.MoveTo(-700, 0);
  dc.LineTo(700, 0);
  dc.MoveTo(0, -500);
  dc.LineTo(0, 500);
  dc.SelectObject(&junction);
  dc.Rectangle(-10, -10, 10, 10);
  CPen dash(PS_DASH, 0, RGB(0, 0, 200));
  dc.SelectObject(&dash);
  dc.SelectStockObject(HOLLOW_BRUSH);
  // With y up the upper edge has the larger value, so the top is 300 and the bottom 100.
  dc.Ellipse(-400, 300, -100, 100);
  dc.Arc(100, 400, 500, 0, 500, 200, 100, 200);
  const LOGFONT h = MakeLogFont(56, 0, "Arial"), v = MakeLogFont(56, 2700, "Arial");
  CFont horizontal, vertical;
  horizontal.CreateFontIndirect(&h);
  vertical.CreateFontIndirect(&v);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
  dc.SelectObject(&horizontal);
  dc.TextOut(30, 30, CString("U1 74HC00"));
  dc.SelectObject(&vertical);
  dc.TextOut(-30, -400, CString("NET $$0001"));
  const std::string path = OutPath("gdi_scene.png");
  // A file left by an earlier run would satisfy the check below even if nothing were written now.
  std::remove(path.c_str());
  ASSERT_TRUE(dc.SaveImagePng(CString(path)));
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file starts with a non-text byte followed by these three letters, so the comparison
  // starts at the second byte.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  CMeasureDC noPixels;
  // A measuring device has no pixels to save, so the call must report failure.
  EXPECT_FALSE(noPixels.SaveImagePng(CString(OutPath("nothing.png"))));
}

}  // namespace

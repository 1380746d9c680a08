/*
 * Checks colour tables, visibility tests and drawing by reading pixels back from in-memory device
 * contexts. A drawing test usually binds a CDraw to a device and a CDrawSetting with InitDraw,
 * then lets sample objects draw themselves through it. The setting supplies the background colour
 * that XOR drawing depends on, and the clip box decides what is drawn at all. Expected pixels are
 * worked out from the object's colour, the background and the drawing mode.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Samples.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/qsdraw/Draw.h"

using namespace qsdraw_test;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The application's table: ids are not positions.
CColorArray ApplicationColors(COLORREF background = kBlack) {
  CColorArray colors;
  colors.Add(CColorInfo(0, "Background", background));
  colors.Add(CColorInfo(5, "Wire", RGB(255, 0, 0)));
  colors.Add(CColorInfo(6, "Bus", RGB(0, 0, 255)));
  colors.Add(CColorInfo(7, "Highlight", RGB(0, 255, 0)));
  colors.Add(CColorInfo(8, "Junction", RGB(0, 255, 0)));
  // Id 4 sits at position 5, while id 5 sits at position 1, so a lookup that mixes up ids and
  // positions finds the wrong entry.
  colors.Add(CColorInfo(4, "Symbol outline box", RGB(192, 192, 192)));
  colors.Add(CColorInfo(9, "Cross hair", RGB(0, 0, 255)));
  colors.Add(CColorInfo(10, "Selection color", RGB(255, 255, 0)));
  colors.Add(CColorInfo(11, "Visible grid color", kWhite));
  return colors;
}

std::string OutPath(const char* name) {
  // Creating a directory that exists already is no error, so repeated runs can share the output
  // folder.
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  return std::string(VL_TEST_OUT_DIR) + "/" + name;
}

TEST(ColorArray, LooksUpByIdAndByPositionSeparately) {
  CColorArray colors = ApplicationColors();
  ASSERT_EQ(colors.GetColorCount(), 9);
  ASSERT_NE(colors.GetColorByID(5), nullptr);
  EXPECT_EQ(colors.GetColorByID(5)->GetDescription(), "Wire");
  EXPECT_EQ(colors.GetColorByID(5)->GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(colors.GetColorByIndex(5)->GetColorID(), 4);
  EXPECT_EQ(colors.GetColorByIndex(5)->GetDescription(), "Symbol outline box");
  EXPECT_EQ(colors.GetColorByID(1), nullptr);  // ids 1 to 3 are unused
  EXPECT_EQ(colors.GetColorByIndex(9), nullptr);
  EXPECT_EQ(colors.GetColorByIndex(-1), nullptr);
  // The lookup gives access to the stored entry itself: a change made through id 11 shows up at
  // position 8.
  colors.GetColorByID(11)->SetColor(RGB(1, 2, 3));
  EXPECT_EQ(colors.GetColorByIndex(8)->GetColor(), RGB(1, 2, 3));
  CColorInfo info;
  info.Set(42, "Other", RGB(9, 8, 7));
  // Add answers the position of the new entry; nine entries fill positions 0 to 8, so this one
  // gets 9.
  EXPECT_EQ(colors.Add(info), 9);
  info.SetColor(0);
  EXPECT_EQ(colors.GetColorByID(42)->GetColor(), RGB(9, 8, 7)) << "Add keeps a copy";
}

TEST(DrawSetting, KeepsItsOwnCopyAndAnswersThePreviousColour) {
  CColorArray colors = ApplicationColors();
  CDrawSetting setting;
  setting.SetColors(colors);
  colors.GetColorByID(5)->SetColor(0);
  EXPECT_EQ(setting.GetColorByID(5), RGB(255, 0, 0));
  EXPECT_EQ(setting.GetColorByID(10), RGB(255, 255, 0));
  // An id that is not in the table reads as black, not as an error.
  EXPECT_EQ(setting.GetColorByID(3), kBlack);
  EXPECT_EQ(setting.SetColorByID(0, RGB(7, 7, 7)), kBlack);
  EXPECT_EQ(setting.SetColorByID(0, kBlack), RGB(7, 7, 7));
  // Setting an unknown id answers black as its previous colour and stores the new one, so the next
  // read finds it.
  EXPECT_EQ(setting.SetColorByID(77, RGB(1, 1, 1)), kBlack);
  EXPECT_EQ(setting.GetColorByID(77), RGB(1, 1, 1));
}

// One rectangle with both expected answers: outline is for RectVisible, which asks about the
// edges, and inner is for RectInnerVisible, which asks about the area.
struct VisibleCase {
  const char* what;
  CRect rect;
  bool outline, inner;
};

TEST(Draw, RectVisibilityAgainstTheClipBox) {
  CDraw draw;
  // The corners are given in reverse; the clip box has to come back with left below right and top
  // below bottom.
  draw.SetClipRect(CRect(100, 100, 0, 0));
  EXPECT_EQ(draw.GetClipRect(), CRect(0, 0, 100, 100));
  // A rectangle enclosing the clip box has all four edges outside it, so only its inner area is
  // visible. The borders count as inside: touching just (100, 100), or running an edge along x =
  // 0, is enough for the outline.
  const VisibleCase cases[] = {
      {"inside", CRect(10, 10, 20, 20), true, true},
      {"outside", CRect(200, 200, 300, 300), false, false},
      {"outside to the left", CRect(-50, 10, -1, 20), false, false},
      {"enclosing the clip box", CRect(-50, -50, 150, 150), false, true},
      {"straddling an edge", CRect(-50, 50, 150, 150), true, true},
      {"touching a corner", CRect(100, 100, 200, 200), true, true},
      {"corners reversed", CRect(20, 20, 10, 10), true, true},
      {"enclosing, one edge on the border", CRect(0, -50, 150, 150), true, true},
  };
  for (const VisibleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CRect& r = c.rect;
    EXPECT_EQ(bool(draw.RectVisible(r.left, r.top, r.right, r.bottom)), c.outline);
    EXPECT_EQ(bool(draw.RectInnerVisible(r.left, r.top, r.right, r.bottom)), c.inner);
  }
}

TEST(Draw, LineVisibilityIsExactNotByBox) {
  CDraw draw;
  EXPECT_TRUE(draw.LineVisible(1000, 1000, 2000, 2000)) << "no clip box yet: all visible";
  draw.SetClipRect(CRect(0, 0, 100, 100));
  // Both ends lie outside, but the line follows x + y = 150 and so passes through (75, 75).
  EXPECT_TRUE(draw.LineVisible(150, 0, 0, 150));
  EXPECT_TRUE(draw.LineVisible(-10, 50, 110, 50));
  // Its box overlaps the clip box but the line passes beside it.
  EXPECT_FALSE(draw.LineVisible(60, -100, 200, 40));
  // The first segment follows y = x - 160 and reaches y = 0 only at x = 160; the second stays
  // right of x = 100. Neither enters the box.
  const POINT beside[] = {{60, -100}, {200, 40}, {300, 40}};
  EXPECT_FALSE(draw.PolyLineVisible(beside, 3));
  // One visible segment is enough: the second one ends inside, at (50, 50).
  const POINT through[] = {{60, -100}, {200, 40}, {50, 50}};
  EXPECT_TRUE(draw.PolyLineVisible(through, 3));
}

TEST(Draw, CheckClipBoxTakesTheDeviceClipBox) {
  CMemoryDC dc(200, 100);
  CDrawSetting setting;
  CDraw draw;
  draw.InitDraw(&dc, &setting);
  dc.IntersectClipRect(10, 20, 60, 70);
  draw.CheckClipBox();
  const CRect clip = draw.GetClipRect();
  // The device's right and bottom edges are exclusive, so the last pixel column is 59. The checks
  // accept either 59 or 60 for the right edge.
  EXPECT_LE(clip.left, 10);
  EXPECT_LE(clip.top, 20);
  EXPECT_GE(clip.right, 59);
  EXPECT_GE(clip.bottom, 69);
  EXPECT_LE(clip.right, 60);
  // This rectangle lies within the 200 by 100 device but outside the narrowed clip region, so the
  // answer shows that the region was taken, not the device size.
  EXPECT_FALSE(draw.RectInnerVisible(100, 80, 150, 90));
}

TEST(Draw, XorDrawingShowsTheObjectColourOverTheBackgroundAndTwiceRestores) {
  const COLORREF background = RGB(0, 0, 128);
  const COLORREF other = RGB(10, 200, 30);
  CMemoryDC dc(60, 60, VL_MEASURE_DPI, VL_MEASURE_DPI, background);
  // The right half gets another colour, so one line at y = 20 crosses both the known background
  // and a foreign one.
  dc.FillSolidRect(30, 0, 30, 60, other);
  CDrawSetting setting;
  // The table's background must equal the colour the device was filled with: the XOR pen is the
  // object's colour combined with it, and only over that colour does the object's own colour
  // appear.
  setting.SetColors(ApplicationColors(background));
  CDraw draw;
  draw.InitDraw(&dc, &setting);
  auto line = MakeLine(5, 20, 55, 20, 1, RGB(255, 0, 0));

  // SetXorMode answers the mode that was set before, hence false here and true when it is switched
  // off below.
  EXPECT_FALSE(draw.SetXorMode(TRUE));
  EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
  line->Draw(draw, 0);
  EXPECT_EQ(dc.GetDevicePixel(10, 20), RGB(255, 0, 0));
  // The pen is (255, 0, 0) ^ (0, 0, 128) = (255, 0, 128). Over (10, 200, 30) that gives (245, 200,
  // 158), neither the object's colour nor the one beneath.
  EXPECT_EQ(dc.GetDevicePixel(40, 20), (RGB(255, 0, 0) ^ background ^ other) & 0xFFFFFF);
  EXPECT_EQ(dc.GetDevicePixel(10, 30), background);
  line->Draw(draw, 0);
  EXPECT_EQ(dc.GetDevicePixel(10, 20), background);
  EXPECT_EQ(dc.GetDevicePixel(40, 20), other);
  EXPECT_TRUE(draw.SetXorMode(FALSE));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);

  // A ghost is the same XOR drawing, and leaves the mode as it found it.
  line->DrawGhost(draw);
  EXPECT_EQ(dc.GetDevicePixel(10, 20), RGB(255, 0, 0));
  EXPECT_FALSE(draw.IsXorMode());
  line->DrawGhost(draw);
  EXPECT_EQ(dc.GetDevicePixel(10, 20), background);
}

TEST(Draw, DeviceColourFollowsXorAndNoColourModes) {
  CDrawSetting setting;
  setting.SetColors(ApplicationColors(RGB(0, 0, 128)));
  CDraw draw;
  // Device colours depend on the setting and the modes alone, so no device is needed here.
  draw.InitDraw(nullptr, &setting);
  const COLORREF red = RGB(255, 0, 0);
  EXPECT_EQ(draw.GetDeviceColor(red), red);
  draw.SetXorMode(TRUE);
  EXPECT_EQ(draw.GetDeviceColor(red), RGB(255, 0, 128));
  draw.SetNoColor(TRUE);
  // Without colour, red becomes black, and the XOR pen is black ^ white = white, which turns white
  // paper black.
  EXPECT_EQ(draw.GetDeviceColor(red), kWhite) << "black over white paper";
  draw.SetXorMode(FALSE);
  EXPECT_EQ(draw.GetDeviceColor(red), kBlack);
}

TEST(Draw, EndDrawRestoresTheDeviceAndIsSafeTwice) {
  CMemoryDC dc(20, 20);
  // The pen and text colour differ from what is set through draw later, so a missing restore shows
  // in the checks at the end.
  CPen before(PS_SOLID, 1, RGB(1, 2, 3));
  dc.SelectObject(&before);
  dc.SetTextColor(RGB(4, 5, 6));
  CDrawSetting setting;
  {
    CDraw draw;
    draw.InitDraw(&dc, &setting);
    draw.SelectPen(PS_DASH, 3, RGB(200, 0, 0));
    draw.SelectBrush(RGB(0, 200, 0));
    draw.SetTextColor(RGB(9, 9, 9));
    draw.SetXorMode(TRUE);
    EXPECT_EQ(draw.GetDC(), &dc);
    draw.EndDraw();
    EXPECT_EQ(draw.GetDC(), nullptr);
    EXPECT_FALSE(draw.IsXorMode());
    draw.EndDraw();
  }  // and the destructor once more
  EXPECT_EQ(dc.GetCurrentPen(), &before);
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
}

TEST(Draw, TransformedDrawingLeavesTheObjectWhereItIs) {
  CMemoryDC dc(100, 100);
  CDrawSetting setting;
  CDraw draw;
  draw.InitDraw(&dc, &setting);
  auto line = MakeLine(10, 10, 30, 10, 1, kBlack);
  const auto before = line->CloneOwned();
  // (x, y) -> (-y, x), then moved by (50, 50): from (40, 60) to (40, 80).
  line->Draw(draw, 0, CPoint(0, 0), CPoint(50, 50), 1);
  // (40, 70) is the middle of the turned and moved line; (20, 10), the middle of the line as
  // stored, must stay blank.
  EXPECT_EQ(dc.GetDevicePixel(40, 70), kBlack);
  EXPECT_EQ(dc.GetDevicePixel(20, 10), kWhite);
  EXPECT_TRUE(line->IsEqual(*before));

  // The rubber band draws the last point where the pointer is.
  line->Draw(draw, CPoint(10, 90));
  // With its last point at (10, 90) the line runs straight down from (10, 10), so its middle is
  // (10, 50).
  EXPECT_EQ(dc.GetDevicePixel(10, 50), kBlack);
  EXPECT_TRUE(line->IsEqual(*before));
}

TEST(Draw, EveryPrimitiveDrawsIntoAPicture) {
  const int cell = 160;
  const std::vector<Sample> samples = AllSamples();
  // Four columns by two rows give one cell for each of the eight samples; more samples would need
  // a larger device.
  CMemoryDC dc(cell * 4, cell * 2);
  CDrawSetting setting;
  setting.SetColors(ApplicationColors(kWhite));
  CDraw draw;
  draw.InitDraw(&dc, &setting);
  draw.CheckClipBox();
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(samples[i].className);
    auto object = samples[i].make();
    const CRect box = object->GetBBoxObject(FALSE);
    // Centre each sample in its cell.
    const int dx = int(i % 4) * cell + cell / 2 - (box.left + box.right) / 2;
    // Sample 6 belongs in column 2, row 1, whose centre is (400, 240). A box from (0, 0) to (60,
    // 50) has its centre at (30, 25) and moves by (370, 215).
    const int dy = int(i / 4) * cell + cell / 2 - (box.top + box.bottom) / 2;
    object->ChangeObject(dx, dy);
    object->Draw(draw, 0);
    // Somewhere on the drawn outline a pixel has the line colour.
    std::vector<POINT> probes;
    // The box is read again because ChangeObject has moved the object.
    const CRect moved = object->GetBBoxObject(FALSE);
    for (int y = moved.top; y <= moved.bottom; ++y)
      for (int x = moved.left; x <= moved.right; ++x)
        if (dc.GetDevicePixel(x, y) == object->GetLineColor()) probes.push_back({x, y});
    EXPECT_FALSE(probes.empty());
    const CRect withPen = object->GetBBoxObject(TRUE);
    // Two pixels beyond the corner of the box that includes the pen width, nothing may have been
    // drawn.
    EXPECT_EQ(dc.GetDevicePixel(withPen.left - 2, withPen.top - 2), kWhite)
        << "drawn outside its own box";
  }
  EXPECT_TRUE(dc.SaveImagePng(OutPath("qsdraw_primitives.png").c_str()));

  // The filled rectangle (cell 2) is filled; the open box (cell 7) is not.
  EXPECT_EQ(dc.GetDevicePixel(2 * cell + cell / 2, cell / 2), RGB(0, 200, 0));
  EXPECT_EQ(dc.GetDevicePixel(3 * cell + cell / 2, cell + cell / 2), kWhite);
}

TEST(Draw, CullsWhatLiesOutsideTheClipBox) {
  CMemoryDC dc(100, 100);
  CDrawSetting setting;
  CDraw draw;
  draw.InitDraw(&dc, &setting);
  draw.SetClipRect(CRect(0, 0, 40, 40));
  // The line lies wholly outside the first clip box and inside the second. Drawing the same object
  // under both shows that the blank pixel comes from the clip box and not from the line itself.
  auto line = MakeLine(60, 60, 90, 90, 1, kBlack);
  line->Draw(draw, 0);
  EXPECT_EQ(dc.GetDevicePixel(75, 75), kWhite);
  draw.SetClipRect(CRect(50, 50, 100, 100));
  line->Draw(draw, 0);
  EXPECT_EQ(dc.GetDevicePixel(75, 75), kBlack);
}

}  // namespace

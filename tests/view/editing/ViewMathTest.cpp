// The view's arithmetic: screen mapping, snapping, origin limits and
// alignment, zoom steps, click priority and pan dead zone.
#include <gtest/gtest.h>

#include "view/ViewMath.h"

namespace {

using namespace viewmath;

// Checks the view's integer arithmetic as plain functions, with tables of inputs and expected
// results and no window or sheet. The mapping underlies much of it: 500 sheet units take
// ViewportExtent pixels, a number rounded to a multiple of five. Fitting a box depends on that
// rounding, and alignment relies on the reduced ratio of the two extents. The remaining tests fix
// limits, rounding directions and tie rules where one step more or less changes the result.
TEST(ViewMath, ViewportExtentRoundsToFivePixels) {
  struct Case { const char* name; int dpi, zoom, pixels; };
  // The switch lies between 96 and 97: 96 falls to 95, while 97 rises to 100 although 95 is
  // nearer.
  const Case cases[] = {
      {"96 dpi rounds down", 96, 100, 95},
      {"97 dpi rounds up", 97, 100, 100},
      {"zoom 25", 96, 25, 25},
      {"zoom 521 gives a unit a pixel", 96, 521, 500},
      {"zoom 6", 96, 6, 5},
      {"zoom 1500", 96, 1500, 1440},
  };
  for (const Case& c : cases) EXPECT_EQ(ViewportExtent(c.dpi, c.zoom), c.pixels) << c.name;
}

TEST(ViewMath, SnapRoundsHalfAwayFromZeroFromTheFrameCorner) {
  struct Case { const char* name; int c, origin, step, expected; };
  // Snapping works on the distance from the corner and adds the corner back: 0 with corner 3 is
  // -3, which snaps to -5 and gives -2.
  const Case cases[] = {
      {"-12 idle", -12, 0, 5, -10}, {"-13 idle", -13, 0, 5, -15},
      {"12 idle", 12, 0, 5, 10},    {"13 idle", 13, 0, 5, 15},
      {"action grid up", 13, 0, 25, 25}, {"action grid down", 12, 0, 25, 0},
      {"action half away", -13, 0, 25, -25}, {"fine", 13, 0, 1, 13},
      {"relative to corner", 13, 3, 5, 13}, {"corner below", -2, 3, 5, -2},
      {"corner half", 0, 3, 5, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(Snap(c.c, c.origin, c.step), c.expected) << c.name;
}

TEST(ViewMath, AlignmentReducesExtentsAndRoundsToAPixel) {
  int w = 500, v = 95;
  // Dividing both by 5 shows that 100 units are exactly 19 pixels, so a coordinate aligned to 100
  // falls on a whole pixel.
  ReduceExtents(w, v);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(v, 19);
  int w2 = 500, v2 = 0;  // a zero extent leaves the pair
  ReduceExtents(w2, v2);
  EXPECT_EQ(w2, 500);
  EXPECT_EQ(v2, 0);
  struct Case { int c, r, expected; };
  const Case cases[] = {{149, 100, 100}, {150, 100, 200}, {-150, 100, -200},
                        {-149, 100, -100}, {0, 100, 0}, {7, 1, 7}};
  for (const Case& c : cases) EXPECT_EQ(AlignCoord(c.c, c.r), c.expected) << c.c;
  // Adding half a step before dividing would give 2147483650, past the largest int, 2147483647.
  // The value is already a multiple of 100 and must come back unchanged.
  EXPECT_EQ(AlignCoord(2147483600, 100), 2147483600);  // no overflow
}

TEST(ViewMath, OriginStopsOneFrameBeyondTheSheet) {
  // A 5246 x 3534 sheet in a client 1000 x 800 units wide.
  const CPoint far = ClampOrigin(CPoint(100000, 100000), 5246, 3534, 1000, 800);
  // The right edge may reach 7869, so the left edge stops at 6869.
  EXPECT_EQ(far.x, 5246 / 2 - 1000 + 5246);
  EXPECT_EQ(far.y, 3534 + 3534 / 2);
  const CPoint low = ClampOrigin(CPoint(-100000, -100000), 5246, 3534, 1000, 800);
  EXPECT_EQ(low.x, -5246 - 5246 / 2);
  // The origin is the top edge and y grows upwards, so the lower limit leaves room for the
  // client's 800 units: 800 - 5301 = -4501.
  EXPECT_EQ(low.y, 800 - 3534 / 2 - 3534);
  // A client wider than three sheets has the coordinate range as limit.
  const CPoint wide = ClampOrigin(CPoint(40000, 40000), 100, 100, 20000, 20000);
  EXPECT_EQ(wide.x, 32767 - 20000);
  EXPECT_EQ(wide.y, 31767);
}

TEST(ViewMath, ZoomForBox) {
  struct Case { const char* name; int w, h, cx, cy, zoom; };
  // A box of no size takes the highest zoom and a client of no size the lowest, so neither leads
  // to a division by zero.
  const Case cases[] = {
      {"zero box", 0, 0, 800, 600, 1500},
      {"no client", 1000, 1000, 0, 0, 6},
      {"one inch in 96 pixels", 500, 500, 96, 96, 10000 / 100},
      // 50 would map 1000 units to 100 pixels in a 96-pixel client.
      {"height decides", 500, 1000, 96, 96, 48},
      {"huge box", 1000000, 10, 100, 100, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoomForBox(c.w, c.h, c.cx, c.cy, 96, 96), c.zoom) << c.name;
}

// A sheet with its margin mapped at the chosen zoom lies inside the client on
// both axes, and the zoom is close to the largest that does.
TEST(ViewMath, ZoomForBoxFitsTheWholeBox) {
  struct Case { const char* name; int w, h, cx, cy; };
  // In the first case the height allows 950 * 500 / 4335, about 109 pixels per 500 units, and the
  // width about 158, so the height decides.
  const Case cases[] = {
      {"wide maximised window, height decides", 6045, 4335, 1920, 950},
      {"tall window, width decides", 6045, 4335, 780, 1400},
      {"large sheet in a wide window", 17000, 11200, 1920, 1000},
  };
  for (const Case& c : cases) {
    const int zoom = ZoomForBox(c.w, c.h, c.cx, c.cy, 96, 96);
    const long long ext = ViewportExtent(96, zoom);
    EXPECT_LE(c.w * ext, c.cx * 500LL) << c.name << " zoom " << zoom;
    EXPECT_LE(c.h * ext, c.cy * 500LL) << c.name << " zoom " << zoom;
    // Seven percent more zoom must overflow at least one axis; the slack covers the rounding of
    // the extent to five pixels.
    const long long larger = ViewportExtent(96, zoom * 107 / 100);
    EXPECT_TRUE(c.w * larger > c.cx * 500LL || c.h * larger > c.cy * 500LL) << c.name;
  }
}

TEST(ViewMath, ZoomChainsAndWheel) {
  int z = 100;
  std::vector<int> ups;
  // Each result is fed back as the next input, so the list shows the whole chain and that it stays
  // at the limit.
  for (int i = 0; i < 5; ++i) ups.push_back(z = ZoomIn(z));
  EXPECT_EQ(ups, (std::vector<int>{200, 400, 800, 800, 800}));
  z = 100;
  std::vector<int> downs;
  for (int i = 0; i < 6; ++i) downs.push_back(z = ZoomOut(z));
  EXPECT_EQ(downs, (std::vector<int>{50, 25, 12, 6, 6, 6}));
  EXPECT_EQ(ZoomOut(13), 6);
  struct Case { int zoom, delta, expected; };
  // The upper limit is tested before the step, not after: 700 may pass 800 and reach 875, but 800
  // and 1300 stay where they are.
  const Case wheel[] = {{700, 120, 875}, {1400, -120, 1120}, {800, 120, 800},
                        {10, -120, 10}, {14, -120, 11}, {1300, 120, 1300}, {8, 120, 10}};
  for (const Case& c : wheel) EXPECT_EQ(WheelZoom(c.zoom, c.delta), c.expected) << c.zoom;
}

TEST(ViewMath, ClickPriority) {
  enum { None = 0, Part = 1, Wire = 2, Bus = 3, Pin = 4, Rect = 10 };
  struct Case { const char* name; int best, candidate; BOOL keeps; };
  // TRUE keeps the object found so far, FALSE lets the candidate replace it. With None as best,
  // TRUE means the candidate is not accepted at all.
  const Case cases[] = {
      {"wire over part", Part, Wire, FALSE},   {"part after wire", Wire, Part, TRUE},
      {"pin never first", None, Pin, TRUE},    {"part over pin", Pin, Part, FALSE},
      {"bus yields to wire", Bus, Wire, FALSE}, {"bus keeps over part", Bus, Part, TRUE},
      {"equals keep the earlier", Part, Part, TRUE},
      {"rectangle keeps over rectangle", Rect, Rect, TRUE},
      {"type 40 counts as plain", None, 40, TRUE},
      {"plain best yields to a part", 77, Part, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepsBest(c.best, c.candidate), c.keeps) << c.name;
}

TEST(ViewMath, PanDeadZoneMoveDistanceAndOrientation) {
  EXPECT_EQ(PanDeadZone(15), 0);
  EXPECT_EQ(PanDeadZone(20), 0);
  // The dead zone is subtracted, not just skipped, so panning starts slowly: 25 - 20 = 5.
  EXPECT_EQ(PanDeadZone(25), 5);
  EXPECT_EQ(PanDeadZone(-25), -5);
  EXPECT_EQ(PanCursorIndex(0, 0), 0);
  EXPECT_EQ(PanCursorIndex(5, -5), 6);
  EXPECT_FALSE(PastMoveDistance(CPoint(0, 0), CPoint(25, 0), 25));
  EXPECT_TRUE(PastMoveDistance(CPoint(0, 0), CPoint(26, 0), 25));
  // Neither axis passes 25 here, but the straight distance does: 18 * 18 * 2 = 648 against 625.
  EXPECT_TRUE(PastMoveDistance(CPoint(0, 0), CPoint(18, 18), 25));
  for (int o = 0; o < 8; ++o) {
    EXPECT_EQ(Rotated(Rotated(Rotated(Rotated(o)))), o);
    EXPECT_EQ(Mirrored(Mirrored(o)), o);
    // Rotation leaves bit 4 alone, so orientations 0 to 3 and 4 to 7 never mix by turning.
    EXPECT_EQ(Rotated(o) & 4, o & 4);
  }
}

}  // namespace

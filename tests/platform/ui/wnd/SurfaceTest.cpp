// The backing surface: what is drawn stays, paints come once for what was
// invalidated, scrolling repaints only what it uncovers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/GdiObject.h"
#include "platform/ui/TestDriver.h"
#include "tests/platform/ui/wnd/WndFixture.h"

namespace {

// Gives each test a shown window of 200 by 150 whose first paint is over.
class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTestWindow(m_wnd, CS_DBLCLKS));
    vltest::Show(&m_wnd);
    vltest::PumpUntilIdle();
    // The first paint was recorded while pumping; it is cleared here so that tests count only the
    // paints and erases they cause.
    m_wnd.paints.clear();
    m_wnd.erases = 0;
  }
  void TearDown() override { m_wnd.DestroyWindow(); }
  // Copies the whole surface, so two calls can be compared pixel by pixel. The size is checked on
  // each call.
  std::vector<DWORD> Pixels() {
    std::vector<DWORD> px;
    int w = 0, h = 0;
    EXPECT_TRUE(vltest::ReadSurface(&m_wnd, px, w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    return px;
  }
  CRecordingWnd m_wnd;
};

TEST_F(SurfaceTest, TheFirstPaintCoversTheClientArea) {
  // The fixture's window has already been painted, so the first paint needs a window of its own.
  CRecordingWnd fresh;
  ASSERT_TRUE(CreateTestWindow(fresh, 0));
  // Must be set before pumping, since that is when the paint runs and uses the colour.
  fresh.paintColor = RGB(0, 0, 255);
  vltest::PumpUntilIdle();
  ASSERT_EQ(fresh.paints.size(), 1u);
  EXPECT_EQ(fresh.paints[0], CRect(0, 0, 200, 150));
  // (199, 149) is the last pixel of the client area. PixelAt gives red in the high byte, unlike
  // RGB(), so blue reads as 0x0000FF.
  EXPECT_EQ(vltest::PixelAt(&fresh, 199, 149), 0x0000FFu);
  fresh.DestroyWindow();
}

TEST_F(SurfaceTest, XorDrawnTwiceRestoresEveryByte) {
  {
    CClientDC dc(&m_wnd);
    // Filling only the left half makes the lines cross two different backgrounds.
    dc.FillSolidRect(CRect(0, 0, 100, 150), RGB(12, 200, 77));
  }
  const std::vector<DWORD> before = Pixels();
  // Applying the same pen by XOR twice gives back the old value, as (d ^ p) ^ p = d. Both passes
  // must therefore draw exactly the same figures.
  for (int pass = 0; pass < 2; ++pass) {
    CClientDC dc(&m_wnd);
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 75);
    dc.LineTo(200, 75);
    dc.MoveTo(100, 0);
    dc.LineTo(100, 150);
    dc.Rectangle(20, 20, 180, 130);
    // The pen is declared after the dc and so is destroyed first; it must be deselected before
    // that.
    dc.SelectObject(old);
    if (pass == 0) EXPECT_NE(Pixels(), before) << "the cross hair shows";
  }
  EXPECT_EQ(Pixels(), before);
  EXPECT_TRUE(m_wnd.paints.empty()) << "drawing outside a paint asks no paint";
}

TEST_F(SurfaceTest, TwoInvalidationsGiveOnePaintOfTheirUnion) {
  // FALSE asks for no erase, which is why erases stays 0. The union takes the outermost edges of
  // both: left 10, top 10, right 60, bottom 70.
  m_wnd.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
  m_wnd.InvalidateRect(CRect(50, 40, 60, 70), FALSE);
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_wnd.paints.size(), 1u);
  EXPECT_EQ(m_wnd.paints[0], CRect(10, 10, 60, 70));
  EXPECT_EQ(m_wnd.erases, 0);

  m_wnd.paints.clear();
  m_wnd.Invalidate(TRUE);
  // Paints without waiting for the message loop, so the paint is counted before any pumping, and
  // pumping afterwards must find nothing to do.
  m_wnd.UpdateWindow();
  ASSERT_EQ(m_wnd.paints.size(), 1u) << "UpdateWindow paints at once";
  EXPECT_EQ(m_wnd.erases, 1);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_wnd.paints.size(), 1u) << "nothing left to paint";
}

TEST_F(SurfaceTest, ScrollWindowMovesThePixelsAndRepaintsOnlyTheStrip) {
  {
    CClientDC dc(&m_wnd);
    // A red row one pixel high, at y = 5, serves as a mark to follow through the scroll.
    dc.FillSolidRect(CRect(0, 5, 200, 6), RGB(255, 0, 0));
  }
  // The new colour tells freshly painted pixels from those that were only moved.
  m_wnd.paintColor = RGB(0, 0, 255);
  // Scrolling down by 10 uncovers rows 0 to 9 and takes the red row from y = 5 to y = 15.
  m_wnd.ScrollWindow(0, 10);
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_wnd.paints.size(), 1u);
  EXPECT_EQ(m_wnd.paints[0], CRect(0, 0, 200, 10));
  EXPECT_EQ(vltest::PixelAt(&m_wnd, 50, 15), 0xFF0000u) << "the red row moved down";
  EXPECT_EQ(vltest::PixelAt(&m_wnd, 50, 5), 0x0000FFu) << "the strip was painted";
  EXPECT_EQ(vltest::PixelAt(&m_wnd, 50, 60), 0xFFFFFFu) << "the rest was not";

  m_wnd.paints.clear();
  // A negative distance moves the picture left and uncovers the last 30 columns, 170 to 199.
  m_wnd.ScrollWindow(-30, 0);
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_wnd.paints.size(), 1u);
  EXPECT_EQ(m_wnd.paints[0], CRect(170, 0, 200, 150));
}

TEST_F(SurfaceTest, ScrollBarsTakeTheirRoomAndKeepThirtyTwoBitPositions) {
  CRecordingWnd wnd;
  ASSERT_TRUE(CreateTestWindow(wnd, 0, WS_OVERLAPPED | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL));
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range and position are far above 65535, so a position cut to 16 bits would fail the check
  // below.
  si.nMax = 3000000;
  si.nPage = 1000;
  si.nPos = 2500000;
  wnd.SetScrollInfo(SB_VERT, &si);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 2500000);
  CRect client;
  wnd.GetClientRect(&client);
  // The vertical bar is taken out of the client width, which would be 200 without it.
  EXPECT_EQ(client.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  // A range with nothing to scroll hides the bar.
  wnd.SetScrollRange(SB_HORZ, 0, 0);
  wnd.GetClientRect(&client);
  EXPECT_EQ(client.Height(), 150);
  // The last position that still shows a full page: 3000000 - 1000 + 1 = 2999001. A larger
  // position is cut back to it.
  EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 3000000 - 1000 + 1);
  wnd.SetScrollPos(SB_VERT, 99999999);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 3000000 - 1000 + 1) << "kept inside the range";
  wnd.DestroyWindow();
}

TEST_F(SurfaceTest, SavedPictureShowsWhatWasDrawn) {
  {
    CClientDC dc(&m_wnd);
    dc.FillSolidRect(CRect(20, 20, 120, 80), RGB(0, 128, 0));
  }
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/wnd-surface.png";
  // The directory must exist before the picture is written; with -p one that is already there is
  // no error.
  std::system((std::string("mkdir -p ") + VL_TEST_OUT_DIR).c_str());
  EXPECT_TRUE(vltest::SaveWindowPng(&m_wnd, path.c_str()));
}

}  // namespace

namespace {

TEST(RegionTest, CombinedRegionsAndTheirPaint) {
  struct Case {
    const char* name;
    CRect a, b;
    int mode;
    // The kind is what CombineRgn returns: empty, a single rectangle, or more than one. Touching
    // rectangles can merge, so {0, 0, 10, 10} and {10, 0, 30, 10} make one simple region.
    int kind;
    CRect box;
  };
  const Case cases[] = {
      {"union side by side", {0, 0, 10, 10}, {10, 0, 30, 10}, RGN_OR, SIMPLEREGION, {0, 0, 30, 10}},
      {"union apart", {0, 0, 10, 10}, {50, 40, 60, 70}, RGN_OR, COMPLEXREGION, {0, 0, 60, 70}},
      {"union inside", {0, 0, 40, 40}, {5, 5, 10, 10}, RGN_OR, SIMPLEREGION, {0, 0, 40, 40}},
      {"intersection", {0, 0, 20, 20}, {10, 10, 30, 30}, RGN_AND, SIMPLEREGION, {10, 10, 20, 20}},
      {"no intersection", {0, 0, 5, 5}, {10, 10, 30, 30}, RGN_AND, NULLREGION, {0, 0, 0, 0}},
      {"difference of a band", {0, 0, 20, 20}, {0, 0, 20, 5}, RGN_DIFF, SIMPLEREGION, {0, 5, 20, 20}},
      {"difference of a hole", {0, 0, 20, 20}, {5, 5, 10, 10}, RGN_DIFF, COMPLEXREGION, {0, 0, 20, 20}},
      {"difference of all", {5, 5, 10, 10}, {0, 0, 20, 20}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},
      {"exclusive or of overlapping", {0, 0, 20, 20}, {10, 10, 30, 30}, RGN_XOR, COMPLEXREGION,
       {0, 0, 30, 30}},
      {"exclusive or of equal", {0, 0, 20, 20}, {0, 0, 20, 20}, RGN_XOR, NULLREGION, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CRgn a, b, out;
    a.CreateRectRgnIndirect(&c.a);
    b.CreateRectRgnIndirect(&c.b);
    EXPECT_EQ(out.CombineRgn(&a, &b, c.mode), c.kind) << c.name;
    CRect box;
    out.GetRgnBox(&box);
    // For an empty region the kind alone counts, and its box is not compared.
    if (c.kind != NULLREGION) EXPECT_EQ(box, c.box) << c.name;
  }

  // A hole stays a hole: the region is what is left, not the box around it.
  CRgn square, hole, ring;
  square.CreateRectRgn(0, 0, 30, 30);
  hole.CreateRectRgn(10, 10, 20, 20);
  ASSERT_EQ(ring.CombineRgn(&square, &hole, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(ring.PtInRegion(5, 15));
  EXPECT_FALSE(ring.PtInRegion(15, 15));
  // The first rectangle lies wholly in the hole. The second spans x from 5 to 12, so its part left
  // of x = 10 touches the ring.
  const CRect inHole(12, 12, 18, 18), acrossEdge(5, 12, 12, 18);
  EXPECT_FALSE(ring.RectInRegion(&inHole));
  EXPECT_TRUE(ring.RectInRegion(&acrossEdge));
  int area = 0;
  // The sum is right only if the rectangles don't overlap and leave the hole out: 900 - 100 = 800.
  for (const CRect& r : ring.GetRects()) area += r.Width() * r.Height();
  EXPECT_EQ(area, 30 * 30 - 10 * 10);

  CRecordingWnd wnd;
  ASSERT_TRUE(CreateTestWindow(wnd, 0));
  vltest::PumpUntilIdle();
  // The first paint is dropped, so that the one counted below comes from InvalidateRgn.
  wnd.paints.clear();
  wnd.paintColor = RGB(255, 0, 0);
  CRgn one, two, both;
  one.CreateRectRgn(10, 10, 20, 20);
  two.CreateRectRgn(30, 10, 40, 20);
  both.CombineRgn(&one, &two, RGN_OR);
  wnd.InvalidateRgn(&both, TRUE);
  vltest::PumpUntilIdle();
  // One paint for the box around both, reaching only the two parts.
  ASSERT_EQ(wnd.paints.size(), 1u);
  EXPECT_EQ(wnd.paints[0], CRect(10, 10, 40, 20));
  EXPECT_EQ(vltest::PixelAt(&wnd, 15, 15), vltest::PixelAt(&wnd, 35, 15));
  // (25, 15) lies inside the paint's box but in neither square, so it must keep its old colour:
  // painting is clipped to the region.
  EXPECT_NE(vltest::PixelAt(&wnd, 25, 15), vltest::PixelAt(&wnd, 15, 15)) << "the gap is not painted";
  wnd.DestroyWindow();
}

}  // namespace

// The rectangle tracker: hit-testing, drawing and the tracking loop driven
// by the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/MemoryDC.h"
#include "platform/ui/RectTracker.h"
#include "platform/ui/TestDriver.h"
#include "tests/platform/ui/wnd/WndFixture.h"

namespace {

// The box of every pixel that is not white.
CRect InkBox(const CMemoryDC& dc) {
  // The box starts inside out, with left at the width and right at 0, so the first inked pixel
  // sets all four sides through min and max.
  CRect box(dc.GetWidth(), dc.GetHeight(), 0, 0);
  for (int y = 0; y < dc.GetHeight(); ++y)
    for (int x = 0; x < dc.GetWidth(); ++x)
      if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255)) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        // Right and bottom lie one past the last inked pixel: a lone pixel at (5, 7) gives (5, 7,
        // 6, 8).
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  // With no ink at all the box is still inside out, and an empty rectangle goes back in its place.
  return box.left < box.right ? box : CRect();
}

// A window that plays a script of input from a timer, while a tracking loop
// runs in it.
class ScriptedWnd : public CRecordingWnd {
 public:
  std::function<void()> script;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // 77 is the timer that TrackerDrag::Track sets; other timers go on to the recording base
    // class.
    if (message == WM_TIMER && wParam == 77) {
      // A window timer repeats, so it is stopped before the script is played; otherwise the script
      // could run a second time.
      KillTimer(77);
      if (script) script();
      return 0;
    }
    return CRecordingWnd::WindowProc(message, wParam, lParam);
  }
};

// A point in a handle of the resizeInside style also lies in the rectangle, so (101, 101) has two
// possible answers and the handle must win. With solidLine alone the same point is hitMiddle.
TEST(RectTracker, HitTestFindsHandlesBeforeTheMiddle) {
  struct Case {
    const char* name;
    UINT style;
    CPoint point;
    int hit;
  };
  // The side handles sit around x = 150 and y = 130; the point (130, 120) of "the middle" keeps
  // clear of them all.
  const CRect r(100, 100, 200, 160);  // handles 6 pixels
  const Case cases[] = {
      {"inside top left corner", CRectTracker::resizeInside, {101, 101}, CRectTracker::hitTopLeft},
      {"inside bottom right corner", CRectTracker::resizeInside, {198, 158},
       CRectTracker::hitBottomRight},
      {"inside top right corner", CRectTracker::resizeInside, {197, 102}, CRectTracker::hitTopRight},
      {"inside bottom left corner", CRectTracker::resizeInside, {100, 155},
       CRectTracker::hitBottomLeft},
      {"top side's middle", CRectTracker::resizeInside, {150, 102}, CRectTracker::hitTop},
      {"right side's middle", CRectTracker::resizeInside, {197, 130}, CRectTracker::hitRight},
      {"bottom side's middle", CRectTracker::resizeInside, {150, 157}, CRectTracker::hitBottom},
      {"left side's middle", CRectTracker::resizeInside, {101, 130}, CRectTracker::hitLeft},
      {"the middle", CRectTracker::resizeInside, {130, 120}, CRectTracker::hitMiddle},
      {"outside", CRectTracker::resizeInside, {99, 99}, CRectTracker::hitNothing},
      {"outside handle beyond the corner", CRectTracker::resizeOutside, {96, 96},
       CRectTracker::hitTopLeft},
      {"outside handle beyond the right side", CRectTracker::resizeOutside, {203, 130},
       CRectTracker::hitRight},
      {"no handles without a resize style", CRectTracker::solidLine, {101, 101},
       CRectTracker::hitMiddle},
      {"without handles outside is nothing", CRectTracker::solidLine, {96, 96},
       CRectTracker::hitNothing},
  };
  for (const Case& c : cases) {
    CRectTracker t(&r, c.style);
    EXPECT_EQ(t.HitTest(c.point), c.hit) << c.name;
  }
  // A rectangle given inverted hits the same.
  CRectTracker inverted(CRect(200, 160, 100, 100), CRectTracker::resizeInside);
  // (101, 101) is next to the corner that was passed as right and bottom, yet the answer names the
  // corner as it lies on the screen.
  EXPECT_EQ(inverted.HitTest(CPoint(101, 101)), CRectTracker::hitTopLeft);
}

// Draws each style on a blank surface and compares the ink with what GetTrueRect promises. Only
// containment is asked: the true rectangle may be larger than the ink.
TEST(RectTracker, TrueRectHoldsEverythingDrawn) {
  struct Case {
    const char* name;
    UINT style;
  };
  for (const Case c : {Case{"solid inside handles", CRectTracker::solidLine | CRectTracker::resizeInside},
                       Case{"dotted outside handles", CRectTracker::dottedLine | CRectTracker::resizeOutside},
                       Case{"hatched border", CRectTracker::hatchedBorder | CRectTracker::resizeOutside},
                       Case{"hatched inside", CRectTracker::hatchInside | CRectTracker::solidLine}}) {
    // At least 20 pixels stay free on every side of the 100 by 100 surface, so that handles and
    // borders outside the rectangle still land on it and are measured.
    const CRect r(20, 20, 60, 50);
    CRectTracker t(&r, c.style);
    CMemoryDC dc(100, 100);
    t.Draw(&dc);
    CRect truth;
    t.GetTrueRect(&truth);
    const CRect ink = InkBox(dc);
    EXPECT_FALSE(ink.IsRectEmpty()) << c.name;
    EXPECT_TRUE(ink.left >= truth.left && ink.top >= truth.top && ink.right <= truth.right &&
                ink.bottom <= truth.bottom)
        << c.name;
    // For outside handles, (18, 18) is two pixels beyond the top left corner, where the corner's
    // handle must have made it black.
    if (c.style & CRectTracker::resizeOutside)
      EXPECT_EQ(dc.GetDevicePixel(r.left - 2, r.top - 2), RGB(0, 0, 0)) << c.name << ": handle";
  }
}

// Gives each drag a shown window that has gone idle, so that the script's input meets a window
// with its first paint behind it.
class TrackerDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTestWindow(wnd, 0));
    vltest::Show(&wnd);
    vltest::PumpUntilIdle(200);
  }
  // Tracks from `from`, with script run once the loop is running.
  BOOL Track(CRectTracker& t, CPoint from, std::function<void()> script,
             BOOL allowInvert = FALSE) {
    // Script and timer must be in place before the call below, which returns only when the drag is
    // over. The timer then fires inside the tracker's own loop. Lambdas may capture the caller's
    // locals by reference, since those outlive the loop.
    wnd.script = std::move(script);
    wnd.SetTimer(77, 10);
    return t.Track(&wnd, from, allowInvert);
  }
  ScriptedWnd wnd;
};

TEST_F(TrackerDrag, DraggingAHandleResizesAndTheMiddleMoves) {
  struct Case {
    const char* name;
    CPoint from, to;
    CRect expected;
  };
  const CRect r(40, 40, 100, 90);
  // The edges move by the distance dragged and don't jump to the mouse. From (98, 88) to (120,
  // 100) is 22 and 12, so right goes from 100 to 122 and bottom from 90 to 102. In the last case
  // the distances are -78 and -68, which puts right and bottom at 22, beyond left and top at 40;
  // normalising gives (22, 22, 40, 40).
  const Case cases[] = {
      {"bottom right handle", {98, 88}, {120, 100}, CRect(40, 40, 122, 102)},
      {"top handle", {70, 41}, {70, 20}, CRect(40, 19, 100, 90)},
      {"left handle", {41, 65}, {60, 65}, CRect(59, 40, 100, 90)},
      {"middle moves the whole", {70, 65}, {80, 55}, CRect(50, 30, 110, 80)},
      {"a corner dragged past the opposite one is normalised", {98, 88}, {20, 20},
       CRect(22, 22, 40, 40)},
  };
  for (const Case& c : cases) {
    CRectTracker t(&r, CRectTracker::solidLine | CRectTracker::resizeInside);
    const BOOL ok = Track(t, c.from, [&] {
      // A stop halfway shows that the result depends on where the drag ends, not on the moves
      // added up.
      vltest::MouseMove(&wnd, CPoint((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2), MK_LBUTTON);
      vltest::MouseMove(&wnd, c.to, MK_LBUTTON);
      // The release ends the tracking loop, and Track then returns.
      vltest::MouseUp(&wnd, c.to);
    });
    EXPECT_TRUE(ok) << c.name;
    EXPECT_TRUE(t.m_rect == c.expected)
        << c.name << ": " << t.m_rect.left << "," << t.m_rect.top << "," << t.m_rect.right << ","
        << t.m_rect.bottom;
  }
}

TEST_F(TrackerDrag, EscapeRestoresTheRectangle) {
  const CRect r(40, 40, 100, 90);
  CRectTracker t(&r, CRectTracker::resizeInside);
  // The drag has already gone to (150, 150) when Escape arrives, so there is a changed rectangle
  // to take back.
  const BOOL ok = Track(t, CPoint(98, 88), [&] {
    vltest::MouseMove(&wnd, CPoint(150, 150), MK_LBUTTON);
    vltest::KeyDown(&wnd, VK_ESCAPE);
    vltest::MouseUp(&wnd, CPoint(150, 150));
  });
  // Pairs with the key press in the script, so that Escape is not left down for what follows.
  vltest::KeyUp(&wnd, VK_ESCAPE);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(t.m_rect == r);
  // Nothing of the XOR outline is left on the window.
  EXPECT_EQ(vltest::PixelAt(&wnd, 70, 40), vltest::PixelAt(&wnd, 70, 60));

  // A point on nothing does not track at all.
  EXPECT_FALSE(t.Track(&wnd, CPoint(5, 5)));
}

}  // namespace

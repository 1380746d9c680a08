// Mouse and keyboard input as the windows see it.
#include <gtest/gtest.h>

#include "platform/ui/TestDriver.h"
#include "tests/platform/ui/wnd/WndFixture.h"

namespace {

// Feeds mouse, wheel and keyboard input to a window through vltest and checks the messages that
// CRecordingWnd logs. SetUp makes a window that accepts double clicks, shows it, lets the queue
// run dry and clears the log, so a test sees only its own input. What a logged SeenMessage holds
// depends on the message: flags is the key mask for mouse buttons, the character for WM_CHAR and
// the virtual code for keys. Capture and pressed keys outlast a single event, so tests release
// what they take before the next step relies on it.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTestWindow(m_wnd, CS_DBLCLKS));
    vltest::Show(&m_wnd);
    vltest::PumpUntilIdle();
    m_wnd.seen.clear();
  }
  void TearDown() override { m_wnd.DestroyWindow(); }

  // The messages seen, without moves and the cursor's.
  std::vector<SeenMessage> Clicks() const {
    std::vector<SeenMessage> out;
    for (const SeenMessage& s : m_wnd.seen)
      if (s.message != WM_MOUSEMOVE) out.push_back(s);
    return out;
  }

  CRecordingWnd m_wnd;
};

// button and mods are what is fed in, flags the mask expected back. A button counts as held in its
// own down message but no longer in its up message, hence 0 for a plain release.
struct MouseCase {
  const char* name;
  UINT button;
  UINT mods;
  bool down;
  UINT message;
  UINT flags;
};

TEST_F(InputTest, MouseButtonsCarryKeyStatesAndClientPoints) {
  const MouseCase cases[] = {
      {"shift left down", MK_LBUTTON, vltest::kShift, true, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
      {"left up has no button held", MK_LBUTTON, vltest::kNone, false, WM_LBUTTONUP, 0},
      {"ctrl right down", MK_RBUTTON, vltest::kCtrl, true, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL},
      {"ctrl shift left down", MK_LBUTTON, vltest::kCtrl | vltest::kShift, true, WM_LBUTTONDOWN,
       MK_LBUTTON | MK_CONTROL | MK_SHIFT},
  };
  for (const MouseCase& c : cases) {
    m_wnd.seen.clear();
    if (c.down)
      vltest::MouseDown(&m_wnd, CPoint(10, 20), c.button, c.mods);
    else
      vltest::MouseUp(&m_wnd, CPoint(10, 20), c.button, c.mods);
    const auto got = Clicks();
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(got.front().message, c.message) << c.name;
    EXPECT_EQ(got.front().flags, c.flags) << c.name;
    EXPECT_EQ(got.front().point, CPoint(10, 20)) << c.name;
    // Release what was pressed so the next case starts clean.
    if (c.down) vltest::MouseUp(&m_wnd, CPoint(10, 20), c.button);
  }
}

TEST_F(InputTest, DoubleClickOnlyForClassesThatAskForIt) {
  vltest::DoubleClick(&m_wnd, CPoint(5, 6));
  EXPECT_EQ(m_wnd.Messages({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

  // The same gesture on a class without CS_DBLCLKS: the second press arrives as an ordinary
  // WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK.
  CRecordingWnd plain;
  ASSERT_TRUE(CreateTestWindow(plain, 0));
  vltest::DoubleClick(&plain, CPoint(5, 6));
  EXPECT_EQ(plain.Messages({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  plain.DestroyWindow();
}

// text is UTF-8 and chars the Windows-1252 codes expected for it. The three bytes of the euro sign
// must give one WM_CHAR with 0x80, not three messages.
struct CharCase {
  const char* text;
  std::vector<UINT> chars;
};

TEST_F(InputTest, TypedCharactersArriveInTheProgramsCodePage) {
  const CharCase cases[] = {
      {"a", {'a'}},
      {"\xC3\xA9", {0xE9}},          // é
      {"\xE2\x82\xAC", {0x80}},      // the euro sign
      {"\xC5\x93", {0x9C}},          // œ
      {"\xE2\x98\x83", {}},          // a snowman has no code: nothing typed
  };
  for (const CharCase& c : cases) {
    m_wnd.seen.clear();
    vltest::Type(&m_wnd, c.text);
    std::vector<UINT> got;
    for (const SeenMessage& s : m_wnd.seen)
      if (s.message == WM_CHAR) got.push_back(s.flags);
    EXPECT_EQ(got, c.chars) << c.text;
  }
}

TEST_F(InputTest, KeysCarryVirtualCodesRepeatCountAndPreviousState) {
  vltest::KeyDown(&m_wnd, VK_F7);
  // The last argument marks the press as a repeat of a key already held, which is what sets the
  // previous-state bit checked below.
  vltest::KeyDown(&m_wnd, VK_F7, vltest::kNone, true);
  vltest::KeyUp(&m_wnd, VK_F7);
  std::vector<SeenMessage> keys;
  for (const SeenMessage& s : m_wnd.seen)
    if (s.message == WM_KEYDOWN || s.message == WM_KEYUP) keys.push_back(s);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].flags, static_cast<UINT>(VK_F7));
  EXPECT_EQ(keys[0].point.x, 1) << "repeat count";
  // The recorded lParam holds the upper word of the key message's: 0x4000 says that the key was
  // down before, 0x8000 that it is being released.
  EXPECT_EQ(keys[0].lParam & 0x4000, 0) << "was up before";
  EXPECT_NE(keys[1].lParam & 0x4000, 0) << "held: was down before";
  EXPECT_EQ(keys[2].message, WM_KEYUP);
  EXPECT_NE(keys[2].lParam & 0x8000, 0) << "released";
}

TEST_F(InputTest, WheelReportsDeltaAndScreenPoint) {
  // -120 is one notch of the wheel towards the user.
  vltest::Wheel(&m_wnd, CPoint(30, 40), -120, vltest::kCtrl);
  ASSERT_EQ(m_wnd.Messages({WM_MOUSEWHEEL}).size(), 1u);
  const SeenMessage& s = m_wnd.seen.back();
  EXPECT_EQ(s.lParam, -120);
  // Masked, so other key states in flags don't disturb the check.
  EXPECT_EQ(s.flags & MK_CONTROL, MK_CONTROL);
  // Wheel messages carry screen coordinates, unlike button messages, so the client point has to be
  // converted before comparing.
  CPoint screen(30, 40);
  m_wnd.ClientToScreen(&screen);
  EXPECT_EQ(s.point, screen);
}

TEST_F(InputTest, RightButtonUpGivesContextMenuThroughDefault) {
  // The menu message is not sent by the driver: it comes from the window's default handling of the
  // button's release, and so depends on that message being passed on.
  vltest::Click(&m_wnd, CPoint(12, 14), MK_RBUTTON);
  std::vector<SeenMessage> menus;
  for (const SeenMessage& s : m_wnd.seen)
    if (s.message == WM_CONTEXTMENU) menus.push_back(s);
  ASSERT_EQ(menus.size(), 1u);
  CPoint screen(12, 14);
  m_wnd.ClientToScreen(&screen);
  EXPECT_EQ(menus[0].point, screen);
  EXPECT_EQ(menus[0].flags, 1u) << "the window itself";

  m_wnd.seen.clear();
  vltest::Key(&m_wnd, VK_F10, vltest::kShift);
  ASSERT_EQ(m_wnd.Messages({WM_CONTEXTMENU}).size(), 1u) << "Shift+F10";
  // A menu asked for from the keyboard has no mouse position, and -1, -1 says so.
  for (const SeenMessage& s : m_wnd.seen)
    if (s.message == WM_CONTEXTMENU) EXPECT_EQ(s.point, CPoint(-1, -1));
}

TEST_F(InputTest, CaptureTakesMovesOutsideAndTellsTheLoser) {
  CRecordingWnd other;
  ASSERT_TRUE(CreateTestWindow(other, 0, WS_OVERLAPPED | WS_VISIBLE, nullptr, CRect(300, 0, 400, 100)));
  vltest::Show(&other);
  m_wnd.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), &m_wnd);
  m_wnd.seen.clear();
  other.seen.clear();
  // A move over the other window goes to the capture, in its client
  // coordinates: left of and above it gives negative values.
  CPoint inOther(5, 5);
  // The same spot is taken from the other window's client area to the screen and from there into
  // the capturing window's.
  other.ClientToScreen(&inOther);
  CPoint expected = inOther;
  m_wnd.ScreenToClient(&expected);
  vltest::MouseMove(&other, CPoint(5, 5));
  EXPECT_TRUE(other.Messages({WM_MOUSEMOVE}).empty());
  ASSERT_EQ(m_wnd.Messages({WM_MOUSEMOVE}).size(), 1u);
  EXPECT_EQ(m_wnd.seen.back().point, expected);

  other.SetCapture();
  ASSERT_EQ(m_wnd.Messages({WM_CAPTURECHANGED}).size(), 1u);
  // The loser is told who takes the capture; a plain release further down reports 0 instead.
  EXPECT_EQ(m_wnd.seen.back().lParam, reinterpret_cast<LPARAM>(&other));
  ReleaseCapture();
  ASSERT_EQ(other.Messages({WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(other.seen.back().lParam, 0);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  vltest::MouseMove(&other, CPoint(-5, -8));
  CPoint negative(-5, -8);
  m_wnd.SetCapture();
  m_wnd.seen.clear();
  vltest::MouseMove(&m_wnd, negative);
  ASSERT_EQ(m_wnd.Messages({WM_MOUSEMOVE}).size(), 1u);
  // Coordinates travel as 16-bit words and must be read as signed: -5 taken as unsigned would come
  // out as 65531.
  EXPECT_EQ(m_wnd.seen.back().point, negative);
  ReleaseCapture();
  other.DestroyWindow();
}

TEST_F(InputTest, KeyStateIsThatOfTheMessageBeingHandled) {
  vltest::MouseDown(&m_wnd, CPoint(1, 1), MK_LBUTTON, vltest::kShift);
  // The high bit of GetKeyState says that the key is down. Shift was given only as a modifier of
  // the mouse event, with no key message of its own, and the release without it clears the state
  // again.
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_NE(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  vltest::MouseUp(&m_wnd, CPoint(1, 1), MK_LBUTTON);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(InputTest, LockKeysToggleWithEachPress) {
  // Offscreen there is no server's indicator: the presses seen decide.
  for (int vk : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL}) {
    SCOPED_TRACE(vk);
    // The low bit is the toggle, kept apart from the high bit, which tells whether the key is
    // down.
    const int before = GetKeyState(vk) & 1;
    vltest::Key(&m_wnd, static_cast<UINT>(vk));
    EXPECT_EQ(GetKeyState(vk) & 1, before ^ 1);
    EXPECT_EQ(GetKeyState(vk) & 0x8000, 0) << "released again";
    vltest::KeyDown(&m_wnd, static_cast<UINT>(vk));
    vltest::KeyDown(&m_wnd, static_cast<UINT>(vk), vltest::kNone, true);
    // From 0, the first press gives 1, the second 0 again, and the repeat changes nothing. Were
    // the repeat counted, the toggle would end at 1.
    EXPECT_EQ(GetKeyState(vk) & 1, before) << "a held key toggles once";
    EXPECT_NE(GetKeyState(vk) & 0x8000, 0);
    // Leaves the key up, and after two presses the toggle is back at its starting value, so later
    // tests see the keyboard unchanged.
    vltest::KeyUp(&m_wnd, static_cast<UINT>(vk));
  }
}

}  // namespace

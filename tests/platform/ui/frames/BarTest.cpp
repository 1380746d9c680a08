/*
 * Checks control bars docked on a main frame: their places, the saved layout, toolbar buttons and
 * tips, status bar panes, and that nothing is left after the frame goes. Most tests make a frame
 * through the fixture and let Bars dock the same default set on it, then change that and compare.
 * A layout travels as text, which CDockState writes and parses and the frame stores in the
 * profile. The bars are C++ objects that outlive their windows, so a test that destroys the frame
 * itself does it while Bars is in scope and then clears m_frame.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "platform/ui/DockState.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

namespace {

// A pane: a plain window docked as a bar.
class CTestPane : public CControlBar {
 public:
  // Makes the window first and then attaches it to the frame as a bar. It is not docked yet;
  // Bars::Build does that once docking is enabled.
  BOOL Create(CWnd* parent, UINT id, const char* title) {
    CRect rc(0, 0, 160, 200);
    if (!CWnd::Create(nullptr, title, WS_CHILD | WS_VISIBLE, rc, parent, id))
      return FALSE;
    return AttachToFrame(parent, WS_VISIBLE | CBRS_LEFT, id);
  }
};

// Three toolbars, two panes and a status bar, docked as the program does.
struct Bars {
  CToolBar standard, selection, view;
  CTestPane project, symbols;
  CStatusBar status;

  // The order matters: the frame and the bars are enabled for docking before any is docked, and
  // the bars are docked from left to right, since NextTo reads the place of the bar before. It
  // returns void because ASSERT_TRUE cannot be used in a function that returns a value.
  void Build(CFrameWnd* frame) {
    frame->EnableDocking(CBRS_ALIGN_ANY);
    // The id names the bar on the frame and in a saved layout; res picks the table its buttons are
    // loaded from.
    struct {
      CToolBar* bar;
      UINT id;
      UINT res;
    } tools[] = {{&standard, 50000, 424}, {&selection, 50001, 488}, {&view, 50002, 491}};
    for (auto& t : tools) {
      ASSERT_TRUE(t.bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, t.id));
      ASSERT_TRUE(t.bar->LoadToolBar(t.res));
      t.bar->EnableDocking(CBRS_ALIGN_ANY);
      // Adds to the style instead of replacing it, so the alignment bits stay. CBRS_FLYBY is what
      // sends a button's prompt to the status bar.
      t.bar->SetBarStyle(t.bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    }
    ASSERT_TRUE(project.Create(frame, 32842, "Project"));
    ASSERT_TRUE(symbols.Create(frame, 32851, "Symbol browser"));
    project.EnableDocking(CBRS_ALIGN_ANY);
    symbols.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(status.Create(frame));
    const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                          ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    // The panes must exist before SetPaneInfo can address them. Pane 0 keeps its separator and
    // shows messages; panes 1 to 3 become fixed ones of 90, 90 and 3 pixels with id 0.
    status.SetIndicators(panes, 7);
    status.SetPaneInfo(1, 0, 0, 90);
    status.SetPaneInfo(2, 0, 0, 90);
    status.SetPaneInfo(3, 0, SBPS_NOBORDERS, 3);

    // Docked without a rectangle, this bar opens a row, and the two after it join that row through
    // NextTo.
    frame->DockControlBar(&standard, AFX_IDW_DOCKBAR_TOP);
    NextTo(frame, &selection, &standard);
    NextTo(frame, &view, &selection);
    frame->DockControlBar(&project, AFX_IDW_DOCKBAR_LEFT);
    NextTo(frame, &symbols, &project);
  }
  // Beside the other bar, as the main frame docks its bars.
  static void NextTo(CFrameWnd* frame, CControlBar* bar, CControlBar* left) {
    // Without a fresh layout the rectangle read below could still be the one from before the last
    // docking.
    frame->RecalcLayout(TRUE);
    CRect r;
    left->GetWindowRect(&r);
    // One pixel to the right is enough to put the new bar after the other one in the same row
    // instead of before it.
    r.OffsetRect(1, 0);
    frame->DockControlBar(bar, left->GetDockSide(), &r);
  }
};

struct Place {
  UINT side;
  int row;
  int col;
  // Lets EXPECT_EQ compare side, row and column at once.
  bool operator==(const Place&) const = default;
};
Place PlaceOf(CControlBar& b) { return {b.GetDockSide(), b.GetDockRow(), b.GetDockColumn()}; }

TEST(DockStateText, RoundTripsAndRefusesAnythingDamaged) {
  // Three records cover the variants: a docked bar, a hidden one beside it, and a floating one
  // whose position has a negative coordinate.
  CDockState state;
  CControlBarInfo a;
  a.m_nBarID = 50000;
  a.m_nDockSide = AFX_IDW_DOCKBAR_TOP;
  CControlBarInfo b = a;
  b.m_nBarID = 50001;
  b.m_nColumn = 1;
  b.m_bVisible = FALSE;
  CControlBarInfo c;
  c.m_nBarID = 32842;
  c.m_bFloating = TRUE;
  c.m_pointPos = CPoint(-40, 300);
  state.m_arrBarInfo = {a, b, c};
  CString text = state.ToText();
  CDockState back;
  ASSERT_TRUE(back.FromText(text));
  EXPECT_EQ(back.m_arrBarInfo, state.m_arrBarInfo);

  std::string good(static_cast<const char*>(text));
  struct Case {
    const char* name;
    std::string text;
  };
  // Changes only the first match. A pattern that is absent makes find return npos and replace
  // throw, so a changed text format cannot quietly turn a damaged case into a good one.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each text differs from a good one in one respect. In a bar line the id and two more numbers
  // come first, then the dock side (59419 is the top) and the row. Replacing 50001 by 50000 gives
  // two bars the same id, while replacing 50000 by 0 touches only the first bar.
  const Case damaged[] = {
      {"empty", ""},
      {"other program", "[Toolbars]\nbar 1\n"},
      {"older version", replace("VorlantBarState 1", "VorlantBarState 0")},
      {"newer version", replace("VorlantBarState 1", "VorlantBarState 2")},
      {"no end", good.substr(0, good.find("end"))},
      {"text after the end", good + "bar 7 1 0 59419 0 0 0 0 0 0\n"},
      {"bar named twice", replace("50001", "50000")},
      {"docked nowhere", replace("bar 50000 1 0 59419", "bar 50000 1 0 0")},
      {"side unknown", replace("59419", "12345")},
      {"row out of range", replace("bar 50000 1 0 59419 0", "bar 50000 1 0 59419 900")},
      {"not a number", replace("bar 50000 1", "bar 50000 yes")},
      {"field missing", replace("bar 50000 1 0 59419 0 0 0 0 0 0", "bar 50000 1 0 59419 0 0 0 0 0")},
      {"bar id zero", replace("50000", "0")},
  };
  for (const Case& d : damaged) {
    CDockState s;
    // Filled beforehand, so the check for an empty list shows that a failed FromText clears the
    // state and keeps no part of it.
    s.m_arrBarInfo = {a};
    EXPECT_FALSE(s.FromText(CString(d.text.c_str()))) << d.name;
    EXPECT_TRUE(s.m_arrBarInfo.empty()) << d.name;
  }
}

TEST_F(FrameTest, BarsDockInRowsAfterTheBarTheyFollow) {
  MakeMainFrame();
  Bars bars;
  bars.Build(m_frame);
  vltest::PumpUntilIdle();
  EXPECT_EQ(PlaceOf(bars.standard), (Place{AFX_IDW_DOCKBAR_TOP, 0, 0}));
  EXPECT_EQ(PlaceOf(bars.selection), (Place{AFX_IDW_DOCKBAR_TOP, 0, 1}));
  EXPECT_EQ(PlaceOf(bars.view), (Place{AFX_IDW_DOCKBAR_TOP, 0, 2}));
  EXPECT_EQ(PlaceOf(bars.project), (Place{AFX_IDW_DOCKBAR_LEFT, 0, 0}));
  EXPECT_EQ(PlaceOf(bars.symbols), (Place{AFX_IDW_DOCKBAR_LEFT, 0, 1}));
  // Docked without a place: a row of its own.
  m_frame->DockControlBar(&bars.selection, AFX_IDW_DOCKBAR_TOP);
  // With selection gone from the first row, view moves up from column 2 to 1, and selection starts
  // row 1 at column 0.
  EXPECT_EQ(PlaceOf(bars.view), (Place{AFX_IDW_DOCKBAR_TOP, 0, 1}));
  EXPECT_EQ(PlaceOf(bars.selection), (Place{AFX_IDW_DOCKBAR_TOP, 1, 0}));
  ASSERT_NE(NewDocument(), nullptr);
  vltest::PumpUntilIdle();
  EXPECT_TRUE(vltest::SaveWindowPng(m_frame, (OutDir() + "/frame-bars.png").c_str()));
}

TEST_F(FrameTest, BarLayoutIsSavedAndRestoredAndADamagedOneLeavesTheDefault) {
  // Taken before the frame exists, to be matched once the frame and its bars are destroyed.
  int windows = vltest::LiveWindowCount();
  MakeMainFrame();
  // Declared outside the blocks because the second frame is compared with the layouts of the
  // first.
  CString defaultLayout, changedLayout;
  {
    Bars bars;
    bars.Build(m_frame);
    defaultLayout = m_frame->GetBarStateText();
    // The last argument asks for no delay, so the layout read below already has the bar hidden.
    m_frame->ShowControlBar(&bars.selection, FALSE, FALSE);
    m_frame->DockControlBar(&bars.view, AFX_IDW_DOCKBAR_BOTTOM);
    m_frame->DockControlBar(&bars.symbols, AFX_IDW_DOCKBAR_RIGHT);
    changedLayout = m_frame->GetBarStateText();
    // If both texts were equal, the restore below would prove nothing.
    EXPECT_NE(Text(changedLayout), Text(defaultLayout));
    // Has to come before DestroyWindow, while the bars still have their places.
    m_frame->SaveBarState("General");
    m_frame->DestroyWindow();
    m_frame = nullptr;
    // The bars' windows went with the frame, though their objects live on.
    EXPECT_EQ(vltest::LiveWindowCount(), windows);
  }
  // A new run builds the default layout, then reads the saved one.
  VlRegistryReload();
  MakeMainFrame();
  {
    Bars bars;
    bars.Build(m_frame);
    // Shows that the new frame starts from the default, so the changed layout seen next can only
    // come from LoadBarState.
    EXPECT_EQ(Text(m_frame->GetBarStateText()), Text(defaultLayout));
    m_frame->LoadBarState("General");
    EXPECT_EQ(Text(m_frame->GetBarStateText()), Text(changedLayout));
    EXPECT_FALSE(bars.selection.IsVisible());
    EXPECT_EQ(bars.view.GetDockSide(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(bars.symbols.GetDockSide(), AFX_IDW_DOCKBAR_RIGHT);
    m_frame->DestroyWindow();
    m_frame = nullptr;
  }
  struct Case {
    const char* name;
    const char* stored;
  };
  // The last text is well formed and fails only because no bar of this frame has the id 777. One
  // such line is enough for the whole layout to be left unapplied.
  const Case damaged[] = {{"garbage", "\x01\x02 not a layout"},
                          {"older version", "VorlantBarState 0\nend\n"},
                          {"a bar this frame lacks", "VorlantBarState 1\nbar 777 1 0 59419 0 0 0 0 0 0\nend\n"}};
  for (const Case& d : damaged) {
    // Written straight to the profile, as SaveBarState would not produce such text. Every round
    // also gets a new frame and new bars, so nothing carries over from the case before.
    VlWriteProfileString("General-Summary", "Layout", d.stored);
    MakeMainFrame();
    Bars bars;
    bars.Build(m_frame);
    m_frame->LoadBarState("General");
    EXPECT_EQ(Text(m_frame->GetBarStateText()), Text(defaultLayout)) << d.name;
    m_frame->DestroyWindow();
    m_frame = nullptr;
  }
}

TEST_F(FrameTest, ToolBarLoadsItsTableAndEditsItsButtons) {
  MakeMainFrame();
  CToolBar bar;
  ASSERT_TRUE(bar.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 50000));
  ASSERT_TRUE(bar.LoadToolBar(424));
  EXPECT_EQ(bar.GetImageSize(), CSize(20, 20));
  // The resource table is the yardstick: the control must show the same buttons in the same order.
  const VlToolBarRes* table = VlResources().FindToolBar(424);
  ASSERT_NE(table, nullptr);
  CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
  ASSERT_EQ(ctrl.GetButtonCount(), static_cast<int>(table->buttons.size()));
  for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
    TBBUTTON b;
    ASSERT_TRUE(ctrl.GetButton(i, &b));
    EXPECT_EQ(static_cast<UINT>(b.idCommand), table->buttons[i].id) << i;
    // Separators count as buttons too; the table marks them by id 0.
    EXPECT_EQ((b.fsStyle & TBSTYLE_SEP) != 0, table->buttons[i].id == 0) << i;
  }
  // The count is one past the last index, so this must fail, and it does so without needing a
  // buffer.
  EXPECT_FALSE(ctrl.GetButton(ctrl.GetButtonCount(), nullptr));

  // An add-in's button: one picture added, a button inserted at 2.
  int image = ctrl.AddBitmap(1, table->buttons[0].image);
  // AddBitmap returns the index of the new picture, or -1 when it fails, as the last line of this
  // test expects.
  ASSERT_GE(image, 0);
  TBBUTTON added;
  added.iBitmap = image;
  // Lies within 40000 to 40999, the range the sweep below removes.
  added.idCommand = 40003;
  ASSERT_TRUE(ctrl.InsertButton(2, &added));
  TBBUTTON got;
  ASSERT_TRUE(ctrl.GetButton(2, &got));
  EXPECT_EQ(got.idCommand, 40003);
  TBBUTTON badPicture = added;
  // Five past the picture just added, an index that has no picture, so the button must be refused.
  badPicture.iBitmap = image + 5;
  EXPECT_FALSE(ctrl.InsertButton(0, &badPicture));
  // The sweep of add-in buttons, as the host does it.
  for (int i = ctrl.GetButtonCount() - 1; i >= 0; --i) {
    TBBUTTON b;
    ctrl.GetButton(i, &b);
    // Running from the last index down, a deletion shifts only buttons that were already looked
    // at; running upwards would skip the one after each deleted button.
    if (b.idCommand >= 40000 && b.idCommand <= 40999)
      ctrl.DeleteButton(i);
  }
  // Back at the table's count: the inserted button is gone and the refused one was never added.
  EXPECT_EQ(ctrl.GetButtonCount(), static_cast<int>(table->buttons.size()));
  EXPECT_EQ(ctrl.AddBitmap(1, 999999), -1);
}

// A frame that supplies the text for one command's tip. The message map sends it TTN_NEEDTEXT for
// the ids 0 to 0xFFFF, and the handler's result says whether it dealt with the request.
class CTipFrame : public CTestMainFrame {
 public:
  afx_msg BOOL OnNeedText(UINT id, NMHDR* hdr, LRESULT* result) {
    // FALSE leaves the request unhandled, so other buttons fall back to their prompt string.
    if (hdr->idFrom != 32863)
      return FALSE;
    auto* ttt = reinterpret_cast<TOOLTIPTEXT*>(hdr);
    // A literal lives as long as the program, so the pointer stays valid after the handler
    // returns.
    ttt->lpszText = "From the owner";
    return TRUE;
  }
  bool answer = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTipFrame, CTestMainFrame)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnNeedText)
END_MESSAGE_MAP()

TEST_F(FrameTest, ToolTipsAndFlyByPromptsComeFromThePrompts) {
  MakeMainFrame();
  Bars bars;
  bars.Build(m_frame);
  int saveAll = bars.standard.CommandToIndex(32863);
  ASSERT_GE(saveAll, 0);
  // The trailing space belongs to the expected text and must not be trimmed.
  EXPECT_EQ(Text(bars.standard.GetButtonTip(saveAll)), "Save all ");
  EXPECT_EQ(Text(bars.status.GetPaneText(0)), "For Help, press F1");
  // Hovering puts the button's prompt in pane 0; an index of -1 means no button and brings back
  // the idle message.
  bars.standard.HoverButton(saveAll);
  EXPECT_EQ(Text(bars.status.GetPaneText(0)), "Saves all the open files");
  bars.standard.HoverButton(-1);
  EXPECT_EQ(Text(bars.status.GetPaneText(0)), "For Help, press F1");
  // Without CBRS_FLYBY the status bar keeps its text.
  bars.selection.SetBarStyle(bars.selection.GetBarStyle() & ~CBRS_FLYBY);
  bars.selection.HoverButton(0);
  EXPECT_EQ(Text(bars.status.GetPaneText(0)), "For Help, press F1");

  // An owner answering TTN_NEEDTEXT names the tip.
  auto* owner = new CTipFrame;
  // There is no delete for this frame: a frame window frees its own object when its window is
  // destroyed.
  ASSERT_TRUE(owner->LoadFrame(424, WS_OVERLAPPEDWINDOW));
  bars.standard.SetOwner(owner);
  EXPECT_EQ(Text(bars.standard.GetButtonTip(saveAll)), "From the owner");
  EXPECT_EQ(Text(bars.standard.GetButtonTip(0)), Text([] {
              CString s, tip;
              s.LoadString(57600);
              // The prompt comes first, then a line break, then the tip. Without a break Find
              // gives -1, and Mid(0) returns the whole string.
              return s.Mid(s.Find('\n') + 1);
            }()));
  // Must come before the owner is destroyed, or the toolbar would keep a pointer to a frame that
  // is gone.
  bars.standard.SetOwner(nullptr);
  owner->DestroyWindow();
}

TEST_F(FrameTest, StatusBarPanesAndTheKeyIndicators) {
  MakeMainFrame();
  Bars bars;
  bars.Build(m_frame);
  CStatusBar& s = bars.status;
  ASSERT_EQ(s.GetCount(), 7);
  struct Case {
    int pane;
    UINT id;
    UINT style;
    int width;
  };
  // A width of 0 means the width is not compared, which is so for the caps indicator.
  const Case cases[] = {{1, 0, 0, 90}, {2, 0, 0, 90}, {3, 0, SBPS_NOBORDERS, 3}, {4, ID_INDICATOR_CAPS, 0, 0}};
  for (const Case& c : cases) {
    UINT id, style;
    int width;
    s.GetPaneInfo(c.pane, id, style, width);
    EXPECT_EQ(id, c.id) << c.pane;
    // The disabled bit depends on the state of the lock keys, so it is left out here and checked
    // further down.
    EXPECT_EQ(style & ~SBPS_DISABLED, c.style) << c.pane;
    if (c.width)
      EXPECT_EQ(width, c.width) << c.pane;
  }
  EXPECT_EQ(s.CommandToIndex(ID_INDICATOR_NUM), 5);
  EXPECT_TRUE(s.SetPaneText(1, "        200 Mil"));
  EXPECT_EQ(Text(s.GetPaneText(1)), "        200 Mil");
  // Seven panes have the indices 0 to 6, so 7 is the first one refused.
  EXPECT_FALSE(s.SetPaneText(7, "beyond"));
  m_frame->SetMessageText("Working");
  EXPECT_EQ(Text(s.GetPaneText(0)), "Working");
  // The idle update sets the indicators by the lock keys' state.
  vltest::PumpUntilIdle();
  for (UINT key : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
    int pane = s.CommandToIndex(key);
    int vk = key == ID_INDICATOR_CAPS ? VK_CAPITAL : key == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state. Comparing with it lets the test pass
    // whichever lock keys are on.
    bool on = (GetKeyState(vk) & 1) != 0;
    EXPECT_EQ((s.GetPaneStyle(pane) & SBPS_DISABLED) == 0, on) << key;
    // An indicator whose key is off is disabled and shows no text.
    EXPECT_EQ(s.GetShownPaneText(pane).IsEmpty(), !on) << key;
  }
  // Status bar toggle (59393) hides and shows it; its menu item is checked
  // while it shows.
  CTestCmdUI state;
  state.m_nID = ID_VIEW_STATUS_BAR;
  state.DoUpdate(m_frame, TRUE);
  EXPECT_EQ(state.m_nCheck, 1);
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_STATUS_BAR, 0), 0);
  EXPECT_FALSE(s.IsVisible());
  // m_nCheck keeps the last answer, so it has to be asked for again after the command.
  state.DoUpdate(m_frame, TRUE);
  EXPECT_EQ(state.m_nCheck, 0);
}

}  // namespace

namespace {

TEST_F(FrameTest, RoundsOfFramesViewsAndBarsLeaveNothingBehind) {
  int windows = vltest::LiveWindowCount();
  // Round 0 is not compared, round 1 sets the count, and rounds 2 to 99 must match it. The count
  // of windows is stricter: it must be back at its starting value after every round, the first
  // included.
  int widgets = -1;
  for (int round = 0; round < 100; ++round) {
    MakeMainFrame();
    {
      Bars bars;
      bars.Build(m_frame);
      ASSERT_NE(NewDocument(), nullptr);
      ASSERT_NE(NewDocument(), nullptr);
      m_frame->MDITile();
      m_frame->DestroyWindow();
      m_frame = nullptr;
    }
    // The frame it pointed to has just been destroyed.
    AfxGetApp()->m_pMainWnd = nullptr;
    // Deletions put off until the program is idle must be done before anything is counted.
    vltest::PumpUntilIdle();
    ASSERT_TRUE(m_template->GetDocuments().empty()) << round;
    ASSERT_EQ(vltest::LiveWindowCount(), windows) << round;
    // The first round may make what Qt keeps for the process; after that
    // every round ends where it began.
    if (round == 1)
      widgets = vltest::WidgetCount();
    if (round > 1)
      ASSERT_EQ(vltest::WidgetCount(), widgets) << round;
  }
}

}  // namespace

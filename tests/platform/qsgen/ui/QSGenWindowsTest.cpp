/*
 * Runs the schematic editor's own bars, panes and frames inside a real MDI frame, with the
 * settings store pointed at files of each test's own. The toolbar and dialog pane tests follow one
 * path: change the state, save it, reload the store from disk and load it back, then feed in
 * damaged texts and check that the state stays as it was. The modal customize dialog is driven by
 * an answer that is set up before the call that opens it. The progress test counts paints instead
 * of looking at pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qsgen/ui/CustToolBar.h"
#include "platform/qsgen/ui/QSStatusBarWnd.h"
#include "platform/qsgen/ui/ResizeDialogBar.h"
#include "platform/qsgen/ui/ResizeMDIChildWnd.h"
#include "platform/qsgen/ui/ResizeMDIFrameWnd.h"
#include "platform/registry/Profile.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WinApp.h"

namespace {

using Entry = CCustToolBar::Entry;

// Gives each test a visible frame of its own to hang bars on, and a settings store that starts
// empty.
class QSGenWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name and is cleared first, so neither another test nor an
    // earlier run can supply saved settings.
    m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "qsgen-ui" / info->name();
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    ::setenv("VL_REGISTRY_USER_FILE", (m_dir / "registry.ini").c_str(), 1);
    ::setenv("VL_REGISTRY_MACHINE_FILE", (m_dir / "machine.ini").c_str(), 1);
    // The reload has to follow the environment changes: it makes the store forget what it holds
    // and use the new paths.
    VlRegistryReload();
    VlSetRegistryKey("Quorbit Systems");
    VlSetProfileName("Vorlant\\5.5");
    m_frame = new CResizeMDIFrameWnd;
    ASSERT_TRUE(m_frame->LoadFrame(424, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    m_frame->MoveWindow(0, 0, 800, 600);
    // Has to come before the tests call DockControlBar, which needs the frame's docking sites.
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    vltest::Show(m_frame);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed half way, so the frame may be missing or have no
    // window.
    if (m_frame && IsWindow(m_frame->GetSafeHwnd()))
      m_frame->DestroyWindow();
    // The frame is destroyed and its messages handled while the variables still name the test's
    // files, so settings written on closing cannot land in the user's own store.
    vltest::PumpUntilIdle();
    VlSetRegistryKey(nullptr);
    ::unsetenv("VL_REGISTRY_USER_FILE");
    ::unsetenv("VL_REGISTRY_MACHINE_FILE");
    VlRegistryReload();
  }
  // Keeps the order and also the zeros, which mark entries that are not buttons; the caller counts
  // those itself.
  static std::vector<UINT> Ids(const std::vector<Entry>& entries) {
    std::vector<UINT> out;
    for (const Entry& e : entries)
      out.push_back(e.id);
    return out;
  }

  CResizeMDIFrameWnd* m_frame = nullptr;
  std::filesystem::path m_dir;
};

TEST_F(QSGenWindows, CustomToolBarIsFlatAndKeepsTheUsersButtons) {
  CCustToolBar bar;
  ASSERT_TRUE(bar.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 50000));
  ASSERT_TRUE(bar.LoadToolBar(424));
  m_frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  vltest::PumpUntilIdle();
  CRect r;
  bar.GetWindowRect(&r);
  EXPECT_EQ(r.Height(), CCustToolBar::kHeight);

  std::vector<Entry> original = bar.GetEntries();
  // The rearrangement below takes the first two entries by index, and ASSERT stops the test before
  // that if the toolbar came up too short.
  ASSERT_GE(original.size(), 4u);
  // The user moves the first button to the end and hides the second.
  std::vector<Entry> mine(original.begin() + 1, original.end());
  // With entries A, B, C, D, mine is now B, C, D, A. The next line then hides B, which was second
  // and has become first.
  mine.push_back(original[0]);
  mine[0].shown = false;
  ASSERT_TRUE(bar.SetEntries(mine));
  EXPECT_EQ(bar.GetEntries(), mine);
  bar.SaveState("Toolbar");

  // A second bar with the standard arrangement: if it ends up with the user's order, that can only
  // have come from the saved state.
  CCustToolBar again;
  ASSERT_TRUE(again.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 50001));
  ASSERT_TRUE(again.LoadToolBar(424));
  // Throws away what the store has in memory, so that LoadState has to rely on what SaveState got
  // onto the disk.
  VlRegistryReload();
  ASSERT_TRUE(again.LoadState("Toolbar"));
  EXPECT_EQ(again.GetEntries(), mine);

  // The stored text is a heading with version 1, one line per button with its id and 0 or 1 for
  // shown, and a closing "end". Each case below breaks one of these rules.
  struct Case {
    const char* name;
    std::string stored;
  };
  // Taken from the loaded toolbar, so the id in the cases is one the bar has and the refusal is
  // due to the damage alone.
  const std::string id0 = std::to_string(original[0].id);
  const Case refused[] = {
      {"missing", ""},
      {"other version", "VorlantToolBar 2\n" + id0 + " 1\nend\n"},
      {"no end", "VorlantToolBar 1\n" + id0 + " 1\n"},
      {"a button the bar lacks", "VorlantToolBar 1\n31999 1\nend\n"},
      {"a button twice", "VorlantToolBar 1\n" + id0 + " 1\n" + id0 + " 0\nend\n"},
      {"shown neither 0 nor 1", "VorlantToolBar 1\n" + id0 + " 7\nend\n"},
      {"garbage", "VorlantToolBar 1\nzzz\nend\n"},
  };
  for (const Case& c : refused) {
    VlWriteProfileString("Broken", "Buttons", c.stored.c_str());
    EXPECT_FALSE(again.LoadState("Broken")) << c.name;
    // A refused text must leave the whole arrangement alone. Several cases begin with a valid
    // line, so applying lines while reading would show up here.
    EXPECT_EQ(again.GetEntries(), mine) << c.name;
  }
  // A new button the saved arrangement does not know stays, at the end.
  VlWriteProfileString("Short", "Buttons", ("VorlantToolBar 1\n" + id0 + " 1\nend\n").c_str());
  // The text names one button only. Loading succeeds, puts that one first and adds the other
  // buttons behind it.
  ASSERT_TRUE(again.LoadState("Short"));
  EXPECT_EQ(again.GetEntries().front(), original[0]);
  std::vector<UINT> ids = Ids(original);
  size_t buttons = ids.size() - static_cast<size_t>(std::count(ids.begin(), ids.end(), 0u));
  // Entries with id 0 are not carried over when the text leaves them out: of ten entries with two
  // zeros, eight would remain.
  EXPECT_EQ(again.GetEntries().size(), buttons);
}

TEST_F(QSGenWindows, CustomizeDialogShowsHidesAndOrders) {
  CCustToolBar bar;
  ASSERT_TRUE(bar.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 50000));
  ASSERT_TRUE(bar.LoadToolBar(491));
  std::vector<Entry> before = bar.GetEntries();
  // Two entries are the least that moving one down requires.
  ASSERT_GE(before.size(), 2u);
  // Cancel changes nothing.
  vltest::AnswerNextModalLoop([](CWnd* dlg) {
    // EXPECT and a null check stand in for ASSERT, which returns without a value and so cannot be
    // used in a lambda that returns one.
    auto* list = dynamic_cast<CListBox*>(dlg->GetDlgItem(IDC_VL_CUSTOMIZE_LIST));
    EXPECT_NE(list, nullptr);
    if (list)
      list->SetCurSel(0);
    // The entry is really changed in the dialog before it is cancelled, which shows that the
    // dialog works on its own copy and not on the bar.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VL_CUSTOMIZE_SHOW, BN_CLICKED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return IDCANCEL;
  });
  EXPECT_FALSE(bar.Customize());
  EXPECT_EQ(bar.GetEntries(), before);
  // Hide the first, move it down one; OK keeps it.
  vltest::AnswerNextModalLoop([&](CWnd* dlg) {
    auto* list = dynamic_cast<CListBox*>(dlg->GetDlgItem(IDC_VL_CUSTOMIZE_LIST));
    EXPECT_EQ(list ? list->GetCount() : -1, static_cast<int>(before.size()));
    if (list)
      list->SetCurSel(0);
    // Works on the selected entry. The selection has to survive this step, because the move that
    // follows acts on the same entry.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VL_CUSTOMIZE_SHOW, BN_CLICKED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VL_CUSTOMIZE_DOWN, BN_CLICKED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return IDOK;
  });
  // Customize does not return until the dialog closes, so the answer had to be registered before
  // this call.
  EXPECT_TRUE(bar.Customize());
  std::vector<Entry> want = before;
  want[0].shown = false;
  // From A, B the dialog makes B, A with A hidden: the shown flag travels with its entry.
  std::swap(want[0], want[1]);
  EXPECT_EQ(bar.GetEntries(), want);
}

// Progress is reported far more often than the bar can visibly change, so the pane turns positions
// into a small number of steps and paints only when the step changes.
TEST_F(QSGenWindows, ProgressPaintsOnlyWhenTheBarVisiblyMoves) {
  CQSStatusBarWnd status;
  ASSERT_TRUE(status.Create(m_frame));
  const UINT panes[] = {0, 0, 0};
  status.SetIndicators(panes, 3);
  CQSStatusBar* progress = &status;  // as the design layers see it
  progress->SetTextInfo("Reading design");
  EXPECT_EQ(std::string(static_cast<const char*>(status.GetPaneText(0))), "Reading design");
  progress->StartProgress(1000, 2001000);
  EXPECT_TRUE(status.InProgress());
  // The range is 2,000,000 wide, so steps of 97 make 20,619 calls. The last of them stops at
  // 2000946, short of the end, hence the separate call after the loop.
  for (LONGLONG pos = 1000; pos <= 2001000; pos += 97)
    progress->SetCurrentPos(pos);
  progress->SetCurrentPos(2001000);
  EXPECT_EQ(status.GetShownStep(), CQSStatusBarWnd::kSteps);
  // Steps run from 0 to kSteps, so one paint for each makes kSteps + 1. The lower bound catches a
  // bar that hardly paints at all.
  EXPECT_LE(status.GetProgressPaints(), CQSStatusBarWnd::kSteps + 1);
  EXPECT_GE(status.GetProgressPaints(), CQSStatusBarWnd::kSteps / 2);
  // Out of range: held at the ends; an empty range shows full.
  progress->SetCurrentPos(-5);
  EXPECT_EQ(status.GetShownStep(), 0);
  progress->EndProgress();
  EXPECT_FALSE(status.InProgress());
  progress->SetCurrentPos(5000);
  // Without a running progress a position is ignored, and -1 says that no bar is shown.
  EXPECT_EQ(status.GetShownStep(), -1);
  // Start and end are equal, so a share of the range cannot be worked out by dividing by its
  // width; the bar counts as full.
  progress->StartProgress(7, 7);
  progress->SetCurrentPos(7);
  EXPECT_EQ(status.GetShownStep(), CQSStatusBarWnd::kSteps);
  progress->EndProgress();
}

TEST_F(QSGenWindows, DialogPaneHoldsTheTemplateControlsAndKeepsItsSize) {
  VlDialogTemplate t;
  t.id = 9430;
  t.caption = "Symbol browser";
  t.cx = 86;
  t.cy = 114;
  t.items = {{"Static", 1609, "Symbol browser", 5, 5, 56, 10, 0, 0}, {"Edit", 1521, "", 5, 18, 76, 12, WS_BORDER, 0}};
  VlRegisterDialogTemplate(t);
  CResizeDialogBar pane;
  // The pane takes its caption and controls from the template registered above, so registering has
  // to come first.
  ASSERT_TRUE(pane.Create(m_frame, 9430, CBRS_TOP, 32851, 4));
  EXPECT_EQ(pane.GetResizeStyle(), 4);
  EXPECT_EQ(std::string(static_cast<const char*>(pane.GetWindowText())), "Symbol browser");
  ASSERT_NE(pane.GetDlgItem(1609), nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(pane.GetDlgItem(1609)->GetWindowText())), "Symbol browser");
  EXPECT_NE(pane.GetDlgItem(1521), nullptr);
  m_frame->DockControlBar(&pane, AFX_IDW_DOCKBAR_LEFT);
  vltest::PumpUntilIdle();

  pane.SetPaneSize(CSize(180, 240));
  pane.SaveState("SymbolBrowse");
  // Moves the size away from the saved one. Without this, LoadState could do nothing and the check
  // would still pass.
  pane.SetPaneSize(CSize(100, 100));
  VlRegistryReload();
  ASSERT_TRUE(pane.LoadState("SymbolBrowse"));
  EXPECT_EQ(pane.GetPaneSize(), CSize(180, 240));
  // The accepted form is the name, version 1, a width and a height, with nothing behind them. The
  // cases are empty, of another version, negative, without a height, too large, and with extra
  // text.
  const char* damaged[] = {"", "VorlantPane 2 180 240", "VorlantPane 1 -3 240", "VorlantPane 1 180", "VorlantPane 1 99999 5",
                           "VorlantPane 1 180 240 extra"};
  for (const char* d : damaged) {
    VlWriteProfileString("Broken", "Pane", d);
    EXPECT_FALSE(pane.LoadState("Broken")) << d;
    // Still the size loaded last: a text whose width reads well but whose height is missing must
    // not set the width alone.
    EXPECT_EQ(pane.GetPaneSize(), CSize(180, 240)) << d;
  }
  // Only checks that the picture could be written; what it shows is for a person to look at.
  EXPECT_TRUE(vltest::SaveWindowPng(m_frame, (std::string(VL_TEST_OUT_DIR) + "/qsgen-frame.png").c_str()));
}

TEST_F(QSGenWindows, ResizableFramesAreFrames) {
  EXPECT_TRUE(m_frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)));
  // Goes through the runtime class, as a document template does, so it also shows that the class
  // can be created dynamically.
  CObject* child = RUNTIME_CLASS(CResizeMDIChildWnd)->CreateObject();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)));
  // The object never got a window, so there is no DestroyWindow to end it and the test deletes it
  // directly.
  delete child;
}

}  // namespace

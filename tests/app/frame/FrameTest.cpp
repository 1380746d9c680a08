// The running program offscreen: start-up with each kind of command line,
// the menus, keys and bars of the main frame, status texts, the layout
// across a restart, auto-save and the exit prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "app/PardoChildWnd.h"
#include "app/controls/SelectSymbolDlg.h"
#include "app/services/ShellServices.h"
#include "app/settings/ProfileStore.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Time.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PreviewView.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OleDropTarget.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "tests/support/ProgramRun.h"
#include "resources/Resource.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlRect.h"
#include "sheet/Sheet.h"
#include "model/VlText.h"
#include "view/PardoView.h"
#include "view/ViewMath.h"

namespace fs = std::filesystem;

namespace {

// Creates the folder on each call, which lets the settings constant below use it during static
// initialization, before any test has run.
fs::path OutDir() {
  fs::path dir(VL_TEST_OUT_DIR);
  fs::create_directories(dir);
  return dir;
}

// One folder for all tests of this file, and it is not emptied. Tests that need a file to be
// absent remove it first, and copies overwrite. The names nowhere.QSSCH and gone.QSSCH stand for
// missing files, so no test may create them.
fs::path Scratch(const char* name) {
  fs::path dir = OutDir() / "frame-scratch";
  fs::create_directories(dir);
  return dir / name;
}

fs::path Sample() {
  return fs::path(VL_TEST_DATA_DIR) / "sample_tree.QSSCH";
}

// Evaluated before the tests start, so that each test begins with its own settings and does not
// see the layout or preferences of another.
const bool kFreshSettings = vltest_support::InstallFreshSettingsPerTest(OutDir() / "frame-settings");

// The program as main() starts it, with a picture of its window.
class ProgramRun : public vltest_support::ProgramRun {
 public:
  using vltest_support::ProgramRun::ProgramRun;
  // Returns -1 without a frame or a menu, a value that no menu can have, so a missing menu does
  // not pass for an empty one.
  int TopLevelPopups() {
    CMenu* menu = Frame() != nullptr ? Frame()->GetMenu() : nullptr;
    return menu != nullptr ? static_cast<int>(menu->GetMenuItemCount()) : -1;
  }
  // The pictures are for looking at; no test here reads them back.
  void SavePng(const char* name) {
    if (Frame() != nullptr) vltest::SaveWindowPng(Frame(), (OutDir() / name).c_str());
  }
};

// Title and first sheet name joined by a colon, as in "Pump:Main". The mark of a modified design
// is not included, so this fits unmodified designs.
CString ExpectedCaption(CPardoDoc* document) {
  CString caption = document->GetTitle();
  caption += ":";
  caption += document->GetSheet(0)->GetName();
  return caption;
}

TEST(ProgramStart, EachCommandLineGivesOneDesignWindow) {
  // A copy with blanks in its name, a truncated one, a file that is no
  // compound file at all.
  const fs::path blanks = Scratch("my sample design.QSSCH");
  fs::copy_file(Sample(), blanks, fs::copy_options::overwrite_existing);
  const fs::path truncated = Scratch("truncated.QSSCH");
  {
    std::ifstream in(Sample(), std::ios::binary);
    // The first 4096 bytes of the sample. Writing gcount() bytes avoids padding if the sample were
    // shorter, and the temporary stream is closed at the end of its statement.
    std::vector<char> bytes(4096);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(truncated, std::ios::binary).write(bytes.data(), in.gcount());
  }
  const fs::path text = Scratch("notes.QSSCH");
  std::ofstream(text) << "not a design\n";

  struct Case {
    const char* name;
    // Passed to the program as it stands. The path with blanks has no quotes around it, so the
    // whole line has to be taken as one file name.
    std::string line;
    const char* titlePrefix;  // of the one design window
    int boxes;                // messages shown
    bool modified;
  };
  const Case cases[] = {
      {"empty command line", "", "Pardo1:", 0, false},
      {"sample design", Sample().string(), "sample_tree.QSSCH:", 0, false},
      {"path with blanks", blanks.string(), "my sample design.QSSCH:", 0, false},
      {"missing file", Scratch("nowhere.QSSCH").string(), "Pardo1:", 1, false},
      {"truncated design", truncated.string(), "Pardo1:", 1, false},
      {"no compound file", text.string(), "Pardo1:", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vltest::TakeShownMessageBoxes();
    // Each case starts the program anew, so the numbering of new designs begins at 1 again. A file
    // that fails to open costs one message and leaves the user with the empty design Pardo1.
    ProgramRun run(c.line);
    ASSERT_TRUE(run.Started());
    ASSERT_NE(run.Frame(), nullptr);
    const auto children = run.Children();
    ASSERT_EQ(children.size(), 1u);
    CPardoDoc* design = run.ActiveDesign();
    ASSERT_NE(design, nullptr);
    const CString caption = children[0]->GetWindowText();
    // The prefix tells which design was opened; the full comparison after it also covers the sheet
    // name.
    EXPECT_EQ(caption.Find(c.titlePrefix), 0) << caption.GetString();
    EXPECT_STREQ(caption.GetString(), ExpectedCaption(design).GetString());
    EXPECT_EQ(static_cast<bool>(design->IsModified()), c.modified);
    const auto boxes = vltest::TakeShownMessageBoxes();
    EXPECT_EQ(static_cast<int>(boxes.size()), c.boxes);
    // The design window's menu once a design shows, as the user sees it.
    EXPECT_EQ(run.TopLevelPopups(), 8);
    if (std::string(c.name) == "sample design") run.SavePng("frame_sample_tree.png");
  }
}

TEST(ProgramStart, MenuBarFollowsTheActiveWindowAndCtrlNOpensADesign) {
  ProgramRun run("");
  ASSERT_NE(run.Frame(), nullptr);
  EXPECT_EQ(run.TopLevelPopups(), 8);
  // Closing the only window shows the frame's own menu.
  ASSERT_EQ(run.Children().size(), 1u);
  // The design is unmodified, so closing its window raises no prompt that would need an answer.
  run.Children()[0]->SendMessage(WM_CLOSE);
  vltest::PumpUntilIdle();
  EXPECT_EQ(run.Children().size(), 0u);
  EXPECT_EQ(run.TopLevelPopups(), 5);
  run.SavePng("frame_no_design.png");

  vltest::Key(run.Frame(), 'N', vltest::kCtrl);
  vltest::PumpUntilIdle();
  ASSERT_EQ(run.Children().size(), 1u);
  EXPECT_EQ(run.TopLevelPopups(), 8);
  // The number counts on within one run: Pardo1 is closed by now, yet its number is not used
  // again.
  EXPECT_EQ(run.Children()[0]->GetWindowText().Find("Pardo2:"), 0);
}

TEST(ProgramStart, AnEditMarksTheCaptionAndSavingClearsIt) {
  ProgramRun run("");
  CPardoDoc* design = run.ActiveDesign();
  ASSERT_NE(design, nullptr);
  CPardoChildWnd* child = run.Children().at(0);
  CSheet* sheet = design->GetSheet(0);
  sheet->SetName("Main", TRUE);
  design->SetTitle("Pump");
  EXPECT_STREQ(child->GetWindowText().GetString(), "Pump:Main");
  // The caption has to change during the call itself; no messages are pumped before it is read.
  sheet->SetModified(TRUE);
  EXPECT_STREQ(child->GetWindowText().GetString(), "Pump:Main *");
  const fs::path path = Scratch("pump.QSSCH");
  ASSERT_TRUE(design->DoSave(path.c_str(), TRUE));
  EXPECT_EQ(child->GetWindowText().Find(" *"), -1) << child->GetWindowText().GetString();
  EXPECT_FALSE(design->IsModified());
}

TEST(MainFrame, StatusTextsAndCoordinates) {
  struct Case {
    int value;
    double multiplication;
    const char* unit;
    const char* text;
  };
  // The value is multiplied and padded on the left: 100 * 2.0 gives 200, and -25 * 0.0508 gives
  // -1.27. A number with more than eight significant digits switches to the exponent form, as
  // 123456789 shows.
  const Case cases[] = {
      {100, 2.0, "Mil", "        200 Mil"},
      {-25, 0.0508, "mm", "       -1.27 mm"},
      {0, 2.0, "Mil", "          0 Mil"},
      {123456789, 1.0, "Mil", "1.2345679E+08 Mil"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CMainFrame::FormatCoordinate(c.value, c.multiplication, c.unit).GetString(),
                 c.text)
        << c.value;

  ProgramRun run("");
  CMainFrame* frame = run.Frame();
  ASSERT_NE(frame, nullptr);
  // An empty text does not blank the pane but brings back the idle prompt.
  frame->SetStatusText("");
  EXPECT_STREQ(frame->GetStatusBarWnd().GetPaneText(0).GetString(), "For Help, press F1");
  frame->SetStatusText("Placing");
  EXPECT_STREQ(frame->GetStatusBarWnd().GetPaneText(0).GetString(), "Placing");
  EXPECT_EQ(frame->GetStatusBarWnd().GetCount(), 7);

  // Hovering Save All: the prompt in the status bar, the tooltip after
  // the line break, trailing blank kept.
  CToolBar& standard = frame->GetToolBar(0);
  const int saveAll = standard.CommandToIndex(IDM_FILE_SAVE_ALL);
  // A missing command gives a negative index, and hovering with -1 means leaving the buttons, as
  // the end of this test does.
  ASSERT_GE(saveAll, 0);
  standard.HoverButton(saveAll);
  vltest::PumpUntilIdle();
  EXPECT_STREQ(frame->GetStatusBarWnd().GetPaneText(0).GetString(), "Saves all the open files");
  EXPECT_STREQ(standard.GetButtonTip(saveAll).GetString(), "Save all ");
  standard.HoverButton(-1);
}

TEST(MainFrame, EndAndPageUpChangeNothing) {
  ProgramRun run("");
  CPardoDoc* design = run.ActiveDesign();
  ASSERT_NE(design, nullptr);
  CView* view = run.Frame()->MDIGetActive()->GetActiveView();
  // Both keys go to the view itself, where an editing command would act. The checks afterwards
  // cover the two effects that matter: a changed design and an opened or closed window.
  for (UINT key : {static_cast<UINT>(VK_END), static_cast<UINT>(VK_PRIOR)}) {
    vltest::Key(view, key);
    vltest::PumpUntilIdle();
  }
  EXPECT_FALSE(design->IsModified());
  EXPECT_EQ(run.Children().size(), 1u);
}

TEST(MainFrame, LayoutSurvivesARestart) {
  {
    ProgramRun run("");
    CMainFrame* frame = run.Frame();
    ASSERT_NE(frame, nullptr);
    // The commands below toggle the bars. If this bar started hidden, the command would show it
    // and the test would check the opposite state.
    ASSERT_TRUE(frame->BarOfCommand(IDM_VIEW_VIEWBAR)->IsVisible());
    frame->SendMessage(WM_COMMAND, IDM_VIEW_VIEWBAR);
    frame->SendMessage(WM_COMMAND, IDM_VIEW_BIRDS_EYE);
    vltest::PumpUntilIdle();
    EXPECT_FALSE(frame->BarOfCommand(IDM_VIEW_VIEWBAR)->IsVisible());
    EXPECT_FALSE(frame->BarOfCommand(IDM_VIEW_BIRDS_EYE)->IsVisible());
    ASSERT_TRUE(run.Exit(IDNO));
  }
  {
    ProgramRun run("");
    CMainFrame* frame = run.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->BarOfCommand(IDM_VIEW_VIEWBAR)->IsVisible());
    EXPECT_FALSE(frame->BarOfCommand(IDM_VIEW_BIRDS_EYE)->IsVisible());
    EXPECT_TRUE(frame->BarOfCommand(IDM_VIEW_PLACEBAR)->IsVisible());
    run.SavePng("frame_after_restart.png");
    // Back as it was for the tests after this one.
    frame->SendMessage(WM_COMMAND, IDM_VIEW_VIEWBAR);
    frame->SendMessage(WM_COMMAND, IDM_VIEW_BIRDS_EYE);
    ASSERT_TRUE(run.Exit(IDNO));
  }
  // Another layout number keeps the default layout; the next save writes 1.
  CRegistryProfile profile;
  // Written between two runs, since the program reads the number at start-up.
  profile.WriteProfileInt("Toolbars", "ToolBarNumber", 0);
  {
    ProgramRun run("");
    ASSERT_NE(run.Frame(), nullptr);
    EXPECT_TRUE(run.Frame()->BarOfCommand(IDM_VIEW_VIEWBAR)->IsVisible());
    ASSERT_TRUE(run.Exit(IDNO));
  }
  // The default of -1 separates a value that was not written from the expected 1.
  EXPECT_EQ(profile.GetProfileInt("Toolbars", "ToolBarNumber", -1), 1);
}

TEST(MainFrame, PlacementTextsAreReadSafely) {
  struct Case {
    const char* name;
    const char* placement;
    bool maximized;
  };
  // Eleven numbers in the order of WINDOWPLACEMENT: length, flags, show command, the minimised and
  // maximised positions, and the normal rectangle. The third number is the show command the last
  // case sets to 0, and the last four are the rectangle that one case moves far off the screen.
  const Case cases[] = {
      {"maximised flag", "44,2,3,-1,-1,-8,-8,40,30,840,630", true},
      {"normal", "44,0,1,-1,-1,-1,-1,40,30,840,630", false},
      {"ten numbers", "44,0,1,-1,-1,-1,-1,40,30,840", false},
      {"garbage", "a window somewhere", false},
      {"off screen", "44,0,1,-1,-1,-1,-1,90000,90000,90800,90600", false},
      {"show command 0", "44,0,0,-1,-1,-1,-1,40,30,840,630", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRegistryProfile profile;
    // Has to be in the settings before the program starts, because the frame is placed during
    // start-up.
    profile.WriteProfileString("Window", "Placement", c.placement);
    ProgramRun run("");
    CMainFrame* frame = run.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(static_cast<bool>(frame->IsZoomed()), c.maximized);
    CRect rect;
    frame->GetWindowRect(&rect);
    // The upper left corner must lie before the far edges of the virtual screen. For the
    // off-screen case this means that its 90000, 90000 was not used.
    EXPECT_LT(rect.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_LT(rect.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  }
  CRegistryProfile().WriteProfileString("Window", "Placement", "");
}

TEST(Program, AutoSaveWaitsForTheIntervalAndAPath) {
  const LONGLONG start = 2000000000;
  struct Case {
    const char* name;
    bool modified;
    bool withPath;
    int minutesLater;
    bool boxOpen;
    bool allowed;
    bool saved;
  };
  // The interval is 10 minutes and has to be exceeded: 11 minutes (660 seconds) saves, while
  // exactly 600 seconds does not. The later cases wait 60 minutes, so that time cannot be what
  // stops them.
  const Case cases[] = {
      {"modified, past the interval", true, true, 11, false, true, true},
      {"exactly the interval", true, true, 10, false, true, false},
      {"within the interval", true, true, 3, false, true, false},
      {"never saved", true, false, 60, false, true, false},
      {"unmodified", false, true, 60, false, true, false},
      {"a box is open", true, true, 60, true, true, false},
      {"placing a selection", true, true, 60, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fixed before the program starts, so that times taken during start-up come from the same
    // clock as the later comparison.
    CTime::SetClockForTesting(start);
    ProgramRun run("");
    CPardoDoc* design = run.ActiveDesign();
    ASSERT_NE(design, nullptr);
    run.App().m_preferences.AutoSave = 1;
    run.App().m_preferences.AutoSaveTime = 10;
    const fs::path path = Scratch("autosave.QSSCH");
    fs::remove(path);
    if (c.withPath) {
      // Saving gives the design its path. The file is removed right after, so if it exists after
      // the idle call, the auto-save wrote it.
      ASSERT_TRUE(design->DoSave(path.c_str(), TRUE));
      fs::remove(path);
    }
    // Set after the save above and in each case, so the waiting time counts from a known moment.
    design->m_lastSaveTime = CTime(start);
    if (c.modified) design->GetSheet(0)->SetModified(TRUE);
    CTime::SetClockForTesting(start + 60LL * c.minutesLater);
    run.App().m_bAutoSaveAllowed = c.allowed ? 1 : 0;
    // Puts the program in the state it has while a modal box is open, without showing one. It is
    // undone right after the idle call, so that the program can close normally.
    if (c.boxOpen) run.App().EnableModeless(FALSE);
    run.App().OnIdle(0);
    if (c.boxOpen) run.App().EnableModeless(TRUE);
    EXPECT_EQ(fs::exists(path), c.saved);
    // A design stays modified exactly when it was modified and not saved; the unmodified case must
    // not become modified by the idle call.
    EXPECT_EQ(static_cast<bool>(design->IsModified()), c.modified && !c.saved);
    run.App().m_bAutoSaveAllowed = 1;
    CTime::SetClockForTesting(std::nullopt);
  }
}

TEST(Program, CancelAtTheExitPromptKeepsEverythingWorking) {
  ProgramRun run("");
  CPardoDoc* design = run.ActiveDesign();
  ASSERT_NE(design, nullptr);
  design->GetSheet(0)->SetModified(TRUE);
  CRegistryProfile profile;
  // Emptied first, so that any text found later must come from this run's own closing.
  profile.WriteProfileString("Window", "Placement", "");

  vltest::TakeShownMessageBoxes();
  // One prompt, answered with Cancel, has to stop the exit before anything is torn down. The hook,
  // the window and the settings are checked because a shutdown that had begun would already have
  // touched them.
  EXPECT_FALSE(run.Exit(IDCANCEL));
  EXPECT_EQ(vltest::TakeShownMessageBoxes().size(), 1u);
  ASSERT_NE(run.Frame(), nullptr);
  EXPECT_TRUE(run.Frame()->IsMouseHookInstalled());
  EXPECT_EQ(run.Children().size(), 1u);
  // Settings are written only by a close that goes through.
  EXPECT_STREQ(profile.GetProfileString("Window", "Placement", "").GetString(), "");
  // The program still takes commands.
  vltest::Key(run.Frame(), 'N', vltest::kCtrl);
  vltest::PumpUntilIdle();
  EXPECT_EQ(run.Children().size(), 2u);

  EXPECT_TRUE(run.Exit(IDNO));
  EXPECT_STRNE(profile.GetProfileString("Window", "Placement", "").GetString(), "");
}

TEST(Program, ClosingWaitsWhileAPumpRuns) {
  ProgramRun run("");
  ASSERT_NE(run.Frame(), nullptr);
  // A close, Exit or Close All posted while a long loop pumps is refused;
  // afterwards closing works.
  run.Frame()->PostMessage(WM_CLOSE);
  run.Frame()->PostMessage(WM_COMMAND, ID_APP_EXIT);
  run.Frame()->PostMessage(WM_COMMAND, IDM_WINDOW_CLOSE_ALL);
  run.Children().at(0)->PostMessage(WM_CLOSE);
  CMessagePump::PumpWaitingMessages();
  ASSERT_NE(run.Frame(), nullptr);
  EXPECT_NE(run.Frame()->GetSafeHwnd(), nullptr);
  EXPECT_EQ(run.Children().size(), 1u);
  // The refusal must not last; once the pump has returned, an ordinary exit goes through.
  EXPECT_TRUE(run.Exit(IDNO));
}

TEST(MainFrame, FileOpenOpensEverySelectedDesignOrRefusesTooMany) {
  ProgramRun run("");
  ASSERT_NE(run.Frame(), nullptr);
  // A selection lies in one folder.
  const fs::path first = Scratch("first.QSSCH");
  const fs::path second = Scratch("second.QSSCH");
  fs::copy_file(Sample(), first, fs::copy_options::overwrite_existing);
  fs::copy_file(Sample(), second, fs::copy_options::overwrite_existing);
  struct Case {
    const char* name;
    std::vector<CString> choose;
    size_t windowsAfter;
    int boxes;
  };
  std::vector<CString> many;
  // The same path 900 times: what has to overflow is the dialog's buffer for the names, and for
  // that just the total length matters.
  for (int i = 0; i < 900; ++i) many.push_back(CString(first.c_str()));
  // The cases build on each other. The window from start-up and two opened designs make 3; the
  // refused selection opens nothing, so the count stays at 3.
  const Case cases[] = {
      {"two designs", {CString(first.c_str()), CString(second.c_str())}, 3, 0},
      {"past the buffer", many, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString filter;
    VlSetFileDialogHook([&](CFileDialog& dialog) {
      dialog.Choose(c.choose);
      return IDOK;
    });
    vltest::TakeShownMessageBoxes();
    run.Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    vltest::PumpUntilIdle();
    VlSetFileDialogHook(nullptr);
    EXPECT_EQ(run.Children().size(), c.windowsAfter);
    const auto boxes = vltest::TakeShownMessageBoxes();
    // Has to stop the test on a mismatch, since boxes[0] is read next.
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes) << (boxes.empty() ? "" : boxes[0].GetString());
    if (c.boxes == 1)
      EXPECT_STREQ(boxes[0].GetString(),
                   "To many files where selected, Select less files and try again");
  }
  // The filters: the design files, then every file.
  int count = 0;
  const std::string filter = run.Frame()->BuildOpenFilter(count);
  EXPECT_EQ(count, 2);
  CString name, pattern;
  // The pairs are counted from 1. An index beyond the last pair leaves both strings alone, so
  // after index 3 the pattern still holds the result of index 2.
  CMainFrame::GetFilterPair(filter, 1, name, pattern);
  EXPECT_STREQ(name.GetString(), "Vorlant Files (.qssch)");
  EXPECT_STREQ(pattern.GetString(), "*.QSSCH");
  CMainFrame::GetFilterPair(filter, 2, name, pattern);
  EXPECT_STREQ(pattern.GetString(), "*.*");
  CMainFrame::GetFilterPair(filter, 3, name, pattern);  // beyond: unchanged
  EXPECT_STREQ(pattern.GetString(), "*.*");
}

TEST(MainFrame, RemovingSheets) {
  ProgramRun run(Sample().string());
  CPardoDoc* design = run.ActiveDesign();
  ASSERT_NE(design, nullptr);
  // A sub-sheet whose block is not on its parent stays where it is.
  CSheet* sub = nullptr;
  // Takes the first sheet that has a parent; the loop ends as soon as one is found.
  for (int i = 0; i < design->GetSheetCount() && sub == nullptr; ++i)
    if (design->GetSheet(i)->GetParentSheet() != nullptr) sub = design->GetSheet(i);
  ASSERT_NE(sub, nullptr) << "the sample has sub-sheets";
  CSymbolPart* block = sub->GetSheetSymbolPart();
  // Runs just when the sample's sub-sheet really lacks its block on the parent. If the block is
  // there, this part is skipped and the test goes on with the root.
  if (block == nullptr || !sub->GetParentSheet()->ContainsObject(block)) {
    const int sheetsBefore = design->GetSheetCount();
    run.Frame()->RemoveSheet(sub);
    vltest::PumpUntilIdle();
    EXPECT_EQ(design->GetSheetCount(), sheetsBefore);
  }

  // The only root: closing asks to save; Cancel keeps the design and root.
  CSheet* root = nullptr;
  for (int i = 0; i < design->GetSheetCount(); ++i)
    if (design->IsOnlyRootSheet(design->GetSheet(i))) root = design->GetSheet(i);
  ASSERT_NE(root, nullptr);
  // Without the modified flag the design would close with no question, and the Cancel answer would
  // not be used.
  root->SetModified(TRUE);
  // The answer is queued beforehand, because the box is modal and RemoveSheet returns after it has
  // been answered.
  vltest::AnswerNextMessageBox(IDCANCEL);
  run.Frame()->RemoveSheet(root);
  vltest::PumpUntilIdle();
  ASSERT_EQ(run.Children().size(), 1u);
  EXPECT_TRUE(design->IsOnlyRootSheet(root));
  vltest::AnswerNextMessageBox(IDNO);
  run.Frame()->RemoveSheet(root);
  vltest::PumpUntilIdle();
  EXPECT_EQ(run.Children().size(), 0u);
}

TEST(DesignWindow, PanesFollowTheActiveWindowAndMaximizedOpensMaximised) {
  ProgramRun run("");
  CMainFrame* frame = run.Frame();
  ASSERT_NE(frame, nullptr);
  vltest::Key(frame, 'N', vltest::kCtrl);
  vltest::PumpUntilIdle();
  ASSERT_EQ(run.Children().size(), 2u);
  CMDIChildWnd* active = frame->MDIGetActive();
  ASSERT_NE(active, nullptr);
  auto* activeView = dynamic_cast<CPardoView*>(active->GetActiveView());
  EXPECT_EQ(frame->GetBirdsEyeBar().GetView(), activeView);
  EXPECT_EQ(frame->GetSymbolsBar().GetDocument(), run.ActiveDesign());
  // Another window active: the panes follow it.
  frame->MDINext();
  vltest::PumpUntilIdle();
  CMDIChildWnd* next = frame->MDIGetActive();
  // Also guarantees that the window really changed; otherwise the comparison below would repeat
  // the first one.
  ASSERT_NE(next, active);
  EXPECT_EQ(frame->GetBirdsEyeBar().GetView(), dynamic_cast<CPardoView*>(next->GetActiveView()));

  // The last window gone: the panes show nothing.
  for (CPardoChildWnd* window : run.Children()) window->SendMessage(WM_CLOSE);
  vltest::PumpUntilIdle();
  ASSERT_EQ(run.Children().size(), 0u);
  EXPECT_EQ(frame->GetBirdsEyeBar().GetView(), nullptr);
  EXPECT_EQ(frame->GetSymbolsBar().GetDocument(), nullptr);

  // With Maximized set, the first window opens maximised.
  run.App().m_preferences.Maximized = 1;
  vltest::Key(frame, 'N', vltest::kCtrl);
  vltest::PumpUntilIdle();
  ASSERT_EQ(run.Children().size(), 1u);
  BOOL maximized = FALSE;
  frame->MDIGetActive(&maximized);
  EXPECT_TRUE(maximized);
  run.App().m_preferences.Maximized = 0;
}

TEST(Program, HiddenKeysOpenAndEmptyTheTraceLog) {
  ProgramRun run("");
  CMainFrame* frame = run.Frame();
  ASSERT_NE(frame, nullptr);
  const fs::path log(CTraceLog::DefaultPath().GetString());
  // A log from an earlier run would make the existence check below pass without the key having
  // done anything.
  fs::remove(log);
  vltest::Key(frame, 'L', vltest::kCtrl | vltest::kAlt);
  vltest::PumpUntilIdle();
  ASSERT_TRUE(GetTraceLog()->IsOpen());
  ASSERT_TRUE(fs::exists(log));
  {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("New Start"), std::string::npos);
  }
  vltest::Key(frame, 'C', vltest::kCtrl | vltest::kAlt);
  vltest::PumpUntilIdle();
  // Emptied, not deleted, and the log stays open: the same key combination that opened it is
  // needed once more to close it.
  EXPECT_EQ(fs::file_size(log), 0u);
  vltest::Key(frame, 'L', vltest::kCtrl | vltest::kAlt);
  vltest::PumpUntilIdle();
  EXPECT_FALSE(GetTraceLog()->IsOpen());
  // The help-id switch works; the help commands stay disabled.
  const BYTE before = run.App().m_bShowHelpIds;
  vltest::Key(frame, 'H', vltest::kCtrl | vltest::kShift);
  vltest::PumpUntilIdle();
  EXPECT_NE(run.App().m_bShowHelpIds, before);
}

TEST(MainFrame, DroppedFilesOpenEachAsADesign) {
  ProgramRun run("");
  ASSERT_NE(run.Frame(), nullptr);
  vltest::TakeShownMessageBoxes();
  const std::vector<CString> paths = {CString(Sample().c_str()),
                                      CString(Scratch("gone.QSSCH").c_str())};
  // The sample opens a second window beside the one from start-up, and the missing file adds a
  // message but no window.
  ASSERT_TRUE(VlSimulateFileDrop(run.Frame(), paths, CPoint(300, 200)));
  vltest::PumpUntilIdle();
  EXPECT_EQ(run.Children().size(), 2u);
  // The missing one says so and opens nothing.
  EXPECT_EQ(vltest::TakeShownMessageBoxes().size(), 1u);
}

}  // namespace

// --- The editing view inside the program ---

namespace {

fs::path NetsSample() {
  return fs::path(VL_TEST_DATA_DIR) / "sample_nets.QSSCH";
}

// Gives null when there is no frame, no active child, or a view of another kind, so callers check
// the result before using it. The preview test also relies on this to see the design's own view
// come back.
CPardoView* ActiveView(ProgramRun& run) {
  CMDIChildWnd* child = run.Frame() != nullptr ? run.Frame()->MDIGetActive() : nullptr;
  return child != nullptr ? dynamic_cast<CPardoView*>(child->GetActiveView()) : nullptr;
}

// The first part whose box lies inside the view's client area.
CSymbolPart* VisiblePart(CPardoView* view, CRect& device) {
  CSheet* sheet = view->GetSheet();
  CRect client;
  view->GetClientRect(&client);
  // Parts of 6 pixels or less are passed over, since they are too small to grab or compare. A part
  // is wholly inside when its intersection with the client area equals its own rectangle.
  for (int i = 0; sheet != nullptr && i < sheet->GetObjectCount(); ++i) {
    CSchemaPart* object = sheet->GetObjectAt(i);
    if (object->GetType() != QS_TYPE_SYMBOLPART) continue;
    // Corners may come in either order, on the sheet as well as after the conversion to device
    // pixels. Both are normalized, because widths would be negative and intersections empty
    // otherwise.
    CVlRect box = object->GetBoundingRect();
    box.Normalize();
    device = view->SheetToDevice(box.GetRect());
    device.NormalizeRect();
    CRect inside;
    if (device.Width() > 6 && device.Height() > 6 && inside.IntersectRect(device, client) &&
        inside == device)
      return static_cast<CSymbolPart*>(object);
  }
  // The out rectangle still holds the last part examined, so it means something only when a part
  // is returned.
  return nullptr;
}

// The window maximised and the whole sheet shown (in a small window parts
// are a few pixels small), then the first part inside the client area.
CSymbolPart* ShowWholeSheetMaximised(CPardoView* view, CRect& device) {
  view->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
  // The new size has to reach the view before the zoom is worked out from it.
  vltest::PumpUntilIdle();
  view->ZoomToSheet();
  view->Invalidate(TRUE);
  vltest::PumpUntilIdle();
  return VisiblePart(view, device);
}

// Row by row, without the right and bottom edges, as usual for a CRect. Two results can be
// compared as long as the rectangle is the same.
std::vector<DWORD> PixelsIn(CPardoView* view, const CRect& r) {
  std::vector<DWORD> pixels;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) pixels.push_back(vltest::PixelAt(view, x, y));
  return pixels;
}

}  // namespace

TEST(DesignWindow, AnObjectsOwnRepaintReachesItsView) {
  ProgramRun run(NetsSample().string());
  CPardoView* view = ActiveView(run);
  ASSERT_NE(view, nullptr);
  CRect device;
  CSymbolPart* part = ShowWholeSheetMaximised(view, device);
  ASSERT_NE(part, nullptr) << "the sample's first sheet shows a part";
  const std::vector<DWORD> before = PixelsIn(view, device);

  // Moved without a repaint, the part still shows where it was.
  CVlRect box = part->GetBoundingRect();
  box.Normalize();
  // 40 times the longer side puts the part well clear of its old place, so whatever is still drawn
  // there is the old picture.
  const int away = 40 * std::max(box.GetRect().Width(), box.GetRect().Height());
  part->Offset(away, away);
  vltest::PumpUntilIdle();
  EXPECT_EQ(PixelsIn(view, device), before);

  // The part repaints its old place itself: the view shows it gone.
  part->Offset(-away, -away);
  part->InvalidateScreenArea(view);
  part->Offset(away, away);
  vltest::PumpUntilIdle();
  EXPECT_NE(PixelsIn(view, device), before);
  // Returned to its place, so the design is left as it was loaded.
  part->Offset(-away, -away);
}

TEST(DesignWindow, ShowingAnObjectOfAnotherSheetOpensItsWindowZoomed) {
  struct Case {
    const char* name;
    bool openedBefore;  // the sub-sheet's window exists, minimised
  };
  const Case cases[] = {{"no window yet", false}, {"minimised window", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(NetsSample().string());
    CPardoDoc* design = run.ActiveDesign();
    ASSERT_NE(design, nullptr);
    CSheet* sub = nullptr;
    // A sheet without a view has no window yet. It must also hold an object, since the first one
    // is used as the target.
    for (int i = 0; i < design->GetSheetCount() && sub == nullptr; ++i)
      if (design->GetSheet(i)->FindView() == nullptr && design->GetSheet(i)->GetObjectCount() > 0)
        sub = design->GetSheet(i);
    ASSERT_NE(sub, nullptr) << "the sample's second sheet holds objects";
    CSchemaPart* object = sub->GetObjectAt(0);
    CMDIChildWnd* first = run.Frame()->MDIGetActive();
    if (c.openedBefore) {
      run.Frame()->OpenSheetWindow(sub);
      vltest::PumpUntilIdle();
      CPardoView* opened = sub->FindView();
      ASSERT_NE(opened, nullptr);
      auto* child = dynamic_cast<CMDIChildWnd*>(opened->GetParentFrame());
      ASSERT_NE(child, nullptr);
      child->ShowWindow(SW_MINIMIZE);
      // Makes the first window active again, so that showing the object has to restore the
      // sub-sheet's window and also activate it.
      run.Frame()->MDIActivate(first);
      vltest::PumpUntilIdle();
      ASSERT_TRUE(child->IsIconic());
    }
    // Counted after the preparation, so an existing window must be reused and a missing one adds
    // exactly one.
    const size_t windows = run.Children().size();

    CVlRect shown = object->GetBoundingRect();
    shown.Normalize();
    EXPECT_TRUE(Shell().ShowSheetObject(design, sub, shown.GetRect()));
    vltest::PumpUntilIdle();
    CPardoView* view = sub->FindView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(run.Children().size(), c.openedBefore ? windows : windows + 1);
    CMDIChildWnd* active = run.Frame()->MDIGetActive();
    EXPECT_EQ(active, view->GetParentFrame());
    ASSERT_NE(active, nullptr);
    EXPECT_FALSE(active->IsIconic());
    // Zoomed to the part: it shows, and fills a good share of the view.
    CVlRect box = object->GetBoundingRect();
    box.Normalize();
    CRect visible;
    view->GetVisibleRect(visible);
    visible.NormalizeRect();
    CRect common;
    common.IntersectRect(visible, box.GetRect());
    // The intersection equals the part's box only if the whole part is visible. The width limit
    // below then rules out a view that shows it by showing nearly everything: for a part 100 units
    // across, at most 800 units may be visible.
    EXPECT_EQ(common, box.GetRect());
    EXPECT_LE(visible.Width(), 8 * std::max(box.GetRect().Width(), box.GetRect().Height()));
  }
}

TEST(Program, NoAutoSaveWhileAPartIsDragged) {
  const fs::path copy = Scratch("drag autosave.QSSCH");
  // The auto-save is expected to write, so the test works on a copy and leaves the sample alone.
  fs::copy_file(NetsSample(), copy, fs::copy_options::overwrite_existing);
  const LONGLONG start = 2000000000;
  CTime::SetClockForTesting(start);
  ProgramRun run(copy.string());
  CPardoDoc* design = run.ActiveDesign();
  CPardoView* view = ActiveView(run);
  ASSERT_NE(view, nullptr);
  CRect device;
  CSymbolPart* part = ShowWholeSheetMaximised(view, device);
  ASSERT_NE(part, nullptr);
  run.App().m_preferences.AutoSave = 1;
  run.App().m_preferences.AutoSaveTime = 1;
  design->m_lastSaveTime = CTime(start);
  design->GetSheet(0)->SetModified(TRUE);
  const auto written = fs::last_write_time(copy);

  // Pressed on the part and moved: the part floats, nothing is saved.
  const CPoint grip = device.CenterPoint();
  // Pressed and not released until further down, so the drag is still running during the first
  // idle call.
  vltest::MouseDown(view, grip);
  for (int step = 1; step <= 4; ++step)
    vltest::MouseMove(view, grip + CSize(step * 10, step * 10), MK_LBUTTON);
  // An hour later with an interval of one minute: a save is long due, and the running drag is the
  // one thing holding it back.
  CTime::SetClockForTesting(start + 3600);
  vltest::PumpUntilIdle();
  EXPECT_FALSE(run.Frame()->IsAutoSaveAllowed());
  run.App().OnIdle(0);
  EXPECT_EQ(fs::last_write_time(copy), written);
  EXPECT_TRUE(design->IsModified());

  // Put down: the next idle saves.
  vltest::MouseUp(view, grip + CSize(40, 40));
  vltest::PumpUntilIdle();
  EXPECT_TRUE(run.Frame()->IsAutoSaveAllowed());
  run.App().OnIdle(0);
  EXPECT_NE(fs::last_write_time(copy), written);
  EXPECT_FALSE(design->IsModified());
  CTime::SetClockForTesting(std::nullopt);
}

TEST(DesignWindow, MovesSizesAndShowStatesActOnTheChildWindow) {
  ProgramRun run("");
  ASSERT_EQ(run.Children().size(), 1u);
  CPardoChildWnd* child = run.Children()[0];
  CWnd* client = CWnd::FromHandle(run.Frame()->m_hWndMDIClient);
  ASSERT_NE(client, nullptr);
  CRect area;
  client->GetClientRect(&area);
  CRect box;
  child->GetWindowRect(&box);
  // The first window takes most of the area, not a small default.
  EXPECT_GE(box.Width(), area.Width() / 2);
  EXPECT_GE(box.Height(), area.Height() / 2);

  struct Case {
    const char* name;
    // Takes a CWnd pointer, so the calls go through the base class as general window code would
    // make them. The state is read back the same way below.
    std::function<void(CWnd*)> act;  // through the plain window calls
    bool maximized, iconic;
    CSize size;  // (0, 0): not checked
  };
  // The cases act on one window in turn. The size 380 by 290 set by the second is what both
  // restores have to bring back, so the order cannot be changed.
  const Case cases[] = {
      {"MoveWindow", [](CWnd* w) { w->MoveWindow(10, 20, 420, 310); }, false, false, {420, 310}},
      {"SetWindowPos size only",
       [](CWnd* w) { w->SetWindowPos(nullptr, 0, 0, 380, 290, SWP_NOMOVE | SWP_NOZORDER); },
       false, false, {380, 290}},
      {"maximised", [](CWnd* w) { w->ShowWindow(SW_SHOWMAXIMIZED); }, true, false, {0, 0}},
      {"restored from maximised", [](CWnd* w) { w->ShowWindow(SW_RESTORE); }, false, false,
       {380, 290}},
      {"minimised", [](CWnd* w) { w->ShowWindow(SW_MINIMIZE); }, false, true, {0, 0}},
      {"restored from minimised", [](CWnd* w) { w->ShowWindow(SW_SHOWNORMAL); }, false, false,
       {380, 290}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(child);
    vltest::PumpUntilIdle();
    BOOL maximized = FALSE;
    run.Frame()->MDIGetActive(&maximized);
    EXPECT_EQ(static_cast<bool>(maximized), c.maximized);
    EXPECT_EQ(static_cast<bool>(static_cast<CWnd*>(child)->IsZoomed()), c.maximized);
    EXPECT_EQ(static_cast<bool>(static_cast<CWnd*>(child)->IsIconic()), c.iconic);
    child->GetWindowRect(&box);
    if (c.size.cx != 0) EXPECT_EQ(box.Size(), c.size);
  }
  child->ShowWindow(SW_SHOWMAXIMIZED);
  vltest::PumpUntilIdle();
  child->GetWindowRect(&box);
  // Leaves 8 pixels of tolerance for borders.
  EXPECT_GE(box.Width(), area.Width() - 8);
  run.SavePng("frame_child_maximised.png");
}

TEST(DesignWindow, ZoomKeysInAMaximisedWindow) {
  ProgramRun run(NetsSample().string());
  CPardoView* view = ActiveView(run);
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
  vltest::PumpUntilIdle();

  // The visible rectangle is measured in sheet units, so zooming in makes it narrower. Full size
  // is the reference: one step in and one step out have to return to the same width.
  vltest::Key(view, VK_F7);  // zoom full
  vltest::PumpUntilIdle();
  CRect full;
  view->GetVisibleRect(full);
  full.NormalizeRect();
  run.SavePng("look_zoom_full.png");
  vltest::Key(view, VK_F8);  // zoom in
  vltest::PumpUntilIdle();
  CRect in;
  view->GetVisibleRect(in);
  in.NormalizeRect();
  EXPECT_LT(in.Width(), full.Width());
  vltest::Key(view, VK_F9);  // and out again
  vltest::PumpUntilIdle();
  CRect out;
  view->GetVisibleRect(out);
  out.NormalizeRect();
  EXPECT_EQ(out.Width(), full.Width());

  run.SavePng("look_zoom_in_out.png");
}

// Off for now: the press takes the part and the move runs, yet after the
// release the part stands where it stood.
TEST(DesignWindow, ADraggedObjectFollowsThePointer) {
  ProgramRun run(NetsSample().string());
  CPardoView* view = ActiveView(run);
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
  vltest::PumpUntilIdle();
  vltest::Key(view, VK_F7);
  vltest::PumpUntilIdle();
  // A point where a press takes one object: the view hit-tests the pixel's
  // sheet point on its five-unit step, and a text there would win.
  CSheet* sheet = view->GetSheet();
  // The origin of the five-unit grid used for snapping below. With another origin the computed
  // point would differ from the one the press really tests.
  const CDrawPoint& corner = sheet->GetFrameRect().GetPoint(0);
  CSchemaPart* alone = nullptr;
  CPoint grip;
  CRect client;
  view->GetClientRect(&client);
  // Normalized box of an object in sheet units, so that widths are positive and the grid points
  // below fall inside it.
  auto boxOf = [](CSchemaPart* object) {
    CVlRect box = object->GetBoundingRect();
    box.Normalize();
    return box.GetRect();
  };
  for (int i = 0; i < sheet->GetObjectCount() && alone == nullptr; ++i) {
    const CRect box = boxOf(sheet->GetObjectAt(i));
    // Tries points on a 4 by 4 grid inside the box, at fifths of its width and height. Step 6
    // gives 3/5 across (6 % 4 + 1) and 2/5 down (6 / 4 + 1). The count starts at 1, so the point
    // at 1/5, 1/5 is left out.
    for (int step = 1; step < 16 && alone == nullptr; ++step) {
      const CPoint at(box.left + box.Width() * (step % 4 + 1) / 5,
                      box.top + box.Height() * (step / 4 + 1) / 5);
      CRect dot = view->SheetToDevice(CRect(at, at));
      // Goes from the sheet to a pixel and back before snapping, because a press arrives as a
      // pixel. Testing the exact sheet point could hit something that the rounded pixel misses.
      const CPoint pressed = viewmath::SnapPoint(view->DevicePointToSheet(dot.TopLeft()),
                                                 CPoint(corner.x, corner.y), 5);
      CSchemaPart* hit = nullptr;
      CVlText* text = nullptr;
      view->HitTestObject(pressed.x, pressed.y, hit);
      view->HitTestText(pressed.x, pressed.y, pressed.x, pressed.y, text, FALSE);
      // The press must take this very object, no text may lie there, and the pixel has to be
      // inside the window.
      if (hit == sheet->GetObjectAt(i) && text == nullptr && client.PtInRect(dot.TopLeft())) {
        alone = sheet->GetObjectAt(i);
        grip = dot.TopLeft();
      }
    }
  }
  ASSERT_NE(alone, nullptr) << "a press on the sample takes an object";
  CVlRect box = alone->GetBoundingRect();
  box.Normalize();
  const CRect before = box.GetRect();
  vltest::Drag(view, grip, grip + CSize(60, 40), MK_LBUTTON, vltest::kNone, 8);
  vltest::PumpUntilIdle();
  box = alone->GetBoundingRect();
  box.Normalize();
  const CRect after = box.GetRect();
  // Right and down on the screen: right and down on the sheet too.
  const CRect moved = view->SheetToDevice(after);
  const CRect was = view->SheetToDevice(before);
  EXPECT_GT(std::min(moved.left, moved.right), std::min(was.left, was.right));
  EXPECT_GT(std::min(moved.top, moved.bottom), std::min(was.top, was.bottom));
  // An equal size shows that the object was moved and not stretched by one of its edges.
  EXPECT_EQ(after.Size(), before.Size());
  run.SavePng("look_dragged_object.png");
}

namespace {

// The list is filled while messages are handled, so waiting means pumping. It gives up after 2000
// rounds and returns false, and a listing that does not end fails the test without hanging it.
bool WaitListed(CSelectSymbolDlg& dialog) {
  for (int i = 0; i < 2000 && dialog.IsListing(); ++i) vltest::PumpFor(5);
  vltest::PumpUntilIdle();
  return !dialog.IsListing();
}

}  // namespace

TEST(DesignWindow, PlaceSymbolChoosesFromTheShippedLibrariesAndPlacesByClicks) {
  ProgramRun run("");
  CPardoView* view = ActiveView(run);
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
  vltest::PumpUntilIdle();
  CSheet* sheet = view->GetSheet();
  const int before = sheet->GetObjectCount();

  bool chosen = false;
  // Registered before the command, because the dialog is modal and SendMessage returns only after
  // it has closed.
  vltest::AnswerNextDialog([&](CDialog& shown) {
    auto& dialog = static_cast<CSelectSymbolDlg&>(shown);
    if (WaitListed(dialog)) {
      dialog.GetDlgItem(IDC_SYMBOL_FILTER)->SetWindowText("74*");
      // A new filter starts the listing again, so the dialog has to be waited for a second time
      // before the shown shape can be trusted to match.
      if (WaitListed(dialog) && dialog.GetShownShape() != nullptr &&
          dialog.GetShownShape()->GetName() == CString("7400")) {
        chosen = true;
        static_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
      }
    }
    // Closes the dialog if 7400 was not found. The test then fails at the assertion below and does
    // not wait in an open dialog.
    shown.PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, IDM_NEW_SYMBOL, 0);
  vltest::PumpUntilIdle();
  ASSERT_TRUE(chosen) << "the dialog listed 7400 from the shipped libraries";

  // Two clicks place two gates of the series; Esc opens the dialog again,
  // whose Cancel ends it.
  CRect client;
  view->GetClientRect(&client);
  // At one third and two thirds of the width, so the second gate does not land on the first.
  for (int x : {client.Width() / 3, 2 * client.Width() / 3}) {
    const CPoint at(x, client.Height() / 2);
    vltest::MouseMove(view, at);
    vltest::Click(view, at);
    vltest::PumpUntilIdle();
  }
  bool reopened = false;
  vltest::AnswerNextDialog([&](CDialog& shown) {
    reopened = true;
    shown.PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  vltest::Key(view, VK_ESCAPE);
  vltest::PumpUntilIdle();
  EXPECT_TRUE(reopened);
  int placed = 0;
  for (int i = 0; i < sheet->GetObjectCount(); ++i) {
    CSchemaPart* object = sheet->GetObjectAt(i);
    // Other kinds of object have to be skipped before the cast below, which does no check of its
    // own.
    if (object->GetType() != QS_TYPE_SYMBOLPART) continue;
    CSymbol* symbol = static_cast<CSymbolPart*>(object)->GetOwner();
    // Matches names that begin with 7400, and follows the part to its owner and shape, either of
    // which may be null.
    if (symbol != nullptr && symbol->GetShape() != nullptr &&
        symbol->GetShape()->GetName().Find("7400") == 0)
      ++placed;
  }
  EXPECT_EQ(placed, 2);
  EXPECT_GE(sheet->GetObjectCount(), before + 2);
  run.SavePng("place_symbol_7400.png");
}

TEST(DesignWindow, FilePrintWritesTheDesignToAPdfFile) {
  ProgramRun run(NetsSample().string());
  ASSERT_NE(ActiveView(run), nullptr);
  const fs::path pdf = Scratch("printed.pdf");
  // A file from an earlier run would otherwise satisfy the existence check.
  fs::remove(pdf);
  bool answered = false;
  vltest::AnswerNextDialog([&](CDialog& d) {
    auto* dialog = dynamic_cast<CPrintDialog*>(&d);
    if (dialog != nullptr) {
      const int list = dialog->PrinterListId();
      // Starting at -1 searches the whole list. A negative result means that the PDF printer is
      // not offered, and the dialog is then cancelled.
      const auto index = d.SendDlgItemMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(VL_PDF_PRINTER));
      if (index >= 0) {
        d.SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // Setting the selection by message does not notify the parent, so the notification a
        // user's choice would cause is sent by hand. The output file is filled in after it, once
        // the dialog knows the printer.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list), CBN_SELCHANGE), 0);
        d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, pdf.c_str());
        answered = true;
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // Leaves before the Cancel below, which is meant for a different dialog or a missing
        // printer.
        return;
      }
    }
    d.PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  // Through the main frame, as the menu sends it.
  run.Frame()->SendMessage(WM_COMMAND, IDM_FILE_PRINT, 0);
  vltest::PumpUntilIdle();
  ASSERT_TRUE(answered) << "the print dialog offers the PDF printer";
  ASSERT_TRUE(fs::exists(pdf));
  std::ifstream in(pdf, std::ios::binary);
  // Four characters are read into five zeroed ones, so the text is terminated even if the file is
  // shorter.
  char head[5] = {};
  in.read(head, 4);
  EXPECT_EQ(std::string(head), "%PDF");
  EXPECT_GT(fs::file_size(pdf), 1000u);
}

TEST(DesignWindow, GroundAndPowerPlaceFromTheShippedLibraryByDefault) {
  struct Case {
    const char* name;
    UINT command;
    const char* shape;
  };
  const Case cases[] = {{"ground", IDM_PLACE_GND, "GND"}, {"power", IDM_PLACE_POWER, "POWER"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new program and an empty design for each case, so the count of placed parts starts at
    // zero.
    ProgramRun run("");
    CPardoView* view = ActiveView(run);
    ASSERT_NE(view, nullptr);
    vltest::TakeShownMessageBoxes();
    view->SendMessage(WM_COMMAND, c.command, 0);
    vltest::PumpUntilIdle();
    EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty()) << "no message: the shape was found";
    CRect client;
    view->GetClientRect(&client);
    const CPoint at = client.CenterPoint();
    vltest::MouseMove(view, at);
    vltest::Click(view, at);
    vltest::PumpUntilIdle();
    // Ends the placing, which would otherwise go on with a further part on the pointer. The count
    // of exactly one below also confirms that Esc puts nothing down.
    vltest::Key(view, VK_ESCAPE);
    vltest::PumpUntilIdle();
    CSheet* sheet = view->GetSheet();
    int placed = 0;
    for (int i = 0; i < sheet->GetObjectCount(); ++i) {
      CSchemaPart* object = sheet->GetObjectAt(i);
      if (object->GetType() != QS_TYPE_SYMBOLPART) continue;
      CSymbol* symbol = static_cast<CSymbolPart*>(object)->GetOwner();
      if (symbol != nullptr && symbol->GetShape() != nullptr &&
          symbol->GetShape()->GetName() == CString(c.shape))
        ++placed;
    }
    EXPECT_EQ(placed, 1);
  }
}

TEST(DesignWindow, PrintPreviewTakesTheDesignWindowAndCloseGivesItBack) {
  ProgramRun run(NetsSample().string());
  CPardoView* view = ActiveView(run);
  ASSERT_NE(view, nullptr);
  CFrameWnd* child = view->GetParentFrame();
  child->ShowWindow(SW_SHOWMAXIMIZED);
  vltest::PumpUntilIdle();
  run.Frame()->SendMessage(WM_COMMAND, IDM_FILE_PRINT_PREVIEW, 0);
  vltest::PumpUntilIdle();
  // The preview takes over the id of the frame's first pane, where the design's view normally
  // sits, so looking up that id tells which of the two is showing.
  CWnd* preview = child->GetDlgItem(AFX_IDW_PANE_FIRST);
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(dynamic_cast<CPreviewView*>(preview), nullptr) << "the preview shows in the window";
  run.SavePng("print_preview.png");
  preview->SendMessage(WM_COMMAND, IDM_PREVIEW_CLOSE, 0);
  vltest::PumpUntilIdle();
  // The pointer has to be the same as before: the view is kept during the preview and shown again,
  // not created anew.
  EXPECT_EQ(ActiveView(run), view) << "the design window shows its sheet again";
}

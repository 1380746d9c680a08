// Timers, posted messages from threads, and windows coming and going.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/Menu.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WinApp.h"
#include "tests/platform/ui/wnd/WndFixture.h"

namespace {

// Checks that timers, posted messages, windows, menus, cursors and worker threads start, act and
// end in order, and that resource tables report their faults. Timers and posted messages reach a
// window only while the test pumps, so nearly every check follows a pump. Windows with deleteOnEnd
// free their own object on destruction and are not touched afterwards. The menu and cursor tests
// add entries to the shared VlResources() tables under ids of their own and load them by id, while
// the fault checks build separate tables.
TEST(TimerTest, FiresPerIdRestartsAndStopsWithTheWindow) {
  CRecordingWnd wnd;
  ASSERT_TRUE(CreateTestWindow(wnd, 0));
  wnd.SetTimer(1, 0);    // 0 asks the shortest interval: 10 ms
  wnd.SetTimer(2, 500);  // started over below before it fires
  wnd.SetTimer(2, 1000);
  const auto start = std::chrono::steady_clock::now();
  vltest::PumpFor(120);
  // The elapsed time is measured because a busy machine may pump longer than asked. At 120 ms the
  // bound below allows 120 / 10 + 1 = 13 ticks.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  int ones = 0, twos = 0;
  for (const SeenMessage& s : wnd.seen)
    if (s.message == WM_TIMER) (s.flags == 1 ? ones : twos)++;
  EXPECT_GE(ones, 3);
  EXPECT_LE(ones, ms / 10 + 1) << "never closer than 10 ms";
  EXPECT_EQ(twos, 0);
  EXPECT_TRUE(wnd.KillTimer(1));
  // The second call finds no timer with that id and says so.
  EXPECT_FALSE(wnd.KillTimer(1));
  wnd.seen.clear();
  vltest::PumpFor(40);
  for (const SeenMessage& s : wnd.seen) EXPECT_NE(s.flags, 1u) << "killed";
  wnd.SetTimer(3, 10);
  wnd.DestroyWindow();
  // Drops the messages of the destruction itself, so anything recorded from here on arrived late.
  // The object is a local and outlives its window.
  wnd.seen.clear();
  vltest::PumpFor(40);
  EXPECT_TRUE(wnd.seen.empty()) << "none once the window is gone";
  EXPECT_EQ(vltest::TimerCount(), 0);
}

// Logs each posted number under the thread that sent it. The eight lists exist from the start
// because OnPosted indexes them unchecked; it runs on the UI thread, so no lock is needed.
class CPostTarget : public CWnd {
 public:
  std::vector<std::vector<int>> got = std::vector<std::vector<int>>(8);
  afx_msg LRESULT OnPosted(WPARAM thread, LPARAM n) {
    got[thread].push_back(static_cast<int>(n));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPostTarget, CWnd)
ON_MESSAGE(WM_APP + 1, OnPosted)
END_MESSAGE_MAP()

TEST(PostMessageTest, EightThreadsArriveWholeAndInOrder) {
  CPostTarget wnd;
  ASSERT_TRUE(CreateTestWindow(wnd, 0));
  const HWND h = wnd.m_hWnd;
  constexpr int kEach = 10000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([h, t] {
      for (int i = 0; i < kEach; ++i) ::PostMessage(h, WM_APP + 1, static_cast<WPARAM>(t), i);
    });
  // The UI thread is blocked here and handles nothing, so all 80,000 messages pile up before the
  // first is delivered. Posting must therefore never wait for the receiver.
  for (auto& t : threads) t.join();
  vltest::PumpUntilIdle(20000);
  for (int t = 0; t < 8; ++t) {
    ASSERT_EQ(wnd.got[t].size(), static_cast<size_t>(kEach)) << t;
    // Number i at index i shows that nothing was lost, doubled or reordered within a thread. How
    // the threads interleave is left open.
    for (int i = 0; i < kEach; ++i)
      if (wnd.got[t][i] != i) FAIL() << "thread " << t << " message " << i << " came as " << wnd.got[t][i];
  }
  // A worker's SendMessage is handled on the UI thread, answer and all.
  std::atomic<LRESULT> answer{-1};
  // SendMessage blocks the worker until the UI thread has handled the message, so this thread must
  // pump before it joins; joining first would deadlock. -1 stands for no answer yet, as the
  // handler returns 0.
  std::thread worker([h, &answer] { answer = ::SendMessage(h, WM_APP + 1, 0, -5); });
  while (answer == -1) vltest::PumpFor(5);
  worker.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(wnd.got[0].back(), -5);
  wnd.DestroyWindow();
}

TEST(LifetimeTest, TwoHundredRoundsLeaveNoWindowsBehind) {
  vltest::EnsureApplication();
  // Work left over from earlier is finished before the counts are taken, so the baseline holds
  // only what stays.
  vltest::PumpUntilIdle();
  const int windows = vltest::LiveWindowCount();
  const int widgets = vltest::WidgetCount();
  for (int round = 0; round < 200; ++round) {
    auto* frame = new CRecordingWnd;
    frame->deleteOnEnd = true;
    ASSERT_TRUE(CreateTestWindow(*frame, CS_DBLCLKS, WS_OVERLAPPED | WS_VISIBLE | WS_VSCROLL));
    // This object lives on the stack, so only its window goes with the frame. The handle must then
    // be null, or the object would still refer to a window that is gone.
    CRecordingWnd child;
    ASSERT_TRUE(CreateTestWindow(child, 0, WS_CHILD | WS_VISIBLE, frame, CRect(0, 0, 50, 50)));
    // Both timers are left running on purpose; destroying the windows has to remove them, as the
    // final timer count checks.
    frame->SetTimer(7, 10);
    child.SetTimer(8, 10);
    frame->Invalidate();
    // Rounds 0, 50, 100 and 150 let the windows run before they go; the others destroy them with
    // their messages still pending.
    if (round % 50 == 0) vltest::PumpUntilIdle();
    frame->DestroyWindow();  // deletes itself, the child's window goes with it
    EXPECT_EQ(child.m_hWnd, nullptr);
  }
  vltest::PumpUntilIdle();
  EXPECT_EQ(vltest::LiveWindowCount(), windows);
  EXPECT_EQ(vltest::WidgetCount(), widgets);
  EXPECT_EQ(vltest::TimerCount(), 0);
}

TEST(LifetimeTest, AWindowDestroyedInItsOwnHandlerOutlivesTheHandler) {
  bool deleted = false;
  auto* wnd = new CRecordingWnd;
  wnd->destroyInClick = true;
  wnd->deleteOnEnd = true;
  // The flag lives in the test, since the object can't be asked once it has deleted itself.
  wnd->deletedFlag = &deleted;
  ASSERT_TRUE(CreateTestWindow(*wnd, 0));
  vltest::Show(wnd);
  // Copied out first: wnd dangles after the click, while a stale handle may still be passed to
  // IsWindow.
  const HWND h = wnd->m_hWnd;
  // The handler records after DestroyWindow; under ASan a freed object
  // would fail here.
  ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(h));
}

TEST(ResourceTablesTest, FaultsNameTheTableAndTheEntry) {
  const char* kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'><rect width='20' height='20'/></svg>";
  struct Case {
    const char* name;
    std::function<void(VlResourceTables&)> spoil;
    const char* fault;
  };
  const Case cases[] = {
      {"sound", [](VlResourceTables&) {}, nullptr},
      {"duplicate key",
       [](VlResourceTables& t) { t.accelerators[0].entries.push_back({FVIRTKEY | FCONTROL, 'A', 32951}); },
       "accelerator table 424: key Ctrl+A given twice (commands 32950 and 32951)"},
      {"duplicate menu", [](VlResourceTables& t) { t.menus.push_back(t.menus[0]); }, "menu 445: given twice"},
      {"missing picture", [](VlResourceTables& t) { t.toolbars[0].buttons.push_back({57601, 999}); },
       "toolbar 424: button 57601 shows picture 999, which is missing"},
      {"unreadable picture", [](VlResourceTables& t) { t.images[0].svg = "<svg"; }, "picture 1: cannot be read"},
      {"no picture", [](VlResourceTables& t) { t.images[0].svg = nullptr; }, "picture 1: has no picture"},
      {"bad hot spot", [](VlResourceTables& t) { t.cursors[0].hotX = 40; },
       "cursor 433: hot spot (40, 2) outside 32 x 32"},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so one case's damage can't show up in the next.
    VlResourceTables t;
    t.menus.push_back({445, {{0, "In sheet", 0, {{32850, "&Symbol...", 0, {}}}}}});
    t.accelerators.push_back({424, {{FVIRTKEY | FCONTROL, 'A', 32950}, {FVIRTKEY, VK_F7, 32778}}});
    t.images.push_back({1, kSvg, nullptr});
    t.toolbars.push_back({424, 20, 20, {{57600, 1}, {0, 0}}});
    t.cursors.push_back({433, 1, 32, 3, 2});
    c.spoil(t);
    const auto faults = VlCheckResourceTables(t);
    if (c.fault == nullptr) {
      EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults[0].GetString());
    } else {
      // Exactly one fault is allowed. Picture 1 serves both the toolbar and the cursor, yet a
      // damaged picture is reported once, under its own number, and not again for each user.
      ASSERT_EQ(faults.size(), 1u) << c.name;
      EXPECT_EQ(faults[0], c.fault) << c.name;
    }
  }
}

class CMenuOwner : public CWnd {
 public:
  std::vector<UINT> commands;
  afx_msg void OnAny(UINT id) { commands.push_back(id); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
ON_COMMAND_RANGE(32000, 33000, OnAny)
END_MESSAGE_MAP()

TEST(MenuTest, TablesPopupsEditsAndAccelerators) {
  vltest::EnsureApplication();
  VlResources().menus.push_back(
      {9445, {{0, "In sheet", 0, {{32850, "&Symbol...", 0, {}}, {0, "", MF_SEPARATOR, {}}, {32790, "&Wire", MF_GRAYED, {}}}},
              {0, "part", 0, {{32770, "&Move", 0, {}}}}}});
  VlResources().accelerators.push_back({9424, {{FVIRTKEY | FCONTROL, 'A', 32950}, {FVIRTKEY | FCONTROL | FALT, 'W', 32790}}});
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(9445));
  EXPECT_FALSE(CMenu().LoadMenu(1)) << "no such table";
  EXPECT_EQ(menu.GetMenuItemCount(), 2u);
  CMenu* sheet = menu.GetSubMenu(0);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetMenuItemCount(), 3u);
  EXPECT_EQ(sheet->GetMenuItemID(0), 32850u);
  // A separator has no command and answers 0.
  EXPECT_EQ(sheet->GetMenuItemID(1), 0u);
  EXPECT_NE(menu.GetMenuState(32790, MF_BYCOMMAND) & MF_GRAYED, 0u) << "found through the popups";
  EXPECT_EQ(CMenu::FromHandle(sheet->m_hMenu), sheet);

  // The list starts as 32850, separator, 32790. Inserting at 0 moves all down by one, the change
  // by command finds 32850 at its new place, and position 2 is then the separator. What remains is
  // 32900, 32851, 32790.
  EXPECT_TRUE(sheet->InsertMenu(0, MF_BYPOSITION | MF_STRING, 32900, "&First"));
  EXPECT_TRUE(sheet->ModifyMenu(32850, MF_BYCOMMAND | MF_STRING, 32851, "S&ymbol again"));
  EXPECT_TRUE(sheet->DeleteMenu(2, MF_BYPOSITION));  // the separator
  CString text;
  sheet->GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, "S&ymbol again");
  EXPECT_EQ(sheet->GetMenuItemID(2), 32790u);

  CMenuOwner owner;
  ASSERT_TRUE(CreateTestWindow(owner, 0));
  struct Case {
    UINT pick;
    std::vector<UINT> ran;
  };
  const Case cases[] = {{32851, {32851}}, {32790, {}} /* grayed */, {12345, {}} /* not offered */, {0, {}}};
  for (const Case& c : cases) {
    owner.commands.clear();
    // The pick is set up first, because TrackPopupMenu returns only after the popup is over.
    vltest::PickNextPopupItem(c.pick);
    EXPECT_TRUE(sheet->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, &owner));
    // The chosen command reaches the owner through the queue, so it has to be pumped before the
    // log is read.
    vltest::PumpUntilIdle();
    EXPECT_EQ(owner.commands, c.ran) << c.pick;
  }
  const auto items = vltest::LastPopupItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, 32900u);
  EXPECT_FALSE(items[2].enabled);
  vltest::PickNextPopupItem(32900);
  // With TPM_RETURNCMD the choice is the return value, here the id itself rather than TRUE.
  EXPECT_EQ(sheet->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 32900);

  const HACCEL accel = LoadAccelerators(9424);
  ASSERT_NE(accel, nullptr);
  EXPECT_EQ(LoadAccelerators(9424), accel);
  // A key's command goes to the window; Ctrl+Alt+W differs from Ctrl+W.
  owner.commands.clear();
  // The MSG carries only the key; Ctrl and Alt are taken from the keyboard state, which this move
  // sets through its modifiers.
  vltest::MouseMove(&owner, CPoint(1, 1), 0, vltest::kCtrl | vltest::kAlt);
  MSG msg;
  msg.hwnd = owner.m_hWnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = 'W';
  EXPECT_EQ(VlFindAccelerator(accel, msg), 32790);
  vltest::MouseMove(&owner, CPoint(1, 1), 0, vltest::kCtrl);
  EXPECT_EQ(VlFindAccelerator(accel, msg), 0);
  msg.wParam = 'A';
  // Ctrl is still held from the last move, so 'A' matches. The command is handled before the call
  // returns, hence no pump ahead of the check.
  EXPECT_TRUE(TranslateAccelerator(owner.m_hWnd, accel, &msg));
  EXPECT_EQ(owner.commands, std::vector<UINT>{32950});
  owner.DestroyWindow();
}

}  // namespace

namespace {

TEST(CursorTest, TableCursorsStandardCursorsAndTheShowCount) {
  vltest::EnsureApplication();
  const char* kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'><path d='M16 0v32M0 16h32' stroke='black'/></svg>";
  VlResources().images.push_back({9433, kSvg, nullptr});
  VlResources().cursors.push_back({9433, 9433, 32, 16, 16});
  const HCURSOR table = LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(9433));
  ASSERT_NE(table, nullptr);
  // Goes through the application object if there is one and through the global function if not;
  // both must yield the same handle.
  EXPECT_EQ(AfxGetApp() ? AfxGetApp()->LoadCursor(9433) : LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(9433)),
            table)
      << "one handle per cursor";
  EXPECT_EQ(LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(9999)), nullptr) << "not in the tables";
  EXPECT_NE(LoadCursor(nullptr, IDC_CROSS), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursor(nullptr, IDC_CROSS), LoadCursor(nullptr, IDC_CROSS));
  // SetCursor returns the cursor it replaces, which is put back so that later tests find it
  // unchanged.
  const HCURSOR before = SetCursor(table);
  EXPECT_EQ(GetCursor(), table);
  SetCursor(before);
  // The count starts at 0, and each FALSE lowers it while each TRUE raises it. The calls are
  // balanced, so the cursor ends up visible again for whatever runs next.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

// Runs on the worker thread while the test reads the same counter, which is why param must point
// to an atomic that outlives the loop.
UINT CountTo(LPVOID param) {
  auto* counter = static_cast<std::atomic<int>*>(param);
  for (int i = 0; i < 1000; ++i) ++*counter;
  return 0;
}

TEST(ThreadTest, AWorkerRunsItsFunctionAndItsObjectGoesWithIt) {
  std::atomic<int> counter{0};
  CWinThread* thread = AfxBeginThread(CountTo, &counter);
  ASSERT_NE(thread, nullptr);
  // Polls for about a second at most. The thread object is not touched after the null check, since
  // it goes away when its function ends.
  for (int i = 0; i < 200 && counter < 1000; ++i) Sleep(5);
  EXPECT_EQ(counter, 1000);
  EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
}

}  // namespace

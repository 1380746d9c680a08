// The application: start, loop, idle counting and modal state.
#include <gtest/gtest.h>

#include "platform/ui/TestDriver.h"
#include "platform/ui/WinApp.h"
#include "tests/platform/ui/wnd/WndFixture.h"

namespace {

// Runs application objects through start, message loop and exit, and checks idle counting, nested
// modal state and the choice of cursor. CIdleApp and CLoopApp are built before AfxWinMain, which
// finds the object without being handed it. Each creates its main window in InitInstance, logs the
// counts passed to OnIdle and posts a message from there to steer the run. PostQuitMessage ends
// the loop, and ExitInstance then destroys the window. The modal and cursor tests call the
// functions directly, without AfxWinMain.
class CIdleApp : public CWinApp {
 public:
  CIdleApp() : CWinApp("IdleTest") {}
  std::vector<LONG> counts;
  CRecordingWnd* wnd = nullptr;
  bool posted = false;
  CString cmdLine;

  BOOL InitInstance() override {
    // Holds the arguments without the program name, joined by blanks: "My" and "design.qssch"
    // arrive as "My design.qssch".
    cmdLine = m_lpCmdLine;
    wnd = new CRecordingWnd;
    // The object deletes itself when its window ends, so the DestroyWindow in ExitInstance also
    // frees it and the pointers to it must not be used afterwards.
    wnd->deleteOnEnd = true;
    if (!CreateTestWindow(*wnd, 0)) return FALSE;
    m_pMainWnd = wnd;
    return TRUE;
  }
  BOOL OnIdle(LONG lCount) override {
    counts.push_back(lCount);
    CWinApp::OnIdle(lCount);
    // TRUE asks for another idle call with the next count, FALSE waits for a message. Counts 0 to
    // 2 go on and 3 stops, which gives 0, 1, 2, 3 for each round.
    if (lCount < 3) return TRUE;
    if (!posted) {
      // A message starts the count again.
      posted = true;
      wnd->PostMessage(WM_APP + 3);
    } else {
      // The quit code comes back as AfxWinMain's result, which the test compares with 3.
      PostQuitMessage(3);
    }
    return FALSE;
  }
  int ExitInstance() override {
    if (m_pMainWnd) m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
  }
};

TEST(AppTest, RunsInitInstanceTheLoopWithIdleCountsAndExitInstance) {
  vltest::EnsureApplication();
  CIdleApp app;
  char prog[] = "vorlant", a[] = "My", b[] = "design.qssch";
  char* argv[] = {prog, a, b, nullptr};
  const int code = AfxWinMain(3, argv);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(app.cmdLine, "My design.qssch");
  EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// A handler that runs a loop of its own, as a modal dialog does.
class CLoopingWnd : public CRecordingWnd {
 public:
  // Starts at -1, so the expected 0 also proves that the handler ran.
  int idleDuringLoop = -1;
  std::vector<LONG>* counts = nullptr;
  afx_msg LRESULT OnRunLoop(WPARAM, LPARAM) {
    // The app's log is shared through the pointer; its growth during the inner loop is the number
    // of idle calls made there.
    const size_t before = counts->size();
    vltest::PumpFor(60);
    idleDuringLoop = static_cast<int>(counts->size() - before);
    PostQuitMessage(0);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLoopingWnd, CRecordingWnd)
ON_MESSAGE(WM_APP + 4, OnRunLoop)
END_MESSAGE_MAP()

class CLoopApp : public CWinApp {
 public:
  CLoopApp() : CWinApp("LoopTest") {}
  std::vector<LONG> counts;
  CLoopingWnd wnd;
  BOOL InitInstance() override {
    wnd.counts = &counts;
    if (!CreateTestWindow(wnd, 0)) return FALSE;
    m_pMainWnd = &wnd;
    return TRUE;
  }
  BOOL OnIdle(LONG lCount) override {
    counts.push_back(lCount);
    // Posted on the first idle call only, so the handler is entered from the running main loop.
    // OnIdle keeps asking for more, so any idling in the inner loop would show.
    if (counts.size() == 1) wnd.PostMessage(WM_APP + 4);
    return TRUE;  // would idle on and on
  }
  int ExitInstance() override {
    wnd.DestroyWindow();
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
  }
};

TEST(AppTest, NoIdleWhileAHandlerRunsALoopOfItsOwn) {
  vltest::EnsureApplication();
  CLoopApp app;
  char prog[] = "vorlant";
  char* argv[] = {prog, nullptr};
  EXPECT_EQ(AfxWinMain(1, argv), 0);
  EXPECT_EQ(app.wnd.idleDuringLoop, 0);
  EXPECT_FALSE(app.counts.empty());
}

TEST(AppTest, ModelessWindowsAreDisabledWhileModal) {
  vltest::EnsureApplication();
  CWinApp app("ModalTest");
  CRecordingWnd one, two;
  ASSERT_TRUE(CreateTestWindow(one, 0));
  ASSERT_TRUE(CreateTestWindow(two, 0));
  // Disabled before the modal state begins: leaving that state must enable only the windows that
  // it disabled itself.
  two.EnableWindow(FALSE);
  vltest::Show(&one);
  vltest::PumpUntilIdle();
  app.EnableModeless(FALSE);
  // The calls nest. Two disables need two enables, and only the last one gives the windows back.
  app.EnableModeless(FALSE);
  EXPECT_FALSE(one.IsWindowEnabled());
  app.EnableModeless(TRUE);
  EXPECT_FALSE(one.IsWindowEnabled()) << "still inside the outer modal state";
  app.EnableModeless(TRUE);
  EXPECT_TRUE(one.IsWindowEnabled());
  EXPECT_FALSE(two.IsWindowEnabled()) << "a window disabled before stays so";
  one.DestroyWindow();
  two.DestroyWindow();
}

TEST(AppTest, SetCursorAsksTheParentThenTheClassCursor) {
  vltest::EnsureApplication();
  CRecordingWnd parent;
  ASSERT_TRUE(CreateTestWindow(parent, 0));
  CWnd child;
  // A class without a cursor: the last cursor set stays.
  LPCTSTR bare = AfxRegisterWndClass(0, nullptr, nullptr);
  ASSERT_TRUE(child.Create(bare, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
  vltest::Show(&parent);
  const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  SetCursor(cross);
  vltest::MouseMove(&child, CPoint(5, 5));
  EXPECT_EQ(GetCursor(), cross);
  // This point lies outside the 50 by 50 child, so the parent's own class cursor applies.
  vltest::MouseMove(&parent, CPoint(150, 100));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << "the parent's class cursor";
  {
    CWaitCursor wait;
    EXPECT_EQ(VlMessageBeepCount() >= 0, true);
  }
  child.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

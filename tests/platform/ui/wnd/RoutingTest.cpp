// Commands, updates, notifications and reflection through message maps.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/TestDriver.h"
#include "platform/ui/WinApp.h"
#include "tests/platform/ui/wnd/WndFixture.h"

namespace {

// These ids lie outside 40000 to 41000, the range that CCommandWnd maps to OnAddIn, so a range hit
// can't be taken for one of them. kNoHandler must stay out of both maps.
constexpr UINT kEdit = 32770;
constexpr UINT kDisabled = 32771;
constexpr UINT kNoHandler = 32772;
constexpr UINT kThrows = 32773;
constexpr UINT kBaseOnly = 32774;

class CBaseTarget : public CWnd {
 public:
  // Handlers append here as they run, so a test sees which ran, how often and in what order.
  std::vector<UINT> ran;
  afx_msg void OnBaseOnly() { ran.push_back(kBaseOnly); }
  // Records 1 and not kEdit, so that a test can tell this handler from the derived class's OnEdit.
  afx_msg void OnEdit() { ran.push_back(1); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CWnd)
ON_COMMAND(kBaseOnly, OnBaseOnly)
ON_COMMAND(kEdit, OnEdit)
END_MESSAGE_MAP()

class CCommandWnd : public CBaseTarget {
 public:
  afx_msg void OnEdit() { ran.push_back(kEdit); }
  afx_msg void OnDisabled() { ran.push_back(kDisabled); }
  // The command has a handler too, but routing consults this update first: sending kDisabled must
  // leave ran empty.
  afx_msg void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  afx_msg void OnUpdateEdit(CCmdUI* ui) {
    ui->SetCheck(1);
    ui->SetText("Edit now");
  }
  // One handler serves the whole range and gets the id that was sent, which it records.
  afx_msg void OnAddIn(UINT id) { ran.push_back(id); }
  afx_msg void OnThrows() { throw std::runtime_error("handler failed"); }
  afx_msg LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  // What is stored in result becomes the return value of the WM_NOTIFY that was sent, here 7.
  afx_msg void OnNotifyChild(NMHDR* nm, LRESULT* result) {
    ran.push_back(nm->code);
    *result = 7;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandWnd, CBaseTarget)
ON_COMMAND(kEdit, OnEdit)
ON_UPDATE_COMMAND_UI(kEdit, OnUpdateEdit)
ON_COMMAND(kDisabled, OnDisabled)
ON_UPDATE_COMMAND_UI(kDisabled, OnUpdateDisabled)
ON_COMMAND_RANGE(40000, 41000, OnAddIn)
ON_COMMAND(kThrows, OnThrows)
ON_MESSAGE(WM_USER + 5, OnPrivate)
ON_NOTIFY(static_cast<UINT>(-12), 200, OnNotifyChild)
END_MESSAGE_MAP()

// A control that handles its own click before its parent.
class CReflectingWnd : public CWnd {
 public:
  // Counts the clicks that were reflected to the control; the parent's own record is
  // CCommandWnd::ran.
  int clicks = 0;
  afx_msg void OnClicked() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingWnd, CWnd)
ON_CONTROL_REFLECT(0, OnClicked)
END_MESSAGE_MAP()

class RoutingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateTestWindow(m_wnd, 0)); }
  void TearDown() override { m_wnd.DestroyWindow(); }
  // A zero high word and a null lParam make this a command from a menu, with no control behind it.
  // It is sent, not posted, so the handler has finished on return and ran can be read at once.
  void Command(UINT id) { m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
  CCommandWnd m_wnd;
};

TEST_F(RoutingTest, CommandsReachTheMostDerivedHandlerAndRangesAreInclusive) {
  struct Case {
    UINT id;
    std::vector<UINT> ran;
  };
  // Both ends of the range are tried together with their outer neighbours: 40000 and 41000 run,
  // 39999 and 41001 don't.
  const Case cases[] = {
      {kEdit, {kEdit}},            // the derived map wins over the base's
      {kBaseOnly, {kBaseOnly}},    // the base map still serves
      {40000, {40000}},
      {41000, {41000}},
      {41001, {}},
      {39999, {}},
      {kDisabled, {}},             // its update handler disables it
      {kNoHandler, {}},
  };
  for (const Case& c : cases) {
    m_wnd.ran.clear();
    Command(c.id);
    EXPECT_EQ(m_wnd.ran, c.ran) << c.id;
  }
}

TEST_F(RoutingTest, UpdatesSetTheItemAndItemsWithoutHandlerShowDisabled) {
  CTestCmdUI edit;
  edit.m_nID = kEdit;
  EXPECT_TRUE(edit.DoUpdate(&m_wnd, TRUE));
  EXPECT_TRUE(edit.m_bEnabled);
  EXPECT_EQ(edit.m_nCheck, 1);
  EXPECT_EQ(edit.m_strText, "Edit now");

  CTestCmdUI none;
  // The TRUE given to DoUpdate asks for an item without any handler to be disabled.
  none.m_nID = kNoHandler;
  EXPECT_FALSE(none.DoUpdate(&m_wnd, TRUE));
  EXPECT_FALSE(none.m_bEnabled) << "no handler at all";

  CTestCmdUI commandOnly;
  // 40500 falls in the OnAddIn range but has no update handler, so the item stays enabled because
  // a command handler exists.
  commandOnly.m_nID = 40500;
  commandOnly.DoUpdate(&m_wnd, TRUE);
  EXPECT_TRUE(commandOnly.m_bEnabled) << "a command handler enables";

  // With a handler info passed, OnCmdMsg only fills in who would handle the command. The entry is
  // found in the base map, but the target is the window object itself.
  AFX_CMDHANDLERINFO info;
  EXPECT_TRUE(m_wnd.OnCmdMsg(kBaseOnly, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &m_wnd);
  EXPECT_TRUE(m_wnd.ran.empty()) << "asking does not run";
}

TEST_F(RoutingTest, MessagesNotificationsAndReflection) {
  // OnPrivate adds its two parameters: 30 + 12 = 42.
  EXPECT_EQ(m_wnd.SendMessage(WM_USER + 5, 30, 12), 42);

  CReflectingWnd child;
  // The child's id 200 is the one that the ON_NOTIFY entry of the parent names.
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_wnd, 200));
  NMHDR nm;
  nm.hwndFrom = child.m_hWnd;
  nm.idFrom = 200;
  // CReflectingWnd has no entry for this code, so the notification is left to the parent's map.
  nm.code = static_cast<UINT>(-12);
  EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&nm)), 7);
  EXPECT_EQ(m_wnd.ran, std::vector<UINT>{static_cast<UINT>(-12)});

  // The control takes its click itself; the parent's map is not asked.
  m_wnd.ran.clear();
  // 40001 lies in the parent's OnAddIn range, so ran would hold it if the parent's map were asked.
  // The child's handle in lParam marks the message as a control's, and the zero high word is the
  // code that ON_CONTROL_REFLECT waits for.
  m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(40001, 0), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.clicks, 1);
  EXPECT_TRUE(m_wnd.ran.empty());
  child.DestroyWindow();
}

TEST_F(RoutingTest, AnExceptionFromAHandlerIsReportedWhereItWasDispatched) {
  // Drops boxes recorded earlier, so that the one counted below comes from this command.
  vltest::TakeShownMessageBoxes();
  Command(kThrows);
  const auto shown = vltest::TakeShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].Find("handler failed"), -1) << shown[0].GetString();
  // The window goes on working.
  m_wnd.ran.clear();
  Command(kEdit);
  EXPECT_EQ(m_wnd.ran, std::vector<UINT>{kEdit});
}

TEST_F(RoutingTest, StaleHandlesResolveToNothing) {
  CCommandWnd gone;
  ASSERT_TRUE(CreateTestWindow(gone, 0));
  // The handle is copied because m_hWnd no longer holds it once the window is destroyed.
  const HWND h = gone.m_hWnd;
  EXPECT_EQ(CWnd::FromHandle(h), &gone);
  gone.DestroyWindow();
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
  EXPECT_FALSE(IsWindow(h));
  // A live window would answer 1 + 2 = 3 through OnPrivate; 0 shows that no handler ran.
  EXPECT_EQ(::SendMessage(h, WM_USER + 5, 1, 2), 0);
  EXPECT_FALSE(::PostMessage(h, WM_USER + 5, 1, 2));
  CCommandWnd fresh;
  ASSERT_TRUE(CreateTestWindow(fresh, 0));
  EXPECT_NE(fresh.m_hWnd, h) << "handles are not handed out twice";
  fresh.DestroyWindow();
}

TEST(MessageBoxTest, AnswersAndDefaults) {
  vltest::EnsureApplication();
  vltest::TakeShownMessageBoxes();
  // The answer serves one box only; the boxes of the table below fall back on their defaults.
  vltest::AnswerNextMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL), IDNO);
  struct Case {
    UINT type;
    int answer;
  };
  // Without an answer given, a box takes its default button.
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_YESNO, IDYES},
                        {MB_YESNO | MB_DEFBUTTON2, IDNO},
                        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                        {MB_RETRYCANCEL, IDRETRY}};
  for (const Case& c : cases) EXPECT_EQ(AfxMessageBox("x", c.type), c.answer) << c.type;
  const auto shown = vltest::TakeShownMessageBoxes();
  // One answered box and five from the table, kept in the order shown.
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "Save changes?");
}

}  // namespace

namespace {

TEST(StyleTest, StylesTextAndPlaceAsTheWindowKeepsThem) {
  CRecordingWnd parent;
  // The parent is created without WS_VISIBLE, which lets the child's own flag and its real
  // visibility differ.
  ASSERT_TRUE(CreateTestWindow(parent, 0, WS_OVERLAPPED));
  CRecordingWnd child;
  ASSERT_TRUE(CreateTestWindow(child, 0, WS_CHILD | WS_VISIBLE, &parent, CRect(10, 20, 60, 50)));
  EXPECT_NE(child.GetStyle() & WS_VISIBLE, 0u) << "its own flag, though the parent is hidden";
  EXPECT_FALSE(child.IsWindowVisible()) << "the parent is hidden";
  EXPECT_EQ(child.GetParent(), &parent);
  EXPECT_EQ(parent.GetDlgItem(100), &child);
  EXPECT_TRUE(parent.IsChild(&child));

  EXPECT_TRUE(child.ModifyStyle(0, WS_DISABLED));
  EXPECT_FALSE(child.IsWindowEnabled());
  EXPECT_TRUE(child.ModifyStyle(WS_DISABLED, 0));
  EXPECT_TRUE(child.IsWindowEnabled());
  EXPECT_TRUE(child.ModifyStyle(WS_VISIBLE, 0));
  EXPECT_EQ(child.GetStyle() & WS_VISIBLE, 0u);
  // The flag was already removed above, and ModifyStyle returns FALSE when the style stays as it
  // was.
  EXPECT_FALSE(child.ModifyStyle(WS_VISIBLE, 0)) << "nothing changed";

  child.SetWindowText("Caption \xE9");
  EXPECT_EQ(child.GetWindowText(), "Caption \xE9");
  // Room for four characters and the terminator; the returned length leaves the terminator out.
  char buffer[5];
  EXPECT_EQ(child.GetWindowText(buffer, 5), 4);
  EXPECT_STREQ(buffer, "Capt");

  CRect r;
  child.GetClientRect(&r);
  // Client coordinates start at 0: 60 - 10 = 50 wide and 50 - 20 = 30 high.
  EXPECT_EQ(r, CRect(0, 0, 50, 30));
  child.MoveWindow(0, 0, 80, 40);
  child.GetClientRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 80, 40));
  CPoint p(0, 0);
  // The child was just moved to the parent's origin, so mapping changes nothing. After the next
  // move the offset is added: 1 + 15 = 16 and 2 + 25 = 27.
  child.MapWindowPoints(&parent, &p, 1);
  EXPECT_EQ(p, CPoint(0, 0));
  child.MoveWindow(15, 25, 80, 40);
  p = CPoint(1, 2);
  child.MapWindowPoints(&parent, &p, 1);
  EXPECT_EQ(p, CPoint(16, 27));
  parent.DestroyWindow();
  EXPECT_EQ(child.m_hWnd, nullptr) << "children go with their parent";
}

}  // namespace

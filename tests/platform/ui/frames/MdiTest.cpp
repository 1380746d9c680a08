/*
 * Exercises the main frame with several document windows: menu bar, captions, activation, tiling,
 * keys, closing and painting. The tests open documents through the fixture, send the window
 * messages or keys a user would cause, let the message loop settle, and then read the state back
 * from menus, captions and the activation list. Much of it depends on which child is active, and a
 * newly opened document becomes the active one, so the order in which documents are opened
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameFixture.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"

namespace {

// Compares the whole item text, mnemonic mark included, so "&Window" matches and "Window" does
// not. A null menu or no match gives null.
CMenu* FindPopup(CMenu* bar, const char* text) {
  for (UINT i = 0; bar && i < bar->GetMenuItemCount(); ++i) {
    CString s;
    bar->GetMenuString(i, s, MF_BYPOSITION);
    if (s == text)
      return bar->GetSubMenu(static_cast<int>(i));
  }
  return nullptr;
}

std::string Caption(CWnd* w) { return std::string(static_cast<const char*>(w->GetWindowText())); }

TEST_F(FrameTest, MenuBarIsTheDesignMenuWhileADesignWindowIsOpen) {
  MakeMainFrame();
  // Kept to compare later: the bar goes from these 5 items to 8 with a document open, and must
  // return to the very same texts.
  std::vector<std::string> mainMenu = MenuTexts(m_frame->GetMenu());
  EXPECT_EQ(mainMenu.size(), 5u);
  CTestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> designMenu = MenuTexts(m_frame->GetMenu());
  EXPECT_EQ(designMenu.size(), 8u);
  EXPECT_NE(FindPopup(m_frame->GetMenu(), "&Window"), nullptr);
  doc->OnCloseDocument();
  vltest::PumpUntilIdle();
  EXPECT_EQ(MenuTexts(m_frame->GetMenu()), mainMenu);
}

TEST_F(FrameTest, NoIdleWorkWhileAMenuBarMenuIsOpen) {
  MakeMainFrame();
  vltest::Show(m_frame);
  vltest::PumpUntilIdle();
  // The counter belongs to the one application object and runs on through all tests, so only the
  // change since this point means anything.
  const int before = theApp.idles;
  ASSERT_TRUE(vltest::OpenMenuBarMenu(m_frame, 0));
  vltest::PumpUntilIdle();
  EXPECT_EQ(theApp.idles, before) << "idle ran under the open menu";
  vltest::CloseMenus();
  vltest::PumpUntilIdle();
  EXPECT_GT(theApp.idles, before) << "idle runs again once the menu is gone";
}

TEST_F(FrameTest, CaptionsNameTheActiveDocument) {
  MakeMainFrame();
  EXPECT_EQ(Caption(m_frame), "Vorlant");
  CTestDoc* first = NewDocument();
  ASSERT_NE(first, nullptr);
  // The newest document's child is the active one, so this is how the tests get hold of a child
  // they have just opened.
  CMDIChildWnd* firstChild = m_frame->MDIGetActive();
  EXPECT_EQ(Caption(firstChild), "Pardo1");
  EXPECT_EQ(Caption(m_frame), "Vorlant - Pardo1");
  CTestDoc* second = NewDocument();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Caption(m_frame->MDIGetActive()), "Pardo2");
  EXPECT_EQ(Caption(m_frame), "Vorlant - Pardo2");
  // Activating through the MDI client, as the main frame's code does.
  ::SendMessage(m_frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(firstChild->GetSafeHwnd()), 0);
  EXPECT_EQ(m_frame->MDIGetActive(), firstChild);
  EXPECT_EQ(Caption(m_frame), "Vorlant - Pardo1");
  // A second window on one document numbers both.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
  vltest::PumpUntilIdle();
  EXPECT_EQ(Caption(m_frame->MDIGetActive()), "Pardo1:2");
  EXPECT_EQ(Caption(firstChild), "Pardo1:1");
  // The new title reaches every window of the document. Each child keeps its number, as in
  // "Pump:1", while the main frame shows the title without one.
  first->SetTitle("Pump");
  EXPECT_EQ(Caption(firstChild), "Pump:1");
  EXPECT_EQ(Caption(m_frame), "Vorlant - Pump");
}

TEST_F(FrameTest, ActivationTellsTheChildLosingItFirst) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  CMDIChildWnd* one = m_frame->MDIGetActive();
  ASSERT_NE(NewDocument(), nullptr);
  // Opening the two documents made notes as well; only those of the switch below should count.
  Activations().clear();
  m_frame->MDIActivate(one);
  EXPECT_EQ(Activations(), (std::vector<std::string>{"-Pardo2", "+Pardo1"}));
  CTestView* view = dynamic_cast<CTestView*>(one->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->activations.empty());
  // The last entry is 1: the view of the child that gained activation was itself activated.
  EXPECT_EQ(view->activations.back(), 1);
}

TEST_F(FrameTest, TileLaysTheChildrenSideBySide) {
  MakeMainFrame();
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(NewDocument(), nullptr);
  // Starts as TRUE so that the check below fails unless MDIGetActive really writes the value.
  BOOL maximized = TRUE;
  ::SendMessage(m_frame->m_hWndMDIClient, WM_MDITILE, MDITILE_SKIPDISABLED, 0);
  vltest::PumpUntilIdle();
  m_frame->MDIGetActive(&maximized);
  EXPECT_FALSE(maximized);
  std::vector<CMDIChildWnd*> children = m_frame->GetMDIChildren();
  ASSERT_EQ(children.size(), 3u);
  CRect client;
  CWnd::FromHandle(m_frame->m_hWndMDIClient)->GetWindowRect(&client);
  for (size_t i = 0; i < children.size(); ++i) {
    CRect a;
    children[i]->GetWindowRect(&a);
    EXPECT_GT(a.Width(), 50) << i;
    EXPECT_GT(a.Height(), 50) << i;
    // Starting at i + 1 compares each pair once: for three children 0-1, 0-2 and 1-2.
    for (size_t j = i + 1; j < children.size(); ++j) {
      CRect b, both;
      children[j]->GetWindowRect(&b);
      // IntersectRect gives FALSE when the rectangles share no area.
      EXPECT_FALSE(both.IntersectRect(a, b)) << i << " and " << j << " overlap";
    }
  }
  vltest::SaveWindowPng(m_frame, (OutDir() + "/mdi-tiled.png").c_str());
}

TEST_F(FrameTest, WindowPopupListsTheChildrenAndActivatesOne) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  CMDIChildWnd* one = m_frame->MDIGetActive();
  ASSERT_NE(NewDocument(), nullptr);
  CMenu* window = FindPopup(m_frame->GetMenu(), "&Window");
  ASSERT_NE(window, nullptr);
  for (int round = 0; round < 2; ++round) {  // the list is made again, not added to
    // The frame fills in the list when it gets this message, so sending it does what opening the
    // popup would do.
    m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window->GetSafeHmenu()), 0);
    std::vector<std::string> items = MenuTexts(window);
    ASSERT_GE(items.size(), 3u);
    // The child list stands at the end of the popup, so it is read from the back and the number of
    // fixed items does not matter.
    EXPECT_EQ(items[items.size() - 2], "&1 Pardo1");
    EXPECT_EQ(items[items.size() - 1], "&2 Pardo2");
    // Identifiers follow the list order: the second document is active, so the mark is on the
    // first identifier plus 1.
    EXPECT_TRUE(window->GetMenuState(AFX_IDM_FIRST_MDICHILD + 1, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(window->GetMenuState(AFX_IDM_FIRST_MDICHILD, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(window->GetMenuState(AFX_IDM_FIRST_MDICHILD, MF_BYCOMMAND) & MF_GRAYED);
  }
  // Choosing the first entry sends its identifier as an ordinary command, which the frame turns
  // into an activation.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_IDM_FIRST_MDICHILD, 0), 0);
  EXPECT_EQ(m_frame->MDIGetActive(), one);
}

TEST_F(FrameTest, CtrlF6GoesToTheNextChildAndCtrlF4ClosesIt) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  CMDIChildWnd* one = m_frame->MDIGetActive();
  ASSERT_NE(NewDocument(), nullptr);
  CMDIChildWnd* two = m_frame->MDIGetActive();
  // Leaves only the notes of the key press to compare.
  Activations().clear();
  // The key goes up where the focus is then (the driver focuses the window
  // it is given, which would activate it again).
  vltest::KeyDown(two->GetActiveView(), VK_F6, vltest::kCtrl);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_frame->MDIGetActive(), one);
  EXPECT_EQ(Activations(), (std::vector<std::string>{"-Pardo2", "+Pardo1"}));
  // Letting the key go must not move the activation a second time.
  vltest::KeyUp(one->GetActiveView(), VK_F6, vltest::kCtrl);
  EXPECT_EQ(m_frame->MDIGetActive(), one);
  vltest::KeyDown(one->GetActiveView(), VK_F4, vltest::kCtrl);
  vltest::PumpUntilIdle();
  EXPECT_EQ(m_frame->GetMDIChildren(), std::vector<CMDIChildWnd*>{two});
  EXPECT_EQ(m_frame->MDIGetActive(), two);
  // The closed child was the only window of its document, so the document went with it.
  EXPECT_EQ(m_template->GetDocuments().size(), 1u);
}

TEST_F(FrameTest, ClosingAModifiedDesignWindowAsksFirst) {
  MakeMainFrame();
  struct Case {
    const char* name;
    int answer;
    bool stays;
  };
  const Case cases[] = {{"Cancel keeps the window", IDCANCEL, true},
                        {"No closes without saving", IDNO, false}};
  for (const Case& c : cases) {
    CTestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    CMDIChildWnd* child = m_frame->MDIGetActive();
    // The handle is kept because the child object may be gone after the close, while IsWindow can
    // be asked about any handle.
    HWND h = child->GetSafeHwnd();
    // The answer has to be set before WM_CLOSE, since the question is asked while that message is
    // being handled.
    vltest::AnswerNextMessageBox(c.answer);
    child->SendMessage(WM_CLOSE);
    vltest::PumpUntilIdle();
    std::vector<CString> boxes = vltest::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    // Only the fixed part of the name is looked for, since the number in an untitled name changes
    // from one document to the next.
    EXPECT_NE(Text(boxes[0]).find("Pardo"), std::string::npos) << c.name;
    EXPECT_EQ(IsWindow(h) != FALSE, c.stays) << c.name;
    if (c.stays) {
      // After Cancel the document is still modified; clearing the flag lets it close without a
      // second question, so the next case starts with no documents.
      doc->SetModifiedFlag(FALSE);
      doc->OnCloseDocument();
      vltest::PumpUntilIdle();
    }
    EXPECT_TRUE(m_template->GetDocuments().empty()) << c.name;
  }
}

TEST_F(FrameTest, ClosingTheMainFrameTakesItsChildrenAndTheirDocuments) {
  // Counted before the main frame exists, so the total at the end must come back to exactly this.
  int windows = vltest::LiveWindowCount();
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  ASSERT_NE(NewDocument(), nullptr);
  // Opens a second window on the active document: three children now share two documents.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
  vltest::PumpUntilIdle();
  m_frame->DestroyWindow();
  // The frame is gone, and TearDown would otherwise call into it through this pointer.
  m_frame = nullptr;
  AfxGetApp()->m_pMainWnd = nullptr;
  vltest::PumpUntilIdle();
  EXPECT_TRUE(m_template->GetDocuments().empty());
  EXPECT_EQ(vltest::LiveWindowCount(), windows);
}

TEST_F(FrameTest, FrameShowsMenusChildrenAndPaintedViews) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  ASSERT_NE(NewDocument(), nullptr);
  m_frame->MDICascade();
  vltest::PumpUntilIdle();
  CView* view = m_frame->MDIGetActive()->GetActiveView();
  ASSERT_NE(view, nullptr);
  CRect vr, cr;
  view->GetClientRect(&vr);
  m_frame->MDIGetActive()->GetClientRect(&cr);
  EXPECT_GT(vr.Width(), 100) << cr.Width() << "x" << cr.Height() << " view " << vr.Width() << "x" << vr.Height();
  // The point lies inside the block the test view paints, so this color proves that OnDraw reached
  // the window.
  EXPECT_EQ(vltest::PixelAt(view, 20, 20), 0x005AC8u);
  EXPECT_TRUE(vltest::SaveWindowPng(m_frame, (OutDir() + "/mdi-frame.png").c_str()));
}

}  // namespace

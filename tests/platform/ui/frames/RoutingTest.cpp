/*
 * Checks the path a command takes from the main frame through the active view, its document, the
 * child frame, the main frame and the application, and how disabled commands are held back. Each
 * handler adds a word to the shared list, so an empty list means that nobody ran. The same update
 * handlers decide the state of menu items and toolbar buttons, and a command without a handler
 * counts as disabled.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ToolBar.h"

namespace {

// Gives null when no child is open or the active view is of another class.
CTestView* ActiveView(CTestMainFrame* frame) {
  CMDIChildWnd* child = frame->MDIGetActive();
  return child ? dynamic_cast<CTestView*>(child->GetActiveView()) : nullptr;
}

TEST_F(FrameTest, CommandsGoViewDocumentChildMainFrameApplication) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  ASSERT_NE(ActiveView(m_frame), nullptr);
  struct Case {
    const char* name;
    UINT id;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"view", kViewCmd, {"view"}},
      // The application answers kDocCmd too: the document comes first.
      {"document before application", kDocCmd, {"doc"}},
      {"child frame", kChildCmd, {"child"}},
      {"main frame", kMainCmd, {"main"}},
      {"application", kAppCmd, {"app"}},
      {"nobody", kNobodyCmd, {}},
  };
  for (const Case& c : cases) {
    Ran().clear();
    // SendMessage returns after the command has been handled, so the list can be read at once.
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.id), 0), 0);
    EXPECT_EQ(Ran(), c.ran) << c.name;
  }
  // Without a design window the main frame and the application still
  // answer; the view's command has nobody.
  AfxGetDocManager()->CloseAllDocuments(FALSE);
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_frame->MDIGetActive(), nullptr);
  for (UINT id : {kViewCmd, kMainCmd, kAppCmd}) {
    Ran().clear();
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    // Stays empty for kViewCmd, whose only handler went away with the view.
    std::vector<std::string> want;
    if (id == kMainCmd) want = {"main"};
    if (id == kAppCmd) want = {"app"};
    EXPECT_EQ(Ran(), want) << id;
  }
}

TEST_F(FrameTest, DisabledCommandIsRefusedFromMenuKeyAndButton) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  CTestView* view = ActiveView(m_frame);
  ASSERT_NE(view, nullptr);

  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'K', static_cast<WORD>(kDisabledCmd)},
                  {FVIRTKEY | FCONTROL, 'J', static_cast<WORD>(kViewCmd)}};
  HACCEL table = CreateAcceleratorTable(keys, 2);
  // The frame's own table is put back at the end, before the test's table is destroyed, so the
  // frame never holds a dead handle.
  HACCEL old = m_frame->m_hAccelTable;
  m_frame->m_hAccelTable = table;

  auto* bar = new CToolBar;
  // The bar deletes itself when its window goes, which is why the test has no delete for it.
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 50010));
  // The 0 is a separator but still takes a place, so the disabled command is button 2 and the
  // view's command is button 0.
  const UINT buttons[] = {kViewCmd, 0, kDisabledCmd, kNobodyCmd};
  bar->SetButtons(buttons, 4);
  // Lets the idle update set the button states before the first click.
  vltest::PumpUntilIdle();

  struct Case {
    const char* how;
    std::function<void()> press;
    std::vector<std::string> ran;
  };
  // The disabled command does have a handler, which would note "disabled ran", so an empty list
  // shows that it was stopped before the handler. The two enabled cases show that the key table
  // and the buttons work at all.
  const Case cases[] = {
      {"menu, disabled", [&] { m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(kDisabledCmd, 0), 0); }, {}},
      {"key, disabled", [&] { vltest::Key(view, 'K', vltest::kCtrl); }, {}},
      {"button, disabled", [&] { bar->ClickButton(2); }, {}},
      {"key, enabled", [&] { vltest::Key(view, 'J', vltest::kCtrl); }, {"view"}},
      {"button, enabled", [&] { bar->ClickButton(0); }, {"view"}},
  };
  for (const Case& c : cases) {
    Ran().clear();
    c.press();
    vltest::PumpUntilIdle();
    EXPECT_EQ(Ran(), c.ran) << c.how;
  }
  // The idle update shows what the handlers say; a command nobody handles
  // shows disabled.
  EXPECT_TRUE(bar->GetToolBarCtrl().IsButtonEnabled(kViewCmd));
  EXPECT_FALSE(bar->GetToolBarCtrl().IsButtonEnabled(kDisabledCmd));
  EXPECT_FALSE(bar->GetToolBarCtrl().IsButtonEnabled(kNobodyCmd));
  m_frame->m_hAccelTable = old;
  DestroyAcceleratorTable(table);
}

TEST_F(FrameTest, MenuItemsTakeTheirStateBeforeTheMenuShows) {
  MakeMainFrame();
  ASSERT_NE(NewDocument(), nullptr);
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, kViewCmd, "&View command");
  popup.AppendMenu(MF_STRING, kDisabledCmd, "&Disabled");
  popup.AppendMenu(MF_STRING, kNobodyCmd, "&Nobody");
  // The items were added enabled; on this message the frame asks the handlers and grays what is
  // disabled or has no handler.
  m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()), 0);
  EXPECT_FALSE(popup.GetMenuState(kViewCmd, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup.GetMenuState(kDisabledCmd, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup.GetMenuState(kNobodyCmd, MF_BYCOMMAND) & MF_GRAYED);
}

}  // namespace

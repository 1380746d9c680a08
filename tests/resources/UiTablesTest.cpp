/*
 * Checks the menus, accelerators, toolbars, prompts and cursors of the program by looking them up
 * by number and comparing them with literal values written in the tests. Most lookups go through
 * VlResources(), the installed form the window layer reads, while toolbar titles and prompts are
 * also read from the program's own tables. The tests change nothing and do not depend on each
 * other's order. Entries refer to each other by number, so several tests follow a button or cursor
 * on to its picture and confirm that the picture exists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/mfc/String.h"
#include "platform/ui/ResourceTables.h"
#include "resources/Resource.h"
#include "resources/UiTables.h"

namespace {

// The top-level texts of a menu table as installed for the window layer.
std::vector<std::string> TopLevel(UINT id) {
  std::vector<std::string> texts;
  const VlMenuRes* menu = VlResources().FindMenu(id);
  // An unknown menu gives an empty list, so the comparison in the caller fails with the case's
  // name and no null pointer is followed.
  if (menu == nullptr) return texts;
  for (const VlMenuItemRes& item : menu->items) texts.push_back(item.text);
  return texts;
}

// Searches depth first in menu order and returns the first match. The pointer leads into the
// vector passed in and is valid only as long as that vector is unchanged.
const VlMenuItemRes* FindItem(const std::vector<VlMenuItemRes>& items, UINT id) {
  for (const VlMenuItemRes& item : items) {
    // Only an item without a submenu can match, so a popup that carries the same number is passed
    // over and its contents are searched instead. Number 0 never matches.
    if (item.id == id && item.items.empty() && id != 0) return &item;
    if (const VlMenuItemRes* inner = FindItem(item.items, id)) return inner;
  }
  return nullptr;
}

TEST(UiTables, MenuBarsHaveTheirPopupsInOrder) {
  struct Case {
    const char* name;
    UINT id;
    std::vector<std::string> popups;
  };
  const Case cases[] = {
      {"no design", 424, {"&File", "&View", "&Symbols", "&Tools", "&Help"}},
      {"design", 425,
       {"&File", "&Edit", "&View", "&Place", "&Symbols", "&Tools", "&Window", "&Help"}},
      {"embedded", 5,
       {"&File", "&Edit", "&View", "&Place", "&Symbols", "&Tools", "&Window", "&Help"}},
      {"in place", 4, {"&Edit", "&View", "&Place", "&Symbols", "&Tools", "", "", "&Help"}},
      {"container", 6, {"&File", "", "", "&Window"}},
  };
  // Whole lists are compared, so order and count matter too. The entries with empty text hold a
  // place of their own between the popups.
  for (const Case& c : cases) EXPECT_EQ(TopLevel(c.id), c.popups) << c.name;
}

TEST(UiTables, ContextMenusAreAddressedByPosition) {
  // Callers pick a popup by its index, as kContextToolBars does below, so inserting or moving one
  // here would shift the meaning of those after it.
  const std::vector<std::string> expected = {
      "In sheet", "part", "wire", "bus", "sheet", "Line", "Arc", "Rect", "TBar",
      "WireBusPlace", "SelectionPlace", "PlaceRemarkLine", "AttributePlace", "Hierarchy"};
  EXPECT_EQ(TopLevel(IDR_CONTEXTMENUS), expected);
  const VlMenuRes* menu = VlResources().FindMenu(IDR_CONTEXTMENUS);
  ASSERT_NE(menu, nullptr);
  // The bars' menu: eight checked toggles, a separator, Customize.
  const VlMenuItemRes& bars = menu->items[kContextToolBars];
  // Eight toggles, a separator and Customize make ten. The count stops the test before the fixed
  // indices below could run past the end.
  ASSERT_EQ(bars.items.size(), 10u);
  // Only the checked bit is tested; other flags may be set beside it.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bars.items[i].flags & 0x0008u, 0x0008u) << i;
  EXPECT_STREQ(bars.items[4].text, "&View  bar");  // two blanks, as the program shows it
  EXPECT_EQ(bars.items[9].id, IDM_TOOLS_CUSTOMIZE);
}

TEST(UiTables, ItemsKeepTheirTextsAndFirstStates) {
  struct Case {
    UINT menu;
    UINT id;
    const char* text;
    UINT flags;  // grayed 0x1, checked 0x8
  };
  // The texts are compared exactly, including trailing blanks and the tab before a shortcut. One
  // command can be listed under several menus because its text may differ, as 57664 does in menus
  // 5 and 425.
  const Case cases[] = {
      {425, 57644, "&Redo\tCtrl+Y", 0x1},
      {425, 57616, "Recent File", 0x1},
      {424, 57616, "Recent File", 0x1},
      {425, 32794, "&Gnd Symbol ", 0},
      {425, 32796, "&Attribute... \t(Ctrl + Alt + A)", 0},
      {425, 57872, "<<OLE VERBS GO HERE>>", 0},
      {425, 59393, "S&tatus Bar", 0x8},
      {5, 32970, "Ren&ame netlabels...", 0},
      {5, 57664, "&About Pardo...", 0},
      {425, 57664, "&About Vorlant...", 0},
      {445, 32975, "Dra&g object(s)", 0},
  };
  for (const Case& c : cases) {
    const VlMenuRes* menu = VlResources().FindMenu(c.menu);
    ASSERT_NE(menu, nullptr) << c.menu;
    const VlMenuItemRes* item = FindItem(menu->items, c.id);
    ASSERT_NE(item, nullptr) << c.menu << "/" << c.id;
    EXPECT_STREQ(item->text, c.text) << c.menu << "/" << c.id;
    // Compares the whole flag word, so a 0 in the table means neither grayed nor checked.
    EXPECT_EQ(item->flags, c.flags) << c.menu << "/" << c.id;
  }
  // Menu 5 has neither Save All nor the attribute replace; 4 no Window.
  EXPECT_EQ(FindItem(VlResources().FindMenu(5)->items, IDM_FILE_SAVE_ALL), nullptr);
  EXPECT_EQ(FindItem(VlResources().FindMenu(5)->items, IDM_ATTRIBUTE_REPLACE), nullptr);
  // A null result means no item at any depth, as FindItem goes through all submenus.
  EXPECT_EQ(FindItem(VlResources().FindMenu(4)->items, 57650), nullptr);
}

TEST(UiTables, AcceleratorTablesHaveOneEntryPerKey) {
  struct Case {
    UINT id;
    size_t count;
    // The same key can send different commands in different tables: 57603 in table 424, 57610 in
    // table 5.
    UINT ctrlS;   // what Ctrl+S sends (0: not in the table)
    UINT escape;  // what Esc sends
    bool traceKeys;
  };
  const Case cases[] = {
      {424, 48, 57603, 32668, true},
      {5, 43, 57610, 32668, false},
      {4, 37, 0, 32769, false},
      {6, 43, 32905, 32668, false},
  };
  for (const Case& c : cases) {
    const VlAccelTableRes* table = VlResources().FindAccelerators(c.id);
    ASSERT_NE(table, nullptr) << c.id;
    EXPECT_EQ(table->entries.size(), c.count) << c.id;
    std::set<std::pair<int, int>> keys;
    UINT ctrlS = 0, escape = 0;
    bool trace = false;
    for (const VlAccelRes& key : table->entries) {
      // A key counts as repeated only with the same modifiers, so S with Ctrl and S with Ctrl and
      // Shift are two entries. insert reports false for a pair already present.
      EXPECT_TRUE(keys.insert({key.fVirt, key.key}).second)
          << c.id << ": key " << key.key << " twice";
      EXPECT_EQ(key.fVirt & 0x01, 0x01);  // virtual keys only
      // The flags must equal virtual key plus Ctrl exactly, so a combination with Shift or Alt
      // does not pass for Ctrl+S.
      if (key.key == 'S' && key.fVirt == (0x01 | 0x08)) ctrlS = key.cmd;
      // Modifiers are not looked at here, so if a table had several Esc entries the last would be
      // kept.
      if (key.key == 0x1B) escape = key.cmd;
      if (key.cmd == IDM_TOGGLE_TRACE_LOG) trace = true;
    }
    EXPECT_EQ(ctrlS, c.ctrlS) << c.id;
    EXPECT_EQ(escape, c.escape) << c.id;
    EXPECT_EQ(trace, c.traceKeys) << c.id;
  }
}

TEST(UiTables, ToolBarsShowTheirButtonsWithPictures) {
  struct Case {
    UINT id;
    const char* text;
    std::vector<UINT> commands;  // 0 = separator
  };
  const Case cases[] = {
      {424, "Standard",
       {57600, 57601, 57603, 32863, 0, 57635, 57634, 57637, 0, 57607, 0, 57643, 57644, 0, 32969}},
      {488, "Selection filter", {32939, 32940, 32941, 32942, 32943}},
      {491, "View", {32925, 32926, 0, 32945}},
      {493, "Place", {32949, 32850, 32790, 32792, 32796, 0, 32986}},
  };
  // Shared by all four bars, so a picture used twice is noticed even when the two buttons are on
  // different bars.
  std::set<UINT> pictures;
  for (const Case& c : cases) {
    const VlToolBarTable* bar = VlFindToolBarTable(c.id);
    ASSERT_NE(bar, nullptr) << c.id;
    EXPECT_STREQ(bar->windowText, c.text);
    const VlToolBarRes* installed = VlResources().FindToolBar(c.id);
    ASSERT_NE(installed, nullptr);
    std::vector<UINT> commands;
    for (const VlToolBarButtonRes& button : installed->buttons) {
      commands.push_back(button.id);
      // A separator is recorded for the order check but has no picture to look up.
      if (button.id == 0) continue;
      const VlImageRes* image = VlResources().FindImage(button.image);
      ASSERT_NE(image, nullptr) << c.id << "/" << button.id;
      EXPECT_NE(std::strstr(image->svg, "viewBox=\"0 0 20 20\""), nullptr) << button.id;
      EXPECT_TRUE(pictures.insert(button.image).second) << "picture shared: " << button.id;
    }
    EXPECT_EQ(commands, c.commands) << c.text;
  }
  // The bars have 11, 5, 3 and 6 buttons without their separators, 25 in all, each with its own
  // picture.
  EXPECT_EQ(pictures.size(), 25u);
}

TEST(UiTables, PromptsAreStatusTextThenTooltip) {
  struct Case {
    UINT id;
    const char* text;  // null: no prompt
  };
  const Case cases[] = {
      {32863, "Saves all the open files\nSave all "},
      {32975, "Drag the curren tselection"},
      {32878, "Cancel the current wire/bus  and start a new wire"},
      {59392, "Enable/Disable the standard toolbar\nToggle ToolBar"},
      {59393, "Enable/Disable the status bar\nToggle StatusBar"},
      {32668, nullptr},
      {32976, nullptr},
      {32968, nullptr},
      {32992, nullptr},
  };
  for (const Case& c : cases) {
    CString s;
    const BOOL found = s.LoadString(c.id);
    // A null text says the command must have no string at all, which is not the same as an empty
    // one.
    if (c.text == nullptr) {
      EXPECT_FALSE(found) << c.id;
    } else {
      EXPECT_TRUE(found) << c.id;
      EXPECT_STREQ(s.GetString(), c.text) << c.id;
    }
  }
  // Every toolbar button has a tooltip after the line break.
  for (const VlToolBarTable& bar : VlToolBarTables())
    for (const VlToolButton& button : bar.buttons) {
      // Separators have no command and so no prompt.
      if (button.command == 0) continue;
      const char* prompt = VlFindPrompt(button.command);
      ASSERT_NE(prompt, nullptr) << button.command;
      // The text after the line feed is the tooltip; a prompt without one would leave the button
      // with status text only.
      EXPECT_NE(std::strchr(prompt, '\n'), nullptr) << button.command;
    }
}

TEST(UiTables, CursorsHaveTheirHotSpotsInside) {
  const UINT ids[] = {433, 463, 495, 496, 497, 498, 499, 500, 501, 502};
  for (UINT id : ids) {
    const VlCursorRes* cursor = VlResources().FindCursor(id);
    ASSERT_NE(cursor, nullptr) << id;
    EXPECT_GE(cursor->hotX, 0);
    // The hot spot counts from 0, so in a picture of size 32 the last valid position is 31.
    EXPECT_LT(cursor->hotX, cursor->size);
    EXPECT_GE(cursor->hotY, 0);
    EXPECT_LT(cursor->hotY, cursor->size);
    const VlImageRes* image = VlResources().FindImage(cursor->image);
    ASSERT_NE(image, nullptr) << id;
    EXPECT_NE(std::strstr(image->svg, "<svg"), nullptr) << id;
  }
  for (UINT icon : {IDI_MAINFRAME, IDI_DESIGN}) EXPECT_NE(VlResources().FindImage(icon), nullptr);
}

}  // namespace

/*
 * Checks the list of recently opened files in its three places: in memory, in the settings store
 * and in the File menu. Names are added through the document manager, and reloading the store
 * plays the part of a restart, because the list is then read back from the file. The menu tests
 * send the message that comes before a popup opens and compare the texts, the grayed state and the
 * number of entries.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FrameFixture.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecentFileList.h"

namespace {

// Unused places are skipped, so the result holds real paths only, newest first.
std::vector<std::string> Names(const CRecentFileList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i)
    if (!list[i].IsEmpty())
      out.push_back(std::string(static_cast<const char*>(list[i])));
  return out;
}

TEST_F(FrameTest, RecentFilesSurviveARestartNewestFirst) {
  CDocManager* docs = AfxGetDocManager();
  docs->LoadRecentFileList(4);
  // Six names go into four places. After the fifth the list is e, d, c, b and a has dropped out;
  // adding c again moves it to the front without a second entry, giving c, e, d, b.
  for (const char* p : {"/d/a.QSSCH", "/d/b.QSSCH", "/d/c.QSSCH", "/d/d.QSSCH", "/d/e.QSSCH", "/d/c.QSSCH"})
    docs->AddToRecentFileList(p);
  const std::vector<std::string> want = {"/d/c.QSSCH", "/d/e.QSSCH", "/d/d.QSSCH", "/d/b.QSSCH"};
  EXPECT_EQ(Names(*docs->GetRecentFileList()), want);
  docs->SaveRecentFileList();
  EXPECT_EQ(Text(VlGetProfileString("Recent File List", "File1", "")), "/d/c.QSSCH");
  EXPECT_EQ(Text(VlGetProfileString("Recent File List", "File4", "")), "/d/b.QSSCH");

  // A new run reads the store from its file.
  VlRegistryReload();
  CRecentFileList again(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
  again.ReadList();
  EXPECT_EQ(Names(again), want);
  // A shorter list written over a longer one leaves no stale entries.
  again.Remove(0);
  // The call before took out c and moved e to place 0, so this one takes out e and leaves d and b.
  again.Remove(0);
  again.WriteList();
  VlRegistryReload();
  CRecentFileList third(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
  third.ReadList();
  EXPECT_EQ(Names(third), (std::vector<std::string>{"/d/d.QSSCH", "/d/b.QSSCH"}));
}

TEST_F(FrameTest, RecentFileMenuTextsAreShownTextsOfThePaths) {
  struct Case {
    const char* name;
    const char* path;
    const char* text;
  };
  // An ampersand is doubled because a menu takes a single one as the mnemonic mark. The two UTF-8
  // bytes C3 A9 become the one byte E9, and the three bytes E2 88 9E become a single "?". In the
  // last case E9 is followed by a plain "t", which is not valid UTF-8, so the bytes stay as they
  // are.
  const Case cases[] = {
      {"short path in full", "/d/amp.QSSCH", "&1 /d/amp.QSSCH"},
      {"ampersand doubled", "/d/R&D.QSSCH", "&1 /d/R&&D.QSSCH"},
      {"long path keeps first folder and name", "/home/engineer/projects/2026/power/supply.QSSCH",
       "&1 /home/.../supply.QSSCH"},
      {"UTF-8 shown as Windows-1252", "/d/\xC3\xA9t\xC3\xA9.QSSCH", "&1 /d/\xE9t\xE9.QSSCH"},
      {"outside Windows-1252 as ?", "/d/\xE2\x88\x9E.QSSCH", "&1 /d/?.QSSCH"},
      {"bytes that are no UTF-8 as they are", "/d/\xE9t\xE9.QSSCH", "&1 /d/\xE9t\xE9.QSSCH"},
  };
  for (const Case& c : cases) {
    // A new list for each case keeps the path at place 0, so each text starts with "&1 ".
    CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    list.Add(c.path);
    EXPECT_EQ(Text(list.GetMenuText(0)), c.text) << c.name;
  }
}

TEST_F(FrameTest, FileMenuListsTheRecentFiles) {
  MakeMainFrame();
  CDocManager* docs = AfxGetDocManager();
  docs->LoadRecentFileList(4);
  CMenu* file = m_frame->GetMenu()->GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  // Empty: the placeholder shows grayed.
  m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
  EXPECT_TRUE(file->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
  docs->AddToRecentFileList("/d/one.QSSCH");
  docs->AddToRecentFileList("/d/two.QSSCH");
  // The second round shows that the entries are replaced and not added again.
  for (int round = 0; round < 2; ++round) {
    m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    CString first, second;
    file->GetMenuString(ID_FILE_MRU_FILE1, first, MF_BYCOMMAND);
    file->GetMenuString(ID_FILE_MRU_FILE1 + 1, second, MF_BYCOMMAND);
    EXPECT_EQ(Text(first), "&1 /d/two.QSSCH");
    EXPECT_EQ(Text(second), "&2 /d/one.QSSCH");
    EXPECT_FALSE(file->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
    // 0xFFFFFFFF means there is no such item: two files fill two entries and the other places
    // leave nothing in the menu.
    EXPECT_EQ(file->GetMenuState(ID_FILE_MRU_FILE1 + 2, MF_BYCOMMAND), 0xFFFFFFFFu);
  }
}

TEST_F(FrameTest, OpeningAFileListsItAndAMissingRecentFileLeaves) {
  MakeMainFrame();
  CDocManager* docs = AfxGetDocManager();
  docs->LoadRecentFileList(4);
  std::string path = (m_dir / "design.QSSCH").string();
  // The file only has to exist; the document opens from empty content.
  std::ofstream(path) << "";
  CDocument* doc = docs->OpenDocumentFile(path.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Names(*docs->GetRecentFileList()), std::vector<std::string>{path});
  // The same path again finds the open document.
  EXPECT_EQ(docs->OpenDocumentFile(path.c_str()), doc);
  EXPECT_EQ(m_template->GetDocuments().size(), 1u);

  // The newest name takes the first place, so ID_FILE_MRU_FILE1 below means this missing file.
  docs->AddToRecentFileList((m_dir / "gone.QSSCH").c_str());
  vltest::AnswerNextMessageBox(IDOK);
  // TRUE says that the identifier named an entry, not that the file was opened; the failure shows
  // as one message box and the entry's removal.
  EXPECT_TRUE(docs->OpenRecentFile(ID_FILE_MRU_FILE1));
  vltest::PumpUntilIdle();
  EXPECT_EQ(vltest::TakeShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Names(*docs->GetRecentFileList()), std::vector<std::string>{path});
  // One name is left, so the fourth place is empty and the command is not taken.
  EXPECT_FALSE(docs->OpenRecentFile(ID_FILE_MRU_FILE1 + 3));
}

}  // namespace

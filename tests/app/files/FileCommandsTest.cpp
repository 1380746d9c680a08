// Opening and saving through the running program's File menu, offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "app/PardoChildWnd.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Time.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "tests/support/ProgramRun.h"
#include "sheet/Sheet.h"

namespace fs = std::filesystem;

namespace {

// Used both by Scratch() and by the fresh settings set-up. Both need the same root, or the scratch
// files would land outside the folder that is prepared for each test.
fs::path SettingsRoot() { return fs::path(VL_TEST_OUT_DIR) / "file-commands"; }

// The test's own folder, empty when it starts.
fs::path Scratch() {
  // The path is derived from the running test, so repeated calls within one test name the same
  // folder, and the tests use that to find their files again. Outside a test there is no current
  // test info, and the dereference below would fail.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = vltest_support::FreshSettingsPerTest::Folder(SettingsRoot(), *info) / "files";
  fs::create_directories(dir);
  return dir;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison should have non-empty content on one side.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value is not used; the constant exists so that its initializer runs before the tests start.
const bool kFreshSettings = vltest_support::InstallFreshSettingsPerTest(SettingsRoot());

// The program started with a new design.
class ProgramRun : public vltest_support::ProgramRun {
 public:
  size_t Windows() { return Children().size(); }
};

TEST(FileCommands, SaveAsToANewNameThenSaveKeepsABackup) {
  ProgramRun run;
  CPardoDoc* design = run.ActiveDesign();
  ASSERT_NE(design, nullptr);
  design->GetSheet(0)->SetModified(TRUE);
  // Chosen without an extension: the save has to add .QSSCH itself, which the path and the title
  // below confirm.
  const fs::path chosen = Scratch() / "amplifier";
  CString shownFolder;
  // Stands in for the user at the dialog. The lambda writes to a local variable by reference, so
  // it is removed as soon as the command has returned.
  VlSetFileDialogHook([&](CFileDialog& dialog) {
    shownFolder = dialog.m_ofn.lpstrInitialDir;
    dialog.Choose({CString(chosen.c_str())});
    return IDOK;
  });
  // Taking the boxes empties the list, so the check after the command sees only messages from this
  // save.
  vltest::TakeShownMessageBoxes();
  run.Command(ID_FILE_SAVE_AS);
  VlSetFileDialogHook(nullptr);
  const fs::path saved = Scratch() / "amplifier.QSSCH";
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_STREQ(design->GetPathName().GetString(), saved.c_str());
  EXPECT_STREQ(design->GetTitle().GetString(), "amplifier.QSSCH");
  EXPECT_FALSE(design->IsModified());
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
  EXPECT_FALSE(shownFolder.IsEmpty());

  // Save again: no dialog, the backup holds the first save.
  const std::string first = Bytes(saved);
  // Just the flag changes, not the drawing. That is why the file written by the second save can be
  // compared byte for byte with the first.
  design->GetSheet(0)->SetModified(TRUE);
  int dialogs = 0;
  VlSetFileDialogHook([&](CFileDialog&) {
    ++dialogs;
    return IDCANCEL;
  });
  run.Command(ID_FILE_SAVE);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(Bytes(Scratch() / "amplifier.vlBak"), first);
  EXPECT_EQ(Bytes(saved), first);
}

TEST(FileCommands, OpeningADamagedFileShowsWhyAndNoWindow) {
  ProgramRun run;
  ASSERT_EQ(run.Windows(), 1u);
  struct Case {
    const char* name;
    const char* file;
    // A std::string, because the truncated file contains zero bytes at which a plain C string
    // would end. Its content is 8 + 100 = 108 bytes long.
    std::string content;
  };
  const Case cases[] = {
      {"not a design", "notes.txt", "plain text\n"},
      {"truncated compound file", "cut.QSSCH",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Scratch() / c.file;
    {
      // The inner block closes the stream, so the content is on disk before the program opens the
      // file.
      std::ofstream out(path, std::ios::binary);
      out << c.content;
    }
    VlSetFileDialogHook([&](CFileDialog& dialog) {
      dialog.Choose({CString(path.c_str())});
      return IDOK;
    });
    vltest::TakeShownMessageBoxes();
    run.Command(ID_FILE_OPEN);
    VlSetFileDialogHook(nullptr);
    const auto boxes = vltest::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Find(c.file), -1) << boxes[0].GetString();
    EXPECT_EQ(run.Windows(), 1u);
    // A refused open must leave the file on disk untouched.
    EXPECT_EQ(Bytes(path), c.content);
  }
}

TEST(FileCommands, AutoSaveLeavesAnImportedDesignAlone) {
  const LONGLONG start = 2000000000;
  CTime::SetClockForTesting(start);
  ProgramRun run;
  CPardoDoc* design = run.ActiveDesign();
  ASSERT_NE(design, nullptr);
  run.App().m_preferences.AutoSave = 1;
  run.App().m_preferences.AutoSaveTime = 10;
  const fs::path path = Scratch() / "imported.edf";
  {
    std::ofstream out(path, std::ios::binary);
    out << "(edif)\n";
  }
  struct Case {
    const char* name;
    bool converted;
    bool saved;
  };
  // The path is the same in both cases, so the converted flag alone decides. The order matters:
  // the converted case leaves the file as it was, while the second case overwrites it.
  const Case cases[] = {{"converted design", true, false}, {"design file", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    design->SetPathName(path.c_str(), FALSE);
    design->m_bConverted = c.converted ? TRUE : FALSE;
    design->GetSheet(0)->SetModified(TRUE);
    design->m_lastSaveTime = CTime(start);
    // 11 minutes after the last save, with an interval of 10: a save is due in both cases, so in
    // the first one it is held back by the flag and not by the time.
    CTime::SetClockForTesting(start + 60 * 11);
    int dialogs = 0;
    VlSetFileDialogHook([&](CFileDialog&) {
      ++dialogs;
      return IDCANCEL;
    });
    vltest::TakeShownMessageBoxes();
    run.App().OnIdle(0);
    VlSetFileDialogHook(nullptr);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
    // Any content other than the original text means that the auto-save has written the design
    // over it.
    EXPECT_EQ(Bytes(path) != "(edif)\n", c.saved);
    EXPECT_EQ(static_cast<bool>(design->IsModified()), !c.saved);
  }
  // Ends the fixed clock, which would otherwise carry over to later tests in the same process.
  CTime::SetClockForTesting(std::nullopt);
}

}  // namespace

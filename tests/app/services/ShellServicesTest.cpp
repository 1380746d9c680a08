/*
 * Exercises the shell through which message boxes, logs, the active document and the status bar
 * are reached. The fixture installs its own HeadlessShell before a test body runs and puts the
 * earlier one back afterwards; a test then acts through Shell() and reads what happened from
 * m_shell, which records the boxes. The last test uses no fixture and works with the shell that
 * answers while none is installed. The installed shell and the trace log are shared by the whole
 * process, so a test that changes them has to undo it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/services/HeadlessShell.h"
#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "platform/qsgen/StatusBar.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Installs a fresh headless shell for each test.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned pointer is the shell installed until now. TearDown needs it, because m_shell
    // dies with the fixture and must not stay installed.
    m_previous = SetShellServices(&m_shell);
    m_dir = fs::temp_directory_path() /
            ("vl_shell_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    SetShellServices(m_previous);
    fs::remove_all(m_dir);
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  fs::path m_dir;
};

TEST_F(ShellTest, ErrorsAndWarningsAreCopiedToTheOpenConversionLogOnly) {
  const fs::path importLog = m_dir / "Import.Log";
  const fs::path traceLog = m_dir / "Quorlog.log";
  ASSERT_TRUE(GetTraceLog()->Open(traceLog.c_str()));
  // Open has already written its start banner, so the comparison at the end reacts only to text
  // that the boxes add.
  const std::string traceBefore = Contents(traceLog);

  Shell().MessageBox("WARNING : before the import");  // log closed
  ASSERT_TRUE(Shell().ConversionLog().Open(importLog.c_str()));
  // A text is logged when it begins with upper-case WARNING or ERROR followed by a blank and a
  // colon. Other case, a missing blank or the word further on does not count, so just the first
  // and third entries reach the file.
  const char* messages[] = {
      "WARNING : Symbol U1 could not be added",
      "Warning : other case",
      "ERROR : The data size is not valid",
      "ERROR: no blank",
      "A text with WARNING : later on",
      "Plain message",
  };
  for (const char* text : messages) Shell().MessageBox(text, MB_OK);
  Shell().ConversionLog().Close();
  Shell().MessageBox("ERROR : after the import");

  EXPECT_EQ(Contents(importLog),
            "WARNING : Symbol U1 could not be added\n"
            "ERROR : The data size is not valid\n");
  // The trace log does not receive message boxes.
  EXPECT_EQ(Contents(traceLog), traceBefore);
  GetTraceLog()->Close();
  // One box before the import, six during it and one after it make eight.
  EXPECT_EQ(m_shell.Boxes().size(), 8u);
}

TEST_F(ShellTest, BoxesGetTheCaptionAndTheExclamationIconWhenTheyHaveNone) {
  struct Case {
    UINT type;
    UINT shown;
  };
  // The icon is added to the OK and Yes/No families when the type has none. The two retry types
  // stay bare, and a type that brings its own icon keeps it.
  const Case cases[] = {
      {MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONEXCLAMATION},
      {MB_YESNO | MB_DEFBUTTON2, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION},
      {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
      {MB_RETRYCANCEL, MB_RETRYCANCEL},
      {MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION},
      {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
  };
  for (const Case& c : cases) {
    m_shell.ClearBoxes();
    Shell().MessageBox("text", c.type);
    ASSERT_EQ(m_shell.Boxes().size(), 1u);
    EXPECT_EQ(m_shell.Boxes()[0].type, c.shown) << std::hex << c.type;
    EXPECT_EQ(m_shell.Boxes()[0].caption, "Vorlant");
  }
}

TEST_F(ShellTest, HeadlessAnswersComeFromTheQueueThenTheDefaultButton) {
  m_shell.QueueAnswer(IDNO);
  EXPECT_EQ(Shell().MessageBox("Join the nets?", MB_YESNO), IDNO);
  // The queued answer was used up by the first box, so the same question now gets its first
  // button.
  EXPECT_EQ(Shell().MessageBox("Join the nets?", MB_YESNO), IDYES);
  EXPECT_EQ(Shell().MessageBox("Sure?", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(Shell().MessageBox("Retry?", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(Shell().MessageBox("Done"), IDOK);
  m_shell.SetDefaultAnswer(IDCANCEL);
  EXPECT_EQ(Shell().MessageBox("Save?", MB_YESNOCANCEL), IDCANCEL);
  ASSERT_EQ(m_shell.Boxes().size(), 6u);
  EXPECT_EQ(m_shell.Boxes()[0].text, "Join the nets?");
}

TEST_F(ShellTest, ActiveDocumentScopeRestoresThePreviousDocument) {
  // Made-up addresses will do, since the pointers are just stored and compared. Nothing may read
  // through them.
  auto* first = reinterpret_cast<CPardoDoc*>(0x1000);
  auto* second = reinterpret_cast<CPardoDoc*>(0x2000);
  EXPECT_EQ(Shell().SetActiveDocument(first), nullptr);
  {
    CActiveDocumentScope drawing(second);
    EXPECT_EQ(Shell().GetActiveDocument(), second);
    {
      // Null is a document state like any other: leaving this scope must bring back second, not
      // first.
      CActiveDocumentScope nested(nullptr);
      EXPECT_EQ(Shell().GetActiveDocument(), nullptr);
    }
    EXPECT_EQ(Shell().GetActiveDocument(), second);
  }
  EXPECT_EQ(Shell().GetActiveDocument(), first);
  Shell().SetActiveDocument(nullptr);
}

TEST(CShellServices, HeadlessShellAnswersUntilOneIsInstalled) {
  CShellServices& fallback = Shell();
  EXPECT_EQ(fallback.Colors().GetColorCount(), 9);
  // A fresh installation's settings, as if loaded from an empty store.
  EXPECT_EQ(fallback.Preferences().DefaultName, "Sheet");
  EXPECT_EQ(fallback.Preferences().UnitName, "Mil");
  EXPECT_EQ(&fallback.TraceLog(), GetTraceLog());
  ASSERT_NE(fallback.GetStatusBar(), nullptr);  // callers never test for null
  fallback.GetStatusBar()->StartProgress(0, 10);
  HeadlessShell mine;
  CRecordingStatusBar bar;
  mine.SetStatusBar(&bar);
  EXPECT_EQ(mine.GetStatusBar(), &bar);
  EXPECT_EQ(SetShellServices(&mine), &fallback);
  EXPECT_EQ(&Shell(), &mine);
  EXPECT_EQ(SetShellServices(nullptr), &mine);
  EXPECT_EQ(&Shell(), &fallback);
}

}  // namespace
